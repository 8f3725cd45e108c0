// File output stream of the scene writer. It never throws: a file that cannot be opened leaves the stream failed
// and later writes are dropped, so a writer that must report failure tests isOpen()/good()/close().
// Numbers are written in the classic locale whatever the process locale is.
#pragma once

#include <fstream>

#include "utils/OStream.h"
#include "utils/ZorvanString.h"

namespace Zorvan {

class OFStream : public OStream {
 public:
  // A stream with no file.
  OFStream();
  // Opens path for writing, emptying an existing file and creating a missing one.
  explicit OFStream(const String& path);
  ~OFStream() override;

  OFStream(const OFStream&) = delete;
  OFStream& operator=(const OFStream&) = delete;

  // Writes nothing for an empty string.
  void writeString(const String& text) override;
  // General notation with 6 significant digits and no trailing zeros, as printf's %g: 0.333333, 2.5e+06.
  void writeDouble(double value) override;

  bool isOpen() const { return stream_.is_open(); }
  // True while every open and write so far has succeeded.
  bool good() const { return stream_.good(); }
  // Flushes and closes the file; true when the file was open and all output reached it.
  bool close();

  std::ofstream& stream() { return stream_; }

 private:
  std::ofstream stream_;
};

}  // namespace Zorvan
