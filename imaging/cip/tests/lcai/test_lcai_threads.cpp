// Two LCAI doubling jobs at once, each with its own manager on its own thread,
// give what they give one after the other. The first engines of both jobs
// meet at the process-wide ramp tables; run under ThreadSanitizer by
// scripts/tsan.sh, which builds only what these jobs use.
#include <gtest/gtest.h>

#include <latch>
#include <random>
#include <thread>

#include "lcai/lcai_test_util.h"
#include "rie/source/cip_noisereductionlccaforlcai.h"
#include "rie/source/cip_repairimageforlcai.h"
#include "rie/source/cip_scalelcaicore2factor.h"

using namespace cip;
using namespace lcai_test;

namespace {

// Blobs and staircases of several sizes: every kind of edge.
Image band(uint64_t width, uint64_t height, uint32_t seed) {
  std::mt19937 rng(seed);
  const uint64_t cx = rng() % width, cy = rng() % height;
  Image gray = drawn(width, height, [&](uint64_t x, uint64_t y) {
    const uint64_t dx = x > cx ? x - cx : cx - x, dy = y > cy ? y - cy : cy - y;
    const bool disc = dx * dx + 3 * dy * dy < width * height / 8;
    const bool stairs = (x + 2 * y) % 37 < 9;
    return uint8_t(disc != stairs || rng() % 53 == 0 ? 255 : 0);
  });
  return gray;
}

// Repair, two doublings and a noise pass, as the LCAI scaling chains them.
netpbm_check::Outcome job(const Image& in, int32_t repair, double strength) {
  return run_one(in, [&](CIP_Manager* m, CIP_Engine* e) {
    e = CIP_RepairImageforLCAI(m).engine(e, repair);
    for (int k = 0; k < 2 && e; ++k) e = CIP_ScaleLCAICore2Factor(m).engine(e);
    return e ? CIP_NoiseReductionLCCAforLCAI(m).engine(e, strength) : nullptr;
  });
}

}  // namespace

TEST(LCAIThreads, TwoJobsAtOnceMatchOneAfterTheOther) {
  const Image inputs[2] = {band(300, 70, 1), band(257, 90, 2)};
  const int32_t repairs[2] = {0, 3};
  const double strengths[2] = {0.5, 0.0};
  netpbm_check::Outcome together[2];
  {
    std::latch start(2);
    auto run = [&](int k) {
      start.arrive_and_wait();
      together[k] = job(inputs[k], repairs[k], strengths[k]);
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
  }
  for (int k = 0; k < 2; ++k) {
    netpbm_check::Outcome alone = job(inputs[k], repairs[k], strengths[k]);
    EXPECT_EQ(together[k].code, 0u) << together[k].text;
    EXPECT_EQ(alone.code, 0u) << alone.text;
    EXPECT_EQ(together[k].leaked, 0u);
    EXPECT_EQ(together[k].image.width, inputs[k].width * 4);
    EXPECT_EQ(together[k].image, alone.image) << k;
  }
}
