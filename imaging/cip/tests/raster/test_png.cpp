// The PNG reader against netpbm's pnmtopng and pngtopam.
#include <gtest/gtest.h>

#include "core/png/source/cip_pnginfo.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

std::vector<uint8_t> apply_palette(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> out;
  for (uint8_t i : indices)
    if (size_t(i) * 3 + 2 < palette.size()) out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
  return out;
}

std::vector<uint8_t> few_colours(int width, int height) {
  return raster_support::few_colours(width, height, 2, 3, [](int k) {
    return std::array<uint8_t, 3>{uint8_t(k * 90), uint8_t(200 - k * 50), uint8_t(k * 7)};
  });
}

}  // namespace

TEST(PNGReader, PnmtopngFilesMatchPngtopam) {
  cip_test::TempDir dir("png");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("rgb.ppm"), make_pnm(23, 9, 3, 8));
  write_file(dir.file("gray.pgm"), make_pnm(17, 6, 1, 8));
  write_file(dir.file("bits.pbm"), make_pnm(21, 5, 1, 1));
  write_file(dir.file("few.ppm"), few_colours(15, 4));
  const std::vector<uint8_t> alpha = make_pnm(23, 9, 1, 8, 99);
  write_file(dir.file("alpha.pgm"), alpha);
  // 16-bit samples that do not fit 8 bits, so pnmtopng keeps 16.
  std::vector<uint8_t> deep = bytes_of("P5\n11 4\n65535\n");
  for (int i = 0; i < 11 * 4 * 2; ++i) deep.push_back(static_cast<uint8_t>(i * 37 + 11));
  write_file(dir.file("deep.pgm"), deep);
  enum Compare { kSame, kInverted, kPalette, kSwapped16, kScaled4, kWithin1 };
  struct Case {
    const char* make;
    const char* peer;
    Compare compare;
    uint16_t bits, samples;
  } cases[] = {
      {"pnmtopng -force rgb.ppm", "pngtopam", kSame, 8, 3},
      {"pnmtopng -force -interlace rgb.ppm", "pngtopam", kSame, 8, 3},
      {"pnmtopng -force -size '3780 3780 1' rgb.ppm", "pngtopam", kSame, 8, 3},
      {"pnmtopng gray.pgm", "pngtopam", kSame, 8, 1},
      {"pnmtopng bits.pbm", "pngtopam", kInverted, 1, 1},
      {"pnmtopng few.ppm", "pngtopam", kPalette, 1, 1},
      {"pnmtopng -transparent=rgb:00/c8/00 few.ppm", "pngtopam", kPalette, 1, 1},
      {"pnmdepth 3 gray.pgm | pnmtopng", "pngtopam | pnmdepth 255", kSame, 8, 1},
      {"pnmdepth 15 gray.pgm | pnmtopng", "pngtopam | pnmdepth 255", kSame, 8, 1},
      {"pnmtopng deep.pgm", "pngtopam", kSwapped16, 16, 1},
      {"pnmtopng -force -alpha=alpha.pgm rgb.ppm", "pngtopam", kSame, 8, 3},
      {"pnmtopng -force -alpha=alpha.pgm -background=rgb:20/40/c0 rgb.ppm", "pngtopam", kWithin1, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make);
    std::vector<uint8_t> png = run_tool(dir, c.make);
    ASSERT_FALSE(png.empty());
    write_file(dir.file("in.png"), png);
    std::vector<uint8_t> peer = run_tool(dir, "cat in.png | " + std::string(c.peer));
    ASSERT_FALSE(peer.empty());
    std::vector<uint8_t> expected = pnm_pixels(peer);
    if (c.compare == kWithin1) {
      // Plain blending over the bKGD colour, computed here.
      const std::vector<uint8_t> a = pnm_pixels(alpha);
      const int background[3] = {0x20, 0x40, 0xC0};
      for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<uint8_t>((expected[i] * a[i / 3] + background[i % 3] * (255 - a[i / 3]) + 127) / 255);
    }
    Shape shape;
    decode_jobs::Outcome o =
        read_raster(png, {CIP_FORMAT_SUNRAS, CIP_FORMAT_PNG, CIP_FORMAT_PNM, CIP_FORMAT_TIFF}, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.samples, c.samples);
    if (c.compare != kPalette) {
      EXPECT_EQ(shape.bits, c.bits);
    }
    std::vector<uint8_t> got = o.bytes;
    switch (c.compare) {
      case kInverted:
        for (uint8_t& b : got) b = static_cast<uint8_t>(~b);
        for (size_t i = 2; i < got.size(); i += 3) got[i] &= 0xF8;  // 21 pixels: 3 pad bits per line
        EXPECT_EQ(got, expected);
        break;
      case kPalette: {
        // Three colours: pnmtopng may write 1- or 2-bit indices; ours come one per byte from 2 bits.
        EXPECT_EQ(shape.colour, CIP_ColorType_s_rgb::instance());
        if (shape.bits == 8) {
          EXPECT_EQ(apply_palette(got, shape.palette), expected);
        }
        break;
      }
      case kSwapped16:
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i + 1 < got.size(); i += 2) std::swap(got[i], got[i + 1]);
        EXPECT_EQ(got, expected);
        break;
      case kWithin1:
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_LE(std::abs(int(got[i]) - int(expected[i])), 1) << i;
        break;
      default:
        EXPECT_EQ(got, expected);
    }
  }
}

