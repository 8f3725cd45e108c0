// The kernels that spread pixels of three bytes into pixels of four, each run by name on this processor (those it
// lacks are reported as skipped): every pixel a kernel claims is copied with its fourth byte 0, nothing is read
// past the row (the row is a block of its own size, which AddressSanitizer guards), and only the pixels that
// one more step could not read without passing the row's end are left to the caller.
#include "source/render/ThreeToFourCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct KernelCase {
  ThreeToFourKernel kernel;
  const char* name;
  uint64_t pixelsAStep;
  // What one step reads: the kernel stops when that would pass the end of the row.
  uint64_t bytesAStepReads;
};

const KernelCase kernels[] = {
    {ThreeToFourKernel::Words, "words", 2, 8},
    {ThreeToFourKernel::Shuffle, "shuffle", 4, 16},
    {ThreeToFourKernel::Permute, "permute", 16, 64},
};

class ThreeToFourCopy : public testing::TestWithParam<KernelCase> {};

TEST_P(ThreeToFourCopy, CopiesWholeStepsOfPixelsWithTheFourthByteZero) {
  const KernelCase& c = GetParam();
  if (!processorRuns(c.kernel)) GTEST_SKIP() << "this processor does not run the " << c.name << " kernel";
  for (uint64_t w = 0; w <= 70; ++w) {
    std::vector<unsigned char> in(3 * w);
    for (uint64_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 37 + 11);
    std::vector<unsigned char> out(4 * w, 0xAB);
    const uint64_t done = copyThreeToFour(c.kernel, in.data(), out.data(), w);
    ASSERT_LE(done, w) << c.name << " w=" << w;
    EXPECT_LT(3 * (w - done), c.bytesAStepReads) << c.name << " w=" << w;
    EXPECT_EQ(done % c.pixelsAStep, 0u) << c.name << " w=" << w;
    for (uint64_t x = 0; x < w; ++x) {
      const std::string where = std::string(c.name) + " w=" + std::to_string(w) + " x=" + std::to_string(x);
      if (x < done) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out[4 * x + k], in[3 * x + k]) << where;
        EXPECT_EQ(out[4 * x + 3], 0) << where;
      } else {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[4 * x + k], 0xAB) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachKernel, ThreeToFourCopy, testing::ValuesIn(kernels),
                         [](const testing::TestParamInfo<KernelCase>& info) { return std::string(info.param.name); });

TEST(ThreeToFourCopy, TheWidestKernelIsOneTheProcessorRuns) {
  EXPECT_TRUE(processorRuns(widestThreeToFourKernel()));
  EXPECT_TRUE(processorRuns(ThreeToFourKernel::Words));
}

}  // namespace
