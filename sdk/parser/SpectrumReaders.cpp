/*
 * Turns spectrum elements into Spectrum objects and a table element into TabulatedSpectralData.
 * parseSpectrum makes sure there is exactly one child of a known kind and passes that child to the
 * matching reader. Each reader checks its child names before it reads values, and failures leave
 * as SceneParserExcep. The two tabulated readers share a fixed order: snap the wavelengths, bound
 * the counts, check the range, and only then read the numbers. Wavelengths are in metres in the
 * document.
 */
#include "sdk/parser/SpectrumReaders.h"

#include <cstdint>
#include <limits>

#include "sdk/parser/SceneParser.h"
#include "utils/text/Parser.h"
#include "utils/text/StringUtils.h"

namespace Zorvan::SceneParser {

namespace {

// Wavelengths a hair beyond the visible range's ends, as rounding in other writers leaves them, count as the ends.
constexpr double visibleStart = 4e-7;
constexpr double visibleEnd = 7e-7;
// In metres, so a thousandth of a nanometre.
constexpr double snapTolerance = 1e-12;

double snapStart(double wavelength) {
  // 4.000005e-7 lies 5e-13 above the start and becomes 4e-7. 4.1e-7 stays and is refused later by
  // checkWavelengths; values at or below the start also stay, since a wider range is allowed.
  return wavelength > visibleStart && wavelength < visibleStart + snapTolerance ? visibleStart : wavelength;
}

double snapEnd(double wavelength) {
  // The mirror case: 6.999995e-7 becomes 7e-7, while 6.9e-7 and anything from 7e-7 up are returned
  // unchanged.
  return wavelength > visibleEnd - snapTolerance && wavelength < visibleEnd ? visibleEnd : wavelength;
}

// The noreturn mark lets parseTabulatedSpectralData end in a call to this without a return value,
// and keeps its switch from running on into the next case.
[[noreturn]] void failAt(const char* message, const TiXmlElement& element) {
  throw SceneParserExcep(String(message) + getElementLocationText(element));
}

// Accepts 2 to 1000000 inclusive. It has to run before a count is cast to uint64_t, where a
// negative one would turn into a huge size.
void checkCount(int32_t count, const char* tooSmall, const char* tooLarge, const TiXmlElement& element) {
  if (count < 2) failAt(tooSmall, element);
  if (static_cast<double>(count) > 1e6) failAt(tooLarge, element);
}

// Expects snapped values, because the comparisons have no tolerance of their own. The data must
// cover 400 to 700 nm; 380 to 780 nm passes too.
void checkWavelengths(double start, double end, const TiXmlElement& element) {
  if (start > visibleStart) failAt("start_wavelength must be <= 0.4e-6 m (400 nm).", element);
  if (end < visibleEnd) failAt("end_wavelength must be >= 0.7e-6 m (700 nm).", element);
}

enum class ValuesEnd { Complete, TextEnded, BadNumber };

// Reads count numbers from text into values (appended); what follows them is not looked at.
ValuesEnd readValues(const String& text, uint64_t count, Vector<double>& values) {
  // Parser takes a 32-bit size, and the cast below would cut a longer text short, so such a text
  // is refused first.
  if (text.size() > std::numeric_limits<uint32_t>::max()) return ValuesEnd::BadNumber;
  Parser parser(text.data(), static_cast<uint32_t>(text.size()));
  for (uint64_t i = 0; i < count; ++i) {
    parser.parseWhiteSpace();
    double value = 0.0;
    // The position tells the two failures apart. For a count of 3, "1 2" fails at the end of the
    // text and gives TextEnded, while "1 x 3" stops at the x and gives BadNumber. Numbers read
    // before the failure remain in values.
    if (!parser.parseDouble(value))
      return parser.currentPos >= parser.textSize ? ValuesEnd::TextEnded : ValuesEnd::BadNumber;
    values.push_back(value);
  }
  return ValuesEnd::Complete;
}

int32_t readInt(const TiXmlElement& element, const char* name) {
  return rethrowAsParserExcep([&] { return SceneParseUtils::parseChildInt(element, name); });
}

}  // namespace

Reference<Spectrum> parseSpectrum(SceneParserContext& context, const TiXmlElement& element) {
  static const char* const kinds[] = {"blackbody", "peak", "rgb", "uniform", "regular_tabulated", nullptr};
  checkChildElementsOneOf(element, kinds);
  if (const TiXmlElement* kind = element.FirstChildElement("blackbody")) return parseBlackBodySpectrum(context, *kind);
  if (const TiXmlElement* kind = element.FirstChildElement("peak")) return parsePeakSpectrum(context, *kind);
  if (const TiXmlElement* kind = element.FirstChildElement("rgb")) return parseRGBSpectrum(context, *kind);
  if (const TiXmlElement* kind = element.FirstChildElement("uniform")) return parseUniformSpectrum(context, *kind);
  // The check above leaves this as the one remaining kind, so the pointer cannot be null. A name
  // added to kinds needs its own branch before this line, or it would end up here and dereference
  // null.
  return parseRegularSpectrum(context, *element.FirstChildElement("regular_tabulated"));
}

Reference<Spectrum> parseBlackBodySpectrum(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"temperature", "gain", nullptr};
  checkAllowedChildElements(element, allowed);
  // Reading into locals fixes the order: constructor arguments are evaluated in an unspecified
  // order, so with both children missing either one could be reported.
  const double temperature = parseChildReal(element, "temperature");
  const double gain = parseChildReal(element, "gain");
  return Reference<Spectrum>(new BlackBodySpectrum(temperature, gain));
}

