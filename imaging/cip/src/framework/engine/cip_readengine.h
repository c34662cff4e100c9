#pragma once
#include "framework/base/cip_limits.h"
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

class CIP_InputStorage;

// Reads an input storage into its output.
class CIP_ReadEngine : public CIP_BufferOutputEngine {
 public:
  // What one page can need (the TIFF reader's line limit too). Sizes come
  // from the file, so a line or a buffered picture above these is refused
  // before any memory is asked for it.
  static constexpr uint64_t kMaxLineBytes = cip_max_line_bytes;
  static constexpr uint64_t kMaxImageBytes = cip_max_image_bytes;
  static constexpr uint64_t kMaxHeldImageBytes = cip_max_held_image_bytes;
  // The most a damaged file is given in place of data it lacks, in bytes and
  // in lines; past it the page ends where the data does.
  static constexpr uint64_t kMaxFillBytes = cip_max_fill_bytes;
  static constexpr uint64_t kMaxFillLines = cip_max_fill_lines;
  static constexpr uint64_t kSmallLineBytes = uint64_t{1} << 16;

  explicit CIP_ReadEngine(CIP_Manager* manager) : CIP_BufferOutputEngine(manager) {}
  using CIP_BufferOutputEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer);

  // The bytes the storage holds after its position (0 when none or unknown).
  static uint64_t bytes_left(CIP_InputStorage* storage);

 protected:
  // True when an output line of line_bytes is within the page limit and,
  // when it is more than a small line, the storage still holds the
  // file_bytes that one line takes at least; else reports (0x81000000 over
  // the limit or past 64 bits, 0x80400000 data too short) with text. A small
  // line is let through so that the read itself says where the data ends.
  bool check_line(uint64_t line_bytes, uint64_t file_bytes, const char* text);

  CIP_InputStorage* storage_ = nullptr;
};

}  // namespace cip
