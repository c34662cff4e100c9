// The BMP and DIB reader against netpbm's ppmtobmp and bmptopnm and
// ImageMagick's writer, files written here for the forms neither writes, and a
// table of damaged headers.
#include <gtest/gtest.h>

#include <sstream>

#include "core/dib/source/cip_dibinfo.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Checks the BMP reader by decoding the same bytes twice, once through the front end and once with
// bmptopnm, or against values worked out by hand. Files come from converters or from a Dib
// description that make_dib lays out as a headerless DIB or a full BMP. For the peer comparisons
// with converted files and hand-written forms, as_rgb and peer_rgb bring both decodes to plain RGB
// triples. The later tests compare raw output, status codes and texts, so they depend on the
// reader's exact messages.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The defaults describe a 1 x 1 picture of 24 bits without compression, so a test sets just the
// fields it is about. A negative height means that the top line is stored first.
struct Dib {
  uint32_t size = 40;
  int32_t width = 1, height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  // When 0, make_dib writes the number of table entries instead; another value is written as it
  // is, even if it disagrees with the table.
  uint32_t colours_used = 0;
  std::vector<uint32_t> masks;   // written behind the header (40-byte form) or inside it
  std::vector<uint32_t> table;   // 0x00RRGGBB entries
  std::vector<uint8_t> pixels;   // as stored
  uint32_t colour_space = 0;
  int64_t pixel_offset = -1;     // -1: right behind the table
};

// A DIB (info header, masks, table, pixels) and, with file, its BMP form.
std::vector<uint8_t> make_dib(const Dib& d, bool file) {
  // Collects all that precedes the pixels, because its final length gives both the file size and
  // the default pixel offset of the BMP form.
  std::vector<uint8_t> h;
  put32(h, d.size);
  // This short header has 16-bit dimensions and no place for compression, colour count or masks,
  // so those fields of d are ignored here.
  if (d.size == 12) {
    put16(h, uint32_t(d.width) & 0xFFFF);
    put16(h, uint32_t(d.height) & 0xFFFF);
    put16(h, 1);
    put16(h, d.bits);
  } else {
    put32(h, uint32_t(d.width));
    put32(h, uint32_t(d.height));
    put16(h, 1);
    put16(h, d.bits);
    put32(h, d.compression);
    put32(h, 0);
    put32(h, 2835);
    put32(h, 2835);
    put32(h, d.colours_used ? d.colours_used : uint32_t(d.table.size()));
    put32(h, 0);
    if (d.size > 40) {
      // Four masks are written even if fewer are given, the rest as 0, which brings the header to
      // 56 bytes. A colour space thus fits only in a longer one.
      for (size_t i = 0; i < 4; ++i) put32(h, i < d.masks.size() ? d.masks[i] : 0);
      if (d.size > 56) put32(h, d.colour_space);
      while (h.size() < d.size) h.push_back(0);
      // Matters for a 52-byte header: the four masks have already filled 56 bytes, and the surplus
      // fourth mask is cut off again.
      h.resize(d.size);
    } else {
      for (uint32_t m : d.masks) put32(h, m);
    }
  }
  // Entries are stored blue, green, red, so 0xFF0000 becomes 00 00 FF. The 12-byte header has
  // three-byte entries; the others take a fourth byte of 0.
  for (uint32_t e : d.table) {
    h.push_back(uint8_t(e));
    h.push_back(uint8_t(e >> 8));
    h.push_back(uint8_t(e >> 16));
    if (d.size != 12) h.push_back(0);
  }
  if (!file) {
    h.insert(h.end(), d.pixels.begin(), d.pixels.end());
    return h;
  }
  std::vector<uint8_t> out{'B', 'M'};
  put32(out, uint32_t(14 + h.size() + d.pixels.size()));
  put32(out, 0);
  // With a 40-byte header and no table this is 14 + 40 = 54. An explicit offset is written
  // unchecked, which lets a test point into the headers or past the end.
  put32(out, d.pixel_offset >= 0 ? uint32_t(d.pixel_offset) : uint32_t(14 + h.size()));
  out.insert(out.end(), h.begin(), h.end());
  out.insert(out.end(), d.pixels.begin(), d.pixels.end());
  return out;
}

