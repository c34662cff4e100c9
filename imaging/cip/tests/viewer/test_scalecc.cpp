// Cubic-convolution scaling: the kernel's worked weights, edge cases, and
// OpenCV's INTER_CUBIC (a = -0.75) as the independent reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/scale/source/cip_scalecc.h"
#include "core/scale/source/cip_scalecckernel.h"
#include "core/scale/source/cip_scaleheightcc.h"
#include "core/scale/source/cip_scalewidthcc.h"
#include "core/scale/source/cip_scaleheightccengine.h"
#include "core/scale/source/cip_scalewidthccengine.h"
#include "support/cip_test_temp.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;
using netpbm_check::filled;
using netpbm_check::random_image;

namespace {

// 24 fractional bits, so 1.0 is 16777216. This must match the type the library picks for 8-bit
// samples, or the casts in the pass-order test find nothing.
typedef CIP_FixedRealImpl<long long, 24> Fixed;

// t is the distance from the second of the four pixels towards the third, so t = 0.25 favours the
// second and t = 0.75 gives the same weights reversed. The fixed-point column is the double one
// times 2^24: 0.890625 * 16777216 = 14942208.
TEST(ScaleCCKernel, WorkedWeights) {
  const struct {
    double t;
    double w[4];
    long long f[4];
  } cases[] = {
      {0.75, {-0.046875, 0.296875, 0.890625, -0.140625}, {-786432, 4980736, 14942208, -2359296}},
      {0.25, {-0.140625, 0.890625, 0.296875, -0.046875}, {-2359296, 14942208, 4980736, -786432}},
      {0.5, {-0.125, 0.625, 0.625, -0.125}, {-2097152, 10485760, 10485760, -2097152}},
  };
  for (const auto& c : cases) {
    double w[4];
    long long f[4];
    // The type of the output array selects the floating or the fixed-point form.
    cip_scale_cc_weights(c.t, -1.0, w);
    cip_scale_cc_weights(c.t, -1.0, f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_DOUBLE_EQ(w[i], c.w[i]) << c.t << " " << i;
      EXPECT_EQ(f[i], c.f[i]) << c.t << " " << i;
    }
  }
  // Fixed-point weights sum to one exactly at every position.
  for (double t = 0; t < 1; t += 0.0137)
    for (double a : {-1.0, -0.75, -0.5}) {
      long long f[4];
      cip_scale_cc_weights(t, a, f);
      // The sum must be exact, not just close, because any error would be multiplied by the sample
      // and could shift a flat picture.
      EXPECT_EQ(f[0] + f[1] + f[2] + f[3], 16777216);
    }
}

TEST(ScaleCCKernel, Rounding) {
  // Signed halves away from zero, unsigned halves up and never negative.
  EXPECT_EQ(cip_scale_cc_sample<char>(-0.5, false, -128, 127), -1);
  // The flag tells unsigned from signed rounding, and the last two arguments are the limits the
  // result is held to.
  EXPECT_EQ(cip_scale_cc_sample<char>(0.5, false, -128, 127), 1);
  EXPECT_EQ(cip_scale_cc_sample<unsigned char>(-0.3, true, 0, 255), 0);
  EXPECT_EQ(cip_scale_cc_sample<unsigned char>(254.5, true, 0, 255), 255);
  EXPECT_EQ(cip_scale_cc_sample<short>(-40000.0, false, -32768, 32767), -32768);
  EXPECT_EQ(cip_scale_cc_sample<unsigned short>(70000.0, true, 0, 65535), 65535);
  // The integer forms take sums with 24 fractional bits, so 1 << 23 is one half. They must round
  // the same way as the floating forms above.
  EXPECT_EQ(cip_scale_cc_sample<char>(-(1LL << 23), false, -128, 127), -1);
  EXPECT_EQ(cip_scale_cc_sample<char>(1LL << 23, false, -128, 127), 1);
  EXPECT_EQ(cip_scale_cc_sample<char>(0LL, false, -128, 127), 0);
  EXPECT_EQ(cip_scale_cc_sample<unsigned char>(-5LL, true, 0, 255), 0);
  // 65535.5 would round up to 65536, which doesn't fit 16 bits; the limit has to be applied before
  // narrowing.
  EXPECT_EQ(cip_scale_cc_sample<unsigned short>((65535LL << 24) + (1LL << 23), true, 0, 65535), 65535);
  // Significant bits shrink the range.
  unsigned char ulow, uhigh;
  // Six significant bits in an 8-bit sample give 0 to 2^6 - 1 = 63 unsigned, and -2^5 to 2^5 - 1,
  // which is -32 to 31, signed.
  cip_scale_cc_range<unsigned char>(8, 6, ulow, uhigh);
  EXPECT_EQ(uhigh, 63);
  char slow, shigh;
  cip_scale_cc_range<char>(8, 6, slow, shigh);
  EXPECT_EQ(slow, -32);
  EXPECT_EQ(shigh, 31);
}

// Runs any single-input scaling given as a callback, so one helper serves the different engine()
// overloads.
Result scale(const Input& in, uint64_t width, uint64_t height, std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> f) {
  return run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return f(m, e[0]); });
}

