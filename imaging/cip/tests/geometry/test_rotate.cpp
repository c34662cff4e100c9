// Rotation of raw images against pamflip, its refusals and failed allocations.
#include <gtest/gtest.h>

#include "core/rotate/source/cip_rotate90.h"
#include "core/rotate/source/cip_rotate90_1.h"
#include "core/rotate/source/cip_rotate90_8xn.h"
#include "core/rotate/source/cip_rotate90tzrle.h"
#include "pixel/netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Runs the rotation operations and compares their output with pamflip on the same pixels, or
// checks the status they leave when they refuse. This helper goes through the general operation,
// while some tests call the 1-bit, deeper or run-length ones directly to pass a block size or a
// null input. Most tests use a shared runner that reports code, image, leaks and allocation count.
// The refusal and signed-sample tests set up a manager and header themselves, and read the leak
// count only after the manager's scope has ended.
CIP_Engine* rotate(CIP_Manager* m, std::vector<CIP_Engine*>& in, int64_t angle) {
  return CIP_Rotate90(m).engine(in[0], angle);
}

struct Turn {
  int64_t angle;
  const char* pamflip;
};

// -90 and 450 are the same turns as 270 and 90, so they share the pamflip option and check that
// angles outside one turn are reduced.
const Turn kTurns[] = {{90, "-cw"}, {180, "-r180"}, {270, "-ccw"}, {-90, "-ccw"}, {450, "-cw"}};

TEST(Rotate, EqualsPamflipForOddSizesAndAllDepths) {
  // Sizes around the 64-line blocks of 1-bit images and the 200-line bands
  // and tiles of deeper ones.
  const struct {
    uint64_t width, height;
  } sizes[] = {{10, 3}, {13, 9}, {7, 130}, {203, 65}, {129, 201}, {64, 8}, {1, 1}};
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  for (auto f : formats) {
    for (auto s : sizes) {
      // The pad bits of 1-bit input are junk that must not reach the output.
      Image dirty = random_image(s.width, s.height, f.bits, f.samples, 3u + f.bits + uint32_t(s.width), true);
      // The engine gets the dirty image and pamflip the clean one, so a pad bit that leaks into
      // the output shows up as a difference.
      Image in = clean_pad(dirty);
      for (const Turn& t : kTurns) {
        // The two angles outside one turn run only for the 1-bit 13x9 image; the other three run
        // for every format and size.
        if (t.angle != 90 && t.angle != 180 && t.angle != 270 && (f.bits != 1 || s.width != 13)) continue;
        SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " " << s.width << "x" << s.height
                                        << " " << t.angle);
        Outcome out = run({dirty}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return rotate(m, e, t.angle); });
        ASSERT_EQ(out.code, 0u) << out.text;
        EXPECT_EQ(out.leaked, 0u);
        Image expected = run_tool(std::string("pamflip ") + t.pamflip + " {0}", {in});
        // An image of width 0 is no reference, so the test stops before comparing with it.
        ASSERT_NE(expected.width, 0u);
        EXPECT_EQ(out.image, expected);
      }
    }
  }
}

TEST(Rotate, OneBitBlocksOfAnyLegalSizeGiveTheSameImage) {
  // Tall enough that blocks are read several at once and still leave a rest.
  for (uint64_t height : {29ull, 4201ull}) {
    // 37 pixels leave 3 pad bits in each 5-byte line. Neither height is a multiple of 8 (29 = 3 *
    // 8 + 5, 4201 = 525 * 8 + 1), so a quarter turn has output lines that end inside a byte.
    Image in = random_image(37, height, 1, 1, 11, true);
    for (const Turn& t : kTurns) {
      Image expected = run_tool(std::string("pamflip ") + t.pamflip + " {0}", {clean_pad(in)});
      // The image height itself is accepted as a block size although it is no multiple of 8, and
      // so is a size far above the height, such as 4096 for 29 lines. The expected image does not
      // depend on the size, so it is made once per angle.
      for (uint64_t lines : {uint64_t{8}, uint64_t{16}, height, uint64_t{64}, uint64_t{128}, uint64_t{4096}}) {
        SCOPED_TRACE(testing::Message() << t.angle << " in blocks of " << lines);
        Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
          return CIP_Rotate90_1(m).engine(e[0], t.angle, lines);
        });
        ASSERT_EQ(out.code, 0u) << out.text;
        EXPECT_EQ(out.image, expected);
      }
    }
  }
}

TEST(Rotate, WholeTurnsAnswerTheInput) {
  for (uint16_t bits : {1, 8, 16})
    for (int64_t angle : {0ll, 360ll, 720ll, -360ll}) {
      // A turn by a multiple of 360 must hand back the input engine itself, not an engine that
      // copies it. This has to hold for negative multiples as well.
      Outcome out = run({random_image(5, 4, bits, 1, 1)},
                        [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return rotate(m, e, angle); });
      EXPECT_TRUE(out.returned_input) << bits << " " << angle;
      EXPECT_EQ(out.code, 0u);
    }
}

