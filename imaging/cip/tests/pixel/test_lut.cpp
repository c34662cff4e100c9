// One-dimensional look-up tables and the Lab offset tables.
#include <gtest/gtest.h>

#include "colour_run.h"
#include "core/lut/cip_lut.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_DataType* U = CIP_DataType_u_integer::instance();
const CIP_DataType* S = CIP_DataType_s_integer::instance();
const CIP_DataType* F = CIP_DataType_floating::instance();

// The defaults describe one shared 8-bit table with an entry for each of the 256 sample values.
// Bytes are laid out channel after channel, so entry e of channel c is element c * entries + e.
struct Table {
  uint16_t bits = 8;
  uint16_t channels = 1;
  uint32_t entries = 256;
  const CIP_DataType* type = U;
  std::vector<uint8_t> bytes;  // empty: entry e of channel c is (e + 7 c) in the element width
};

std::vector<uint8_t> default_bytes(const Table& t) {
  // The element width must be whole bytes, and at most 64 bits because each entry is copied out of
  // a uint64_t.
  std::vector<uint8_t> b(static_cast<size_t>(t.channels) * t.entries * t.bits / 8);
  for (uint32_t c = 0; c < t.channels; ++c)
    for (uint32_t e = 0; e < t.entries; ++e) {
      uint64_t v = e + 7 * c;
      // Copying the first bits / 8 bytes of v keeps its low-order bytes on a little-endian host,
      // so values wrap to the element width. With 256 entries of 16 bits, entry 2 of channel 1 is
      // 9 and goes to byte (256 + 2) * 2 = 516; at 8 bits, entry 255 of channel 1 is 262 and is
      // stored as 6.
      memcpy(&b[(static_cast<size_t>(c) * t.entries + e) * t.bits / 8], &v, t.bits / 8);
    }
  return b;
}

// Runs one input through CIP_Lut with the given table. A null colour type asks for none, and
// fail_at is passed on to run(), where 0 is the ordinary case.
Result run_lut(const Input& in, const Table& t, const CIP_ColorType* color = nullptr, uint64_t fail_at = 0) {
  return run(
      {in},
      [&](CIP_Manager* m, std::vector<CIP_Engine*>& inputs) -> CIP_Engine* {
        // The record and its bytes are locals of the builder, gone by the time run() receives the
        // engine it returns.
        CIP_LutData lut(m);
        // The sizes must be set before value() is called, because value() checks the byte count
        // against them.
        lut.bits = t.bits;
        lut.channels = t.channels;
        lut.entries = t.entries;
        lut.data_type = t.type;
        std::vector<uint8_t> bytes = t.bytes.empty() ? default_bytes(t) : t.bytes;
        // A refused table ends the build here, so the status left behind is that of value() and
        // not of a later step.
        if (!lut.value(bytes.data(), static_cast<uint32_t>(bytes.size()))) return nullptr;
        return CIP_Lut(m).engine(inputs[0], &lut, color);
      },
      fail_at);
}

TEST(Lut, SignedInputIndexesFromTheMostNegativeSample) {
  // Entry e holds e - 128: every sample comes out as itself.
  Table t;
  t.type = S;
  // Sample 0x80 is -128 and picks entry 0, which holds 0x80; 0xFF is -1 and picks entry 127, which
  // holds 0xFF. Indexing by the raw byte would turn 0x80 into entry 128, which holds 0.
  for (int e = 0; e < 256; ++e) t.bytes.push_back(static_cast<uint8_t>(e - 128));
  Input in;
  in.width = 4;
  in.type = S;
  in.data = {0x80, 0xFF, 0x00, 0x7F};
  Result r = run_lut(in, t);
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes, in.data);
  EXPECT_EQ(r.type, S);
  EXPECT_EQ(r.leaked, 0u);
}

