// LCAI doubling of a 1-bit 300-dpi A1 page (594 x 841 mm: 7016 x 9933) the
// way the TIFF libraries run it: band by band (7016 x 512, the last 205 lines),
// each band enlarged to twice its size by scale method 2 with no noise
// reduction and no repair, memory to memory. One benchmark runs a single band
// of the drawing, the other the whole page as its 20 bands.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/base/cip_status.h"
#include "framework/manager/cip_managerimpl.h"
#include "rie/source/cip_scalerielcai.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 7016;
constexpr uint64_t kPageHeight = 9933;
constexpr uint64_t kBandHeight = 512;
constexpr uint64_t kLineBytes = (kWidth + 7) / 8;

void set(std::vector<uint8_t>& page, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= int64_t(kWidth) || y >= int64_t(kPageHeight)) return;
  page[y * kLineBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
}

// A drawing: lines at all angles (1 to 3 pixels wide), circles and blocks of
// text-like marks on white, so that most edges are staircases.
const std::vector<uint8_t>& page() {
  static const std::vector<uint8_t> bits = [] {
    std::vector<uint8_t> p(kLineBytes * kPageHeight, 0);
    std::mt19937 rng(42);
    for (int n = 0; n < 1500; ++n) {
      const double x0 = rng() % kWidth, y0 = rng() % kPageHeight, angle = (rng() % 3600) * M_PI / 1800;
      const int length = 100 + rng() % 2500, thick = 1 + rng() % 3;
      for (int t = 0; t < length; ++t)
        for (int w = 0; w < thick; ++w)
          set(p, int64_t(x0 + t * std::cos(angle) - w * std::sin(angle)),
              int64_t(y0 + t * std::sin(angle) + w * std::cos(angle)));
    }
    for (int n = 0; n < 300; ++n) {
      const double cx = rng() % kWidth, cy = rng() % kPageHeight, r = 20 + rng() % 600;
      for (int t = 0; t < int(8 * r); ++t)
        set(p, int64_t(cx + r * std::cos(t / (4 * r) * M_PI)), int64_t(cy + r * std::sin(t / (4 * r) * M_PI)));
    }
    for (int n = 0; n < 120; ++n) {
      const int64_t bx = rng() % kWidth, by = rng() % kPageHeight;
      for (int mark = 0; mark < 400; ++mark) {
        const int64_t mx = bx + (mark % 40) * 30, my = by + (mark / 40) * 45;
        for (int k = 0; k < 60; ++k) set(p, mx + rng() % 20, my + rng() % 28);
      }
    }
    return p;
  }();
  return bits;
}

// Doubles lines first .. first + height - 1 of the page; false on a failure.
bool double_band(uint64_t first, uint64_t height, std::vector<uint8_t>& output, std::string& error) {
  output.clear();
  CIP_ManagerImpl<> manager;
  CIP_Header header(&manager);
  cip_test::make_header(header, kWidth, height, 1, 1);
  CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, page().data() + first * kLineBytes, height * kLineBytes);
  e = CIP_ScaleRIELCAI(&manager, CIP_LCAIParameter{0, 0, 0.5}).engine(e, 2 * kWidth, 2 * height);
  cip_test::pull(cip_test::TestSink(&manager).engine(e, &output));
  CIP_Status status(&manager);
  if (!manager.terminate(status)) {
    error = status.text();
    return false;
  }
  if (output.size() != (2 * kWidth + 7) / 8 * 2 * height) {
    error = "short output";
    return false;
  }
  return true;
}

void report(benchmark::State& state, uint64_t input_pixels) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["in_Mpixel"] = benchmark::Counter(runs * input_pixels / 1e6, benchmark::Counter::kIsRate);
  state.counters["out_Mpixel"] = benchmark::Counter(runs * 4 * input_pixels / 1e6, benchmark::Counter::kIsRate);
}

// The band through the middle of the page.
void BM_LCAIDoubleA1Band(benchmark::State& state) {
  std::vector<uint8_t> output;
  std::string error;
  page();
  for (auto _ : state) {
    if (!double_band(9 * kBandHeight, kBandHeight, output, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(output.data());
  }
  report(state, kWidth * kBandHeight);
}
BENCHMARK(BM_LCAIDoubleA1Band)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LCAIDoubleA1Page(benchmark::State& state) {
  std::vector<uint8_t> output;
  std::string error;
  page();
  for (auto _ : state) {
    for (uint64_t first = 0; first < kPageHeight; first += kBandHeight) {
      const uint64_t height = std::min(kBandHeight, kPageHeight - first);
      if (!double_band(first, height, output, error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(output.data());
    }
  }
  report(state, kWidth * kPageHeight);
}
BENCHMARK(BM_LCAIDoubleA1Page)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
