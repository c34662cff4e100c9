// The PNG reader against netpbm's pnmtopng and pngtopam.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "core/png/source/cip_pnginfo.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Turns each index into its three palette bytes. An index past the table adds nothing, so the
// result is too short and the comparison fails. With 9 palette bytes, index 2 ends at byte 8 and
// is used, while index 3 would end at byte 11 and is dropped.
std::vector<uint8_t> apply_palette(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> out;
  for (uint8_t i : indices)
    if (size_t(i) * 3 + 2 < palette.size()) out.insert(out.end(), palette.begin() + i * 3, palette.begin() + i * 3 + 3);
  return out;
}

// The colours for k = 0, 1, 2 are (0, 200, 0), (90, 150, 7) and (180, 100, 14). The first is
// 00/c8/00, the one made transparent in a case below, so the two have to change together.
std::vector<uint8_t> few_colours(int width, int height) {
  return raster_support::few_colours(width, height, 2, 3, [](int k) {
    return std::array<uint8_t, 3>{uint8_t(k * 90), uint8_t(200 - k * 50), uint8_t(k * 7)};
  });
}

}  // namespace

// Each case writes a PNG with pnmtopng, lets pngtopam and the library read the same file, and
// compares the pixels. The comparison depends on how the two outputs differ by design.
TEST(PNGReader, PnmtopngFilesMatchPngtopam) {
  cip_test::TempDir dir("png");
  ASSERT_TRUE(dir.ok());
  write_file(dir.file("rgb.ppm"), make_pnm(23, 9, 3, 8));
  write_file(dir.file("gray.pgm"), make_pnm(17, 6, 1, 8));
  write_file(dir.file("bits.pbm"), make_pnm(21, 5, 1, 1));
  write_file(dir.file("few.ppm"), few_colours(15, 4));
  // Kept in memory as well as on disk, because the blending case computes its expected pixels from
  // it.
  const std::vector<uint8_t> alpha = make_pnm(23, 9, 1, 8, 99);
  write_file(dir.file("alpha.pgm"), alpha);
  // 16-bit samples that do not fit 8 bits, so pnmtopng keeps 16.
  std::vector<uint8_t> deep = bytes_of("P5\n11 4\n65535\n");
  // The first sample is 0x0B30. Its two bytes differ, so it is no 8-bit value scaled up, and
  // dropping to 8 bits would lose something.
  for (int i = 0; i < 11 * 4 * 2; ++i) deep.push_back(static_cast<uint8_t>(i * 37 + 11));
  write_file(dir.file("deep.pgm"), deep);
  // How the library's bytes relate to the peer's. PBM uses 1 for black where PNG gray uses 1 for
  // white, hence kInverted; PNM stores 16-bit samples high byte first where the library uses host
  // order, hence kSwapped16.
  enum Compare { kSame, kInverted, kPalette, kSwapped16, kScaled4, kWithin1 };
  // The library widens 2- and 4-bit grays to 8 bits, so for depths 3 and 15 the peer is scaled to
  // 255 as well: 1 of 3 becomes 85, 1 of 15 becomes 17. Alpha without a background colour is
  // expected to leave the colours alone.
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
    // A tool that is absent or fails is noticed here, not later as a puzzling difference in
    // pixels.
    ASSERT_FALSE(png.empty());
    write_file(dir.file("in.png"), png);
    std::vector<uint8_t> peer = run_tool(dir, "cat in.png | " + std::string(c.peer));
    ASSERT_FALSE(peer.empty());
    std::vector<uint8_t> expected = pnm_pixels(peer);
    if (c.compare == kWithin1) {
      // Plain blending over the bKGD colour, computed here.
      const std::vector<uint8_t> a = pnm_pixels(alpha);
      const int background[3] = {0x20, 0x40, 0xC0};
      // There is one alpha per pixel but three samples, hence i / 3 and i % 3. Adding 127 rounds
      // to the nearest value: sample 100 with alpha 128 over background 32 gives (12800 + 4064 +
      // 127) / 255 = 66.
      for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<uint8_t>((expected[i] * a[i / 3] + background[i % 3] * (255 - a[i / 3]) + 127) / 255);
    }
    Shape shape;
    decode_jobs::Outcome o =
        read_raster(png, {CIP_FORMAT_SUNRAS, CIP_FORMAT_PNG, CIP_FORMAT_PNM, CIP_FORMAT_TIFF}, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(shape.samples, c.samples);
    // The index width is pnmtopng's choice, so palette cases are not held to a depth.
    if (c.compare != kPalette) {
      EXPECT_EQ(shape.bits, c.bits);
    }
    // A copy, since some comparisons below change the bytes in place.
    std::vector<uint8_t> got = o.bytes;
    switch (c.compare) {
      case kInverted:
        for (uint8_t& b : got) b = static_cast<uint8_t>(~b);
        // Inverting also sets the padding, which the peer leaves at 0. A line is 3 bytes, so bytes
        // 2, 5, 8 and so on hold the last 5 pixels, and 0xF8 keeps just those.
        for (size_t i = 2; i < got.size(); i += 3) got[i] &= 0xF8;  // 21 pixels: 3 pad bits per line
        EXPECT_EQ(got, expected);
        break;
      case kPalette: {
        // Three colours: pnmtopng may write 1- or 2-bit indices; ours come one per byte from 2 bits.
        EXPECT_EQ(shape.colour, CIP_ColorType_s_rgb::instance());
        // apply_palette() takes one index per byte, so packed 1-bit indices cannot go through it.
        if (shape.bits == 8) {
          EXPECT_EQ(apply_palette(got, shape.palette), expected);
        }
        break;
      }
      case kSwapped16:
        ASSERT_EQ(got.size(), expected.size());
        // Back to high byte first, as PNM has it.
        for (size_t i = 0; i + 1 < got.size(); i += 2) std::swap(got[i], got[i + 1]);
        EXPECT_EQ(got, expected);
        break;
      case kWithin1:
        // The loop indexes both vectors by the size of one, so the sizes must agree first.
        ASSERT_EQ(got.size(), expected.size());
        // Two ways of rounding the same blend may differ by one step; anything more is an error.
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
  // Unit 1 is the metre in PNG and comes out as 4 in the library's numbering; unit 0 means unknown
  // and stays 0. The two figures differ, so swapped axes would show.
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
  // Without compression the 1200 pixels make up most of the file, so cutting it in half lands in
  // the image data and leaves the header whole.
  std::vector<uint8_t> good = run_tool(dir, "pnmtopng -compression 0 g.pgm");
  ASSERT_GT(good.size(), 100u);
  std::vector<uint8_t> bad_crc = good;
  // 8 bytes of signature, 4 of length, 4 of type and 13 of data come before it: 8 + 4 + 4 + 13 =
  // 29.
  bad_crc[29] ^= 1;  // IHDR's CRC
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() / 2);
  // The length is given because the text holds zero bytes; without it the string would end after
  // "II*".
  std::vector<uint8_t> tiff = bytes_of(std::string("II*\0\x08\0\0\0\0\0\0\0", 12));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // Serves both checks below: whether the info loads and whether the front end builds an engine.
    // The cut file passes both and fails only when its pixels are read.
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
        // A refusal, silent or not, leaves the stream at its start for another reader.
        EXPECT_EQ(in->position(), 0);
      }
      EXPECT_EQ(static_cast<uint32_t>(m.status().code()), c.built ? 0u : c.code);
    }
    in->destroy();
    decode_jobs::Outcome o = read_raster(c.file, {CIP_FORMAT_PNG});
    EXPECT_EQ(o.built, c.built);
    // When the info refuses without a code, the front end has no format left to try and reports
    // that itself.
    EXPECT_EQ(o.code, c.code == 0 ? 0x81000000u : c.code) << o.text;
    EXPECT_EQ(o.leaked, 0u);
  }
  // A second page of a PNG is not there.
  decode_jobs::Outcome o = read_raster(good, {CIP_FORMAT_PNG}, nullptr, 1);
  // Pages count from 0, so the 1 above asks for the second.
  EXPECT_FALSE(o.built);
}