TEST(PNGReader, ResolutionComesFromPhys) {
  cip_test::TempDir dir("pngphys");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("g.pgm"), make_pnm(4, 2, 1, 8));
  for (int unit : {1, 0}) {
    std::vector<uint8_t> png = run_tool(dir, "pnmtopng -size '3780 2000 " + std::to_string(unit) + "' g.pgm");
    ASSERT_FALSE(png.empty());
    cip_test::TestManager m;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(png.data()),
                                                             static_cast<int64_t>(png.size()));
    ASSERT_NE(in, nullptr);
    {
      CIP_PNGInfo info(&m);
      ASSERT_TRUE(info.load(in));
      EXPECT_EQ(info.resolution_info().x(), 3780.0);
      EXPECT_EQ(info.resolution_info().y(), 2000.0);
      EXPECT_EQ(info.resolution_info().unit(), unit == 1 ? 4 : 0);
    }
    in->destroy();
  }
}

TEST(PNGReader, DamagedFilesAreReportedAndOtherDataRefusedSilently) {
  cip_test::TempDir dir("pngbad");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("g.pgm"), make_pnm(40, 30, 1, 8));
  std::vector<uint8_t> good = run_tool(dir, "pnmtopng -compression 0 g.pgm");
  ASSERT_GT(good.size(), 100u);
  std::vector<uint8_t> bad_crc = good;
  bad_crc[29] ^= 1;  // IHDR's CRC
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() / 2);
  std::vector<uint8_t> tiff = bytes_of(std::string("II*\0\x08\0\0\0\0\0\0\0", 12));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool built;
    uint32_t code;
  } cases[] = {
      {"IHDR CRC", bad_crc, false, 0x80400000},
      {"cut data", cut, true, 0x80400000},
      {"TIFF", tiff, false, 0},
      {"short", bytes_of("\x89PNG"), false, 0x80400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cip_test::TestManager m;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(c.file.data()),
                                                             static_cast<int64_t>(c.file.size()));
    ASSERT_NE(in, nullptr);
    {
      CIP_PNGInfo info(&m);
      const bool loaded = info.load(in);
      EXPECT_EQ(loaded, c.built);
      if (!loaded) {
        EXPECT_EQ(in->position(), 0);
      }
      EXPECT_EQ(static_cast<uint32_t>(m.status().code()), c.built ? 0u : c.code);
    }
    in->destroy();
    decode_jobs::Outcome o = read_raster(c.file, {CIP_FORMAT_PNG});
    EXPECT_EQ(o.built, c.built);
    EXPECT_EQ(o.code, c.code == 0 ? 0x81000000u : c.code) << o.text;
    EXPECT_EQ(o.leaked, 0u);
  }
  // A second page of a PNG is not there.
  decode_jobs::Outcome o = read_raster(good, {CIP_FORMAT_PNG}, nullptr, 1);
  EXPECT_FALSE(o.built);
}
