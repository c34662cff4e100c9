// The Sun raster reader against netpbm's pnmtorast and rasttopnm, and files
// written here for the types and depths pnmtorast does not make.
#include <gtest/gtest.h>

#include "core/sunras/source/cip_sunrasinfo.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Most significant byte first, as Sun raster headers are stored: 0x59A66A95 goes out as 59 A6 6A
// 95.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Builds the 32-byte header of eight words. The fifth, the data length, is 0 in every file made
// here, so the reader has to work from width, height and depth.
std::vector<uint8_t> sun_header(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, uint32_t map_type,
                                uint32_t map_length) {
  std::vector<uint8_t> out;
  for (uint32_t v : {0x59A66A95u, width, height, depth, 0u, type, map_type, map_length}) put_u32(out, v);
  return out;
}

// A P6 picture of few colours, so pnmtorast writes a colour map.
std::vector<uint8_t> few_colours(int width, int height) {
  // The namespace must be spelled out: an unqualified name would find only this two-argument
  // function and not the shared one.
  return raster_support::few_colours(width, height, 3, 5, [](int k) {
    return std::array<uint8_t, 3>{uint8_t(k * 50), uint8_t(255 - k * 40), uint8_t(k * 17 + 3)};
  });
}

}  // namespace

// One file from pnmtorast goes both to our reader and to rasttopnm, and the pixels must agree.
// Lines are padded to an even number of bytes, so width 21 at 24 bits stores 63 bytes plus one,
// while width 24 stores 72 with no padding.
TEST(SunrasReader, PnmtorastFilesMatchRasttopnm) {
  cip_test::TempDir dir("sunras");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
    uint16_t bits, samples;
  } cases[] = {
      {"1-bit", make_pnm(21, 9, 1, 1), 1, 1},
      {"8-bit map", few_colours(17, 6), 8, 1},
      {"24-bit odd width", make_pnm(21, 15, 3, 8), 8, 3},
      {"24-bit even width", make_pnm(24, 12, 3, 8), 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("in.pnm"), c.source);
    std::vector<uint8_t> ras = run_tool(dir, "pnmtorast -standard in.pnm");
    ASSERT_FALSE(ras.empty());
    write_file(dir.file("in.ras"), ras);
    std::vector<uint8_t> peer = run_tool(dir, "rasttopnm in.ras");
    ASSERT_FALSE(peer.empty());
    Shape shape;
    decode_jobs::Outcome o = read_raster(ras, {CIP_FORMAT_SUNRAS, CIP_FORMAT_PNM, CIP_FORMAT_TIFF}, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.bits, c.bits);
    EXPECT_EQ(shape.samples, c.samples);
    std::vector<uint8_t> got = o.bytes;
    if (c.bits == 8 && c.samples == 1) {
      // Indices through the palette give the peer's colours.
      ASSERT_FALSE(shape.palette.empty());
      EXPECT_EQ(shape.colour, CIP_ColorType_s_rgb::instance());
      got.clear();
      for (uint8_t i : o.bytes) {
        // Entry i takes palette bytes 3i to 3i + 2, so index 2 needs bytes 6 to 8. The check comes
        // before the copy, which would otherwise run past the palette.
        ASSERT_LT(size_t(i) * 3 + 2, shape.palette.size());
        got.insert(got.end(), shape.palette.begin() + i * 3, shape.palette.begin() + i * 3 + 3);
      }
    }
    EXPECT_EQ(got, pnm_pixels(peer));
  }
  // Run-length coded files are described but not read.
  write_file(dir.file("in.pnm"), make_pnm(8, 4, 3, 8));
  std::vector<uint8_t> rle = run_tool(dir, "pnmtorast -rle in.pnm");
  ASSERT_FALSE(rle.empty());
  decode_jobs::Outcome o = read_raster(rle, {CIP_FORMAT_SUNRAS});
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x81000000u);
}

