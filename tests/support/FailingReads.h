// Reads that fail as a failing disk makes them fail, for the tests that check what a reader says then.
#pragma once

#include <string>

namespace testsupport {

// Every descriptor this process holds open on the file at path is made to read as a failing disk reads: each read
// of it fails with EIO ("Input/output error"), from the system itself. Meant for a ScopedFileStep action at
// AfterOpeningForReading, once the reader opened the file and took its size. Aborts the program when no descriptor
// is open on path, so that a test never passes without the failure it means to show.
void makeReadsFail(const std::string& path);

}  // namespace testsupport
