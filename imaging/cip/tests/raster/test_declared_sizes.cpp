// Sizes a file declares but its data cannot back: each reader refuses them, or
// ends the page where the data ends, before asking for the memory they name.
#include <gtest/gtest.h>

#include "internal_support.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;

namespace {

// Builds image files in memory whose headers name sizes far beyond the bytes that follow, and
// decodes them through CIP_ReadRaster. The builders append to a byte vector or return one, and the
// single test lists their files in a table with the status and byte count it expects. Every row
// goes through the same job and must fail. The job must also leak nothing and make no request
// above 16 MiB, so a reader that ends with the right status after asking for the declared memory
// still fails the test.
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Low byte first: 0x0102 with bytes = 2 gives 02 01. Higher bytes of v are dropped, and bytes must
// not exceed 4, or the shift passes the width of v.
void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The subtraction makes a mask without a branch: a low bit of 1 gives all ones and applies the
    // polynomial, a low bit of 0 gives zero and leaves the plain shift.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// The length word counts the data alone, while the CRC covers the type and the data, so both are
// joined in body before the sum is taken. type must point to at least four characters.
void png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_be32(out, crc32(body.data(), body.size()));
}

// The result is 33 bytes: 8 of signature, then a chunk of 4 length, 4 type, 13 data and 4 CRC
// bytes.
std::vector<uint8_t> png_start(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, uint8_t interlace) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
  png_chunk(out, "IHDR", ihdr);
  return out;
}

// A BMP with a 40-byte info header and the given pixel bytes after it.
std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         const std::vector<uint8_t>& pixels) {
  // A palette entry takes four bytes: 1 bit gives 2 entries and 8 bytes, 8 bits give 1024 bytes,
  // 24 bits give none. The same number moves the pixel offset written below, so the header and the
  // layout agree.
  const uint32_t table = bits <= 8 ? (1u << bits) * 4 : 0;
  std::vector<uint8_t> out = {'B', 'M'};
  put_le(out, static_cast<uint32_t>(54 + table + pixels.size()), 4);
  put_le(out, 0, 4);
  put_le(out, 54 + table, 4);
  put_le(out, 40, 4);
  put_le(out, static_cast<uint32_t>(width), 4);
  // A negative height marks a top-down picture and is stored in two's complement: -100000 becomes
  // 0xFFFE7960.
  put_le(out, static_cast<uint32_t>(height), 4);
  put_le(out, 1, 2);
  put_le(out, bits, 2);
  put_le(out, compression, 4);
  // Five zero words fill the info header up to its 40 bytes, which puts the palette at byte 54.
  for (int i = 0; i < 5; ++i) put_le(out, 0, 4);
  // A grey ramp: the three colour bytes of an entry equal its index, and the fourth is the
  // reserved zero.
  for (uint32_t i = 0; i < table; ++i) out.push_back(static_cast<uint8_t>(i % 4 == 3 ? 0 : i / 4));
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// 65535 x 65535 with a two-colour table and a few bytes of LZW data.
std::vector<uint8_t> huge_gif(bool interlaced) {
  std::vector<uint8_t> out = bytes_of("GIF89a");
  // The screen descriptor of seven bytes, followed by the global table of black and white.
  out.insert(out.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  out.insert(out.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, static_cast<uint8_t>(interlaced ? 0x40 : 0)});
  // Code size 2, one sub-block of two bytes, its terminator and the trailer. Read in 3-bit codes
  // from the low end, 0x44 0x01 is 4 (clear), 0 and 5 (end), so a single pixel is coded. The file
  // comes to 6 + 13 + 10 + 6 = 35 bytes.
  out.insert(out.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
  return out;
}

// The header is eight big-endian words, 32 bytes, with the length and both colour map words zero.
// The pixel bytes follow directly.
std::vector<uint8_t> sunras(uint32_t width, uint32_t height, uint32_t depth, size_t data) {
  std::vector<uint8_t> out;
  for (uint32_t v : {0x59A66A95u, width, height, depth, 0u, 1u, 0u, 0u}) put_be32(out, v);
  out.resize(out.size() + data, 0x55);
  return out;
}

// A little-endian TIFF of one strip holding data bytes.
std::vector<uint8_t> tiff(uint32_t width, uint32_t height, uint16_t compression, size_t data) {
  const uint16_t count = 9;
  // The strip starts behind the file header, the entry count, nine entries of 12 bytes and the
  // closing offset: 8 + 2 + 108 + 4 = 122.
  const uint32_t data_at = 8 + 2 + count * 12 + 4;
  std::vector<uint8_t> out = {'I', 'I', 42, 0};
  put_le(out, 8, 4);
  put_le(out, count, 2);
  // The entries stand in ascending tag order, as TIFF requires. Tag 278 puts the full height into
  // one strip, while tag 279 tells the true byte count; that gap is what the reader has to notice.
  const uint32_t entries[count][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, compression},
                                      {262, 3, 1},     {273, 4, data_at}, {277, 3, 1}, {278, 4, height},
                                      {279, 4, static_cast<uint32_t>(data)}};
  for (const auto& e : entries) {
    put_le(out, e[0], 2);
    put_le(out, e[1], 2);
    put_le(out, 1, 4);
    // Type 3 values are 16 bits wide and belong in the first bytes of the 4-byte field. Writing
    // them as a little-endian 32-bit word puts them there, followed by zeros.
    put_le(out, e[2], 4);
  }
  put_le(out, 0, 4);
  out.resize(out.size() + data, 0x80);
  return out;
}

std::vector<uint8_t> with(std::vector<uint8_t> head, size_t data) {
  head.resize(head.size() + data, 0x31);
  return head;
}

}  // namespace

