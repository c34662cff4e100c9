// generator -> N copying engines -> sink, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/operation/cip_nop.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

// Measures what passing lines through a chain of engines costs, with plain memcpy as the
// yardstick. Each iteration builds a manager, a generator, the requested number of copying engines
// and a sink, pulls the sink and terminates the manager, so setup and teardown are timed too.
constexpr uint64_t kWidth = 19866;
constexpr uint64_t kHeight = 2000;

void BM_Pipeline(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, kWidth, kHeight);
    CIP_Engine* e = cip_test::TestGenerate(&manager).engine(&header);
    for (int i = 0; i < copies; ++i) e = CIP_Nop(&manager).engine(e);
    CIP_Engine* sink = cip_test::TestSink(&manager).engine(e, nullptr);
    cip_test::pull(sink);
    CIP_Status status(&manager);
    if (!manager.terminate(status)) state.SkipWithError(status.text());
  }
  // Counts the page once whatever the number of copies, so the rate falls as engines are added.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}
BENCHMARK(BM_Pipeline)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The same bytes copied N times line by line with memcpy.
void BM_Memcpy(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  std::vector<uint8_t> a(kWidth * 2), b(kWidth * 2);
  for (auto _ : state) {
    for (uint64_t y = 0; y < kHeight; ++y)
      for (int i = 0; i < copies; ++i) {
        // The buffers swap roles: copy 0 goes from a to b, copy 1 from b to a, so each copy after
        // the first reads what the one before wrote.
        memcpy((i & 1) ? a.data() : b.data(), (i & 1) ? b.data() : a.data(), kWidth);
        benchmark::ClobberMemory();
      }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
