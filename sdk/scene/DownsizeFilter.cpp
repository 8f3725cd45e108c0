/*
 * Writes a downsize filter as XML and copies it. The Gaussian and sharp filters have no parameters
 * and share one helper, which names the kind with an empty element; the cubic filter writes its
 * three values inside its own element.
 */
#include "sdk/scene/DownsizeFilter.h"

#include "sdk/scene/XMLElementWriters.h"

namespace Zorvan {

namespace {

void writeKindOnly(OStream& stream, unsigned depth, const char* kind) {
  writeOpenTag(stream, depth, "downsize_filter");
  writeEmptyElement(stream, depth + 1, kind);
  writeCloseTag(stream, depth, "downsize_filter");
}

}  // namespace

void DownsizeFilterGaussian::writeXML(OStream& stream, unsigned depth) const {
  writeKindOnly(stream, depth, "gaussian");
}

Reference<DownsizeFilter> DownsizeFilterGaussian::clone() const {
  return Reference<DownsizeFilter>(new DownsizeFilterGaussian());
}

void DownsizeFilterMNCubic::writeXML(OStream& stream, unsigned depth) const {
  writeOpenTag(stream, depth, "downsize_filter");
  writeOpenTag(stream, depth + 1, "mn_cubic");
  writeDoubleElement(stream, depth + 2, "blur", blur);
  writeDoubleElement(stream, depth + 2, "ring", ring);
  writeDoubleElement(stream, depth + 2, "radius", radius);
  writeCloseTag(stream, depth + 1, "mn_cubic");
  writeCloseTag(stream, depth, "downsize_filter");
}

Reference<DownsizeFilter> DownsizeFilterMNCubic::clone() const {
  // ring comes before blur here, while writeXML emits blur first; both are doubles, so exchanging
  // them would compile and silently change the filter.
  return Reference<DownsizeFilter>(new DownsizeFilterMNCubic(ring, blur, radius));
}

void DownsizeFilterSharp::writeXML(OStream& stream, unsigned depth) const { writeKindOnly(stream, depth, "sharp"); }

Reference<DownsizeFilter> DownsizeFilterSharp::clone() const {
  return Reference<DownsizeFilter>(new DownsizeFilterSharp());
}

}  // namespace Zorvan
