// The PLY reader: the three storage modes, every scalar type and lists, the callback arguments, and the
// failures of malformed headers and bodies.
#include "sdk/loader/ply/PlyReader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <stdexcept>
#include <string>
#include <vector>

#include "utils/text/StringUtils.h"

namespace {

using namespace std::string_literals;

// The macro has to expand to a string literal, since it is joined to "/models/" at compile time.
// The trailing slash lets the tests append a bare file name.
const std::string dataDir = ZV_TEST_DATA_DIR "/models/";

// What one read produced. The same object is handed over twice as user data, to recordError when
// the handle is opened and to recordValue when callbacks are registered, so it must stay in place
// until ply_read and ply_close are done.
struct Recorder {
  std::vector<std::string> values;
  std::vector<std::string> errors;
  // Both limits count values from 0, so -1 never matches. The value at stop_at is still recorded
  // and the one at throw_at is not: stop_at = 1 leaves two values, throw_at = 1 leaves one.
  int stop_at = -1;   // the callback returns 0 at this value
  int throw_at = -1;  // the callback throws at this value
};

// Finds its Recorder through the handle's user data, not through a registration. A handle opened
// with this callback must therefore be given a Recorder, because the pointer is used unchecked.
void recordError(p_ply ply, const char* message) {
  void* pdata = nullptr;
  ply_get_ply_user_data(ply, &pdata, nullptr);
  static_cast<Recorder*>(pdata)->errors.push_back(message);
}

// "<element>.<property>[<instance>] <length> <value index> = <value> #<idata>"
int recordValue(p_ply_argument argument) {
  void* pdata = nullptr;
  long idata = 0;
  // This is the user data given to ply_set_read_cb for the property, separate from the data given
  // when the handle was opened. Its idata tells which registration led to this call.
  ply_get_argument_user_data(argument, &pdata, &idata);
  p_ply_element element = nullptr;
  long instance = 0;
  ply_get_argument_element(argument, &element, &instance);
  p_ply_property property = nullptr;
  // A scalar arrives as length 1, index 0. A list first makes one call with index -1, whose value
  // is the length itself, then one call per entry from index 0.
  long length = 0, value_index = 0;
  ply_get_argument_property(argument, &property, &length, &value_index);
  const char* element_name = nullptr;
  const char* property_name = nullptr;
  ply_get_element_info(element, &element_name, nullptr);
  ply_get_property_info(property, &property_name, nullptr, nullptr, nullptr);

  Recorder& recorder = *static_cast<Recorder*>(pdata);
  // Taken before the push, so it is the zero-based position of the current value across all
  // elements and properties.
  const int count = static_cast<int>(recorder.values.size());
  // Throws ahead of the push, so the recorder holds just the values whose callbacks completed.
  if (count == recorder.throw_at) throw std::runtime_error("callback failed");
  recorder.values.push_back(std::string(element_name) + "." + property_name + "[" + std::to_string(instance) + "] " +
                            std::to_string(length) + " " + std::to_string(value_index) + " = " +
                            StringUtils::doubleToString(ply_get_argument_value(argument)) + " #" +
                            std::to_string(idata));
  // Returning 0 makes ply_read stop and return 0 itself, without an error message; 1 lets it go
  // on.
  return count == recorder.stop_at ? 0 : 1;
}

// Registers recordValue for every property of every element, idata = the property's position.
void registerAll(p_ply ply, Recorder& recorder) {
  // Passing null asks for the first element, passing an element asks for the one after it, and
  // null comes back at the end. The property loop below works the same way.
  for (p_ply_element element = ply_get_next_element(ply, nullptr); element;
       element = ply_get_next_element(ply, element)) {
    const char* element_name = nullptr;
    ply_get_element_info(element, &element_name, nullptr);
    // Restarts for each element, so "last", the first property of "tail", gets #0 although ten
    // properties of "sample" come before it.
    long position = 0;
    for (p_ply_property property = ply_get_next_property(element, nullptr); property;
         property = ply_get_next_property(element, property)) {
      const char* property_name = nullptr;
      ply_get_property_info(property, &property_name, nullptr, nullptr, nullptr);
      ply_set_read_cb(ply, element_name, property_name, recordValue, &recorder, position++);
    }
  }
}

// Both results start at 0, the reader's failure value, so a step that was not reached looks like a
// failed one. Tests of body failures check header as well to tell the two apart.
struct ReadResult {
  int header = 0;
  int body = 0;
  Recorder recorder;
};

// Runs a whole read from memory and returns what it recorded. The size is passed explicitly, so
// zero bytes in a binary body do not end the input. EXPECT is used because the fatal ASSERT macros
// need a function returning void.
ReadResult readText(const std::string& text, int stop_at = -1) {
  ReadResult result;
  result.recorder.stop_at = stop_at;
  p_ply ply = ply_open_from_memory(text.data(), text.size(), recordError, 0, &result.recorder);
  EXPECT_NE(ply, nullptr);
  result.header = ply_read_header(ply);
  // Registration and reading need a parsed header; after a refused one, a call to ply_read would
  // add a second error to the single one the failure tests expect.
  if (result.header) {
    registerAll(ply, result.recorder);
    result.body = ply_read(ply);
  }
  // Checked after refused headers and failed bodies too: closing must succeed whatever the read
  // came to.
  EXPECT_EQ(ply_close(ply), 1);
  return result;
}

ReadResult readFile(const std::string& path) {
  ReadResult result;
  p_ply ply = ply_open(path.c_str(), recordError, 0, &result.recorder);
  EXPECT_NE(ply, nullptr) << path;
  // Returns with header and body still 0, so the caller's own expectations fail too.
  if (!ply) return result;
  result.header = ply_read_header(ply);
  registerAll(ply, result.recorder);
  result.body = ply_read(ply);
  ply_close(ply);
  return result;
}

// The values in callback order: row by row, and within a row in property order. The integer
// columns hold the limits of their types, such as -128 and 127 for a. List i of row 0 gives four
// calls, the length 3 and then 1, -2 and 3; the empty list j of that row gives just its length
// call.
const std::vector<std::string> allTypesValues = {
    "sample.a[0] 1 0 = -128 #0",  "sample.b[0] 1 0 = 255 #1",         "sample.c[0] 1 0 = -32768 #2",
    "sample.d[0] 1 0 = 65535 #3", "sample.e[0] 1 0 = -2147483648 #4", "sample.f[0] 1 0 = 4294967295 #5",
    "sample.g[0] 1 0 = 0.5 #6",   "sample.h[0] 1 0 = -1e300 #7",      "sample.i[0] 3 -1 = 3 #8",
    "sample.i[0] 3 0 = 1 #8",     "sample.i[0] 3 1 = -2 #8",          "sample.i[0] 3 2 = 3 #8",
    "sample.j[0] 0 -1 = 0 #9",    "sample.a[1] 1 0 = 127 #0",         "sample.b[1] 1 0 = 0 #1",
    "sample.c[1] 1 0 = 32767 #2", "sample.d[1] 1 0 = 0 #3",           "sample.e[1] 1 0 = 2147483647 #4",
    "sample.f[1] 1 0 = 0 #5",     "sample.g[1] 1 0 = -2.25 #6",       "sample.h[1] 1 0 = 0.1 #7",
    "sample.i[1] 0 -1 = 0 #8",    "sample.j[1] 1 -1 = 1 #9",          "sample.j[1] 1 0 = 1.5 #9",
    "tail.last[0] 1 0 = -7 #0",
};

// All three files are held to one expected list, so a slip in byte order or in text parsing shows
// up as a difference in that file alone.
TEST(PlyReader, ReadsEveryTypeAndListInAllThreeStorageModes) {
  for (const char* name : {"all_types_ascii.ply", "all_types_le.ply", "all_types_be.ply"}) {
    const ReadResult result = readFile(dataDir + name);
    EXPECT_EQ(result.header, 1) << name;
    EXPECT_EQ(result.body, 1) << name;
    EXPECT_EQ(result.recorder.values, allTypesValues) << name;
    EXPECT_TRUE(result.recorder.errors.empty()) << name;
  }
}

TEST(PlyReader, DescribesTheHeaderAndCountsInstances) {
  p_ply ply = ply_open((dataDir + "all_types_le.ply").c_str(), nullptr, 0, nullptr);
  ASSERT_NE(ply, nullptr);
  ASSERT_EQ(ply_read_header(ply), 1);

  std::vector<std::string> header;
  for (p_ply_element element = ply_get_next_element(ply, nullptr); element;
       element = ply_get_next_element(ply, element)) {
    const char* name = nullptr;
    long count = 0;
    ply_get_element_info(element, &name, &count);
    std::string line = std::string(name) + " " + std::to_string(count) + ":";
    for (p_ply_property property = ply_get_next_property(element, nullptr); property;
         property = ply_get_next_property(element, property)) {
      // The enumerators are printed as integers, which ties the expected text below to their
      // numeric values.
      e_ply_type type, length_type, value_type;
      // Reuses name for the property; the element's name has already been copied into line.
      ply_get_property_info(property, &name, &type, &length_type, &value_type);
      line += " " + std::string(name) + "=" + std::to_string(type) + "/" + std::to_string(length_type) + "/" +
              std::to_string(value_type);
    }
    header.push_back(line);
  }
  // Each entry is type/length type/value type. A scalar repeats its own type three times, while
  // i=8/1/4 is a list (8) whose length has the type of b (1) and whose entries have the type of e
  // (4).
  EXPECT_EQ(header, (std::vector<std::string>{
                        "sample 2: a=0/0/0 b=1/1/1 c=2/2/2 d=3/3/3 e=4/4/4 f=5/5/5 g=6/6/6 h=7/7/7 i=8/1/4 j=8/3/6",
                        "tail 1: last=2/2/2"}));

  // Registration returns the element's instance count, 2 for "sample" and 1 for "tail", or 0 when
  // the element or the property is unknown. The null user data does no harm since ply_read is not
  // called in this test.
  EXPECT_EQ(ply_set_read_cb(ply, "sample", "j", recordValue, nullptr, 0), 2);
  EXPECT_EQ(ply_set_read_cb(ply, "tail", "last", recordValue, nullptr, 0), 1);
  EXPECT_EQ(ply_set_read_cb(ply, "sample", "missing", recordValue, nullptr, 0), 0);
  EXPECT_EQ(ply_set_read_cb(ply, "missing", "a", recordValue, nullptr, 0), 0);
  // 2 x (1+1+2+2+4+4+4+8) + lists (1 + 12, 2, 1, 2 + 4) + 2 bytes of the tail.
  EXPECT_EQ(ply_get_body_size(ply), 2u * 26u + 13u + 2u + 1u + 6u + 2u);
  ply_close(ply);
}

// The properties left out must still be stepped over correctly: "tail" starts after the j lists,
// whose sizes differ from row to row, so a wrong skip would spoil the last value.
TEST(PlyReader, ReadsOnlyRegisteredProperties) {
  Recorder recorder;
  p_ply ply = ply_open((dataDir + "all_types_be.ply").c_str(), nullptr, 0, nullptr);
  ASSERT_NE(ply, nullptr);
  ASSERT_EQ(ply_read_header(ply), 1);
  // The idata 8 and 0 are the positions registerAll would give, which keeps these strings equal to
  // their entries in allTypesValues.
  ply_set_read_cb(ply, "sample", "i", recordValue, &recorder, 8);
  ply_set_read_cb(ply, "tail", "last", recordValue, &recorder, 0);
  EXPECT_EQ(ply_read(ply), 1);
  ply_close(ply);
  EXPECT_EQ(recorder.values, (std::vector<std::string>{"sample.i[0] 3 -1 = 3 #8", "sample.i[0] 3 0 = 1 #8",
                                                       "sample.i[0] 3 1 = -2 #8", "sample.i[0] 3 2 = 3 #8",
                                                       "sample.i[1] 0 -1 = 0 #8", "tail.last[0] 1 0 = -7 #0"}));
}

TEST(PlyReader, AcceptsCrLfHeaderLinesAndElementsWithoutProperties) {
  const ReadResult crlf = readText(
      "ply\r\nformat ascii 1.0\r\ncomment made elsewhere\r\nelement v 1\r\nproperty float x\r\nend_header\r\n5\r\n");
  EXPECT_EQ(crlf.body, 1);
  EXPECT_EQ(crlf.recorder.values, std::vector<std::string>{"v.x[0] 1 0 = 5 #0"});

  // Nothing to read, so nothing bounds the count; the body is not walked instance by instance.
  const ReadResult empty = readText("ply\nformat binary_little_endian 1.0\nelement nothing 4000000000\nend_header\n");
  EXPECT_EQ(empty.body, 1);
  EXPECT_TRUE(empty.recorder.values.empty());
}

// An empty error list is what sets a deliberate stop apart from a malformed body, as ply_read
// returns 0 for both.
TEST(PlyReader, CallbackReturningZeroStopsTheRead) {
  const ReadResult result = readText("ply\nformat ascii 1.0\nelement v 3\nproperty int x\nend_header\n1 2 3\n", 1);
  EXPECT_EQ(result.body, 0);
  EXPECT_EQ(result.recorder.values, (std::vector<std::string>{"v.x[0] 1 0 = 1 #0", "v.x[1] 1 0 = 2 #0"}));
  EXPECT_TRUE(result.recorder.errors.empty());
}

// The exception passes through ply_read to the caller, who still owns the handle and has to close
// it.
TEST(PlyReader, ExceptionFromACallbackLeavesTheReadAndTheHandleCloses) {
  const std::string text = "ply\nformat ascii 1.0\nelement v 3\nproperty int x\nend_header\n1 2 3\n";
  Recorder recorder;
  recorder.throw_at = 1;
  p_ply ply = ply_open_from_memory(text.data(), text.size(), recordError, 0, &recorder);
  ASSERT_EQ(ply_read_header(ply), 1);
  ply_set_read_cb(ply, "v", "x", recordValue, &recorder, 0);
  EXPECT_THROW(ply_read(ply), std::runtime_error);
  EXPECT_EQ(ply_close(ply), 1);
  EXPECT_EQ(recorder.values.size(), 1u);
}

// The header is read once, then the body once. A refused call must not disturb the handle: the
// header still reads after the early ply_read, and the body after the second ply_read_header.
TEST(PlyReader, RefusesCallsOutOfOrder) {
  const std::string text = "ply\nformat ascii 1.0\nelement v 1\nproperty int x\nend_header\n1\n";
  Recorder recorder;
  p_ply ply = ply_open_from_memory(text.data(), text.size(), recordError, 0, &recorder);
  EXPECT_EQ(ply_read(ply), 0);
  EXPECT_EQ(ply_read_header(ply), 1);
  EXPECT_EQ(ply_read_header(ply), 0);
  // Succeeds with no callback registered.
  EXPECT_EQ(ply_read(ply), 1);
  EXPECT_EQ(ply_read(ply), 0);
  ply_close(ply);
  EXPECT_EQ(recorder.errors,
            (std::vector<std::string>{"The body can be read once, after the header.", "The header was read already.",
                                      "The body can be read once, after the header."}));
  // A null handle gives 0 from each of these calls.
  EXPECT_EQ(ply_close(nullptr), 0);
  EXPECT_EQ(ply_read_header(nullptr), 0);
  EXPECT_EQ(ply_read(nullptr), 0);
}

// The error callback runs inside ply_open, with a handle that already answers for its user data,
// although the caller gets null back.
TEST(PlyReader, MissingFileIsReported) {
  Recorder recorder;
  const std::string path = dataDir + "missing.ply";
  EXPECT_EQ(ply_open(path.c_str(), recordError, 0, &recorder), nullptr);
  EXPECT_EQ(recorder.errors,
            std::vector<std::string>{"Unable to open '" + path + "': File open failed: No such file or directory."});
}

// Texts are std::string so that binary bodies keep their zero bytes.
struct FailureCase {
  // A literal containing a zero byte needs the s suffix; without it the conversion from const
  // char* would stop at that byte.
  std::string text;
  const char* message;
};

// Malformed headers: ply_read_header returns 0 with the message.
TEST(PlyReader, HeaderFailures) {
  // The binary cases at the end fall one byte short: two floats need 8 bytes and get 7, and so
  // does the one double of w. Element v there has no properties and takes up nothing.
  const FailureCase cases[] = {
      {"", "The header ends before 'end_header'."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty float x\nend_header", "The header ends before 'end_header'."},
      {"plyx\nformat ascii 1.0\nend_header\n", "Not a PLY file: the first line is not 'ply'."},
      {"ply\nformat ascii 2.0\nend_header\n", "Unsupported format line 'format ascii 2.0'."},
      {"ply\nformat text 1.0\nend_header\n", "Unsupported format line 'format text 1.0'."},
      {"ply\nend_header\n", "The header has no format line."},
      {"ply\nelement v 1\nend_header\n", "Element before the format line."},
      {"ply\nformat ascii 1.0\nformat ascii 1.0\nend_header\n", "Misplaced format line 'format ascii 1.0'."},
      {"ply\nformat ascii 1.0\nproperty float x\nend_header\n", "Property before any element: 'property float x'."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty float16 x\nend_header\n",
       "Unknown property type 'float16' in 'property float16 x'."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty list float int i\nend_header\n",
       "A list length must have an integer type: 'property list float int i'."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty list uchar i\nend_header\n",
       "Invalid property line 'property list uchar i'."},
      {"ply\nformat ascii 1.0\nelement v -1\nend_header\n", "Invalid element count in 'element v -1'."},
      {"ply\nformat ascii 1.0\nelement v 99999999999999999999\nend_header\n",
       "Element count too large in 'element v 99999999999999999999'."},
      {"ply\nformat ascii 1.0\nelement v\nend_header\n", "Invalid element line 'element v'."},
      {"ply\nformat ascii 1.0\n\nend_header\n", "Empty line in the header."},
      {"ply\nformat ascii 1.0\nvertex 3\nend_header\n", "Unknown header line 'vertex 3'."},
      {"ply\nformat ascii 1.0\nend_header extra\n", "Unexpected text after 'end_header'."},
      // Five values of one character each cannot fit in four bytes.
      {"ply\nformat ascii 1.0\nelement v 5\nproperty float x\nend_header\n1 2\n",
       "Element 'v' has more instances than the file holds."},
      {"ply\nformat binary_little_endian 1.0\nelement v 2\nproperty float x\nend_header\n\1\2\3\4\5\6\7",
       "Element 'v' has more instances than the file holds."},
      {"ply\nformat binary_big_endian 1.0\nelement v 1\nelement w 1\nproperty double x\nend_header\n1234567",
       "Element 'w' has more instances than the file holds."},
  };
  for (const FailureCase& c : cases) {
    const ReadResult result = readText(c.text);
    EXPECT_EQ(result.header, 0) << c.text;
    // The comparison is with a one-entry list and is made after the handle was closed, so a
    // follow-up error would fail it as well.
    EXPECT_EQ(result.recorder.errors, std::vector<std::string>{c.message}) << c.text;
  }
}

// A large input whose header never ends is refused after a bounded scan. Everything past the first 1 MiB and a
// page is unreadable memory here, so a reader that searched further would crash instead of refusing.
TEST(PlyReader, HeaderScanStopsAtItsLimit) {
  // Protection works on whole pages and mprotect needs a page-aligned start, so the readable part
  // is 1 MiB plus one page.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t readable = (size_t{1} << 20) + page;
  // The 16 MiB beyond are part of the size the reader is told, so the scan has to end at its own
  // limit and not at the end of the input.
  const size_t size = readable + (size_t{16} << 20);
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* bytes = static_cast<char*>(mapped);
  const std::string start = "ply\nformat ascii 1.0\ncomment ";
  // Only the readable part is filled. The third line then becomes a single comment that runs on
  // with no line end and no 'end_header'.
  std::memset(bytes, 'x', readable);
  std::memcpy(bytes, start.data(), start.size());
  ASSERT_EQ(mprotect(bytes + readable, size - readable, PROT_NONE), 0);

  // The second pass overwrites the fill of the first, so 'x' must come first. Its 10-byte lines
  // start right after the opening text, making the first one "comment comment x", and the loop
  // bound keeps each copy inside the readable part.
  for (const char filler : {'x', '\n'}) {
    // Without line ends, or with lines that are all blank comment lines in all but their first word.
    if (filler == '\n')
      for (size_t i = start.size(); i + 10 < readable; i += 10) std::memcpy(bytes + i, "comment x\n", 10);
    Recorder recorder;
    p_ply ply = ply_open_from_memory(bytes, size, recordError, 0, &recorder);
    ASSERT_NE(ply, nullptr);
    EXPECT_EQ(ply_read_header(ply), 0);
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"No 'end_header' in the first 1 MiB: the header is too long."});
    ply_close(ply);
  }
  munmap(mapped, size);
}