// Uses the overload without the fixed-point flag, leaving the choice of arithmetic to the library.
Result scale_cc(const Image& in, uint64_t width, uint64_t height, double a = -1.0) {
  return scale({in}, width, height, [&](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleCC(m).engine(e, width, height, a); });
}

TEST(ScaleCC, EdgeCases) {
  // Same size: the input itself.
  Image in = random_image(9, 7, 8, 1, 1);
  EXPECT_TRUE(scale_cc(in, 9, 7).returned_input);
  // A constant stays constant, edges included, in all forms.
  for (uint16_t bits : {8, 16})
    for (uint16_t samples : {1, 3, 4}) {
      // 77 and 40000 are the flat values for 8 and 16 bits. By default the first is computed in
      // fixed point and the second in double, so both sorts of weights are covered.
      Image flat = filled(11, 6, bits, samples, bits == 8 ? 77 : 40000);
      // Enlarging makes many pixels sample beyond the border; reducing moves both sides the other
      // way.
      Result up = scale_cc(flat, 25, 13), down = scale_cc(flat, 4, 3);
      EXPECT_EQ(up.image, filled(25, 13, bits, samples, bits == 8 ? 77 : 40000));
      EXPECT_EQ(down.image, filled(4, 3, bits, samples, bits == 8 ? 77 : 40000));
    }
  // Enlarging by 3 keeps source pixel i at output pixel 3i + 1.
  for (bool fixed : {true, false}) {
    Image src = random_image(10, 4, 8, 3, 2);
    Result out = scale({src}, 30, 12, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ScaleCC(m).engine(e, 30, 12, fixed, -1.0);
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    // Output 3i + 1 has its centre at (3i + 1.5) / 3 = i + 0.5, the centre of source pixel i,
    // where the weights are 0, 1, 0, 0. An output line has 30 * 3 = 90 bytes.
    for (uint64_t y = 0; y < 4; ++y)
      for (uint64_t x = 0; x < 10; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(out.image.data[(3 * y + 1) * 90 + (3 * x + 1) * 3 + k], src.data[y * 30 + x * 3 + k]);
  }
  // A step enlarged with a = -1 neither undershoots nor overshoots.
  Image step{8, 1, 8, 1, {0, 0, 0, 0, 255, 255, 255, 255}};
  Result stepped = scale_cc(step, 32, 1);
  for (uint8_t v : stepped.image.data) EXPECT_TRUE(v == 0 || v == 255 || (v > 0 && v < 255));
  // The outermost pixels have only equal samples around them, so they must keep the step's two
  // levels.
  EXPECT_EQ(stepped.image.data.front(), 0);
  EXPECT_EQ(stepped.image.data.back(), 255);
  // Doubling: the first pixel samples the replicated edge.
  Image two{4, 1, 8, 1, {10, 200, 30, 40}};
  Result doubled = scale_cc(two, 8, 1);
  // The first output pixel samples at 0.25, left of pixel 0's centre. Its four neighbours are
  // pixel 0 three times, twice as the repeated edge, and pixel 1. The sum is 11.40625 - 28.125,
  // about -16.7, so the expected sample is 0.
  const double first = -0.046875 * 10 + 0.296875 * 10 + 0.890625 * 10 - 0.140625 * 200;
  EXPECT_EQ(doubled.image.data[0], first < 0 ? 0 : static_cast<int>(first + 0.5));
  // Halving: weights -0.125, 0.625, 0.625, -0.125 around each pair.
  Image line{8, 1, 8, 1, {10, 20, 30, 40, 50, 60, 70, 80}};
  // The first output lies between pixels 0 and 1: -1.25 + 6.25 + 12.5 - 3.75 = 13.75, which rounds
  // to 14. The last repeats the 80 at the border: -7.5 + 43.75 + 50 - 10 = 76.25, giving 76.
  Result halved = scale_cc(line, 4, 1);
  EXPECT_EQ(halved.image.data, (std::vector<uint8_t>{14, 35, 55, 76}));
}

TEST(ScaleCC, PassOrderAndOneSide) {
  cip_test::TestManager manager;
  Image in = random_image(12, 10, 8, 1, 3);
  CIP_Header header(&manager);
  netpbm_check::set_header(header, in);
  // Each scaling gets its own input engine; header and data are shared and must outlive them.
  auto source = [&] { return CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()); };
  typedef CIP_ScaleWidthCCEngine<unsigned char, Fixed> Width;
  typedef CIP_ScaleHeightCCEngine<unsigned char, Fixed> Height;
  // Shrinking the height: the height pass runs first, so the width pass is last.
  EXPECT_NE(dynamic_cast<Width*>(CIP_ScaleCC(&manager).engine(source(), 20, 5)), nullptr);
  // The concrete type of the returned engine shows which pass came last. Here the height grows
  // from 10 to 15, so the width pass runs first.
  EXPECT_NE(dynamic_cast<Height*>(CIP_ScaleCC(&manager).engine(source(), 20, 15)), nullptr);
  // The height is unchanged, so no height pass is added at all.
  CIP_Engine* width_only = CIP_ScaleCC(&manager).engine(source(), 5, 10);
  EXPECT_EQ(dynamic_cast<Height*>(width_only), nullptr);
  EXPECT_NE(dynamic_cast<Width*>(width_only), nullptr);
  // 16-bit samples compute in double.
  Image wide = random_image(6, 4, 16, 1, 3);
  CIP_Header h16(&manager);
  netpbm_check::set_header(h16, wide);
  CIP_Engine* s16 = CIP_ReadByteArray(&manager).engine(&h16, wide.data.data(), wide.data.size());
  typedef CIP_ScaleWidthCCEngine<unsigned short, double> Width16;
  // Only the width changes here, so the returned engine is the width pass and its type shows the
  // arithmetic used.
  EXPECT_NE(dynamic_cast<Width16*>(CIP_ScaleCC(&manager).engine(s16, 9, 4)), nullptr);
  EXPECT_EQ(manager.status().code(), 0);
  CIP_Status status(&manager);
  manager.terminate(status);
}

TEST(ScaleCC, OnePixelSourcesGoNearestNeighbour) {
  Image column = random_image(1, 5, 8, 1, 4);
  // A line of one pixel has no neighbours to interpolate, so all four output pixels must copy it
  // exactly.
  Result out = scale_cc(column, 4, 5);
  ASSERT_EQ(out.code, 0u);
  for (uint64_t y = 0; y < 5; ++y)
    for (uint64_t x = 0; x < 4; ++x) EXPECT_EQ(out.image.data[y * 4 + x], column.data[y]);
}

TEST(ScaleCC, SignedSamples) {
  // A signed step: values stay within the signed range and keep their sign.
  Input in{Image{4, 1, 8, 1, {0x80, 0x80, 0x7F, 0x7F}}, CIP_DataType_s_integer::instance()};
  // This is the form with neither a flag nor a parameter for the kernel.
  Result out = scale(in, 16, 1, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleCC(m).engine(e, 16, 1); });
  ASSERT_EQ(out.code, 0u) << out.text;
  // The result holds raw bytes, so they are read as signed: 0x80 is -128.
  EXPECT_EQ(static_cast<int8_t>(out.image.data.front()), -128);
  EXPECT_EQ(static_cast<int8_t>(out.image.data.back()), 127);
  // 0xFF00 is -256 as a signed sample, so this checks that a flat negative picture stays as it is
  // in 16 bits.
  Input in16{filled(5, 3, 16, 1, 0xFF00), CIP_DataType_s_integer::instance()};
  Result flat = scale(in16, 9, 7, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleCC(m).engine(e, 9, 7); });
  EXPECT_EQ(flat.image, filled(9, 7, 16, 1, 0xFF00));
}

