// Resolution conversion of a 1-bit band from 600 to 400 dpi (21600 x 4096 to
// 14400 x 2731): expansion to 8-bit gray, PP reduction in both directions and
// error diffusion back to 1 bit, memory to memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "framework/base/cip_status.h"
#include "framework/manager/cip_managerimpl.h"
#include "scalerescon/source/cip_scalerescon.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

constexpr uint64_t kWidth = 21600;
constexpr uint64_t kHeight = 4096;
constexpr uint64_t kLineBytes = (kWidth + 7) / 8;
constexpr uint64_t kNewWidth = kWidth * 2 / 3;
constexpr uint64_t kNewHeight = (kHeight * 2 + 2) / 3;

// Random bits: every output pixel mixes black and white.
const std::vector<uint8_t>& band() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kLineBytes * kHeight);
    std::mt19937_64 rng(42);
    for (size_t i = 0; i + 8 <= b.size(); i += 8) {
      uint64_t v = rng();
      memcpy(&b[i], &v, 8);
    }
    return b;
  }();
  return bytes;
}

void BM_Rescon1Bit600To400(benchmark::State& state) {
  const std::vector<uint8_t>& input = band();
  std::vector<uint8_t> output;
  output.reserve((kNewWidth + 7) / 8 * kNewHeight);
  for (auto _ : state) {
    output.clear();
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight, 1, 1);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = CIP_ScaleRescon(&manager).engine(e, kNewWidth, kNewHeight);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, &output));
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    if (output.size() != (kNewWidth + 7) / 8 * kNewHeight) state.SkipWithError("short output");
    benchmark::DoNotOptimize(output.data());
  }
  // Input bytes and input pixels per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["Mpixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rescon1Bit600To400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
