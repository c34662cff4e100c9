// The PNM reader against netpbm: binary files written here, their text forms
// from pnmtoplainpnm and 16-bit forms from pnmdepth.
#include <gtest/gtest.h>

#include "core/pnm/source/cip_pnminfo.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// The reader wants whitespace between bitmap pixels, which pnmtoplainpnm
// leaves out: one space after every pixel digit of a P1 file.
std::vector<uint8_t> spaced_pixels(const std::vector<uint8_t>& plain) {
  // Anything but a P1 file comes back unchanged, and so does empty tool output, which the caller
  // then catches with its own check for an empty result.
  if (plain.size() < 2 || plain[1] != '1') return plain;
  std::string s(plain.begin(), plain.end());
  // Spacing has to start after the size line. In "P1\n16 3\n" the pixels begin at index 8; without
  // the skip the width 16 would turn into "1 6".
  size_t start = s.find('\n', s.find('\n') + 1) + 1;  // after "P1" and "w h"
  std::string out = s.substr(0, start);
  // Line ends are copied as they are, so "101\n" becomes "1 0 1 \n".
  for (size_t i = start; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '0' || s[i] == '1') out += ' ';
  }
  return bytes_of(out);
}

// Comments after the magic and CR LF line ends in a text header.
std::vector<uint8_t> dress_header(const std::vector<uint8_t>& plain) {
  std::string s(plain.begin(), plain.end());
  // Index 2 is directly behind the magic. The first comment ends at a lone CR and the second at
  // LF, so both must count as the end of a comment. The file's own line end after the magic stays
  // and follows as one more blank.
  s.insert(2, "\r\n# made by pnmtoplainpnm\r# second comment\n");
  return bytes_of(s);
}

// The position starts at -1, which no load leaves behind, so a storage that could not be created
// is not mistaken for a refusal that went back to 0.
struct InfoResult {
  bool loaded = false;
  uint32_t code = 0;
  int64_t position = -1;
  uint64_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
};

InfoResult load_info(const std::string& text) {
  InfoResult r;
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(text.data()),
                                                           static_cast<int64_t>(text.size()));
  if (!in) return r;
  {
    // The info object lives in a block of its own so that it ends before the storage it loaded
    // from is destroyed. All results are copied into r before either goes away.
    CIP_PNMInfo info(&m);
    r.loaded = info.load(in);
    r.code = static_cast<uint32_t>(m.status().code());
    r.position = in->position();
    r.width = info.width;
    r.height = info.height;
    r.bits = info.bits_per_sample;
    r.samples = info.samples_per_pixel;
  }
  in->destroy();
  return r;
}

}  // namespace

// The two bitmap widths cover both line endings: 19 pixels take three bytes with 5 padding bits,
// 16 pixels fill two bytes exactly.
TEST(PNMReader, BinaryAndTextFilesMatchTheirPixels) {
  cip_test::TempDir dir("pnm");
  ASSERT_TRUE(dir.ok());
  struct Case {
    int samples, bits, width, height;
  } cases[] = {{3, 8, 37, 11}, {1, 8, 20, 9}, {1, 1, 19, 7}, {1, 1, 16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << "x" << c.bits << " " << c.width);
    std::vector<uint8_t> binary = make_pnm(c.width, c.height, c.samples, c.bits);
    write_file(dir.file("in.pnm"), binary);
    std::vector<uint8_t> plain = spaced_pixels(run_tool(dir, "pnmtoplainpnm in.pnm"));
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain[0], 'P');
    // The pixels of the binary file are the yardstick for all three forms, so the text forms must
    // decode to the same packed bytes.
    const std::vector<uint8_t> expected = pnm_pixels(binary);
    for (const std::vector<uint8_t>& file : {binary, plain, dress_header(plain)}) {
      Shape shape;
      decode_jobs::Outcome o = read_raster(file, {CIP_FORMAT_PNM, CIP_FORMAT_TIFF}, &shape);
      ASSERT_TRUE(o.ok) << o.text;
      EXPECT_EQ(o.leaked, 0u);
      EXPECT_EQ(shape.width, uint64_t(c.width));
      EXPECT_EQ(shape.height, uint64_t(c.height));
      EXPECT_EQ(shape.bits, c.bits);
      EXPECT_EQ(shape.samples, c.samples);
      // Bit depth is tested first because bitmaps have one sample too. In a PBM file 1 is black,
      // hence the reversed gray.
      EXPECT_EQ(shape.colour, c.bits == 1 ? CIP_ColorType_gray_reverse::instance()
                              : c.samples == 3 ? CIP_ColorType_s_rgb::instance()
                                               : CIP_ColorType_gray::instance());
      EXPECT_EQ(o.bytes, expected);
    }
  }
}

TEST(PNMReader, SixteenBitTextSamplesComeUnscaledInHostOrder) {
  cip_test::TempDir dir("pnm16");
  ASSERT_TRUE(dir.ok());
  std::vector<uint8_t> binary = make_pnm(13, 5, 3, 8);
  write_file(dir.file("in.ppm"), binary);
  std::vector<uint8_t> text = run_tool(dir, "pnmdepth 65535 in.ppm | pnmtoplainpnm");
  ASSERT_FALSE(text.empty());
  Shape shape;
  decode_jobs::Outcome o = read_raster(text, {CIP_FORMAT_PNM}, &shape);
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(shape.bits, 16);
  const std::vector<uint8_t> pixels = pnm_pixels(binary);
  // 13 x 5 x 3 samples make 195 values and 390 bytes. The size must hold before the loop, which
  // reads two bytes at 2 * i for each sample.
  ASSERT_EQ(o.bytes.size(), pixels.size() * 2);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint16_t v;
    std::memcpy(&v, o.bytes.data() + 2 * i, 2);
    // Going from a maximum of 255 to 65535 multiplies by exactly 257, so no rounding is involved:
    // 100 becomes 25700.
    ASSERT_EQ(v, pixels[i] * 257u) << i;
  }
  // The same picture in binary form stays refused: its samples are not bytes.
  std::vector<uint8_t> raw = run_tool(dir, "pnmdepth 65535 in.ppm");
  ASSERT_FALSE(raw.empty());
  o = read_raster(raw, {CIP_FORMAT_PNM});
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x80200000u);
}