// Our output as 8-bit RGB triples, through the palette or the gray sense.
std::vector<uint8_t> as_rgb(const decode_jobs::Outcome& o, const Shape& s) {
  std::vector<uint8_t> rgb;
  // Colour output of 8 bits is already in the form wanted. What follows expects one sample per
  // pixel, of 1 bit or of one whole byte.
  if (s.samples == 3 && s.bits == 8) return o.bytes;
  // One-bit lines are rounded up to whole bytes: 19 pixels take (19 + 7) / 8 = 3.
  const uint64_t line = (s.width * s.bits + 7) / 8;
  for (uint64_t y = 0; y < s.height; ++y)
    for (uint64_t x = 0; x < s.width; ++x) {
      uint32_t v = s.bits == 1 ? (o.bytes[y * line + x / 8] >> (7 - x % 8)) & 1 : o.bytes[y * line + x];
      if (!s.palette.empty()) {
        // An index without a palette entry gives an empty result, which cannot equal the peer's
        // pixels, so the comparison fails and nothing is read past the palette.
        if (v * 3 + 2 >= s.palette.size()) return {};
        rgb.insert(rgb.end(), s.palette.begin() + v * 3, s.palette.begin() + v * 3 + 3);
        continue;
      }
      uint8_t g = s.bits == 1 ? uint8_t(v ? 255 : 0) : uint8_t(v);
      // In the reversed sense 0 is white, so the value is turned round before it is compared.
      if (s.colour == CIP_ColorType_gray_reverse::instance()) g = uint8_t(255 - g);
      rgb.insert(rgb.end(), {g, g, g});
    }
  return rgb;
}

// bmptopnm's decode of a file, as 8-bit PPM pixels.
std::vector<uint8_t> peer_rgb(const cip_test::TempDir& dir, const std::vector<uint8_t>& bmp) {
  write_file(dir.file("peer.bmp"), bmp);
  // ppmtoppm turns bilevel and gray output into RGB as well, so the result has three bytes per
  // pixel whatever bmptopnm chose to write.
  std::vector<uint8_t> ppm = run_tool(dir, "bmptopnm peer.bmp | ppmtoppm");
  return ppm.empty() ? ppm : pnm_pixels(ppm);
}

// Colour k = 1 is (42, 242, 91). The step of 2 makes pairs of equal pixels, which gives run-length
// coders something to join. A small picture may not reach every colour: 9 x 5 with a count of 40
// uses numbers 0 to 8 only.
std::vector<uint8_t> colours(int width, int height, int count) {
  return few_colours(width, height, 2, count, [](int k) {
    return std::array<uint8_t, 3>{uint8_t(k * 37 + 5), uint8_t(255 - k * 13), uint8_t(k * 91)};
  });
}

// Several formats are offered, so the file must also be recognised as a BMP and not just decoded.
decode_jobs::Outcome read_bmp(const std::vector<uint8_t>& file, Shape* shape = nullptr) {
  return read_raster(file, {CIP_FORMAT_SUNRAS, CIP_FORMAT_BMP, CIP_FORMAT_PNG, CIP_FORMAT_PNM, CIP_FORMAT_TIFF},
                     shape);
}

// BMP alone, so that a short file's report is the BMP reader's.
decode_jobs::Outcome read_bmp_only(const std::vector<uint8_t>& file) { return read_raster(file, {CIP_FORMAT_BMP}); }

}  // namespace