// The default tables hold e + 7 c, so the output shows which entry and which channel's table were
// used. Signed 0xFF comes out as 127, its index. The 8-bit table for three channels is given 200
// as its last sample, so that 214 still fits; the 16-bit one takes 255 and shows 269.
TEST(Lut, OutputTakesTheElementWidthAndType) {
  struct Case {
    uint16_t in_bits;
    const CIP_DataType* in_type;
    uint16_t bits;
    uint16_t channels;
    const CIP_DataType* type;
    std::vector<uint8_t> data;      // two pixels of three samples
    std::vector<uint8_t> expected;  // in the element width
  };
  auto u16 = [](std::vector<uint16_t> v) { return bytes_of(v); };
  auto u32 = [](std::vector<uint32_t> v) { return bytes_of(v); };
  auto u64 = [](std::vector<uint64_t> v) { return bytes_of(v); };
  const Case cases[] = {
      // one shared table serves every channel
      {8, U, 8, 1, U, {1, 2, 3, 250, 0, 255}, {1, 2, 3, 250, 0, 255}},
      // one table per channel: channel c adds 7 c
      {8, U, 8, 3, U, {1, 2, 3, 250, 0, 200}, {1, 9, 17, 250, 7, 214}},
      {8, U, 16, 3, U, {1, 2, 3, 250, 0, 255}, u16({1, 9, 17, 250, 7, 269})},
      {8, S, 16, 1, S, {0x80, 0xFF, 0, 1, 2, 0x7F}, u16({0, 127, 128, 129, 130, 255})},
      {8, U, 32, 1, U, {1, 2, 3, 4, 5, 6}, u32({1, 2, 3, 4, 5, 6})},
      {8, U, 32, 1, S, {1, 2, 3, 4, 5, 6}, u32({1, 2, 3, 4, 5, 6})},
      // floating elements reach the output as the table's bit patterns
      {8, U, 32, 1, F, {1, 2, 3, 4, 5, 6}, u32({1, 2, 3, 4, 5, 6})},
      {8, U, 64, 1, F, {1, 2, 3, 4, 5, 6}, u64({1, 2, 3, 4, 5, 6})},
      {16, U, 8, 1, U, u16({0x0102, 0x0203, 0x0304, 0xFFFF, 0, 0x00FE}), {0x02, 0x03, 0x04, 0xFF, 0, 0xFE}},
      {16, U, 16, 3, U, u16({0x1000, 0, 65535, 1, 2, 3}), u16({0x1000, 7, 13, 1, 9, 17})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in_bits << " -> " << c.bits << " x" << c.channels);
    Input in;
    in.width = 2;
    in.bits = c.in_bits;
    in.samples = 3;
    in.type = c.in_type;
    in.data = c.data;
    Table t;
    t.bits = c.bits;
    t.channels = c.channels;
    // There has to be one entry per possible sample value: 256 for 8-bit input and 65536 for
    // 16-bit input.
    t.entries = 1u << c.in_bits;
    t.type = c.type;
    Result r = run_lut(in, t);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.type, c.type);
    // The sample count is that of the input, even where one shared table serves all three
    // channels.
    EXPECT_EQ(r.samples, 3);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.leaked, 0u);
  }
}

// Tables or colour types that do not suit the input give 0x80800000, and input formats the engine
// does not take give 0x81000000. These refusals come while the engine is built, so no pixels are
// read.
TEST(Lut, RefusesWhatDoesNotFit) {
  struct Case {
    const char* name;
    uint16_t in_bits;
    uint16_t samples;
    const CIP_DataType* in_type;
    bool palette;
    Table table;
    const CIP_ColorType* color;
    uint32_t code;
    const char* text;
  };
  // Only the two counts vary; element width and type stay at the defaults, so they cannot be the
  // cause of a refusal.
  auto table = [](uint16_t channels, uint32_t entries) {
    Table t;
    t.channels = channels;
    t.entries = entries;
    return t;
  };
  const CIP_ColorType* rgb = CIP_ColorType_s_rgb::instance();
  const Case cases[] = {
      {"three tables, four channels", 8, 4, U, false, table(3, 256), nullptr, 0x80800000,
       "CIP_Lut8xNbitsEngine::initiate()"},
      {"255 entries", 8, 1, U, false, table(1, 255), nullptr, 0x80800000, "CIP_Lut8xNbitsEngine::initiate()"},
      {"256 entries at 16 bits", 16, 1, U, false, table(1, 256), nullptr, 0x80800000,
       "CIP_Lut8xNbitsEngine::initiate()"},
      {"1 bit", 1, 1, U, false, table(1, 256), nullptr, 0x81000000, "CIP_Lut8xNbitsEngine::initiate()"},
      {"4 bits", 4, 1, U, false, table(1, 256), nullptr, 0x81000000, "CIP_Lut8xNbitsEngine::initiate()"},
      {"32-bit floating", 32, 1, F, false, table(1, 256), nullptr, 0x81000000, "CIP_Lut8xNbitsEngine::initiate()"},
      {"palette", 8, 1, U, true, table(1, 256), nullptr, 0x81000000, "CIP_Lut8xNbitsEngine::initiate()"},
      {"colour type refuses the tables", 8, 4, U, false, table(4, 256), rgb, 0x80800000,
       "CIP_Lut8xNbitsEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    in.width = 3;
    in.bits = c.in_bits;
    in.samples = c.samples;
    in.type = c.in_type;
    // 192 zero bytes are more than enough for a line, which is 12 bytes at most here (three pixels
    // of four 8-bit samples, or of one 32-bit sample).
    in.data.assign(16 * 3 * 4, 0);
    if (c.palette) {
      in.palette_bits = 8;
      in.palette_channels = 1;
      in.palette_entries = 2;
      in.palette = {0, 255};
    }
    Result r = run_lut(in, c.table, c.color);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(Lut, ColourTypeIsCheckedOnlyAgainstPerChannelTables) {
  Input in;
  in.samples = 3;
  in.data = {1, 2, 3};
  // A shared table takes the colour type as it is, even one of another channel count.
  Result r = run_lut(in, Table{}, CIP_ColorType_lstar::instance());
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.color, CIP_ColorType_lstar::instance());
  Table three;
  three.channels = 3;
  // With three tables the colour type must suit three channels, and ycbcr does. The samples 1, 2,
  // 3 become 1, 2 + 7 = 9 and 3 + 14 = 17.
  r = run_lut(in, three, CIP_ColorType_ycbcr::instance());
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.color, CIP_ColorType_ycbcr::instance());
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{1, 9, 17}));
}

