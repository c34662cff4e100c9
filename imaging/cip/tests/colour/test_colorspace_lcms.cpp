// Little CMS (transicc) as a second opinion on the sRGB, XYZ and Lab
// conversions. Our sRGB curve and D50 matrix differ slightly from the
// published ones, so the bounds are the measured largest differences plus a
// little room; the measured values are stated beside each bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "colorspace_chain.h"
#include "core/colorspace/cip_cspointconverters.h"

using namespace cip;
using namespace colour_test;

namespace {

const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* ICCLAB = CIP_ColorType_icc_lab::instance();
const CIP_ColorType* XYZ = CIP_ColorType_xyz::instance();

typedef std::vector<std::array<double, 3>> Triples;

bool have_transicc() { return std::system("command -v transicc > /dev/null 2>&1") == 0; }

// Runs transicc from one built-in profile to another over the given values.
Triples transicc(const char* from, const char* to, const Triples& in) {
  char path[] = "/tmp/cip_transicc_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  {
    std::ofstream file(path);
    file.precision(10);
    for (const auto& t : in) file << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
  }
  const std::string command = std::string("transicc -n -i '") + from + "' -o '" + to + "' < " + path + " 2>/dev/null";
  Triples out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
      std::array<double, 3> t;
      if (std::sscanf(line, "%lf %lf %lf", &t[0], &t[1], &t[2]) == 3) out.push_back(t);
    }
    pclose(pipe);
  }
  std::remove(path);
  return out;
}

// Every step-th 8-bit value per channel, the top included.
std::vector<uint8_t> rgb_lattice(int step) {
  std::vector<uint8_t> pixels;
  for (int r = 0; r <= 255 + step - 1; r += step)
    for (int g = 0; g <= 255 + step - 1; g += step)
      for (int b = 0; b <= 255 + step - 1; b += step)
        for (int v : {r, g, b}) pixels.push_back(static_cast<uint8_t>(std::min(v, 255)));
  return pixels;
}

Triples triples(const std::vector<uint8_t>& samples, double scale, double offset = 0.0) {
  Triples t;
  for (size_t i = 0; i + 2 < samples.size(); i += 3)
    t.push_back({samples[i] * scale + offset, samples[i + 1] * scale + offset, samples[i + 2] * scale + offset});
  return t;
}

// Largest |ours − theirs| per channel, theirs already in our sample units.
double largest(const std::vector<uint8_t>& ours, const Triples& theirs, const std::vector<bool>& only = {}) {
  double most = 0.0;
  for (size_t i = 0; i < theirs.size(); ++i)
    if (only.empty() || only[i])
    for (int k = 0; k < 3; ++k) most = std::max(most, std::fabs(ours[i * 3 + k] - theirs[i][k]));
  return most;
}

std::vector<uint8_t> converted(const std::vector<uint8_t>& pixels, const CIP_ColorType* source,
                               const CIP_ColorType* target) {
  Conversion c = convert(image(pixels.size() / 3, 8, source, pixels), target);
  EXPECT_EQ(c.chain, "grid");
  EXPECT_EQ(c.result.code, 0u) << c.result.text;
  EXPECT_EQ(c.result.bytes.size(), pixels.size());
  return c.result.bytes;
}

TEST(ColorSpaceLcms, PointConvertersAgainstTransicc) {
  ASSERT_TRUE(have_transicc()) << "transicc (liblcms2-utils) not installed";
  const std::vector<uint8_t> pixels = rgb_lattice(17);
  const Triples xyz = transicc("*sRGB", "*XYZ", triples(pixels, 1.0));
  ASSERT_EQ(xyz.size(), pixels.size() / 3);
  Srgb2xyz to(nullptr);
  Xyz2icclab lab(nullptr);
  double most_xyz = 0.0, most_l = 0.0;
  for (size_t i = 0; i < xyz.size(); ++i) {
    const double in[3] = {pixels[i * 3] / 255.0, pixels[i * 3 + 1] / 255.0, pixels[i * 3 + 2] / 255.0};
    double out[3];
    to.convert(in, out);
    for (int k = 0; k < 3; ++k) most_xyz = std::max(most_xyz, std::fabs(out[k] - xyz[i][k] * 0.01));
  }
  // Measured: 0.000220 in XYZ of [0, 1] (the D50 white is 0.9643, 1, 0.8251 here, 0.9642, 1, 0.8249 there).
  EXPECT_LT(most_xyz, 0.0003);
  const Triples lab_theirs = transicc("*XYZ", "*Lab", xyz);
  ASSERT_EQ(lab_theirs.size(), xyz.size());
  for (size_t i = 0; i < xyz.size(); ++i) {
    const double in[3] = {xyz[i][0] * 0.01, xyz[i][1] * 0.01, xyz[i][2] * 0.01};
    double out[3];
    lab.convert(in, out);
    most_l = std::max(most_l, std::fabs(out[0] * 100.0 - lab_theirs[i][0]));
  }
  // Measured: 0.000053 L* units; L* depends on Y alone, so the white points do not matter.
  EXPECT_LT(most_l, 0.0001);
  // XYZ back to sRGB, in samples of 255.
  const Triples rgb_theirs = transicc("*XYZ", "*sRGB", triples(pixels, 100.0 / 255.0));
  ASSERT_EQ(rgb_theirs.size(), xyz.size());
  Xyz2srgb from(nullptr);
  double most_rgb = 0.0;
  for (size_t i = 0; i < rgb_theirs.size(); ++i) {
    const double in[3] = {pixels[i * 3] / 255.0, pixels[i * 3 + 1] / 255.0, pixels[i * 3 + 2] / 255.0};
    double out[3];
    from.convert(in, out);
    for (int k = 0; k < 3; ++k)
      most_rgb = std::max(most_rgb, std::fabs(out[k] * 255.0 - std::clamp(rgb_theirs[i][k], 0.0, 255.0)));
  }
  // Measured: 0.3719 of 255 (our curve's linear threshold and matrix).
  EXPECT_LT(most_rgb, 0.4);
  std::printf("point converters: xyz %.6f, L* %.6f, s_rgb %.4f\n", most_xyz, most_l, most_rgb);
}

