#include "sdk/material/CompositeRecursionGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sdk/scene/ZorvanException.h"

namespace Zorvan {

namespace {

// Per thread: a scene is visited and queried by one thread at a time, but different scenes (and the in-host
// render's layer query) may be worked on by other threads at the same moment.
thread_local std::vector<std::pair<const Material*, CompositeRecursionGuard::Operation>> activeMaterials;

}  // namespace

CompositeRecursionGuard::CompositeRecursionGuard(const Material& material, Operation operation) {
  const std::pair<const Material*, Operation> entry(&material, operation);
  if (std::find(activeMaterials.begin(), activeMaterials.end(), entry) != activeMaterials.end()) {
    throw ZorvanException(String("Material '") + material.name +
                          String("' references itself, directly or through other materials."));
  }
  activeMaterials.push_back(entry);
}

CompositeRecursionGuard::~CompositeRecursionGuard() { activeMaterials.pop_back(); }

}  // namespace Zorvan
