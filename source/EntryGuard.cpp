/*
 * Turns a caught exception into the console line that guardEntry prints. Rethrowing the stored
 * exception lets its type select the handler, and the result is joined to the entry's name and
 * owner.
 */
#include "source/EntryGuard.h"

#include "c4d.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/scene/ZorvanException.h"
#include "source/HostStringConversion.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/system/PlatformUtils.h"

#include <new>
#include <string>

// The pointer must hold an exception; rethrowing a null one is undefined.
std::string describeFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // Handled before std::exception, its base class, which would otherwise catch it and return the
    // library's own wording.
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (const Zorvan::Exception& e) {
    return e.what();
  } catch (const Zorvan::ZorvanException& e) {
    return e.message.toStdString();
  } catch (const Zorvan::SceneParserExcep& e) {
    return e.message.toStdString();
  } catch (const FileUtils::FileUtilsExcep& e) {
    return e.what();
  } catch (const PlatformUtils::PlatformUtilsExcep& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

void reportEscapedFailure(const char* entry, const char* owner, const std::exception_ptr& error) noexcept {
  try {
    std::string where = entry;
    if (owner) where = where + " of " + owner;
    GePrint(toHostString("Zorvan: " + where + " failed: " + describeFailure(error)));
  } catch (...) {
    // Out of memory even for the report: the host still gets its failure value.
  }
}
