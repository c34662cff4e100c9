/*
 * Codes raw lines with PackBits, one line per execute() call. initiate() sets the source block to
 * exactly one line and the destination block to the longest coded form of it. execute() then wraps
 * the destination block in an EncodeStream, lets a TZPackBitsEncoder write into it and releases it
 * with the length reached.
 */
#include "core/packbits/cip_encodepackbitsengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kPackBitsInitiate = "CIP_EncodePackBitsEngine::initiate()";
}  // namespace

bool CIP_EncodePackBitsEngine::EncodeStream::write(uint8_t byte) {
  if (position_ >= capacity_) return false;
  block_[position_++] = byte;
  return true;
}

bool CIP_EncodePackBitsEngine::EncodeStream::write(const uint8_t* data, uint32_t n) {
  // position_ never passes capacity_, so the subtraction cannot wrap, whereas position_ + n might.
  // A refused write stores nothing.
  if (n > capacity_ - position_) return false;
  std::memcpy(block_ + position_, data, n);
  position_ += n;
  return true;
}

bool CIP_EncodePackBitsEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                        CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kPackBitsInitiate, 94);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint16_t bits = src_header->bits_per_sample;
  if (!src_header->is_raw() || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kPackBitsInitiate, 103);
    return false;
  }
  // Line bits in 128 bits: width x samples x bits can pass 2^64.
  const unsigned __int128 line_bits =
      static_cast<unsigned __int128>(src_header->width) * src_header->samples_per_pixel * bits;
  const unsigned __int128 rounded = (line_bits + 7) / 8 * 8;
  // A limit of 2^35 bits keeps the line under 2^32 bytes, which the 32-bit byte count in execute()
  // needs. An empty line is refused as well.
  if (rounded >= (static_cast<unsigned __int128>(1) << 35) || rounded == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kPackBitsInitiate, 109);
    return false;
  }
  const uint64_t line = static_cast<uint64_t>(rounded / 8);
  line_count_ = src_header->height;
  lines_done_ = 0;
  if (!header_.encode_type(CIP_EncodeType_pack_bits::instance())) return false;
  // A literal of 128 bytes costs one header byte: 129/128 of the line at most.
  const uint64_t block = static_cast<uint64_t>(static_cast<double>(line) * 1.3333333333333333 + 0.5) + 1;
  // The factor of 4/3 covers a lone byte followed by a pair, where three raw bytes take four. The
  // line A B B C needs 2 + 2 + 2 = 6 coded bytes, and the formula gives 5 + 1 = 6 for it.
  return src_buffer->block_bytes(line) && dst_buffer->block_bytes(block);
}

bool CIP_EncodePackBitsEngine::execute() {
  if (++lines_done_ > line_count_) return false;
  const uint8_t* line = src_->get(nullptr);
  if (!line) return false;
  uint8_t* block = dst_->get();
  if (!block) {
    // The source line is already held here, so it has to be given back on this way out too.
    src_->release();
    return false;
  }
  EncodeStream stream(block, dst_->block_bytes());
  // A fresh coder for each line starts with a good status and no pending literal, so lines stay
  // independent.
  TZPackBitsEncoder coder(&stream, static_cast<uint32_t>(src_->block_bytes()));
  if (!coder.encode(line)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_EncodePackBitsEngine::execute()", 57);
    src_->release();
    dst_->release(0);
    return false;
  }
  // The source is released in its own statement, so a failure there cannot keep the destination
  // block from being released.
  const bool released = src_->release();
  return dst_->release(stream.position()) && released;
}

}  // namespace cip
