/*
 * Creates and clones shaders and runs their render cycle of InitRender, Sample and FreeRender. A
 * bitmap shader holds its loaded image in renderImage_ between these calls, while other types
 * forward them to their ShaderData, if attached. Sampling a bitmap shader outside that cycle gives
 * black.
 */
#include "platform/host/BaseShader.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BitmapShader.h"
#include "platform/host/HostIds.h"
#include "platform/host/PluginRecord.h"
#include "platform/host/ShaderData.h"

#include <cmath>

BaseShader* BaseShader::Alloc(LONG type) {
  auto* shader = new PluginShader(type);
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
  auto* shader = new PluginShader(GetType());
  copyBaseTo(shader, flags);
  // Sub-shaders are children of the shader, not entries of the shader list that copyBaseTo clones,
  // so they are copied here.
  for (BaseShader* c = GetDown(); c; c = c->GetNext()) {
    if (auto* copy = static_cast<BaseShader*>(c->GetClone(flags, nullptr))) copy->InsertUnderLast(shader);
  }
  return shader;
}

// Releases the image if FreeRender was not called.
BaseShader::~BaseShader() { BaseBitmap::Free(renderImage_); }

LONG BaseShader::InitRender(const InitRenderStruct& irs) {
  if (GetType() == Xbitmap) {
    // Drops the image of an earlier InitRender, so repeated calls do not leak.
    BaseBitmap::Free(renderImage_);
    renderImage_ = LoadBitmapShaderImage(this, irs.doc);
    // Reported even when no image was loaded; Sample then returns black.
    return LOAD_OK;
  }
  auto* plugin = static_cast<ShaderData*>(GetNodeData());
  if (!plugin) return LOAD_OK;
  // The plug-in gets a copy, so its changes to the struct do not reach the caller.
  InitRenderStruct handed = irs;
  return plugin->InitRender(static_cast<PluginShader*>(this), &handed);
}

Vector BaseShader::Sample(ChannelData* cd) {
  if (GetType() == Xbitmap) {
    if (!renderImage_ || !cd) return Vector(0.0f);
    const LONG w = renderImage_->GetBw();
    const LONG h = renderImage_->GetBh();
    // With a width of 4, p.x = 0.6 gives 2.4 and pixel 2. Coordinates outside the image are
    // clamped to its edge and not tiled: p.x = 1.0 gives 4, which becomes 3.
    LONG x = LONG(std::floor(cd->p.x * Real(w)));
    LONG y = LONG(std::floor(cd->p.y * Real(h)));
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    LONG r = 0;
    LONG g = 0;
    LONG b = 0;
    renderImage_->GetPixel(x, y, &r, &g, &b);
    return Vector(Real(r) / 255.0f, Real(g) / 255.0f, Real(b) / 255.0f);
  }
  auto* plugin = static_cast<ShaderData*>(GetNodeData());
  return plugin ? plugin->Output(static_cast<PluginShader*>(this), cd) : Vector(1.0f);
}

void BaseShader::FreeRender() {
  BaseBitmap::Free(renderImage_);
  if (auto* plugin = static_cast<ShaderData*>(GetNodeData())) plugin->FreeRender(static_cast<PluginShader*>(this));
}
