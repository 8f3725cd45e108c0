// Built as a release build builds every file: without the checks.
#define ZV_UNCHECKED
#include "utils/errors/Check.h"

#include "utils/errors/check_compiled_out.h"

int brokenCheckWithoutChecks(int& evaluated) {
  ZV_CHECK(++evaluated < 0, "a count is negative");
  return evaluated;
}
