/*
 * Out-of-line constructor and destructor of the abstract job base.
 */
#include "utils/threads/Task.h"

namespace Zorvan {

Task::Task() = default;

Task::~Task() = default;

}  // namespace Zorvan
