// Reading back the files a test made, and writing small input files.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// The file's lines without their line ends; none when it cannot be read.
std::vector<std::string> readLines(const std::string& path);

// Replaces the file with the bytes; throws when they cannot all be written.
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport
