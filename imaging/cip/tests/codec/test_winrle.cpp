// Windows bitmap RLE8 and RLE4 decoding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "codec/rle_test_util.h"
#include "core/winrle/cip_decodewinrleengine.h"
#include "core/winrle/winrle4decoder.h"
#include "core/winrle/winrle8decoder.h"

using namespace cip;
using namespace rle_test;

namespace {

// Hands out a byte vector one byte at a time. At the end next() returns false and leaves the
// caller's byte unchanged.
class Bytes : public SourceDataProvider {
 public:
  explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
  bool next(uint8_t* byte) override {
    if (pos_ >= data_.size()) return false;
    *byte = data_[pos_++];
    return true;
  }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// One decoded row with the code that decode_row() returned for it.
struct Row {
  std::vector<uint8_t> pixels;
  uint32_t result;
};

// Decodes rows one after another from one stream.
std::vector<Row> decode_rows(bool rle4, const std::vector<uint8_t>& stream, uint32_t length, int rows) {
  Bytes in(stream);
  WinRLE8Decoder d8(&in, length);
  WinRLE4Decoder d4(&in, length);
  // Both decoders share the source, but just the chosen one is ever called, so the other takes no
  // bytes. The cast gives the two branches a common type, which the conditional operator needs.
  WinRLEDecoder& d = rle4 ? static_cast<WinRLEDecoder&>(d4) : d8;
  std::vector<Row> out;
  for (int i = 0; i < rows; ++i) {
    // The fill value differs from the zeros expected in skipped pixels, so a pixel the decoder
    // leaves unwritten shows up as 0xEE.
    Row r{std::vector<uint8_t>(length, 0xEE), 0};
    // The rows must come from one decoder object, because a delta can reach past the current row
    // and its remainder is applied in later calls.
    r.result = d.decode_row(r.pixels.data());
    out.push_back(r);
  }
  return out;
}

}  // namespace

// In the second case 03 07 writes three sevens, and 00 02 05 01 moves 5 right and 1 down, from
// column 3 to column 8 of the next row, where 02 09 writes two nines. In the third, 00 02 01 02
// moves down two rows, so two calls return empty rows before 01 05 lands in column 1.
TEST(WinRLEDecoder, RowRules) {
  struct Case {
    const char* what;
    bool rle4;
    uint32_t length;
    // A pair is a count and a value; a count of 0 is an escape. Literal data is padded to an even
    // number of bytes: three RLE8 pixels take 3 bytes and a pad, five RLE4 pixels take 3 bytes and
    // a pad, and four RLE4 pixels take exactly 2 bytes.
    std::vector<uint8_t> stream;
    // Input that ends before the row's mark gives 0x10000000 even if the row is already full, and
    // unwritten pixels are 0. Surplus pairs after a full row give 0x40400000; they are skipped up
    // to the mark, so the next row starts in the right place.
    std::vector<Row> rows;
  } cases[] = {
      {"run, absolute with pad, end of line", false, 6,
       {0x03, 0x41, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00},
       {{{0x41, 0x41, 0x41, 0x01, 0x02, 0x03}, 0}}},
      {"delta down carries the column", false, 10,
       {0x03, 0x07, 0x00, 0x02, 0x05, 0x01, 0x02, 0x09, 0x00, 0x00},
       {{{7, 7, 7, 0, 0, 0, 0, 0, 0, 0}, 0}, {{0, 0, 0, 0, 0, 0, 0, 0, 9, 9}, 0}}},
      {"delta of two rows leaves one row empty", false, 3,
       {0x00, 0x02, 0x01, 0x02, 0x01, 0x05, 0x00, 0x01},
       {{{0, 0, 0}, 0}, {{0, 0, 0}, 0}, {{0, 5, 0}, 0}}},
      {"delta within the row", false, 5,
       {0x01, 0x04, 0x00, 0x02, 0x02, 0x00, 0x02, 0x06, 0x00, 0x00},
       {{{4, 0, 0, 6, 6}, 0}}},
      {"end of bitmap ends only the row", false, 3,
       {0x01, 0x02, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00},
       {{{2, 0, 0}, 0}, {{3, 3, 0}, 0}}},
      {"a run longer than the row is cut", false, 4, {0x0A, 0x05, 0x00, 0x00}, {{{5, 5, 5, 5}, 0}}},
      {"data between the full row and its mark", false, 2,
       {0x02, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x03, 0x00, 0x01},
       {{{1, 1}, 0x40400000u}, {{3, 3}, 0}}},
      {"input ends inside a row", false, 4, {0x02, 0x01}, {{{1, 1, 0, 0}, 0x10000000u}}},
      {"input ends before the mark", false, 2, {0x02, 0x01}, {{{1, 1}, 0x10000000u}}},
      {"rle4 run alternates nibbles", true, 5, {0x05, 0x12, 0x00, 0x00}, {{{1, 2, 1, 2, 1}, 0}}},
      {"rle4 absolute of 5 with pad", true, 6,
       {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x01, 0x0F, 0x00, 0x00},
       {{{1, 2, 3, 4, 5, 0}, 0}}},
      {"rle4 absolute of 4 without pad", true, 4, {0x00, 0x04, 0xAB, 0xCD, 0x00, 0x00}, {{{10, 11, 12, 13}, 0}}},
      {"rle4 absolute of 3", true, 3, {0x00, 0x03, 0x12, 0x30, 0x00, 0x00}, {{{1, 2, 3}, 0}}},
  };
  for (const Case& c : cases) {
    // Decodes as many rows as the case expects, so a case also fixes how the stream is divided
    // among calls.
    std::vector<Row> got = decode_rows(c.rle4, c.stream, c.length, static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(got[i].pixels, c.rows[i].pixels) << c.what << ", row " << i;
      EXPECT_EQ(got[i].result, c.rows[i].result) << c.what << ", row " << i;
    }
  }
}

TEST(WinRLEDecoder, BadArguments) {
  Bytes in({0x01, 0x01});
  WinRLE8Decoder zero(&in, 0);
  uint8_t row[4];
  EXPECT_EQ(zero.decode_row(row), 0x80800000u);
  WinRLE8Decoder d(&in, 4);
  EXPECT_EQ(d.decode_row(nullptr), 0x80800000u);
  // A null source is accepted by the constructor and reported by decode_row(), just like the zero
  // length above.
  WinRLE4Decoder none(nullptr, 4);
  EXPECT_EQ(none.decode_row(row), 0x80800000u);
}

namespace {

struct Bitmap {
  // Signed as in the file format, where a negative height marks rows stored from the top down.
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  uint32_t compression = 0;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> data;     // the coded pixel data
};

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
  // sign bit. The caller must make sure that at + 3 is inside the vector.
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Reads a Windows 3 bitmap file's header, palette and coded data.
bool parse_bmp(const std::vector<uint8_t>& f, Bitmap* b) {
  // 54 bytes are the 14-byte file header and a 40-byte info header, which covers the fixed offsets
  // read below, the last being 46 to 49.
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  uint32_t offset = le32(f, 10), info = le32(f, 14);
  b->width = static_cast<int32_t>(le32(f, 18));
  b->height = static_cast<int32_t>(le32(f, 22));
  b->bits = static_cast<uint16_t>(f[28] | f[29] << 8);
  b->compression = le32(f, 30);
  uint32_t used = le32(f, 46);
  // Zero in this field stands for the full palette, for example 256 entries at 8 bits.
  if (used == 0) used = 1u << b->bits;
  size_t pal = 14 + info;
  if (pal + 4ull * used > f.size() || offset > f.size()) return false;
  for (uint32_t i = 0; i < used; ++i) {
    // The file stores an entry as blue, green, red and an unused byte, so the order is turned
    // round and the fourth byte is dropped.
    b->palette.push_back(f[pal + 4 * i + 2]);
    b->palette.push_back(f[pal + 4 * i + 1]);
    b->palette.push_back(f[pal + 4 * i]);
  }
  b->data.assign(f.begin() + offset, f.end());
  return true;
}

// A file that can't be opened gives an empty vector, which parse_bmp() then turns down for its
// size.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the coded data apart from the bitmap so that tests can shorten or replace it while keeping
// size and palette. The rle4 flag, not b.bits or b.compression, chooses the depth and encoding.
Outcome decode_engine(const Bitmap& b, const std::vector<uint8_t>& data, bool rle4 = false) {
  return run(
      [&](CIP_Header& h) {
        cip_test::make_header(h, static_cast<uint64_t>(b.width), static_cast<uint64_t>(b.height), rle4 ? 4 : 8, 1);
        h.color_type(CIP_ColorType_s_rgb::instance());
        h.encode_type(rle4 ? CIP_EncodeType_win_rle4::instance() : CIP_EncodeType_win_rle8::instance());
        h.palette().bits = 8;
        h.palette().channels = 3;
        h.palette().entries = static_cast<uint32_t>(b.palette.size() / 3);
        h.palette().value(b.palette.data(), b.palette.size());
      },
      data, [](CIP_Manager* m, CIP_Engine* in) { return TestOp(m).engine<CIP_DecodeWinRLEEngine>(in); });
}

// An RGB image of few colours with runs of all lengths, coded by ImageMagick.
struct MadeBitmap {
  Bitmap bmp;
  std::vector<uint8_t> rgb;
  bool ok = false;
  // Draws the image, writes it as PPM, has it converted and reads the bitmap back. An early return
  // or a failed step leaves ok false, and the tests then skip themselves.
  MadeBitmap(int w, int h, uint32_t seed) {
    // An array and not a pointer to a literal, because mkdtemp() writes the final name over the X
    // characters.
    char dir[] = "/tmp/winrle_testXXXXXX";
    if (!mkdtemp(dir)) return;
    std::string ppm = std::string(dir) + "/in.ppm", bmp_path = std::string(dir) + "/out.bmp";
    const uint8_t colours[][3] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {250, 250, 0}, {10, 20, 30}, {90, 90, 90}};
    std::mt19937 rng(seed);
    int c = 0;
    for (int i = 0; i < w * h; ++i) {
      // A pixel starts a new colour draw at the beginning of a row and otherwise once in five
      // times on average, so runs vary in length. The same colour may be drawn again, which makes
      // a run longer.
      if (i % w == 0 || rng() % 5 == 0) c = static_cast<int>(rng() % 6);
      rgb.insert(rgb.end(), colours[c], colours[c] + 3);
    }
    FILE* f = fopen(ppm.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6 %d %d 255\n", w, h);
    fwrite(rgb.data(), 1, rgb.size(), f);
    fclose(f);
    std::string cmd = "convert " + ppm + " -type palette -compress RLE bmp3:" + bmp_path + " 2>/dev/null";
    // The order matters: the file is parsed only after the command succeeded, and the fields are
    // checked only after parsing filled them. Compression 1 is RLE8; a converter that chose
    // another coding counts as a failure.
    ok = std::system(cmd.c_str()) == 0 && parse_bmp(read_file(bmp_path), &bmp) && bmp.compression == 1 &&
         bmp.bits == 8;
    unlink(ppm.c_str());
    unlink(bmp_path.c_str());
    // The directory can be removed only once both files in it are gone.
    rmdir(dir);
  }
  // The palette index of each pixel, rows bottom-up as the file stores them.
  std::vector<uint8_t> indices_bottom_up() const {
    std::vector<uint8_t> out;
    for (int y = bmp.height - 1; y >= 0; --y) {
      for (int x = 0; x < bmp.width; ++x) {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * bmp.width + x)];
        size_t i = 0;
        // Takes the first palette entry that matches, so a colour listed twice yields the lower
        // index.
        while (i * 3 < bmp.palette.size() &&
               !(bmp.palette[3 * i] == p[0] && bmp.palette[3 * i + 1] == p[1] && bmp.palette[3 * i + 2] == p[2]))
          ++i;
        out.push_back(static_cast<uint8_t>(i));
      }
    }
    return out;
  }
};

}  // namespace

