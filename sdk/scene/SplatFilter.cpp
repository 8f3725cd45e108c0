/*
 * Writes and copies the splat filter kinds. Every filter is written as a splat_filter element
 * holding one element named after its kind; only the cubic one has parameters inside it. The box,
 * fast box and radial filters share one writer, and cloning them creates a fresh object because
 * they have no values to carry over.
 */
#include "sdk/scene/SplatFilter.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

// kind becomes the element name itself, so it has to be a valid XML name; the callers here pass
// fixed literals.
void writeKindOnly(OStream& stream, unsigned depth, const char* kind) {
  writeOpenTag(stream, depth, "splat_filter");
  writeEmptyElement(stream, depth + 1, kind);
  writeCloseTag(stream, depth, "splat_filter");
}

}  // namespace

void SplatFilterFastBox::writeXML(OStream& stream, unsigned depth) const { writeKindOnly(stream, depth, "fastbox"); }

Reference<SplatFilter> SplatFilterFastBox::clone() const { return Reference<SplatFilter>(new SplatFilterFastBox()); }

void SplatFilterRadial::writeXML(OStream& stream, unsigned depth) const { writeKindOnly(stream, depth, "radial"); }

Reference<SplatFilter> SplatFilterRadial::clone() const { return Reference<SplatFilter>(new SplatFilterRadial()); }

void SplatFilterMNCubic::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "splat_filter");
  writeOpenTag(stream, depth + 1, "mn_cubic");
  // The parameters sit two levels below depth, inside the kind's element. blur is written before
  // ring, the reverse of the constructor's order.
  writeDoubleElement(stream, depth + 2, "blur", blur);
  writeDoubleElement(stream, depth + 2, "ring", ring);
  writeCloseTag(stream, depth + 1, "mn_cubic");
  writeCloseTag(stream, depth, "splat_filter");
}

Reference<SplatFilter> SplatFilterMNCubic::clone() const {
  // The constructor takes ring first and blur second. Both are numbers, so swapping them would
  // still compile and give a copy with the two exchanged.
  return Reference<SplatFilter>(new SplatFilterMNCubic(ring, blur));
}

void SplatFilterBox::writeXML(OStream& stream, unsigned depth) const { writeKindOnly(stream, depth, "box"); }

Reference<SplatFilter> SplatFilterBox::clone() const { return Reference<SplatFilter>(new SplatFilterBox()); }

}  // namespace Zorvan
