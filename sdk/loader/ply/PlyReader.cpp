/*
 * Reads PLY models from a file or from memory: it parses the text header into elements and their
 * properties, then walks the body row by row and hands the values to callbacks. A handle is opened
 * first, ply_read_header fills its elements, callbacks are attached by element and property name,
 * and ply_read goes through the body once. One templated walk serves both storage kinds, drawing
 * its values from BinaryInput or AsciiInput, which offer the same operations. Malformed input is
 * thrown as PlyFailure inside and becomes an error callback and a failing return at the public
 * functions.
 */
#include "sdk/loader/ply/PlyReader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/loader/ModelNumberParser.h"
#include "utils/errors/Exception.h"
#include "utils/files/FileContents.h"

// A property as declared in the header, with the callback attached to it. For a scalar the length
// and value types equal its type; for a list, type is PLY_LIST and the other two describe its
// parts. While read_cb is null the body walk skips the values.
struct t_ply_property_ {
  std::string name;
  e_ply_type type = PLY_UINT8;
  e_ply_type length_type = PLY_UINT8;
  e_ply_type value_type = PLY_UINT8;
  p_ply_read_cb read_cb = nullptr;
  void* pdata = nullptr;
  long idata = 0;
};

// The properties keep their header order, which is also the order of their values in each row of
// the body.
struct t_ply_element_ {
  std::string name;
  long ninstances = 0;
  std::vector<t_ply_property_> properties;
};

// The state behind a handle. The bytes at data belong to file when that is set, and otherwise to
// the caller, who must keep them alive. Position never passes size, and size never passes
// file_size, so the subtractions between them cannot wrap.
struct t_ply_ {
  const unsigned char* data = nullptr;
  size_t size = 0;         // the bytes at data
  uint64_t file_size = 0;  // the whole file's, of which those at data may be the first only
  // Start of the next header line while the header is read, and of the body afterwards; ply_read
  // leaves it there, as the inputs advance pointers of their own.
  size_t position = 0;
  std::unique_ptr<FileContents> file;  // when opened by path
  e_ply_storage_mode storage_mode = PLY_ASCII;
  bool header_read = false;
  bool body_read = false;
  std::vector<t_ply_element_> elements;
  p_ply_error_cb error_cb = nullptr;
  void* pdata = nullptr;
  long idata = 0;
};

