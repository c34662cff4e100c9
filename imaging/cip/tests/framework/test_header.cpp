// Image header, palette, type descriptors, resolution and colour values.
#include <gtest/gtest.h>

#include <cmath>

#include "core/colorvalue/cip_colorvalue.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Checks the value types that describe an image: when a header or palette is valid, how copies
// compare, how ids map to descriptors, and how resolutions and colour values convert or refuse
// input. Several tests run a table of cases in a loop, with a fresh object for each row or one
// object that must survive the refusals. The objects report to a TestManager, so a refused setter
// shows twice: as a false result and as a status on that manager. Descriptors are compared by
// pointer, so from_id() has to hand back the very object that instance() returns.
TEST(Header, Validity) {
  struct Case {
    uint16_t bits, samples;
    const CIP_DataType* data;
    const CIP_ColorType* color;
    bool valid;
  } cases[] = {
      {8, 3, CIP_DataType_u_integer::instance(), CIP_ColorType_s_rgb::instance(), true},
      {8, 4, CIP_DataType_u_integer::instance(), CIP_ColorType_s_rgb::instance(), false},
      {8, 7, CIP_DataType_u_integer::instance(), CIP_ColorType_none::instance(), true},
      {8, 0, CIP_DataType_u_integer::instance(), CIP_ColorType_none::instance(), false},
      {24, 1, CIP_DataType_s_integer::instance(), CIP_ColorType_gray::instance(), false},
      {32, 1, CIP_DataType_u_integer::instance(), CIP_ColorType_gray::instance(), true},
      {16, 1, CIP_DataType_floating::instance(), CIP_ColorType_gray::instance(), false},
      {64, 4, CIP_DataType_floating::instance(), CIP_ColorType_cmyk::instance(), true},
      {3, 1, CIP_DataType_unknown::instance(), CIP_ColorType_unknown::instance(), true},
  };
  TestManager manager;
  for (const Case& c : cases) {
    CIP_Header h(&manager);
    // One pixel is enough for valid dimensions, so the sample format alone decides each row: s_rgb
    // takes 3 samples but not 4, while none takes 7 but not 0.
    h.width = h.height = 1;
    h.bits_per_sample = c.bits;
    h.samples_per_pixel = c.samples;
    h.data_type(c.data);
    h.color_type(c.color);
    EXPECT_EQ(h.is_valid(), c.valid) << c.bits << " " << c.samples << " " << c.color->name();
  }
  CIP_Header h(&manager);
  // The format comes from make_header() and is valid elsewhere, so the zero width is what fails
  // here.
  make_header(h, 0, 5);
  EXPECT_FALSE(h.is_valid());
}

TEST(Header, IndexedImages) {
  TestManager manager;
  // A 4-bit index reaches 2^4 = 16 palette entries, so 16 pass and 17 do not. Signed indices are
  // refused even with 16 entries.
  struct Case {
    uint32_t entries;
    const CIP_DataType* data;
    bool valid;
  } cases[] = {{17, CIP_DataType_u_integer::instance(), false},
               {16, CIP_DataType_u_integer::instance(), true},
               {16, CIP_DataType_s_integer::instance(), false}};
  for (const Case& c : cases) {
    CIP_Header h(&manager);
    make_header(h, 3, 3, 4, 1);
    // The colour type describes the 3 palette channels, not the single index sample, so s_rgb is
    // valid here with 1 sample per pixel.
    h.color_type(CIP_ColorType_s_rgb::instance());
    h.data_type(c.data);
    // These three fields go in before value(), which checks the table size against them: 8 bits x
    // 3 channels x 16 entries is 48 bytes.
    h.palette().bits = 8;
    h.palette().channels = 3;
    h.palette().entries = c.entries;
    std::vector<uint8_t> table(3 * c.entries, 7);
    ASSERT_TRUE(h.palette().value(table.data(), table.size()));
    EXPECT_EQ(h.is_valid(), c.valid) << c.entries;
  }
}

TEST(Header, PaletteValueChecksItsSize) {
  TestManager manager;
  CIP_Header::CIP_Palette p(&manager);
  // A new palette describes an empty table, so null with size 0 fits it and null with 3 bytes does
  // not.
  EXPECT_TRUE(p.value(nullptr, 0));
  EXPECT_NO_STATUS(manager);
  EXPECT_FALSE(p.value(nullptr, 3));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Header::CIP_Palette::value()");
  // 2 bytes x 1 channel x 2 entries gives 4, the size of t.
  p.bits = 16;
  p.channels = 1;
  p.entries = 2;
  uint8_t t[4] = {1, 2, 3, 4};
  EXPECT_TRUE(p.value(t, 4));
  EXPECT_TRUE(p.is_valid());
}

TEST(Header, CopyAndCompare) {
  TestManager manager;
  CIP_Header a(&manager), b(&manager);
  make_header(a, 5, 6, 8, 3);
  a.palette().bits = 8;
  a.palette().channels = 3;
  a.palette().entries = 1;
  uint8_t t[3] = {1, 2, 3};
  ASSERT_TRUE(a.palette().value(t, 3));
  EXPECT_TRUE(a != b);
  ASSERT_TRUE(b = a);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != a);
  // Changing t after a has taken it leaves a and c different in one table byte, 2 against 9. The
  // comparison must therefore look into the table, and a must hold its own copy: with a kept
  // pointer both would read 9 and compare equal.
  t[1] = 9;
  CIP_Header c(&manager);
  ASSERT_TRUE(c = a);
  ASSERT_TRUE(c.palette().value(t, 3));
  EXPECT_TRUE(a != c);
  CIP_Header* copy = manager.create_header(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(*copy == a);
  // The caller owns the header made by create_header() and has to end it.
  copy->destroy();
  // A refused null leaves the type set by make_header() in force.
  EXPECT_FALSE(a.color_type(nullptr));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Header::color_type()");
  EXPECT_EQ(a.color_type(), CIP_ColorType_s_rgb::instance());
}

