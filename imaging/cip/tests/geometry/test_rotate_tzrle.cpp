// Rotation of run-length images: the documented cases, agreement with the raw
// rotation, runs at the line's end and failed growth of a line's runs.
#include <gtest/gtest.h>

#include "codec/rle_test_util.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/rotate/source/cip_rotate90.h"
#include "core/rotate/source/cip_rotate90tzrle.h"
#include "core/tzrle/tzrleencoder.h"
#include "pixel/netpbm_check.h"

using namespace cip;

namespace {

rle_test::Outcome turn(uint64_t width, uint64_t height, const std::vector<uint8_t>& stream, int64_t angle,
                       bool decode = false) {
  return rle_test::run([&](CIP_Header& h) { rle_test::tz_header(h, width, height); }, stream,
                       [&](CIP_Manager* m, CIP_Engine* in) {
                         CIP_Engine* e = CIP_Rotate90(m).engine(in, angle);
                         return decode ? CIP_DecodeTZRLE(m).engine(e) : e;
                       });
}

TEST(RotateTZRLE, DocumentedCases) {
  using rle_test::Lines;
  const struct {
    uint64_t width, height;
    Lines in;
    int64_t angle;
    Lines out;
  } cases[] = {
      {3, 2, {{{0, 1}}, {{1, 2}}}, 90, {{{1, 1}}, {{0, 1}}, {{0, 0}}}},
      {3, 2, {{{0, 1}}, {{1, 2}}}, 270, {{{1, 1}}, {{0, 1}}, {{0, 0}}}},
      {3, 2, {{{0, 1}}, {{1, 2}}}, 180, {{{0, 1}}, {{1, 2}}}},
      {3, 2, {{{0, 1}}, {{1, 2}}}, -90, {{{1, 1}}, {{0, 1}}, {{0, 0}}}},
      {8, 2, {{{0, 2}}, {{1, 1}, {5, 7}}}, 180, {{{0, 2}, {6, 6}}, {{5, 7}}}},
      {4, 3, {{{0, 3}}, {}, {}}, 90, {{{2, 2}}, {{2, 2}}, {{2, 2}}, {{2, 2}}}},
      {4, 3, {{{0, 3}}, {}, {}}, 270, {{{0, 0}}, {{0, 0}}, {{0, 0}}, {{0, 0}}}},
      {2, 3, {{{0, 0}}, {}, {{0, 0}}}, 90, {{{0, 0}, {2, 2}}, {}}},
      {1, 4, {{{0, 0}}, {{0, 0}}, {{0, 0}}, {{0, 0}}}, 270, {{{0, 3}}}},
      {5, 3, {{}, {}, {}}, 90, {{}, {}, {}, {}, {}}},
      // Runs at or past the width (the store takes an empty run at the end)
      // are cut to the image.
      {4, 2, {{{2, 4}}, {{4, 4}}}, 90, {{}, {}, {{1, 1}}, {{1, 1}}}},
      {4, 2, {{{2, 4}}, {{4, 4}}}, 270, {{{0, 0}}, {{0, 0}}, {}, {}}},
      {4, 2, {{{2, 4}}, {{4, 4}}}, 180, {{}, {{0, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.angle);
    rle_test::Outcome o = turn(c.width, c.height, rle_test::stream_of(c.in), c.angle);
    ASSERT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(o.encode, CIP_EncodeType_tz_rle::instance());
    EXPECT_EQ(o.height, c.out.size());
    Lines got;
    ASSERT_TRUE(rle_test::lines_of(o.bytes, &got));
    EXPECT_EQ(got, c.out);
  }
}

class Collect : public TZRLEEncoder::DataOutStream {
 public:
  bool write(uint32_t value) override {
    rle_test::put32(bytes, value);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// The image coded by the library's run-length encoder.
std::vector<uint8_t> encode(const netpbm_check::Image& im) {
  Collect out;
  TZRLEEncoder encoder(&out, static_cast<int32_t>(im.width));
  for (uint64_t y = 0; y < im.height; ++y) EXPECT_TRUE(encoder.encode(im.data.data() + y * im.line_bytes()));
  return out.bytes;
}

TEST(RotateTZRLE, EqualsTheRawRotation) {
  const struct {
    uint64_t width, height;
  } sizes[] = {{10, 3}, {13, 130}, {203, 65}, {300, 7}};
  for (auto s : sizes) {
    netpbm_check::Image in = netpbm_check::random_image(s.width, s.height, 1, 1, uint32_t(s.width * 7 + s.height));
    std::vector<uint8_t> stream = encode(in);
    for (int64_t angle : {90, 180, 270}) {
      SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " at " << angle);
      netpbm_check::Outcome raw = netpbm_check::run(
          {in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_Rotate90(m).engine(e[0], angle); });
      ASSERT_EQ(raw.code, 0u) << raw.text;
      rle_test::Outcome o = turn(s.width, s.height, stream, angle, true);
      ASSERT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.leaked, 0u);
      EXPECT_EQ(o.width, raw.image.width);
      EXPECT_EQ(o.height, raw.image.height);
      EXPECT_EQ(o.bytes, raw.image.data);
    }
  }
}

TEST(RotateTZRLE, WholeTurnsAnswerTheInputAndOthersAreRefused) {
  std::vector<uint8_t> stream = rle_test::stream_of({{{0, 1}}, {}});
  for (int64_t angle : {0ll, 360ll, -720ll}) {
    rle_test::Outcome o = turn(3, 2, stream, angle);
    EXPECT_TRUE(o.same_engine) << angle;
  }
  rle_test::Outcome o = turn(3, 2, stream, 45);
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_Rotate90TZRLE::engine()");
  o = rle_test::run(
      [](CIP_Header& h) {
        cip_test::make_header(h, 3, 2, 8, 1);
        h.encode_type(CIP_EncodeType_tz_rle::instance());
      },
      stream, [](CIP_Manager* m, CIP_Engine* in) { return CIP_Rotate90TZRLE(m).engine(in, 90); });
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_Rotate90TZRLEEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
}

// A damaged line of repeated runs must not be written past the line's room.
TEST(RotateTZRLE, MoreRunsThanALineHoldsAreRefused) {
  std::vector<uint8_t> stream = rle_test::stream_of({{{0, 0}, {0, 0}, {0, 0}, {0, 0}}});
  rle_test::Outcome o = turn(4, 1, stream, 180);
  EXPECT_EQ(o.code, 0x80200000u);
  EXPECT_EQ(o.text, "CIP_Rotate90TZRLEEngine::execute()");
  EXPECT_TRUE(o.bytes.empty());
  EXPECT_EQ(o.leaked, 0u);
  // A quarter turn joins them into one pixel.
  o = turn(4, 1, stream, 90);
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.bytes, rle_test::stream_of({{{0, 0}}, {}, {}, {}}));
}

// Output lines of more than 64 runs make their run lists grow; when growth
// fails the rotation must fail, never deliver an image with runs missing.
TEST(RotateTZRLE, FailedGrowthFailsTheRotation) {
  const uint64_t w = 6, h = 300;
  rle_test::Lines in(h);
  for (uint64_t y = 0; y < h; y += 2) in[y] = {{0, 5}};  // 150 runs on every output line
  std::vector<uint8_t> stream = rle_test::stream_of(in);
  for (int64_t angle : {90, 270}) {
    rle_test::Outcome good = turn(w, h, stream, angle);
    ASSERT_EQ(good.code, 0u);
    rle_test::Lines lines;
    ASSERT_TRUE(rle_test::lines_of(good.bytes, &lines));
    ASSERT_EQ(lines.size(), w);
    EXPECT_EQ(lines[0].size(), 150u);
    bool growth_failed = false;
    for (uint64_t n = 1; n < 200; ++n) {
      uint64_t leaked = 0;
      std::vector<uint8_t> bytes;
      {
        cip_test::TestManager manager(&leaked);
        CIP_Header header(&manager);
        rle_test::tz_header(header, w, h);
        CIP_Engine* src = CIP_ReadByteArray(&manager).engine(&header, stream.data(), stream.size());
        CIP_Engine* e = CIP_Rotate90(&manager).engine(src, angle);
        ASSERT_NE(e, nullptr);
        CIP_Engine* sink = cip_test::TestSink(&manager).engine(e, &bytes);
        ASSERT_NE(sink, nullptr);
        manager.memory_manager().fail_allocation(n);
        cip_test::pull(sink);
        uint32_t code = static_cast<uint32_t>(manager.status().code());
        if (code == 0) {
          EXPECT_EQ(bytes, good.bytes) << n;
        } else {
          // Nothing of the image came out: the first step failed.
          EXPECT_TRUE(bytes.empty()) << n << " " << manager.status().text();
          // The run lists' growth asks for 128 more entries at a time.
          growth_failed |= manager.memory_manager().failed_bytes() % (128 * sizeof(unsigned)) == 0 &&
                           manager.memory_manager().failed_bytes() >= 128 * sizeof(unsigned);
        }
        CIP_Status status(&manager);
        manager.terminate(status);
      }
      EXPECT_EQ(leaked, 0u) << n;
    }
    EXPECT_TRUE(growth_failed);
  }
}

}  // namespace
