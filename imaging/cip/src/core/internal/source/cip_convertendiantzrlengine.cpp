/*
 * Reverses the bytes within each unit of a run-length stream, block by block. The initiate step
 * checks the type, renames the output header to the host-order twin and fixes the unit size. Each
 * execute then turns one source block into one destination block of the same length and releases
 * both.
 */
#include "core/internal/source/cip_convertendiantzrlengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ConvertEndianTZRLEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertEndianTZRLEngine::initiate()", 90);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_EncodeType* type = src_header->encode_type();
  const bool runs = type == CIP_EncodeType_tz_rle::instance() || type == CIP_EncodeType_tz_rle_be::instance() ||
                    type == CIP_EncodeType_tz_rlc::instance() || type == CIP_EncodeType_tz_rlc_be::instance();
  const bool run_lengths = type == CIP_EncodeType_tz_rlen::instance() || type == CIP_EncodeType_tz_rlen_be::instance();
  // Runs go with 1-bit pixels and run lengths with 32-bit samples; other pairings are refused.
  if (src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->samples_per_pixel != 1 ||
      !((runs && src_header->bits_per_sample == 1) || (run_lengths && src_header->bits_per_sample == 32))) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertEndianTZRLEngine::initiate()", 99);
    return false;
  }
  // A host-order type keeps its name here, yet execute reverses its bytes as well.
  if (type == CIP_EncodeType_tz_rle_be::instance() && !header_.encode_type(CIP_EncodeType_tz_rle::instance()))
    return false;
  if (type == CIP_EncodeType_tz_rlc_be::instance() && !header_.encode_type(CIP_EncodeType_tz_rlc::instance()))
    return false;
  if (type == CIP_EncodeType_tz_rlen_be::instance() && !header_.encode_type(CIP_EncodeType_tz_rlen::instance()))
    return false;
  unit_ = (type == CIP_EncodeType_tz_rlc::instance() || type == CIP_EncodeType_tz_rlc_be::instance()) ? 2 : 4;
  // Reversal keeps the length, so a destination block needs just the size of a source block.
  return dst_buffer->block_bytes(src_buffer->block_bytes());
}

bool CIP_ConvertEndianTZRLEngine::execute() {
  uint64_t length = 0;
  const uint8_t* in = src_->get(&length);
  if (!in) return false;
  // An empty block asks for no destination and ends like a failed get: the source is released and
  // the result is false.
  uint8_t* out = length != 0 ? dst_->get() : nullptr;
  if (!out) {
    src_->release();
    return false;
  }
  // The loop below handles whole units, so a length of 6 with unit 4 would run past the block; it
  // is refused, and the destination goes back with 0 bytes.
  if (length % unit_ != 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_ConvertEndianTZRLEngine::execute()", 43);
    src_->release();
    dst_->release(0);
    return false;
  }
  // With unit 4, bytes 00 00 01 02 become 02 01 00 00; with unit 2, 01 02 becomes 02 01.
  for (uint64_t i = 0; i < length; i += unit_)
    for (uint64_t k = 0; k < unit_; ++k) out[i + k] = in[i + unit_ - 1 - k];
  // Both releases run before either result is tested, so a failure of the first does not leave the
  // second undone.
  const bool released_in = src_->release();
  const bool released_out = dst_->release(length);
  return released_in && released_out;
}

}  // namespace cip
