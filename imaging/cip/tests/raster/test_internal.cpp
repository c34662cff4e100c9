// The library's own container: files written here field by field, read
// through the front end; run-length data against the existing decoder.
#include <gtest/gtest.h>

#include "core/internal/source/cip_convertendiantzrl.h"
#include "core/internal/source/cip_internalinfo.h"
#include "core/internal/source/cip_readinternal.h"
#include "core/tzrle/cip_encodetzrle.h"
#include "internal_support.h"
#include "raster_support.h"

using namespace cip;
using namespace raster_support;
using internal_support::Internal;

namespace {

// What one call of load() leaves behind, copied out so that it can be checked after the info, the
// stream and the manager are gone.
struct Loaded {
  bool loaded = false;
  uint32_t code = 0;
  std::string text;
  int32_t line = 0;
  int64_t position = 0;
  uint16_t palette_bits = 0, palette_channels = 0;
  std::vector<uint8_t> palette;
};

// `at` is where the stream stands before loading, so a container can start in the middle of other
// bytes. If the input itself cannot be created, the defaults come back: not loaded, code 0.
Loaded load(const std::vector<uint8_t>& file, int64_t at = 0) {
  Loaded l;
  cip_test::TestManager m;
  auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                           static_cast<int64_t>(file.size()));
  if (!in) return l;
  in->seek(at);
  {
    // The info lives in a scope of its own: it is gone before the stream is destroyed, and its
    // palette table has to be copied out before that scope ends.
    CIP_InternalInfo info(&m);
    l.loaded = info.load(in);
    l.position = in->position();
    l.palette_bits = info.palette().bits;
    l.palette_channels = info.palette().channels;
    if (info.palette().table())
      l.palette.assign(info.palette().table(), info.palette().table() + info.palette().table_bytes());
  }
  l.code = static_cast<uint32_t>(m.status().code());
  // A std::string must not be built from a null pointer, so a status without text becomes an empty
  // string.
  l.text = m.status().text() ? m.status().text() : "";
  l.line = m.status().line();
  in->destroy();
  return l;
}

// Only the container's own steps, no decoding to raw.
decode_jobs::Outcome read_internal(const std::vector<uint8_t>& file, std::string* encode = nullptr) {
  // The manager belongs to run(), so everything made here has to come from the `m` that is passed
  // in.
  return decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                             static_cast<int64_t>(file.size()));
    if (!in) return nullptr;
    CIP_Engine* e = CIP_ReadInternal(&m).engine(in);
    // The input is given up before the engine is returned, so a later read of the data relies on
    // the engine's own hold on it.
    in->destroy();
    // The id is copied as text while the engine is still there. Without an engine the caller's
    // string stays as it was.
    if (e && encode) *encode = std::to_string(e->header()->encode_type()->id());
    return e;
  });
}

// A 1-bit picture coded by the library's run-length encoder.
std::vector<uint8_t> tz_rle_of(const std::vector<uint8_t>& bits, uint64_t width, uint64_t height) {
  decode_jobs::Outcome o = decode_jobs::run([&](cip_test::TestManager& m) -> CIP_Engine* {
    CIP_Header h(&m);
    cip_test::make_header(h, width, height, 1, 1);
    CIP_Engine* raw = decode_jobs::bytes_engine(m, h, bits);
    return raw ? CIP_EncodeTZRLE(&m).engine(raw) : nullptr;
  });
  // This function returns a value, so a fatal ASSERT_ cannot be used. The failure is recorded, and
  // the caller stops on the empty result.
  EXPECT_TRUE(o.ok) << o.text;
  return o.bytes;
}

// Reverses the bytes inside each whole unit; a shorter tail stays as it is. With unit 4, 1 2 3 4 5
// 6 becomes 4 3 2 1 5 6.
std::vector<uint8_t> words_reversed(std::vector<uint8_t> data, size_t unit) {
  for (size_t i = 0; i + unit <= data.size(); i += unit) std::reverse(data.begin() + static_cast<std::ptrdiff_t>(i),
                                                                       data.begin() + static_cast<std::ptrdiff_t>(i + unit));
  return data;
}

}  // namespace