TEST(DecodeWinRLEEngine, DecodesImageMagickRLE8) {
  // The widths include 37, which is no multiple of 4, 300, which is more than the 255 pixels one
  // run can hold, and rows of one and two pixels.
  for (auto [w, h, seed] : {std::tuple{37, 11, 1u}, std::tuple{300, 20, 2u}, std::tuple{1, 5, 3u}, std::tuple{2, 2, 4u}}) {
    MadeBitmap made(w, h, seed);
    if (!made.ok) GTEST_SKIP() << "ImageMagick could not make an RLE8 bitmap";
    // A positive height means the rows are stored bottom-up, which indices_bottom_up() relies on.
    ASSERT_GT(made.bmp.height, 0);
    Outcome o = decode_engine(made.bmp, made.bmp.data);
    // ImageMagick codes the pad bytes of rows whose width is no multiple of
    // 4; that data beyond the row end is a warning, and the rows stay right.
    if (o.code != 0) {
      EXPECT_EQ(o.code, 0x40400000u) << o.text;
    }
    EXPECT_EQ(o.bits, 8u);
    EXPECT_EQ(o.encode, CIP_EncodeType_raw::instance());
    EXPECT_EQ(o.bytes, made.indices_bottom_up()) << w << "x" << h;
    EXPECT_EQ(o.leaked, 0u);
  }
}

