/*
 * Answers questions about the host's documents and runs its UVW and baking functions on temporary
 * copies. The texture tag lookup walks from an object upwards once, ranks each texture tag by how
 * early a search would reach it, and keeps the best tag without a restriction and the best for
 * each restriction text. A query then only compares two ranks. The baking code builds a small
 * document around a cloned shader, whose bitmap paths are first resolved against the user's
 * document.
 */
#include "source/DocumentHelpers.h"

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/HostStringConversion.h"
#include "source/PluginIds.h"
#include "utils/files/FileReplacement.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr LONG kBitmapShaderFile = 1000;

// The step shared by isInHierarchy and the texture tag walk, so both agree on what lies above an
// object. The object must not be null.
BaseObject* upwards(BaseObject* object) { return object->GetUp() ? object->GetUp() : object->GetCacheParent(); }

// A host document that is freed when the scope is left, however it is left.
class ScopedDocument {
 public:
  explicit ScopedDocument(BaseDocument* doc) : doc_(doc) {}
  ~ScopedDocument() {
    if (doc_) BaseDocument::Free(doc_);
  }
  // A copy would free the same document a second time.
  ScopedDocument(const ScopedDocument&) = delete;
  ScopedDocument& operator=(const ScopedDocument&) = delete;

  BaseDocument* get() const { return doc_; }
  BaseDocument* operator->() const { return doc_; }
  explicit operator bool() const { return doc_ != nullptr; }

 private:
  BaseDocument* doc_;
};

}  // namespace

// Returns the video post's live container, not a copy: writing to it changes the settings, and it
// must not be used after the video post is gone.
BaseContainer* findRenderSettings(BaseDocument* document) {
  RenderData* renderData = document ? document->GetActiveRenderData() : nullptr;
  if (!renderData) return nullptr;
  for (PluginVideoPost* vp = renderData->GetFirstVideoPost(); vp; vp = vp->GetNext()) {
    if (vp->GetType() == ID_ZORVAN_RENDER_SETTINGS && !(vp->GetAllBits() & BIT_VIDEOPOST_DISABLED))
      return vp->GetDataInstance();
  }
  return nullptr;
}

// Multiplying a scene length by the result gives metres: 250 units at 0.01 are 2.5 m. Settings
// without a stored unit count as centimetres, and a unit value not listed counts as metres.
Real getUnitScale(const BaseContainer* renderSettings) {
  if (renderSettings) {
    switch (renderSettings->GetLong(ZORVAN_RS_SCENE_UNIT, ZORVAN_RS_SCENE_UNIT_CM)) {
      case ZORVAN_RS_SCENE_UNIT_KM:
        return 1000.0f;
      case ZORVAN_RS_SCENE_UNIT_CM:
        return 0.01f;
      case ZORVAN_RS_SCENE_UNIT_MM:
        return 0.001f;
      case ZORVAN_RS_SCENE_UNIT_CUSTOM:
        return renderSettings->GetReal(ZORVAN_RS_CUSTOM_UNIT_SCALE);
      default:
        return 1.0f;
    }
  }
  // The host's preference has its own numbering, separate from the render settings' constants; a
  // missing entry reads as 0 and gives metres.
  switch (GetWorldContainer().GetLong(HOST_PREF_UNIT, 0)) {
    case 1:
      return 1000.0f;
    case 3:
      return 0.01f;
    case 4:
      return 0.001f;
    default:
      return 1.0f;
  }
}

// Siblings are handled by the loop and only children by recursion, so the call depth follows the
// depth of the hierarchy, not the number of objects.
void gatherObjects(BaseObject* object, AtomArray* list) {
  if (!list) return;
  for (BaseObject* o = object; o; o = o->GetNext()) {
    list->Append(o);
    gatherObjects(o->GetDown(), list);
  }
}

BaseTag* getTagAt(BaseObject* object, LONG n) {
  if (!object || n < 0) return nullptr;
  BaseTag* tag = object->GetFirstTag();
  // Running out of tags ends the loop with tag null, which is the answer for an n past the end.
  for (LONG i = 0; tag && i < n; ++i) tag = tag->GetNext();
  return tag;
}

bool isInHierarchy(BaseObject* start, BaseObject* target) {
  for (BaseObject* o = start; o; o = upwards(o))
    if (o == target) return true;
  return false;
}

