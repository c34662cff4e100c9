// Integer-ratio enlargement: width (1-bit and 8/16-bit), height, and both.
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/cip_cropheight.h"
#include "core/memory/cip_readbytearray.h"
#include "core/scale/source/cip_scaleheightire.h"
#include "core/scale/source/cip_scaleire.h"
#include "core/scale/source/cip_scalewidthire.h"
#include "core/scale/source/cip_scalewidthire1bit.h"
#include "core/scale/source/cip_scalewidthire8xnbits.h"
#include "geometry/scale_reference.h"

namespace {

using netpbm_check::Image;
using scale_reference::indices;

// Output pixel (i, j) is source pixel (i / fx, j / fy). Lines pass the height
// step whole, so with fx 1 the pad bits of 1-bit lines stay as they came.
Image enlarge(const Image& in, uint64_t fx, uint64_t fy) {
  Image wide =
      fx == 1 ? in : scale_reference::pick_columns(in, indices(in.width * fx, [&](uint64_t k) { return k / fx; }));
  return scale_reference::pick_rows(wide, indices(in.height * fy, [&](uint64_t j) { return j / fy; }));
}

netpbm_check::Outcome scale_ire(const Image& in, uint64_t fx, uint64_t fy) {
  return netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return cip::CIP_ScaleIRE(m).engine(e[0], fx, fy);
  });
}

std::vector<uint8_t> bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

TEST(ScaleIRE, MatchesReferenceOverRandomSizes) {
  struct Format {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {16, 1}, {16, 3}, {16, 4}, {16, 5}};
  std::mt19937 rng(31);
  for (const Format& f : formats)
    for (int round = 0; round < 10; ++round) {
      uint64_t w = 1 + rng() % 30, h = 1 + rng() % 6, fx = 1 + rng() % 9, fy = 1 + rng() % 4;
      // Random pad bits in 1-bit input must come out as 0.
      Image in = netpbm_check::random_image(w, h, f.bits, f.samples, rng(), true);
      netpbm_check::Outcome out = scale_ire(in, fx, fy);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, enlarge(in, fx, fy)) << f.bits << "x" << f.samples << " " << w << "x" << h << " by " << fx
                                                << "," << fy;
      EXPECT_EQ(out.leaked, 0u);
    }
}

TEST(ScaleIRE, SignedSamplesTakeTheSignedEngines) {
  for (uint16_t bits : {8, 16}) {
    Image in = netpbm_check::random_image(7, 3, bits, 3, bits);
    sample_test::Image image{7, 3, bits, 3, cip::CIP_DataType_s_integer::instance()};
    sample_test::Outcome out = sample_test::run(image, in.data, [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
      return cip::CIP_ScaleIRE(m).engine(e, 3, 2);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.bytes, enlarge(in, 3, 2).data);
    EXPECT_EQ(out.type, cip::CIP_DataType_s_integer::instance());
  }
}

TEST(ScaleIRE, OneBitEnlargementMatchesPamenlarge) {
  std::mt19937 rng(32);
  for (uint64_t factor : {2, 3})
    for (uint64_t width : {1, 7, 8, 10, 13, 64, 77}) {
      Image in = netpbm_check::random_image(width, 5, 1, 1, rng());
      Image expected = netpbm_check::run_tool("pamenlarge " + std::to_string(factor) + " {0}", {in});
      ASSERT_EQ(expected.width, width * factor) << "pamenlarge did not run";
      netpbm_check::Outcome out = scale_ire(in, factor, factor);
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.image, expected) << width << " by " << factor;
    }
}

