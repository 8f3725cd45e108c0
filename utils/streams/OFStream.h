// File output stream of the scene writer.
//
// It never throws: a file that cannot be opened leaves the stream failed and later writes are dropped, so a writer that
// must report failure tests isOpen()/good()/close(). Output collects in a window of one megabyte and goes to the file a
// block at a time (larger pieces go straight through), so the writers' many small appends cost no system call each.
// Numbers are written in the classic locale whatever the process locale is.
#pragma once

#include <memory>

#include "utils/files/GatheringFileWriter.h"
#include "utils/streams/OStream.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

class OFStream : public OStream {
 public:
  // A stream with no file.
  OFStream();
  // Writes a new file for path, which takes the place of the file there when close() finds that every byte
  // reached it; until then, after a failure, and when the stream goes without a close (a writer left by an
  // exception half-way), the old file stays as it was.
  explicit OFStream(const String& path);
  // Writes through a descriptor open for writing (of an empty file), which it takes over; -1 gives a failed
  // stream.
  explicit OFStream(int descriptor);
  // Without a close, what is still held is dropped: a stream made for a path removes its new file, and one given
  // a descriptor closes it.
  ~OFStream() override;

  OFStream(const OFStream&) = delete;
  OFStream& operator=(const OFStream&) = delete;

  // Writes nothing for an empty string.
  void writeString(const String& text) override;
  // General notation with 6 significant digits and no trailing zeros, as printf's %g: 0.333333, 2.5e+06.
  void writeDouble(double value) override;
  // What the window holds goes to the file first, then the piece itself.
  void appendBlock(const char* bytes, size_t count) override;

  bool isOpen() const { return file_.isOpen(); }
  // True while the open and every block passed to the file so far have succeeded (bytes still held are checked
  // by close()).
  bool good() const { return file_.good(); }
  // Passes on what is held and closes the file (for a path, the new file then takes the old one's place); true when
  // the file was open and all output reached it.
  bool close();
  // The system's errno of the first write or close that failed; 0 while none did.
  int error() const { return file_.error(); }

 private:
  // The window, for a stream whose file is open.
  void startWindow();
  void overflow(const char* bytes, size_t count) override;
  // Hands the window's bytes to the file and empties the window.
  void passOn();

  GatheringFileWriter file_;
  std::unique_ptr<char[]> block_;
};

}  // namespace Zorvan
