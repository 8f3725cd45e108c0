// The custom material's description beyond its static resource: the n/k data choice, the parameter groups
// built in code, and the rules that hide what the material type and the channel switches leave unused.
#pragma once

#include "c4d.h"
#include "res/c4d_symbols.h"

class Description;

// Turns the n/k element into a choice of the n/k data files, takes a file name stored by the material import
// as the chosen index (and removes it), and puts an index outside the list back to the first file. false
// without a description or data, or when the host refuses the element; true, changing nothing, when the
// description has no n/k element.
bool fillNkDataCycle(Description* description, BaseContainer* data);

// The elements of a spectrum group (10000, 16000) or of a scalar group (the others), added to the
// description group parentGroup.
void addSpectrumGroup(Description* description, LONG groupBase, LONG parentGroup);
void addScalarGroup(Description* description, LONG groupBase, LONG parentGroup);

// Shows the switches that the material type offers and hides the others, then hides the group of every
// switch that is off (a switch the data does not hold counts as on).
void hideChannelsByMaterialType(Description* description, const BaseContainer& data);