namespace {

// A malformed input; caught at the interface, where it becomes an error report and a 0 return.
struct PlyFailure {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw PlyFailure{std::move(message)}; }

// Without a handle or an error callback the message is dropped, and the caller has just the
// failing return value.
void report(p_ply ply, const std::string& message) {
  if (ply && ply->error_cb) ply->error_cb(ply, message.c_str());
}

bool isIntegerType(e_ply_type type) { return type != PLY_FLOAT32 && type != PLY_FLOAT64 && type != PLY_LIST; }

// Leaves type untouched when the name is unknown. "list" is not in the table, so a list of lists
// is refused as an unknown type.
bool typeFromName(std::string_view name, e_ply_type& type) {
  struct Spelling {
    const char* name;
    e_ply_type type;
  };
  static const Spelling spellings[] = {
      {"int8", PLY_INT8},       {"char", PLY_INT8},     {"uint8", PLY_UINT8},     {"uchar", PLY_UINT8},
      {"int16", PLY_INT16},     {"short", PLY_INT16},   {"uint16", PLY_UINT16},   {"ushort", PLY_UINT16},
      {"int32", PLY_INT32},     {"int", PLY_INT32},     {"uint32", PLY_UINT32},   {"uint", PLY_UINT32},
      {"float32", PLY_FLOAT32}, {"float", PLY_FLOAT32}, {"float64", PLY_FLOAT64}, {"double", PLY_FLOAT64},
  };
  for (const Spelling& spelling : spellings)
    if (name == spelling.name) {
      type = spelling.type;
      return true;
    }
  return false;
}

// --- Header. ---

std::string quoted(std::string_view text) {
  // Header lines come from outside; a message shows at most a readable prefix of one.
  std::string shown;
  // Bytes outside printable ASCII become '?', so control characters from the input cannot reach a
  // log or terminal through a message.
  for (char c : text.substr(0, 80)) shown += (c >= 32 && c < 127) ? c : '?';
  return "'" + shown + (text.size() > 80 ? "...'" : "'");
}

// Real headers take a few hundred bytes; the scan for their end stops here, so that a large file that is no
// PLY file (or has lost its header end) is refused at once instead of being searched to its last byte.
constexpr size_t maxHeaderSize = 1 << 20;

// The next header line without its end (LF, or CR LF).
std::string_view nextHeaderLine(t_ply_& ply) {
  // The view returned points into the bytes at data and is valid no longer than they are.
  const unsigned char* start = ply.data + ply.position;
  const size_t header_room = ply.position < maxHeaderSize ? maxHeaderSize - ply.position : 0;
  const size_t searched = std::min(ply.size - ply.position, header_room);
  // A search over no bytes is left out, because data may be null when there are none.
  const void* found = searched ? std::memchr(start, '\n', searched) : nullptr;
  // When the search used up the whole room, the header limit stopped it; otherwise the bytes at
  // hand ran out first. With 500 bytes at hand and no line feed, the second message is the one
  // given.
  if (!found && searched == header_room) fail("No 'end_header' in the first 1 MiB: the header is too long.");
  if (!found) fail("The header ends before 'end_header'.");
  size_t length = static_cast<const unsigned char*>(found) - start;
  // Moves past the line feed using the full length, before a carriage return is taken off the end
  // of the view.
  ply.position += length + 1;
  if (length > 0 && start[length - 1] == '\r') --length;
  return std::string_view(reinterpret_cast<const char*>(start), length);
}

// Runs of spaces and tabs count as one separator, so no word is empty, and a line holding blanks
// alone gives no words at all.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Takes digits alone, so a sign or a decimal point is refused. The whole line is passed along for
// the message.
long parseCount(std::string_view text, std::string_view line) {
  if (text.empty()) fail("Invalid element count in " + quoted(line) + ".");
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') fail("Invalid element count in " + quoted(line) + ".");
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > static_cast<uint64_t>(LONG_MAX)) fail("Element count too large in " + quoted(line) + ".");
  }
  return static_cast<long>(value);
}

e_ply_type parseType(std::string_view name, std::string_view line) {
  e_ply_type type;
  if (!typeFromName(name, type)) fail("Unknown property type " + quoted(name) + " in " + quoted(line) + ".");
  return type;
}

// The fewest bytes one instance can take: the scalars and the list lengths in binary, one character per value
// in ascii.
uint64_t minimalInstanceBytes(const t_ply_element_& element, e_ply_storage_mode mode) {
  // A list adds just the size of its length in binary, since it may be empty. Three floats make 12
  // bytes a row, and a uchar-counted list makes 1; in ascii the same two elements give 3 and 1.
  uint64_t bytes = 0;
  for (const t_ply_property_& property : element.properties)
    bytes +=
        mode == PLY_ASCII ? 1 : ply_get_type_size(property.type == PLY_LIST ? property.length_type : property.type);
  return bytes;
}

