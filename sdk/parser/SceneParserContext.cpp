#include "sdk/parser/SceneParserContext.h"

namespace Zorvan {

SceneParserContext::SceneParserContext() = default;

SceneParserContext::~SceneParserContext() = default;

uint64_t SceneParserContext::countFileRead(const String& path, const char* what) {
  const std::optional<uint64_t> admitted = fileReads.admit(path.toStdString());
  if (!admitted)
    throw SceneParserExcep(String("Refused to ") + String(what) + String(" '") + path + String("': ") +
                           String(FileReadBudget::boundText().c_str()) + String("."));
  return *admitted;
}

}  // namespace Zorvan