// The expected bytes are those of a little-endian host: 0x12 0x34 in the file is the number 0x1234
// and is held as 0x34 0x12. Samples of 8 bits or fewer have no byte order and must come out
// unchanged.
TEST(InternalReader, RawSamplesComeInHostOrder) {
  struct Case {
    const char* name;
    uint16_t bits, samples;
    const CIP_ColorType* colour;
    std::vector<uint8_t> data, expected;
  } cases[] = {
      {"8-bit gray", 8, 1, CIP_ColorType_gray::instance(), {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"16-bit gray", 16, 1, CIP_ColorType_gray::instance(),
       {0x12, 0x34, 0, 1, 0xFF, 0, 0xAB, 0xCD, 1, 2, 3, 4, 5, 6, 7, 8},
       {0x34, 0x12, 1, 0, 0, 0xFF, 0xCD, 0xAB, 2, 1, 4, 3, 6, 5, 8, 7}},
      {"1-bit", 1, 1, CIP_ColorType_gray::instance(), {0xA0, 0x50}, {0xA0, 0x50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Internal f;
    f.bits = c.bits;
    f.samples = c.samples;
    f.colour_type = c.colour->id();
    f.data = c.data;
    Shape shape;
    // PNG is listed first, so the container also has to get past a reader that does not know it.
    decode_jobs::Outcome o = read_raster(f.bytes(), {CIP_FORMAT_PNG, CIP_FORMAT_INTERNAL}, &shape);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.bytes, c.expected);
    EXPECT_EQ(shape.bits, c.bits);
    // Colour types are compared by address, which works because instance() hands out the same
    // object each time.
    EXPECT_EQ(shape.colour, c.colour);
  }
  // 8-bit RGB, three lines of 3 pixels.
  Internal rgb;
  rgb.width = 3;
  rgb.height = 3;
  rgb.samples = 3;
  rgb.colour_type = CIP_ColorType_s_rgb::instance()->id();
  // 3 lines x 3 pixels x 3 samples make 27 bytes. The values run from 0 to 234 without repeating,
  // so a shifted or swapped byte shows up.
  for (int i = 0; i < 27; ++i) rgb.data.push_back(static_cast<uint8_t>(i * 9));
  decode_jobs::Outcome o = read_raster(rgb.bytes(), {CIP_FORMAT_INTERNAL});
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, rgb.data);
}

// The table's 16-bit values are swapped on loading, while the pixel data are 8-bit indices and
// pass through untouched.
TEST(InternalReader, SixteenBitPaletteIsHeldInHostOrder) {
  Internal f;
  f.colour_type = CIP_ColorType_s_rgb::instance()->id();
  f.palette_bits = 16;
  f.palette_channels = 3;
  f.palette_entries = 2;
  // 2 entries x 3 channels x 2 bytes give 12 bytes.
  f.palette = {0x12, 0x34, 0, 1, 0xFF, 0, 0xAB, 0xCD, 1, 2, 3, 4};
  f.data = {0, 1, 1, 0, 1, 1, 0, 0};
  Loaded l = load(f.bytes());
  ASSERT_TRUE(l.loaded) << l.text;
  EXPECT_EQ(l.palette, (std::vector<uint8_t>{0x34, 0x12, 1, 0, 0, 0xFF, 0xCD, 0xAB, 2, 1, 4, 3}));
  // After the 56-byte header and the 12-byte table the stream stands at the first byte of pixel
  // data.
  EXPECT_EQ(l.position, 56 + 12);
  Shape shape;
  decode_jobs::Outcome o = read_raster(f.bytes(), {CIP_FORMAT_INTERNAL}, &shape);
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.bytes, f.data);
  EXPECT_EQ(shape.palette, l.palette);
}

TEST(InternalReader, BigEndianRunLengthEqualsItsTwin) {
  // 70 pixels fill 8 bytes and 6 bits, so each line ends inside a byte, and inside a 32-bit word
  // too.
  const uint64_t width = 70, height = 5;
  std::vector<uint8_t> bits = make_pnm(int(width), int(height), 1, 1, 11);
  bits = pnm_pixels(bits);
  const std::vector<uint8_t> rle = tz_rle_of(bits, width, height);
  ASSERT_FALSE(rle.empty());
  // words_reversed() leaves an incomplete word alone, so the twin is a full mirror only if the
  // stream consists of whole 4-byte words.
  ASSERT_EQ(rle.size() % 4, 0u);
  Internal le;
  le.width = width;
  le.height = height;
  le.bits = 1;
  le.encode_type = CIP_EncodeType_tz_rle::instance()->id();
  le.data = rle;
  Internal be = le;
  be.encode_type = CIP_EncodeType_tz_rle_be::instance()->id();
  be.data = words_reversed(rle, 4);
  // The reader alone: the big-endian stream comes out as the host-order one.
  std::string le_type, be_type;
  decode_jobs::Outcome a = read_internal(le.bytes(), &le_type);
  decode_jobs::Outcome b = read_internal(be.bytes(), &be_type);
  ASSERT_TRUE(a.ok) << a.text;
  ASSERT_TRUE(b.ok) << b.text;
  // Both engines must state the same type. If the converted stream still called itself big-endian,
  // a later decoder would take its words in the wrong order.
  EXPECT_EQ(le_type, "320");
  EXPECT_EQ(be_type, "320");
  EXPECT_EQ(a.bytes, rle);
  EXPECT_EQ(b.bytes, rle);
  // Through the front end both decode to the source bitmap.
  for (const Internal* f : {&le, &be}) {
    decode_jobs::Outcome o = read_raster(f->bytes(), {CIP_FORMAT_INTERNAL});
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(o.bytes, bits);
  }
  // 8 bits per sample is no run-length stream.
  Internal wrong = be;
  wrong.bits = 8;
  decode_jobs::Outcome o = read_internal(wrong.bytes());
  // The refusal comes while the engine is being built, before any data is asked for.
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x81000000u);
  EXPECT_EQ(o.text, "CIP_ConvertEndianTZRLEngine::initiate()");
}

