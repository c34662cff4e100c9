// JPEG-compressed TIFF pages through the TIFF reader, against libtiff's own
// uncompressed copies and libjpeg's decode of the same strips.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "codec/decode_test_jobs.h"
#include "core/readraster/cip_readraster.h"
#include "jpeg_support.h"

using namespace cip;
using decode_jobs::Outcome;

namespace {

// Builds the page 0 engine through the TIFF reader inside a decode job and returns what the job
// recorded. A null engine is how the lambda reports a refusal to the job.
Outcome read_tiff(const std::vector<uint8_t>& file, const CIP_ColorType** colour = nullptr) {
  return decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_JPEG, CIP_FORMAT_TIFF}).engine(in, 0);
    // Drops this function's own reference on both paths, refused or not; a reference kept here
    // would show up in the leaked count the tests compare with zero.
    in->destroy();
    // On a refused file the caller's pointer keeps the value it came with, so callers start it at
    // nullptr.
    if (e && colour) *colour = e->header()->color_type();
    return e;
  });
}

// Succeeds only on exit status 0, so a tool that is not installed fails the caller's ASSERT_TRUE.
// Error output is discarded.
bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// The page's strips decoded by libjpeg with the page's JPEGTables, top to bottom.
std::vector<uint8_t> libjpeg_strips(const std::string& path) {
  std::vector<uint8_t> out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return out;
  uint32_t count = 0;
  void* tables = nullptr;
  std::vector<uint8_t> table_bytes;
  // The tables belong to the open TIFF handle, so they are copied. A page without the tag leaves
  // table_bytes empty.
  if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables) && tables)
    table_bytes.assign(static_cast<uint8_t*>(tables), static_cast<uint8_t*>(tables) + count);
  for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
    std::vector<uint8_t> raw(TIFFRawStripSize(tif, s));
    // The strip stays JPEG-compressed here; the resize trims the buffer to the count of bytes
    // read.
    raw.resize(size_t(TIFFReadRawStrip(tif, s, raw.data(), tmsize_t(raw.size()))));
    jpeg_support::Image strip = jpeg_support::libjpeg_decode(raw, 1, &table_bytes);
    if (!strip.ok) return {};
    // Strips span the full page width, so appending their rows in strip order gives the page. 52
    // rows at 16 a strip arrive as 16, 16, 16 and 4.
    out.insert(out.end(), strip.samples.begin(), strip.samples.end());
  }
  TIFFClose(tif);
  return out;
}

// Both files go through the same TIFF reader, one with JPEG strips and one with the samples
// libtiff decoded from those strips, so a difference points at the JPEG decoding.
TEST(JPEGTIFF, PagesMatchLibtiffsUncompressedCopies) {
  cip_test::TempDir dir("jpegtiff");
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* what;
    bool gray;
    // Passed to tiffcp -c. The ":r" suffix keeps the samples RGB instead of converting them to
    // YCbCr.
    const char* coding;
    const CIP_ColorType* colour;
  } cases[] = {
      {"gray", true, "jpeg", CIP_ColorType_gray::instance()},
      {"RGB kept RGB", false, "jpeg:r", CIP_ColorType_s_rgb::instance()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pnm = dir.file(c.gray ? "in.pgm" : "in.ppm"), plain = dir.file("plain.tif"),
                      coded = dir.file("coded.tif"), back = dir.file("back.tif");
    // Neither side is a multiple of 8, and the last strip has 45 - 32 = 13 rows, so partial blocks
    // occur at the right and bottom edges.
    jpeg_support::write_ppm(pnm, 61, 45, c.gray);
    ASSERT_TRUE(run("pnmtotiff -none '" + pnm + "' > '" + plain + "'"));
    ASSERT_TRUE(run(std::string("tiffcp -r 16 -c ") + c.coding + " '" + plain + "' '" + coded + "'"));
    // Made from the coded file, not from the plain one, so the loss of JPEG coding is in both
    // sides of the comparison.
    ASSERT_TRUE(run("tiffcp -c none '" + coded + "' '" + back + "'"));
    const CIP_ColorType* colour = nullptr;
    Outcome ours = read_tiff(jpeg_support::read_file(coded), &colour);
    Outcome reference = read_tiff(jpeg_support::read_file(back));
    ASSERT_TRUE(ours.ok) << ours.text;
    ASSERT_TRUE(reference.ok) << reference.text;
    EXPECT_EQ(colour, c.colour);
    EXPECT_EQ(ours.bytes.size(), size_t(61 * 45 * (c.gray ? 1 : 3)));
    // One step of difference is allowed because two decoders may round the inverse transform
    // differently.
    EXPECT_LE(jpeg_support::max_difference(ours.bytes, reference.bytes), 1);
    EXPECT_EQ(ours.leaked, 0u);
  }
}

