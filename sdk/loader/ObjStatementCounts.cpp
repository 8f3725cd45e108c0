#include "sdk/loader/ObjStatementCounts.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void classifyLine(const char* line, const char* end, ObjStatementCounts& counts) {
  // The statement reader skips the blanks that indent a line.
  while (line < end && isBlank(*line)) ++line;
  if (end - line < 2) return;
  const bool blank_after_one = isBlank(line[1]);
  if (line[0] == 'f' && blank_after_one) {
    if (counts.faces++ == 0) counts.first_face = line;
  } else if (line[0] == 'v' && blank_after_one) {
    ++counts.positions;
  } else if (line[0] == 'v' && end - line > 2 && isBlank(line[2])) {
    counts.tex_coords += line[1] == 't';
    counts.normals += line[1] == 'n';
  }
}

// One high bit in each byte of the word that equals the byte repeated in pattern, exactly (no borrow runs into the
// bytes above).
uint64_t bytesEqual(uint64_t word, uint64_t pattern) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x = word ^ pattern;
  return ~(((x & low7) + low7) | x | low7);
}

// The bytes that end a line: LF, and CR, which ends a line of its own where no LF follows it. A line start found
// after the CR of a CR LF is the LF itself, which announces nothing.
uint64_t lineEndBytes(uint64_t word) {
  return bytesEqual(word, 0x0A0A0A0A0A0A0A0Aull) | bytesEqual(word, 0x0D0D0D0D0D0D0D0Dull);
}

}  // namespace

ObjStatementCounts countObjStatements(const char* first, const char* end) {
  ObjStatementCounts counts;
  classifyLine(first, end, counts);
  // Many bytes are looked at together for line ends: most lines are short, and a search per line spends more
  // on starting than on searching. Sixteen at a time where the processor compares them in one step (every
  // x86-64 one does), eight otherwise and for what is left.
  const char* p = first;
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  const __m128i carriage_returns = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i line_ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feeds), _mm_cmpeq_epi8(bytes, carriage_returns));
    for (unsigned found = static_cast<unsigned>(_mm_movemask_epi8(line_ends)); found != 0; found &= found - 1)
      classifyLine(p + std::countr_zero(found) + 1, end, counts);
  }
#endif
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    for (uint64_t found = lineEndBytes(word); found != 0; found &= found - 1)
      classifyLine(p + std::countr_zero(found) / 8 + 1, end, counts);
  }
  for (; p < end; ++p)
    if (*p == '\n' || *p == '\r') classifyLine(p + 1, end, counts);
  return counts;
}

ObjFaceRoom objFaceRoom(const ObjStatementCounts& counts, const char* first, const char* end) {
  ObjFaceRoom room;
  room.faces = std::min<uint64_t>(counts.faces, static_cast<uint64_t>(end - first) / 7);
  // The blank-separated words after the first face line's keyword: its corners.
  uint64_t words = 0;
  bool in_word = false;
  for (const char* p = counts.first_face ? counts.first_face + 1 : end; p < end && *p != '\n' && *p != '\r'; ++p) {
    const bool blank = isBlank(*p);
    words += !blank && !in_word;
    in_word = !blank;
  }
  if (words == 4) room.corners_per_face = 4;
  return room;
}
