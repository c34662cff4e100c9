// The 21600 x 4096 8-bit gray band the scaling benchmarks share, and the
// timing loop that reads it from memory, scales it and writes the whole
// result to memory, as a caller keeping the picture would.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/memory/cip_writememory.h"
#include "framework/engine/cip_engine.h"
#include "framework/base/cip_status.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

namespace pel_bench {

constexpr uint64_t kWidth = 21600;
constexpr uint64_t kHeight = 4096;

inline const std::vector<uint8_t>& band() {
  static const std::vector<uint8_t> b = [] {
    std::vector<uint8_t> v(kWidth * kHeight);
    std::mt19937 rng(7);
    for (auto& x : v) x = static_cast<uint8_t>(rng());
    return v;
  }();
  return b;
}

// `scaler(manager, source)` returns the scaling engine over `source`. The
// output goes to one buffer made (and touched) before the timing, as
// OpenCV's reference writes into a destination it is given. MB/s count input
// bytes, 10^6 to the MB.
template <typename Scaler>
void time_band_scaling(benchmark::State& state, Scaler scaler) {
  const std::vector<uint8_t>& input = band();
  std::vector<uint8_t> output;
  for (auto _ : state) {
    cip::CIP_ManagerImpl<> manager;
    cip::CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 8, 1);
    cip::CIP_Engine* e = cip::CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = scaler(manager, e);
    const uint64_t bytes = e && e->header() ? e->header()->plane_bytes() : 0;
    if (output.size() != bytes) {
      state.PauseTiming();
      output.assign(bytes, 0);
      state.ResumeTiming();
    }
    uint64_t written = 0;
    cip::CIP_Engine* out = bytes ? cip::CIP_WriteMemory(&manager).engine(e, output.data(), bytes, &written) : nullptr;
    while (out && out->execute()) {
    }
    benchmark::DoNotOptimize(output.data());
    cip::CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    else if (written != bytes || bytes == 0) state.SkipWithError("the output was not written whole");
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * input.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

}  // namespace pel_bench
