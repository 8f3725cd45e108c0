// Bits set by several threads at once in shared words, each thread setting its own bits in ascending order: every
// bit set comes out set and no other, whichever threads share a word, and where a thread holds its runs of bits
// alone (its words there set with plain stores, those it shares still atomically); a bit is cleared alone.
#include "utils/containers/GatheredBits.h"

#include "utils/threads/ThreadRunner.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(GatheredBits, EveryThreadsBitsComeOutSetWhereThreadsShareWords) {
  constexpr std::uint32_t bits = 64 * 40 + 17;
  // Which of the setters sets bit i (or none when it is the setters' count): in turn, in runs, or in runs that
  // straddle words; and the runs each setter says it holds alone (0: none).
  struct Case {
    const char* what;
    std::uint32_t (*setterOf)(std::uint32_t bit, std::uint32_t setters);
    std::uint32_t heldRun = 0;
  };
  const Case cases[] = {
      {"in turn", [](std::uint32_t i, std::uint32_t setters) { return i % (setters + 1); }},
      {"in runs of 64", [](std::uint32_t i, std::uint32_t setters) { return i / 64 % setters; }},
      {"in runs of 50", [](std::uint32_t i, std::uint32_t setters) { return i / 50 % (setters + 1); }},
      {"in runs of 64, each held alone", [](std::uint32_t i, std::uint32_t setters) { return i / 64 % setters; }, 64},
      {"in runs of 200, each held alone", [](std::uint32_t i, std::uint32_t setters) { return i / 200 % setters; },
       200},
  };
  for (const unsigned threads : {1u, 8u})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << threads << " threads");
      ThreadRunner runner(threads);
      const std::uint32_t setters = 6;
      ZeroedArray<std::uint64_t> words(bits / 64 + 1);
      runner.run(setters, [&](std::size_t setter) {
        GatheredBits gathered(words);
        for (std::uint32_t i = 0; i < bits; ++i) {
          if (c.setterOf(i, setters) != setter) continue;
          if (c.heldRun != 0 && i % c.heldRun == 0) gathered.holdAlone(i, i + c.heldRun);
          gathered.set(i);
        }
      });
      for (std::uint32_t i = 0; i < bits; ++i)
        ASSERT_EQ(words[i / 64] >> (i % 64) & 1u, c.setterOf(i, setters) < setters ? 1u : 0u) << "bit " << i;
      const std::uint64_t before = words[3];
      GatheredBits::clear(words, 3 * 64 + 5);
      EXPECT_EQ(words[3], before & ~(std::uint64_t(1) << 5));
    }
}

}  // namespace
