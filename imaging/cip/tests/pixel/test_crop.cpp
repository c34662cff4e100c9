// Crop against pamcut, its refusals, run-length input and a consumer that skips.
#include <gtest/gtest.h>

#include <cstring>

#include "core/crop/source/cip_crop.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Cuts rectangles out of raster and run-length images with CIP_Crop and checks pixels, status
// codes and leaks. Raster results are held against the pamcut tool, or against bits copied by hand
// where one pixel has four 1-bit samples. The run-length tests and the skip test drive a manager
// directly, from CIP_ReadByteArray through the crop to a sink or a buffer reader. kHuge, the
// largest 64-bit value, serves as a size that must be cut at the image edge without overflowing.
constexpr uint64_t kHuge = ~uint64_t{0};

CIP_Engine* crop(CIP_Manager* m, std::vector<CIP_Engine*>& in, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  return CIP_Crop(m).engine(in[0], x, y, w, h);
}

struct CropCase {
  uint64_t x, y, width, height;
  const char* pamcut;  // the same rectangle for pamcut
};

TEST(Crop, EqualsPamcutForOddWidthsAndAllDepths) {
  // In the last two rows 3 + (kHuge - 1) wraps to 1 and 21 + (kHuge - 20) wraps to 0, so an end
  // computed as x + width would lie left of the start. The size has to be held against what
  // remains, 37 - 3 = 34 columns in the first of them.
  const CropCase cases[] = {
      {8, 2, 10, 5, "-left 8 -top 2 -width 10 -height 5"},     // 1-bit: starts on a byte
      {3, 0, 10, 7, "-left 3 -top 0 -width 10 -height 7"},     // 1-bit: starts inside a byte
      {5, 4, 17, 1, "-left 5 -top 4 -width 17 -height 1"},
      {0, 0, 12, 9, "-left 0 -top 0 -width 12 -height 9"},     // width only
      {0, 3, 37, 11, "-left 0 -top 3"},                        // height only, cut at the edge
      {36, 0, 100, 100, "-left 36 -top 0"},                    // one column, cut at the edges
      {13, 6, 100, 2, "-left 13 -top 6 -height 2"},
      // Sizes whose sum with x or y wraps in 64 bits still end at the edge.
      {3, 2, kHuge - 1, kHuge, "-left 3 -top 2"},
      {21, 1, kHuge - 20, 4, "-left 21 -top 1 -height 4"},
  };
  const struct {
    uint16_t bits, samples;
  } formats[] = {{1, 1}, {8, 1}, {16, 1}, {8, 3}, {16, 3}};
  for (auto f : formats) {
    // Lines that a width crop cuts arrive with junk in their pad bits.
    Image dirty = random_image(37, 11, f.bits, f.samples, 7u + f.bits, true);
    Image in = clean_pad(dirty);
    for (const CropCase& c : cases) {
      SCOPED_TRACE(testing::Message() << f.bits << "-bit x" << f.samples << " " << c.pamcut);
      // The row with x = 0 and width 37 keeps whole lines, so it gets the clean input. The other
      // rows cut the width and must also come out with clear pad bits, since the reference is made
      // from the clean image.
      bool cuts_width = c.x > 0 || c.width < in.width;
      Outcome out = run({cuts_width ? dirty : in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
        return crop(m, e, c.x, c.y, c.width, c.height);
      });
      ASSERT_EQ(out.code, 0u) << out.text;
      EXPECT_EQ(out.leaked, 0u);
      Image expected = run_tool(std::string("pamcut ") + c.pamcut + " {0}", {in});
      ASSERT_NE(expected.width, 0u);
      EXPECT_EQ(out.image, expected);
    }
  }
}

TEST(Crop, OneBitWithSeveralSamplesCountsBitsInSamples) {
  // Four 1-bit samples a pixel: x = 1 starts at bit 4, x = 2 on a byte.
  Image in = random_image(9, 3, 1, 4, 5, true);
  for (uint64_t x : {1u, 2u}) {
    SCOPED_TRACE(x);
    Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return crop(m, e, x, 1, 5, 2); });
    ASSERT_EQ(out.code, 0u) << out.text;
    // Five pixels of four bits make 20 bits, so a line takes 3 bytes and its last 4 bits stay 0.
    Image expected = filled(5, 2, 1, 4, 0);
    for (uint64_t y = 0; y < 2; ++y)
      for (uint64_t i = 0; i < 20; ++i) {
        // With x = 1 and i = 0 this reads bit 4 of the source line, mask 0x08, and sets bit 0 of
        // the result, mask 0x80. The source row is y + 1 because the crop starts at row 1.
        uint64_t bit = x * 4 + i;
        if (in.data[(y + 1) * in.line_bytes() + bit / 8] & (0x80 >> (bit % 8)))
          expected.data[y * 3 + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
      }
    EXPECT_EQ(out.image, expected);
  }
}

TEST(Crop, WholeImageAnswersTheInputItself) {
  Image in = random_image(13, 5, 8, 1, 1);
  // The one size serves as width and height, so 13 already exceeds the 5 lines and is cut to a
  // full-height crop.
  for (uint64_t size : {uint64_t{13}, kHuge}) {
    Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return crop(m, e, 0, 0, size, size); });
    EXPECT_TRUE(out.returned_input);
    EXPECT_EQ(out.image, in);
  }
}

