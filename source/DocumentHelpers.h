// Small operations on the host's documents, objects, tags and shaders that several plug-in classes share:
// the render settings and their scene unit, walks over objects and tags, texture tags and texture paths.
#pragma once

#include "c4d.h"
#include "utils/containers/IndexTable.h"
#include "utils/memory/LargeArrayAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class AtomArray;
class BaseBitmap;
class BaseDocument;
class BaseObject;
class BaseShader;
class BaseTag;
class TextureTag;

// The settings of the document's first enabled render-settings video post, in its active render data;
// null when there is none.
BaseContainer* findRenderSettings(BaseDocument* document);
// Metres per scene unit, from the render settings' scene unit or, without render settings, from the host's
// document unit.
Real getUnitScale(const BaseContainer* renderSettings);

// The object, then depth first its children, then each following sibling with its descendants.
void gatherObjects(BaseObject* object, AtomArray* list);
// The n-th tag (from 0) of the object, or null.
BaseTag* getTagAt(BaseObject* object, LONG n);
// True when target is start or one of the objects above it, stepping to the parent or, without one, to the
// generator whose cache holds the object.
bool isInHierarchy(BaseObject* start, BaseObject* target);
// The texture tag that puts a material on the object (or on the given polygon selection of it): the last
// unrestricted or matching tag on the nearest object upwards; null when there is none.
TextureTag* findTextureTag(BaseObject* object, BaseTag* selectionTag);

// The same answers for many selections of one object: its texture tags and those above it are read once, in
// one walk, so that an object with N selections is looked up in time linear in N and its tags.
class TextureTagLookup {
 public:
  // visitOwnTag, when given, is called with each of the object's own tags in order, in the same walk, just
  // before the lookup reads the tag. ownCount: the number of the object's own texture tags when the caller
  // knows it (the lookup's lists are then made at their size), else 0.
  explicit TextureTagLookup(BaseObject* object, const std::function<void(BaseTag*)>& visitOwnTag = {},
                            std::size_t ownCount = 0);
  TextureTag* find(BaseTag* selectionTag) const;

  // The tag found (null for none) and its place among the texture tags the walk met: the object's own first,
  // in order, then those of each object above it. Places are below placeCount().
  struct Found {
    TextureTag* tag;
    std::size_t place;
  };
  Found findPlaced(BaseTag* selectionTag) const;
  std::size_t placeCount() const { return placeCount_; }

 private:
  struct Restricted {
    std::uint64_t rank;  // the place in the search order
    TextureTag* tag;
    std::uint32_t place;                  // the tag's place in the walk
    std::uint32_t textStart, textLength;  // the restriction's characters in texts_
  };
  // Room for the restrictions of an ordinary object at once, when their number is not known.
  static constexpr std::size_t firstRoom = 128;

  void reserve(std::size_t count);

  // Takes the texture tag at that rank and place in the walk.
  void read(TextureTag* tag, std::uint64_t rank, std::size_t place);
  std::size_t findRestricted(std::uint64_t hash, const String& restriction) const;

  Restricted unrestricted_{UINT64_MAX, nullptr, 0, 0, 0};
  std::size_t placeCount_ = 0;
  // The first tag of each restriction text, found by the text.
  LargeArray<Restricted> restricted_;
  // The characters of every restriction text, one after the other: compared there, a text is read once, and
  // the texts of many tags lie together.
  LargeArray<LONG> texts_;
  IndexTable byRestriction_;
};
// A new UVW tag, in no list, with the coordinates the texture tag's projection gives the object; null when the
// host generates none for that projection (a UVW projection on an object without UVW coordinates included).
BaseTag* generateUvwTag(BaseDocument* document, TextureTag* textureTag, BaseObject* object);
// Renders the shader (a copy of it, its bitmap files made absolute against the document's folder) into the
// whole bitmap at the document's current time, through the host's texture bake. False when there is no
// bitmap or shader or the host cannot bake; the bitmap may then be partly written.
bool bakeShaderToBitmap(BaseBitmap* bitmap, BaseShader* shader, BaseDocument* document);
// Saves the bitmap as a JPEG of that quality with the host's save flags. False when saving fails, and, before
// anything is written, when something other than a regular file stands at file (the host would write into a
// FIFO or a device as well).
bool saveJpeg(BaseBitmap& bitmap, const Filename& file, LONG quality, LONG saveFlags);

// The offset unchanged and the 3x3 part transposed.
void transposeMatrix(Matrix& destination, const Matrix& source);
// The texture file a name refers to, found beside the document or in the suggested folder; a name with a
// drive letter as it stands; an empty file name when the file cannot be found.
Filename resolveTexturePath(const Filename& file, const Filename& documentPath, const Filename& suggestedFolder);
// Makes the file names of every bitmap shader in the shader list (from shader on, sub-shaders included)
// absolute against the document's folder.
void absolutizeBitmapShaderPaths(BaseShader* shader, BaseDocument* document);
