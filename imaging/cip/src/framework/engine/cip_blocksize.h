#pragma once
#include "framework/base/cip_header.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Engines at the ends of a pipeline move one line of a raw image, or one
// workflow block of a coded stream, per step.
inline uint64_t cip_stream_block_bytes(CIP_Manager* manager, const CIP_Header& header) {
  return header.is_raw() ? header.line_bytes() : manager->block_bytes();
}

// Reverses the bytes of every sample of a block in place.
template <class Swapper>
void cip_swap_samples(const Swapper& swapper, uint8_t* block, uint64_t length, uint64_t sample_bytes) {
  if (sample_bytes < 2) return;
  for (uint64_t i = 0; i + sample_bytes <= length; i += sample_bytes) swapper.apply(block + i, sample_bytes);
}

}  // namespace cip
