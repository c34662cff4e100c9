#pragma once
#include "wrapper/lzw/cip_lzwdecoder.h"

namespace cip {

// Holds its table, output window and input chunk in one work area, allocated
// on the first decode: a page may have a decoder for each of many strips, and
// only those being read need one. Strings are decoded into the window: each
// entry knows its length, first byte and where its string last appeared there,
// so a string is one short block copy; an entry whose string has slid out of
// the window is written backwards along its prefix chain. Rows are copied out
// of the window, and what does not fit a row waits there for the next one.
class CIP_LZWDecoderImpl : public CIP_LZWDecoder {
 public:
  static constexpr uint64_t kMaxWidth = 12;
  static constexpr uint32_t kTableSize = 1u << kMaxWidth;
  // Input is read in large blocks: each read of a file is a system call.
  static constexpr uint32_t kChunkSize = 1u << 16;
  static constexpr uint32_t kWindowSize = 1u << 17;
  // Bytes kept when the window slides.
  static constexpr uint32_t kWindowKeep = 1u << 14;
  // Block copies may write this far past a string.
  static constexpr uint32_t kCopySlack = 16;

  explicit CIP_LZWDecoderImpl(CIP_Manager* manager) : CIP_LZWDecoder(manager) {}
  bool terminate() override;
  bool decode(uint8_t* out, uint64_t* length) override;
  void next_strip() override;
  bool initiate(CIP_InputStorage* input, uint64_t min_code_size, int32_t bit_order, bool tiff,
                const CIP_Vector<unsigned int>* strip_byte_counts) override;

 private:
  static constexpr int kStripEnded = -1;
  static constexpr int kInputEnded = -2;
  static constexpr int kBadCode = 0;
  static constexpr uint16_t kNone = 0xFFFF;

  // Allocates the work area and sets up the entries of single bytes.
  bool prepare();
  void reset_table();
  // The next code, or kStripEnded / kInputEnded; byte by byte, for the ends of
  // chunks and strips.
  int read_code();
  // Refills the chunk; false at the end of the input.
  bool fetch_chunk();
  bool fail(uint64_t* length, int reason);
  // Moves the last kWindowKeep bytes to the front.
  void slide_window();

  CIP_InputStorage* input_ = nullptr;
  bool tiff_ = true;
  // A GIF zero-length sub-block was read.
  bool terminated_ = false;
  bool msb_first_ = true;
  uint16_t clear_ = 0;
  uint16_t end_ = 0;
  uint64_t initial_width_ = 0;
  uint16_t previous_ = kNone;
  uint8_t first_byte_ = 0;
  uint64_t width_ = 0;
  uint64_t next_free_ = 0;
  uint64_t threshold_ = 0;
  uint32_t chunk_length_ = 0;
  uint32_t chunk_pos_ = 0;
  uint64_t taken_ = 0;
  uint64_t bits_ = 0;
  uint64_t bit_count_ = 0;
  // The held bits may hold whole bytes read ahead of what the last code needed.
  bool read_ahead_ = false;
  // Output position of the window's first byte and of the previous code's
  // string, and the window's decoded and delivered lengths.
  uint64_t window_base_ = 1;
  uint64_t previous_where_ = 0;
  uint32_t window_fill_ = 0;
  uint32_t window_read_ = 0;
  struct Work {
    uint8_t chunk[kChunkSize];
    uint16_t prefix[kTableSize];
    uint8_t suffix[kTableSize];
    uint8_t first[kTableSize];
    uint16_t length[kTableSize];
    // Output position of each entry's string, counted since initiation from
    // 1; 0 = never written whole.
    uint64_t where[kTableSize];
    uint8_t window[kWindowSize + kCopySlack];
  };
  Work* work_ = nullptr;
  uint64_t strip_end_ = 0;
  uint32_t strip_index_ = 0;
  unsigned int* strip_byte_counts_ = nullptr;
  uint32_t strip_count_ = 0;
};

}  // namespace cip