namespace {

// High byte first, as PNG stores its numbers: 0x01020304 becomes 1, 2, 3, 4. The shift is signed
// so that the loop can end by going below 0.
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the CRC covers type and data; that is why those two are
// joined first. `type` must have at least four characters.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  put_be32(png, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put_be32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
  // compress() takes the room available in `size` and leaves the used length there. The second
  // resize cuts off the unused end.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, raw.data(), uLong(raw.size())) != Z_OK) return {};
  out.resize(size);
  return out;
}

// A 2x1 8-bit RGB PNG with the given chunks between IHDR and IDAT.
std::vector<uint8_t> png_with(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, 2);
  put_be32(ihdr, 1);
  // Depth 8, colour type 2 for RGB, then compression, filter and interlace methods, all 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  for (const auto& c : chunks) chunk(png, c.first, c.second);
  // The leading 0 is the line's filter type; the other six bytes are the two pixels.
  chunk(png, "IDAT", deflated({0, 1, 2, 3, 4, 5, 6}));
  chunk(png, "IEND", {});
  return png;
}

// A small RGB profile that Debian's Ghostscript installs (libpng checks the
// profile's header and tag table, so a made-up one is dropped).
std::vector<uint8_t> icc_profile() { return read_file("/usr/share/color/icc/ghostscript/a98.icc"); }

}  // namespace