// Each source is converted, read by both decoders and compared as RGB. The header size is checked
// as well, since a converter that picked another header form would leave the intended one
// untested.
TEST(BmpReader, PpmtobmpAndImageMagickFilesMatchBmptopnm) {
  cip_test::TempDir dir("bmp");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
    std::string command;  // writes out.bmp from in.ppm
    uint32_t header;      // expected info header size
  };
  const std::vector<uint8_t> photo = make_pnm(13, 7, 3, 8);
  const std::vector<uint8_t> bilevel = make_pnm(19, 5, 1, 1);
  const Case cases[] = {
      {"1-bit windows", bilevel, "ppmtobmp -windows -bpp 1 in.ppm > out.bmp", 40},
      {"1-bit os2", bilevel, "ppmtobmp -os2 -bpp 1 in.ppm > out.bmp", 12},
      {"4-bit windows odd width", colours(11, 6, 9), "ppmtobmp -windows -bpp 4 in.ppm > out.bmp", 40},
      {"4-bit os2", colours(10, 3, 16), "ppmtobmp -os2 -bpp 4 in.ppm > out.bmp", 12},
      {"8-bit windows", colours(9, 5, 40), "ppmtobmp -windows -bpp 8 in.ppm > out.bmp", 40},
      {"8-bit os2", colours(9, 5, 40), "ppmtobmp -os2 -bpp 8 in.ppm > out.bmp", 12},
      {"24-bit windows", photo, "ppmtobmp -windows -bpp 24 in.ppm > out.bmp", 40},
      {"24-bit os2", photo, "ppmtobmp -os2 -bpp 24 in.ppm > out.bmp", 12},
      {"BMP3 RLE8", colours(24, 9, 20), "convert in.ppm -type Palette -compress RLE BMP3:out.bmp", 40},
      {"BMP 124-byte header", photo, "convert in.ppm BMP:out.bmp", 124},
      {"BMP3 32-bit", photo, "convert in.ppm -alpha set -define bmp3:alpha=true BMP3:out.bmp", 40},
      {"BMP 32-bit bit fields", photo, "convert in.ppm -alpha set BMP:out.bmp", 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("in.ppm"), c.source);
    // The command itself writes to a file, so cat supplies the output by which run_tool's success
    // is judged.
    ASSERT_FALSE(run_tool(dir, c.command + " && cat out.bmp").empty());
    std::vector<uint8_t> bmp = read_file(dir.file("out.bmp"));
    // The 14-byte file header and the 4-byte size of the info header must be there before byte 14
    // is looked at. That byte is the low one of the size, enough for 12, 40 and 124.
    ASSERT_GT(bmp.size(), 18u);
    EXPECT_EQ(bmp[14], c.header);
    std::vector<uint8_t> peer = peer_rgb(dir, bmp);
    ASSERT_FALSE(peer.empty());
    Shape shape;
    decode_jobs::Outcome o = read_bmp(bmp, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(as_rgb(o, shape), peer);
    if (c.header == 124) {
      // The same file cut to the 108-byte header of the older version.
      std::vector<uint8_t> v4(bmp.begin(), bmp.begin() + 14 + 108);
      // Drops the last 16 bytes of the 124-byte header and keeps everything behind it.
      v4.insert(v4.end(), bmp.begin() + 14 + 124, bmp.end());
      v4[14] = 108;
      // The pixels have moved 16 bytes forward, for instance from 138 to 122. Only the low byte of
      // the offset is changed, so it must be at least 16 to begin with.
      v4[10] = uint8_t(v4[10] - 16);
      SCOPED_TRACE("108-byte header");
      // The peer has to accept the shortened file first; otherwise a mismatch below could come
      // from the cutting and not from the reader.
      ASSERT_EQ(peer_rgb(dir, v4), peer);
      o = read_bmp(v4, &shape);
      ASSERT_TRUE(o.ok) << o.text;
      EXPECT_EQ(as_rgb(o, shape), peer);
    }
  }
}

