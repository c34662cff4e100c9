// The 21600 x 4096 8-bit gray band the scaling benchmarks share, and the
// timing loop that reads it from memory, scales it and drains the result.
#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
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

// `scaler(manager, source)` returns the scaling engine over `source`. MB/s
// count input bytes, 10^6 to the MB.
template <typename Scaler>
void time_band_scaling(benchmark::State& state, Scaler scaler) {
  const std::vector<uint8_t>& input = band();
  for (auto _ : state) {
    cip::CIP_ManagerImpl<> manager;
    cip::CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 8, 1);
    cip::CIP_Engine* e = cip::CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = scaler(manager, e);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, nullptr));
    cip::CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * input.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

}  // namespace pel_bench
