// 8-bit gray PP reduction of a 21600 x 4096 band to 2/3 (14400 x 2731),
// memory to memory (the output is drained unkept). MB/s count input bytes,
// 10^6 to the MB; compare with bench/cv2_area_reference.py.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/scale/source/cip_scalepp.h"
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

void scale(benchmark::State& state, bool use_fixed_real) {
  const std::vector<uint8_t>& input = band();
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 8, 1);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = CIP_ScalePP(&manager).engine(e, kWidth * 2 / 3, (kHeight * 2 + 1) / 3, use_fixed_real);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, nullptr));
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * input.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

// The height pass (PP reduction, 4096 -> 2731) first, then the width pass
// (21600 -> 14400); fixed point, as the three-argument engine picks for 8 bits.
void BM_ScalePP8BitDown2_3Fixed(benchmark::State& state) { scale(state, true); }
// The same in double.
void BM_ScalePP8BitDown2_3Double(benchmark::State& state) { scale(state, false); }

BENCHMARK(BM_ScalePP8BitDown2_3Fixed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScalePP8BitDown2_3Double)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
