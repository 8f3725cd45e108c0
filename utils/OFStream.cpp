#include "utils/OFStream.h"

#include <locale>

#include "utils/FileUtils.h"

namespace Zorvan {

OFStream::OFStream() { stream_.imbue(std::locale::classic()); }

OFStream::OFStream(const String& path) {
  stream_.imbue(std::locale::classic());
  stream_.open(FileUtils::toFStreamPath(path.toStdString()), std::ios_base::out | std::ios_base::trunc);
  if (stream_.is_open()) stream_.clear();
}

OFStream::~OFStream() = default;

void OFStream::writeString(const String& text) {
  if (text.size() > 0) stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void OFStream::writeDouble(double value) { stream_ << value; }

bool OFStream::close() {
  if (!stream_.is_open()) return false;
  stream_.close();
  return !stream_.fail();
}

}  // namespace Zorvan
