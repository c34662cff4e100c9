// Profiles made with Little CMS for the colour tests, and its transforms to
// sRGB to compare with.
#pragma once
#include <lcms2.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace icc {

// A folder of its own, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string base = (std::filesystem::temp_directory_path() / "pelcolor-XXXXXX").string();
    if (mkdtemp(base.data())) path_ = base;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<unsigned char> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
inline void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// A monitor profile, ICC version 2: D65 white, the given primaries; a curve of
// one gamma, or with tableSize > 0 a table of that many entries of it.
inline cmsHPROFILE MakeMonitor(double gamma, int tableSize = 0, double rx = 0.64, double ry = 0.33,
                               double gx = 0.30, double gy = 0.60, double bx = 0.15, double by = 0.06) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{rx, ry, 1}, {gx, gy, 1}, {bx, by, 1}};
  cmsToneCurve* curve = nullptr;
  if (tableSize > 0) {
    std::vector<cmsUInt16Number> table(tableSize);
    for (int i = 0; i < tableSize; ++i)
      table[i] = static_cast<cmsUInt16Number>(std::lround(65535.0 * std::pow(i / double(tableSize - 1), gamma)));
    curve = cmsBuildTabulatedToneCurve16(nullptr, tableSize, table.data());
  } else {
    curve = cmsBuildGamma(nullptr, gamma);
  }
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsSetProfileVersion(profile, 2.1);
  return profile;
}

// A scanner profile, ICC version 2, Lab connection space, whose 'A2B0'
// (written as 'mft2') holds a 17-point table of a monitor profile's colours
// behind input curves of the given gamma.
inline cmsHPROFILE MakeScanner(double inputGamma) {
  // Primaries inside sRGB: the comparison is of reading, not of clipping.
  cmsHPROFILE source = MakeMonitor(2.2, 0, 0.60, 0.33, 0.31, 0.55, 0.16, 0.09);
  cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(source, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  cmsCloseProfile(source);
  cmsCloseProfile(lab);

  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSigRgbData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  cmsToneCurve* in = cmsBuildGamma(nullptr, inputGamma);
  cmsToneCurve* inCurves[3] = {in, in, in};
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, inCurves));
  cmsFreeToneCurve(in);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
  cmsStageSampleCLut16bit(
      clut,
      [](const cmsUInt16Number In[], cmsUInt16Number Out[], void* cargo) -> cmsInt32Number {
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), In, Out, 1);
        return 1;
      },
      toLab, 0);
  cmsPipelineInsertStage(lut, cmsAT_END, clut);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, lut);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(lut);
  cmsDeleteTransform(toLab);
  return profile;
}

inline bool Save(cmsHPROFILE profile, const std::string& path) { return cmsSaveProfileToFile(profile, path.c_str()); }

// Device blue-green-red bytes to sRGB through Little CMS.
inline cmsHTRANSFORM ToSrgb(cmsHPROFILE profile) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCloseProfile(srgb);
  return t;
}

// The 17 x 17 x 17 grid of test pixels, blue, green, red.
inline std::vector<unsigned char> GridPixels() {
  std::vector<unsigned char> pixels;
  for (int r = 0; r < 17; ++r)
    for (int g = 0; g < 17; ++g)
      for (int b = 0; b < 17; ++b)
        for (int c : {b, g, r}) pixels.push_back(static_cast<unsigned char>(std::min(255, c * 16)));
  return pixels;
}

}  // namespace icc
