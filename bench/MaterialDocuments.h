// Material documents of any size for the benchmarks that read them: materials of several kinds as the exporter
// writes them.
#pragma once

#include <cstdint>
#include <string>

// count materials named "Material.<i>": constants, textures, shaders, and references by name to earlier materials.
std::string materialDocument(int64_t count);
