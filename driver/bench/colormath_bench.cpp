// The colour kernels over 10 Mpixel of blue-green-red bytes against Little
// CMS's cmsDoTransform on TYPE_BGR_8 with the same transform: a monitor
// profile (matrix kind), a scanner profile (grid kind) and an adjustment
// matrix (as a device link holding that matrix).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ColorMath.h"
#include "icc_maker.h"
#include "platform/utf.h"

namespace {

// At three bytes a pixel, the source and each output buffer take 30 MB.
constexpr DWORD kPixels = 10'000'000;

// Made once, on the first call, and then shared. The fixed seed gives both libraries the same
// bytes. Ours and Theirs first call it to size their output, so the filling stays outside the
// timed loop.
const std::vector<BYTE>& Source() {
  static const std::vector<BYTE> pixels = [] {
    std::vector<BYTE> p(size_t(kPixels) * 3);
    uint32_t x = 12345;
    for (BYTE& b : p) {
      x = x * 1664525u + 1013904223u;
      // Takes the top byte because the low bits of a generator modulo 2^32 repeat after short
      // periods.
      b = static_cast<BYTE>(x >> 24);
    }
    return p;
  }();
  return pixels;
}

// Both sides of one profile: ours loaded from the file Little CMS wrote.
struct Pair {
  icc::TempDir dir;
  ColorProfile ours{};
  cmsHPROFILE theirs = nullptr;
  explicit Pair(cmsHPROFILE made) : theirs(made) {
    // Ours reads a negative kind as a profile that was not loaded, and the loader's own result is
    // not looked at here.
    ours.kind = -1;
    // The file must be written before the load below, which reads it back through a UTF-16 path.
    icc::Save(theirs, dir.file("p.icc"));
    std::u16string path;
    pel::utf8_to_utf16(dir.file("p.icc"), path);
    ColorMath_LoadIccProfile(&ours, path.c_str(), 0);
  }
  ~Pair() {
    ColorMath_ReleaseProfile(&ours);
    cmsCloseProfile(theirs);
  }
};

void Ours(benchmark::State& state, const ColorProfile& profile) {
  if (profile.kind < 0) {
    state.SkipWithError("profile not loaded");
    return;
  }
  std::vector<BYTE> out(Source().size());
  for (auto _ : state) {
    ColorMath_ApplyProfile(&profile, Source().data(), out.data(), kPixels);
    benchmark::DoNotOptimize(out.data());
  }
}

// A null outProfile is allowed when the input is a device link, which already holds both ends of
// the transform. Creating and deleting the transform stay outside the timing.
void Theirs(benchmark::State& state, cmsHPROFILE in, cmsHPROFILE outProfile) {
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGR_8, outProfile, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<BYTE> out(Source().size());
  for (auto _ : state) {
    cmsDoTransform(t, Source().data(), out.data(), kPixels);
    benchmark::DoNotOptimize(out.data());
  }
  cmsDeleteTransform(t);
}

// Static because the library may call a benchmark function several times; the profile is made and
// loaded once and serves both sides of the comparison.
Pair& Monitor() {
  static Pair p(icc::MakeMonitor(2.2));
  return p;
}
Pair& Scanner() {
  static Pair p(icc::MakeScanner(1.0));
  return p;
}

void ApplyProfileMatrix(benchmark::State& state) { Ours(state, Monitor().ours); }
void LcmsMatrixShaper(benchmark::State& state) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  Theirs(state, Monitor().theirs, srgb);
  cmsCloseProfile(srgb);
}
void ApplyProfileGrid(benchmark::State& state) { Ours(state, Scanner().ours); }
void LcmsGrid(benchmark::State& state) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  Theirs(state, Scanner().theirs, srgb);
  cmsCloseProfile(srgb);
}

// Brightness 20, saturation 40, contrast 30.
ColorAdjustMatrix Adjustment() {
  ColorAdjustMatrix m;
  ColorMath_BuildAdjustMatrix(&m, 20, 40, 30);
  return m;
}

void ApplyMatrix(benchmark::State& state) {
  const ColorAdjustMatrix m = Adjustment();
  std::vector<BYTE> out(Source().size());
  for (auto _ : state) {
    ColorMath_ApplyMatrix(&m, Source().data(), out.data(), kPixels);
    benchmark::DoNotOptimize(out.data());
  }
}
void LcmsMatrix(benchmark::State& state) {
  const ColorAdjustMatrix m = Adjustment();
  cmsFloat64Number matrix[9], offset[3];
  // The matrix is 16.16 fixed point, so 65536 becomes 1.0.
  for (int i = 0; i < 9; ++i) matrix[i] = m.m[i] / 65536.0;
  // Offsets are on the 0 to 255 byte scale, while Little CMS works from 0 to 1. An offset of
  // 1310720 is 20 byte steps and becomes about 0.078.
  for (int i = 0; i < 3; ++i) offset[i] = m.offset[i] / 65536.0 / 255.0;
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  // A device link has an output colour space where other profiles have a connection space, so RGB
  // is set on both sides.
  cmsSetPCS(link, cmsSigRgbData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, matrix, offset));
  cmsWriteTag(link, cmsSigAToB0Tag, lut);
  // Writing the tag stored a copy, so this pipeline is still ours to free; the stage inserted into
  // it goes with it.
  cmsPipelineFree(lut);
  Theirs(state, link, nullptr);
  cmsCloseProfile(link);
}

BENCHMARK(ApplyProfileMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(LcmsMatrixShaper)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyProfileGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(LcmsGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(LcmsMatrix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
