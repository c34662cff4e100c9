/*
 * Draws repeatable 1-bit test images and codes them two ways, through libtiff and through
 * TZMMREncoder, so that tests can hold one result against the other. libtiff works on a MemFile
 * instead of a disk file: tiff_encode() writes a whole TIFF into it, closes it, opens the same
 * bytes again and lifts out the raw strips. tiff_decode() goes the other way, wrapping raw strips
 * in a TIFF and reading scanlines back. Both set their tags through set_fields(), so strips have
 * to be decoded with the size, scheme and rows per strip they were coded with.
 */
#include "test_ccitt_support.h"

#include <tiffio.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "core/ccitt/tzmmrencoder.h"

namespace ccitt_test {

const char* pattern_name(Pattern p) {
  switch (p) {
    case Pattern::white: return "white";
    case Pattern::black: return "black";
    case Pattern::checker: return "checker";
    case Pattern::drawing: return "drawing";
    case Pattern::noise: return "noise";
  }
  return "?";
}

const char* scheme_name(Scheme s) {
  switch (s) {
    case Scheme::g3_1d: return "g3";
    case Scheme::g3_2d: return "g3_2d";
    case Scheme::g3_1d_fill: return "g3_fill";
    case Scheme::g4: return "g4";
  }
  return "?";
}

namespace {

// Drops anything outside the image, so the drawing code can run over the edges. Pixel 10 sets 0x20
// in byte 1 of its row.
void set_pixel(Bitmap& b, uint32_t x, uint32_t y) {
  if (x < b.width && y < b.height) b.bits[b.row_bytes() * y + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
}

}  // namespace

Bitmap make_bitmap(uint32_t width, uint32_t height, Pattern p, uint32_t seed) {
  Bitmap b;
  b.width = width;
  b.height = height;
  b.bits.assign(b.row_bytes() * height, 0);
  // The mt19937 sequence is fixed by the C++ standard, so a seed gives the same numbers
  // everywhere. Adding or moving a draw changes the shapes drawn after it.
  std::mt19937 rng(seed);
  switch (p) {
    case Pattern::white:
      break;
    case Pattern::black:
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) set_pixel(b, x, y);
      break;
    case Pattern::checker:
      // Cells are 3 pixels wide and 2 lines high: (3, 0) is black, as 1 + 0 is odd, and (3, 2) is
      // white, as 1 + 1 is even.
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          if (((x / 3) + (y / 2)) & 1) set_pixel(b, x, y);
      break;
    case Pattern::drawing: {
      // Frames, diagonals, circles and text-like blocks, as a plot has.
      for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t t = 0; t < 3 && t < width; ++t) set_pixel(b, t, y), set_pixel(b, width - 1 - t, y);
      }
      for (uint32_t x = 0; x < width; ++x) {
        set_pixel(b, x, 0);
        set_pixel(b, x, height - 1);
        if (height > 10) set_pixel(b, x, height / 3);
      }
      for (uint32_t k = 0; k < 40; ++k) {
        uint64_t x0 = rng() % width, y0 = rng() % height, len = rng() % (width + height);
        int dx = static_cast<int>(rng() % 3) - 1, dy = static_cast<int>(rng() % 3) - 1;
        // Strokes that leave on the left or top wrap round: x0 = 2, dx = -1, i = 5 ends up as
        // 4294967293 for t = 0, which set_pixel() drops. With dx and dy both 0 the stroke is a
        // dot.
        for (uint64_t i = 0; i < len; ++i)
          for (uint32_t t = 0; t < 1 + k % 4; ++t)
            set_pixel(b, static_cast<uint32_t>(x0 + dx * static_cast<int64_t>(i) + t),
                      static_cast<uint32_t>(y0 + dy * static_cast<int64_t>(i)));
      }
      for (uint32_t k = 0; k < 12; ++k) {
        double cx = rng() % width, cy = rng() % height, r = 2 + rng() % (1 + std::max(width, height) / 4);
        for (int a = 0; a < 2000; ++a) {
          double t = a * 6.283185307179586 / 2000;
          set_pixel(b, static_cast<uint32_t>(cx + r * __builtin_cos(t)), static_cast<uint32_t>(cy + r * __builtin_sin(t)));
        }
      }
      for (uint32_t k = 0; k < 30; ++k) {
        uint32_t x0 = rng() % width, y0 = rng() % height, w = 1 + rng() % 40, h = 1 + rng() % 12;
        for (uint32_t y = y0; y < y0 + h; ++y)
          for (uint32_t x = x0; x < x0 + w; ++x)
            if ((rng() & 3) == 0) set_pixel(b, x, y);
      }
      break;
    }
    case Pattern::noise:
      for (auto& byte : b.bits) byte = static_cast<uint8_t>(rng());
      // Padding bits are kept zero as in the other patterns, so whole rows can be compared. Width
      // 9 shifts by 7 and keeps 0x80, the one pixel in the last byte. A multiple of 8 has no
      // padding and must skip this, as a shift by 8 would wipe the last byte.
      if (width % 8)
        for (uint32_t y = 0; y < height; ++y)
          b.bits[b.row_bytes() * (y + 1) - 1] &= static_cast<uint8_t>(0xFFu << (8 - width % 8));
      break;
  }
  return b;
}

