// The selection the tag commands work on: exactly one selected texture tag, whose material is a custom
// material and which sits on a polygon object.
#pragma once

class BaseDocument;
class BaseMaterial;
class BaseObject;
class TextureTag;

struct SelectedTextureTag {
  TextureTag* tag = nullptr;
  BaseObject* object = nullptr;
  BaseMaterial* material = nullptr;

  explicit operator bool() const { return tag != nullptr; }
  bool operator==(const SelectedTextureTag&) const = default;
};

// The document's one selected texture tag with its polygon object and custom material; empty when the
// selection is anything else.
SelectedTextureTag findSelectedTextureTag(BaseDocument* document);
