// The uv pass of the mesh conversion: the uv coordinates of every material group, from the projection of the
// group's texture tag and the tag's offsets and lengths.
#pragma once

class BaseDocument;
class BaseObject;
class MaterialGroups;
class UVWTag;

// Writes the uvw coordinates of the polygons of every group that has a texture tag into destination (a tag of
// the object's polygon count): the coordinates the tag's projection gives (the object's own UVW coordinates
// where the host generates none), moved by the tag's offsets and scaled by its lengths. Where groups overlap,
// the last group with a texture tag wins; polygons of groups without one keep what destination holds. A length
// of 0 counts as 1, so the coordinates stay finite. Returns true.
bool computeTextureTagUVTransform(BaseDocument* document, BaseObject* object, const MaterialGroups& groups,
                                  UVWTag* destination);
