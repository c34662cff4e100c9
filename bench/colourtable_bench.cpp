// Tetrahedral interpolation in a 33-point grid and 3 × 3 colour matrices over
// an A4 page at 300 dpi, memory to memory.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/colormatrix/cip_colormatrix.h"
#include "core/dlut/cip_dluttetrahedron.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 2480;
constexpr uint64_t kHeight = 3508;

// Smooth gradients with noise, three channels, at 8 or 16 bits.
const std::vector<uint8_t>& page(uint16_t bits) {
  static std::vector<uint8_t> pages[2];
  std::vector<uint8_t>& p = pages[bits == 16];
  if (p.empty()) {
    const size_t bytes = bits / 8;
    p.resize(kWidth * kHeight * 3 * bytes);
    std::mt19937 rng(7);
    for (uint64_t y = 0; y < kHeight; ++y)
      for (uint64_t x = 0; x < kWidth; ++x) {
        const uint32_t v[3] = {static_cast<uint32_t>(x * 65535 / kWidth), static_cast<uint32_t>(y * 65535 / kHeight),
                               static_cast<uint32_t>(rng() & 0xFFFF)};
        for (int c = 0; c < 3; ++c) {
          const uint32_t s = bits == 8 ? v[c] >> 8 : v[c];
          memcpy(&p[((y * kWidth + x) * 3 + c) * bytes], &s, bytes);
        }
      }
  }
  return p;
}

template <class Build>
void run(benchmark::State& state, uint16_t bits, Build build) {
  const std::vector<uint8_t>& input = page(bits);
  std::vector<uint8_t> output;
  // Touched once here, so first-use page faults stay out of the figures.
  output.assign(input.size() * 4 / 3, 0);
  for (auto _ : state) {
    output.clear();
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, bits, 3);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = build(&manager, e);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, &output));
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    benchmark::DoNotOptimize(output.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}

// The pipeline alone (read and collect), to set the figures below against.
void BM_ReadAndCollect(benchmark::State& state) {
  run(state, static_cast<uint16_t>(state.range(0)), [](CIP_Manager*, CIP_Engine* e) { return e; });
}
BENCHMARK(BM_ReadAndCollect)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// RGB to CMYK through a 33-point grid, as the colour-space conversion builds it.
void BM_DLutTetrahedron3to4(benchmark::State& state) {
  const uint16_t bits = static_cast<uint16_t>(state.range(0));
  std::vector<uint16_t> grid(33 * 33 * 33 * 4);
  std::mt19937 rng(3);
  for (auto& g : grid) g = static_cast<uint16_t>(bits == 8 ? rng() & 0xFF : rng() & 0xFFFF);
  std::vector<uint8_t> grid8(grid.begin(), grid.end());
  run(state, bits, [&](CIP_Manager* manager, CIP_Engine* e) {
    const void* table = bits == 8 ? static_cast<const void*>(grid8.data()) : grid.data();
    return CIP_DLutTetrahedron(manager).engine(e, bits, 4, 33, true, table, CIP_ColorType_cmyk::instance());
  });
}
BENCHMARK(BM_DLutTetrahedron3to4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// RGB to YCbCr with the offset after; fixed point at 8 bits, doubles at 16.
void BM_ColorMatrix3x3(benchmark::State& state) {
  const uint16_t bits = static_cast<uint16_t>(state.range(0));
  run(state, bits, [&](CIP_Manager* manager, CIP_Engine* e) {
    CIP_Matrix<double> m(manager);
    const double values[9] = {0.298992944, 0.587015974, 0.113991082,  -0.16873191, -0.331273123,
                              0.500005033, 0.500005033, -0.418698983, -0.08130605};
    m.resize(3, 3);
    for (uint32_t k = 0; k < 9; ++k) m.set(k / 3, k % 3, values[k]);
    const double x = bits == 8 ? 128.0 : 32768.0;
    CIP_Vector<double> after(manager);
    after.push_back(0.0);
    after.push_back(x);
    after.push_back(x);
    return CIP_ColorMatrix(manager).engine(e, m, nullptr, &after, CIP_ColorType_ycbcr::instance(), bits <= 8);
  });
}
BENCHMARK(BM_ColorMatrix3x3)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
