// The SHA-256 digest behind the mesh-sharing key: the standard's test messages, whole and fed in chunks.
#include "source/export/Sha256Digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const Sha256Digest::Value& value) {
  std::string out;
  // Two hex digits plus the terminating null that snprintf writes.
  char byte[3];
  for (std::uint8_t b : value) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    out += byte;
  }
  return out;
}

// The chunk size must be above zero, or the loop would not advance.
std::string digestOf(const std::string& message, std::size_t chunk) {
  Sha256Digest digest;
  // The last piece is cut to what remains: 1000 bytes by 7 gives 142 full pieces, then 6. An empty
  // message skips update altogether.
  for (std::size_t at = 0; at < message.size(); at += chunk)
    digest.update(message.data() + at, std::min(chunk, message.size() - at));
  return hex(digest.finish());
}

TEST(Sha256DigestTest, StandardMessagesInAnyPieces) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // The 56-byte message leaves no room for SHA-256's padding and length in its 64-byte block, so a
  // second block is needed.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  // Pieces of 7 straddle block boundaries, 64 matches a block, and 1000 passes each message whole.
  for (const Case& c : cases)
    for (std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(1000)})
      EXPECT_EQ(digestOf(c.message, chunk), c.digest) << c.message.size() << " bytes in chunks of " << chunk;
}

}  // namespace