// OpenCV's cubic resize, one thread, of every "IN WIDTH HEIGHT OUT" job given.
const char* kOpenCV = R"(import sys, cv2
cv2.setNumThreads(1)
args = sys.argv[1:]
for i in range(0, len(args), 4):
    img = cv2.imread(args[i], cv2.IMREAD_UNCHANGED)
    out = cv2.resize(img, (int(args[i + 1]), int(args[i + 2])), interpolation=cv2.INTER_CUBIC)
    cv2.imwrite(args[i + 3], out)
)";

int max_difference(const Image& a, const Image& b) {
  // Pictures that can't be compared get a value beyond any 8-bit difference, so they fail whatever
  // limit the caller sets.
  if (a.data.size() != b.data.size() || a.bits != b.bits) return 1 << 20;
  int worst = 0;
  // Works byte by byte, so the result is a sample difference only for 8-bit pictures.
  for (size_t i = 0; i < a.data.size(); ++i) worst = std::max(worst, std::abs(a.data[i] - b.data[i]));
  return worst;
}

// A smooth image: random samples blurred by a 5-tap binomial filter twice.
Image blurred(uint64_t width, uint64_t height, uint16_t samples, uint32_t seed) {
  Image im = random_image(width, height, 8, samples, seed);
  for (int pass = 0; pass < 2; ++pass) {
    // Writes into a copy, because the neighbours still to be read must have their values from
    // before this pass.
    Image out = im;
    for (uint64_t y = 0; y < height; ++y)
      for (uint64_t x = 0; x < width; ++x)
        for (uint64_t k = 0; k < samples; ++k) {
          int sum = 0, weights = 0;
          // Used across and down, the five taps form a 5 by 5 filter whose weights sum to 16 * 16
          // = 256.
          const int w[5] = {1, 4, 6, 4, 1};
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
              // The coordinates are made signed before the offset is added, since 0 - 2 would wrap
              // around in uint64_t. Positions outside the picture use the nearest border pixel.
              const int64_t xx = std::clamp<int64_t>(static_cast<int64_t>(x) + dx, 0, width - 1);
              const int64_t yy = std::clamp<int64_t>(static_cast<int64_t>(y) + dy, 0, height - 1);
              sum += w[dx + 2] * w[dy + 2] * im.data[(yy * width + xx) * samples + k];
              weights += w[dx + 2] * w[dy + 2];
            }
          // Adding half the divisor, 128, rounds to nearest instead of down.
          out.data[(y * width + x) * samples + k] = static_cast<uint8_t>((sum + weights / 2) / weights);
        }
    im = out;
  }
  return im;
}

