// Memory the Deflate decoders of one page's strips hand on to each other:
// strips decode one after another (one per plane at a time), so the decoded
// strip of one and the libdeflate decompressor serve the next, instead of
// being freed and taken fresh from the system for every strip.
#pragma once
#include <cstdint>

struct libdeflate_decompressor;

namespace cip {

class CIP_Manager;

class CIP_FlateStripMemory {
 public:
  // One reference, the caller's; null when memory fails.
  static CIP_FlateStripMemory* create(CIP_Manager* manager);
  void retain() { ++references_; }
  // The last reference frees everything.
  void release();

  // Decoded strips and gathered coded strips are kept apart: their sizes
  // differ, and a coded strip must not take a block a decoded one needs.
  enum Kind { kDecoded = 0, kCoded = 1 };
  // A block of at least bytes (its size in capacity): the smallest kept one of
  // the kind that is large enough, else a new one from the manager (coded
  // blocks with room for the next strips' variation). Null when memory fails.
  uint8_t* take(Kind kind, uint64_t bytes, uint64_t& capacity);
  // Keeps block for a next strip; with every place of the kind taken, the
  // smallest kept block (this one or another) is freed.
  void give(Kind kind, uint8_t* block, uint64_t capacity);
  // Made once, on first use; null when memory fails.
  libdeflate_decompressor* decompressor();

 private:
  explicit CIP_FlateStripMemory(CIP_Manager* manager) : manager_(manager) {}

  CIP_Manager* manager_;
  int64_t references_ = 1;
  static constexpr int kPlaces = 4;  // planes decoded side by side
  uint8_t* kept_[2][kPlaces] = {};
  uint64_t kept_capacity_[2][kPlaces] = {};
  libdeflate_decompressor* decompressor_ = nullptr;
};

}  // namespace cip
