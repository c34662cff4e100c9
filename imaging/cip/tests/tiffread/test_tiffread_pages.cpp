// Pages written with libtiff for what the corpus lacks: subsampled YCbCr,
// CIE L*a*b*, extra samples, empty strips, tz_rle output and the pages the
// reader refuses.
#include <gtest/gtest.h>

#include "core/decode/cip_decodetzrle.h"
#include "core/tiff/cip_readtiffcode.h"
#include "core/tiff/cip_tiffinfo.h"
#include "tiffread_support.h"

using namespace cip;
using namespace tiffread;
using decode_jobs::Outcome;

namespace {

// The tests make TIFF files in memory, most of them through libtiff, read them with the reader
// under test and compare pixels, shape, status and leaks. Expected pixels are computed apart from
// the reader, from the source bytes or from what libtiff decodes. The *_file() helpers set the
// tags and lay out the strips, and sequence() supplies repeatable sample bytes. Tests that need
// corpus files skip themselves when the corpus is empty. Refusals are recognised by the status
// code and text, and most also by the engine not having been built.
uint8_t value(uint64_t i, uint32_t seed) { return static_cast<uint8_t>((i * 37 + seed * 11 + (i >> 3)) & 0xFF); }

// The same length and seed give the same bytes again, so a test can recompute its expected pixels
// instead of keeping them.
std::vector<uint8_t> sequence(uint64_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  // The i >> 3 term in value() breaks the period of 256 that i * 37 alone would have: with seed 0,
  // index 0 gives 0 and index 256 gives 32. A block shifted by 256 bytes therefore does not
  // compare equal.
  for (uint64_t i = 0; i < n; ++i) v[i] = value(i, seed);
  return v;
}

// Interleaved pixels from the data units of one strip (chroma replicated).
void upsample_units(const std::vector<uint8_t>& units, uint32_t width, uint32_t rows, int h, int v,
                    std::vector<uint8_t>& out) {
  // Nothing is clipped at the edges below, so width must be a multiple of h and rows a multiple of
  // v. Otherwise the last units would write outside this buffer.
  std::vector<uint8_t> strip(uint64_t{width} * rows * 3);
  size_t at = 0;
  for (uint32_t y0 = 0; y0 < rows; y0 += v)
    for (uint32_t x0 = 0; x0 < width; x0 += h) {
      const uint8_t* u = &units[at];
      // A unit is h * v luma bytes plus one chroma pair, for instance 6 bytes for 2 x 2. Units
      // follow each other left to right, then band by band.
      at += h * v + 2;
      for (int dy = 0; dy < v; ++dy)
        for (int dx = 0; dx < h; ++dx) {
          // With width 12, the unit at x0 = 4, y0 = 2 and its sample dx = 1, dy = 1 go to pixel 3
          // * 12 + 5 = 41, byte 123.
          uint8_t* p = &strip[(uint64_t{y0 + dy} * width + x0 + dx) * 3];
          p[0] = u[dy * h + dx];
          // The chroma pair sits behind the luma block and is the same for every pixel of the
          // unit.
          p[1] = u[h * v];
          p[2] = u[h * v + 1];
        }
    }
  // Appending lets the caller build the whole page by calling this once per strip, in order.
  out.insert(out.end(), strip.begin(), strip.end());
}

TEST(TIFFReadYCbCr, SubsampledChunkyPagesComeOutInterleaved) {
  struct Mode {
    int h, v;
  } modes[] = {{2, 1}, {2, 2}, {4, 1}};
  // Ten rows in strips of four leave a last strip of two rows, which is still a whole band for the
  // 2 x 2 mode. The width of 12 divides by both 2 and 4.
  const uint32_t width = 12, height = 10, rows = 4;
  for (const Mode& mode : modes) {
    // The trace reads 21, 22 or 41 for the failing mode.
    SCOPED_TRACE(mode.h * 10 + mode.v);
    std::vector<std::vector<uint8_t>> strips;
    for (uint32_t y = 0; y < height; y += rows) {
      uint32_t n = std::min(rows, height - y);
      // The order of the divisions keeps them exact. For 2 x 2 and 4 rows: 12 / 2 = 6 units
      // across, * 4 / 2 = 12 units, * 6 = 72 bytes, that is 48 luma and 24 chroma. The seed y
      // gives each strip different content.
      strips.push_back(sequence(uint64_t{width} / mode.h * n / mode.v * (mode.h * mode.v + 2), y));
    }
    std::vector<uint8_t> file = libtiff_file(
        "ycbcr",
        [&](TIFF* t) {
          TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
          TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
          TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
          TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
          TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
          TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, mode.h, mode.v);
          TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
          TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        },
        strips);
    // libtiff hands the data units over as they are stored.
    std::vector<std::vector<uint8_t>> decoded = libtiff_strips(file);
    // ASSERT, because the loop below derives each strip's row count from its index; a surplus
    // strip would make the unsigned subtraction wrap.
    ASSERT_EQ(decoded.size(), strips.size());
    std::vector<uint8_t> want;
    for (size_t s = 0; s < decoded.size(); ++s)
      upsample_units(decoded[s], width, std::min(rows, height - static_cast<uint32_t>(s) * rows), mode.h, mode.v, want);
    Read r = read_tiff(file, 0);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    // The reader enlarges the chroma but does not convert to RGB, so the page must still be
    // labelled as YCbCr.
    EXPECT_EQ(r.shape.color, CIP_ColorType_ycbcr::instance());
    EXPECT_EQ(r.shape.samples, 3);
    // Compared as a bool, so that a mismatch does not print the two pixel vectors.
    EXPECT_TRUE(r.outcome.bytes == want);
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

TEST(TIFFReadYCbCr, PlanarChromaPlanesAreEnlarged) {
  const uint32_t width = 8, height = 8, rows = 4;
  std::vector<uint8_t> luma = sequence(uint64_t{width} * height, 1);
  // Each chroma plane is halved in both directions: 16 bytes against the 64 of luma.
  std::vector<uint8_t> cb = sequence(uint64_t{width} * height / 4, 2);
  std::vector<uint8_t> cr = sequence(uint64_t{width} * height / 4, 3);
  std::vector<std::vector<uint8_t>> strips;
  // Strips of separate planes are numbered plane by plane, so both luma strips come first, then
  // those of Cb and of Cr.
  for (const auto* plane : {&luma, &cb, &cr}) {
    // Half a plane is 4 rows of 8 luma bytes, or 2 rows of 4 chroma bytes. Both cover the same 4
    // page rows.
    size_t half = plane->size() / 2;
    strips.emplace_back(plane->begin(), plane->begin() + half);
    strips.emplace_back(plane->begin() + half, plane->end());
  }
  std::vector<uint8_t> file = libtiff_file(
      "ycbcr-planar",
      [&](TIFF* t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        // Counted in luma rows, also for the chroma planes, whose strips hold half as many.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
      },
      strips);
  std::vector<uint8_t> want;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // One chroma sample serves a 2 x 2 block of pixels: x = 5, y = 3 gives 1 * 4 + 2 = 6.
      size_t c = (y / 2) * (width / 2) + x / 2;
      want.insert(want.end(), {luma[y * width + x], cb[c], cr[c]});
    }
  Read r = read_tiff(file, 0);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(r.shape.color, CIP_ColorType_ycbcr::instance());
  EXPECT_TRUE(r.outcome.bytes == want);
  EXPECT_EQ(r.outcome.leaked, 0u);
}

// A CIE L*a*b* page of the given depth and layout; a* and b* signed.
std::vector<uint8_t> lab_file(uint16_t bits, bool planar, const std::vector<uint8_t>& pixels, uint32_t width,
                              uint32_t height) {
  std::vector<std::vector<uint8_t>> strips;
  // The input is chunky in both layouts, width * height * 3 samples. The planar file gets one
  // strip for each of L, a and b.
  if (planar) {
    const uint64_t n = uint64_t{width} * height, sample = bits / 8;
    for (uint64_t p = 0; p < 3; ++p) {
      std::vector<uint8_t> plane;
      // The bytes of a sample are copied in their order, so a 16-bit value stays little-endian.
      // For plane 1 and pixel 2 they come from offsets 14 and 15.
      for (uint64_t i = 0; i < n; ++i)
        for (uint64_t b = 0; b < sample; ++b) plane.push_back(pixels[(i * 3 + p) * sample + b]);
      strips.push_back(plane);
    }
  } else {
    strips.push_back(pixels);
  }
  return libtiff_file(
      "lab",
      [&](TIFF* t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CIELAB);
        // With all rows in one strip, the strip count is 1 for chunky and 3 for planar, matching
        // the vector built above.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
      },
      strips);
}