TEST(Header, LineBytes) {
  TestManager manager;
  CIP_Header h(&manager);
  // Lines round up to whole bytes: (1001 + 7) / 8 = 126. Below, 3 pixels x 3 samples x 2 bytes =
  // 18.
  make_header(h, 1001, 2, 1, 1);
  EXPECT_EQ(h.line_bytes(), 126u);
  make_header(h, 3, 2, 16, 3);
  EXPECT_EQ(h.line_bytes(), 18u);
  make_header(h, UINT64_MAX, 2, 16, 3);
  EXPECT_EQ(h.line_bytes(), 0u);  // overflow
}

TEST(Descriptors, FromId) {
  // An id without a descriptor gives the unknown instance, not null.
  EXPECT_EQ(CIP_ColorType::from_id(999), CIP_ColorType_unknown::instance());
  EXPECT_EQ(CIP_ColorType::from_id(2000), CIP_ColorType_cmyk::instance());
  EXPECT_EQ(CIP_EncodeType::from_id(322), CIP_EncodeType_tz_rle_be::instance());
  EXPECT_EQ(CIP_EncodeType::from_id(8020), CIP_EncodeType_tz_mrct::instance());
  EXPECT_STREQ(CIP_EncodeType_pack_bits::instance()->name(), "pack_bits");
  EXPECT_EQ(CIP_DataType::from_id(2), CIP_DataType_floating::instance());
  EXPECT_EQ(CIP_DataType::from_id(5), CIP_DataType_unknown::instance());
  EXPECT_EQ(CIP_ColorType_gray_reverse::instance()->id(), 102);
  EXPECT_EQ(CIP_ColorType_cmyk::instance()->channels(), 4);
}

TEST(Resolution, Conversion) {
  // A value of 0 or NaN, or a stored unit of 0, falls back to 300 in unit 1, which is then
  // converted: 0 asked in unit 2 gives 300 / 25.4. Otherwise the value itself is converted, so 600
  // stored in unit 3 and asked in unit 1 gives 600 x 2.54 = 1524.
  struct Case {
    double value;
    int32_t stored, asked;
    double expected;
  } cases[] = {
      {0, 1, 2, 300 / 25.4},  {600, 3, 1, 1524}, {600, 1, 1, 600},  {600, 0, 1, 300},
      {600, 1, 0, 300},       {NAN, 1, 3, 300 * 0.39370078740157477}, {2, 4, 2, 0.002},
      {100, 2, 4, 100000},    {300, 1, 9, 300},
  };
  for (const Case& c : cases) {
    CIP_ResolutionInfo r(c.value, c.value, c.stored);
    EXPECT_DOUBLE_EQ(r.x_resolution(c.asked), c.expected) << c.value << " " << c.stored << "->" << c.asked;
  }
}

TEST(ColorValue, Set) {
  TestManager manager;
  auto values = [&](std::initializer_list<unsigned> v) {
    CIP_Vector<unsigned int> out(&manager);
    for (unsigned x : v) out.push_back(x);
    return out;
  };
  // s_rgb has 3 channels, so the surplus fourth value is dropped, provided it fits the depth.
  CIP_ColorValue red(&manager, 8, CIP_ColorType_s_rgb::instance(), values({255, 0, 0, 7}));
  EXPECT_EQ(red.values.size(), 3u);
  EXPECT_EQ(red.channels, 3);
  EXPECT_EQ(red.bits_per_sample, 8);
  EXPECT_NO_STATUS(manager);
  // The first row fails on its surplus value, as 300 exceeds 255. The cmyk row has 3 values for 4
  // channels, and the last two rows are one past the top of their depth: 2 for 1 bit, 65536 for
  // 16.
  struct Case {
    uint16_t bits;
    const CIP_ColorType* type;
    std::vector<unsigned> v;
  } refused[] = {
      {8, CIP_ColorType_s_rgb::instance(), {255, 0, 0, 300}},
      {4, CIP_ColorType_gray::instance(), {1}},
      {8, CIP_ColorType_none::instance(), {1}},
      {8, CIP_ColorType_unknown::instance(), {1}},
      {8, nullptr, {1}},
      {8, CIP_ColorType_cmyk::instance(), {1, 2, 3}},
      {1, CIP_ColorType_gray::instance(), {2}},
      {16, CIP_ColorType_gray::instance(), {65536}},
  };
  for (const Case& c : refused) {
    CIP_Vector<unsigned int> v(&manager);
    for (unsigned x : c.v) v.push_back(x);
    EXPECT_FALSE(red.set(c.bits, c.type, v));
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ColorValue::set()");
    // Without this, the error of one row would satisfy the status check of the next.
    manager.clear();
    EXPECT_EQ(red.values.size(), 3u);  // unchanged
    EXPECT_EQ(red.color_type, CIP_ColorType_s_rgb::instance());
  }
  EXPECT_TRUE(red.set(16, CIP_ColorType_gray::instance(), values({65535})));
  EXPECT_EQ(red.values[0], 65535u);
  // The source is the vector being replaced, so set() must not empty its target before it has read
  // the values.
  EXPECT_TRUE(red.set(16, CIP_ColorType_gray::instance(), red.values));  // its own values
  EXPECT_EQ(red.values.size(), 1u);
}

}  // namespace
