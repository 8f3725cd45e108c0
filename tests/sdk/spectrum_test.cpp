/*
 * Compares the XML that spectra and tabulated spectral data write with texts spelled out down to
 * tabs and line breaks, so a changed indent or number format fails like a wrong value. Objects are
 * built in memory and written through a lambda that receives the output stream. The spectrum tests
 * also clone each object and write or edit the copy, which must leave the source alone. The table
 * tests fill the public fields directly or call setShape, which has to reject impossible counts
 * before it touches anything.
 */
#include "sdk/material/Spectrum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "material_test_support.h"
#include "sdk/material/TabulatedSpectralData.h"
#include "sdk/scene/ZorvanException.h"
#include "tests/support/NodeXml.h"

namespace Zorvan {
namespace {

using namespace testsupport;

Vector<double> doubles(std::initializer_list<double> list) {
  Vector<double> values;
  for (const double value : list) values.push_back(value);
  return values;
}

// One row of the table test. The Reference keeps its spectrum alive as long as the row, and
// expected holds only for the depth given beside it: at depth 2 the opening tag follows two tabs
// and its children three.
struct SpectrumCase {
  const char* label;
  Reference<Spectrum> spectrum;
  int32_t type;
  unsigned depth;
  std::string expected;
};

// The type codes are pinned as numbers: blackbody 0, peak 1, rgb 2, regular 3, uniform 4.
// Renumbering the kinds fails here even if the written elements stay the same.
TEST(SpectrumTest, EveryKindWritesItsElementAndTypeCode) {
  const SpectrumCase cases[] = {
      {"rgb", Reference<Spectrum>(new RGBSpectrum(Vec3d{0.5, 0.5, 0.5}, 2.2)), 2, 2,
       "\t\t<rgb>\n\t\t\t<rgb>0.5 0.5 0.5</rgb>\n\t\t\t<gamma>2.2</gamma>\n\t\t</rgb>\n"},
      {"uniform", Reference<Spectrum>(new UniformSpectrum(0.25)), 4, 0,
       "<uniform>\n\t<value>0.25</value>\n</uniform>\n"},
      {"peak", Reference<Spectrum>(new PeakSpectrum(500, 20, 1, 0.1)), 1, 1,
       "\t<peak>\n\t\t<peak_min>500</peak_min>\n\t\t<peak_width>20</peak_width>\n"
       "\t\t<peak_value>1</peak_value>\n\t\t<base_value>0.1</base_value>\n\t</peak>\n"},
      {"blackbody", Reference<Spectrum>(new BlackBodySpectrum(6500, 1.5)), 0, 1,
       "\t<blackbody>\n\t\t<temperature>6500</temperature>\n\t\t<gain>1.5</gain>\n\t</blackbody>\n"},
      // The metre values are the products as computed, not the nearest doubles to 4e-7 and 7e-7.
      {"regular", Reference<Spectrum>(new RegularSpectrum(400, 700, 3, doubles({1, 2, 3}))), 3, 1,
       "\t<regular_tabulated>\n\t\t<start_wavelength>4.0000000000000003e-7</start_wavelength>\n"
       "\t\t<end_wavelength>7.000000000000001e-7</end_wavelength>\n\t\t<num_values>3</num_values>\n"
       "\t\t<values>1 2 3 </values>\n\t</regular_tabulated>\n"},
      // num_values is written as held; the values line follows the array.
      {"regular without values", Reference<Spectrum>(new RegularSpectrum(400, 700, 5, Vector<double>())), 3, 0,
       "<regular_tabulated>\n\t<start_wavelength>4.0000000000000003e-7</start_wavelength>\n"
       "\t<end_wavelength>7.000000000000001e-7</end_wavelength>\n\t<num_values>5</num_values>\n"
       "\t<values></values>\n</regular_tabulated>\n"},
  };
  for (const SpectrumCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.spectrum->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { c.spectrum->writeXML(s, c.depth); }), c.expected);
    // A copy writes the same element.
    const Reference<Spectrum> copy = c.spectrum->clone();
    EXPECT_EQ(copy->getType(), c.type);
    EXPECT_EQ(testsupport::writtenText([&](OStream& s) { copy->writeXML(s, c.depth); }), c.expected);
  }
}

TEST(SpectrumTest, CloneIsIndependentAndHeldOnlyByItsReference) {
  Reference<RegularSpectrum> source(new RegularSpectrum(400, 700, 2, doubles({0.5, 0.75})));
  // The second holder raises the source's count to 2 before cloning. A clone that copied the count
  // along with the other fields would then report 3 instead of 1 below.
  const Reference<Spectrum> extraHolder = source;
  ASSERT_EQ(source->getRefCount(), 2);

  Reference<Spectrum> copy = source->clone();
  EXPECT_EQ(copy->getRefCount(), 1);
  EXPECT_NE(copy.get(), source.get());

  auto* regularCopy = static_cast<RegularSpectrum*>(copy.get());
  // One element is changed and one appended, so an array shared with the source would show up
  // there as 9 in front and a size of 3.
  regularCopy->values[0] = 9;
  regularCopy->values.push_back(10);
  // The field keeps the unit passed to the constructor, so the source must still read 400 although
  // its XML gives metres.
  regularCopy->start_wavelength = 300;
  EXPECT_EQ(source->values.size(), 2u);
  EXPECT_EQ(source->values[0], 0.5);
  EXPECT_EQ(source->start_wavelength, 400);
  EXPECT_EQ(source->getRefCount(), 2);

  Reference<Spectrum> rgb(new RGBSpectrum(Vec3d{1, 0, 0}, 2.2));
  Reference<Spectrum> rgbCopy = rgb->clone();
  static_cast<RGBSpectrum*>(rgbCopy.get())->rgb.y = 1;
  EXPECT_EQ(static_cast<RGBSpectrum*>(rgb.get())->rgb, (Vec3d{1, 0, 0}));
}

