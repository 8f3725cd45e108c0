/*
 * Builds number texts with locale-independent standard conversions and wraps them as String.
 */
#include "platform/host/StringConversion.h"

#include <charconv>
#include <string>

String LongToString(LONG value) { return String(std::to_string(value).c_str()); }

String RealToString(Real value, LONG digitsBefore, LONG digitsAfter, Bool exponent, UWORD fill) {
  char buf[512];
  std::to_chars_result r;
  auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
  // The cap of 100 digits keeps the longest fixed text of a 32-bit real, 39 integer digits plus
  // sign, point and fraction, inside buf.
  if (digitsAfter >= 0)
    r = std::to_chars(buf, buf + sizeof buf, double(value), format, int(digitsAfter > 100 ? 100 : digitsAfter));
  else
    r = std::to_chars(buf, buf + sizeof buf, value, format);
  std::string text(buf, r.ptr);

  // The sign is set aside so the fill goes between it and the digits: -3.5 with digitsBefore 3 and
  // digitsAfter 1 becomes "-003.5".
  if (digitsBefore > 0) {
    bool negative = !text.empty() && text[0] == '-';
    std::string body = negative ? text.substr(1) : text;
    size_t intDigits = body.find_first_not_of("0123456789");
    if (intDigits == std::string::npos) intDigits = body.size();
    if (intDigits < size_t(digitsBefore)) {
      String pad;
      for (size_t i = intDigits; i < size_t(digitsBefore); ++i) {
        CHAR c[2] = {CHAR(fill), 0};
        pad += String(c);
      }
      return String(negative ? "-" : "") + pad + String(body.c_str());
    }
  }
  return String(text.c_str());
}
