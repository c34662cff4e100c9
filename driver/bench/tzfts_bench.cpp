// The glyph pool's placements as a page of text makes them: glyph-sized
// blocks into a pool that fills and then hands out its least recently used
// blocks again. The time per placement must not grow with the count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Tzfts.h"

namespace {

void Placements(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::mt19937 rng(11);
  std::vector<DWORD> sizes(count);
  for (DWORD& s : sizes) s = 64 + rng() % 960;
  for (auto _ : state) {
    TZFTSPOOL* pool = nullptr;
    TzFts_CreatePool(&pool, 4u << 20);
    uint64_t offset = 0;
    for (size_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(TzFts_Place(pool, WORD(i), 1, 1, &offset, nullptr, sizes[i], 1));
    TzFts_FreePool(pool);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(Placements)->Arg(22000)->Arg(44000)->Arg(88000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
