// Palette application.
#include <gtest/gtest.h>

#include "colour_run.h"
#include "core/applypalette/cip_applypalette.h"
#include "core/applypalette/cip_applypalette1bit.h"
#include "core/applypalette/cip_applypalette8xnbits.h"
#include "core/unifyattributes/cip_unifyattributespreprocess.h"

using namespace cip;
using namespace colour_test;

namespace {

// Checks palette application by running small index images through CIP_ApplyPalette and comparing
// the bytes and header that come out. Most cases are built by indexed, which joins indices and
// table into one Input, and go through apply, which runs the operation and can make one allocation
// fail. Further tests cover inputs without a palette, refused index depths and null engines, the
// last also for the 1-bit and 8xN classes called directly. One test applies palettes through the
// attribute unifying step.
Input indexed(uint64_t width, uint16_t bits, std::vector<uint8_t> data, uint16_t entry_bits, uint16_t channels,
              uint32_t entries, std::vector<uint8_t> table) {
  Input in;
  in.width = width;
  in.bits = bits;
  in.data = std::move(data);
  // Describes the table's entries, while the index image itself keeps one sample per pixel.
  in.color = channels == 1   ? CIP_ColorType_gray::instance()
             : channels == 3 ? CIP_ColorType_s_rgb::instance()
                             : CIP_ColorType_cmyk::instance();
  in.palette_bits = entry_bits;
  in.palette_channels = channels;
  in.palette_entries = entries;
  in.palette = std::move(table);
  return in;
}

Result apply(const Input& in, uint64_t fail_at = 0) {
  return run(
      {in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ApplyPalette(m).engine(e[0]); }, fail_at);
}

TEST(ApplyPalette, IndicesBecomeTheirEntries) {
  // Writes 16-bit values in host order, as the library holds them.
  auto w = [](std::vector<uint16_t> v) { return bytes_of(v); };
  // 16 entries of one 8-bit sample: entry i is 10 + i.
  std::vector<uint8_t> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(static_cast<uint8_t>(10 + i));
  struct Case {
    const char* name;
    Input in;
    uint16_t bits, samples;
    std::vector<uint8_t> expected;
  };
  // Index bits are taken from the top of each byte, so 0xC8 supplies 11001 and its last three bits
  // are padding. An index past the table gives zeros in every channel: 1000 in a table of three
  // RGB entries becomes 0, 0, 0.
  const Case cases[] = {
      {"1 bit, RGB entries, width 13",
       indexed(13, 1, {0xA5, 0xC8}, 8, 3, 2, {1, 2, 3, 4, 5, 6}),
       8,
       3,
       {4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6,  // 1010 0101
        4, 5, 6, 4, 5, 6, 1, 2, 3, 1, 2, 3, 4, 5, 6}},                           // 11001
      {"1 bit, one entry: bit 1 gives zeros", indexed(2, 1, {0x40}, 8, 1, 1, {9}), 8, 1, {9, 0}},
      {"1 bit, 16-bit CMYK entries", indexed(1, 1, {0x80}, 16, 4, 2, w({1, 2, 3, 4, 5, 6, 7, 8})), 16, 4,
       w({5, 6, 7, 8})},
      {"8 bits, 16 entries, indices past the table give zeros",
       indexed(4, 8, {0, 15, 16, 255}, 8, 1, 16, sixteen),
       8,
       1,
       {10, 25, 0, 0}},
      {"8 bits, 16-bit RGB entries", indexed(2, 8, {1, 0}, 16, 3, 2, w({1, 2, 3, 0xFFFF, 0x1234, 6})), 16, 3,
       w({0xFFFF, 0x1234, 6, 1, 2, 3})},
      {"16 bits, 8-bit entries",
       indexed(3, 16, w({2, 1000, 0}), 8, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
       8,
       3,
       {7, 8, 9, 0, 0, 0, 1, 2, 3}},
      {"16 bits, 16-bit entries", indexed(2, 16, w({1, 65535}), 16, 1, 2, w({7, 0xABCD})), 16, 1, w({0xABCD, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = apply(c.in);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.samples, c.samples);
    // The output holds real samples, so a palette left in its header would have them read as
    // indices again.
    EXPECT_FALSE(r.palette);
    EXPECT_EQ(r.color, c.in.color);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ApplyPalette, InputWithoutPaletteIsAnsweredUnchanged) {
  Input plain;
  // A 1 x 1 gray image of 8 bits by default; palette_bits stays 0, so fill sets no palette.
  plain.data = {1};
  typedef CIP_Engine* (*Op)(CIP_Manager*, CIP_Engine*);
  const Op ops[] = {
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ApplyPalette(m).engine(e); },
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ApplyPalette1Bit(m).engine(e); },
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ApplyPalette8xNBits(m).engine(e); },
  };
  for (Op op : ops) {
    Result r = run({plain}, [op](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return op(m, e[0]); });
    // The very same engine must come back, not a copy that delivers equal bytes.
    EXPECT_TRUE(r.same);
    EXPECT_EQ(r.bytes, plain.data);
  }
}

TEST(ApplyPalette, Refusals) {
  struct Case {
    const char* name;
    Input in;
    const char* text;
  };
  // Both depths are asked of CIP_ApplyPalette, yet the error text names the 8xN engine, which
  // shows where it sends indices of 2 and 4 bits.
  const Case cases[] = {
      {"4-bit indices", indexed(2, 4, {0x12}, 8, 1, 2, {1, 2}), "CIP_ApplyPalette8xNBitsEngine::initiate()"},
      {"2-bit indices", indexed(4, 2, {0x12}, 8, 1, 2, {1, 2}), "CIP_ApplyPalette8xNBitsEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = apply(c.in);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, 0x81000000u);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
  // Each class must report a null input under its own name, so an error can be traced to the call
  // that got it.
  for (int op = 0; op < 3; ++op) {
    Result r = run({}, [op](CIP_Manager* m, std::vector<CIP_Engine*>&) {
      return op == 0   ? CIP_ApplyPalette(m).engine(nullptr)
             : op == 1 ? CIP_ApplyPalette1Bit(m).engine(nullptr)
                       : CIP_ApplyPalette8xNBits(m).engine(nullptr);
    });
    EXPECT_EQ(r.code, 0x80800000u);
    EXPECT_EQ(r.text, op == 0   ? "CIP_ApplyPalette::engine()"
                      : op == 1 ? "CIP_ApplyPalette1Bit::engine()"
                                : "CIP_ApplyPalette8xNBits::engine()");
  }
}

TEST(ApplyPalette, AllocationFailuresLeaveNothing) {
  for (uint64_t n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Result r = apply(indexed(4, 8, {0, 1, 2, 3}, 8, 3, 2, {1, 2, 3, 4, 5, 6}), n);
    // Allocation n may fall after build, while lines are drained, or not be reached at all. The
    // code is therefore checked only when no engine was answered, but leaks are checked every
    // time.
    if (!r.built) {
      EXPECT_TRUE(r.code == 0x80010000u || r.code == 0x80000000u) << r.text;
    }
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ApplyPalette, UnifyPreProcessKeepsNullSlots) {
  Input in = indexed(2, 8, {1, 0}, 8, 1, 2, {5, 6});
  Result r = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
    CIP_Vector<CIP_Engine*> inputs(m);
    inputs.push_back(nullptr);
    inputs.push_back(e[0]);
    // Works on the vector in place: the null in slot 0 has to stay so that the later inputs keep
    // their positions.
    if (!CIP_UnifyAttributesPreProcess<CIP_ApplyPalette>(m).process(inputs)) return nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this lambda
    // answers an engine.
    EXPECT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], nullptr);
    return inputs[1];
  });
  ASSERT_TRUE(r.built) << r.text;
  // The indices 1, 0 in the table 5, 6 give 6, 5, so the engine in slot 1 did apply its palette.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{6, 5}));
  EXPECT_EQ(r.leaked, 0u);
}

}  // namespace
