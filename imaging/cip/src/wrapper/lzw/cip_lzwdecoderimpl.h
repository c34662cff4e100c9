#pragma once
#include "wrapper/lzw/cip_lzwdecoder.h"

namespace cip {

// Holds its table, string stack and input chunk inside the object, so that no
// code costs an allocation.
class CIP_LZWDecoderImpl : public CIP_LZWDecoder {
 public:
  static constexpr uint64_t kMaxWidth = 12;
  static constexpr uint32_t kTableSize = 1u << kMaxWidth;
  static constexpr uint32_t kChunkSize = 1024;

  explicit CIP_LZWDecoderImpl(CIP_Manager* manager) : CIP_LZWDecoder(manager) {}
  bool terminate() override;
  bool decode(uint8_t* out, uint64_t* length) override;
  void next_strip() override;
  bool initiate(CIP_InputStorage* input, uint64_t min_code_size, int32_t bit_order, bool tiff,
                const CIP_Vector<unsigned int>* strip_byte_counts) override;

 private:
  static constexpr int kStripEnded = -1;
  static constexpr int kInputEnded = -2;
  static constexpr uint16_t kNone = 0xFFFF;

  void reset_table();
  // The next code, or kStripEnded / kInputEnded.
  int read_code();
  // Refills the chunk; false at the end of the input.
  bool fetch_chunk();
  // Pushes the string of code; false when the code is invalid.
  bool expand(uint32_t code);
  bool fail(uint64_t* length, int reason);

  CIP_InputStorage* input_ = nullptr;
  bool tiff_ = true;
  bool msb_first_ = true;
  uint16_t clear_ = 0;
  uint16_t end_ = 0;
  uint64_t initial_width_ = 0;
  uint16_t previous_ = kNone;
  uint8_t first_byte_ = 0;
  uint64_t width_ = 0;
  uint64_t next_free_ = 0;
  uint64_t threshold_ = 0;
  uint8_t chunk_[kChunkSize] = {};
  uint32_t chunk_length_ = 0;
  uint32_t chunk_pos_ = 0;
  uint64_t taken_ = 0;
  uint8_t stack_[kTableSize] = {};
  uint32_t stack_length_ = 0;
  uint64_t bits_ = 0;
  uint64_t bit_count_ = 0;
  uint16_t prefix_[kTableSize] = {};
  uint8_t suffix_[kTableSize] = {};
  uint64_t strip_end_ = 0;
  uint32_t strip_index_ = 0;
  unsigned int* strip_byte_counts_ = nullptr;
  uint32_t strip_count_ = 0;
};

}  // namespace cip
