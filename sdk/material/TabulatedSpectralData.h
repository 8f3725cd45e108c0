// A table of values over a wavelength range, one row after the other (row r, column c at r * num_columns + c):
// the tabulated reflection and transmission coefficients of the specular material. Not a spectrum: it has no
// type code and no copy, and its owner writes the element around it.
#pragma once

#include <cstdint>

#include "utils/streams/OStream.h"
#include "utils/refcounting/RefCounted.h"
#include "utils/containers/ZorvanVector.h"

namespace Zorvan {

class TabulatedSpectralData : public RefCounted {
 public:
  TabulatedSpectralData() = default;
  ~TabulatedSpectralData() override = default;
  TabulatedSpectralData(const TabulatedSpectralData&) = delete;
  TabulatedSpectralData& operator=(const TabulatedSpectralData&) = delete;

  // The table's children one level below depth, without an enclosing element; the values line breaks after
  // every num_columns values.
  virtual void writeXML(OStream& stream, unsigned depth) const;

  // Sets the table's shape and empties values with room for the whole table. A reader passes as available the
  // number of values its source can still supply, so a bogus count in a file cannot make it allocate: a
  // negative count, or a product (taken in 64 bits) above available or above what an array can hold, throws
  // ZorvanException before anything is allocated or changed.
  void setShape(int32_t rows, int32_t columns, uint64_t available);

  double start_wavelength = 0.0;  // metres
  double end_wavelength = 0.0;    // metres
  int32_t num_rows = 0;
  int32_t num_columns = 0;
  Vector<double> values;
};

}  // namespace Zorvan
