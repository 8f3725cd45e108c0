// A file of the check's test built without the checks, as release and bench builds build every file.
#pragma once

// States an invariant that does not hold, whose condition counts its evaluations in evaluated; returns the count.
int brokenCheckWithoutChecks(int& evaluated);
