// The other materials a custom material uses: the sub-materials of a blend, coating or double-sided-thin
// material, the material whose medium a transmissive one takes, and the second material of an alpha blend.
// Walks through these links visit each material once, so that materials linking each other in a cycle end.
#pragma once

#include <vector>

#include "c4d.h"

class BaseContainer;
class BaseDocument;
class BaseMaterial;

// Every material-link id of the custom material, in the order links are replaced.
inline constexpr LONG kMaterialLinkIds[] = {6259, 6269, 6306, 6325, 6326, 6330};

// The link ids that a custom material with this container follows, by its type; the alpha blend's second
// material (for every type but blend) while the alpha switch is on.
std::vector<LONG> followedMaterialLinks(const BaseContainer* data);

// Whether the custom material `from` uses `target`, directly or through the custom materials it uses; links
// resolve in doc.
bool usesMaterial(BaseMaterial* from, const BaseMaterial* target, const BaseDocument* doc);
