/*
 * Keeps its own copy of the message, which what() returns by reference.
 */
#include "utils/errors/Exception.h"

namespace Zorvan {

Exception::Exception(const std::string& message) : message_(message) {}

}  // namespace Zorvan