// Parses line by line until 'end_header' and leaves position at the first byte of the body.
// Elements and properties are stored in the order they appear, on which the body walk depends. A
// failure can leave some elements stored; ply_read_header clears them.
void readHeader(t_ply_& ply) {
  if (nextHeaderLine(ply) != "ply") fail("Not a PLY file: the first line is not 'ply'.");
  bool have_format = false;
  for (;;) {
    const std::string_view line = nextHeaderLine(ply);
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) fail("Empty line in the header.");
    const std::string_view keyword = words[0];
    // These lines may stand anywhere after the first one, even before the format line.
    if (keyword == "comment" || keyword == "obj_info") continue;
    if (keyword == "end_header") {
      if (words.size() != 1) fail("Unexpected text after 'end_header'.");
      break;
    }
    if (keyword == "format") {
      // A second format line is refused as well as a late one, so the storage mode cannot change
      // once elements depend on it.
      if (have_format || !ply.elements.empty()) fail("Misplaced format line " + quoted(line) + ".");
      if (words.size() != 3 || words[2] != "1.0") fail("Unsupported format line " + quoted(line) + ".");
      if (words[1] == "ascii")
        ply.storage_mode = PLY_ASCII;
      else if (words[1] == "binary_little_endian")
        ply.storage_mode = PLY_LITTLE_ENDIAN;
      else if (words[1] == "binary_big_endian")
        ply.storage_mode = PLY_BIG_ENDIAN;
      else
        fail("Unsupported format line " + quoted(line) + ".");
      have_format = true;
    } else if (keyword == "element") {
      if (!have_format) fail("Element before the format line.");
      if (words.size() != 3) fail("Invalid element line " + quoted(line) + ".");
      t_ply_element_ element;
      element.name = std::string(words[1]);
      element.ninstances = parseCount(words[2], line);
      ply.elements.push_back(std::move(element));
    } else if (keyword == "property") {
      // A property line names no element; it belongs to the latest element line, so there must be
      // one already.
      if (ply.elements.empty()) fail("Property before any element: " + quoted(line) + ".");
      t_ply_property_ property;
      if (words.size() == 5 && words[1] == "list") {
        property.type = PLY_LIST;
        property.length_type = parseType(words[2], line);
        property.value_type = parseType(words[3], line);
        // The length is used as a count, so a float there is refused here and the body walk need
        // not deal with fractions or NaN.
        if (!isIntegerType(property.length_type))
          fail("A list length must have an integer type: " + quoted(line) + ".");
        property.name = std::string(words[4]);
      } else if (words.size() == 3 && words[1] != "list") {
        property.type = parseType(words[1], line);
        // Filling all three types means that none of them is PLY_LIST for a scalar.
        property.length_type = property.value_type = property.type;
        property.name = std::string(words[2]);
      } else {
        fail("Invalid property line " + quoted(line) + ".");
      }
      ply.elements.back().properties.push_back(std::move(property));
    } else {
      fail("Unknown header line " + quoted(line) + ".");
    }
  }
  if (!have_format) fail("The header has no format line.");

  // No count may promise more instances than the body's bytes can hold, so callers can reserve by them.
  const uint64_t body = ply.file_size - ply.position;
  // Body bytes already spoken for by the elements checked so far; it never exceeds body.
  uint64_t claimed = 0;
  for (const t_ply_element_& element : ply.elements) {
    const uint64_t bytes = minimalInstanceBytes(element, ply.storage_mode);
    // An element without properties takes no bytes, and leaving it out keeps the division below
    // from dividing by zero.
    if (bytes == 0) continue;
    // Dividing the remaining bytes, rather than multiplying the count, cannot overflow, and it
    // makes the product added below fit too. With a body of 100 bytes, 5 vertices of 12 bytes
    // claim 60, so at most 40 faces with a minimum of 1 byte can follow.
    if (static_cast<uint64_t>(element.ninstances) > (body - claimed) / bytes)
      fail("Element '" + element.name + "' has more instances than the file holds.");
    claimed += static_cast<uint64_t>(element.ninstances) * bytes;
  }
}

// --- Body. ---

template <class T>
T loadRaw(const unsigned char* bytes, bool swap) {
  using Bits = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  // The bytes are swapped as an unsigned integer and turned into T last, so a float is never held
  // with its bytes in the wrong order. Copying with memcpy is needed because a value in the body
  // can start at any address, aligned or not.
  Bits bits;
  std::memcpy(&bits, bytes, sizeof(T));
  if constexpr (sizeof(T) == 2)
    if (swap) bits = __builtin_bswap16(bits);
  if constexpr (sizeof(T) == 4)
    if (swap) bits = __builtin_bswap32(bits);
  if constexpr (sizeof(T) == 8)
    if (swap) bits = __builtin_bswap64(bits);
  return std::bit_cast<T>(bits);
}

// A cursor over a binary body. p_ never passes end_, because each advance is checked against the
// bytes left first. swap is set for big-endian bodies, which takes the host to be little-endian.
class BinaryInput {
 public:
  BinaryInput(const unsigned char* data, size_t size, size_t position, bool swap)
      : p_(data + position), end_(data + size), swap_(swap) {}