TEST(Crop, RefusesRectanglesOutsideAndUnhandledFormats) {
  // A start equal to the image size is already outside: y = 5 of 5 lines, x = 13 of 13 columns. In
  // the second row 13 + kHuge wraps to 12, which must not pass as a valid end. The 4-bit rows show
  // that the height engine reports first when both directions are cut; with y = 0 and all 5 lines
  // kept, the width engine reports.
  const struct {
    uint16_t bits;
    uint64_t x, y, width, height;
    uint32_t code;
    const char* text;
  } cases[] = {
      {8, 0, 5, 3, 3, 0x80800000, "CIP_CropHeightEngine::initiate()"},
      {8, 13, 0, 3, kHuge, 0x80800000, "CIP_CropWidthEngine::initiate()"},
      {8, 0, 1, 0, 3, 0x80800000, "CIP_CropWidthEngine::initiate()"},
      {8, 0, 0, 3, 0, 0x80800000, "CIP_CropHeightEngine::initiate()"},
      {4, 1, 1, 3, 3, 0x81000000, "CIP_CropHeightEngine::initiate()"},
      {4, 1, 0, 3, 5, 0x81000000, "CIP_CropWidth8xNBitsEngine::initiate()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Image in = random_image(13, 5, c.bits, 1, 2);
    Outcome out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      return crop(m, e, c.x, c.y, c.width, c.height);
    });
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.leaked, 0u);
  }
  Outcome none = run({}, [](CIP_Manager* m, std::vector<CIP_Engine*>&) { return CIP_Crop(m).engine(nullptr, 0, 0, 1, 1); });
  EXPECT_EQ(none.code, 0x80800000u);
  EXPECT_EQ(none.text, "CIP_Crop::engine()");
}

TEST(Crop, RunLengthStartBeyond32BitsIsRefused) {
  cip_test::TestManager manager;
  CIP_Header header(&manager);
  cip_test::make_header(header, 100, 100, 1, 1);
  header.encode_type(CIP_EncodeType_tz_rle::instance());
  uint8_t none = 0;
  // One byte is no complete line, but the refusal comes while the crop is being built, before the
  // test pulls any data.
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, &none, 1);
  // Run positions are 32-bit values, and 1 << 32 cut down to 32 bits would become 0, a valid
  // start. The code also differs from the 0x80800000 that raster crops give for a start outside
  // the image.
  EXPECT_EQ(CIP_Crop(&manager).engine(in, 1ull << 32, 0, 1, 1), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x81000000u);
  EXPECT_STREQ(manager.status().text(), "CIP_Crop::engine()");
}

// A run-length stream: (first, last) pairs of 32-bit values, each line ended by two all-ones values.
typedef std::vector<std::vector<std::pair<uint32_t, uint32_t>>> RunLines;

std::vector<uint8_t> stream_of(const RunLines& lines) {
  std::vector<uint32_t> values;
  for (const auto& line : lines) {
    for (auto [first, last] : line) values.insert(values.end(), {first, last});
    values.insert(values.end(), {0xFFFFFFFFu, 0xFFFFFFFFu});
  }
  std::vector<uint8_t> bytes(values.size() * 4);
  memcpy(bytes.data(), values.data(), bytes.size());  // little-endian host
  return bytes;
}

TEST(Crop, RunLengthImagesAreCutAtTheEdgeWithoutWrapping) {
  std::vector<uint8_t> stream = stream_of({{{0, 3}, {6, 9}}, {{1, 1}}, {{2, 8}}});  // 10 x 3
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_Header header(&manager);
    cip_test::make_header(header, 10, 3, 1, 1);
    header.encode_type(CIP_EncodeType_tz_rle::instance());
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, stream.data(), stream.size());
    // x + width and y + height wrap in 64 bits.
    CIP_Engine* out = CIP_Crop(&manager).engine(in, 2, 1, kHuge - 1, kHuge);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->header()->width, 8u);
    EXPECT_EQ(out->header()->height, 2u);
    std::vector<uint8_t> bytes;
    cip_test::pull(cip_test::TestSink(&manager).engine(out, &bytes));
    EXPECT_EQ(bytes, stream_of({{}, {{0, 6}}}));
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
  }
  EXPECT_EQ(leaked, 0u);
}

TEST(Crop, SkippingTheFirstLineBeforeReadingStartsOneLineLower) {
  Image in = random_image(7, 9, 8, 1, 4);
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_Header header(&manager);
    set_header(header, in);
    CIP_Engine* source = CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size());
    CIP_Engine* band = CIP_Crop(&manager).engine(source, 0, 3, 7, 4);
    ASSERT_NE(band, nullptr);
    CIP_SrcBuffer* reader = band->src_buffer();
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->block_bytes(7));
    // The crop covers source rows 3 to 6. Skipping before the first get() must drop row 3 and not
    // row 0, which leaves rows 4 to 6, bytes 28 to 48.
    EXPECT_TRUE(reader->skip());
    std::vector<uint8_t> got;
    for (const uint8_t* p; (p = reader->get(nullptr)) != nullptr; reader->release()) got.insert(got.end(), p, p + 7);
    EXPECT_EQ(got, std::vector<uint8_t>(in.data.begin() + 4 * 7, in.data.begin() + 7 * 7));
    // The test took this reader itself and passes it to no sink, so it destroys it before
    // terminating the manager.
    reader->destroy();
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
