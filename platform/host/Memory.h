// Memory the host allocates and hands to the plug-in (Phong normals): the plug-in gives it back with GeFree.
#pragma once

#include <cstddef>

// A block of the given size for the host to fill before handing it out.
void* hostAllocateForOverwrite(std::size_t bytes);
// Gives back a block from hostAllocateForOverwrite; null is allowed.
void hostFree(void* memory);

template <typename T>
void GeFree(T*& memory) {
  hostFree(memory);
  memory = nullptr;
}
