// Quadratic interpolation scaling: the worked lines and weights, the edges,
// and a strong height reduction that reads each source line once.
#include <gtest/gtest.h>

#include "core/scale/source/cip_scale2d.h"
#include "core/scale/source/cip_scale2dkernel.h"
#include "core/scale/source/cip_scaleheight2d.h"
#include "core/scale/source/cip_scaleheight2dengine.h"
#include "core/scale/source/cip_scalewidth2d.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::filled;
using netpbm_check::random_image;

namespace {

// The position is measured from pixel edges, so a fraction of 0.5 is a pixel's centre and takes
// that pixel alone. The function returns the index of the pixel holding the position, here 5, and
// the middle weight belongs to it. Weights have 12 fractional bits and sum to 4096 in each case:
// at 0.25, 640 + 3840 - 384. The row for 0.75 mirrors the one for 0.25.
TEST(Scale2DKernel, WorkedWeights) {
  const struct {
    double t;
    int32_t w[3];
  } cases[] = {{0, {1536, 3072, -512}}, {0.25, {640, 3840, -384}}, {0.5, {0, 4096, 0}}, {0.75, {-384, 3840, 640}}};
  for (const auto& c : cases) {
    int32_t w[3];
    EXPECT_EQ(cip_scale_2d_weights(5 + c.t, w), 5u);
    EXPECT_EQ(std::vector<int32_t>(w, w + 3), std::vector<int32_t>(c.w, c.w + 3)) << c.t;
  }
  // The argument is a sum with 12 fractional bits. It is rounded with signed halves going away
  // from zero (2048 is 0.5 and gives 1), then held within the sample type's range.
  EXPECT_EQ(cip_scale_2d_sample<unsigned char>(-1), 0);
  EXPECT_EQ(cip_scale_2d_sample<unsigned char>(300 << 12), 255);
  EXPECT_EQ(cip_scale_2d_sample<char>(-2048), -1);
  EXPECT_EQ(cip_scale_2d_sample<char>(2048), 1);
  EXPECT_EQ(cip_scale_2d_sample<short>(-40000 * 4096), -32768);
}

// The requested size reaches the operation through the capture; the result holds the picture as
// well as the status and whether the input itself came back.
Result scale(const Input& in, uint64_t width, uint64_t height) {
  return run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_Scale2D(m).engine(e[0], width, height); });
}

// Output pixel i samples the source at (i + 0.5) * old / new. Reducing four pixels to two puts the
// first sample at 1.0, the left edge of pixel 1: 0.375 * 0 + 0.75 * 100 - 0.125 * 200 = 50. The
// second is at 3.0, where the missing right neighbour repeats the last pixel: 75 + 75 - 12.5 =
// 137.5, which rounds to 138.
TEST(Scale2D, WorkedLines) {
  const struct {
    std::vector<uint8_t> line;
    uint64_t width;
    std::vector<uint8_t> want;
  } cases[] = {
      {{0, 100, 200, 100}, 8, {0, 16, 75, 125, 194, 194, 116, 91}},
      {{0, 100, 200, 100}, 2, {50, 138}},
      {{0, 255, 0}, 6, {0, 40, 239, 239, 40, 0}},
  };
  for (const auto& c : cases) {
    const uint64_t n = c.line.size();
    // As a line, and as a column through the height pass.
    Result row = scale({Image{n, 1, 8, 1, c.line}}, c.width, 1);
    EXPECT_EQ(row.image.data, c.want);
    Result column = scale({Image{1, n, 8, 1, c.line}}, 1, c.width);
    EXPECT_EQ(column.image.data, c.want);
    // Every channel of RGB and CMYK lines, and 2 samples per pixel, alike.
    for (uint16_t spp : {2, 3, 4}) {
      Image im{n, 1, 8, spp, {}};
      for (uint8_t v : c.line)
        for (uint16_t k = 0; k < spp; ++k) im.data.push_back(v);
      // Only the two-sample image names its colour type, none; the others leave it null.
      Input in{im, CIP_DataType_u_integer::instance(), spp == 2 ? CIP_ColorType_none::instance() : nullptr};
      Result out = scale(in, c.width, 1);
      // The size is asserted first because the loop below indexes the data by the expected size.
      ASSERT_EQ(out.image.data.size(), c.width * spp);
      // Dividing by spp maps a sample to its pixel, so every channel must carry the one-channel
      // result.
      for (uint64_t i = 0; i < c.width * spp; ++i) EXPECT_EQ(out.image.data[i], c.want[i / spp]);
    }
  }
}

