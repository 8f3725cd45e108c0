// A read cursor over a character buffer that it does not own.
//
// The scene reader, the XML value readers and the model readers pull integers, floats, doubles and tokens out of
// element text and model files with it. It never reads at or beyond textSize and never looks for a terminating zero.
#pragma once

#include <cstdint>
#include <string>

class Parser {
 public:
  Parser();
  // The caller keeps the buffer alive while the parser is used.
  Parser(const char* buffer, uint32_t buffer_size);
  ~Parser() = default;

  // A new buffer, read from its start; the decimal separator stays as it was.
  void reset(const char* buffer, uint32_t buffer_size);

  // Every parse operation returns true when it read something, and then leaves the position right after it.
  // On failure the position is where the call began.

  // An optional sign and decimal digits; values beyond the int range wrap modulo 2^32. Failure sets out to 0.
  bool parseInt(int& out);
  // A decimal number (no blanks before it, no hexadecimal, no infinity or NaN), then one 'f' or 'F' if
  // present. Failure leaves out untouched.
  bool parseFloat(float& out);
  bool parseDouble(double& out);
  // Moves past blanks (space, tab, line feed, carriage return); never fails.
  void parseWhiteSpace();
  // Moves past literal when the text continues with it; an empty literal matches without moving.
  bool parseString(const std::string& literal);
  // Look-ahead only: an optional sign, digits, then '.', 'e' or 'E'.
  bool fractionalNumberNext() const;
  // out is cleared first. Runs of non-whitespace, of ASCII letters, and C identifiers.
  bool parseNonWSToken(std::string& out);
  bool parseAlphaToken(std::string& out);
  bool parseIdentifier(std::string& out);

  const char* text;
  uint32_t currentPos;
  uint32_t textSize;
  char decimalSeparator;

 private:
  // Length of the longest run at the position shaped like a decimal number: sign, digits, '.', digits,
  // exponent. The number converter sees only these bytes.
  uint32_t numberCandidateLength() const;
};
