/*
 * Turns resource text into trees of blocks and headers into a map from names to numbers.
 * ReadResourceFile fetches the bytes, Lexer cuts text into tokens, and BlockParser builds nested
 * blocks from the whole token list, while ParseResourceHeader pulls its tokens from the lexer one
 * at a time. ParseStringTable works on a parsed block and looks its names up in the symbols, so
 * the headers must have been parsed into that map before. Failures return false and put the file,
 * line and reason into a ResourceError.
 */
#include "platform/host/ResourceFile.h"

#include "platform/host/FileOps.h"
#include "platform/host/HostPath.h"
#include "platform/host/HostState.h"
#include "utils/files/FileIO.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <algorithm>

std::string ResourceError::Text() const {
  std::string text = file;
  if (line > 0) text.append(":").append(std::to_string(line));
  return text.append(": ").append(what);
}

bool ReadResourceFile(const Filename& file, ResourceText& out, ResourceError& error) {
  // The line stays 0 because a read error belongs to no line. An empty reason means success at the
  // end, so it has to start out empty.
  error = {HostPath(file), 0, {}};
  out.file = error.file;
  std::string& text = out.text;
  const int descriptor = FileIO::openRegularFileDescriptor(error.file, error.what);
  if (descriptor < 0) return false;
  text.clear();
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    // A signal may interrupt a read before any byte arrives; that is no failure, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error.what = FileIO::systemReason(errno);
    if (got <= 0) break;
    // Tested before appending, so the text never grows past the limit: 1048576 bytes pass, one
    // more fails. The text then keeps what was read before.
    if (text.size() + size_t(got) > kMaxResourceFileBytes) {
      error.what = "it holds more than " + std::to_string(kMaxResourceFileBytes) + " bytes";
      // Leaves the loop instead of returning, so that the descriptor is still closed below.
      break;
    }
    text.append(chunk, size_t(got));
  }
  ::close(descriptor);
  return error.what.empty();
}

namespace {

// Blocks nest this deep at most: a dialog's groups, a description's groups inside groups.
constexpr int kMaxDepth = 32;

enum class TokenKind { End, Word, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  double number = 0.0;
  LONG line = 1;
};

// Compares ASCII ranges directly, so the result does not depend on the locale.
bool isWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts the text into tokens on demand. It keeps only a reference to the text, which must outlive
// it. No token spans lines, so line_ after a call is still the line of the token just returned,
// and fail() reports that line.
class Lexer {
 public:
  Lexer(const std::string& text, const std::string& fileName, bool skipHashLines)
      : text_(text), fileName_(fileName), skipHashLines_(skipHashLines) {}

