// Small queries on the host's objects, tags and materials: tag counts, the nearest animation tag, whether an
// object renders, a texture tag's restriction, names that tell a document's materials apart. No plug-in class
// calls them at present; they stay part of the plug-in's code.
#pragma once

#include "c4d.h"

class BaseDocument;
class BaseMaterial;
class BaseObject;
class BaseTag;
class TextureTag;

// Number of tags on the object; -1 for no object.
LONG countTags(const BaseObject* object);
// The first animation tag on the object or, failing that, on the nearest parent carrying one; null for none.
BaseTag* findAnimationTag(BaseObject* object);
// Whether the object shows in renders: the first object upwards whose render mode is not "as the parent"
// decides; when every object leaves it to its parent, it shows.
bool isRenderedInHierarchy(const BaseObject* object);
// The polygon-selection restriction of the texture tag; empty for no tag.
String getRestriction(const TextureTag* tag);
// A name that tells materials of one document apart: the name + "_mid" + the material's index in the
// document's material list, or the name + "_NID" when it is not in that list.
String makeMaterialName(const BaseDocument* document, const BaseMaterial* material);