// The comparison is made on YCbCr samples, before any conversion to RGB, with libjpeg decoding the
// strips exactly as they lie in the file.
TEST(JPEGTIFF, SubsampledYCbCrPagesMatchLibjpegOnTheSameStrips) {
  cip_test::TempDir dir("jpegtiff");
  const std::string pnm = dir.file("in.ppm"), plain = dir.file("plain.tif"), coded = dir.file("coded.tif");
  jpeg_support::write_ppm(pnm, 70, 52, false);
  ASSERT_TRUE(run("pnmtotiff -none '" + pnm + "' > '" + plain + "'"));
  // Without ":r" tiffcp stores RGB input as YCbCr, which the colour check below confirms.
  ASSERT_TRUE(run("tiffcp -r 16 -c jpeg '" + plain + "' '" + coded + "'"));
  const CIP_ColorType* colour = nullptr;
  Outcome ours = read_tiff(jpeg_support::read_file(coded), &colour);
  ASSERT_TRUE(ours.ok) << ours.text;
  EXPECT_EQ(colour, CIP_ColorType_ycbcr::instance());
  std::vector<uint8_t> expected = libjpeg_strips(coded);
  // 10920 bytes. This also stops the test when libjpeg_strips() came back empty after a failure.
  ASSERT_EQ(expected.size(), size_t(70 * 52 * 3));
  EXPECT_LE(jpeg_support::max_difference(ours.bytes, expected), 1);
  EXPECT_EQ(ours.leaked, 0u);
}

// A little-endian one-page TIFF of compression 6 whose interchange stream is
// a whole JPEG file, also named as the page's one strip.
std::vector<uint8_t> old_style_tiff(const std::vector<uint8_t>& jpeg, uint32_t width, uint32_t height) {
  std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  // 8 + 2 + 144 + 4 + 8 = 166, the offset at which the JPEG stream starts. Adding an entry means
  // changing the count here too.
  const uint32_t entries = 12, data = 8 + 2 + entries * 12 + 4 + 8;  // IFD, then the subsampling pair
  // Entries ascend by tag, as TIFF requires. Tags 273 and 513 hold the same offset and 279 and 514
  // the same length, so the stream is stored once. The two shorts of tag 530 fit in the value
  // field as bytes 2, 0, 2, 0.
  const std::vector<Entry> ifd = {
      {256, 4, 1, width},     {257, 4, 1, height}, {258, 3, 1, 8},     {259, 3, 1, 6},
      {262, 3, 1, 6},         {273, 4, 1, data},   {277, 3, 1, 3},     {278, 4, 1, height},
      {279, 4, 1, uint32_t(jpeg.size())}, {513, 4, 1, data},      {514, 4, 1, uint32_t(jpeg.size())},
      {530, 3, 2, 2 | (2u << 16)},
  };
  auto put16 = [&](uint32_t v) { f.push_back(uint8_t(v)); f.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
  put16(entries);
  for (const Entry& e : ifd) {
    put16(e.tag);
    put16(e.type);
    put32(e.count);
    put32(e.value);
  }
  // A next-directory offset of zero ends the list after one page.
  put32(0);
  // 158 bytes are written by now; the padding brings the stream to the offset the directory gives.
  f.resize(data, 0);
  f.insert(f.end(), jpeg.begin(), jpeg.end());
  return f;
}

TEST(JPEGTIFF, OldStyleInterchangeStream) {
  cip_test::TempDir dir("jpegtiff");
  std::vector<uint8_t> jpeg = jpeg_support::cjpeg(dir, 40, 30, "-sample 2x2");
  ASSERT_FALSE(jpeg.empty());
  Outcome ours = read_tiff(old_style_tiff(jpeg, 40, 30));
  ASSERT_TRUE(ours.ok) << ours.text;
  EXPECT_LE(jpeg_support::max_difference(ours.bytes, jpeg_support::libjpeg_decode(jpeg).samples), 1);
  EXPECT_EQ(ours.leaked, 0u);
}

}  // namespace

namespace {

TEST(JPEGTIFF, StreamOfAnotherWidthIsRefused) {
  cip_test::TempDir dir("jpegtiff");
  std::vector<uint8_t> jpeg = jpeg_support::cjpeg(dir, 40, 30, "-sample 2x2");
  // The directory says 48 columns while the stream's frame says 40. The refusal must come while
  // the engine is built, hence the check on built.
  Outcome o = read_tiff(old_style_tiff(jpeg, 48, 30));
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x80200000u);
  EXPECT_EQ(o.text, "CIP_ReadTIFF::decode_strip() - the JPEG stream does not fit the page.");
  EXPECT_EQ(o.leaked, 0u);
}

}  // namespace
