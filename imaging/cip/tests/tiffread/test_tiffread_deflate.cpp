// Deflate pages of many strips: the strips decode one after another through
// memory they hand on, and the pixels are those libtiff coded, with and
// without the horizontal predictor.
#include <gtest/gtest.h>

#include <cstdio>

#include "tiffread_support.h"

namespace {

using tiffread::file_bytes;
using tiffread::read_tiff;

struct Page {
  uint32_t width, height, rows_per_strip;
  uint16_t samples, bits, planar;
  uint16_t predictor = PREDICTOR_NONE;
};

// Samples that code well but not to nothing: gradients with a little noise.
std::vector<uint8_t> samples_of(const Page& p, uint32_t plane_count) {
  const uint64_t line = (uint64_t{p.width} * p.samples / plane_count * p.bits + 7) / 8;
  std::vector<uint8_t> out(line * p.height * plane_count);
  uint32_t noise = 12345;
  for (size_t i = 0; i < out.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(i % line / 7 + i / line / 3 + (noise >> 29));
  }
  return out;
}

// The page coded by libtiff's own Deflate coder, strip by strip.
std::vector<uint8_t> deflate_file(const Page& p, const std::vector<uint8_t>& pixels) {
  std::string path = cip_test::temp_file("deflate.tif");
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.planar);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rows_per_strip);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_PREDICTOR, p.predictor);
  const uint32_t planes = p.planar == PLANARCONFIG_SEPARATE ? p.samples : 1;
  const uint64_t line = (uint64_t{p.width} * p.samples / planes * p.bits + 7) / 8;
  const uint32_t per_plane = (p.height + p.rows_per_strip - 1) / p.rows_per_strip;
  for (uint32_t plane = 0; plane < planes; ++plane)
    for (uint32_t s = 0; s < per_plane; ++s) {
      const uint32_t first = s * p.rows_per_strip;
      const uint32_t rows = std::min(p.rows_per_strip, p.height - first);
      // Planes lie one after another in pixels.
      const uint8_t* from = pixels.data() + (uint64_t{plane} * p.height + first) * line;
      TIFFWriteEncodedStrip(tif, plane * per_plane + s, const_cast<uint8_t*>(from), static_cast<tmsize_t>(rows * line));
    }
  TIFFClose(tif);
  std::vector<uint8_t> bytes = file_bytes(path);
  std::remove(path.c_str());
  return bytes;
}

TEST(TIFFReadDeflate, StripsHandOnTheirMemoryAndKeepLibtiffsPixels) {
  const Page pages[] = {
      // Strips larger than any block the pipeline keeps for its own use.
      {3000, 160, 16, 3, 8, PLANARCONFIG_CONTIG},     // wide RGB strips
      {10000, 150, 16, 1, 8, PLANARCONFIG_CONTIG},    // gray, a short last strip
      {16000, 640, 80, 1, 1, PLANARCONFIG_CONTIG},    // bi-level
      {3000, 192, 48, 3, 8, PLANARCONFIG_SEPARATE},  // three planes read side by side
      // The predictor undone by each strip's decoder (chunky RGB, rows of
      // any length) or after the strips are joined (gray, planes).
      {3000, 160, 16, 3, 8, PLANARCONFIG_CONTIG, PREDICTOR_HORIZONTAL},
      {3001, 70, 7, 3, 8, PLANARCONFIG_CONTIG, PREDICTOR_HORIZONTAL},
      {10000, 150, 16, 1, 8, PLANARCONFIG_CONTIG, PREDICTOR_HORIZONTAL},
      {3000, 192, 48, 3, 8, PLANARCONFIG_SEPARATE, PREDICTOR_HORIZONTAL},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " samples " + std::to_string(p.samples) +
                 " bits " + std::to_string(p.bits) + " planar " + std::to_string(p.planar) +
                 " predictor " + std::to_string(p.predictor));
    const uint32_t planes = p.planar == PLANARCONFIG_SEPARATE ? p.samples : 1;
    const std::vector<uint8_t> pixels = samples_of(p, planes);
    const std::vector<uint8_t> file = deflate_file(p, pixels);
    ASSERT_FALSE(file.empty());
    const uint64_t strip_bytes = (uint64_t{p.width} * p.samples / planes * p.bits + 7) / 8 * p.rows_per_strip;
    // The reader's own blocks of a decoded strip's size or more.
    uint64_t large = 0;
    tiffread::Read r;
    r.outcome = decode_jobs::run([&](cip_test::TestManager& m) -> cip::CIP_Engine* {
      m.memory_manager().count_large(strip_bytes, &large);
      auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                     static_cast<int64_t>(file.size()));
      if (!in) return nullptr;
      cip::CIP_Engine* e = cip::CIP_ReadTIFF(&m).engine(in, 0, nullptr, false);
      in->destroy();
      return e;
    });
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(r.outcome.leaked, 0u);
    // One decoded strip per plane at a time, whatever the number of strips.
    EXPECT_LE(large, planes);
    // Planes come out interleaved, as samples of one pixel.
    std::vector<uint8_t> expected = pixels;
    if (planes > 1) {
      const uint64_t n = uint64_t{p.width} * p.height;
      for (uint64_t i = 0; i < n; ++i)
        for (uint32_t k = 0; k < planes; ++k) expected[i * planes + k] = pixels[k * n + i];
    }
    EXPECT_TRUE(r.outcome.bytes == expected) << "pixels differ";
  }
}

}  // namespace