TEST(BmpReader, FormsWrittenHereMatchBmptopnm) {
  cip_test::TempDir dir("bmpscript");
  ASSERT_TRUE(dir.ok());
  // RLE4, 5x3, bottom-up: a run, absolute indices, an end of line each.
  Dib rle4;
  rle4.width = 5;
  rle4.height = 3;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // The bottom line comes first: 5, 0x12 alternates to 1 2 1 2 1. Then 0, 5 announces five literal
  // indices, 3 1 2 3 0, which take three bytes and one more to reach an even count. The top line
  // is 3 3 3 from one run and 1 1 from the next, and 0, 1 ends the picture.
  rle4.pixels = {5, 0x12, 0, 0, 0, 5, 0x31, 0x23, 0x00, 0x00, 0, 0, 3, 0x33, 2, 0x11, 0, 1};
  // Top-down 24-bit: the first stored line comes first.
  Dib top;
  top.width = 2;
  top.height = -2;
  // Two pixels take 6 bytes and each line is filled up to 8. The samples are stored blue first, so
  // the first pixel decodes to 3, 2, 1.
  top.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  struct Case {
    const char* name;
    Dib dib;
  } cases[] = {{"rle4 bottom-up", rle4}, {"24-bit top-down", top}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bmp = make_dib(c.dib, true);
    std::vector<uint8_t> peer = peer_rgb(dir, bmp);
    ASSERT_FALSE(peer.empty());
    Shape shape;
    decode_jobs::Outcome o = read_bmp(bmp, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(as_rgb(o, shape), peer);
  }
}

// The expected samples are the masked fields moved down to bit 0, not stretched to the full range.
// With 5-6-5 masks 0x1234 gives 2, 17 and 20.
TEST(BmpReader, BitFieldsKeepTheirUnscaledSamples) {
  cip_test::TempDir dir("bmpfields");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* name;
    uint32_t size;
    uint16_t bits;
    std::vector<uint32_t> masks;
    uint16_t sample_bits;
    std::vector<uint32_t> values;
    // bmptopnm reads 5-6-5 behind a 40-byte header as 5-5-5, and 10-bit
    // fields as bytes: those cases are checked against the masks only.
    bool peer;
  } cases[] = {
      {"565 behind a 40-byte header", 40, 16, {0xF800, 0x07E0, 0x001F}, 8,
       {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x1234}, false},
      {"555 in a 56-byte header", 56, 16, {0x7C00, 0x03E0, 0x001F}, 8, {0x7FFF, 0x4210, 0x0001}, true},
      {"8-8-8 32-bit", 40, 32, {0xFF0000, 0x00FF00, 0x0000FF}, 8, {0x123456, 0xFFFFFF, 0xA0B0C0}, true},
      {"10-10-10 32-bit", 108, 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 16,
       {0x3FFFFFFF, 0x12345678, 0x00000401}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d;
    d.size = c.size;
    d.bits = c.bits;
    d.compression = 3;
    d.masks = c.masks;
    d.width = int32_t(c.values.size());
    // The values form a single line, two or four bytes each, which is then filled up to a multiple
    // of 4: three 16-bit values take 6 bytes and get 2 more.
    for (uint32_t v : c.values) c.bits == 16 ? put16(d.pixels, v) : put32(d.pixels, v);
    while (d.pixels.size() % 4) d.pixels.push_back(0);
    std::vector<uint8_t> bmp = make_dib(d, true);
    Shape shape;
    decode_jobs::Outcome o = read_bmp(bmp, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(shape.bits, c.sample_bits);
    EXPECT_EQ(shape.samples, 3);
    std::vector<uint32_t> want, got;
    for (uint32_t v : c.values)
      for (uint32_t m : c.masks) want.push_back((v & m) >> __builtin_ctz(m));
    // Samples of 16 bits come out low byte first and are joined again here, so the 10-bit fields
    // can be compared as plain numbers.
    for (size_t i = 0; i < o.bytes.size(); i += c.sample_bits / 8)
      got.push_back(c.sample_bits == 8 ? o.bytes[i] : uint32_t(o.bytes[i] | (o.bytes[i + 1] << 8)));
    EXPECT_EQ(got, want);
    if (!c.peer) continue;
    // bmptopnm scales the same fields to its maxval.
    write_file(dir.file("f.bmp"), bmp);
    // The plain form is text, so the samples can be read as numbers after the magic, width, height
    // and maxval.
    std::vector<uint8_t> pam = run_tool(dir, "bmptopnm f.bmp | pamdepth 65535 | pamtopnm -plain");
    ASSERT_FALSE(pam.empty());
    std::istringstream text(std::string(pam.begin(), pam.end()));
    std::string magic;
    unsigned w = 0, h = 0, maxval = 0;
    text >> magic >> w >> h >> maxval;
    for (size_t i = 0; i < want.size(); ++i) {
      unsigned peer = 0;
      text >> peer;
      // The largest value of the field, 31 for 0x7C00. Both sides are compared as fractions of
      // their maximum, with one step of the field allowed for the peer's rounding.
      const uint32_t top = c.masks[i % 3] >> __builtin_ctz(c.masks[i % 3]);
      EXPECT_NEAR(double(peer) / maxval, double(want[i]) / top, 1.0 / top) << "sample " << i;
    }
  }
}

TEST(BmpReader, EdgeCasesOfTheLayout) {
  Dib bw;
  bw.bits = 1;
  bw.width = 3;
  bw.table = {0x000000, 0xFFFFFF};
  // Three pixels use the top bits 101 of 0xBF; with the other five cleared the output is 0xA0. The
  // remaining bytes fill the line to 4.
  bw.pixels = {0xBF, 0xFF, 0, 0};  // padding bits set: cleared on output
  Dib wb = bw;
  // The pixels are unchanged and so is the expected 0xA0: a swapped table changes the reported
  // colour type, not the bits.
  wb.table = {0xFFFFFF, 0x000000};
  Dib red = bw;
  red.table = {0xFF0000, 0xFFFFFF};
  Dib one = bw;
  // The pixels still use index 1, which has no entry. The bits are expected unchanged and the
  // palette with its one colour.
  one.colours_used = 1;
  one.table = {0x00FF00};
  Dib nibbles;
  nibbles.bits = 4;
  nibbles.width = 3;
  nibbles.table = std::vector<uint32_t>(16, 0);
  // The indices 1, 2 and 3 come out one to a byte, and the unused low half of 0x3F is dropped.
  nibbles.pixels = {0x12, 0x3F, 0, 0};
  Dib rgb555;
  rgb555.bits = 16;
  rgb555.width = 2;
  // The words are 0x7FFF and 0x001F. Without masks the 5-bit fields are moved to the top of a
  // byte, 31 << 3 = 248, unlike the unscaled samples of the bit field form.
  rgb555.pixels = {0xFF, 0x7F, 0x1F, 0x00};
  Dib used;
  used.bits = 8;
  // Far more than 8-bit pixels can address; the two entries present are still expected as the
  // palette.
  used.colours_used = 0x10002;
  used.table = {0x010203, 0x040506};
  used.pixels = {1, 0, 0, 0};
  Dib x32;
  x32.bits = 32;
  x32.width = 2;
  x32.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  Dib core;
  core.size = 12;
  core.width = 1;
  core.bits = 8;
  core.colours_used = 0;
  // The 12-byte header cannot state a colour count, so the table has all 256 entries of an 8-bit
  // picture.
  core.table = std::vector<uint32_t>(256, 0x0A0B0C);
  core.pixels = {7, 0, 0, 0};
  struct Case {
    const char* name;
    Dib dib;
    const CIP_ColorType* colour;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> palette;
  } cases[] = {
      {"black, white", bw, CIP_ColorType_gray::instance(), {0xA0}, {}},
      {"white, black", wb, CIP_ColorType_gray_reverse::instance(), {0xA0}, {}},
      {"red, white", red, CIP_ColorType_s_rgb::instance(), {0xA0}, {255, 0, 0, 255, 255, 255}},
      {"one entry", one, CIP_ColorType_s_rgb::instance(), {0xA0}, {0, 255, 0}},
      {"4-bit odd width", nibbles, CIP_ColorType_s_rgb::instance(), {1, 2, 3}, {}},
      {"16-bit 0x7FFF", rgb555, CIP_ColorType_s_rgb::instance(), {248, 248, 248, 0, 0, 248}, {}},
      {"colours used 0x10002", used, CIP_ColorType_s_rgb::instance(), {1}, {1, 2, 3, 4, 5, 6}},
      {"32-bit x dropped", x32, CIP_ColorType_s_rgb::instance(), {3, 2, 1, 7, 6, 5}, {}},
      {"core 8-bit", core, CIP_ColorType_s_rgb::instance(), {7}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both forms must give the same result. The headerless one has no pixel offset, so there the
    // start of the pixels has to follow from the header and table alone.
    for (bool file : {true, false}) {
      Shape shape;
      decode_jobs::Outcome o = file ? read_bmp(make_dib(c.dib, true), &shape)
                                    : read_raster(make_dib(c.dib, false), {CIP_FORMAT_DIB}, &shape);
      ASSERT_TRUE(o.ok) << o.text;
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(shape.colour, c.colour);
      EXPECT_EQ(o.bytes, c.bytes);
      if (!c.palette.empty()) {
        EXPECT_EQ(shape.palette, c.palette);
      }
    }
  }
  // Headerless data is read only when named.
  decode_jobs::Outcome o = read_bmp(make_dib(bw, false));
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_ReadRaster::engine()");
}

TEST(BmpReader, TopDownRunLengthDataSkipsTheMirror) {
  // bmptopnm refuses compressed top-down files; the reader takes them.
  Dib d;
  d.width = 3;
  d.height = -2;
  d.bits = 8;
  d.compression = 1;
  d.table = {0x102030, 0x405060};
  // The runs are 1 1 1, a line end, then 0 0 and 1, and the end of the picture. Stored top-down
  // they come out in this order.
  d.pixels = {3, 1, 0, 0, 2, 0, 1, 1, 0, 1};
  decode_jobs::Outcome o = read_bmp(make_dib(d, true));
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 1, 1, 0, 0, 1}));
  // The same bytes now describe the bottom line first, so the two lines change places.
  d.height = 2;
  o = read_bmp(make_dib(d, true));
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{0, 0, 1, 1, 1, 1}));
}

