// The custom material in the host's own render engine: InitRender reads what the shading needs from the
// material's container once, CalcSurface and CalcTransparency only read it.
#include <cmath>
#include <memory>

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterial.h"
#include "source/shader/CustomZorvanMaterialIds.h"

namespace {

// The share of the traced mirror colour that a specular material shows.
constexpr Real kMirrorShare = 0.15f;
// Reflections are traced for rays with at most this many bounces behind them.
constexpr LONG kMaxReflectionDepth = 3;
// The length limit given to TraceRay for the mirror ray, large enough that ordinary scene geometry
// falls within it.
constexpr LReal kReflectionDistance = 1e8;

// A null document or one without active render data counts as not using this plugin, so InitRender
// then goes on to set up the host shading.
bool rendersWithThisPlugin(const BaseDocument* doc) {
  const RenderData* rd = doc ? doc->GetActiveRenderData() : nullptr;
  return rd && rd->GetDataInstance()->GetLong(HOST_RDATA_RENDER_ENGINE, 0) == ID_ZORVAN_RENDER_SETTINGS;
}

// The sampling record of a channel whose shader is linked in shaderId, its a, b, c following at abcId; none
// without a shader.
std::unique_ptr<ChannelSampler> channelSampler(const BaseContainer* bc, const BaseDocument* doc, LONG shaderId,
                                               LONG abcId) {
  // Asking for Xbase makes the link count only when it leads to a shader.
  auto* shader = static_cast<BaseShader*>(bc->GetLink(shaderId, doc, Xbase));
  if (!shader) return nullptr;
  auto sampler = std::make_unique<ChannelSampler>();
  sampler->shader = shader;
  // The three coefficients must keep consecutive ids: for the albedo they are read from
  // ZMAT_ALBEDO_TEX_A, then the next two. A missing one reads as 0.
  sampler->a = bc->GetReal(abcId, 0.0f);
  sampler->b = bc->GetReal(abcId + 1, 0.0f);
  sampler->c = bc->GetReal(abcId + 2, 0.0f);
  return sampler;
}

// Works per component, since the host's own * between two vectors is the dot product, as in
// normalised below.
Vector multiply(const Vector& a, const Vector& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Vector toVector(const LVector& v) { return Vector(Real(v.x), Real(v.y), Real(v.z)); }

// A zero vector comes back unchanged, which avoids dividing by zero.
LVector normalised(const LVector& v) {
  const LReal length = std::sqrt(v * v);
  return length != 0.0 ? v * (1.0 / length) : v;
}

}  // namespace

// Applies a*x*x + b*x + c to each component without clamping. With a = 0, b = 1, c = 0 the value
// is unchanged; with a = 1, b = 2, c = 0.5 an input of 0.5 gives 0.25 + 1 + 0.5 = 1.75.
Vector mapTextureValue(const Vector& v, Real a, Real b, Real c) {
  auto f = [&](Real x) { return a * x * x + b * x + c; };
  return Vector(f(v.x), f(v.y), f(v.z));
}

// switchId only selects the channel; whether that switch is on is left to the caller. A missing
// scale counts as 0 and so gives black.
Vector channelPreviewColour(const BaseContainer* data, LONG switchId) {
  if (!data) return Vector();
  if (switchId == ZMAT_ALBEDO_ENABLE)
    return data->GetVector(ZMAT_ALBEDO_RGB, Vector()) * data->GetReal(ZMAT_ALBEDO_RGB_SCALE, 0.0f);
  if (switchId == ZMAT_EMISSION_ENABLE)
    return data->GetVector(ZMAT_EMISSION_RGB, Vector()) * data->GetReal(ZMAT_EMISSION_RGB_SCALE, 0.0f);
  return Vector();
}

LONG CustomZorvanMaterial::InitRender(PluginMaterial* mat, InitRenderStruct* irs) {
  if (rendersWithThisPlugin(irs->doc)) return LOAD_OK;
  const BaseContainer* bc = mat->GetDataInstance();
  const BaseDocument* doc = mat->GetDocument();

  type_ = bc->GetLong(ZMAT_TYPE, 0);
  albedoPreviewColour_ = channelPreviewColour(bc, ZMAT_ALBEDO_ENABLE);
  albedoSampler_ = channelSampler(bc, doc, ZMAT_ALBEDO_SHADER, ZMAT_ALBEDO_TEX_A);
  // CalcSurface adds emission without looking at the switch, so the off case must clear both the
  // colour and the sampler, or values of an earlier render would still glow.
  if (bc->GetBool(ZMAT_EMISSION_ENABLE, FALSE)) {
    emissionPreviewColour_ = channelPreviewColour(bc, ZMAT_EMISSION_ENABLE);
    emissionSampler_ = channelSampler(bc, doc, ZMAT_EMISSION_SHADER, ZMAT_EMISSION_TEX_A);
  } else {
    emissionPreviewColour_ = Vector();
    emissionSampler_.reset();
  }

  const bool specularTransparent = bc->GetBool(ZMAT_SPECULAR_TRANSPARENT, FALSE) != FALSE;
  // A specular material lets light through only with its own switch on, while a glossy transparent
  // one does so by type.
  transparent_ = type_ == ZMAT_TYPE_GLOSSY_TRANSPARENT || (type_ == ZMAT_TYPE_SPECULAR && specularTransparent);
  specular_ = type_ == ZMAT_TYPE_PHONG || type_ == ZMAT_TYPE_SPECULAR || type_ == ZMAT_TYPE_GLOSSY_TRANSPARENT;
  refractiveIndex_ =
      type_ == ZMAT_TYPE_PHONG ? LReal(bc->GetReal(ZMAT_PHONG_IOR, 1.0f)) : LReal(bc->GetReal(ZMAT_MEDIUM_IOR, 1.0f));

  bool ready = true;
  // The loop does not stop at a failure, so the emission shader is still initialised when the
  // albedo shader fails; one failure is enough for LOAD_UNKNOWN.
  for (ChannelSampler* sampler : {albedoSampler_.get(), emissionSampler_.get()})
    if (sampler && sampler->shader->InitRender(*irs) != LOAD_OK) ready = false;
  return ready ? LOAD_OK : LOAD_UNKNOWN;
}

// The shaders are released before the records are dropped, because the records hold the pointers
// to them.
void CustomZorvanMaterial::FreeRender(PluginMaterial* /*mat*/) {
  for (ChannelSampler* sampler : {albedoSampler_.get(), emissionSampler_.get()})
    if (sampler) sampler->shader->FreeRender();
  albedoSampler_.reset();
  emissionSampler_.reset();
}

void CustomZorvanMaterial::setTransparencyRay(VolumeData* vd) const {
  Ray* out = vd->transparencyRay;
  if (!out) return;
  const LVector& d = vd->ray->v;
  if (vd->transparencyMode == HOST_RAYMODE_STRAIGHT) {
    out->v = d;
    return;
  }
  // In modes other than straight and bent the outgoing ray is left untouched.
  if (vd->transparencyMode != HOST_RAYMODE_BENT) return;

  const LVector& n = vd->n;
  const LReal cosine = n * d;
  const bool entering = cosine < 0.0;
  // Ratio of the indices on both sides. From 1.0 into 1.5 it is 0.667; on leaving, the other side
  // is taken as 1.0, so the ray's own index is already the ratio.
  LReal eta = vd->ray->ior;
  if (entering) eta /= refractiveIndex_;
  // Squared cosine of the refracted ray by Snell's law; negative means no refracted ray exists.
  // Leaving glass with eta 1.5 and cosine 0.5 gives 1 - 2.25 * 0.75 = -0.69.
  const LReal k = 1.0 - eta * eta * (1.0 - cosine * cosine);
  LVector direction;
  if (k < 0.0) {
    // Total internal reflection: the ray stays inside the material.
    direction = d - n * (2.0 * cosine);
    out->ior = refractiveIndex_;
  } else if (entering) {
    // The root is negative here and positive in the leaving case, so the ray continues to the far
    // side of the normal.
    direction = d * eta + n * (-std::sqrt(k) - cosine * eta);
    out->ior = refractiveIndex_;
  } else {
    direction = d * eta + n * (std::sqrt(k) - cosine * eta);
    out->ior = 1.0;
  }
  out->v = normalised(direction);
}

void CustomZorvanMaterial::CalcSurface(PluginMaterial* mat, VolumeData* vd) {
  if (!vd) return;
  ChannelData cd;
  cd.p = vd->TextureCoordinates(vd->lhit, vd->ray, vd->p, vd->n);
  cd.n = toVector(vd->n);
  cd.texFlag = 1;
  cd.vd = vd;

  // Stays black for specular and transparent materials, so diffuse light adds nothing to them.
  Vector albedo;
  if (transparent_)
    setTransparencyRay(vd);
  else if (!specular_)
    albedo = albedoSampler_ ? albedoSampler_->map(albedoSampler_->shader->Sample(&cd)) : albedoPreviewColour_;

  if (vd->reflectionMode == HOST_RAYMODE_BENT && !(vd->raybits & HOST_RAYFLAG_NO_REFLECTION) &&
      vd->rayDepth <= kMaxReflectionDepth && specular_) {
    const LVector& d = vd->ray->v;
    // Mirrors the ray about the normal: d = (0.6, -0.8, 0) with n = (0, 1, 0) gives (0.6, 0.8, 0).
    vd->reflectionRay.v = d - vd->n * (2.0 * (d * vd->n));
    vd->reflection = vd->TraceRay(&vd->reflectionRay, kReflectionDistance) * kMirrorShare;
  }

  Vector diffuse;
  Vector specularLight;
  vd->SimpleLighting(&diffuse, &specularLight);
  Vector colour = multiply(albedo, diffuse);
  // Emission is added after the multiplication, so it shows in unlit places too.
  colour += emissionSampler_ ? emissionSampler_->map(emissionSampler_->shader->Sample(&cd)) : emissionPreviewColour_;

  vd->col = colour;
  CalcTransparency(mat, vd);
  if (vd->materialColour) *vd->materialColour = colour;
}

// Transparency is all or nothing and depends only on the flag InitRender set.
void CustomZorvanMaterial::CalcTransparency(PluginMaterial* /*mat*/, VolumeData* vd) {
  if (vd) vd->transparency = transparent_ ? Vector(1.0f) : Vector(0.0f);
}