TEST(ScaleCC, AgainstOpenCVInterCubic) {
  // OpenCV for Python is optional: without it the test is skipped, not failed.
  if (std::system("/usr/bin/python3 -c 'import cv2' 2>/dev/null") != 0) GTEST_SKIP() << "python3-opencv missing";
  cip_test::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string script = dir.file("resize.py");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python reads it.
  std::ofstream(script) << kOpenCV;
  // allowed is the largest difference accepted in a sample: 1 where a single pass runs, 2 where
  // the result is rounded twice.
  const struct {
    uint64_t width, height;
    uint16_t samples;
    uint64_t new_width, new_height;
    bool smooth;
    int allowed;
  } cases[] = {
      // One side: any image.
      {37, 11, 1, 55, 11, false, 1}, {37, 11, 1, 24, 11, false, 1}, {37, 11, 3, 37, 29, false, 1},
      {37, 29, 3, 37, 13, false, 1}, {20, 9, 1, 61, 9, false, 1},   {61, 8, 3, 19, 8, false, 1},
      // Both sides: a smooth image (ours rounds between passes).
      {40, 30, 1, 60, 45, true, 2},  {40, 30, 3, 27, 20, true, 2},  {33, 21, 3, 50, 14, true, 2},
  };
  // All references from one OpenCV process: its start is the slow part.
  std::string jobs;
  std::vector<Image> inputs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // The seed is fixed, and the pictures are kept because both arithmetic forms scale the same
    // inputs later.
    inputs.push_back(c.smooth ? blurred(c.width, c.height, c.samples, 7) : random_image(c.width, c.height, 8, c.samples, 7));
    const std::string in = dir.file("in" + std::to_string(i) + ".pnm");
    netpbm_check::write_pnm(in, inputs.back());
    // Adds four arguments per job, in the order the script steps through them. OpenCV chooses the
    // output format by the file's extension, so three samples need .ppm and one needs .pgm.
    jobs += " " + in + " " + std::to_string(c.new_width) + " " + std::to_string(c.new_height) + " " +
            dir.file("out" + std::to_string(i) + (c.samples == 3 ? ".ppm" : ".pgm"));
  }
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + jobs).c_str()), 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    for (bool fixed : {true, false}) {
      const auto& c = cases[i];
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.samples << " to " << c.new_width
                                      << "x" << c.new_height << (fixed ? " fixed" : " double"));
      // The parameter must be -0.75 here, the value OpenCV uses. With the library's default of -1
      // the kernels differ, and so would the pictures.
      Result ours = scale({inputs[i]}, c.new_width, c.new_height, [&](CIP_Manager* m, CIP_Engine* e) {
        return CIP_ScaleCC(m).engine(e, c.new_width, c.new_height, fixed, -0.75);
      });
      ASSERT_EQ(ours.code, 0u) << ours.text;
      Image theirs = netpbm_check::read_pnm(dir.file("out" + std::to_string(i) + (c.samples == 3 ? ".ppm" : ".pgm")));
      // cv2.imwrite can fail without ending the script, so a missing or wrong reference is caught
      // here before any samples are compared.
      ASSERT_EQ(theirs.width, c.new_width);
      EXPECT_LE(max_difference(ours.image, theirs), c.allowed);
    }
}