// A file with other leading bytes is refused with code 0, which leaves the caller free to try
// another reader. A file too short to tell, or one that starts right and then goes wrong, sets a
// code.
TEST(InternalReader, LoadCases) {
  // Starts from a container that loads and applies one change, so that a refusal can only come
  // from that change.
  auto with = [](auto change) {
    Internal f;
    f.data = {1, 2, 3, 4, 5, 6, 7, 8};
    change(f);
    return f.bytes();
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loaded;
    uint32_t code;
    // The failures share one text and a few codes, so the line in the loader's source tells them
    // apart. An edit that moves those lines has to be followed here.
    int32_t line;
  } cases[] = {
      {"plain", with([](Internal&) {}), true, 0, 0},
      {"tiff", {'I', 'I', 42, 0, 8, 0, 0, 0}, false, 0, 0},
      {"fewer than 4 bytes", {'C', 'I', 'P'}, false, 0x80400000, 88},
      {"header short", std::vector<uint8_t>{'C', 'I', 'P', 'F', 0, 1, 0, 0}, false, 0x80400000, 114},
      {"version 1.1", with([](Internal& f) { f.version = 0x00010001; }), false, 0x81000000, 124},
      {"no data", with([](Internal& f) { f.data_bytes = 0; }), false, 0x80200000, 130},
      {"palette bits 12", with([](Internal& f) {
         // 12 bits are refused because entries are stated; without entries the same 12 bits load,
         // as the end of this test shows.
         f.palette_bits = 12, f.palette_channels = 1, f.palette_entries = 2, f.palette = {1, 2, 3};
       }), false, 0x80200000, 164},
      {"palette channels 0", with([](Internal& f) { f.palette_bits = 8, f.palette_entries = 2; }), false,
       0x80200000, 164},
      {"65537 entries", with([](Internal& f) { f.palette_bits = 8, f.palette_channels = 1, f.palette_entries = 65537; }),
       false, 0x80200000, 164},
      // 16 x 65535 x 65536 / 8 bytes wraps to a small count in 32 bits.
      {"table past 32 bits", with([](Internal& f) {
         // The table would take 2 x 65535 x 65536 = 8589803520 bytes, more than 4294967296. The
         // expected line is that of the other field checks, so the refusal comes before any table
         // is read.
         f.palette_bits = 16, f.palette_channels = 65535, f.palette_entries = 65536;
       }), false, 0x80200000, 164},
      {"8-bit table short", with([](Internal& f) {
         // With the data emptied nothing follows the header, and the 4 x 3 table bytes are
         // missing. data_bytes still says 8, or the check for absent data would answer first.
         f.palette_bits = 8, f.palette_channels = 3, f.palette_entries = 4, f.data.clear(), f.data_bytes = 8;
       }), false, 0x80400000, 183},
      {"16-bit table short", with([](Internal& f) {
         f.palette_bits = 16, f.palette_channels = 3, f.palette_entries = 4, f.data.clear(), f.data_bytes = 8;
       }), false, 0x80400000, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two foreign bytes go in front, so a loader that counted from the start of the stream instead
    // of its current position would fail.
    std::vector<uint8_t> file = {9, 9};
    file.insert(file.end(), c.file.begin(), c.file.end());
    Loaded l = load(file, 2);
    EXPECT_EQ(l.loaded, c.loaded);
    EXPECT_EQ(l.code, c.code) << l.text;
    if (c.code) {
      EXPECT_EQ(l.text, "CIP_InternalInfo::load()");
      EXPECT_EQ(l.line, c.line);
    }
    // A refused load puts the stream back where it was, at 2, so that another reader can start
    // from the same byte.
    EXPECT_EQ(l.position, c.loaded ? 2 + 56 : 2);
  }
  // 65536 entries load; an absent palette keeps its stated bits and channels.
  Internal full;
  // 65536 is the largest count accepted; 65537 is refused above.
  full.palette_bits = 8, full.palette_channels = 1, full.palette_entries = 65536;
  full.palette.assign(65536, 7);
  full.data = {1};
  EXPECT_TRUE(load(full.bytes()).loaded);
  Loaded none = load(with([](Internal& f) { f.palette_bits = 12, f.palette_channels = 5; }));
  EXPECT_TRUE(none.loaded);
  EXPECT_EQ(none.palette_bits, 12);
  EXPECT_EQ(none.palette_channels, 5);
}

TEST(InternalReader, EngineCases) {
  struct Case {
    const char* name;
    Internal file;
    uint32_t code;
    const char* text;
  };
  Internal zero_width;
  zero_width.width = 0;
  zero_width.data = {1};
  Internal short_line;
  // The engine is built, and the shortage is noticed only while lines are read, as the text naming
  // execute() shows.
  short_line.data = {1, 2, 3, 4, 5};
  Internal unknown_colour;
  // The container reader takes a colour type it does not know without complaint: code 0 is
  // expected.
  unknown_colour.colour_type = 777;
  unknown_colour.data = {1, 2, 3, 4};
  Internal counted_short;
  counted_short.data = {1, 2, 3, 4, 5, 6, 7, 8};
  // All 8 bytes are in the file, but the reader goes by the stated 6 and runs out there.
  counted_short.data_bytes = 6;
  Internal not_cipf;
  // These are the four bytes I, I, 42, 0 that load() refuses without a code. Asked for directly,
  // engine() turns that refusal into an error of its own.
  not_cipf.magic = 0x49492A00;
  not_cipf.data = {1};
  const Case cases[] = {
      {"not the container", not_cipf, 0x80100000, "CIP_ReadInternal::engine()"},
      {"width 0", zero_width, 0x80800000, "CIP_ReadInternal::engine()"},
      {"short raw line", short_line, 0x80400000, "CIP_ReadInternalEngine::execute()"},
      {"unknown colour type", unknown_colour, 0, ""},
      {"more data than counted", counted_short, 0x80400000, "CIP_ReadInternalEngine::execute()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode_jobs::Outcome o = read_internal(c.file.bytes());
    EXPECT_EQ(o.code, c.code) << o.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  cip_test::TestManager m;
  // A null source gives a null engine and a status, not a crash.
  EXPECT_EQ(CIP_ConvertEndianTZRL(&m).engine(nullptr), nullptr);
  EXPECT_STATUS(m, 0x80800000u, "CIP_ConvertEndianTZRL::engine()");
  EXPECT_EQ(m.status().line(), 65);
}

TEST(InternalReader, RefusedAllocationsAreReportedWithoutLeaks) {
  Internal palette;
  palette.colour_type = CIP_ColorType_s_rgb::instance()->id();
  palette.palette_bits = 16, palette.palette_channels = 3, palette.palette_entries = 2;
  palette.palette.assign(12, 0x44);
  palette.data = {0, 1, 1, 0, 1, 1, 0, 0};
  Internal rle_be;
  rle_be.width = 8, rle_be.height = 1, rle_be.bits = 1;
  rle_be.encode_type = CIP_EncodeType_tz_rle_be::instance()->id();
  // Four big-endian words: 2, 5 and two with all bits set.
  rle_be.data = {0, 0, 0, 2, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The two files reach different allocations: one has a 16-bit table to hold, the other a stream
  // to convert.
  for (const Internal* f : {&palette, &rle_be}) {
    const std::vector<uint8_t> file = f->bytes();
    uint64_t tried = decode_jobs::sweep_allocation_failures([&](cip_test::TestManager& m) -> CIP_Engine* {
      auto* in = m.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                               static_cast<int64_t>(file.size()));
      // The refused allocation can be the input's own, so a null here is one of the outcomes being
      // tried.
      if (!in) return nullptr;
      CIP_Engine* e = CIP_ReadRaster(&m, {CIP_FORMAT_INTERNAL}).engine(in, 0);
      in->destroy();
      return e;
    });
    // Guards against an empty sweep, which would pass without having refused anything of interest.
    EXPECT_GT(tried, 2u);
  }
}