TEST(ScaleIRE, OneBitWidthTenByThreeClearsTheLastPadBits) {
  // 10 pixels 1011001110 -> every bit three times, 30 bits, then 2 pad bits.
  Image in{10, 1, 1, 1, bytes({0xB3, 0xBF})};  // pad bits of the source set
  netpbm_check::Outcome out = netpbm_check::run({in}, [](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
    return cip::CIP_ScaleWidthIRE(m).engine(e[0], 3);
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.image.width, 30u);
  // 11100011 11110000 00111111 111000|00
  EXPECT_EQ(out.image.data, bytes({0xE3, 0xF0, 0x3F, 0xE0}));
}

TEST(ScaleIRE, FactorOneAnswersTheInput) {
  Image in8 = netpbm_check::random_image(4, 3, 8, 1, 1);
  Image in1 = netpbm_check::random_image(4, 3, 1, 1, 1);
  for (const Image& in : {in8, in1}) {
    netpbm_check::Outcome out = scale_ire(in, 1, 1);
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.image, in);
  }
  // Each one-direction operation with factor 1 likewise.
  auto same = [&](const std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)>& op) {
    return netpbm_check::run({in8}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) { return op(m, e[0]); })
        .returned_input;
  };
  EXPECT_TRUE(same([](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 1); }));
  EXPECT_TRUE(same([](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleHeightIRE(m).engine(e, 1); }));
  EXPECT_TRUE(
      same([](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthIRE8xNBits(m).engine(e, 1); }));
  EXPECT_TRUE(same([](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleWidthIRE1Bit(m).engine(e, 1); }));
}

TEST(ScaleIRE, HeightFactorFourWritesFourLinesPerStep) {
  cip_test::TestManager manager;
  cip::CIP_Header header(&manager);
  cip_test::make_header(header, 5, 8);
  std::vector<uint8_t> data = cip_test::pattern_image(5, 8, 3);
  cip::CIP_Engine* in = cip::CIP_ReadByteArray(&manager).engine(&header, data.data(), data.size());
  cip::CIP_Engine* e = cip::CIP_ScaleHeightIRE(&manager).engine(in, 4);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->height, 32u);
  std::vector<uint8_t> out;
  cip::CIP_SrcBuffer* reader = e->src_buffer();
  ASSERT_NE(reader, nullptr);
  uint64_t steps = 0;
  while (e->execute()) ++steps;
  EXPECT_EQ(steps, 8u);
  reader->destroy();
  cip::CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status)) << status.text();
}

// Lines dropped by a reader reach the height engine as skips (its skip is its execute).
TEST(ScaleIRE, CropAfterHeightEnlargement) {
  Image in = netpbm_check::random_image(6, 5, 8, 1, 9);
  Image whole = enlarge(in, 1, 3);
  for (uint64_t y : {1, 3, 7, 14}) {
    netpbm_check::Outcome out = netpbm_check::run({in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) {
      return cip::CIP_CropHeight(m).engine(cip::CIP_ScaleHeightIRE(m).engine(e[0], 3), y, 15);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.image, scale_reference::slice_rows(whole, y, 15)) << y;
  }
}

struct Refusal {
  const char* name;
  Image in;
  std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)> op;
  uint32_t code;
  const char* text;
};

