// Byte order of 16, 32 and 64-bit samples.
#include <gtest/gtest.h>

#include "core/convertendian/cip_convertendian.h"
#include "sample_run.h"

using namespace cip;
using namespace sample_test;

namespace {

// Runs small images through CIP_ConvertEndian and compares the bytes that come out. Endian 0
// reverses the bytes inside 16, 32 and 64-bit samples, while endian 1, or a depth of 8 bits or 1
// bit, gives back the input engine itself. The lambdas passed to run() build the engine, and the
// Outcome carries bytes, status and leak count. The last test covers input that is refused while
// the engine is being built.
TEST(ConvertEndian, ReversesTheBytesOfEverySample) {
  struct Case {
    uint16_t bits, samples;
    const CIP_DataType* type;
    std::vector<uint8_t> in, expected;
  } cases[] = {
      {16, 1, CIP_DataType_u_integer::instance(), {0x34, 0x12, 0xCD, 0xAB}, {0x12, 0x34, 0xAB, 0xCD}},
      {16, 3, CIP_DataType_s_integer::instance(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11}},
      {32, 1, CIP_DataType_u_integer::instance(), {0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4}, {0x44, 0x33, 0x22, 0x11, 4, 3, 2, 1}},
      {64, 1, CIP_DataType_floating::instance(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {8, 7, 6, 5, 4, 3, 2, 1, 16, 15, 14, 13, 12, 11, 10, 9}},
  };
  for (const Case& c : cases) {
    Image image;
    image.bits = c.bits;
    image.samples = c.samples;
    image.type = c.type;
    // The width follows from the byte count over two lines: 12 bytes * 8 / 16 bits / 3 samples / 2
    // lines = 1 pixel.
    image.width = c.in.size() * 8 / c.bits / c.samples / 2;
    image.height = 2;
    Outcome out = run(image, c.in, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ConvertEndian(m).engine(e, 0); });
    EXPECT_TRUE(out.built && !out.same_engine);
    EXPECT_EQ(out.bytes, c.expected) << c.bits;
    EXPECT_EQ(out.code, 0u) << out.text;
    EXPECT_EQ(out.leaked, 0u);
  }
}

TEST(ConvertEndian, HostOrderAndNarrowSamplesPassUnchanged) {
  struct Case {
    uint16_t bits;
    int endian;
  } cases[] = {{16, 1}, {32, 1}, {8, 0}, {1, 0}, {1, 2}};
  for (const Case& c : cases) {
    Image image;
    image.bits = c.bits;
    // 32 bits a line fill the four input bytes exactly: 2 pixels of 16 bits, or 32 pixels of 1
    // bit.
    image.width = 32 / c.bits;
    Outcome out = run(image, {1, 2, 3, 4}, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ConvertEndian(m).engine(e, c.endian);
    });
    EXPECT_TRUE(out.same_engine) << c.bits << " " << c.endian;
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
  }
}

TEST(ConvertEndian, Refusals) {
  Image odd;  // 24-bit samples land on the 64-bit engine, which takes only 64
  odd.bits = 24;
  odd.type = CIP_DataType_unknown::instance();
  Outcome out = run(odd, {1, 2, 3}, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ConvertEndian(m).engine(e, 0); });
  EXPECT_FALSE(out.built);
  EXPECT_EQ(out.code, 0x81000000u);
  EXPECT_EQ(out.text, "CIP_ConvertEndianEngine::initiate()");
  EXPECT_EQ(out.leaked, 0u);

  Image coded;
  coded.bits = 16;
  coded.encoded = true;
  out = run(coded, {1, 2}, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ConvertEndian(m).engine(e, 0); });
  EXPECT_FALSE(out.built);
  EXPECT_EQ(out.code, 0x81000000u);
  // The code equals that of the 24-bit case, so only the text tells which initiate() refused.
  EXPECT_EQ(out.text, "CIP_ProcessLineToLineEngine::initiate()");

  cip_test::TestManager manager;
  EXPECT_EQ(CIP_ConvertEndian(&manager).engine(nullptr, 0), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ConvertEndian::engine()");
}

}  // namespace
