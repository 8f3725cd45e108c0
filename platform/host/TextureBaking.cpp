/*
 * Bakes in two steps that share only a small document. InitBakeTexture checks its inputs and
 * stores links to the texture tag and the destination uvw tag in a new document. BakeTexture
 * follows those links again, checks that they still lead to a tag, material and document, and
 * fills the bitmap row by row from the colour shader or one plain colour. The settings are not
 * stored, so the caller passes them to both steps.
 */
#include "platform/host/TextureBaking.h"

#include "platform/host/BaseBitmap.h"
#include "platform/host/BaseContainer.h"
#include "platform/host/BaseDocument.h"
#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseShader.h"
#include "platform/host/C4DThread.h"
#include "platform/host/HostIds.h"
#include "platform/host/ShaderSampler.h"
#include "platform/host/StandardMaterial.h"
#include "platform/host/TextureTag.h"
#include "platform/host/UVWTag.h"

#include <cmath>

namespace {

// What a bake document remembers of its bake: links to the texture tag and the destination uvw tag.
constexpr LONG bakeTextureTag = 1;
constexpr LONG bakeDestinationUvw = 2;

LONG toByte(Real v) {
  const Real clamped = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
  return LONG(std::lround(clamped * 255.0f));
}

}  // namespace

BaseDocument* InitBakeTexture(BaseDocument* doc, TextureTag* textureTag, UVWTag* sourceUvw, UVWTag* destinationUvw,
                              const BaseContainer& settings, LONG* error, C4DThread* thread) {
  auto fail = [error](LONG reason) -> BaseDocument* {
    if (error) *error = reason;
    return nullptr;
  };
  // The tag must lie in doc itself, since BakeTexture later takes the document from the tag.
  // BAKE_COLOR is tested here only.
  if (!doc || !textureTag || !sourceUvw || !destinationUvw || textureTag->GetDocument() != doc ||
      !textureTag->GetMaterial() || !settings.GetBool(BAKE_COLOR))
    return fail(BAKE_ERROR_ARGUMENTS);
  if (thread && thread->TestBreak()) return fail(BAKE_ERROR_BREAK);
  BaseDocument* bake = BaseDocument::Alloc();
  if (!bake) return fail(BAKE_ERROR_ARGUMENTS);
  bake->GetDataInstance()->SetLink(bakeTextureTag, textureTag);
  bake->GetDataInstance()->SetLink(bakeDestinationUvw, destinationUvw);
  if (error) *error = BAKE_OK;
  return bake;
}

LONG BakeTexture(BaseDocument* bakeDocument, const BaseContainer& settings, BaseBitmap* bitmap, C4DThread* thread) {
  if (!bakeDocument || !bitmap) return BAKE_ERROR_ARGUMENTS;
  auto* tag = dynamic_cast<TextureTag*>(bakeDocument->GetDataInstance()->GetLink(bakeTextureTag, nullptr));
  BaseMaterial* material = tag ? tag->GetMaterial() : nullptr;
  BaseDocument* doc = tag ? tag->GetDocument() : nullptr;
  if (!material || !doc || !bakeDocument->GetDataInstance()->GetLink(bakeDestinationUvw, nullptr))
    return BAKE_ERROR_ARGUMENTS;
  const LONG w = bitmap->GetBw();
  const LONG h = bitmap->GetBh();
  // Checked before any pixel is written, so a size mismatch leaves the bitmap untouched.
  if (w <= 0 || h <= 0 || settings.GetLong(BAKE_WIDTH) != w || settings.GetLong(BAKE_HEIGHT) != h)
    return BAKE_ERROR_SIZE;

  const Real u0 = settings.GetReal(BAKE_U_MIN, 0.0f);
  const Real u1 = settings.GetReal(BAKE_U_MAX, 1.0f);
  const Real v0 = settings.GetReal(BAKE_V_MIN, 0.0f);
  const Real v1 = settings.GetReal(BAKE_V_MAX, 1.0f);
  const BaseContainer* data = material->GetDataInstance();
  auto* shader = static_cast<BaseShader*>(data->GetLink(MATERIAL_COLOR_SHADER, doc, Xbase));
  const Vector plain =
      data->GetVector(MATERIAL_COLOR_COLOR, Vector(0.8f)) * data->GetReal(MATERIAL_COLOR_BRIGHTNESS, 1.0f);

  ShaderSampler sampler(shader, doc);
  for (LONG y = 0; y < h; ++y) {
    // Polled once per row; on a break the rows already written stay in the bitmap.
    if (thread && thread->TestBreak()) return BAKE_ERROR_BREAK;
    // Samples at pixel centres: over the range 0 to 1 with h = 4, the rows lie at v = 0.125,
    // 0.375, 0.625 and 0.875.
    const Real v = v0 + (v1 - v0) * (Real(y) + 0.5f) / Real(h);
    for (LONG x = 0; x < w; ++x) {
      const Real u = u0 + (u1 - u0) * (Real(x) + 0.5f) / Real(w);
      const Vector c = shader ? sampler.sample(u, v) : plain;
      bitmap->SetPixel(x, y, toByte(c.x), toByte(c.y), toByte(c.z));
    }
  }
  return BAKE_OK;
}