TEST(Scale2D, Edges) {
  Image in = random_image(9, 7, 8, 1, 1);
  // With nothing to scale, the operation hands back its input engine.
  EXPECT_TRUE(scale({in}, 9, 7).returned_input);
  // A flat 8-bit image stays flat; a flat 16-bit one is off where the
  // separately rounded weights sum to 4095 or 4097: up to v / 4096 a pass.
  EXPECT_EQ(scale({filled(9, 7, 8, 3, 200)}, 20, 3).image, filled(20, 3, 8, 3, 200));
  // Both sides change, so the rounding error of the weights can enter twice.
  Result wide = scale({filled(9, 7, 16, 1, 40000)}, 23, 17);
  int off = 0;
  for (uint64_t i = 0; i < 23 * 17; ++i) off = std::max(off, std::abs(sample16(wide.image, i) - 40000));
  // Requires that the deviation really occurs. Weights corrected to sum to 4096 would fail here,
  // so such a change needs this test adapted.
  EXPECT_GT(off, 0);
  // 40000 / 4096 is 9 in integers; one more for rounding makes 10 a pass, and 20 for both.
  EXPECT_LE(off, 2 * (40000 / 4096 + 1));
  Result top = scale({filled(9, 1, 16, 1, 65535)}, 23, 1);
  // A weight sum of 4095 gives 65535 - 65535 / 4096, about 65519. A sum of 4097 would exceed the
  // range and is held at 65535.
  for (uint64_t i = 0; i < 23; ++i) EXPECT_TRUE(sample16(top.image, i) == 65535 || sample16(top.image, i) == 65519);
  // Saturation: signed overshoot stops at the type's limits.
  Input s{Image{4, 1, 8, 1, {0x80, 0x80, 0x7F, 0x7F}}, CIP_DataType_s_integer::instance()};
  Result sat = scale(s, 8, 1);
  ASSERT_EQ(sat.code, 0u) << sat.text;
  // Output 5 would be 151 before saturation.
  EXPECT_EQ(static_cast<int8_t>(sat.image.data[5]), 127);
  // Output 2 samples at 1.25: 0.15625 * -128 + 0.9375 * -128 - 0.09375 * 127 is about -152, which
  // stops at -128.
  EXPECT_EQ(static_cast<int8_t>(sat.image.data[2]), -128);
  // One pixel wide: nearest neighbour.
  Image column = random_image(1, 4, 8, 1, 3);
  // Three pixels across must repeat the single source pixel of their line.
  Result nn = scale({column}, 3, 4);
  for (uint64_t y = 0; y < 4; ++y)
    for (uint64_t x = 0; x < 3; ++x) EXPECT_EQ(nn.image.data[y * 3 + x], column.data[y]);
}

TEST(Scale2D, StrongHeightReductionReadsEachLineOnce) {
  // Every column holds the same signal, so the height pass must give what the
  // width pass gives for the signal as a line.
  const uint64_t height = 997, width = 3, new_height = 9;
  Image signal = random_image(height, 1, 8, 1, 5);
  Image columns{width, height, 8, 1, {}};
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) columns.data.push_back(signal.data[y]);
  // The width pass serves as the reference: 997 pixels reduced to 9, compared below with the 9
  // output lines.
  Result line = scale({signal}, new_height, 1);
  uint64_t read = 0;
  Result out = run({columns}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
    CIP_Engine* scaled = CIP_ScaleHeight2D(m).engine(e[0], new_height);
    // The count of lines read is available only on the concrete engine, so the cast must name the
    // exact sample and fixed-point types.
    auto* engine = dynamic_cast<CIP_ScaleHeight2DEngine<unsigned char, CIP_FixedRealImpl<int, 12>>*>(scaled);
    EXPECT_NE(engine, nullptr);
    // Drained here, the count read after the last line and before the end.
    std::vector<uint8_t> data;
    CIP_Engine* sink = cip_test::TestSink(m).engine(scaled, &data);
    // Runs the sink for all output lines but the last, so the count is taken while the engine is
    // still in use. The pull below then finishes the rest.
    for (uint64_t i = 0; i + 1 < new_height; ++i) sink->execute();
    if (engine) read = engine->lines_read();
    cip_test::pull(sink);
    EXPECT_EQ(data.size(), width * new_height);
    // i / width is the output line; its three columns must all equal the reference pixel.
    for (uint64_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], line.image.data[i / width]);
    // The data has already been drained here, so run() is given no engine to pull.
    return nullptr;
  });
  EXPECT_EQ(out.code, 0u) << out.text;
  // Three lines around each of the first eight output lines, none twice.
  EXPECT_LE(read, 3 * (new_height - 1));
  EXPECT_GE(read, 2 * (new_height - 1));
}