namespace {

struct MemFile {
  std::vector<uint8_t> data;
  uint64_t pos = 0;
};

tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (f->pos >= f->data.size()) return 0;
  size_t k = std::min<size_t>(static_cast<size_t>(n), f->data.size() - f->pos);
  std::memcpy(buf, f->data.data() + f->pos, k);
  f->pos += k;
  return static_cast<tsize_t>(k);
}
tsize_t mem_write(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  // A write may land on earlier bytes, as libtiff goes back to patch its header, so the data grows
  // just when its end is passed. A gap left by a seek is filled with zeros.
  if (f->pos + n > f->data.size()) f->data.resize(f->pos + n);
  std::memcpy(f->data.data() + f->pos, buf, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->data.size();
  f->pos = base + off;
  return f->pos;
}
// Closing leaves the bytes alone, since the MemFile belongs to the caller and is opened again for
// reading.
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemFile*>(h)->data.size(); }
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

TIFF* open_mem(MemFile* f, const char* mode) {
  return TIFFClientOpen("mem", mode, f, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
}

void set_fields(TIFF* t, uint32_t width, uint32_t height, Scheme scheme, uint32_t rows_per_strip) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
  if (scheme == Scheme::g4) {
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  } else {
    // The compression has to come first: libtiff knows the Group 3 options tag once that codec is
    // selected.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    uint32_t options = scheme == Scheme::g3_2d ? GROUP3OPT_2DENCODING
                       : scheme == Scheme::g3_1d_fill ? GROUP3OPT_FILLBITS
                                                      : 0;
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, options);
  }
}

}  // namespace

Coded tiff_encode(const Bitmap& image, Scheme scheme, uint32_t rows_per_strip) {
  MemFile f;
  TIFF* t = open_mem(&f, "w");
  if (!t) throw std::runtime_error("TIFFClientOpen");
  set_fields(t, image.width, image.height, scheme, rows_per_strip);
  std::vector<uint8_t> row(image.row_bytes());
  for (uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(row.data(), image.row(y), row.size());
    if (TIFFWriteScanline(t, row.data(), y, 0) < 0) throw std::runtime_error("TIFFWriteScanline");
  }
  // Closing writes out the last strip and the directory, so the file is complete only after it.
  // pos still stands where writing stopped and has to go back to the header.
  TIFFClose(t);
  f.pos = 0;
  t = open_mem(&f, "r");
  if (!t) throw std::runtime_error("TIFFClientOpen read");
  Coded coded;
  uint32_t strips = TIFFNumberOfStrips(t);
  for (uint32_t s = 0; s < strips; ++s) {
    tmsize_t n = TIFFRawStripSize(t, s);
    std::vector<uint8_t> strip(static_cast<size_t>(n));
    tmsize_t got = TIFFReadRawStrip(t, s, strip.data(), n);
    if (got < 0) throw std::runtime_error("TIFFReadRawStrip");
    strip.resize(static_cast<size_t>(got));
    coded.data.insert(coded.data.end(), strip.begin(), strip.end());
    coded.strip_bytes.push_back(static_cast<unsigned int>(got));
  }
  TIFFClose(t);
  return coded;
}

Bitmap tiff_decode(const Coded& coded, uint32_t width, uint32_t height, Scheme scheme, uint32_t rows_per_strip) {
  MemFile f;
  TIFF* t = open_mem(&f, "w");
  if (!t) throw std::runtime_error("TIFFClientOpen");
  set_fields(t, width, height, scheme, rows_per_strip);
  size_t at = 0;
  for (size_t s = 0; s < coded.strip_bytes.size(); ++s) {
    // The strip goes in as it is, without encoding. The library's parameter isn't const, hence the
    // cast, and the recorded sizes are what separates the strips in the joined data.
    TIFFWriteRawStrip(t, static_cast<uint32_t>(s), const_cast<uint8_t*>(coded.data.data() + at),
                      coded.strip_bytes[s]);
    at += coded.strip_bytes[s];
  }
  TIFFClose(t);
  f.pos = 0;
  t = open_mem(&f, "r");
  Bitmap b;
  b.width = width;
  b.height = height;
  b.bits.assign(b.row_bytes() * height, 0);
  for (uint32_t y = 0; y < height; ++y) TIFFReadScanline(t, b.bits.data() + b.row_bytes() * y, y, 0);
  TIFFClose(t);
  return b;
}

std::vector<uint8_t> mmr_encode(const Bitmap& image) {
  MemoryOut out;
  // A null option means the encoder's defaults, which end the stream with EOFB once the last of
  // the height lines is in.
  TZMMREncoder encoder(&out, image.width, image.height, nullptr, nullptr, nullptr);
  for (uint32_t y = 0; y < image.height; ++y)
    if (!encoder.encode(image.row(y))) throw std::runtime_error("encode");
  return out.bytes;
}

}  // namespace ccitt_test
