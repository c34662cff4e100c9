// 8-bit gray PP reduction of a 21600 x 4096 band to 2/3 (14400 x 2731),
// memory to memory (the whole output written to memory). MB/s count input bytes,
// 10^6 to the MB; compare with bench/cv2_area_reference.py.
#include <benchmark/benchmark.h>

#include "core/scale/source/cip_scalepp.h"
#include "scale_band.h"

using namespace cip;

namespace {

using pel_bench::kHeight;
using pel_bench::kWidth;

void scale(benchmark::State& state, bool use_fixed_real) {
  pel_bench::time_band_scaling(state, [&](CIP_ManagerImpl<>& manager, CIP_Engine* e) {
    return CIP_ScalePP(&manager).engine(e, kWidth * 2 / 3, (kHeight * 2 + 1) / 3, use_fixed_real);
  });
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
