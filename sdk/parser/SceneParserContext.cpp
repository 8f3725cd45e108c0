#include "sdk/parser/SceneParserContext.h"

namespace Zorvan {

SceneParserContext::SceneParserContext() = default;

SceneParserContext::~SceneParserContext() = default;

}  // namespace Zorvan