TEST(TIFFReadLab, SignedABMoveToTheOffsetForm) {
  const uint32_t width = 5, height = 3;
  struct Case {
    uint16_t bits;
    bool planar;
  } cases[] = {{8, false}, {16, false}, {8, true}};
  for (const Case& c : cases) {
    // 1008 in the trace is the planar 8-bit case.
    SCOPED_TRACE(c.bits + (c.planar ? 1000 : 0));
    const uint64_t sample = c.bits / 8;
    std::vector<uint8_t> pixels = sequence(uint64_t{width} * height * 3 * sample, c.bits);
    std::vector<uint8_t> file = lab_file(c.bits, c.planar, pixels, width, height);
    std::vector<std::vector<uint8_t>> decoded = libtiff_strips(file);
    ASSERT_FALSE(decoded.empty());
    // What libtiff decodes, chunky, with a* and b* offset by half the range.
    std::vector<uint8_t> want = c.planar ? pixels : decoded[0];
    // Channel 0 is skipped because L has no sign to move. Adding 0x80 to the top byte, with the
    // carry dropped, adds half the range without touching the lower byte: 0xFFFF becomes 0x7FFF.
    // For the first pixel's a in 16 bits the top byte is at offset 3.
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i)
      for (uint64_t ch = 1; ch < 3; ++ch) {
        uint8_t* top = &want[(i * 3 + ch) * sample + sample - 1];  // little-endian high byte
        *top = static_cast<uint8_t>(*top + 0x80);
      }
    Read r = read_tiff(file, 0);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(r.shape.color, CIP_ColorType_icc_lab::instance());
    EXPECT_EQ(r.shape.samples, 3);
    EXPECT_TRUE(r.outcome.bytes == want);
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

// An RGB page with one alpha sample after the colour.
std::vector<uint8_t> rgba_file(bool planar, const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height) {
  std::vector<std::vector<uint8_t>> strips;
  if (planar) {
    // Four strips, red, green, blue and alpha, each taking every fourth byte of the chunky input.
    for (uint64_t p = 0; p < 4; ++p) {
      std::vector<uint8_t> plane;
      for (uint64_t i = 0; i < uint64_t{width} * height; ++i) plane.push_back(pixels[i * 4 + p]);
      strips.push_back(plane);
    }
  } else {
    strips.push_back(pixels);
  }
  return libtiff_file(
      "rgba",
      [&](TIFF* t) {
        // Unassociated alpha means the colour is not multiplied by it, so dropping the alpha
        // leaves RGB values that need no correction.
        uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
      },
      strips);
}

TEST(TIFFReadExtraSamples, DroppedOrSplitOff) {
  const uint32_t width = 7, height = 5;
  std::vector<uint8_t> pixels = sequence(uint64_t{width} * height * 4, 9);
  std::vector<uint8_t> rgb, alpha;
  // Both file layouts are judged against the same split: 140 source bytes become 105 of RGB and 35
  // of alpha.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    rgb.insert(rgb.end(), pixels.begin() + i, pixels.begin() + i + 3);
    alpha.push_back(pixels[i + 3]);
  }
  for (bool planar : {false, true}) {
    SCOPED_TRACE(planar);
    std::vector<uint8_t> file = rgba_file(planar, pixels, width, height);
    Read dropped = read_tiff(file, 0);
    ASSERT_TRUE(dropped.outcome.ok) << dropped.outcome.text;
    EXPECT_EQ(dropped.shape.color, CIP_ColorType_s_rgb::instance());
    EXPECT_EQ(dropped.shape.samples, 3);
    EXPECT_TRUE(dropped.outcome.bytes == rgb);
    EXPECT_EQ(dropped.outcome.leaked, 0u);
    // With the last argument true the alpha comes back as an image of its own, while the main
    // result must equal that of the plain read.
    Read split = read_tiff(file, 0, false, true);
    ASSERT_TRUE(split.outcome.ok) << split.outcome.text;
    EXPECT_TRUE(split.outcome.bytes == rgb);
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(split.extras.size(), 1u);
    EXPECT_TRUE(split.extras[0] == alpha);
    EXPECT_EQ(split.extra_shapes[0].samples, 1);
    // The split-off samples are not passed off as a gray image.
    EXPECT_EQ(split.extra_shapes[0].color, CIP_ColorType_unknown::instance());
    EXPECT_EQ(split.outcome.leaked, 0u);
  }
}

