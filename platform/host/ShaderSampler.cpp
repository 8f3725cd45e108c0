#include "platform/host/ShaderSampler.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseShader.h"
#include "platform/host/BitmapShader.h"
#include "platform/host/HostIds.h"
#include "platform/host/ShaderData.h"

#include <cmath>

ShaderSampler::ShaderSampler(BaseShader* shader, BaseDocument* doc) : shader_(shader) {
  if (!shader_) return;
  if (shader_->GetType() == Xbitmap) {
    image_ = LoadBitmapShaderImage(shader_, doc);
    return;
  }
  plugin_ = shader_->GetNodeData<ShaderData>();
  if (plugin_) {
    InitRenderStruct irs;
    irs.doc = doc;
    if (plugin_->InitRender(shader_, irs) != INITRENDER_OK) plugin_ = nullptr;
  }
}

ShaderSampler::~ShaderSampler() {
  if (plugin_) plugin_->FreeRender(shader_);
  BaseBitmap::Free(image_);
}

Vector ShaderSampler::sample(Real u, Real v) {
  if (plugin_) {
    ChannelData cd;
    cd.p = Vector(u, v, 0.0f);
    cd.n = Vector(0.0f, 0.0f, 1.0f);
    return plugin_->Output(shader_, &cd);
  }
  if (shader_ && shader_->GetType() == Xbitmap) {
    if (!image_) return Vector(0.0f);
    const LONG w = image_->GetBw();
    const LONG h = image_->GetBh();
    LONG x = LONG(std::floor(u * Real(w)));
    LONG y = LONG(std::floor(v * Real(h)));
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    LONG r = 0;
    LONG g = 0;
    LONG b = 0;
    image_->GetPixel(x, y, &r, &g, &b);
    return Vector(Real(r) / 255.0f, Real(g) / 255.0f, Real(b) / 255.0f);
  }
  return Vector(1.0f);
}