TEST(PNGReader, InfoCopiesTheAncillaryChunks) {
  std::vector<uint8_t> time{0x07, 0xEA, 12, 17, 13, 56, 14};  // 2026-12-17 13:56:14
  std::vector<uint8_t> offs;
  // -25 is stored as its two's complement, 0xFFFFFFE7, and has to come back signed.
  put_be32(offs, uint32_t(-25));
  put_be32(offs, 40);
  offs.push_back(1);
  // The unit byte is a literal of its own because "\x010" would be read as one longer escape. A
  // zero byte separates width and height, and it is added as a counted string since a literal
  // would end there.
  const std::string scal_text = std::string("\x01") + "0.5" + std::string(1, '\0') + "0.25";
  std::vector<uint8_t> scal(scal_text.begin(), scal_text.end());
  // The profile's name, its closing zero and compression method 0; the deflated profile follows.
  std::vector<uint8_t> iccp{'c', 'a', 'm', 0, 0};
  // An ICC profile has a 128-byte header and a 4-byte tag count, so anything up to 132 bytes has
  // no tags. A missing file stops the test here too.
  ASSERT_GT(icc_profile().size(), 132u);
  const std::vector<uint8_t> profile = deflated(icc_profile());
  iccp.insert(iccp.end(), profile.begin(), profile.end());
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"sRGB and the rest", png_with({{"sBIT", {5, 6, 7}}, {"sRGB", {2}}, {"tIME", time}, {"bKGD", {0, 9, 0, 8, 0, 7}},
                                      {"oFFs", offs}, {"sCAL", scal}})},
      {"iCCP", png_with({{"iCCP", iccp}})},
      {"none", png_with({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cip_test::TestManager m;
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(c.file.data()),
                                                             static_cast<int64_t>(c.file.size()));
    ASSERT_NE(in, nullptr);
    {
      CIP_PNGInfo info(&m);
      ASSERT_TRUE(info.load(in)) << m.status().text();
      // The first letter of the case name decides what is expected, so renaming a case changes its
      // checks.
      const bool rest = c.name[0] == 's', icc = c.name[0] == 'i';
      EXPECT_EQ(info.has_srgb(), rest);
      // PNG's rendering intents run from 0 to 3, so 4 can stand for an absent chunk.
      EXPECT_EQ(info.srgb_intent(), rest ? 2 : 4);
      EXPECT_EQ(info.has_sbit(), rest);
      EXPECT_EQ(info.has_time(), rest);
      EXPECT_EQ(info.has_background(), rest);
      EXPECT_EQ(info.has_offset(), rest);
      EXPECT_EQ(info.has_scale(), rest);
      EXPECT_EQ(info.has_iccp(), icc);
      if (rest) {
        EXPECT_EQ(info.significant_bits().red, 5u);
        EXPECT_EQ(info.significant_bits().green, 6u);
        EXPECT_EQ(info.significant_bits().blue, 7u);
        const CIP_PNGTime& t = info.time();
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  std::vector<int>({2026, 12, 17, 13, 56, 14}));
        EXPECT_EQ(info.background().red, 9);
        EXPECT_EQ(info.background().green, 8);
        EXPECT_EQ(info.background().blue, 7);
        EXPECT_EQ(info.offset().x, -25);
        EXPECT_EQ(info.offset().y, 40);
        EXPECT_EQ(info.offset().unit, 1);
        EXPECT_EQ(info.scale().width, 0.5);
        EXPECT_EQ(info.scale().height, 0.25);
        EXPECT_EQ(info.scale().unit, 1);
      } else {
        // Units for absent chunks also lie outside what PNG defines: 0 and 1 for oFFs, 1 and 2 for
        // sCAL.
        EXPECT_EQ(info.offset().unit, 2);
        EXPECT_EQ(info.scale().unit, 3);
      }
      if (icc) {
        EXPECT_STREQ(info.profile().name, "cam");
        const std::vector<uint8_t> want = icc_profile();
        // Must hold before the next check, which reads as many bytes as the file on disk has.
        ASSERT_EQ(info.profile().length, want.size());
        EXPECT_EQ(std::vector<uint8_t>(info.profile().data, info.profile().data + want.size()), want);
      }
    }
    in->destroy();
  }
}

