// Error diffusion of an 8-bit A0 page at 600 dpi to 1 bit, memory to memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/errordiffusion/cip_errordiffusion.h"
#include "core/memory/cip_readbytearray.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

// Times error diffusion of one synthetic gray page for the types 0, 1 and 2. The page is built on
// first use, before the timed loop. Each iteration chains a byte-array reader, the diffusion
// engine and a collecting sink under a new manager, then terminates it, all within the measured
// time. Throughput counts input bytes, one a pixel.
constexpr uint64_t kWidth = 19866;
constexpr uint64_t kHeight = 28087;

// A page of gradients with some texture, so both bit values and all error sizes occur.
const std::vector<uint8_t>& page() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kWidth * kHeight);
    for (uint64_t y = 0; y < kHeight; ++y)
      for (uint64_t x = 0; x < kWidth; ++x)
        b[y * kWidth + x] = static_cast<uint8_t>((x * 255 / kWidth + y * 7 / 100 + ((x * 31 + y * 17) % 23)) & 0xFF);
    return b;
  }();
  return bytes;
}

void BM_ErrorDiffusion(benchmark::State& state) {
  const uint32_t type = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t>& input = page();
  std::vector<uint8_t> output;
  // Room for the packed result, 2484 bytes a row. Clearing the vector in the loop keeps this
  // capacity, so later passes need not allocate it again.
  output.reserve((kWidth + 7) / 8 * kHeight);
  for (auto _ : state) {
    output.clear();
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight);
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, input.data(), input.size());
    e = CIP_ErrorDiffusion(&manager).engine(e, type);
    CIP_Engine* sink = cip_test::TestSink(&manager).engine(e, &output);
    cip_test::pull(sink);
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}
BENCHMARK(BM_ErrorDiffusion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
