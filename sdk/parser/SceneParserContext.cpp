#include "sdk/parser/SceneParserContext.h"

namespace Zorvan {

SceneParserContext::SceneParserContext() = default;

SceneParserContext::~SceneParserContext() = default;

void SceneParserContext::countFileRead(const String& path, const char* what) {
  if (!fileReads.admit(path.toStdString()))
    throw SceneParserExcep(String("Refused to ") + String(what) + String(" '") + path + String("': ") +
                           String(FileReadBudget::boundText().c_str()) + String("."));
}

}  // namespace Zorvan