// Malformed bodies: the header passes, ply_read returns 0 with the message.
TEST(PlyReader, BodyFailures) {
  // Rows in the messages count from 0. Each body is long enough to pass the header's size check:
  // "1\n" has two bytes for two one-character values, so the missing second value is found in row
  // 1. In the last case the minimum is 1 + 4 = 5 bytes, exactly what is there, but the list's one
  // entry uses them up and k finds none.
  const FailureCase cases[] = {
      {"ply\nformat ascii 1.0\nelement v 2\nproperty float x\nend_header\n1\n",
       "The file ends inside the body (element 'v', row 1)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty float x\nend_header\nabc\n",
       "Invalid number 'abc' in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty float x\nend_header\n1.5x\n",
       "Invalid number '1.5x' in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty uchar x\nend_header\n256\n",
       "Integer '256' out of range in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty char x\nend_header\n-129\n",
       "Integer '-129' out of range in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty int x\nend_header\n1.5\n",
       "Invalid integer '1.5' in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty int x\nend_header\n-\n",
       "Invalid integer '-' in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty uint x\nend_header\n99999999999\n",
       "Integer '99999999999' out of range in the body (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty list int int i\nend_header\n-1 2 3\n",
       "Negative list length (element 'v', row 0)."},
      {"ply\nformat ascii 1.0\nelement v 1\nproperty list uchar int i\nend_header\n200 1 2\n",
       "A list is longer than the rest of the file (element 'v', row 0)."},
      {"ply\nformat binary_little_endian 1.0\nelement v 1\nproperty list uchar int i\nend_header\n\2\1\0\0\0"s,
       "A list is longer than the rest of the file (element 'v', row 0)."},
      {"ply\nformat binary_little_endian 1.0\nelement v 1\nproperty list uint uchar i\nend_header\n\xff\xff\xff\xff",
       "A list is longer than the rest of the file (element 'v', row 0)."},
      {"ply\nformat binary_little_endian 1.0\nelement v 1\nproperty list uchar int i\nproperty int k\n"
       "end_header\n\1\7\0\0\0"s,
       "The file ends inside the body (element 'v', row 0)."},
  };
  for (const FailureCase& c : cases) {
    const ReadResult result = readText(c.text);
    // Shows that the message comes from ply_read and not from the header check.
    EXPECT_EQ(result.header, 1) << c.text;
    EXPECT_EQ(result.body, 0) << c.text;
    EXPECT_EQ(result.recorder.errors, std::vector<std::string>{c.message}) << c.text;
  }
}

}  // namespace
