// Reads an engine's page to the end as a consumer would, one of the shared
// steps of the benchmarks that time our readers against a peer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/base/cip_status.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_managerimpl.h"

namespace pel_bench {

// Every line of `e`'s output is read, then the storage and the manager are
// ended; the bytes read, or 0 with the run marked failed when the manager
// reports an error.
template <class Storage>
uint64_t drain_page(benchmark::State& state, cip::CIP_ManagerImpl<>& manager, Storage* in, cip::CIP_Engine* e) {
  cip::CIP_SrcBuffer* src = e ? e->src_buffer() : nullptr;
  uint64_t total = 0, length = 0;
  while (src) {
    const uint8_t* p = src->get(&length);
    if (!p) break;
    total += length + p[0];
    src->release();
  }
  benchmark::DoNotOptimize(total);
  if (src) src->destroy();
  if (in) in->destroy();
  cip::CIP_Status status(&manager);
  if (!manager.terminate(status)) {
    state.SkipWithError(status.text());
    return 0;
  }
  return total;
}

}  // namespace pel_bench