TEST(BmpReader, BottomUpLinesComeLastFirst) {
  Dib d;
  d.bits = 8;
  d.width = 1;
  d.height = 3;
  d.table = {0, 0, 0};
  // Each line is one index and three bytes of filling, and the index names the stored position,
  // which makes the order visible.
  d.pixels = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  decode_jobs::Outcome o = read_bmp(make_dib(d, true));
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{3, 2, 1}));
  d.height = -3;
  o = read_bmp(make_dib(d, true));
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BmpReader, DamagedHeadersAndData) {
  Dib good;
  good.width = 2;
  good.height = 2;
  good.pixels = std::vector<uint8_t>(16, 9);
  // Each call changes a fresh copy of the good picture, so no damage carries over from one case to
  // the next.
  auto with = [&](auto change) {
    Dib d = good;
    change(d);
    return make_dib(d, true);
  };
  std::vector<uint8_t> cut_header = make_dib(good, true);
  // The file header is whole, but only 22 of the 40 info header bytes remain.
  cut_header.resize(14 + 22);
  std::vector<uint8_t> cut_pixels = make_dib(good, true);
  // Of 16 pixel bytes 4 remain. The top line, wanted first, starts at byte 8 and thus beyond the
  // end, so the seek fails and not the read.
  cut_pixels.resize(cut_pixels.size() - 12);
  // Top-down, so the first line is read whole and the second only in part.
  std::vector<uint8_t> cut_line = with([](Dib& d) { d.height = -2; });
  // Eleven bytes remain: the first line of 8 and 3 bytes of the second.
  cut_line.resize(cut_line.size() - 5);
  std::vector<uint8_t> big_pixels = with([](Dib& d) { d.pixel_offset = 0x7FFFFFF0; });
  // Bottom-up run-length data is held whole: a short file's claim of 3.7 GB
  // (a line's end fills the rest of the line) is refused before any memory.
  std::vector<uint8_t> wide_runs = with([](Dib& d) {
    d.width = 4849669;
    d.height = 770;
    d.bits = 4;
    d.compression = 2;
    d.table = {0, 0xFFFFFF};
    // Just a line end and the end of the picture, so the size claimed rests on the header alone:
    // 4849669 x 770 pixels at a byte each.
    d.pixels = {0, 0, 0, 1};
  });
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // False when the fault must be found while the engine is being made. True when an engine is
    // still returned and the fault is reported as a warning, with output delivered all the same.
    bool built;
    uint32_t code;
    std::string text;
  } cases[] = {
      {"one byte", {'B'}, false, 0x80400000, "CIP_BitmapFileHeader::read()"},
      {"file header cut", {'B', 'M', 1, 2, 3}, false, 0x80400000, "CIP_BitmapFileHeader::read()"},
      {"info header cut", cut_header, false, 0x80400000, "CIP_BitmapInfoHeader::read()"},
      {"64-byte header", with([](Dib& d) { d.size = 64; }), false, 0x81000000, "CIP_ReadRaster::engine()"},
      {"width 0", with([](Dib& d) { d.width = 0; }), false, 0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"width negative", with([](Dib& d) { d.width = -4; }), false, 0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"height 0", with([](Dib& d) { d.height = 0; }), false, 0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"bit count 0", with([](Dib& d) { d.bits = 0; }), false, 0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"bit count 7", with([](Dib& d) { d.bits = 7; }), false, 0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"BI_JPEG", with([](Dib& d) { d.compression = 4; }), false, 0x81000000, "CIP_BitmapInfoHeader::is_valid()"},
      {"BI_PNG, bit count 0", with([](Dib& d) { d.compression = 5; d.bits = 0; }), false, 0x81000000,
       "CIP_BitmapInfoHeader::is_valid()"},
      {"compression 6", with([](Dib& d) { d.compression = 6; }), false, 0x80200000,
       "CIP_BitmapInfoHeader::is_valid()"},
      {"bit fields on 24 bits", with([](Dib& d) { d.compression = 3; d.size = 52; }), false, 0x80200000,
       "CIP_BitmapInfoHeader::is_valid()"},
      {"red mask of two runs", with([](Dib& d) { d.bits = 16; d.compression = 3; d.masks = {0xF0F0, 0, 0}; }), false,
       0x80200000, "CIP_BitmapInfoHeader::is_valid()"},
      {"masks sharing bits",
       with([](Dib& d) { d.bits = 16; d.compression = 3; d.masks = {0xFF00, 0x0FF0, 0}; }), false, 0x80200000,
       "CIP_BitmapInfoHeader::is_valid()"},
      {"pixels inside the headers", with([](Dib& d) { d.pixel_offset = 20; }), false, 0x80200000,
       "CIP_BitmapFileHeader::is_valid()"},
      {"palette cut", with([](Dib& d) { d.bits = 8; d.table = {1, 2}; d.colours_used = 200; d.pixels.clear(); }),
       false, 0x80400000, "CIP_DIBInfo::read_palette()"},
      {"unknown colour space", with([](Dib& d) { d.size = 108; d.colour_space = 0x41424344; }), true, 0x40400000,
       "CIP_BitmapInfoHeader::is_valid()"},
      {"pixels cut", cut_pixels, true, 0x40400000, "CIP_ReadDIBRawEngine::execute() - can't seek"},
      {"last line cut", cut_line, true, 0x40400000, "CIP_ReadDIBRawEngine::execute() - can't read"},
      {"pixels past the end", big_pixels, true, 0x40400000, "CIP_ReadDIBRawEngine::execute() - can't seek"},
      {"held run-length picture over its cap", wide_runs, false, 0x81000000, "CIP_ReadDIBRLE::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode_jobs::Outcome o = read_bmp_only(c.file);
    EXPECT_EQ(o.built, c.built);
    EXPECT_EQ(o.code, c.code) << o.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
    if (c.built) {
      // Two lines of two RGB pixels, without the filling of the stored lines.
      EXPECT_EQ(o.bytes.size(), 12u);  // every line, zeros where data was missing
    }
  }
}

