// The host's text type: a sequence of Unicode characters, converted to bytes only on request, in
// UTF-8 or in the host's 8-bit encoding (ISO 8859-1; characters beyond it become '?').
#pragma once

#include "platform/host/HostTypes.h"

#include <string>

// The byte encodings of a text.
enum StringEncoding { St8bit = 0, StUTF8 = 4 };

class String {
 public:
  String() = default;
  // Text given as UTF-8 bytes; a null pointer gives the empty text.
  String(const CHAR* utf8);  // NOLINT: host strings are built from literals everywhere

  LONG GetLength() const { return LONG(chars_.size()); }
  Bool Content() const { return chars_.empty() ? FALSE : TRUE; }
  // The character at pos, 0 outside the text.
  LONG operator[](LONG pos) const;

  String operator+(const String& o) const;
  String& operator+=(const String& o);
  bool operator==(const String& o) const { return chars_ == o.chars_; }
  bool operator!=(const String& o) const { return chars_ != o.chars_; }
  // Negative, zero or positive, by character code.
  LONG Compare(const String& o) const;
  // The text with its upper-case letters (ASCII and Latin-1) in lower case.
  String ToLower() const;

  // Finds text or a character at or after start; pos receives its index.
  Bool FindFirst(const String& what, LONG* pos, LONG start = 0) const;
  Bool FindFirst(LONG ch, LONG* pos, LONG start = 0) const;
  // Finds the last occurrence that begins at or before start (-1: anywhere).
  Bool FindLast(const String& what, LONG* pos, LONG start = -1) const;
  Bool FindLast(LONG ch, LONG* pos, LONG start = -1) const;

  // Characters [start, start + count), clipped to the text.
  String SubStr(LONG start, LONG count) const;
  String Left(LONG count) const { return SubStr(0, count); }
  String Right(LONG count) const { return SubStr(GetLength() - count, count); }
  void Delete(LONG pos, LONG count);
  void Insert(LONG pos, const String& what);

  // Number parsing, independent of the process locale; error is set when the whole text is not a number.
  LONG ToLong(Bool* error = nullptr) const;
  Real ToReal(Bool* error = nullptr) const;

  // Byte conversions. GetCStringLen gives the byte count without the terminating zero; GetCString writes
  // at most max - 1 bytes (never a partial character) and a terminating zero, and returns the bytes written.
  void SetCString(const CHAR* text, LONG count = -1, StringEncoding encoding = StUTF8);
  LONG GetCStringLen(StringEncoding encoding = St8bit) const;
  LONG GetCString(CHAR* buffer, LONG max, StringEncoding encoding = St8bit) const;

 private:
  std::u32string chars_;
};

String operator+(const CHAR* a, const String& b);
