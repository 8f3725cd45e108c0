// The light-layer choice shown by the light tag and the custom material.
#pragma once

#include "c4d.h"

class BaseDocument;
class Description;

// Turns the described integer parameter id into a choice of the ten light layers, named after the render
// settings' layer names, and puts a value without a choice back to the first layer. false without a
// description, data or document; true, changing nothing, when the description has no such element.
bool fillLightLayerCycle(Description* description, BaseContainer* data, LONG id, BaseDocument* document);
