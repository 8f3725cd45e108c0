// The selection the tag commands work on: exactly one selected texture tag, whose material is a custom
// material and which sits on a polygon object.
#pragma once

#include "c4d.h"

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

// A command that works on that selection: enabled while there is one, which it remembers for Execute.
class SelectedTextureTagCommand : public CommandData {
 public:
  LONG GetState(BaseDocument* doc) override;

 protected:
  // What the last GetState accepted, while the document's selection still gives the same; the remembered
  // elements may have been deleted or deselected since the menu was drawn.
  SelectedTextureTag rememberedSelection(BaseDocument* doc) const;

 private:
  SelectedTextureTag selected_;
};