// Offset of the value array of a long-valued tag in a little-endian file.
size_t tag_values(const std::vector<uint8_t>& f, uint16_t tag) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(f[at] | f[at + 1] << 8); };
  // Both halves are unsigned, so the shift by 16 cannot run into a sign bit.
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The offset of the first directory is stored at bytes 4 to 7 of a TIFF file. Later directories
  // are not searched.
  size_t ifd = u32(4);
  for (uint32_t i = 0, n = u16(ifd); i < n; ++i) {
    // Entries of 12 bytes follow the 2-byte entry count: tag, type, value count and value field at
    // 0, 2, 4 and 8.
    size_t e = ifd + 2 + i * 12;
    // Up to 4 bytes of values sit in the entry itself; more are stored elsewhere and the field
    // holds their offset. One value gives e + 8, seven values (28 bytes) give the stored offset.
    if (u16(e) == tag) return u32(e + 4) * 4 > 4 ? u32(e + 8) : e + 8;
  }
  // 0 can stand for "not found" because the file header lies there, so no value array can.
  return 0;
}

// The name is the file name with "#" and the page index. The pointer leads into the corpus itself;
// null means the page is not there.
const decode_corpus::Page* corpus_page(const std::string& name) {
  for (const auto& page : corpus().pages)
    if (page.name == name) return &page;
  return nullptr;
}

