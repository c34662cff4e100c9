// Reads an engine's whole output through a reader of its own, as a consumer
// at the end of a pipeline would.
#pragma once
#include <cstring>

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"

// Every byte is read, a word at a time and without coverage counters: a
// valid stream may state lines of many MiB, and the sum is no path of ours.
__attribute__((no_sanitize("coverage"))) inline uint64_t fuzz_sum(const uint8_t* p, uint64_t length) {
  uint64_t total = 0, i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    total += word;
  }
  for (; i < length; ++i) total += p[i];
  return total;
}

inline uint64_t fuzz_drain(cip::CIP_Engine* engine) {
  if (!engine) return 0;
  cip::CIP_SrcBuffer* src = engine->src_buffer();
  if (!src) return 0;
  uint64_t total = 0, length = 0;
  // A reader that runs short makes the manager run the engine.
  while (const uint8_t* p = src->get(&length)) {
    total += fuzz_sum(p, length);
    if (!src->release()) break;
  }
  src->destroy();
  return total;
}
