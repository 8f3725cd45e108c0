// Fills a custom material from a host material so that scenes made with the host's standard material render
// close to their look: the type from the enabled channels, colours and values by fixed formulas, and copies of
// the channel shaders.
#pragma once

class BaseMaterial;
class CustomZorvanMaterial;

// Gives the custom material the host material's name and, for a standard material, its type, values and
// shader copies (owned by the custom material). False when the host material is missing, has no document, or
// the custom material has no node.
bool convertStandardMaterial(CustomZorvanMaterial* material, BaseMaterial* hostMaterial);