TEST(BmpReader, DetectorLeavesOtherDataAlone) {
  cip_test::TempDir dir("bmpdetect");
  ASSERT_TRUE(dir.ok());
  // More colours than a colour map holds, so every writer stores RGB pixels.
  const std::vector<uint8_t> ppm = make_pnm(20, 20, 3, 8);
  write_file(dir.file("in.ppm"), ppm);
  // None of these files is a BMP although that format heads the list below, so each must be passed
  // over by the BMP check and reach its own reader.
  for (const char* tool : {"pnmtorast -standard in.ppm", "pnmtopng in.ppm", "pnmtotiff in.ppm", "cat in.ppm"}) {
    SCOPED_TRACE(tool);
    std::vector<uint8_t> file = run_tool(dir, tool);
    ASSERT_FALSE(file.empty());
    decode_jobs::Outcome o = read_raster(file, {CIP_FORMAT_BMP, CIP_FORMAT_SUNRAS, CIP_FORMAT_PNG, CIP_FORMAT_PNM,
                                                CIP_FORMAT_TIFF});
    EXPECT_TRUE(o.ok) << o.text;
    // No error; pnmtotiff's page without a resolution draws the TIFF reader's warning.
    EXPECT_EQ(o.code & 0x80000000u, 0u) << o.text;
    // All four files hold the same lossless picture, so one set of pixels serves for every format.
    EXPECT_EQ(o.bytes, pnm_pixels(ppm));
  }
}

