// The emitter material of an exported light: every light becomes emitting geometry, and that geometry takes a
// diffuse material of its own whose base emission is the light's spectrum, on the light's light layer.
#pragma once

#include "c4d.h"
#include "sdk/material/Spectrum.h"
#include "utils/refcounting/Reference.h"

class BaseObject;
class SceneExporter;

// The spectrum of a light tag's settings: peak, black body, uniform or (for every other choice) RGB.
Reference<Zorvan::Spectrum> makeLightTagSpectrum(const BaseContainer& tagSettings);

// Adds a "defaultLight" material node for the light to the root and makes its uid the context's light material
// uid, which the light's geometry takes. The spectrum and layer come from the light's light tag, or without one
// from the host light's colour times brightness on light layer 0. False only without a light.
bool makeLightEmitterMaterial(SceneExporter& exporter, BaseObject* light);
