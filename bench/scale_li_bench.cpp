// 8-bit gray linear interpolation of a 21600 x 4096 band, enlarged by 1.5 and
// reduced to 2/3, memory to memory (the whole output written to memory). MB/s count
// input bytes, 10^6 to the MB; compare with bench/cv2_resize_reference.py.
#include <benchmark/benchmark.h>

#include "core/scale/source/cip_scaleli.h"
#include "scale_band.h"

using namespace cip;

namespace {

using pel_bench::kHeight;
using pel_bench::kWidth;

void scale(benchmark::State& state, uint64_t width, uint64_t height) {
  pel_bench::time_band_scaling(state, [&](CIP_ManagerImpl<>& manager, CIP_Engine* e) {
    return CIP_ScaleLI(&manager).engine(e, width, height);
  });
}

// 32400 x 6144: one width pass and one height pass, fixed point.
void BM_ScaleLI8BitUp1_5(benchmark::State& state) { scale(state, kWidth * 3 / 2, kHeight * 3 / 2); }
// 14400 x 2731: the one-pass shrink engine, fixed point.
void BM_ScaleLI8BitDown2_3(benchmark::State& state) { scale(state, kWidth * 2 / 3, (kHeight * 2 + 1) / 3); }

BENCHMARK(BM_ScaleLI8BitUp1_5)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaleLI8BitDown2_3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
