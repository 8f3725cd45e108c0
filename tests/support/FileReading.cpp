/*
 * Reads and writes whole files through standard streams; the readers do not report a failure, the
 * writer throws.
 */
#include "tests/support/FileReading.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The close writes out what is still buffered, so the check after it sees a failure that comes
  // only then.
  out.close();
  if (!out) throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace testsupport