  // The next token; FALSE with the error for a character that starts none.
  bool next(Token& token, ResourceError& error) {
    skipSpace();
    token = Token{};
    token.line = line_;
    // The token is still of kind End here, so the end of the text counts as success, and asking
    // again gives End again.
    if (pos_ >= text_.size()) return true;
    const char c = text_[pos_];
    if (isWordStart(c)) {
      const size_t begin = pos_;
      while (pos_ < text_.size() && (isWordStart(text_[pos_]) || isDigit(text_[pos_]))) ++pos_;
      token.kind = TokenKind::Word;
      token.text = text_.substr(begin, pos_ - begin);
      return true;
    }
    const size_t signs = c == '-' || c == '+' ? 1 : 0;
    // Must come before the decimal case, which would read "0x10" as the number 0 followed by the
    // word "x10".
    if (pos_ + signs + 2 < text_.size() && text_[pos_ + signs] == '0' &&
        (text_[pos_ + signs + 1] == 'x' || text_[pos_ + signs + 1] == 'X')) {
      const size_t begin = pos_;
      pos_ += signs + 2;
      const size_t digits = pos_;
      while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      ULONG bits = 0;
      auto [stop, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, bits, 16);
      // Refuses "0x" without digits, digits that do not fit a ULONG, and a letter right behind the
      // digits, as in "0x1G".
      if (ec != std::errc() || stop == text_.data() + digits || (pos_ < text_.size() && isWordStart(text_[pos_])))
        return fail(error, notANumber(begin));
      token.kind = TokenKind::Number;
      // The digits are taken as a bit pattern before the sign applies: "-0x10" gives -16, and with
      // a 32-bit LONG "0xFFFFFFFF" gives -1.
      token.number = double(LONG(bits)) * (c == '-' ? -1 : 1);
      token.text = text_.substr(begin, pos_ - begin);
      return true;
    }
    if (isDigit(c) || ((c == '-' || c == '+' || c == '.') && pos_ + 1 < text_.size() &&
                       (isDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '.'))) {
      const size_t begin = pos_;
      ++pos_;
      // Takes more than a valid number on purpose, so that "1.2.3" is reported whole. A sign
      // belongs to the number only right after an 'e': "1e-3" is one token, "1-3" is the two
      // numbers 1 and -3.
      while (pos_ < text_.size() &&
             (isDigit(text_[pos_]) || text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E' ||
              ((text_[pos_] == '-' || text_[pos_] == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
        ++pos_;
      // from_chars reads a leading '-' but not a '+', so the plus is stepped over.
      const char* first = text_.data() + begin + (c == '+' ? 1 : 0);
      const char* last = text_.data() + pos_;
      auto [stop, ec] = std::from_chars(first, last, token.number);
      // Every collected character must be used: for "1.2.3" from_chars stops at the second dot,
      // and the token is refused.
      if (ec != std::errc() || stop != last) return fail(error, notANumber(begin));
      token.kind = TokenKind::Number;
      token.text = text_.substr(begin, pos_ - begin);
      return true;
    }
    if (c == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
        char ch = text_[pos_++];
        // An escape other than \n and \t stands for the character itself, which covers \" and \\.
        // A backslash before a line end is no escape, so a string cannot continue on the next
        // line.
        if (ch == '\\' && pos_ < text_.size() && text_[pos_] != '\n') {
          const char e = text_[pos_++];
          ch = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
        token.text += ch;
      }
      if (pos_ >= text_.size() || text_[pos_] != '"') return fail(error, "a string is not closed on its line");
      ++pos_;
      token.kind = TokenKind::String;
      return true;
    }
    if (c == '{' || c == '}' || c == ';' || c == ',' || c == '=') {
      ++pos_;
      token.kind = TokenKind::Punct;
      token.text = std::string(1, c);
      return true;
    }
    return fail(error, std::string("unexpected character '") + c + "'");
  }

  bool fail(ResourceError& error, const std::string& what) const {
    error = {fileName_, line_, what};
    return false;
  }
  // The words of a number that does not read, from begin to where the lexer stands.
  std::string notANumber(size_t begin) const {
    return std::string("\"").append(text_, begin, pos_ - begin).append("\" is no number");
  }
  const std::string& fileName() const { return fileName_; }

 private:
  void skipSpace() {
    // True while only white space or comments lie between the line's start and here. An indented
    // '#' line is thus skipped too, but a '#' behind a token on its line is left for next() to
    // refuse.
    bool lineStart = pos_ == 0 || text_[pos_ - 1] == '\n';
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (skipHashLines_ && lineStart && c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        pos_ += 2;
        while (pos_ < text_.size() && text_.compare(pos_, 2, "*/") != 0) {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        // An unclosed comment runs to the end of the text; the limit keeps pos_ from passing it.
        pos_ = std::min(pos_ + 2, text_.size());
      } else {
        return;
      }
    }
  }

  const std::string& text_;
  std::string fileName_;
  bool skipHashLines_;
  size_t pos_ = 0;
  LONG line_ = 1;
};

// Reads blocks from the file's tokens.
class BlockParser {
 public:
  explicit BlockParser(Lexer& lexer) : lexer_(lexer) {}

  // Reads all tokens up front, since telling a block from a statement takes two tokens of
  // lookahead. A bad character anywhere therefore fails before any block is built.
  bool start(ResourceError& error) {
    for (;;) {
      Token t;
      if (!lexer_.next(t, error)) return false;
      tokens_.push_back(std::move(t));
      if (tokens_.back().kind == TokenKind::End) return true;
    }
  }

  // A block: its kind, an optional name, and its items up to the closing brace.
  bool block(ResourceBlock& out, int depth, ResourceError& error) {
    // The top-level block has depth 0, so 32 levels may nest inside it. The limit bounds the
    // recursion for any input.
    if (depth > kMaxDepth) return fail(error, "blocks nest deeper than " + std::to_string(kMaxDepth));
    if (at().kind != TokenKind::Word) return fail(error, "a block must start with its kind");
    out.kind = at().text;
    out.line = at().line;
    ++pos_;
    if (at().kind == TokenKind::Word) out.name = tokens_[pos_++].text;
    if (!isPunct(0, "{")) return fail(error, "'{' expected after " + out.kind);
    ++pos_;
    while (!isPunct(0, "}")) {
      if (at().kind == TokenKind::End) return fail(error, "the block " + out.kind + " is not closed");
      if (at().kind != TokenKind::Word) return fail(error, "a keyword expected, not \"" + at().text + "\"");
      ResourceItem item;
      // `KIND {` and `KIND NAME {` open a nested block; anything else that starts with a word is a
      // statement. `GROUP A { ... }` is a block, `A "text";` is not.
      if (isPunct(1, "{") || (peek(1).kind == TokenKind::Word && isPunct(2, "{"))) {
        item.block.emplace_back();
        if (!block(item.block.back(), depth + 1, error)) return false;
      } else if (!statement(item.statement, error)) {
        return false;
      }
      out.items.push_back(std::move(item));
    }
    ++pos_;
    return true;
  }

  bool atEnd() const { return at().kind == TokenKind::End; }

  // FALSE with the error at the line of the token the parser stands on.
  bool fail(ResourceError& error, const std::string& what) const {
    error = {lexer_.fileName(), at().line, what};
    return false;
  }

 private:
  // A keyword and its arguments up to ';', separated by white space or by commas.
  bool statement(ResourceStatement& s, ResourceError& error) {
    // block() has checked that the current token is a word, so the keyword needs no test here.
    s.keyword = at().text;
    s.line = at().line;
    ++pos_;
    bool needValue = false;
    while (!isPunct(0, ";")) {
      const Token& t = at();
      // Stopping at a brace, '=' or the end reports a forgotten ';' near its place instead of
      // swallowing the items that follow.
      if (t.kind == TokenKind::End || isPunct(0, "{") || isPunct(0, "}") || isPunct(0, "="))
        return fail(error, "';' expected after " + s.keyword);
      if (isPunct(0, ",")) {
        // "ID, IDS_TEXT;" puts a comma after the keyword too.
        if (needValue) return fail(error, "a value expected before ','");
        // Set by a comma and cleared by a value, so "A 1, 2;" and "A 1 2;" give the same
        // arguments, while "A 1,, 2;" and "A 1,;" fail.
        needValue = true;
      } else {
        // A bare word is wrapped in ResourceWord so that it stays distinct from a quoted string
        // with the same letters.
        if (t.kind == TokenKind::Word) s.arguments.emplace_back(ResourceWord{t.text});
        if (t.kind == TokenKind::Number) s.arguments.emplace_back(t.number);
        if (t.kind == TokenKind::String) s.arguments.emplace_back(t.text);
        needValue = false;
      }
      ++pos_;
    }
    if (needValue) return fail(error, "a value expected after ','");
    ++pos_;
    return true;
  }

  const Token& at() const { return tokens_[pos_]; }
  // Looking past the end gives the End token, so callers need no bounds check.
  const Token& peek(size_t ahead) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  bool isPunct(size_t ahead, const char* p) const {
    return peek(ahead).kind == TokenKind::Punct && peek(ahead).text == p;
  }
  Lexer& lexer_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseResourceBlock(const std::string& text, const std::string& fileName, ResourceBlock& block,
                        ResourceError& error) {
  error = {};
  // Drops earlier contents, since the parser only appends items. After a failure the block may
  // hold the part read so far.
  block = {};
  // '#' lines are not skipped in a resource; a '#' outside strings and comments is an unexpected
  // character.
  Lexer lexer(text, fileName, false);
  BlockParser parser(lexer);
  if (!parser.start(error)) return false;
  if (parser.atEnd()) {
    error = {fileName, 1, "the file holds no resource"};
    return false;
  }
  if (!parser.block(block, 0, error)) return false;
  // The parser stands on the first token behind the closing brace, so the error names the line
  // where the extra text starts.
  if (!parser.atEnd()) return parser.fail(error, "more than one resource in the file");
  return true;
}

bool ResourceWholeNumber(double number, LONG& value) {
  // The range is written as a negated test so that NaN fails too. It must hold before the cast,
  // which is undefined for a double outside the range. 2.5 fails because trunc gives 2.
  if (!(number >= -2147483648.0 && number <= 2147483647.0) || number != std::trunc(number)) return false;
  value = LONG(number);
  return true;
}

bool ResourceRealNumber(double number, Real& value) {
  // Also refuses infinity and NaN, since neither compares as less than or equal to the largest
  // Real.
  if (!(std::fabs(number) <= double(std::numeric_limits<Real>::max()))) return false;
  value = Real(number);
  return true;
}

bool ResourceSymbol(const ResourceSymbols& symbols, const std::string& name, const std::string& file, LONG line,
                    LONG& value, ResourceError& error) {
  // The value is left as it was when the name is missing.
  auto it = symbols.find(name);
  if (it == symbols.end()) {
    error = {file, line, "no header defines " + name};
    return false;
  }
  value = it->second;
  return true;
}

namespace {

// The value of a C integer constant: an optional sign, then "0x" and hexadecimal digits, "0" and octal digits, or
// decimal digits. FALSE for any other number ("1e3", "2.0", "08"); a value too large for 64 bits is taken as
// infinite.
bool CIntegerValue(std::string_view text, double& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    // The leading 0 is dropped and the rest read as octal: "010" gives 8, and "08" fails because 8
    // is no octal digit. A lone "0" stays decimal.
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || stop != text.data() + text.size()) return false;
  if (ec != std::errc() && ec != std::errc::result_out_of_range) return false;
  // Infinity lets ResourceWholeNumber refuse the number for its size, so the message speaks of 32
  // bits and not of bad spelling.
  value = ec == std::errc() ? double(magnitude) : std::numeric_limits<double>::infinity();
  if (negative) value = -value;
  return true;
}

}  // namespace

bool ParseResourceHeader(const std::string& text, const std::string& fileName, ResourceSymbols& symbols,
                         ResourceError& error) {
  error = {};
  Lexer lexer(text, fileName, true);
  // The one current token, shared by both lambdas. When the loop below starts a round, it holds
  // the first token not yet handled.
  Token t;
  auto next = [&] { return lexer.next(t, error); };
  auto expect = [&](const char* p) {
    if (!next()) return false;
    if (t.kind == TokenKind::Punct && t.text == p) return true;
    return lexer.fail(error, std::string("'") + p + "' expected");
  };
  if (!next()) return false;
  while (t.kind != TokenKind::End) {
    if (t.kind != TokenKind::Word || t.text != "enum") return lexer.fail(error, "a header holds only enums");
    if (!expect("{")) return false;
    // The number after the last one given; a name without a number takes it.
    double following = 0;
    for (;;) {
      if (!next()) return false;
      // Also reached after a comma, so a trailing comma before '}' is accepted, as is an empty
      // enum.
      if (t.kind == TokenKind::Punct && t.text == "}") break;
      if (t.kind != TokenKind::Word) return lexer.fail(error, "a name expected in the enum");
      const std::string name = t.text;
      if (!next()) return false;
      double number = following;
      if (t.kind == TokenKind::Punct && t.text == "=") {
        if (!next()) return false;
        if (t.kind != TokenKind::Number) return lexer.fail(error, "the number of " + name + " expected");
        // Reads the token's text again instead of using its number, because the lexer takes "010"
        // as 10 where C means 8.
        if (!CIntegerValue(t.text, number))
          return lexer.fail(error, "the number of " + name + ", " + t.text + ", is no integer as C writes one");
        if (!next()) return false;
      }
      LONG value = 0;
      if (!ResourceWholeNumber(number, value))
        return lexer.fail(error, "the number of " + name + " is no whole number of 32 bits");
      following = number + 1;
      // emplace keeps an existing entry, so the same name may recur in this or another header as
      // long as its number agrees. Names added before a failure stay in the map.
      auto [it, added] = symbols.emplace(name, value);
      if (!added && it->second != value)
        return lexer.fail(error, name + " is " + std::to_string(it->second) + " already");
      if (t.kind == TokenKind::Punct && t.text == "}") break;
      if (t.kind != TokenKind::Punct || t.text != ",") return lexer.fail(error, "',' or '}' expected after " + name);
    }
    if (!expect(";")) return false;
    if (!next()) return false;
  }
  return true;
}

bool ParseStringTable(const std::string& text, const std::string& fileName, const std::string& kind,
                      const std::string& tableName, const ResourceSymbols& symbols,
                      std::map<std::string, std::string>& strings, ResourceError& error) {
  ResourceBlock block;
  if (!ParseResourceBlock(text, fileName, block, error)) return false;
  // With an empty table name the block must have no name either.
  if (block.kind != kind || block.name != tableName) {
    error = {fileName, block.line, "a " + kind + (tableName.empty() ? "" : " " + tableName) + " expected"};
    return false;
  }
  for (const ResourceItem& item : block.items) {
    const ResourceStatement& s = item.statement;
    if (!item.block.empty() || s.arguments.size() != 1 || !std::holds_alternative<std::string>(s.arguments[0])) {
      error = {fileName, item.block.empty() ? s.line : item.block[0].line, "NAME \"text\"; expected"};
      return false;
    }
    LONG ignored = 0;
    // Only the name's existence matters; its number is not used.
    if (s.keyword != tableName && !ResourceSymbol(symbols, s.keyword, fileName, s.line, ignored, error)) return false;
    // A repeated name takes the later text. The map is not cleared first, so several tables can be
    // gathered in one, and entries made before a failure remain.
    strings[s.keyword] = std::get<std::string>(s.arguments[0]);
  }
  return true;
}

Filename ResourceStringsFile(const Filename& resFolder, const Filename& relative) {
  const Filename own = resFolder + Filename(String("strings_") + HostState::get().language()) + relative;
  if (GeFExist(own)) return own;
  // Returned without a check that it exists, so a missing file shows up only when it is read.
  return resFolder + Filename("strings_us") + relative;
}
