// Chunked work on a few threads: every chunk runs once, a throwing chunk fails the run, and a pool of threads
// runs round after round with the same guarantees.
#include "utils/ChunkThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

struct ChunkCase {
  size_t chunks;
  unsigned threads;
};

const ChunkCase chunkCases[] = {{0, 4}, {1, 1}, {1, 8}, {3, 8}, {100, 1}, {100, 3}, {1000, 8}};

// Every chunk index was run exactly once.
::testing::AssertionResult eachOnce(const std::vector<std::atomic<int>>& runs) {
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].load() != 1)
      return ::testing::AssertionFailure() << "chunk " << i << " ran " << runs[i].load() << " times";
  return ::testing::AssertionSuccess();
}

TEST(ForEveryChunk, RunsEveryChunkOnce) {
  for (const ChunkCase& c : chunkCases) {
    std::vector<std::atomic<int>> runs(c.chunks);
    EXPECT_TRUE(forEveryChunk(c.chunks, c.threads, [&](size_t i) { ++runs[i]; }));
    EXPECT_TRUE(eachOnce(runs)) << c.chunks << " chunks on " << c.threads << " threads";
  }
}

TEST(ForEveryChunk, AThrowingChunkFailsTheRun) {
  EXPECT_FALSE(forEveryChunk(50, 4, [](size_t i) {
    if (i == 17) throw std::runtime_error("chunk 17");
  }));
}

TEST(ChunkPool, RunsRoundAfterRoundEachChunkOnce) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    ChunkPool pool(threads);
    EXPECT_GE(pool.threads(), 1u);
    EXPECT_LE(pool.threads(), threads);
    // Rounds of every size, small and large, one after the other on the same threads.
    for (int round = 0; round < 40; ++round) {
      const ChunkCase& c = chunkCases[size_t(round) % std::size(chunkCases)];
      std::vector<std::atomic<int>> runs(c.chunks);
      EXPECT_TRUE(pool.run(c.chunks, [&](size_t i) { ++runs[i]; }));
      EXPECT_TRUE(eachOnce(runs)) << "round " << round << " on " << threads << " threads";
    }
  }
}

TEST(ChunkPool, AThrowingChunkFailsItsRoundOnly) {
  ChunkPool pool(4);
  EXPECT_FALSE(pool.run(64, [](size_t i) {
    if (i % 9 == 4) throw std::runtime_error("chunk");
  }));
  std::vector<std::atomic<int>> runs(64);
  EXPECT_TRUE(pool.run(64, [&](size_t i) { ++runs[i]; }));
  EXPECT_TRUE(eachOnce(runs));
}

}  // namespace
