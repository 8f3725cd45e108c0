#include "utils/files/FileHandle.h"

#include "utils/errors/Exception.h"
#include "utils/files/FileIO.h"

FileHandle::FileHandle() : file_(nullptr) {}

FileHandle::FileHandle(const std::string& path, const std::string& mode) : file_(nullptr) { open(path, mode); }

FileHandle::~FileHandle() {
  if (file_) fclose(file_);
}

void FileHandle::open(const std::string& path, const std::string& mode) {
  // A file only read is looked at before it is opened, and opened without blocking: only a regular file is read.
  const bool readOnly = !mode.empty() && mode[0] == 'r' && mode.find('+') == std::string::npos;
  FILE* const opened = readOnly ? FileIO::openRegularFileForReading(path) : fopen(path.c_str(), mode.c_str());
  if (!opened) throw Zorvan::Exception("Failed to open file '" + path + "'.");

  // A handle opened a second time gives up its old stream rather than leaking it.
  if (file_) fclose(file_);
  file_ = opened;
}