TEST(RasterReaders, DeclaredSizesAreCheckedAgainstTheData) {
  std::vector<uint8_t> splt = png_start(1, 1, 8, 0, 0);
  // The file stops after the length and type of this chunk, so none of the 1.2 GB it promises
  // exists, nor does a CRC.
  put_be32(splt, 1200000000u);
  splt.insert(splt.end(), {'s', 'P', 'L', 'T'});
  ASSERT_EQ(splt.size(), 41u);
  std::vector<uint8_t> wide_png = png_start(1000000, 1000000, 16, 2, 1);
  // A complete zlib stream that inflates to nothing. The chunk is well formed, so the failure has
  // to come from the picture's size and not from damaged data.
  png_chunk(wide_png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  png_chunk(wide_png, "IEND", {});
  // One line of 1000 pixels at 24 bits. 3000 is a multiple of 4, so a BMP line needs no padding
  // and the byte counts below are exact.
  const std::vector<uint8_t> line(3000, 0x80);
  std::vector<uint8_t> two_lines = line;
  two_lines.insert(two_lines.end(), line.begin(), line.end());

  internal_support::Internal wide_internal;
  wide_internal.width = 30000000;
  wide_internal.height = 1;
  wide_internal.data = {1, 2, 3};

  // Expected byte counts are whole lines. Dividing kMaxFillBytes by 3000 and multiplying again
  // rounds down to full 3000-byte lines; the 1-bit picture is one pixel wide and delivers one byte
  // a line, so its bound is the line count itself.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t format;
    uint32_t code;            // the job's status
    uint64_t bytes;           // what the page delivers (zeros, or the data's 0x80)
  } cases[] = {
      {"png sPLT of 1.2 GB", splt, CIP_FORMAT_PNG, 0x80400000, 0},
      {"interlaced png of 10^12 pixels", wide_png, CIP_FORMAT_PNG, 0x80010000, 0},
      {"bmp 2^31-1 pixels wide", bmp(0x7FFFFFFF, 1, 24, 0, std::vector<uint8_t>(1000, 7)), CIP_FORMAT_BMP,
       0x81000000, 0},
      // Bottom-up, the missing lines come first: zeros up to the bound, then the end.
      {"bottom-up bmp far taller than its data", bmp(1000, 100000, 24, 0, line), CIP_FORMAT_BMP, 0x80400000,
       CIP_ReadEngine::kMaxFillBytes / 3000 * 3000},
      {"bottom-up 1-bit bmp of 2^31-1 lines", bmp(1, 0x7FFFFFFF, 1, 0, {}), CIP_FORMAT_BMP, 0x80400000,
       CIP_ReadEngine::kMaxFillLines},
      {"top-down bmp ends with its data", bmp(1000, -100000, 24, 0, two_lines), CIP_FORMAT_BMP, 0x80400000, 6000},
      {"bottom-up rle8 bmp of 2^31-1 lines", bmp(4096, 0x7FFFFFFF, 8, 1, {0, 1}), CIP_FORMAT_BMP, 0x81000000, 0},
      {"bottom-up rle8 bmp taller than its data can code", bmp(4, 10000000, 8, 1, {0, 1}), CIP_FORMAT_BMP,
       0x81000000, 0},
      {"interlaced gif 65535 square in 35 bytes", huge_gif(true), CIP_FORMAT_GIF, 0x80400000, 0},
      {"gif 65535 square in 35 bytes", huge_gif(false), CIP_FORMAT_GIF, 0x80400000, 0},
      {"P5 4e9 wide", with(bytes_of("P5 4000000000 1 255\n"), 10), CIP_FORMAT_PNM, 0x81000000, 0},
      {"P5 10^7 wide", with(bytes_of("P5 10000000 1 255\n"), 10), CIP_FORMAT_PNM, 0x80400000, 0},
      {"P4 4e9 wide", with(bytes_of("P4 4000000000 1\n"), 10), CIP_FORMAT_PNM, 0x81000000, 0},
      {"P4 10^8 wide", with(bytes_of("P4 100000000 1\n"), 10), CIP_FORMAT_PNM, 0x80400000, 0},
      {"P1 4e9 wide", bytes_of("P1 4000000000 1\n0 1 0 1\n"), CIP_FORMAT_PNM, 0x81000000, 0},
      {"P1 10^8 wide", bytes_of("P1 100000000 1\n0 1 0 1\n"), CIP_FORMAT_PNM, 0x80400000, 0},
      {"P3 2e9 wide", bytes_of("P3 2000000000 1 255\n1 2 3\n"), CIP_FORMAT_PNM, 0x81000000, 0},
      {"P3 10^7 wide", bytes_of("P3 10000000 1 255\n1 2 3\n"), CIP_FORMAT_PNM, 0x80400000, 0},
      {"P2 16-bit 4e9 wide", bytes_of("P2 4000000000 1 65535\n1 2 3\n"), CIP_FORMAT_PNM, 0x81000000, 0},
      {"own container 3e7 wide", wide_internal.bytes(), CIP_FORMAT_INTERNAL, 0x80400000, 0},
      {"tiff far taller than its strip", tiff(1000, 100000, 1, 10), CIP_FORMAT_TIFF, 0x80400000, 0},
      {"packbits tiff far taller than its strip", tiff(1000, 100000, 32773, 10), CIP_FORMAT_TIFF, 0x80400000, 0},
      {"deflate tiff far taller than its strip", tiff(1000, 100000, 8, 10), CIP_FORMAT_TIFF, 0x80400000, 0},
      {"sun raster 2^31 wide", sunras(0x80000000u, 1, 8, 100), CIP_FORMAT_SUNRAS, 0x81000000, 0},
      {"sun raster 10^7 wide", sunras(10000000u, 1, 8, 100), CIP_FORMAT_SUNRAS, 0x80400000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode_jobs::Outcome o = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
      // What an old reader asked for is refused here, so it fails fast.
      m.memory_manager().refuse_above(uint64_t{1} << 30);
      auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(c.file.data()),
                                                               static_cast<int64_t>(c.file.size()));
      if (!in) return nullptr;
      CIP_Engine* e = CIP_ReadRaster(&m, {c.format}).engine(in, 0);
      // The local hold on the storage ends before the engine runs, so the engine has to keep the
      // storage alive by itself. This line is reached with a null engine too, which keeps the leak
      // check meaningful for refused files.
      in->destroy();
      return e;
    });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code, c.code) << o.text;
    EXPECT_EQ(o.bytes.size(), c.bytes);
    if (c.bytes) {
      // A count of 6000 belongs to the top-down page, whose first byte comes from the file. Larger
      // counts belong to bottom-up pages, which open with zero fill.
      EXPECT_EQ(o.bytes[0], c.bytes > 6000 ? 0 : 0x80);
    }
    // This bound is much tighter than the 1 GiB at which the manager refuses: a request of 100 MiB
    // would be granted and still fail here.
    EXPECT_LE(o.largest, uint64_t{1} << 24);
    EXPECT_EQ(o.leaked, 0u);
  }
}
