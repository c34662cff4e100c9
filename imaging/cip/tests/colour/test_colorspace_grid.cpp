// The 33-point grids of the colour-space planner and their tetrahedral look-up
// against the point converters they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "colorspace_chain.h"
#include "core/colorspace/cip_cspointconverters.h"
#include "core/colorspace/cip_cspointconvertersint.h"
#include "core/colorspace/cip_csutilitymaker.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* ADOBE = CIP_ColorType_adobe_rgb::instance();
const CIP_ColorType* ICCLAB = CIP_ColorType_icc_lab::instance();
const CIP_ColorType* XYZ = CIP_ColorType_xyz::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();

// highest × from(to(in)), rounded half up and clamped; to or from may be null (xyz).
template <class T>
std::vector<T> reference(const CIP_CsPointConverterD* to, const CIP_CsPointConverterD* from, const double* in,
                         uint16_t outputs) {
  double between[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
  if (to && from) {
    to->convert(in, between);
    from->convert(between, out);
  } else {
    (to ? to : from)->convert(in, out);
  }
  std::vector<T> samples(outputs);
  for (uint16_t k = 0; k < outputs; ++k) samples[k] = cip_round_sample<T>(out[k] * CIP_CsPointConverter<T>::highest());
  return samples;
}

template <class T>
void expect_grid(const CIP_ColorType* source, const CIP_ColorType* target, const CIP_CsPointConverterD* to,
                 const CIP_CsPointConverterD* from) {
  cip_test::TestManager manager;
  CIP_CsUtilityMaker<T> maker(&manager, source, target, sizeof(T) * 8);
  ASSERT_TRUE(maker.make());
  const CIP_CsUtility& u = maker.utility();
  ASSERT_EQ(u.mode, CIP_CsUtility::kGrid);
  const uint16_t a = source->channels(), n = target->channels();
  const auto* table = reinterpret_cast<const T*>(u.dlut);
  uint64_t points = 1;
  for (uint16_t j = 0; j < a; ++j) points *= 33;
  ASSERT_EQ(u.dlut_points, points);
  uint64_t mismatches = 0;
  for (uint64_t point = 0; point < points; ++point) {
    double in[4] = {0, 0, 0, 0};
    uint64_t rest = point;
    for (int j = a - 1; j >= 0; --j, rest /= 33) in[j] = static_cast<double>(rest % 33) / 32.0;  // first axis slowest
    if (a == 1) in[1] = in[2] = in[0];
    const std::vector<T> expected = reference<T>(to, from, in, n);
    for (uint16_t k = 0; k < n; ++k) mismatches += table[point * n + k] != expected[k];
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(ColorSpaceGrid, GridPointsAreTheHubConvertersResults) {
  Srgb2xyz srgb_to(nullptr);
  Xyz2srgb srgb_from(nullptr);
  Xyz2icclab lab_from(nullptr);
  Gray2xyz gray_to(nullptr);
  Xyz2adobergb adobe_from(nullptr);
  expect_grid<uint8_t>(RGB, ICCLAB, &srgb_to, &lab_from);
  expect_grid<uint16_t>(RGB, ICCLAB, &srgb_to, &lab_from);
  expect_grid<uint8_t>(XYZ, RGB, nullptr, &srgb_from);
  expect_grid<uint16_t>(RGB, XYZ, &srgb_to, nullptr);
  expect_grid<uint16_t>(GRAY, ADOBE, &gray_to, &adobe_from);
}

TEST(ColorSpaceGrid, IntegerGridAxesAreRoundedMultiplesOfTheStep) {
  cip_test::TestManager manager;
  CIP_CsUtilityMaker<uint8_t> maker(&manager, RGB, CMYK, 8);
  ASSERT_TRUE(maker.make());
  const uint8_t* table = maker.utility().dlut;
  // Point (0, 0, p) is the pixel (0, 0, b) with b = round(p × 255 / 32): c = m = 255,
  // y = 255 - b, so K = 255 - b, C = M = b and Y = 0.
  const uint8_t blue[] = {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128,
                          135, 143, 151, 159, 167, 175, 183, 191, 199, 207, 215, 223, 231, 239, 247, 255};
  for (int p = 0; p < 33; ++p) {
    const std::vector<uint8_t> point(table + p * 4, table + p * 4 + 4);
    EXPECT_EQ(point, (std::vector<uint8_t>{blue[p], blue[p], 0, static_cast<uint8_t>(255 - blue[p])})) << p;
  }
}

// Pixels of a lattice of every step-th sample value per channel (the top included).
template <class T>
std::vector<T> lattice(uint32_t step, uint16_t channels) {
  std::vector<uint32_t> axis;
  for (uint32_t v = 0; v < CIP_CsPointConverter<T>::highest(); v += step) axis.push_back(v);
  axis.push_back(CIP_CsPointConverter<T>::highest());
  std::vector<T> pixels;
  std::vector<size_t> index(channels, 0);
  for (;;) {
    for (uint16_t c = 0; c < channels; ++c) pixels.push_back(static_cast<T>(axis[index[c]]));
    int c = channels - 1;
    while (c >= 0 && ++index[c] == axis.size()) index[c--] = 0;
    if (c < 0) return pixels;
  }
}

// Largest difference between the converted image and the converters applied to every pixel.
template <class T>
int largest_difference(const CIP_ColorType* source, const CIP_ColorType* target, const CIP_CsPointConverterD* to,
                       const CIP_CsPointConverterD* from, uint32_t step) {
  const std::vector<T> pixels = lattice<T>(step, source->channels());
  const uint64_t width = pixels.size() / source->channels();
  Conversion c = convert(image(width, sizeof(T) * 8, source, bytes_of(pixels)), target);
  EXPECT_EQ(c.chain, "grid");
  EXPECT_EQ(c.result.code, 0u) << c.result.text;
  const std::vector<T> out = values_of<T>(c.result.bytes);
  EXPECT_EQ(out.size(), width * target->channels());
  if (out.size() != width * target->channels()) return 1 << 30;
  const double top = CIP_CsPointConverter<T>::highest();
  int largest = 0;
  for (uint64_t i = 0; i < width; ++i) {
    double in[4] = {0, 0, 0, 0};
    for (uint16_t j = 0; j < source->channels(); ++j) in[j] = pixels[i * source->channels() + j] / top;
    const std::vector<T> expected = reference<T>(to, from, in, target->channels());
    for (uint16_t k = 0; k < target->channels(); ++k)
      largest = std::max(largest, std::abs(static_cast<int>(out[i * target->channels() + k]) - expected[k]));
  }
  return largest;
}

TEST(ColorSpaceGrid, TetrahedralLookupFollowsTheConverters) {
  Srgb2xyz srgb_to(nullptr);
  Xyz2srgb srgb_from(nullptr);
  Xyz2icclab lab_from(nullptr);
  // Measured largest differences: 8-bit s_rgb to icc_lab 1 and to xyz 1 (the
  // rounding of the samples); 16-bit s_rgb to icc_lab 119 of 65535 (under half an
  // 8-bit step); 8-bit xyz to s_rgb 31, near black only, where the sRGB curve
  // rises by about 50 samples over the first grid cell.
  EXPECT_LE((largest_difference<uint8_t>(RGB, ICCLAB, &srgb_to, &lab_from, 5)), 1);
  EXPECT_LE((largest_difference<uint8_t>(RGB, XYZ, &srgb_to, nullptr, 5)), 1);
  EXPECT_LE((largest_difference<uint16_t>(RGB, ICCLAB, &srgb_to, &lab_from, 1311)), 128);
  EXPECT_LE((largest_difference<uint8_t>(XYZ, RGB, nullptr, &srgb_from, 5)), 32);
}

// Records the size of every allocation.
class SizeLog : public cip_test::TestMemoryManager {
 public:
  void* allocate(uint64_t bytes) override {
    sizes.push_back(bytes);
    return TestMemoryManager::allocate(bytes);
  }
  uint64_t count(uint64_t bytes) const { return std::count(sizes.begin(), sizes.end(), bytes); }
  std::vector<uint64_t> sizes;
};

// One engine call computes its grid once: one grid-sized block for the plan,
// one for the engine's own copy, and none while the image runs through.
TEST(ColorSpaceGrid, OneEngineCallComputesItsGridOnce) {
  for (uint16_t bits : {8, 16}) {
    SCOPED_TRACE(bits);
    const uint64_t grid_bytes = 33 * 33 * 33 * 3 * (bits / 8);
    CIP_ManagerImpl<SizeLog> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, 64, 40, bits, 3);
    header.color_type(RGB);
    CIP_Engine* source = cip_test::TestGenerate(&manager).engine(&header);
    CIP_Engine* lab = CIP_ColorSpace(&manager).engine(source, ICCLAB);
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(manager.memory_manager().count(grid_bytes), 2u);
    std::vector<uint8_t> out;
    cip_test::pull(cip_test::TestSink(&manager).engine(lab, &out));
    EXPECT_EQ(out.size(), 64u * 40 * 3 * (bits / 8));
    EXPECT_EQ(manager.memory_manager().count(grid_bytes), 2u);
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
  }
}

}  // namespace