TEST(BmpReader, MaskSampleBits) {
  // The widest field decides: 6 bits need 8-bit samples, 10 bits need 16, and a single mask of 32
  // bits needs 32.
  EXPECT_EQ(CIP_DIBInfo::mask_sample_bits(0xF800, 0x07E0, 0x001F, 16), 8);
  EXPECT_EQ(CIP_DIBInfo::mask_sample_bits(0x3FF00000, 0x000FFC00, 0x3FF, 32), 16);
  EXPECT_EQ(CIP_DIBInfo::mask_sample_bits(0xFFFFFFFF, 0, 0, 32), 32);
  // Blue in the high bits: the search goes upward from the red run.
  EXPECT_EQ(CIP_DIBInfo::mask_sample_bits(0x1F, 0x7E0, 0xFFF800, 32), 16);
}

// Line positions are 64-bit: in a bottom-up file of 2^30 + 1 lines of 4 bytes
// the first line delivered lies 2^32 bytes on, which a 32-bit product would
// wrap onto the stored pixels at the start.
TEST(BmpReader, FarLinePositionsDoNotWrap) {
  Dib d;
  d.width = 1;
  d.height = (1 << 30) + 1;
  // Only one line is stored. Should the position wrap to 0, the first line would come out as 3, 2,
  // 1.
  d.pixels = {1, 2, 3, 0};
  const std::vector<uint8_t> file = make_dib(d, true);
  // Declared outside the block so that it outlives the manager, which is given its address, and
  // can be checked afterwards.
  uint64_t leaked = 0;
  {
    cip_test::TestManager m(&leaked);
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    ASSERT_NE(in, nullptr);
    CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_BMP}).engine(in, 0);
    in->destroy();
    ASSERT_NE(e, nullptr);
    CIP_SrcBuffer* src = e->src_buffer();
    ASSERT_NE(src, nullptr);
    uint64_t length = 0;
    // One line is enough and is all that is fetched, since the whole picture would come to more
    // than 3 GB.
    const uint8_t* line = src->get(&length);
    ASSERT_NE(line, nullptr);
    ASSERT_GE(length, 3u);
    // Zeros together with the seek warning show that the far position was really tried; the stored
    // pixels were not taken in its place.
    EXPECT_EQ(std::vector<uint8_t>(line, line + 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x40400000u);
    EXPECT_STREQ(m.status().text(), "CIP_ReadDIBRawEngine::execute() - can't seek");
    // The line and the buffer are given back before the manager is terminated, so that neither is
    // counted as leaked.
    src->release();
    src->destroy();
    CIP_Status status(&m);
    m.terminate(status);
  }
  EXPECT_EQ(leaked, 0u);
}
