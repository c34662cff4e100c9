// 8-bit gray cubic-convolution scaling (a = -0.75, fixed point) of the band of
// scale_li_bench, enlarged by 1.5 and reduced to 2/3, memory to memory. MB/s
// count input bytes, 10^6 to the MB; run bench/cv2_resize_reference.py
// --interpolation cubic right after it for OpenCV's INTER_CUBIC on the same band.
#include <benchmark/benchmark.h>

#include "core/scale/source/cip_scalecc.h"
#include "scale_band.h"

using namespace cip;

namespace {

using pel_bench::kHeight;
using pel_bench::kWidth;

void scale(benchmark::State& state, uint64_t width, uint64_t height) {
  pel_bench::time_band_scaling(state, [&](CIP_ManagerImpl<>& manager, CIP_Engine* e) {
    return CIP_ScaleCC(&manager).engine(e, width, height, true, -0.75);
  });
}

// 32400 x 6144: the width pass, then the height pass.
void BM_ScaleCC8BitUp1_5(benchmark::State& state) { scale(state, kWidth * 3 / 2, kHeight * 3 / 2); }
// 14400 x 2731: the height pass, then the width pass.
void BM_ScaleCC8BitDown2_3(benchmark::State& state) { scale(state, kWidth * 2 / 3, (kHeight * 2 + 1) / 3); }

BENCHMARK(BM_ScaleCC8BitUp1_5)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaleCC8BitDown2_3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
