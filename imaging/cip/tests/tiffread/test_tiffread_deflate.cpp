// Deflate pages of many strips: the strips decode one after another through
// memory they hand on, and the pixels are those libtiff coded, with and
// without the horizontal predictor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/memory/cip_writememory.h"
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

// The page coded by libtiff's own Deflate coder, strip by strip; the strip
// short_strip (none by default) holds only half its rows.
std::vector<uint8_t> deflate_file(const Page& p, const std::vector<uint8_t>& pixels,
                                  uint32_t short_strip = UINT32_MAX) {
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
      uint32_t rows = std::min(p.rows_per_strip, p.height - first);
      if (plane * per_plane + s == short_strip) rows /= 2;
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

// The page read through the memory writer into the caller's buffers of
// buffer_bytes each, handed back whenever full.
struct Written {
  bool ok = false;
  uint32_t code = 0;
  std::vector<uint8_t> bytes;
  uint64_t large = 0;  // the library's own blocks of a decoded strip's size or more
  uint64_t leaked = 0;
};

struct Collect {
  std::vector<uint8_t> buffer, bytes;
  static bool full(cip::CIP_WriteMemoryCallbackInfo* info) {
    auto* self = reinterpret_cast<Collect*>(info->user);
    self->bytes.insert(self->bytes.end(), info->data, info->data + info->size);
    return true;
  }
};

Written write_memory(const std::vector<uint8_t>& file, uint64_t buffer_bytes, uint64_t strip_bytes) {
  Written w;
  Collect c;
  c.buffer.assign(buffer_bytes, 0xA5);
  {
    cip_test::TestManager m(&w.leaked);
    m.memory_manager().count_large(strip_bytes, &w.large);
    auto* in = m.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                   static_cast<int64_t>(file.size()));
    cip::CIP_Engine* e = in ? cip::CIP_ReadTIFF(&m).engine(in, 0, nullptr, false) : nullptr;
    if (in) in->destroy();
    uint64_t written = 0;
    cip::CIP_Engine* out = e ? cip::CIP_WriteMemory(&m).engine(e, c.buffer.data(), c.buffer.size(), &written,
                                                               Collect::full, uintptr_t(&c))
                             : nullptr;
    while (out && out->execute()) {
    }
    const uint64_t flushed = c.bytes.size();
    c.bytes.insert(c.bytes.end(), c.buffer.begin(), c.buffer.begin() + static_cast<std::ptrdiff_t>(written - flushed));
    w.code = static_cast<uint32_t>(m.status().code());
    cip::CIP_Status status(&m);
    w.ok = out != nullptr && m.terminate(status) && w.code < 0x80000000u;
  }
  w.bytes = c.bytes;
  return w;
}

// Where the strips of a TIFF file lie, as libtiff reads them.
std::vector<std::pair<uint64_t, uint64_t>> strip_spans(const std::vector<uint8_t>& file) {
  std::string path = cip_test::temp_file("spans.tif");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  if (TIFF* tif = TIFFOpen(path.c_str(), "r")) {
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    if (TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) && TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts))
      for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) spans.emplace_back(offsets[s], counts[s]);
    TIFFClose(tif);
  }
  std::remove(path.c_str());
  return spans;
}

// Strips decode straight into the memory the caller lends the memory writer
// when it has room for the whole strip: no decoded strip of the library's
// own then, whatever the number of strips; and with less room, or buffers
// that split strips, the rows come through a strip of its own. The bytes are
// libtiff's in every case.
TEST(TIFFReadDeflate, StripsDecodeIntoTheCallersBufferWhenItHoldsThem) {
  const Page pages[] = {
      {3000, 160, 16, 3, 8, PLANARCONFIG_CONTIG},
      {10000, 150, 16, 1, 8, PLANARCONFIG_CONTIG},  // a short last strip
      {16000, 640, 80, 1, 1, PLANARCONFIG_CONTIG},
      {3000, 40, 40, 3, 8, PLANARCONFIG_CONTIG},  // one strip: no joiner
  };
  for (const Page& p : pages) {
    const uint64_t line = (uint64_t{p.width} * p.samples * p.bits + 7) / 8;
    const uint64_t strip_bytes = line * p.rows_per_strip;
    const std::vector<uint8_t> pixels = samples_of(p, 1);
    const std::vector<uint8_t> file = deflate_file(p, pixels);
    ASSERT_FALSE(file.empty());
    struct Buffer {
      const char* name;
      uint64_t bytes;
      bool in_place;  // every strip
    } buffers[] = {
        {"the whole page", line * p.height, true},
        {"two strips", 2 * strip_bytes, true},
        {"a strip and a half", strip_bytes + strip_bytes / p.rows_per_strip * (p.rows_per_strip / 2), false},
        {"one row", line, false},
    };
    for (const Buffer& b : buffers) {
      SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " bits " + std::to_string(p.bits) +
                   ", a buffer of " + b.name);
      Written w = write_memory(file, b.bytes, strip_bytes);
      ASSERT_TRUE(w.ok) << std::hex << w.code;
      EXPECT_EQ(w.leaked, 0u);
      EXPECT_TRUE(w.bytes == pixels) << "pixels differ";
      if (b.in_place)
        EXPECT_EQ(w.large, 0u);
      else
        EXPECT_LE(w.large, 1u);
    }
  }
}

// A strip cut short or damaged is an error also when it would have been
// decoded into the caller's buffer: the reader does not pass what it could
// not decode for pixels.
TEST(TIFFReadDeflate, ShortOrDamagedStripsFailIntoTheCallersBufferToo) {
  const Page p{3000, 160, 16, 3, 8, PLANARCONFIG_CONTIG};
  const uint64_t line = uint64_t{p.width} * p.samples;
  const std::vector<uint8_t> pixels = samples_of(p, 1);
  const std::vector<uint8_t> file = deflate_file(p, pixels);
  const auto spans = strip_spans(file);
  ASSERT_EQ(spans.size(), 10u);
  const auto [at, count] = spans[3];
  std::vector<uint8_t> zeroed = file;  // the stream's second half: its blocks no longer decode
  std::fill_n(zeroed.begin() + static_cast<std::ptrdiff_t>(at + count / 2), count / 2, 0);
  struct Damage {
    const char* name;
    std::vector<uint8_t> file;
  } damages[] = {
      {"zeroed", zeroed},
      {"a whole stream of half the rows", deflate_file(p, pixels, 3)},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    ASSERT_FALSE(d.file.empty());
    Written w = write_memory(d.file, line * p.height, line * p.rows_per_strip);
    // An error, or fewer rows than the page: never a page of made-up rows.
    EXPECT_TRUE(!w.ok || w.bytes.size() < pixels.size()) << "rows read: " << w.bytes.size() / line;
    // What did come are the rows before the damage.
    ASSERT_LE(w.bytes.size(), pixels.size());
    const uint64_t before = std::min<uint64_t>(w.bytes.size(), 3 * line * p.rows_per_strip);
    EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.begin() + static_cast<std::ptrdiff_t>(before), pixels.begin()));
    EXPECT_EQ(w.leaked, 0u);
  }
}

}  // namespace