TEST(SunrasReader, TypesDepthsAndMapsWrittenHere) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool ok;
    uint32_t code;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto with = [](std::vector<uint8_t> v, std::initializer_list<uint8_t> tail) {
    v.insert(v.end(), tail);
    return v;
  };
  // Type 1 stores blue first, so 10 20 30 must come out as 30 20 10. The fourth byte pads the
  // three-byte line to an even length and is not delivered.
  cases.push_back({"standard 24-bit reversed", with(sun_header(1, 1, 24, 1, 0, 0), {0x10, 0x20, 0x30, 0}), true, 0,
                   {0x30, 0x20, 0x10}});
  cases.push_back({"type 3 kept", with(sun_header(1, 1, 24, 3, 0, 0), {0x10, 0x20, 0x30, 0}), true, 0,
                   {0x10, 0x20, 0x30}});
  // All four bytes of a 32-bit pixel change order, each pixel by itself: 1 2 3 4 becomes 4 3 2 1.
  cases.push_back({"old 32-bit reversed", with(sun_header(1, 2, 32, 0, 0, 0), {1, 2, 3, 4, 5, 6, 7, 8}), true, 0,
                   {4, 3, 2, 1, 8, 7, 6, 5}});
  // The three bytes of 9 are the map. They must be stepped over, or they would be taken for the
  // first pixel; the six bytes of the two pixels need no padding.
  cases.push_back({"24-bit map skipped", with(sun_header(2, 1, 24, 3, 1, 3), {9, 9, 9, 1, 2, 3, 4, 5, 6}), true,
                   0, {1, 2, 3, 4, 5, 6}});
  cases.push_back({"8-bit gray", with(sun_header(3, 1, 8, 1, 0, 0), {7, 8, 9, 0}), true, 0, {7, 8, 9}});
  cases.push_back({"map length 0", with(sun_header(1, 1, 8, 1, 1, 0), {0, 0}), false, 0x80200000, {}});
  // Ten bytes cannot be split into three planes of equal length.
  cases.push_back({"map length 10", with(sun_header(1, 1, 8, 1, 1, 10), {0, 0}), false, 0x80200000, {}});
  cases.push_back({"depth 16", with(sun_header(1, 1, 16, 1, 0, 0), {0, 0}), false, 0x80200000, {}});
  cases.push_back({"map type 2", with(sun_header(1, 1, 8, 1, 2, 0), {0, 0}), false, 0x80200000, {}});
  cases.push_back({"type 4", with(sun_header(1, 1, 8, 4, 0, 0), {0, 0}), false, 0x80200000, {}});
  cases.push_back({"width 0", with(sun_header(0, 1, 8, 1, 0, 0), {0, 0}), false, 0x80200000, {}});
  // The magic is whole but the width is cut, so this is reported as short data instead of being
  // passed over as some other format.
  cases.push_back({"short header", std::vector<uint8_t>{0x59, 0xA6, 0x6A, 0x95, 0, 0}, false, 0x80400000, {}});
  cases.push_back({"map cut", with(sun_header(1, 1, 8, 1, 1, 768), {1, 2, 3}), false, 0x80400000, {}});
  // A header naming a 4 GB map in a file of a few bytes: refused before any memory is asked for.
  cases.push_back({"map past the data", with(sun_header(1, 1, 8, 1, 1, 0xFFFFFFFFu), {1, 2, 3}), false, 0x80400000, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode_jobs::Outcome o = read_raster(c.file, {CIP_FORMAT_SUNRAS});
    EXPECT_EQ(o.ok, c.ok) << o.text;
    if (c.ok) {
      EXPECT_EQ(o.bytes, c.bytes);
    } else {
      // These faults lie in the header or the map, so the refusal comes before a decoder is built.
      EXPECT_FALSE(o.built);
      EXPECT_EQ(o.code, c.code);
    }
  }
}

// The map holds 256 red bytes, then 256 green, then 256 blue, while the palette is kept as
// triples. Entry 1, at palette bytes 3 to 5, is therefore gathered from map bytes 1, 257 and 513.
TEST(SunrasReader, PaletteEntriesComeFromTheThreePlanes) {
  std::vector<uint8_t> file = sun_header(2, 1, 8, 1, 1, 768);
  for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>(i * 7));
  file.insert(file.end(), {1, 0});
  Shape shape;
  decode_jobs::Outcome o = read_raster(file, {CIP_FORMAT_SUNRAS}, &shape);
  ASSERT_TRUE(o.ok) << o.text;
  ASSERT_EQ(shape.palette.size(), 768u);
  EXPECT_EQ(shape.palette[3], uint8_t(1 * 7));
  EXPECT_EQ(shape.palette[4], uint8_t(257 * 7));
  EXPECT_EQ(shape.palette[5], uint8_t(513 * 7));
  // The decoded pixels stay indices; the palette is handed over beside them and not applied.
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 0}));
}

TEST(SunrasReader, OtherDataIsRefusedSilentlyInPlace) {
  // The lengths are given because these texts contain zero bytes, at which a plain literal would
  // end.
  for (const std::string& text : {std::string("II*\0\x08\0\0\0", 8), std::string("BM\x36\0\0\0\0\0", 8),
                                  std::string("P6 1 1 255\n\1\2\3", 14)}) {
    cip_test::TestManager m;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(text.data()),
                                                             static_cast<int64_t>(text.size()));
    ASSERT_NE(in, nullptr);
    {
      CIP_SunrasInfo info(&m);
      EXPECT_FALSE(info.load(in));
    }
    // Back at the start and with no status stored, the same storage can be offered to the next
    // reader.
    EXPECT_EQ(in->position(), 0);
    EXPECT_NO_STATUS(m);
    in->destroy();
  }
}
