#include "core/ccitt/cip_decodeccittengine.h"

#include <cstring>

#include "core/ccitt/cip_ccittdatainstream.h"
#include "core/ccitt/tzccittdecoder.h"
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/base/cip_limits.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DecodeCCITTEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer, const CIP_Vector<unsigned int>* strip_byte_counts,
                                     uint32_t rows_per_strip) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, initiate_text_);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->width == 0 ||
      !TZCCITTDecoder::width_fits(src_header->width) || src_header->height > 0xFFFFFFFFu ||
      (tzrle_output_ && !cip_line_fits(cip_tzrle_line_bytes(src_header->width)))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, initiate_text_);
    return false;
  }
  lines_ = src_header->height;
  width_ = src_header->width;
  rows_per_strip_ = rows_per_strip;
  uint64_t line_bytes = header_.line_bytes();
  if (tzrle_output_) {
    // One block holds the largest run line of the width.
    line_bytes = cip_tzrle_line_bytes(width_);
    word_count_ = line_bytes / 4;
    words_ = static_cast<uint32_t*>(manager_->allocate(line_bytes));
    if (!words_) return false;
  }
  if (!header_.encode_type(tzrle_output_ ? CIP_EncodeType_tz_rle::instance() : CIP_EncodeType_raw::instance()))
    return false;
  if (!src_buffer->block_bytes(manager_->block_bytes()) || !dst_buffer->block_bytes(line_bytes)) return false;
  stream_ = manager_->create<CIP_CCITTDataInStream>(src_buffer);
  if (!stream_) return false;
  return stream_->strips(strip_byte_counts);
}

bool CIP_DecodeCCITTEngine::adopt(TZCCITTDecoder* decoder) {
  if (decoder && decoder->status_code() > 0) {
    decoder_ = decoder;
    return true;
  }
  tzccitt_delete<TZCCITTDecoder>(&allocator_, decoder);
  return false;
}

void CIP_DecodeCCITTEngine::enter_strip() {
  // Every strip is a coded stream of its own: a damaged strip must not shift
  // the lines of the strips after it.
  if (rows_per_strip_ == 0 || produced_ == 0 || produced_ % rows_per_strip_ != 0) return;
  if (stream_->has_strips()) {
    if (stream_->next_strip()) decoder_->restart(true);
  } else {
    decoder_->restart(false);
  }
}

bool CIP_DecodeCCITTEngine::execute() {
  if (produced_ >= lines_ || !decoder_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  enter_strip();
  ++produced_;
  size_t words = 0;
  bool ok = tzrle_output_ ? decoder_->decode(words_, static_cast<size_t>(word_count_), &words) : decoder_->decode(out);
  if (!ok) {
    dst_->release(0);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, execute_text_);
    return false;
  }
  if (decoder_->status_code() > 1) {
    ++warnings_;
    CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, execute_text_);
  }
  if (!tzrle_output_) return dst_->release(header_.line_bytes());
  std::memcpy(out, words_, words * 4);
  return dst_->release(words * 4);
}

bool CIP_DecodeCCITTEngine::terminate() {
  tzccitt_delete<TZCCITTDecoder>(&allocator_, decoder_);
  decoder_ = nullptr;
  cip_destroy(stream_);
  stream_ = nullptr;
  if (words_) manager_->deallocate(words_);
  words_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

}  // namespace cip
