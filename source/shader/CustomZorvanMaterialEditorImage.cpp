// The custom material's image in the host's editor views: the albedo, from its shader or its colour, and with
// the alpha switch on the blend factor as the image's alpha channel.
#include "c4d.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"

namespace {

// A channel value as an image byte: 0 when it is not above 0 (NaN included), else 255 times it, at most 255.
LONG imageByte(Real value) {
  if (!(value > 0.0f)) return 0;
  const Real scaled = 255.0f * value;
  return scaled >= 255.0f ? 255 : LONG(scaled);
}

// The mean of the three components, as the blend factor reads a colour.
Real componentMean(const Vector& v) { return (v.x + v.y + v.z) * Real(0.33333333333333); }

// Step blending takes a factor from 0.5 to 1 as fully the first material, anything else as the second.
Real stepped(Real factor) { return factor >= 0.5f && factor <= 1.0f ? 1.0f : 0.0f; }

// The shader at the corner (x / w, y / h) of every pixel, column by column, mapped through a, b, c; visit gets
// each pixel's position and mapped value. False when the shader cannot be prepared.
template <class Visit>
bool sampleOverImage(BaseShader* shader, const InitRenderStruct& irs, const BaseContainer* bc, LONG abcId, LONG w,
                     LONG h, Visit&& visit) {
  if (shader->InitRender(irs) != LOAD_OK) return false;
  const Real a = bc->GetReal(abcId, 0.0f);
  const Real b = bc->GetReal(abcId + 1, 0.0f);
  const Real c = bc->GetReal(abcId + 2, 0.0f);
  ChannelData cd;
  for (LONG x = 0; x < w; ++x) {
    for (LONG y = 0; y < h; ++y) {
      cd.p = Vector(Real(x) / Real(w), Real(y) / Real(h), 0.0f);
      visit(x, y, mapTextureValue(shader->Sample(&cd), a, b, c));
    }
  }
  shader->FreeRender();
  return true;
}

}  // namespace

Bool CustomZorvanMaterial::EditorImage(PluginMaterial* mat, BaseDocument* doc, BaseThread* thread, BaseBitmap* bitmap) {
  if (!mat || !doc || !thread || !bitmap) return FALSE;
  const BaseContainer* bc = mat->GetDataInstance();
  InitRenderStruct irs;
  irs.doc = doc;
  irs.docPath = doc->GetDocumentPath();
  irs.fps = doc->GetFps();
  irs.time = doc->GetTime();
  const LONG w = bitmap->GetBw();
  const LONG h = bitmap->GetBh();
  const BaseDocument* linkDoc = mat->GetDocument();

  if (bitmap->Init(w, h, 24) != IMAGE_OK) return FALSE;
  if (auto* albedo = static_cast<BaseShader*>(bc->GetLink(ZMAT_ALBEDO_SHADER, linkDoc, Xbase))) {
    const bool sampled = sampleOverImage(albedo, irs, bc, ZMAT_ALBEDO_TEX_A, w, h, [&](LONG x, LONG y, Vector v) {
      bitmap->SetPixel(x, y, imageByte(v.x), imageByte(v.y), imageByte(v.z));
    });
    if (!sampled) return FALSE;
  } else {
    // Clamped like the shader's bytes, so that a colour brighter than 1 shows white.
    const Vector colour = channelPreviewColour(bc, ZMAT_ALBEDO_ENABLE);
    bitmap->Clear(imageByte(colour.x), imageByte(colour.y), imageByte(colour.z));
  }

  if (!bc->GetBool(ZMAT_BLEND_ENABLE, FALSE)) return TRUE;
  if (!bitmap->HasAlphaChannel() && !bitmap->AddAlphaChannel()) return FALSE;
  const bool step = bc->GetBool(ZMAT_BLEND_STEP, FALSE) != FALSE;
  if (auto* blend = static_cast<BaseShader*>(bc->GetLink(ZMAT_BLEND_SHADER, linkDoc, Xbase))) {
    return sampleOverImage(blend, irs, bc, ZMAT_BLEND_TEX_A, w, h, [&](LONG x, LONG y, Vector v) {
      const Real factor = componentMean(v);
      bitmap->SetAlphaPixel(x, y, imageByte(step ? stepped(factor) : factor));
    });
  }
  const LONG alpha = imageByte(bc->GetReal(ZMAT_BLEND_AMOUNT, 0.0f));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) bitmap->SetAlphaPixel(x, y, alpha);
  return TRUE;
}
