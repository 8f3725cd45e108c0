// The renderer of one in-host render: the module's hold on one instance of the library's "ZorvanInterface".
// So far only its ownership exists (the active-render state keeps the running one); its operations come with
// the in-host render.
#pragma once

#include "utils/RefCounted.h"

namespace Zorvan {

class Renderer : public RefCounted {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() override = default;
};

}  // namespace Zorvan