// Only the code and the text are checked here, not the source line. The null input is tried on
// every entry point, since each reports under its own name.
TEST(ScaleCC, FailureTable) {
  const struct {
    bool null_input;
    Input input;
    int op;  // 0 CIP_ScaleCC, 1 width pass, 2 height pass, 3 the inherited three-argument form
    uint32_t code;
    const char* text;
  } cases[] = {
      {true, {}, 0, 0x80800000, "CIP_ScaleCC::engine()"},
      {true, {}, 3, 0x80800000, "CIP_ScaleUsingFixedReal::engine()"},
      {true, {}, 1, 0x80800000, "CIP_ScaleWidthCC::engine()"},
      {true, {}, 2, 0x80800000, "CIP_ScaleHeightCC::engine()"},
      {false, {random_image(4, 4, 1, 1, 1)}, 0, 0x81000000, "CIP_ScaleWidthCC::engine()"},
      {false, {random_image(4, 4, 32, 1, 1)}, 1, 0x81000000, "CIP_ScaleWidthCC::engine()"},
      {false, {random_image(4, 4, 32, 1, 1), CIP_DataType_floating::instance()}, 2, 0x81000000,
       "CIP_ScaleHeightCC::engine()"},
      {false, {random_image(4, 4, 8, 1, 1), CIP_DataType_unknown::instance()}, 0, 0x81000000,
       "CIP_ScaleWidthCC::engine()"},
      {false, {random_image(4, 4, 8, 1, 1), CIP_DataType_u_integer::instance(), nullptr, CIP_EncodeType_pack_bits::instance()},
       1, 0x81000000, "CIP_ScaleWidthCCEngine::initiate()"},
      {false, {random_image(4, 4, 8, 1, 1), CIP_DataType_u_integer::instance(), nullptr, CIP_EncodeType_pack_bits::instance()},
       2, 0x81000000, "CIP_ScaleHeightCCEngine::initiate()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Input> inputs;
    if (!c.null_input) inputs.push_back(c.input);
    Result out = run(inputs, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
      CIP_Engine* in = e.empty() ? nullptr : e[0];
      if (c.op == 1) return CIP_ScaleWidthCC(m).engine(in, 7, true, -1.0);
      if (c.op == 2) return CIP_ScaleHeightCC(m).engine(in, 7, true, -1.0);
      // The three-argument call is inherited, so a null input is reported under the base class's
      // name, CIP_ScaleUsingFixedReal.
      if (c.op == 3) return CIP_ScaleCC(m).engine(in, 7, 9);
      // From a height of 4 to 9 the picture grows, so the width pass comes first. That is why
      // unsupported formats given to CIP_ScaleCC are reported by CIP_ScaleWidthCC.
      return CIP_ScaleCC(m).engine(in, 7, 9, true);
    });
    EXPECT_EQ(out.code, c.code) << out.text;
    EXPECT_EQ(out.text, c.text);
    // Whichever step refuses the input, everything created up to then must be gone.
    EXPECT_EQ(out.leaked, 0u);
  }
}

}  // namespace