TEST(Lut, NullInputAndAllocationFailures) {
  // A null input is refused by CIP_Lut::engine() itself, while a null table is refused later, when
  // the engine is initiated.
  Result r = run({}, [](CIP_Manager* m, std::vector<CIP_Engine*>&) {
    CIP_LutData lut(m);
    return CIP_Lut(m).engine(nullptr, &lut, nullptr);
  });
  EXPECT_EQ(r.code, 0x80800000u);
  EXPECT_EQ(r.text, "CIP_Lut::engine()");
  Input gray;
  gray.data = {1};
  r = run({gray},
          [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_Lut(m).engine(e[0], nullptr, nullptr); });
  EXPECT_EQ(r.code, 0x80800000u);
  EXPECT_EQ(r.text, "CIP_Lut8xNbitsEngine::initiate()");
  EXPECT_EQ(r.leaked, 0u);
  Input in;
  in.width = 5;
  in.samples = 3;
  in.data.assign(15, 4);
  Table t;
  t.channels = 3;
  // The failure point moves one step on each round. A round whose failure point is not reached
  // while building may succeed, so the code is checked only when nothing was built; leaks are
  // checked either way.
  for (uint64_t n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    r = run_lut(in, t, nullptr, n);
    if (!r.built) {
      EXPECT_EQ(r.code, 0x80010000u);
    }
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(LutData, ValueChecksTheByteCount) {
  cip_test::TestManager m;
  CIP_LutData lut(&m);
  EXPECT_TRUE(lut.is_valid());
  EXPECT_TRUE(lut.value(nullptr, 0));  // an empty record may be cleared
  lut.bits = 8;
  lut.channels = 2;
  lut.entries = 4;
  // Two channels of four 8-bit entries take exactly 2 * 4 * 1 = 8 bytes.
  const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(lut.value(first, 8));
  EXPECT_TRUE(lut.is_valid());
  // All zeros, so that a refused call which still wrote to the table would show up in the
  // comparison with first.
  const uint8_t other[8] = {};
  struct Case {
    const uint8_t* bytes;
    uint32_t count;
  } cases[] = {{other, 7}, {other, 0}, {nullptr, 8}, {nullptr, 0}};
  for (const Case& c : cases) {
    // The status is cleared so that each check sees the refusal of its own call and not one left
    // by the call before.
    m.clear();
    EXPECT_FALSE(lut.value(c.bytes, c.count));
    EXPECT_STATUS(m, 0x80800000u, "CIP_LutData::value()");
    EXPECT_EQ(memcmp(lut.table(), first, 8), 0);  // the old table stays
  }
  lut.data_type = CIP_DataType_floating::instance();
  EXPECT_FALSE(lut.is_valid());  // floating has no 8-bit samples
}

// L* passes unchanged, while a* and b* move by half the range and wrap: at 8 bits 0x80 + 128
// becomes 0 and 0x7F + 128 becomes 255; at 16 bits 1 becomes 32769. The result is unsigned even
// for signed input, where a sample is first biased to a table index: L* 50 reads entry 178.
TEST(Lut, LabOffsetTables) {
  struct Case {
    uint16_t bits;
    const CIP_DataType* type;
    std::vector<uint8_t> data;
    std::vector<uint8_t> expected;
  };
  auto w = [](std::vector<uint16_t> v) { return bytes_of(v); };
  const Case cases[] = {
      {8, U, {50, 0x80, 0x7F, 100, 0, 0xFF}, {50, 0, 255, 100, 128, 127}},
      // signed input: the bias cancels the offset of a* and b*, but moves L* by 128
      {8, S, {50, 0x80, 0x7F, 100, 0, 0xFF}, {178, 0x80, 0x7F, 228, 0, 0xFF}},
      {16, U, w({5000, 0x8000, 0, 65535, 0x7FFF, 1}), w({5000, 0, 32768, 65535, 65535, 32769})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Input in;
    in.width = 2;
    in.bits = c.bits;
    in.samples = 3;
    in.type = c.type;
    in.color = CIP_ColorType_icc_lab::instance();
    in.data = c.data;
    Result r = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      // The two conversions each serve one sample width, so the case's depth decides which is
      // called.
      return c.bits == 8 ? convert_cielab_to_icclab_8bit(m, e[0]) : convert_cielab_to_icclab_16bit(m, e[0]);
    });
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.type, U);
    EXPECT_EQ(r.color, CIP_ColorType_icc_lab::instance());
    EXPECT_EQ(r.leaked, 0u);
  }
}

}  // namespace
