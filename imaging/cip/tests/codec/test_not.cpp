// Bit inversion of raw and run-length images.
#include "codec/rle_test_util.h"
#include "core/not/cip_not.h"
#include "core/not/cip_nottzrle.h"

using namespace cip;
using namespace rle_test;

namespace {

// One builder serves raw and run-length input alike. The input's header decides which engine
// CIP_Not sets up, as the refusals below show by naming CIP_OpNotEngine for raw lines and
// CIP_NotTZRLEEngine for run-length ones.
Build not_op() {
  return [](CIP_Manager* m, CIP_Engine* in) { return CIP_Not(m).engine(in); };
}

}  // namespace

TEST(Not, ComplementsRawLines) {
  struct Case {
    uint64_t width;
    uint16_t bits, samples;
    std::vector<uint8_t> in, out;
  } cases[] = {
      // 10 pixels of 1 bit: the pad bits come out set as well.
      {10, 1, 1, {0xA5, 0x40, 0x00, 0xC0}, {0x5A, 0xBF, 0xFF, 0x3F}},
      {3, 8, 1, {0, 1, 255, 7, 8, 9}, {255, 254, 0, 248, 247, 246}},
      {1, 16, 3, {0x00, 0x00, 0x34, 0x12, 0xFF, 0xFF}, {0xFF, 0xFF, 0xCB, 0xED, 0x00, 0x00}},
      {5, 8, 1, {1, 2, 3, 4, 5}, {254, 253, 252, 251, 250}},
  };
  for (const Case& c : cases) {
    // The height follows from the data: 10 pixels of 1 bit need (10 + 7) / 8 = 2 bytes a line, so
    // 4 bytes make 2 lines, while one pixel of three 16-bit samples fills all 6 bytes of its case.
    Outcome o = run([&](CIP_Header& h) { cip_test::make_header(h, c.width, c.in.size() / ((c.width * c.bits * c.samples + 7) / 8), c.bits, c.samples); },
                    c.in, not_op());
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.bytes, c.out);
    EXPECT_EQ(o.bits, c.bits);
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(Not, RefusesOtherRawFormats) {
  const HeaderSetup setups[] = {
      [](CIP_Header& h) { cip_test::make_header(h, 2, 1, 2, 1); },
      [](CIP_Header& h) { cip_test::make_header(h, 2, 1, 32, 1); },
      [](CIP_Header& h) { cip_test::make_header(h, 2, 1, 8, 1); h.data_type(CIP_DataType_s_integer::instance()); },
      [](CIP_Header& h) {
        // Without its palette this would be the 8-bit single-sample format that the test above
        // accepts, so the palette alone causes the refusal.
        cip_test::make_header(h, 2, 1, 8, 1);
        h.palette().bits = 8;
        h.palette().channels = 1;
        h.palette().entries = 3;
        const uint8_t t[3] = {1, 2, 3};
        h.palette().value(t, 3);
      },
  };
  for (const HeaderSetup& s : setups) {
    Outcome o = run(s, std::vector<uint8_t>(8, 0), not_op());
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, 0x81000000u);
    EXPECT_EQ(o.text, "CIP_OpNotEngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
  cip_test::TestManager manager;
  EXPECT_EQ(CIP_Not(&manager).engine(nullptr), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Not::engine()");
  // A second manager keeps the status of the first null call out of this check.
  cip_test::TestManager manager2;
  EXPECT_EQ(CIP_NotTZRLE(&manager2).engine(nullptr), nullptr);
  EXPECT_STATUS(manager2, 0x80800000u, "CIP_NotTZRLE::engine()");
}

TEST(Not, RunLengthLinesBecomeTheirGaps) {
  // Runs are inclusive pixel pairs on lines of 10. {2, 4} and {7, 7} leave the gaps 0 to 1, 5 to 6
  // and 8 to 9. The touching runs {0, 2} and {3, 5} must not yield an empty gap between them, only
  // {6, 9}.
  const Lines in = {{}, {{0, 9}}, {{2, 4}, {7, 7}}, {{0, 0}, {9, 9}}, {{3, 9}}, {{0, 2}, {3, 5}}};
  const Lines out = {{{0, 9}}, {}, {{0, 1}, {5, 6}, {8, 9}}, {{1, 8}}, {{0, 2}}, {{6, 9}}};
  Outcome o = run([](CIP_Header& h) { tz_header(h, 10, 6); }, stream_of(in), not_op());
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.encode, CIP_EncodeType_tz_rle::instance());
  Lines got;
  ASSERT_TRUE(lines_of(o.bytes, &got));
  EXPECT_EQ(got, out);
  EXPECT_EQ(o.leaked, 0u);
}

// Inverting twice gives the image back; inverting once complements every pixel.
TEST(Not, RunLengthInversionMatchesPixels) {
  for (uint64_t w : {1u, 9u, 64u, 333u}) {
    std::vector<uint8_t> image = random_image(w, 12, static_cast<uint32_t>(w), 0.5, 3);
    Lines lines, inverted;
    for (uint64_t y = 0; y < 12; ++y) {
      const uint8_t* row = image.data() + y * row_bytes(w);
      lines.push_back(runs_of_row(row, w));
      std::vector<uint8_t> inv(row, row + row_bytes(w));
      // The complement flips the pad bits too, 7 of them at w = 9. The runs are taken with the
      // width w, so those bits must not add to the expected lines.
      for (auto& b : inv) b = static_cast<uint8_t>(~b);
      inverted.push_back(runs_of_row(inv.data(), w));
    }
    Outcome once = run([&](CIP_Header& h) { tz_header(h, w, 12); }, stream_of(lines), not_op());
    Lines got;
    ASSERT_TRUE(lines_of(once.bytes, &got));
    EXPECT_EQ(got, inverted) << w;
    Outcome twice = run([&](CIP_Header& h) { tz_header(h, w, 12); }, stream_of(lines),
                        [](CIP_Manager* m, CIP_Engine* in) { return CIP_Not(m).engine(CIP_Not(m).engine(in)); });
    // Byte equality after two inversions needs input of maximal runs. Touching runs such as {0, 2}
    // and {3, 5} would come back merged as {0, 5}.
    EXPECT_EQ(twice.bytes, stream_of(lines)) << w;
  }
}

TEST(Not, RunLengthRefusalsAndDamage) {
  Outcome o = run(
      [](CIP_Header& h) {
        tz_header(h, 10, 1);
        h.samples_per_pixel = 2;
        h.color_type(CIP_ColorType_none::instance());
      },
      stream_of({{}}), not_op());
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_NotTZRLEEngine::initiate()");
  // A damaged input ends with the store's report, not with full lines.
  o = run([](CIP_Header& h) { tz_header(h, 10, 2); }, stream_of({{{4, 12}}, {}}), not_op());
  // The run from 4 to 12 already passes the width of 10 on the first line, so not one line comes
  // out before the error.
  EXPECT_TRUE(o.bytes.empty());
  EXPECT_EQ(o.code, 0x80400000u);
  EXPECT_EQ(o.text, "CIP_TZRLEBuffer::regist_runarray()");
  EXPECT_EQ(o.leaked, 0u);
}