  // Each scalar type fits a double exactly, including the full range of uint32, so one return type
  // serves them all. The callers pass scalar types, so the 0.0 for PLY_LIST is not reached.
  double read(e_ply_type type) {
    switch (type) {
      case PLY_INT8:
        return take<int8_t>();
      case PLY_UINT8:
        return take<uint8_t>();
      case PLY_INT16:
        return take<int16_t>();
      case PLY_UINT16:
        return take<uint16_t>();
      case PLY_INT32:
        return take<int32_t>();
      case PLY_UINT32:
        return take<uint32_t>();
      case PLY_FLOAT32:
        return take<float>();
      case PLY_FLOAT64:
        return take<double>();
      case PLY_LIST:
        break;
    }
    return 0.0;
  }

  void skip(e_ply_type type, uint64_t count) {
    // Compares counts rather than bytes, so that a huge count cannot overflow the product. The
    // type must be a scalar, since the size of PLY_LIST is 0 and would be a division by zero.
    if (count > static_cast<uint64_t>(end_ - p_) / ply_get_type_size(type)) fail(ply_truncated_body_message());
    p_ += count * ply_get_type_size(type);
  }

  // Whether count values of the type can still follow.
  bool fits(e_ply_type type, uint64_t count) const {
    return count <= static_cast<uint64_t>(end_ - p_) / ply_get_type_size(type);
  }

 private:
  template <class T>
  double take() {
    // Checked before the load, so a value cut off by the end of the data is never read in part.
    if (static_cast<size_t>(end_ - p_) < sizeof(T)) fail(ply_truncated_body_message());
    const T value = loadRaw<T>(p_, swap_);
    p_ += sizeof(T);
    return static_cast<double>(value);
  }

  const unsigned char* p_;
  const unsigned char* end_;
  bool swap_;
};

// A cursor over an ascii body that takes one token per value. Line ends count as blanks, so rows
// are told apart by the number of values and not by lines.
class AsciiInput {
 public:
  AsciiInput(const unsigned char* data, size_t size, size_t position)
      : p_(reinterpret_cast<const char*>(data) + position), end_(reinterpret_cast<const char*>(data) + size) {}

  double read(e_ply_type type) {
    const std::string_view token = nextToken();
    return isIntegerType(type) ? integerValue(token, type) : realValue(token);
  }

  // Tokens passed over are counted but not checked: a word such as "abc" in a property without a
  // callback raises no error.
  void skip(e_ply_type, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) nextToken();
  }

  // Every value takes at least one character.
  bool fits(e_ply_type, uint64_t count) const { return count <= static_cast<uint64_t>(end_ - p_); }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // Returns at least one character or fails, which is why integerValue may look at token[0]
  // unchecked.
  std::string_view nextToken() {
    while (p_ < end_ && isBlank(*p_)) ++p_;
    if (p_ == end_) fail(ply_truncated_body_message());
    const char* start = p_;
    while (p_ < end_ && !isBlank(*p_)) ++p_;
    return std::string_view(start, static_cast<size_t>(p_ - start));
  }

  static double integerValue(std::string_view token, e_ply_type type) {
    size_t i = 0;
    const bool negative = token[0] == '-';
    if (token[0] == '-' || token[0] == '+') ++i;
    if (i == token.size()) fail("Invalid integer " + quoted(token) + " in the body.");
    int64_t value = 0;
    for (; i < token.size(); ++i) {
      const char c = token[i];
      if (c < '0' || c > '9') fail("Invalid integer " + quoted(token) + " in the body.");
      value = value * 10 + (c - '0');
      // Checking after each digit keeps the value small enough that the next step cannot overflow
      // int64_t, however long the token is. The narrower range of the type is checked after the
      // loop.
      if (value > 0xFFFFFFFFll) fail("Integer " + quoted(token) + " out of range in the body.");
    }
    if (negative) value = -value;
    // The sign is applied before the range test, so "-1" fails for uchar while "-128" passes for
    // char. PLY_UINT32 takes the default case.
    int64_t low = 0, high = 0;
    switch (type) {
      case PLY_INT8:
        low = INT8_MIN, high = INT8_MAX;
        break;
      case PLY_UINT8:
        low = 0, high = UINT8_MAX;
        break;
      case PLY_INT16:
        low = INT16_MIN, high = INT16_MAX;
        break;
      case PLY_UINT16:
        low = 0, high = UINT16_MAX;
        break;
      case PLY_INT32:
        low = INT32_MIN, high = INT32_MAX;
        break;
      default:
        low = 0, high = UINT32_MAX;
        break;
    }
    if (value < low || value > high) fail("Integer " + quoted(token) + " out of range in the body.");
    return static_cast<double>(value);
  }

  static double realValue(std::string_view token) {
    // This bound also keeps the size well inside the uint32_t it is cast to below.
    if (token.size() > 1000) fail("Invalid number " + quoted(token) + " in the body.");
    uint32_t position = 0;
    double value = 0.0;
    // A number must use up the whole token, so trailing characters, as in "1.5x", are refused.
    if (!ModelNumberParser::parseDouble(token.data(), static_cast<uint32_t>(token.size()), position, value) ||
        position != token.size())
      fail("Invalid number " + quoted(token) + " in the body.");
    return value;
  }

  const char* p_;
  const char* end_;
};