// The table separates three kinds of refusal: a bad value gives 0x80200000, a header that ends too
// early gives 0x80400000, and an unknown magic leaves the code at 0. A maximum of 256 is refused
// for binary P5 but makes 16-bit samples in text P2. Width 4294967295 is the largest accepted, one
// more is refused, and leading zeros are allowed, so 007 is 7.
TEST(PNMReader, HeadersAreCheckedAndRefusalsPutTheStorageBack) {
  struct Case {
    const char* text;
    bool loaded;
    uint32_t code;
    uint64_t width;
    uint16_t bits;
  } cases[] = {
      {"P6\n# comment\n640 480\n255\n", true, 0, 640, 8},
      {"P5 10 10 256\n", false, 0x80200000, 0, 0},
      {"P2 10 10 256\n", true, 0, 10, 16},
      {"P3 10 10 65536\n", false, 0x80200000, 0, 0},
      {"P610 10 255\n", false, 0x80200000, 0, 0},
      {"P6 0 10 255\n", false, 0x80200000, 0, 0},
      {"P4 007 3\n", true, 0, 7, 1},
      {"P6 4294967296 1 255\n", false, 0x80200000, 0, 0},
      {"P6 4294967295 1 255\n", true, 0, 4294967295u, 8},
      {"P6 123456789012345678901 1 255\n", false, 0x80200000, 0, 0},
      {"P6 10 10 255#", false, 0x80200000, 0, 0},
      {"P6 10#x\r10 255\n", true, 0, 10, 8},
      {"P6 -1 10 255\n", false, 0x80200000, 0, 0},
      {"P6 10 10", false, 0x80400000, 0, 0},
      {"P6 10 # open comment", false, 0x80400000, 0, 0},
      {"P", false, 0x80400000, 0, 0},
      {"II*\0", false, 0, 0, 0},
      {"P7 1 1 255\n", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A char pointer ends at the first zero byte, so the table entry arrives here as "II*". It is
    // rebuilt with its length given, to hand the reader all four bytes.
    const std::string text = std::string(c.text) == "II*" ? std::string("II*\0", 4) : c.text;
    InfoResult r = load_info(text);
    EXPECT_EQ(r.loaded, c.loaded);
    EXPECT_EQ(r.code, c.code);
    if (c.loaded) {
      EXPECT_EQ(r.width, c.width);
      EXPECT_EQ(r.bits, c.bits);
      // Each accepted text stops right after the one whitespace that closes the header, so the end
      // of the text is where pixel data would begin.
      EXPECT_EQ(r.position, int64_t(text.size()));
    } else {
      EXPECT_EQ(r.position, 0);
    }
  }
}

// A run of digits counts as one number: "01 0" is 1 then 0 and packs to 0x80, while "101" is no
// valid bit. Bits fill from the top, so nine ones give 0xFF 0x80. Gray samples stay unscaled, and
// a value above the stated maximum, such as 256 over 255, fails.
TEST(PNMReader, TextPixelsFollowTheirSeparatorRules) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"P1 3 1\n1 0 1", true, {0xA0}},
      {"P1 3 1\n101", false, {}},
      {"P1 3 1\n0 1\t00\n", true, {0x40}},
      {"P1 2 1\n01 0\n", true, {0x80}},
      {"P1 9 1\n1 1 1 1 1 1 1 1 1", true, {0xFF, 0x80}},
      {"P1 2 1\n1 # no comments\n", false, {}},
      {"P2 2 1 15\n3 15", true, {3, 15}},
      {"P2 2 1 15\n0003\n000", true, {3, 0}},
      {"P2 2 1 255\n3 1234567", false, {}},
      {"P2 2 1 255\n3 256", false, {}},
      {"P2 2 1 255\n3", false, {}},
      {"P2 2 1 255\n3 x", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    decode_jobs::Outcome o = read_raster(bytes_of(c.text), {CIP_FORMAT_PNM});
    // Every header here is good, so building succeeds and a fault shows only while the pixels are
    // read.
    ASSERT_TRUE(o.built);
    EXPECT_EQ(o.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(o.bytes, c.bytes);
    } else {
      EXPECT_EQ(o.code, 0x80400000u) << o.text;
    }
  }
}

// Of 100 pixel bytes 75 remain: seven full lines and half of the eighth. The half line is not
// delivered, which leaves 70 bytes along with the error.
TEST(PNMReader, ShortBinaryDataDeliversTheLinesBefore) {
  std::vector<uint8_t> file = make_pnm(10, 10, 1, 8);
  file.resize(file.size() - 25);
  decode_jobs::Outcome o = read_raster(file, {CIP_FORMAT_PNM});
  ASSERT_TRUE(o.built);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.code, 0x80400000u);
  EXPECT_EQ(o.bytes.size(), 70u);
  EXPECT_EQ(o.leaked, 0u);
}
