/*
 * Shapes a spectral table and writes it as XML. setShape checks the requested size and leaves an
 * empty array with capacity for it, which the caller has to fill row by row; writeXML then prints
 * whatever values holds and breaks the lines by num_columns.
 */
#include "sdk/material/TabulatedSpectralData.h"

#include <cstdint>
#include <string>
#include <utility>

#include "sdk/material/IndentedLine.h"
#include "sdk/scene/XMLElementWriters.h"
#include "sdk/scene/ZorvanException.h"
#include "utils/text/StringUtils.h"

namespace Zorvan {

namespace {

constexpr uint64_t maxValues = SIZE_MAX / sizeof(double);

}  // namespace

void TabulatedSpectralData::writeXML(OStream& stream, unsigned depth) const {
  writeDoubleElement(stream, depth + 1, "start_wavelength", start_wavelength);
  writeDoubleElement(stream, depth + 1, "end_wavelength", end_wavelength);
  writeIntElement(stream, depth + 1, "num_rows", num_rows);
  writeIntElement(stream, depth + 1, "num_columns", num_columns);

  writeOpenTag(stream, depth + 1, "values");
  std::string text;
  int32_t column = 0;
  for (const double value : values) {
    text += StringUtils::doubleToString(value);
    ++column;
    // With num_columns 3, six values give two lines of three, each ended by a newline; with
    // num_columns 0 this never matches and the values share one line.
    if (column == num_columns) {
      text += '\n';
      column = 0;
    } else {
      text += ' ';
    }
  }
  stream.writeString(String(text));
  writeCloseTag(stream, depth + 1, "values");
}

void TabulatedSpectralData::setShape(int32_t rows, int32_t columns, uint64_t available) {
  // Two 32-bit counts cannot overflow a 64-bit product; the array's own limit bounds a caller that passes no
  // real limit.
  const int64_t count = static_cast<int64_t>(rows) * static_cast<int64_t>(columns);
  const uint64_t limit = available < maxValues ? available : maxValues;
  // The signs are tested separately because two negative counts have a positive product: -2 by -3
  // gives 6.
  if (rows < 0 || columns < 0 || static_cast<uint64_t>(count) > limit) {
    throw ZorvanException(String("Invalid size of tabulated spectral data: ") +
                          String(StringUtils::int32ToString(rows)) + String(" rows of ") +
                          String(StringUtils::int32ToString(columns)) + String(" values."));
  }
  // Reserving in a local keeps the old values and shape intact if the allocation throws.
  Vector<double> table;
  table.reserve(static_cast<uint64_t>(count));
  values = std::move(table);
  num_rows = rows;
  num_columns = columns;
}

}  // namespace Zorvan