namespace {

// FNV-1a over the characters.
std::uint64_t hashOfText(const String& text) {
  std::uint64_t hash = 14695981039346656037ull;
  const LONG length = text.GetLength();
  // Equal hashes do not prove equal texts, so findRestricted compares the characters as well.
  for (LONG i = 0; i < length; ++i) hash = (hash ^ std::uint64_t(std::uint32_t(text[i]))) * 1099511628211ull;
  return hash;
}

}  // namespace

TextureTagLookup::TextureTagLookup(BaseObject* object, const std::function<void(BaseTag*)>& visitOwnTag,
                                   std::size_t ownCount) {
  if (ownCount > 0) reserve(ownCount);
  // One walk over each object's tags, first to last, reading each texture tag as it is met. The search runs from
  // the object's last tag to its first, then on through each object above it: a tag's rank in that order is its
  // object's depth, then how far from its object's last tag it lies, so a later tag of one restriction takes the
  // place of an earlier one.
  std::uint64_t depth = 0;
  for (BaseObject* o = object; o; o = upwards(o), ++depth) {
    std::uint64_t index = 0;
    for (BaseTag* tag = o->GetFirstTag(); tag; tag = tag->GetNext(), ++index) {
      if (o == object && visitOwnTag) visitOwnTag(tag);
      // Lower ranks win. On the object itself, tags at index 0 and 2 get 0xffffffff and
      // 0xfffffffd, so the later one is preferred; tags one level up start at 0x100000000 and lose
      // to both. The clamp keeps a huge index from spilling into the depth bits.
      if (tag->GetType() == Ttexture)
        read(static_cast<TextureTag*>(tag), (depth << 32) | (0xffffffffu - std::min<std::uint64_t>(index, 0xffffffffu)),
             placeCount_++);
    }
  }
}

void TextureTagLookup::read(TextureTag* tag, std::uint64_t rank, std::size_t place) {
  const String restriction = tag->GetDataInstance()->GetString(HOST_TEXTURETAG_RESTRICTION);
  const Restricted entry{rank, tag, std::uint32_t(place), 0, 0};
  if (!restriction.Content()) {
    // The initial rank is UINT64_MAX, so the first unrestricted tag is accepted.
    if (rank < unrestricted_.rank) unrestricted_ = entry;
    return;
  }
  const std::uint64_t hash = hashOfText(restriction);
  if (const std::size_t known = findRestricted(hash, restriction); known != IndexTable::none) {
    Restricted& kept = restricted_[known];
    // The text is the same, so its position in texts_ is carried over and the index entry stays
    // valid.
    if (rank < kept.rank) kept = Restricted{rank, tag, std::uint32_t(place), kept.textStart, kept.textLength};
    return;
  }
  // Room must be made before the first entry is added, because reserve() replaces the index with a
  // new, empty one.
  if (restricted_.capacity() == 0) reserve(firstRoom);
  // The size before push_back is the index the new entry is about to get. In the same way, its
  // textStart is the size of texts_ before the characters are appended.
  byRestriction_.add(hash, restricted_.size());
  const LONG length = restriction.GetLength();
  restricted_.push_back(
      Restricted{rank, tag, std::uint32_t(place), std::uint32_t(texts_.size()), std::uint32_t(length)});
  for (LONG i = 0; i < length; ++i) texts_.push_back(restriction[i]);
}

void TextureTagLookup::reserve(std::size_t count) {
  restricted_.reserve(count);
  // Allows eight characters per text, so 1024 for 128 restrictions; longer texts make the list
  // grow.
  texts_.reserve(8 * count);
  byRestriction_ = IndexTable(count);
}

std::size_t TextureTagLookup::findRestricted(std::uint64_t hash, const String& restriction) const {
  return byRestriction_.find(hash, [&](std::size_t i) {
    const Restricted& candidate = restricted_[i];
    if (candidate.textLength != std::uint32_t(restriction.GetLength())) return false;
    for (std::size_t k = 0; k < candidate.textLength; ++k)
      if (texts_[candidate.textStart + k] != restriction[LONG(k)]) return false;
    return true;
  });
}

TextureTag* TextureTagLookup::find(BaseTag* selectionTag) const { return findPlaced(selectionTag).tag; }

TextureTagLookup::Found TextureTagLookup::findPlaced(BaseTag* selectionTag) const {
  // When no unrestricted tag was met, the tag is null and the place is 0, so callers must test the
  // tag before using the place.
  const Found unrestricted{unrestricted_.tag, unrestricted_.place};
  if (!selectionTag || restricted_.empty()) return unrestricted;
  const String name = selectionTag->GetName();
  const std::size_t matching = findRestricted(hashOfText(name), name);
  // A matching tag does not win merely by matching: an unrestricted tag on the object beats a
  // matching one on its parent. With no unrestricted tag, its rank is UINT64_MAX and the match
  // wins.
  if (matching == IndexTable::none || restricted_[matching].rank > unrestricted_.rank) return unrestricted;
  return Found{restricted_[matching].tag, restricted_[matching].place};
}

