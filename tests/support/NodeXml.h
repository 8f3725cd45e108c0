// A scene node, or anything else that writes itself to a stream, as the XML text it writes.
#pragma once

#include <functional>
#include <string>

#include "sdk/scene/WriteOptions.h"
#include "utils/streams/OStream.h"

namespace Zorvan {
class SceneNode;
}

namespace testsupport {

// The element the node writes at the given depth (references by uid unless the options say otherwise).
std::string nodeXml(const Zorvan::SceneNode& node, unsigned depth = 0,
                    const Zorvan::WriteOptions& options = Zorvan::WriteOptions());

// The same with references written by name.
Zorvan::WriteOptions referencesByName();

// What the call writes to a stream. It writes to streams with windows of several sizes too, and throws
// std::logic_error when one of them got another text.
std::string writtenText(const std::function<void(Zorvan::OStream&)>& write);

}  // namespace testsupport