TEST(Scale2D, PassOrder) {
  cip_test::TestManager manager;
  Image in = random_image(12, 10, 16, 1, 3);
  CIP_Header header(&manager);
  netpbm_check::set_header(header, in);
  // Makes a new input engine for each scaling, all over the same header and data.
  auto source = [&] { return CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()); };
  typedef CIP_ScaleHeight2DEngine<unsigned short, CIP_FixedRealImpl<int, 12>> Height;
  // The engine returned is the last pass. When the height shrinks from 10 to 5 it must not be the
  // height pass: that one has run first, leaving the width pass 5 lines instead of 10. When the
  // height grows to 15, the height pass comes last.
  EXPECT_EQ(dynamic_cast<Height*>(CIP_Scale2D(&manager).engine(source(), 20, 5)), nullptr);
  EXPECT_NE(dynamic_cast<Height*>(CIP_Scale2D(&manager).engine(source(), 20, 15)), nullptr);
  CIP_Status status(&manager);
  manager.terminate(status);
}

// A size of 0 is refused with the same code as a null input, but by the engine's initiate() and
// not by the operation. The passes are called directly to reach checks of their own.
TEST(Scale2D, FailureTable) {
  const struct {
    bool null_input;
    Input input;
    int op;  // 0 CIP_Scale2D, 1 width pass, 2 height pass
    uint64_t size;
    Report report;
  } cases[] = {
      {true, {}, 0, 5, {0x80800000, "CIP_Scale2D::engine()", "cip_scale2d", 63}},
      {true, {}, 1, 5, {0x80800000, "CIP_ScaleWidth2D::engine()", "cip_scalewidth2d", 79}},
      {true, {}, 2, 5, {0x80800000, "CIP_ScaleHeight2D::engine()", "cip_scaleheight2d", 79}},
      {false, {random_image(4, 4, 1, 1, 1)}, 1, 5, {0x81000000, "CIP_ScaleWidth2D::engine()", "cip_scalewidth2d", 108}},
      {false, {random_image(4, 4, 32, 1, 1), CIP_DataType_s_integer::instance()}, 1, 5,
       {0x81000000, "CIP_ScaleWidth2D::engine()", "cip_scalewidth2d", 120}},
      {false, {random_image(4, 4, 32, 1, 1), CIP_DataType_floating::instance()}, 2, 5,
       {0x81000000, "CIP_ScaleHeight2D::engine()", "cip_scaleheight2d", 125}},
      {false, {random_image(4, 4, 8, 1, 1)}, 1, 0,
       {0x80800000, "CIP_ScaleWidth2DEngine::initiate()", "cip_scalewidth2dengine", 400}},
      {false, {random_image(4, 4, 8, 1, 1)}, 2, 0,
       {0x80800000, "CIP_ScaleHeight2DEngine::initiate()", "cip_scaleheight2dengine", 375}},
      {false, {random_image(4, 4, 8, 1, 1), CIP_DataType_u_integer::instance(), nullptr, CIP_EncodeType_pack_bits::instance()},
       1, 5, {0x81000000, "CIP_ScaleWidth2DEngine::initiate()", "cip_scalewidth2dengine", 423}},
      {false, {random_image(4, 4, 8, 1, 1), CIP_DataType_u_integer::instance(), nullptr, CIP_EncodeType_pack_bits::instance()},
       2, 5, {0x81000000, "CIP_ScaleHeight2DEngine::initiate()", "cip_scaleheight2dengine", 398}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report.text << " " << c.report.line);
    std::vector<Input> inputs;
    if (!c.null_input) inputs.push_back(c.input);
    Result out = run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
      CIP_Engine* in = e.empty() ? nullptr : e[0];
      if (c.op == 1) return CIP_ScaleWidth2D(m).engine(in, c.size);
      if (c.op == 2) return CIP_ScaleHeight2D(m).engine(in, c.size);
      // The combined operation scales to 5 by 5 whatever the row's size field says.
      return CIP_Scale2D(m).engine(in, 5, 5);
    });
    expect_report(out, c.report);
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