template <class Input>
bool readBodyRows(t_ply_& ply, Input& input, t_ply_argument_& argument) {
  // Goes through elements, rows and properties in header order, because the body has no markers
  // and each value's place follows from those before it. One argument object is refilled for every
  // call, so a callback must copy what it wants to keep. Returns false as soon as a callback
  // returns 0.
  for (t_ply_element_& element : ply.elements) {
    if (element.properties.empty()) continue;
    argument.element = &element;
    for (long instance = 0; instance < element.ninstances; ++instance) {
      argument.instance_index = instance;
      for (t_ply_property_& property : element.properties) {
        argument.property = &property;
        argument.pdata = property.pdata;
        argument.idata = property.idata;
        if (property.type != PLY_LIST) {
          if (!property.read_cb) {
            // The values must be passed over even when nobody wants them, or the next property
            // would be read from the wrong place.
            input.skip(property.type, 1);
            continue;
          }
          argument.length = 1;
          argument.value_index = 0;
          argument.value = input.read(property.type);
          if (!property.read_cb(&argument)) return false;
          continue;
        }

        const double length = input.read(property.length_type);
        // Tested before the cast, since converting a negative double to an unsigned integer is
        // undefined.
        if (length < 0) fail(ply_negative_list_length_message());
        const uint64_t count = static_cast<uint64_t>(length);
        // Refuses the list before its callback hears the length, so a callback may size storage by
        // it. A length of 5 with 4-byte entries needs 20 bytes and fails when 12 are left. The
        // LONG_MAX test matters where long has 32 bits.
        if (count > static_cast<uint64_t>(LONG_MAX) || !input.fits(property.value_type, count))
          fail(ply_long_list_message());
        if (!property.read_cb) {
          input.skip(property.value_type, count);
          continue;
        }
        argument.length = static_cast<long>(count);
        // The first call for a list carries its length under index -1, and the entries follow from
        // index 0. The ascii list "3 0 1 2" thus makes four calls, with the values 3, 0, 1 and 2;
        // an empty list makes one.
        argument.value_index = -1;
        argument.value = length;
        if (!property.read_cb(&argument)) return false;
        for (long i = 0; i < argument.length; ++i) {
          argument.value_index = i;
          argument.value = input.read(property.value_type);
          if (!property.read_cb(&argument)) return false;
        }
      }
    }
  }
  return true;
}

// Returns false when a callback asked to stop. A malformed body is reported with the element and row it was in.
template <class Input>
bool readBody(t_ply_& ply, Input& input) {
  // Declared outside the try block so that the handler can still see which element and row the
  // walk had reached.
  t_ply_argument_ argument;
  try {
    return readBodyRows(ply, input, argument);
  } catch (const PlyFailure& failure) {
    // With no element entered there is no row to name, so the failure leaves as it is.
    if (!argument.element) throw;
    fail(ply_at_row(failure.message, argument.element->name, argument.instance_index));
  }
}

}  // namespace