TEST(ScaleIRE, RefusedInputsAndFactors) {
  Image gray8 = netpbm_check::filled(10, 2, 8, 1, 0);
  Image bit1 = netpbm_check::filled(10, 2, 1, 1, 0);
  Image bit1x3 = netpbm_check::filled(10, 2, 1, 3, 0);
  Image gray32{3, 2, 32, 1, std::vector<uint8_t>(24)};
  Image gray4{10, 2, 4, 1, std::vector<uint8_t>(10)};
  using M = cip::CIP_Manager;
  using E = cip::CIP_Engine;
  Refusal cases[] = {
      {"width 1-bit factor 0", bit1, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 0); }, 0x80800000,
       "CIP_ScaleWidthIRE1BitEngine::initiate()"},
      {"width 8-bit factor 0", gray8, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 0); }, 0x80800000,
       "CIP_ScaleWidthIRE8xNBitsEngine::initiate()"},
      {"height factor 0", gray8, [](M* m, E* e) { return cip::CIP_ScaleHeightIRE(m).engine(e, 0); }, 0x80800000,
       "CIP_ScaleHeightIREEngine::initiate()"},
      {"1-bit three samples", bit1x3, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 2); }, 0x81000000,
       "CIP_ScaleWidthIRE1BitEngine::initiate()"},
      {"1-bit three samples, height", bit1x3, [](M* m, E* e) { return cip::CIP_ScaleHeightIRE(m).engine(e, 2); },
       0x81000000, "CIP_ScaleHeightIREEngine::initiate()"},
      {"8-bit to the 1-bit engine", gray8, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE1Bit(m).engine(e, 2); },
       0x81000000, "CIP_ScaleWidthIRE1BitEngine::initiate()"},
      {"32-bit samples", gray32, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 2); }, 0x81000000,
       "CIP_ScaleWidthIRE8xNBits::engine()"},
      {"4-bit samples", gray4, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, 2); }, 0x81000000,
       "CIP_ScaleWidthIRE8xNBits::engine()"},
      {"32-bit samples, height", gray32, [](M* m, E* e) { return cip::CIP_ScaleHeightIRE(m).engine(e, 2); },
       0x81000000, "CIP_ScaleHeightIREEngine::initiate()"},
      {"width overflows", gray8, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, UINT64_MAX / 4); },
       0x80800000, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()"},
      {"1-bit width overflows", bit1, [](M* m, E* e) { return cip::CIP_ScaleWidthIRE(m).engine(e, UINT64_MAX / 4); },
       0x80800000, "CIP_ScaleWidthIRE1BitEngine::initiate()"},
      {"height overflows", gray8, [](M* m, E* e) { return cip::CIP_ScaleHeightIRE(m).engine(e, UINT64_MAX / 2); },
       0x80800000, "CIP_ScaleHeightIREEngine::initiate()"},
      {"null input, both", gray8, [](M* m, E*) { return cip::CIP_ScaleIRE(m).engine(nullptr, 2, 2); }, 0x80800000,
       "CIP_ScaleWidthIRE::engine()"},
      {"failed width step", gray8, [](M* m, E* e) { return cip::CIP_ScaleIRE(m).engine(e, 0, 2); }, 0x80800000,
       "CIP_ScaleWidthIRE8xNBitsEngine::initiate()"},
      {"null input, width", gray8, [](M* m, E*) { return cip::CIP_ScaleWidthIRE(m).engine(nullptr, 2); }, 0x80800000,
       "CIP_ScaleWidthIRE::engine()"},
      {"null input, height", gray8, [](M* m, E*) { return cip::CIP_ScaleHeightIRE(m).engine(nullptr, 2); }, 0x80800000,
       "CIP_ScaleHeightIRE::engine()"},
      {"null input, 1-bit", gray8, [](M* m, E*) { return cip::CIP_ScaleWidthIRE1Bit(m).engine(nullptr, 2); },
       0x80800000, "CIP_ScaleWidthIRE1Bit::engine()"},
      {"null input, 8xN", gray8, [](M* m, E*) { return cip::CIP_ScaleWidthIRE8xNBits(m).engine(nullptr, 2); },
       0x80800000, "CIP_ScaleWidthIRE8xNBits::engine()"},
  };
  for (const Refusal& c : cases) {
    netpbm_check::Outcome out = netpbm_check::run(
        {c.in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) { return c.op(m, e[0]); });
    EXPECT_EQ(out.code, c.code) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.image.data.size(), 0u) << c.name;
    EXPECT_EQ(out.leaked, 0u) << c.name;
  }
  // Floating samples are refused before any engine is made.
  sample_test::Image image{3, 2, 32, 1, cip::CIP_DataType_floating::instance()};
  sample_test::Outcome out = sample_test::run(image, std::vector<uint8_t>(24), [](cip::CIP_Manager* m, cip::CIP_Engine* e) {
    return cip::CIP_ScaleWidthIRE8xNBits(m).engine(e, 2);
  });
  EXPECT_EQ(out.code, 0x81000000u);
  EXPECT_EQ(out.text, "CIP_ScaleWidthIRE8xNBits::engine()");
  EXPECT_FALSE(out.built);
  EXPECT_EQ(out.leaked, 0u);
}

TEST(ScaleIRE, AllocationFailuresAreReportedWithoutLeaks) {
  for (uint16_t bits : {1, 8}) {
    Image in = netpbm_check::random_image(11, 3, bits, 1, 4);
    scale_reference::expect_allocation_failures(
        in, cip::CIP_DataType_u_integer::instance(),
        [](cip::CIP_Manager* m, cip::CIP_Engine* e) { return cip::CIP_ScaleIRE(m).engine(e, 5, 2); },
        enlarge(in, 5, 2).data);
  }
}

}  // namespace
