#include "platform/host/BaseShader.h"

#include "platform/host/PluginRecord.h"

BaseShader* BaseShader::Alloc(LONG type) {
  auto* shader = new BaseShader(type);
  if (!shader->attachPluginData(LONG(PluginKind::Shader))) {
    GeListNode::Destroy(shader);
    return nullptr;
  }
  return shader;
}

void BaseShader::Free(BaseShader*& shader) {
  GeListNode::Destroy(shader);
  shader = nullptr;
}

C4DAtom* BaseShader::cloneAtom(LONG flags) const {
  auto* shader = new BaseShader(GetType());
  copyBaseTo(shader, flags);
  for (BaseShader* c = GetDown(); c; c = c->GetNext()) {
    if (auto* copy = static_cast<BaseShader*>(c->GetClone(flags))) copy->InsertUnderLast(shader);
  }
  return shader;
}