// A Group 4 page of 7 strips read to raw lines, and to tz_rle lines turned
// back into raw ones; with its last byte count 0 (strip runs to the end of the
// file) the strips are decoded one by one and joined.
TEST(TIFFReadCCITT, JoinedOrStripByStripToRawAndTZRLE) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  const decode_corpus::Page* page = corpus_page("bilevel_g4_r7.tif#0");
  ASSERT_NE(page, nullptr);
  std::vector<uint8_t> want = expected_pixels(*page, false, false);
  std::vector<uint8_t> file = file_bytes(corpus().folder.path() + "/bilevel_g4_r7.tif");
  std::vector<uint8_t> emptied = file;
  size_t counts = tag_values(emptied, TIFFTAG_STRIPBYTECOUNTS);
  ASSERT_NE(counts, 0u);
  // Each count takes 4 bytes, so for 7 strips the last one starts 24 bytes into the array. The
  // strip data itself stays unchanged, which is why both files must give the same pixels.
  std::fill_n(emptied.begin() + counts + (page->strips.size() - 1) * 4, 4, 0);
  for (const auto* f : {&file, &emptied}) {
    for (bool tzrle : {false, true}) {
      SCOPED_TRACE((f == &file ? "joined" : "strip by strip") + std::string(tzrle ? " tz_rle" : " raw"));
      Outcome o = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
        auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(f->data()),
                                                                 static_cast<int64_t>(f->size()));
        CIP_Engine* e = CIP_ReadTIFF(&m).engine(in, 0u, tzrle);
        // The storage is given up before a single line has been pulled, so the engine must be able
        // to go on reading without the caller's hold. Doing it ahead of the null check covers the
        // refusal path as well.
        in->destroy();
        if (!e) return nullptr;
        EXPECT_EQ(e->header()->encode_type(),
                  tzrle ? CIP_EncodeType_tz_rle::instance() : CIP_EncodeType_raw::instance());
        EXPECT_EQ(e->header()->color_type(), CIP_ColorType_gray_reverse::instance());
        EXPECT_EQ(e->header()->height, page->height);
        // Decoding the tz_rle lines brings all four combinations to raw lines, so one expected
        // image serves them all.
        return tzrle ? CIP_DecodeTZRLE(&m).engine(e) : e;
      });
      ASSERT_TRUE(o.ok) << o.text;
      EXPECT_TRUE(o.bytes == want);
      EXPECT_EQ(o.leaked, 0u);
    }
  }
}

