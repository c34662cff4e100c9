// Constant colour images.
#include <gtest/gtest.h>

#include <variant>

#include "colour_run.h"
#include "core/constantcolor/cip_constantcolorraw.h"
#include "framework/buffer/cip_srcbuffer.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_DataType* U = CIP_DataType_u_integer::instance();
const CIP_DataType* S = CIP_DataType_s_integer::instance();
const CIP_DataType* F = CIP_DataType_floating::instance();

// The alternative chosen here sets the element type of the vector given to the operation. It is
// independent of the type in Shape, so a row can pair float values with a 64-bit header.
typedef std::variant<std::vector<unsigned>, std::vector<int>, std::vector<float>, std::vector<double>> Values;

// Rows may leave out the last field and then get raw encoding.
struct Shape {
  uint64_t width;
  uint64_t height;
  uint16_t bits;
  uint16_t samples;
  const CIP_DataType* type;
  const CIP_EncodeType* encode = CIP_EncodeType_raw::instance();
};

// There is no input engine: the image is described by a header alone. The builder holds references
// to s and values, so it has to be called before generate returns.
Result generate(const Shape& s, const Values& values, uint64_t fail_at = 0) {
  return run(
      {},
      [&](CIP_Manager* m, std::vector<CIP_Engine*>&) {
        CIP_Header h(m);
        h.width = s.width;
        h.height = s.height;
        h.bits_per_sample = s.bits;
        h.samples_per_pixel = s.samples;
        h.data_type(s.type);
        h.encode_type(s.encode);
        h.color_type(CIP_ColorType_unknown::instance());
        // visit picks the vector type, and T becomes unsigned, int, float or double, which selects
        // the matching engine overload. The values are copied into a CIP_Vector made with the same
        // manager.
        return std::visit(
            [&](const auto& v) {
              typedef typename std::decay_t<decltype(v)>::value_type T;
              CIP_Vector<T> cv(m);
              for (T x : v) cv.push_back(x);
              return CIP_ConstantColorRaw(m).engine(&h, cv);
            },
            values);
      },
      fail_at);
}

// Builds the expected image from one line, with no gap between lines.
std::vector<uint8_t> repeat(const std::vector<uint8_t>& line, uint64_t times) {
  std::vector<uint8_t> out;
  for (uint64_t i = 0; i < times; ++i) out.insert(out.end(), line.begin(), line.end());
  return out;
}

