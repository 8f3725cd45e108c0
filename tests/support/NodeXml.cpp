#include "tests/support/NodeXml.h"

#include <stdexcept>

#include "sdk/scene/SceneNode.h"
#include "tests/support/WindowedOStream.h"
#include "utils/streams/BufferOStream.h"

namespace testsupport {

std::string nodeXml(const Zorvan::SceneNode& node, unsigned depth, const Zorvan::WriteOptions& options) {
  return writtenText([&](Zorvan::OStream& stream) { node.writeXML(stream, depth, options); });
}

Zorvan::WriteOptions referencesByName() {
  Zorvan::WriteOptions options;
  options.referencesByUID = false;
  return options;
}

std::string writtenText(const std::function<void(Zorvan::OStream&)>& write) {
  Zorvan::BufferOStream stream;
  write(stream);
  const std::string text = stream.buffer().toStdString();
  // The buffer stream takes every piece on its own; streams with a window take a line whole where it fits.
  for (const size_t window : {size_t(1) << 16, size_t(61), size_t(7)}) {
    WindowedOStream windowed(window);
    write(windowed);
    if (windowed.text() != text)
      throw std::logic_error("a stream with a window of " + std::to_string(window) + " bytes was given\n" +
                             windowed.text() + "\ninstead of\n" + text);
  }
  return text;
}

}  // namespace testsupport