// A gray page whose tags the caller adjusts; strips of junk.
std::vector<uint8_t> gray_file(const std::function<void(TIFF*)>& more) {
  // 8 x 8 pixels of 8 bits: exactly one full strip as long as the caller leaves the size tags
  // alone.
  std::vector<std::vector<uint8_t>> strips = {sequence(64, 1)};
  return libtiff_file(
      "gray",
      [&](TIFF* t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
        // Called last, so that a tag set by the caller replaces the default above.
        more(t);
      },
      strips);
}

// The files are written without trouble and fail only on what their tags declare, so all cases
// expect the same code and text from check().
TEST(TIFFReadRefusal, PagesOutsideTheAcceptedSet) {
  struct Case {
    const char* what;
    std::function<void(TIFF*)> tags;
  } cases[] = {
      {"2-bit samples", [](TIFF* t) { TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 2); }},
      {"JPEG strips of two samples",
       [](TIFF* t) {
         TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 2);
         TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
       }},
      {"T.4 uncompressed mode",
       [](TIFF* t) {
         TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
         TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
         TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
         // libtiff knows this tag only once the CCITT compression has been chosen, so the
         // compression must be set first.
         TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_UNCOMPRESSED);
       }},
      {"subsampled LZW",
       [](TIFF* t) {
         TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
         TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
         // The same 2 x 2 subsampling is read without complaint from the uncompressed pages above;
         // here it is combined with LZW.
         TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
         TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
       }},
      {"predictor 3",
       [](TIFF* t) {
         TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
         // The predictor too belongs to the codec and has to follow the compression tag.
         TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = gray_file(c.tags);
    // An empty file would be refused as well, but for another reason.
    ASSERT_FALSE(file.empty());
    Read r = read_tiff(file, 0);
    EXPECT_FALSE(r.outcome.built);
    EXPECT_EQ(r.outcome.code, 0x81000000u);
    EXPECT_EQ(r.outcome.text, "CIP_ReadTIFF::check()");
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

TEST(TIFFReadRefusal, BigEndianSixteenBitPackBits) {
  std::string path = cip_test::temp_file("be16.tif");
  // The "b" in the mode asks libtiff for big-endian output whatever the host's byte order is.
  TIFF* t = TIFFOpen(path.c_str(), "wb");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  std::vector<uint16_t> row(4, 0x1234);
  for (uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(t, row.data(), y, 0);
  // Closing writes the directory to disk, so the bytes can be read back only after it.
  TIFFClose(t);
  std::vector<uint8_t> file = file_bytes(path);
  std::remove(path.c_str());
  Read r = read_tiff(file, 0);
  EXPECT_EQ(r.outcome.code, 0x81000000u);
  EXPECT_EQ(r.outcome.text, "CIP_ReadTIFF::check()");
}

TEST(TIFFReadRefusal, NotATiffPage) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  std::vector<uint8_t> junk = sequence(100, 4);
  Read r = read_tiff(junk, 0);
  EXPECT_FALSE(r.outcome.built);
  // Only the top byte is compared: junk must give an error, whichever detail code comes with it.
  EXPECT_EQ(r.outcome.code & 0xFF000000u, 0x80000000u);
  // A page past the end of the chain.
  const decode_corpus::Page* page = corpus_page("gray8_none_onestrip.tif#0");
  ASSERT_NE(page, nullptr);
  r = read_tiff(file_bytes(corpus().folder.path() + "/gray8_none_onestrip.tif"), 1);
  EXPECT_FALSE(r.outcome.built);
  EXPECT_EQ(r.outcome.leaked, 0u);
}

TEST(TIFFReadWarnings, PlaneOrderWithOneSample) {
  std::vector<uint8_t> file = gray_file([](TIFF* t) { TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE); });
  Read r = read_tiff(file, 0);
  EXPECT_TRUE(r.outcome.ok) << r.outcome.text;
  // A warning, not a refusal: the code begins with 4 where the errors in these tests begin with 8,
  // and the read succeeds.
  EXPECT_EQ(r.outcome.code, 0x40200000u);
  EXPECT_EQ(r.outcome.text, "CIP_ReadTIFF::check_src_condition()- plane-order but samples-per-pixel == 1.");
  // With one sample per pixel both plane layouts store the same bytes, so the pixels come out
  // unchanged.
  EXPECT_TRUE(r.outcome.bytes == sequence(64, 1));
  EXPECT_EQ(r.shape.color, CIP_ColorType_gray::instance());
}

TEST(TIFFReadCode, OneCodedEnginePerStrip) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  const decode_corpus::Page* page = corpus_page("rgb_lzw_planar_r7.tif#0");
  ASSERT_NE(page, nullptr);
  std::vector<uint8_t> file = file_bytes(corpus().folder.path() + "/rgb_lzw_planar_r7.tif");
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                           static_cast<int64_t>(file.size()));
  {
    // The enclosing block ends this vector's life before the manager is terminated below.
    CIP_Vector<CIP_Engine*> strips = CIP_ReadTIFFCode(&m).engine(in, 0u);
    ASSERT_EQ(strips.size(), page->strips.size());
    for (size_t s = 0; s < strips.size(); ++s) {
      // The strips are handed out still coded, as their headers must say.
      EXPECT_EQ(strips[s]->header()->encode_type(), CIP_EncodeType_lzw::instance());
      std::vector<uint8_t> raw;
      // A finished engine is retired at once: nothing of it is used after this.
      cip_test::pull(cip_test::TestSink(&m).engine(strips[s], &raw));
      EXPECT_TRUE(raw == page->strips[s].raw) << s;
    }
    // A page index past the end gives an empty list, so the error has to be read from the
    // manager's status.
    EXPECT_TRUE(CIP_ReadTIFFCode(&m).engine(in, 3u).empty());
    EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80100000u);
    EXPECT_STREQ(m.status().text(), "CIP_ReadTIFFCode::engine()");
  }
  // The storage serves both calls above and must go before terminate().
  in->destroy();
  CIP_Status status(&m);
  m.terminate(status);
}

