#include "tests/support/NodeXml.h"

#include "sdk/scene/SceneNode.h"
#include "utils/BufferOStream.h"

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
  return stream.buffer().toStdString();
}

}  // namespace testsupport
