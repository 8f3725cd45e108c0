/*
 * Charges a file read against the load's budget and, when admit refuses it, throws
 * SceneParserExcep with the purpose, path and bound.
 */
#include "sdk/parser/SceneParserContext.h"

namespace Zorvan {

SceneParserContext::SceneParserContext() = default;

SceneParserContext::~SceneParserContext() = default;

void SceneParserContext::countFileRead(const OpenedFile& file, const char* what) {
  if (!fileReads.admit(file))
    throw SceneParserExcep(String("Refused to ") + String(what) + String(" '") + String(file.path()) + String("': ") +
                           String(FileReadBudget::boundText().c_str()) + String("."));
}

}  // namespace Zorvan
