// Memory that runs out on request, for the tests that check what the code does when an allocation fails. A
// program that links zv_failing_allocation has its operator new replaced: once armed, the allocations go on
// succeeding until the chosen one, which throws std::bad_alloc (a nothrow allocation answers null), once.
#pragma once

namespace testsupport {

// The next `succeeding` allocations succeed, the one after them fails; a negative count fails none.
void failAllocationAfter(long succeeding);
// Ends an armed failure that has not fired; tells whether it fired.
bool disarmAllocationFailure();

}  // namespace testsupport