namespace {

// The file opened (when given) or the one at name, read whole.
p_ply openFile(const char* name, OpenedFile* opened, p_ply_error_cb error_cb, long idata, void* pdata) {
  // Owns the half-built handle until release() at the end, so each failing return frees it.
  std::unique_ptr<t_ply_> ply;
  try {
    ply = std::make_unique<t_ply_>();
    // Set before anything that can fail, so that the failures below are reported through it.
    ply->error_cb = error_cb;
    ply->idata = idata;
    ply->pdata = pdata;
    // Comes before the file is opened, so the handler that puts name into a message never sees a
    // null one.
    if (!name) fail("No file name given.");
    ply->file = std::make_unique<FileContents>(opened ? std::move(*opened) : OpenedFile(name));
    ply->data = reinterpret_cast<const unsigned char*>(ply->file->data());
    ply->size = static_cast<size_t>(ply->file->size());
    ply->file_size = ply->size;
  } catch (const PlyFailure& failure) {
    report(ply.get(), failure.message);
    return nullptr;
  } catch (const Zorvan::Exception& e) {
    report(ply.get(), "Unable to open '" + std::string(name) + "': " + e.what());
    return nullptr;
  } catch (const std::bad_alloc&) {
    // If the handle itself could not be allocated, report gets null and says nothing.
    report(ply.get(), "Out of memory.");
    return nullptr;
  }
  return ply.release();
}

}  // namespace

p_ply ply_open(const char* name, p_ply_error_cb error_cb, long idata, void* pdata) {
  return openFile(name, nullptr, error_cb, idata, pdata);
}

p_ply ply_open(OpenedFile file, p_ply_error_cb error_cb, long idata, void* pdata) {
  const std::string name = file.path();  // the file's own is moved away as it is read
  return openFile(name.c_str(), &file, error_cb, idata, pdata);
}

// The bytes are used in place and not copied, so they must outlive the handle. Null data counts as
// empty input, which opens and then fails when the header is read. Failure to allocate returns
// null without a report.
p_ply ply_open_from_memory(const void* data, size_t size, p_ply_error_cb error_cb, long idata, void* pdata) {
  std::unique_ptr<t_ply_> ply(new (std::nothrow) t_ply_);
  if (!ply) return nullptr;
  ply->error_cb = error_cb;
  ply->idata = idata;
  ply->pdata = pdata;
  ply->data = static_cast<const unsigned char*>(data);
  ply->size = data ? size : 0;
  ply->file_size = ply->size;
  return ply.release();
}

p_ply ply_open_from_prefix(const void* data, size_t size, uint64_t file_size, p_ply_error_cb error_cb, long idata,
                           void* pdata) {
  p_ply ply = ply_open_from_memory(data, size, error_cb, idata, pdata);
  // A stated file size below the bytes given is raised to their number. Keeping the larger size
  // lets the header's counts be checked against the whole file, while ply_read refuses a body that
  // is not all there.
  if (ply) ply->file_size = std::max<uint64_t>(file_size, ply->size);
  return ply;
}

int ply_read_header(p_ply ply) {
  if (!ply) return 0;
  try {
    if (ply->header_read) fail("The header was read already.");
    // Set before parsing, so a second call is refused even when the first one failed.
    ply->header_read = true;
    readHeader(*ply);
    return 1;
  } catch (const PlyFailure& failure) {
    // Drops what was parsed before the failure, so lookups by name find nothing instead of a
    // partial header.
    ply->elements.clear();
    report(ply, failure.message);
  } catch (const std::bad_alloc&) {
    ply->elements.clear();
    report(ply, "Out of memory.");
  }
  return 0;
}

// Works after the header is read, as there are no elements to match before that. Only the first
// element of the name is searched. The result is its instance count, so 0 can mean an unknown name
// or an element without rows. A null read_cb makes the property skipped again.
long ply_set_read_cb(p_ply ply, const char* element_name, const char* property_name, p_ply_read_cb read_cb, void* pdata,
                     long idata) {
  if (!ply || !element_name || !property_name) return 0;
  for (t_ply_element_& element : ply->elements) {
    if (element.name != element_name) continue;
    for (t_ply_property_& property : element.properties) {
      if (property.name != property_name) continue;
      property.read_cb = read_cb;
      property.pdata = pdata;
      property.idata = idata;
      return element.ninstances;
    }
    return 0;
  }
  return 0;
}