// Every allocation of a multi-strip planar read fails in turn, cleanly.
TEST(TIFFReadMemory, EveryAllocationFailureIsReportedAndNothingLeaks) {
  if (tiffread::corpus().pages.empty()) GTEST_SKIP() << "no corpus (TIFFReadCorpus fails)";
  std::vector<uint8_t> file = file_bytes(corpus().folder.path() + "/rgb_lzw_planar_r7.tif");
  // The callback runs anew for the failures tried, so it makes its own storage and engine from the
  // manager it is given. The file bytes are loaded once, outside.
  uint64_t tried = decode_jobs::sweep_allocation_failures([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    // Creating the storage is itself an allocation that can be made to fail.
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadTIFF(&m).engine(in, 0u);
    // Reached whether or not the engine was built, so a failure inside the reader cannot leave the
    // storage behind.
    in->destroy();
    return e;
  });
  // A lower bound, so that a sweep which ends after a few attempts does not pass as complete.
  EXPECT_GT(tried, 50u);
}

}  // namespace

namespace {

// A little-endian one-strip page whose tags declare what the case asks for,
// followed by strip_bytes bytes of zero data.
std::vector<uint8_t> declared_page(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits,
                                   uint32_t strip_bytes) {
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  // TIFF wants the entries in ascending tag order. Type 3 is a 16-bit value, type 4 a 32-bit one.
  // Rows per strip equals the height, which makes it a single strip.
  std::vector<Entry> entries = {{256, 4, width},       {257, 4, height}, {258, 3, bits}, {259, 3, 1},
                                {262, 3, 1},           {273, 4, 0},      {277, 3, samples}, {278, 4, height},
                                {279, 4, strip_bytes}, {284, 3, 1}};
  // The directory starts behind the 8-byte header: 2 bytes of count, ten entries of 12 and 4 bytes
  // for the next offset put the data at 134.
  const uint32_t ifd = 8, data = ifd + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  // Index 5 is the strip offset, tag 273, which can be filled in only once the size of the
  // directory is known. Moving an entry in the list breaks this.
  entries[5].value = data;
  std::vector<uint8_t> out = {'I', 'I', 42, 0, ifd, 0, 0, 0};
  auto put = [&](uint64_t v, int n) {
    // Low byte first: put(134, 4) appends 134, 0, 0, 0.
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(entries.size(), 2);
  for (const Entry& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    put(1, 4);
    // Four bytes also for 16-bit values: in little-endian order the value fills the first two and
    // the rest are zero, as the format lays it out.
    put(e.value, 4);
  }
  // A next-directory offset of 0 ends the chain, so the file has one page.
  put(0, 4);
  out.resize(out.size() + strip_bytes, 0);
  return out;
}

}  // namespace

// A page file cannot make the reader ask for more memory than the largest
// page it reads: sides above 2^21 or an oversized line are refused up front.
TEST(TIFFReadRefusal, PagesBeyondTheSizeLimits) {
  // 2097152 is 2^21. The two cases that are one beyond the cap break only the side limit, since
  // their lines are short.
  const std::string too_large =
      "CIP_ReadTIFF::check() - page too large: a side above 2097152 pixels or a line above 32 MiB.";
  struct Case {
    const char* what;
    uint32_t width, height;
    uint16_t samples, bits;
    bool refused;
  } cases[] = {
      {"width of three thousand million", 3000000000u, 1, 1, 8, true},
      {"one column beyond the cap", (1u << 21) + 1, 1, 1, 1, true},
      {"one row beyond the cap", 8, (1u << 21) + 1, 1, 1, true},
      {"widest 1-bit line", 1u << 21, 1, 1, 1, false},
      {"tallest 1-bit page", 8, 1u << 21, 1, 1, false},
      {"widest 16-bit line", 1u << 21, 1, 1, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Accepted pages carry their data only when it is small; reading past
    // the data then fails, which is not what is looked at here.
    const uint64_t bytes = (uint64_t{c.width} * c.samples * c.bits + 7) / 8 * c.height;
    const uint32_t data = c.refused || bytes > (1u << 20) ? 16 : static_cast<uint32_t>(bytes);
    Read r = read_tiff(declared_page(c.width, c.height, c.samples, c.bits, data), 0);
    EXPECT_EQ(r.outcome.leaked, 0u);
    if (c.refused) {
      EXPECT_FALSE(r.outcome.built);
      EXPECT_EQ(r.outcome.code, 0x81000000u);
      EXPECT_EQ(r.outcome.text, too_large);
    } else {
      // For pages within the limits only this one message is ruled out.
      EXPECT_NE(r.outcome.text, too_large);
    }
  }
}