TEST(DecodeWinRLEEngine, DamagedData) {
  MadeBitmap made(64, 9, 7);
  if (!made.ok) GTEST_SKIP() << "ImageMagick could not make an RLE8 bitmap";
  // Every cut of the stream either decodes or ends with the read error.
  for (size_t cut = 0; cut < made.bmp.data.size(); cut += 3) {
    std::vector<uint8_t> part(made.bmp.data.begin(), made.bmp.data.begin() + cut);
    Outcome o = decode_engine(made.bmp, part);
    if (o.code != 0) {
      EXPECT_EQ(o.code, 0x80400000u) << cut;
      EXPECT_EQ(o.text, "CIP_DecodeWinRLEEngine::execute()");
    }
    EXPECT_EQ(o.leaked, 0u);
  }
  // Random bytes never make it read out of bounds; rows stay whole.
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> junk(1 + rng() % 300);
    // One byte in four is drawn from 0 to 3, which makes escapes, row ends and deltas far more
    // frequent than evenly spread bytes would.
    for (auto& b : junk) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 4 : rng());
    Outcome o = decode_engine(made.bmp, junk, i % 2 == 1);
    // The bitmap is 64 pixels wide with one output byte per pixel, so any other remainder would
    // mean that part of a row was output.
    EXPECT_EQ(o.bytes.size() % 64, 0u);
  }
}