// The wavelengths are assigned in metres here, so they print as plain 4e-7 and 7e-7. The row count
// stays 2 whatever the list holds, which lets a caller pass fewer values than rows times columns.
std::string tableText(int32_t columns, std::initializer_list<double> list) {
  TabulatedSpectralData data;
  data.start_wavelength = 4e-7;
  data.end_wavelength = 7e-7;
  data.num_rows = 2;
  data.num_columns = columns;
  data.values = doubles(list);
  return testsupport::writtenText([&](OStream& s) { data.writeXML(s, 0); });
}

TEST(TabulatedSpectralDataTest, WritesRowsOfNumColumnsWithoutEnclosingElement) {
  // At depth 0 the fields already stand one tab in, the place they have inside an element that the
  // caller writes. The rows of values get no tabs at all.
  const std::string head =
      "\t<start_wavelength>4e-7</start_wavelength>\n\t<end_wavelength>7e-7</end_wavelength>\n"
      "\t<num_rows>2</num_rows>\n";
  // With two columns the line break takes the place of the space after the 2nd and the 4th value.
  EXPECT_EQ(tableText(2, {1, 2, 3, 4}), head + "\t<num_columns>2</num_columns>\n\t<values>\n1 2\n3 4\n\t</values>\n");
  // A short last row ends in a space and the closing tag follows on its line.
  EXPECT_EQ(tableText(2, {1, 2, 3}), head + "\t<num_columns>2</num_columns>\n\t<values>\n1 2\n3 \t</values>\n");
  // Without a positive column count the values never break.
  EXPECT_EQ(tableText(0, {1, 2, 3}), head + "\t<num_columns>0</num_columns>\n\t<values>\n1 2 3 \t</values>\n");
  EXPECT_EQ(tableText(-1, {1, 2}), head + "\t<num_columns>-1</num_columns>\n\t<values>\n1 2 \t</values>\n");
}

// Room is reserved but no value is added: the old 7 goes, the counts become 3 and 4, and the array
// stays empty for the caller to fill. The available count of 12 is exactly 3 times 4 and is
// accepted; 11 is refused in the next test.
TEST(TabulatedSpectralDataTest, SetShapeMakesRoomForTheTable) {
  TabulatedSpectralData data;
  data.values.push_back(7);
  data.setShape(3, 4, 12);
  EXPECT_EQ(data.num_rows, 3);
  EXPECT_EQ(data.num_columns, 4);
  EXPECT_TRUE(data.values.empty());
  EXPECT_GE(data.values.capacity(), 12u);
}

TEST(TabulatedSpectralDataTest, SetShapeRefusesCountsTheDataCannotHoldBeforeAllocating) {
  struct ShapeCase {
    int32_t rows;
    int32_t columns;
    uint64_t available;
    const char* message;
  };
  // Each row defeats a simpler check. 65536 times 65536 is 2^32, which wraps to 0 in 32 bits and
  // would pass as fitting into 1000. -2 times -3 is 6, also below 1000, so the signs have to be
  // tested before the product; -1 times 0 gives a harmless-looking 0 in the same way.
  const ShapeCase cases[] = {
      // 2^31-1 squared overflows 32 bits; in 64 bits it is far above what the data holds.
      {2147483647, 2147483647, 1000, "Invalid size of tabulated spectral data: 2147483647 rows of 2147483647 values."},
      // Even a caller without a real limit cannot make the table allocate more than an array can hold.
      {2147483647, 2147483647, UINT64_MAX,
       "Invalid size of tabulated spectral data: 2147483647 rows of 2147483647 values."},
      {65536, 65536, 1000, "Invalid size of tabulated spectral data: 65536 rows of 65536 values."},
      {3, 4, 11, "Invalid size of tabulated spectral data: 3 rows of 4 values."},
      {-2, -3, 1000, "Invalid size of tabulated spectral data: -2 rows of -3 values."},
      {-1, 0, 1000, "Invalid size of tabulated spectral data: -1 rows of 0 values."},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.message);
    TabulatedSpectralData data;
    // A valid shape with one value is in place first, so that a refusal which had already cleared
    // the array or stored a count would be noticed.
    data.num_rows = 1;
    data.num_columns = 1;
    data.values.push_back(5);
    try {
      data.setShape(c.rows, c.columns, c.available);
      ADD_FAILURE() << "no exception";
    } catch (const ZorvanException& e) {
      EXPECT_EQ(e.message, c.message);
    }
    // Nothing changed.
    EXPECT_EQ(data.num_rows, 1);
    EXPECT_EQ(data.num_columns, 1);
    // The size is asserted, not just expected, because the next line indexes the array.
    ASSERT_EQ(data.values.size(), 1u);
    EXPECT_EQ(data.values[0], 5);
  }
}

}  // namespace
}  // namespace Zorvan