TEST(ColorSpaceLcms, SrgbToXyzAndLab) {
  ASSERT_TRUE(have_transicc()) << "transicc (liblcms2-utils) not installed";
  const std::vector<uint8_t> pixels = rgb_lattice(17);
  Triples xyz = transicc("*sRGB", "*XYZ", triples(pixels, 1.0));
  Triples lab = transicc("*sRGB", "*Lab", triples(pixels, 1.0));
  ASSERT_EQ(xyz.size(), pixels.size() / 3);
  ASSERT_EQ(lab.size(), pixels.size() / 3);
  for (auto& t : xyz)
    for (double& v : t) v *= 2.55;  // 0..100 to our 8-bit XYZ samples
  for (auto& t : lab) t = {t[0] * 2.55, t[1] + 128.0, t[2] + 128.0};
  const double to_xyz = largest(converted(pixels, RGB, XYZ), xyz);
  const double to_lab = largest(converted(pixels, RGB, ICCLAB), lab);
  std::printf("s_rgb to xyz %.3f, to icc_lab %.3f (8-bit units)\n", to_xyz, to_lab);
  // Measured: 0.952 and 0.928, the rounding of our 8-bit samples.
  EXPECT_LT(to_xyz, 1.0);
  EXPECT_LT(to_lab, 1.0);
}

TEST(ColorSpaceLcms, XyzAndLabToSrgb) {
  ASSERT_TRUE(have_transicc()) << "transicc (liblcms2-utils) not installed";
  const std::vector<uint8_t> pixels = rgb_lattice(17);
  // Our 8-bit XYZ and icc_lab samples read as XYZ × 100 and L*a*b* by transicc.
  Triples from_xyz = transicc("*XYZ", "*sRGB", triples(pixels, 100.0 / 255.0));
  Triples lab_in;
  for (size_t i = 0; i < pixels.size(); i += 3)
    lab_in.push_back({pixels[i] * 100.0 / 255.0, pixels[i + 1] - 128.0, pixels[i + 2] - 128.0});
  Triples from_lab = transicc("*Lab", "*sRGB", lab_in);
  ASSERT_EQ(from_xyz.size(), pixels.size() / 3);
  ASSERT_EQ(from_lab.size(), pixels.size() / 3);
  // In gamut and away from black, where the grid follows the curve closely.
  auto midtones = [](const Triples& t) {
    std::vector<bool> keep;
    for (const auto& p : t) keep.push_back(std::min({p[0], p[1], p[2]}) >= 32.0 && std::max({p[0], p[1], p[2]}) <= 255.0);
    return keep;
  };
  const std::vector<bool> xyz_mid = midtones(from_xyz), lab_mid = midtones(from_lab);
  // Outside the gamut both clip.
  for (Triples* t : {&from_xyz, &from_lab})
    for (auto& p : *t)
      for (double& v : p) v = std::clamp(v, 0.0, 255.0);
  const std::vector<uint8_t> ours_xyz = converted(pixels, XYZ, RGB), ours_lab = converted(pixels, ICCLAB, RGB);
  const double xyz_to = largest(ours_xyz, from_xyz), lab_to = largest(ours_lab, from_lab);
  const double xyz_mid_to = largest(ours_xyz, from_xyz, xyz_mid), lab_mid_to = largest(ours_lab, from_lab, lab_mid);
  std::printf("xyz to s_rgb %.3f (midtones %.3f), icc_lab to s_rgb %.3f (midtones %.3f) (8-bit units)\n", xyz_to,
              xyz_mid_to, lab_to, lab_mid_to);
  // Measured: xyz 28 (15.578 in the midtones), icc_lab 39 (12.901). The point
  // converters agree within 0.372 (above); the rest is the 33-point grid, whose
  // cells are linear in XYZ or Lab while sRGB rises steeply out of black.
  EXPECT_LE(xyz_to, 30.0);
  EXPECT_LE(lab_to, 41.0);
  EXPECT_LE(xyz_mid_to, 17.0);
  EXPECT_LE(lab_mid_to, 14.0);
}

}  // namespace