TEST(ConstantColor, EveryLineIsThePattern) {
  // line holds the packed bytes of one output line, first sample in the high bits, and height says
  // how often it repeats.
  struct Case {
    const char* name;
    Shape shape;
    Values values;
    std::vector<uint8_t> line;
  };
  // At 1 bit a non-zero value counts as 1, so 1, 0, 5 repeats 101 and three pixels give 10110110
  // 1, that is 0xB6, 0x80 with zero pad bits. The one-channel row fills whole bytes instead, pad
  // bits included. At 2 bits, 1, 2, 3 is 01 10 11, and three pixels pack into 0x6D, 0xB6, 0xC0.
  const Case cases[] = {
      {"1 bit value 0", {9, 3, 1, 1, U}, std::vector<unsigned>{0}, {0x00, 0x00}},
      {"1 bit value 255, pad bits included", {9, 3, 1, 1, U}, std::vector<unsigned>{255}, {0xFF, 0xFF}},
      {"1 bit three channels", {3, 2, 1, 3, U}, std::vector<unsigned>{1, 0, 5}, {0xB6, 0x80}},
      {"2 bits three channels", {3, 2, 2, 3, U}, std::vector<unsigned>{1, 2, 3}, {0x6D, 0xB6, 0xC0}},
      {"4 bits one channel", {10, 2, 4, 1, U}, std::vector<unsigned>{9}, {0x99, 0x99, 0x99, 0x99, 0x99}},
      {"8 bits, fifth value ignored",
       {2, 2, 8, 4, U},
       std::vector<unsigned>{1, 2, 3, 4, 200},
       {1, 2, 3, 4, 1, 2, 3, 4}},
      {"8 bits signed", {2, 1, 8, 1, S}, std::vector<int>{-128}, {0x80, 0x80}},
      {"16 bits unsigned",
       {2, 1, 16, 1, U},
       std::vector<unsigned>{0x1234},
       bytes_of(std::vector<uint16_t>{0x1234, 0x1234})},
      {"16 bits signed",
       {1, 1, 16, 2, S},
       std::vector<int>{-32768, 32767},
       bytes_of(std::vector<int16_t>{-32768, 32767})},
      {"32 bits unsigned",
       {1, 1, 32, 1, U},
       std::vector<unsigned>{0xDEADBEEF},
       bytes_of(std::vector<uint32_t>{0xDEADBEEF})},
      {"32 bits signed", {1, 1, 32, 1, S}, std::vector<int>{-5}, bytes_of(std::vector<int32_t>{-5})},
      {"float", {2, 1, 32, 1, F}, std::vector<float>{0.25f}, bytes_of(std::vector<float>{0.25f, 0.25f})},
      {"double", {1, 1, 64, 3, F}, std::vector<double>{1.0, -2.0, 0.5}, bytes_of(std::vector<double>{1.0, -2.0, 0.5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = generate(c.shape, c.values);
    ASSERT_TRUE(r.built) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    // The whole output is compared, so a missing or extra line fails as surely as a wrong sample.
    EXPECT_EQ(r.bytes, repeat(c.line, c.shape.height));
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ConstantColor, Refusals) {
  // The text names the layer that refuses. Value ranges are checked in engine(), the match between
  // value type and header in the 8xN engine, the number of values and the encoding in the raw
  // engine, and an empty image in the buffer output engine.
  struct Case {
    const char* name;
    Shape shape;
    Values values;
    uint32_t code;
    const char* text;
  };
  const CIP_EncodeType* rle = CIP_EncodeType_tz_rle::instance();
  // Surplus values are not written, but they are range-checked: a fifth value of 200 passes in the
  // test above, 300 does not. Signed values are refused at 2 and 4 bits even when they would fit,
  // such as 0. At 1 bit they pass engine() and are stopped later, in initiate(), with a different
  // code.
  const Case cases[] = {
      {"8 bits, value 256", {1, 1, 8, 1, U}, std::vector<unsigned>{256}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"8 bits, unused fifth value 300",
       {1, 1, 8, 4, U},
       std::vector<unsigned>{1, 2, 3, 4, 300},
       0x80800000,
       "CIP_ConstantColorRaw::engine()"},
      {"2 bits, value 4", {1, 1, 2, 1, U}, std::vector<unsigned>{4}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"4 bits, value 16", {1, 1, 4, 1, U}, std::vector<unsigned>{16}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"16 bits, value 65536",
       {1, 1, 16, 1, U},
       std::vector<unsigned>{65536},
       0x80800000,
       "CIP_ConstantColorRaw::engine()"},
      {"signed at 2 bits", {1, 1, 2, 1, U}, std::vector<int>{0}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"signed at 4 bits", {1, 1, 4, 1, U}, std::vector<int>{1}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"signed 8 bits, 128", {1, 1, 8, 1, S}, std::vector<int>{128}, 0x80800000, "CIP_ConstantColorRaw::engine()"},
      {"signed 16 bits, -32769",
       {1, 1, 16, 1, S},
       std::vector<int>{-32769},
       0x80800000,
       "CIP_ConstantColorRaw::engine()"},
      {"signed at 1 bit",
       {1, 1, 1, 1, U},
       std::vector<int>{1},
       0x81000000,
       "CIP_ConstantColorRaw8xNBitsEngine::initiate()"},
      {"float values, 64-bit header",
       {1, 1, 64, 1, F},
       std::vector<float>{1},
       0x80800000,
       "CIP_ConstantColorRaw8xNBitsEngine::initiate()"},
      {"double values, 32-bit header",
       {1, 1, 32, 1, F},
       std::vector<double>{1},
       0x80800000,
       "CIP_ConstantColorRaw8xNBitsEngine::initiate()"},
      {"unsigned values, signed 8-bit header",
       {1, 1, 8, 1, S},
       std::vector<unsigned>{1},
       0x80800000,
       "CIP_ConstantColorRaw8xNBitsEngine::initiate()"},
      {"two values, four channels",
       {1, 1, 8, 4, U},
       std::vector<unsigned>{1, 2},
       0x80800000,
       "CIP_ConstantColorRawEngine::initiate()"},
      {"not raw", {1, 1, 1, 1, U, rle}, std::vector<unsigned>{1}, 0x81000000, "CIP_ConstantColorRawEngine::initiate()"},
      {"width 0", {0, 1, 8, 1, U}, std::vector<unsigned>{1}, 0x80800000, "CIP_BufferOutputEngine::initiate()"},
      {"height 0", {1, 0, 8, 1, U}, std::vector<unsigned>{1}, 0x80800000, "CIP_BufferOutputEngine::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = generate(c.shape, c.values);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.leaked, 0u);
  }
}

TEST(ConstantColor, ExactlyHeightLinesAndSkipCounts) {
  cip_test::TestManager m;
  CIP_Header h(&m);
  // The image is 4 pixels wide and 3 lines high, so the engine may deliver three lines in total.
  cip_test::make_header(h, 4, 3);
  CIP_Vector<unsigned> v(&m);
  v.push_back(7);
  CIP_Engine* e = CIP_ConstantColorRaw(&m).engine(&h, v);
  ASSERT_NE(e, nullptr);
  // The reader is taken before the first line is requested and is destroyed by the test before the
  // manager terminates.
  CIP_SrcBuffer* reader = e->src_buffer();
  ASSERT_NE(reader, nullptr);
  // A skipped line uses up one of the three, so two calls of execute() succeed and the next one
  // must report the end.
  EXPECT_TRUE(e->skip());
  EXPECT_TRUE(e->execute());
  EXPECT_TRUE(e->execute());
  EXPECT_FALSE(e->execute());
  reader->destroy();
  CIP_Status status(&m);
  EXPECT_TRUE(m.terminate(status));
}

TEST(ConstantColor, AllocationFailuresLeaveNothing) {
  // Moves the failing allocation one step further each time. If the image is still built, just the
  // leak check applies; otherwise the code must be one of the two listed.
  for (uint64_t n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    Result r = generate({5, 2, 16, 3, U}, std::vector<unsigned>{1, 2, 3}, n);
    if (!r.built) {
      EXPECT_TRUE(r.code == 0x80010000u || r.code == 0x80000000u) << r.text;
    }
    EXPECT_EQ(r.leaked, 0u);
  }
}

}  // namespace
