/*
 * Brackets sampling between InitRender in the constructor and FreeRender in the destructor.
 */
#include "platform/host/ShaderSampler.h"

#include "platform/host/BaseShader.h"
#include "platform/host/ShaderData.h"

ShaderSampler::ShaderSampler(BaseShader* shader, BaseDocument* doc) : shader_(shader) {
  if (!shader_) return;
  InitRenderStruct irs;
  irs.doc = doc;
  ready_ = shader_->InitRender(irs) == LOAD_OK;
}

ShaderSampler::~ShaderSampler() {
  // Only a successful InitRender is paired with FreeRender; ready_ also implies a non-null shader.
  if (ready_) shader_->FreeRender();
}

Vector ShaderSampler::sample(Real u, Real v) {
  if (!ready_) return Vector(1.0f);
  ChannelData cd;
  cd.p = Vector(u, v, 0.0f);
  cd.n = Vector(0.0f, 0.0f, 1.0f);
  return shader_->Sample(&cd);
}
