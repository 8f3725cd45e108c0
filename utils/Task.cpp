/*
 * Defines Task's defaulted constructor and destructor out of line.
 */
#include "utils/Task.h"

namespace Zorvan {

Task::Task() = default;

Task::~Task() = default;

}  // namespace Zorvan