Reference<Spectrum> parsePeakSpectrum(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"peak_min", "peak_width", "peak_value", "base_value", nullptr};
  checkAllowedChildElements(element, allowed);
  const double peakMin = parseChildReal(element, "peak_min");
  const double peakWidth = parseChildReal(element, "peak_width");
  const double peakValue = parseChildReal(element, "peak_value");
  const double baseValue = parseChildReal(element, "base_value");
  return Reference<Spectrum>(new PeakSpectrum(peakMin, peakWidth, peakValue, baseValue));
}

Reference<Spectrum> parseRGBSpectrum(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"rgb", "gamma", nullptr};
  checkAllowedChildElements(element, allowed);
  // The name occurs at two levels: element is already the "rgb" chosen by parseSpectrum, and this
  // reads the three numbers from its own child "rgb".
  const Vec3d rgb = rethrowAsParserExcep([&] { return SceneParseUtils::parseChildVec3(element, "rgb"); });
  const double gamma = parseChildReal(element, "gamma");
  return Reference<Spectrum>(new RGBSpectrum(rgb, gamma));
}

Reference<Spectrum> parseUniformSpectrum(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"value", nullptr};
  checkAllowedChildElements(element, allowed);
  return Reference<Spectrum>(new UniformSpectrum(parseChildReal(element, "value")));
}

Reference<Spectrum> parseRegularSpectrum(SceneParserContext&, const TiXmlElement& element) {
  static const char* const allowed[] = {"start_wavelength", "end_wavelength", "num_values", "values", nullptr};
  checkAllowedChildElements(element, allowed);
  const double start = snapStart(parseChildReal(element, "start_wavelength"));
  const double end = snapEnd(parseChildReal(element, "end_wavelength"));
  const int32_t count = readInt(element, "num_values");
  checkCount(count, "num_values must be >= 2.", "num_values must be <= 1e6.", element);
  checkWavelengths(start, end, element);

  Vector<double> values;
  // checkCount has limited count to a million, so this reserves at most 8 MB of doubles, whatever
  // the document asks for.
  values.reserve(static_cast<uint64_t>(count));
  if (readValues(parseChildString(element, "values"), static_cast<uint64_t>(count), values) != ValuesEnd::Complete)
    failAt("Syntax error while parsing data.", element);
  // Metres become nanometres here, 4e-7 giving 400; parseTabulatedSpectralData keeps metres in its
  // table.
  return Reference<Spectrum>(new RegularSpectrum(start * 1e9, end * 1e9, count, values));
}

Reference<TabulatedSpectralData> parseTabulatedSpectralData(const TiXmlElement& element) {
  static const char* const allowed[] = {"start_wavelength", "end_wavelength", "num_rows",
                                        "num_columns",      "values",         nullptr};
  checkAllowedChildElements(element, allowed);
  const double start = snapStart(parseChildReal(element, "start_wavelength"));
  const double end = snapEnd(parseChildReal(element, "end_wavelength"));
  const int32_t rows = readInt(element, "num_rows");
  checkCount(rows, "num_rows must be >= 2.", "num_rows must be <= 1e6.", element);
  const int32_t columns = readInt(element, "num_columns");
  checkCount(columns, "num_columns must be >= 2.", "num_columns must be <= 1e6.", element);
  checkWavelengths(start, end, element);

  // Each factor may reach a million; their product is refused before anything is allocated when the values text
  // could not hold that many numbers (one digit and one blank each).
  const String text = parseChildString(element, "values");
  // Both factors are widened before multiplying, since 1000000 x 1000000 does not fit in 32 bits.
  const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
  // n numbers need at least n digits and n - 1 blanks, or 2n - 1 characters. "1 2 3 4" has 7, so
  // (7 + 1) / 2 allows 4: a 2 x 2 table passes and a 2 x 3 one is refused.
  if (count > (text.size() + 1) / 2)
    throw SceneParserExcep(String("num_rows x num_columns (" + StringUtils::int64ToString(static_cast<int64_t>(count)) +
                                  ") is more than the values text holds.") +
                           getElementLocationText(element));

  Reference<TabulatedSpectralData> table(new TabulatedSpectralData());
  table->start_wavelength = start;
  table->end_wavelength = end;
  table->setShape(rows, columns, count);
  // The numbers are appended straight to the table's own vector; if reading fails, the exception
  // releases the half-filled table along with its Reference.
  switch (readValues(text, count, table->values)) {
    case ValuesEnd::Complete:
      return table;
    case ValuesEnd::TextEnded:
      failAt("Reached end of string while parsing data.", element);
    case ValuesEnd::BadNumber:
      break;
  }
  // Reached for BadNumber alone, as the other two cases return or throw.
  failAt("Syntax error while parsing data.", element);
}

}  // namespace Zorvan::SceneParser
