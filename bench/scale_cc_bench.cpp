// 8-bit gray cubic-convolution scaling (a = -0.75, fixed point) of the band of
// scale_li_bench, enlarged by 1.5 and reduced to 2/3, memory to memory. MB/s
// count input bytes, 10^6 to the MB; run bench/cv2_resize_reference.py
// --interpolation cubic right after it for OpenCV's INTER_CUBIC on the same band.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/scale/source/cip_scalecc.h"
#include "framework/base/cip_status.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 21600;
constexpr uint64_t kHeight = 4096;

const std::vector<uint8_t>& band() {
  static const std::vector<uint8_t> b = [] {
    std::vector<uint8_t> v(kWidth * kHeight);
    std::mt19937 rng(7);
    for (auto& x : v) x = static_cast<uint8_t>(rng());
    return v;
  }();
  return b;
}

void scale(benchmark::State& state, uint64_t width, uint64_t height) {
  const std::vector<uint8_t>& input = band();
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 8, 1);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = CIP_ScaleCC(&manager).engine(e, width, height, true, -0.75);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, nullptr));
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * input.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

// 32400 x 6144: the width pass, then the height pass.
void BM_ScaleCC8BitUp1_5(benchmark::State& state) { scale(state, kWidth * 3 / 2, kHeight * 3 / 2); }
// 14400 x 2731: the height pass, then the width pass.
void BM_ScaleCC8BitDown2_3(benchmark::State& state) { scale(state, kWidth * 2 / 3, (kHeight * 2 + 1) / 3); }

BENCHMARK(BM_ScaleCC8BitUp1_5)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaleCC8BitDown2_3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