TEST(PNGReader, PageFileListReportsLibpngMessages) {
  std::vector<uint8_t> bad_crc = png_with({});
  bad_crc[29] ^= 1;
  std::vector<uint8_t> no_width = png_with({});
  // The width follows the signature, length and type: 8 + 4 + 4 = 16.
  std::fill(no_width.begin() + 16, no_width.begin() + 20, 0);
  // The CRC is made anew over the 4 type bytes and 13 data bytes, so that the zero width is what
  // gets reported and not a wrong checksum.
  const uint32_t crc = uint32_t(crc32(0, no_width.data() + 12, 17));
  for (int i = 0; i < 4; ++i) no_width[29 + i] = uint8_t(crc >> (24 - 8 * i));
  std::vector<uint8_t> not_png = png_with({});
  not_png[1] = 'X';
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"IHDR CRC", bad_crc, 0x80400000, "CIP_PNGInfoInternal::initiate()"},
      {"width 0", no_width, 0x80200000, "CIP_PNGInfoInternal::initiate()"},
      // "Not a PNG file" is a quiet refusal: the list runs out.
      {"signature", not_png, 0x81000000, "CIP_ReadRaster::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several formats follow PNG in this list. A damaged PNG must end the search with its own
    // message; if the search went on, the text would be the front end's, as in the signature case.
    decode_jobs::Outcome o = read_raster(c.file, {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_JPEG_ADOBE,
                                                  CIP_FORMAT_JFIF, CIP_FORMAT_MPF, CIP_FORMAT_EXIF_JPEG,
                                                  CIP_FORMAT_JPEG, CIP_FORMAT_INTERNAL, CIP_FORMAT_PNG,
                                                  CIP_FORMAT_PNM, CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF});
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code) << o.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
}
