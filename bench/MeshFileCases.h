// .zvmesh files written and read, next to a plain write and read of the same bytes.
#pragma once

#include <string>

// Rows: "zvmesh write", "plain write", "zvmesh read", "zvmesh load", "plain read".
void registerMeshFileCases(const std::string& workFolder);