TEST(DecodeWinRLEEngine, ExtraDataIsAWarningAndTheRowIsKept) {
  Bitmap b;
  b.width = 2;
  b.height = 2;
  b.palette = {0, 0, 0, 255, 255, 255, 9, 9, 9, 7, 7, 7};
  // 02 01 fills the first row, 01 01 is surplus, and 00 00 ends the row. The surplus shows up as
  // the warning code alone: the first row is still output as 1, 1 and the second as 3, 3.
  Outcome o = decode_engine(b, {0x02, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x03, 0x00, 0x01});
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 1, 3, 3}));
  EXPECT_EQ(o.code, 0x40400000u);
  EXPECT_EQ(o.text, "CIP_DecodeWinRLEEngine::execute()");
  // RLE4 through the engine: one byte per pixel.
  o = decode_engine(b, {0x02, 0x12, 0x00, 0x00, 0x02, 0x33, 0x00, 0x01}, true);
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.bytes, (std::vector<uint8_t>{1, 2, 3, 3}));
}

TEST(DecodeWinRLEEngine, RefusesOtherHeaders) {
  const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  // With a width of 4 and 8 bits this header has nothing to object to, so each setup below spoils
  // one aspect of it and the refusal can be traced to that.
  auto coded = [&](CIP_Header& h, uint64_t width, uint16_t bits) {
    cip_test::make_header(h, width, 1, bits, 1);
    h.color_type(CIP_ColorType_s_rgb::instance());
    h.encode_type(CIP_EncodeType_win_rle8::instance());
    h.palette().bits = 8;
    h.palette().channels = 3;
    h.palette().entries = 2;
    h.palette().value(rgb, 6);
  };
  const HeaderSetup setups[] = {
      [&](CIP_Header& h) {
        coded(h, 4, 8);
        h.encode_type(CIP_EncodeType_raw::instance());
      },
      [&](CIP_Header& h) { coded(h, 4, 16); },
      [&](CIP_Header& h) { coded(h, 4, 2); },
      [&](CIP_Header& h) {  // a gray palette
        coded(h, 4, 8);
        // The same six bytes are declared as six one-channel entries, so the palette's size stays
        // consistent and the gray type is what gets refused.
        h.color_type(CIP_ColorType_gray::instance());
        h.palette().channels = 1;
        h.palette().entries = 6;
        h.palette().value(rgb, 6);
      },
      [&](CIP_Header& h) { coded(h, 1ull << 32, 8); },  // rows of 2^32 bytes
  };
  for (const HeaderSetup& s : setups) {
    Outcome o = run(s, {0x00, 0x01}, [](CIP_Manager* m, CIP_Engine* in) {
      return TestOp(m).engine<CIP_DecodeWinRLEEngine>(in);
    });
    // The headers are turned down while the engine is being built, before any of the stream is
    // decoded.
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.leaked, 0u);
    EXPECT_EQ(o.code, 0x81000000u) << o.text;
    EXPECT_EQ(o.text, "CIP_DecodeWinRLEEngine::initiate()");
  }
}
