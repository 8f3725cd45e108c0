#include "source/ShaderBake.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/TexturePaths.h"

namespace {

// A host document that is freed when the scope is left, however it is left.
class ScopedDocument {
 public:
  explicit ScopedDocument(BaseDocument* doc) : doc_(doc) {}
  ~ScopedDocument() {
    if (doc_) BaseDocument::Free(doc_);
  }
  ScopedDocument(const ScopedDocument&) = delete;
  ScopedDocument& operator=(const ScopedDocument&) = delete;

  BaseDocument* get() const { return doc_; }
  BaseDocument* operator->() const { return doc_; }
  explicit operator bool() const { return doc_ != nullptr; }

 private:
  BaseDocument* doc_;
};

}  // namespace

bool bakeShaderToBitmap(BaseBitmap* bitmap, BaseShader* shader, BaseDocument* document) {
  if (!bitmap || !shader) return false;
  // The shader is baked as the colour channel of a material of its own on a plane of a document of its own,
  // so that nothing of the user's document is touched. The documents go however the bake ends.
  ScopedDocument bakeDoc(BaseDocument::Alloc());
  if (!bakeDoc) return false;
  if (document) bakeDoc->SetTime(document->GetTime());

  BaseContainer settings;
  settings.SetLong(HOST_BAKE_COLOR, 1);
  settings.SetLong(HOST_BAKE_1009, 0);
  settings.SetLong(HOST_BAKE_WIDTH, bitmap->GetBw());
  settings.SetLong(HOST_BAKE_HEIGHT, bitmap->GetBh());
  settings.SetLong(HOST_BAKE_1006, 0);
  settings.SetReal(HOST_BAKE_U_MIN, 0.0f);
  settings.SetReal(HOST_BAKE_U_MAX, 1.0f);
  settings.SetReal(HOST_BAKE_V_MIN, 0.0f);
  settings.SetReal(HOST_BAKE_V_MAX, 1.0f);

  BaseObject* plane = GeneratePrimitive(bakeDoc.get(), Oplane, BaseContainer(), 1.0f);
  if (!plane) return false;
  bakeDoc->InsertObject(plane, nullptr, nullptr);
  BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
  if (!material) return false;
  bakeDoc->InsertMaterial(material);
  auto* textureTag = static_cast<TextureTag*>(plane->MakeTag(Ttexture));
  if (!textureTag) return false;
  textureTag->SetMaterial(material);
  textureTag->GetDataInstance()->SetLong(HOST_TEXTURETAG_PROJECTION, HOST_TEXTURETAG_PROJECTION_UVW);

  auto* copy = static_cast<BaseShader*>(shader->GetClone(0, nullptr));
  if (!copy) return false;
  material->InsertShader(copy);
  material->GetDataInstance()->SetLink(HOST_MATERIAL_COLOR_SHADER, copy);
  absolutizeBitmapShaderPaths(copy, document);

  auto* uvw = static_cast<UVWTag*>(plane->GetTag(Tuvw, 0));
  LONG error = HOST_BAKE_OK;
  ScopedDocument bake(InitBakeTexture(bakeDoc.get(), textureTag, uvw, uvw, settings, &error, nullptr));
  if (!bake) return false;
  return BakeTexture(bake.get(), settings, bitmap, nullptr) == HOST_BAKE_OK;
}