TextureTag* findTextureTag(BaseObject* object, BaseTag* selectionTag) {
  return TextureTagLookup(object).find(selectionTag);
}

BaseTag* generateUvwTag(BaseDocument* document, TextureTag* textureTag, BaseObject* object) {
  if (!document || !textureTag || !object) return nullptr;
  // The projection is generated from a copy linked to a material of its own, so the user's tag and its
  // material are never touched.
  auto* copy = static_cast<TextureTag*>(textureTag->GetClone(0, nullptr));
  if (!copy) return nullptr;
  BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
  copy->SetMaterial(material);
  // The tag may sit on an object above the one being mapped, so the projection takes the matrix of
  // the tag's own object. The original tag is asked, as the clone is attached to none.
  BaseObject* carrier = textureTag->GetObject();
  UVWTag* generated =
      GenerateUVW(object, object->GetMg(), copy, carrier ? carrier->GetMg() : Matrix(), document->GetActiveBaseDraw());
  // Free takes a reference to a BaseTag pointer and clears it, hence the separate variable.
  BaseTag* copyAsTag = copy;
  BaseTag::Free(copyAsTag);
  if (material) BaseMaterial::Free(material);
  return generated;
}

bool saveJpeg(BaseBitmap& bitmap, const Filename& file, LONG quality, LONG saveFlags) {
  if (!replacementProblem(toStdString(file)).empty()) return false;
  BaseContainer settings;
  settings.SetLong(HOST_JPG_QUALITY, quality);
  return bitmap.Save(file, HOST_FILTER_JPG, &settings, saveFlags) == IMAGE_OK;
}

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
  // From here the document owns the plane, and later the material, so the early returns below need
  // no cleanup of their own.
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
  // Inserting gives the material ownership of the clone; the link then makes it the colour
  // channel's shader. Both are needed.
  material->InsertShader(copy);
  material->GetDataInstance()->SetLink(HOST_MATERIAL_COLOR_SHADER, copy);
  // Relative names are resolved against the user's document, because the bake document has no
  // folder. Only the clone's names change.
  absolutizeBitmapShaderPaths(copy, document);

  auto* uvw = static_cast<UVWTag*>(plane->GetTag(Tuvw, 0));
  LONG error = HOST_BAKE_OK;
  // Declared after bakeDoc, so it is freed before the document it was made from.
  ScopedDocument bake(InitBakeTexture(bakeDoc.get(), textureTag, uvw, uvw, settings, &error, nullptr));
  if (!bake) return false;
  return BakeTexture(bake.get(), settings, bitmap, nullptr) == HOST_BAKE_OK;
}

void transposeMatrix(Matrix& destination, const Matrix& source) {
  // Building the result in a local matrix lets destination and source be the same object.
  Matrix m;
  m.off = source.off;
  m.v1 = Vector(source.v1.x, source.v2.x, source.v3.x);
  m.v2 = Vector(source.v1.y, source.v2.y, source.v3.y);
  m.v3 = Vector(source.v1.z, source.v2.z, source.v3.z);
  destination = m;
}

Filename resolveTexturePath(const Filename& file, const Filename& documentPath, const Filename& suggestedFolder) {
  const String& text = file.GetString();
  if (text.GetLength() >= 2 && text[1] == ':') return file;
  Filename found;
  if (!GenerateTexturePath(documentPath, file, suggestedFolder, &found)) return Filename();
  // If the host reports success but gives no path, the name is kept as it came.
  return found.Content() ? found : file;
}

void absolutizeBitmapShaderPaths(BaseShader* shader, BaseDocument* document) {
  Filename documentPath = document ? document->GetDocumentPath() : Filename();
  for (BaseShader* s = shader; s; s = s->GetNext()) {
    if (s->GetType() == Xbitmap) {
      BaseContainer* data = s->GetDataInstance();
      // A file that cannot be found leaves an empty name in the shader, so the original name is
      // lost.
      data->SetFilename(kBitmapShaderFile,
                        resolveTexturePath(data->GetFilename(kBitmapShaderFile), documentPath, Filename()));
    }
    absolutizeBitmapShaderPaths(s->GetDown(), document);
  }
}