// Returns 0 with a report for a malformed body, and 0 without one when a callback stopped the
// walk. Exceptions thrown by a callback pass through to the caller.
int ply_read(p_ply ply) {
  if (!ply) return 0;
  try {
    if (!ply->header_read || ply->body_read) fail("The body can be read once, after the header.");
    if (ply->size < ply->file_size) fail("The body is not at hand: only the file's first bytes are.");
    // Set before the walk, so a body that was stopped or failed halfway cannot be started again.
    ply->body_read = true;
    if (ply->storage_mode == PLY_ASCII) {
      AsciiInput input(ply->data, ply->size, ply->position);
      return readBody(*ply, input) ? 1 : 0;
    }
    BinaryInput input(ply->data, ply->size, ply->position, ply->storage_mode == PLY_BIG_ENDIAN);
    return readBody(*ply, input) ? 1 : 0;
  } catch (const PlyFailure& failure) {
    report(ply, failure.message);
  }
  return 0;
}

// Frees the file's contents too. Element and property pointers, and the names obtained from them,
// are invalid afterwards.
int ply_close(p_ply ply) {
  if (!ply) return 0;
  delete ply;
  return 1;
}

p_ply_element ply_get_next_element(p_ply ply, p_ply_element last) {
  if (!ply || ply->elements.empty()) return nullptr;
  if (!last) return &ply->elements.front();
  // The index comes from the distance to the start of the array, so last must be an element of
  // this same handle. The array does not change after the header is read.
  const size_t next = static_cast<size_t>(last - ply->elements.data()) + 1;
  return next < ply->elements.size() ? &ply->elements[next] : nullptr;
}

p_ply_property ply_get_next_property(p_ply_element element, p_ply_property last) {
  if (!element || element->properties.empty()) return nullptr;
  if (!last) return &element->properties.front();
  const size_t next = static_cast<size_t>(last - element->properties.data()) + 1;
  return next < element->properties.size() ? &element->properties[next] : nullptr;
}

// Null output pointers are skipped, and a null element leaves the outputs as they were, so callers
// can set defaults first. The name stays owned by the element.
int ply_get_element_info(p_ply_element element, const char** name, long* ninstances) {
  if (!element) return 0;
  if (name) *name = element->name.c_str();
  if (ninstances) *ninstances = element->ninstances;
  return 1;
}

int ply_get_property_info(p_ply_property property, const char** name, e_ply_type* type, e_ply_type* length_type,
                          e_ply_type* value_type) {
  if (!property) return 0;
  if (name) *name = property->name.c_str();
  if (type) *type = property->type;
  if (length_type) *length_type = property->length_type;
  if (value_type) *value_type = property->value_type;
  return 1;
}

int ply_get_ply_user_data(p_ply ply, void** pdata, long* idata) {
  if (!ply) return 0;
  if (pdata) *pdata = ply->pdata;
  if (idata) *idata = ply->idata;
  return 1;
}

// Counts to the end of the whole file, even when a prefix alone is at hand; ply_get_body gives the
// number of bytes that can really be read.
size_t ply_get_body_size(p_ply ply) {
  return ply && ply->header_read ? static_cast<size_t>(ply->file_size - ply->position) : 0;
}

int ply_get_body(p_ply ply, const unsigned char** data, size_t* size, e_ply_storage_mode* mode) {
  if (!ply || !ply->header_read || !ply->data) return 0;
  if (data) *data = ply->data + ply->position;
  if (size) *size = ply->size - ply->position;
  if (mode) *mode = ply->storage_mode;
  return 1;
}

// Gives 0 for PLY_LIST, which has no fixed size, so code that divides by the result must pass a
// scalar type.
size_t ply_get_type_size(e_ply_type type) {
  switch (type) {
    case PLY_INT8:
    case PLY_UINT8:
      return 1;
    case PLY_INT16:
    case PLY_UINT16:
      return 2;
    case PLY_INT32:
    case PLY_UINT32:
    case PLY_FLOAT32:
      return 4;
    case PLY_FLOAT64:
      return 8;
    case PLY_LIST:
      break;
  }
  return 0;
}

std::string ply_truncated_body_message() { return "The file ends inside the body."; }

std::string ply_long_list_message() { return "A list is longer than the rest of the file."; }

std::string ply_negative_list_length_message() { return "Negative list length."; }

std::string ply_at_row(const std::string& message, const std::string& element, long row) {
  std::string located = message;
  // The full stop moves behind the place: "Negative list length." for row 4 of face becomes
  // "Negative list length (element 'face', row 4)." Rows from the body walk count from 0.
  if (!located.empty() && located.back() == '.') located.pop_back();
  return located + " (element '" + element + "', row " + std::to_string(row) + ").";
}
