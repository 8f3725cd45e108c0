/*
 * Turns the exception being handled into text by throwing it again and matching its type.
 */
#include "tools/hostsim/FailureText.h"

#include "sdk/loader/CSModelLoaderExcep.h"
#include "sdk/loader/ModelFormatDecoderExcep.h"
#include "sdk/loader/SceneParserExcep.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileUtils.h"
#include "utils/text/StringUtils.h"

#include <exception>
#include <new>

std::string currentFailureText(const std::string& doing) {
  try {
    // Call this only while an exception is being handled: with none, the bare throw ends in
    // std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    // The one branch that uses doing: "loading" gives "The memory ran out while loading."
    return doing.empty() ? "The memory ran out." : "The memory ran out while " + doing + ".";
  } catch (const Zorvan::ZorvanException& e) {
    return e.what().toStdString();
  } catch (const Zorvan::SceneParserExcep& e) {
    return e.what().toStdString();
  } catch (const CSModelLoaderExcep& e) {
    return e.what();
  } catch (const ModelFormatDecoderExcep& e) {
    return e.what();
  } catch (const FileUtils::FileUtilsExcep& e) {
    return e.what();
  } catch (const StringUtilsExcep& e) {
    return e.what();
  } catch (const Zorvan::Exception& e) {
    return e.what();
  } catch (const std::exception& e) {
    // Handlers are tried from the top, so this general one must stay below std::bad_alloc.
    return e.what();
  } catch (...) {
    return "An unknown error has occurred.";
  }
}
