// Base of the media: what fills the volume behind a transmissive surface. A medium is held by a medium node,
// which gives it its place and uid in the scene and takes its name from it; the transmissive materials refer to
// that node. The renderer library calls the virtual operations in their declared order.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum MediumType : int32_t {
  MEDIUM_TYPE_BASIC = 0,
  MEDIUM_TYPE_DERMIS = 1,
  MEDIUM_TYPE_EPIDERMIS = 2,
  MEDIUM_TYPE_ATMOSPHERE = 3,
};

class Medium : public RefCounted {
 public:
  ~Medium() override;
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;

  // The kind's element, its first and last lines at depth TABs.
  virtual void doWriteXML(OStream& stream, unsigned depth) const = 0;
  virtual int32_t getType() const = 0;

  // The "precedence" line and the kind's element, both one level below depth.
  void writeXML(OStream& stream, unsigned depth) const;

  String name;
  // Decides which medium a ray is in where two volumes overlap: the higher one.
  int32_t precedence = 10;

 protected:
  Medium();
};

}  // namespace Zorvan
