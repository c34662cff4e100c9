// Base of the CCITT encoders: line bookkeeping and the two input forms, packed
// pixels and run lines, both turned into change positions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/ccitt/tzccittbase.h"
#include "core/ccitt/tzccittbitwriter.h"

class TZCCITTEncoder : public TZCCITTBase {
 public:
  typedef TZCCITTDataOutStream DataOutStream;

  TZCCITTEncoder(DataOutStream* stream, uint32_t width, uint32_t height, TZCCITTAllocator* allocator,
                 ErrorHandler* handler);
  ~TZCCITTEncoder() override;

  // The next line as packed pixels, (width + 7) / 8 bytes, 1 = black.
  bool encode(const uint8_t* raw_line);
  // The next line as (start, end) pairs, end inclusive, ending with (-1, -1);
  // words is the number of 32-bit words available. Runs must lie in the line
  // and in ascending order; touching runs are joined.
  bool encode(const uint32_t* tzrle_line, size_t words);
  // The next line as its changes: run starts and run ends + 1, increasing,
  // none past the width (a decoder's changes() of the line).
  bool encode_changes(const int32_t* changes, uint32_t count);
  // The line above the next one, as changes: a stream that goes on below
  // lines coded elsewhere codes its first line against their last one.
  bool set_reference(const int32_t* changes, uint32_t count);
  // Writes out what was coded so far, the last byte filled with 0 bits; for a
  // stream that ends before the height is reached.
  bool finish();

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t lines_coded() const { return lines_coded_; }
  // The changes of the line coded last, the reference of the next.
  const int32_t* last_changes() const { return ref_; }
  uint32_t last_change_count() const { return ref_count_; }

 protected:
  // Codes the line in cur_ (cur_count_ changes, padded with the width).
  virtual bool encode_line() = 0;
  bool begin_line();
  void pad(int32_t* changes, uint32_t n) const {
    for (int k = 0; k < 4; ++k) changes[n + k] = static_cast<int32_t>(width_);
  }
  // Built with and without POPCNT (the definition's target_clones); clang
  // wants the attribute on the first declaration too.
#if defined(__clang__)
  __attribute__((target_clones("popcnt", "default")))
#endif
  void raw_to_changes(const uint8_t* raw);
  // Copies changes into line (width + 8 entries) in the coders' form: an
  // even count, padded with the width; false for changes out of order.
  bool take_changes(const int32_t* changes, uint32_t count, int32_t* line, uint32_t& n) const;

  uint32_t lines_coded_ = 0;
  uint32_t width_;
  uint32_t height_;
  TZCCITTBitWriter bits_;
  int32_t* cur_ = nullptr;
  int32_t* ref_ = nullptr;
  uint32_t cur_count_ = 0;
  uint32_t ref_count_ = 0;
  size_t word_count_ = 0;  // 64-pixel words of a line
};