TEST(Rotate, RefusalsHaveTheirCodesAndTexts) {
  // One function type lets the table hold calls to different operation classes, with or without a
  // block size.
  typedef std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> Op;
  // A null type or encode keeps what make_header() set. The text names the method expected to
  // report the refusal, which tells apart cases with equal codes: a null input is refused in
  // engine(), a bad angle in initiate().
  const struct {
    uint16_t bits, samples;
    const CIP_DataType* type;
    const CIP_EncodeType* encode;
    Op op;
    uint32_t code;
    const char* text;
  } cases[] = {
      {1, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 45); },
       0x80800000, "CIP_Rotate90_1Engine::initiate()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 100); },
       0x80800000, "CIP_Rotate90_8xNEngine::initiate()"},
      {32, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 90); },
       0x81000000, "CIP_Rotate90_8xN::engine()"},
      {4, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 90); },
       0x81000000, "CIP_Rotate90_8xN::engine()"},
      {8, 1, nullptr, CIP_EncodeType_tz_rle::instance(),
       [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 90); }, 0x81000000,
       "CIP_Rotate90_8xNEngine::initiate()"},
      {1, 2, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 90); },
       0x81000000, "CIP_Rotate90_1Engine::initiate()"},
      {1, 1, nullptr, CIP_EncodeType_pack_bits::instance(),
       [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90(m).engine(e, 90); }, 0x81000000,
       "CIP_Rotate90::engine()"},
      {1, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90_1(m).engine(e, 90, 12); },
       0x80800000, "CIP_Rotate90_1Engine::initiate()"},
      {1, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90_1(m).engine(e, 90, 0); },
       0x80800000, "CIP_Rotate90_1Engine::initiate()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90_8xN(m).engine(e, 90, 12); },
       0x80800000, "CIP_Rotate90_8xNEngine::initiate()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90_1(m).engine(e, 90, 64); },
       0x81000000, "CIP_Rotate90_1Engine::initiate()"},
      {1, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine* e) { return CIP_Rotate90_8xN(m).engine(e, 90, 200); },
       0x81000000, "CIP_Rotate90_8xN::engine()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine*) { return CIP_Rotate90(m).engine(nullptr, 90); },
       0x80800000, "CIP_Rotate90::engine()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine*) { return CIP_Rotate90_1(m).engine(nullptr, 90, 64); },
       0x80800000, "CIP_Rotate90_1::engine()"},
      {8, 1, nullptr, nullptr,
       [](CIP_Manager* m, CIP_Engine*) { return CIP_Rotate90_8xN(m).engine(nullptr, 90, 200); }, 0x80800000,
       "CIP_Rotate90_8xN::engine()"},
      {8, 1, nullptr, nullptr, [](CIP_Manager* m, CIP_Engine*) { return CIP_Rotate90TZRLE(m).engine(nullptr, 90); },
       0x80800000, "CIP_Rotate90TZRLE::engine()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit " << c.text);
    uint64_t leaked = 0;
    {
      cip_test::TestManager manager(&leaked);
      CIP_Header header(&manager);
      cip_test::make_header(header, 12, 100, c.bits, c.samples);
      // These overrides must follow make_header() and come before the reader is built, since the
      // reader is given this header.
      if (c.samples == 2) header.color_type(CIP_ColorType_none::instance());
      if (c.type) header.data_type(c.type);
      if (c.encode) header.encode_type(c.encode);
      // The buffer is declared outside the reader call, so it lives as long as the engine that was
      // given its address.
      std::vector<uint8_t> data(header.plane_bytes() + 1);
      CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data.data(), data.size());
      ASSERT_NE(in, nullptr);
      // A refusal has two parts: no engine is returned, and the manager's status holds the code
      // and text.
      EXPECT_EQ(c.op(&manager, in), nullptr);
      EXPECT_STATUS(manager, c.code, c.text);
      CIP_Status status(&manager);
      // The result of terminate() is not checked here, because the manager already holds the
      // expected error. The signed-sample test, which should end without one, does check it.
      manager.terminate(status);
    }
    EXPECT_EQ(leaked, 0u);
  }
}

TEST(Rotate, SignedEightBitSamplesTurnLikeUnsignedOnes) {
  Image in = random_image(21, 17, 8, 1, 5);
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_Header header(&manager);
    set_header(header, in);
    // Only the declared type changes; the bytes stay those of the unsigned image. Rotation moves
    // samples without using their values, so the output must match pamflip's unsigned result byte
    // for byte.
    header.data_type(CIP_DataType_s_integer::instance());
    CIP_Engine* e = CIP_Rotate90(&manager).engine(
        CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()), 270);
    ASSERT_NE(e, nullptr);
    std::vector<uint8_t> bytes;
    cip_test::pull(cip_test::TestSink(&manager).engine(e, &bytes));
    EXPECT_EQ(bytes, run_tool("pamflip -ccw {0}", {in}).data);
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
  }
  EXPECT_EQ(leaked, 0u);
}

// Every allocation of the job made to fail in turn: an error, never a wrong
// image, nothing left behind.
TEST(Rotate, FailedAllocationsFailTheJobCleanly) {
  for (uint16_t bits : {1, 8, 16}) {
    // 70 lines are more than one 64-line block, so the 1-bit job also covers the step from one
    // block to the next.
    Image in = random_image(19, 70, bits, 1, 9);
    // The undisturbed run supplies both the reference image and the number of allocations, which
    // sets how many failures are tried.
    Outcome good = run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return rotate(m, e, 90); });
    ASSERT_EQ(good.code, 0u);
    for (uint64_t n = 1; n <= good.allocations; ++n) {
      Outcome out = run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return rotate(m, e, 90); }, n);
      EXPECT_EQ(out.leaked, 0u) << n;
      // A job may survive a failed allocation, but then its image must be exact. If it reports an
      // error, the data must differ from the good image, so a complete result never comes with an
      // error code.
      if (out.code == 0) EXPECT_EQ(out.image, good.image) << n;
      else EXPECT_NE(out.image.data, good.image.data) << n;
    }
  }
}

}  // namespace
