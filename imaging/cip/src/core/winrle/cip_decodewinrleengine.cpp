/*
 * Runs a row decoder as a processing engine. initiate checks the source header, turns its own
 * header into raw 8-bit and builds the byte source and the decoder for the encode type; execute
 * then delivers one row per call, and terminate takes both objects down. The decoder holds a
 * pointer to source_, so it is built after it and destroyed before it.
 */
#include "core/winrle/cip_decodewinrleengine.h"

#include <new>

#include "core/winrle/winrle4decoder.h"
#include "core/winrle/winrle8decoder.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// The object is constructed in memory from the manager, so it must be ended by an explicit
// destructor call and deallocate, as terminate does, not by delete. Null when the allocation
// fails; the caller reports it.
template <class D>
WinRLEDecoder* make_decoder(CIP_Manager* manager, SourceDataProvider* input, uint32_t row_length) {
  void* block = manager->allocate(sizeof(D));
  return block ? ::new (block) D(input, row_length) : nullptr;
}

}  // namespace

bool CIP_DecodeWinRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                      CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeWinRLEEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_EncodeType* type = src_header->encode_type();
  bool rle8 = type == CIP_EncodeType_win_rle8::instance();
  bool rle4 = type == CIP_EncodeType_win_rle4::instance();
  if ((!rle8 && !rle4) || (src_header->bits_per_sample != 4 && src_header->bits_per_sample != 8) ||
      src_header->samples_per_pixel != 1 || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      src_header->color_type() != CIP_ColorType_s_rgb::instance() || src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeWinRLEEngine::initiate()");
    return false;
  }
  // The depth and encode type must change before line_bytes is asked, because the decoder writes
  // one byte per pixel whatever the source depth.
  header_.bits_per_sample = 8;
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  row_bytes_ = header_.line_bytes();
  // total_ is the size of the whole page: rows of 640 bytes and a height of 480 give 307200.
  if (!WinRLEDecoder::row_fits(row_bytes_) || !cip_mul(row_bytes_, header_.height, &total_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeWinRLEEngine::initiate()");
    return false;
  }
  source_ = manager_->create_initiated<CIP_SourceDataProvider>(src_buffer);
  if (!source_) return false;
  uint32_t row = static_cast<uint32_t>(row_bytes_);
  decoder_ = rle8 ? make_decoder<WinRLE8Decoder>(manager_, source_, row)
                  : make_decoder<WinRLE4Decoder>(manager_, source_, row);
  if (!decoder_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_DecodeWinRLEEngine::initiate()");
    return false;
  }
  return dst_buffer->block_bytes(row_bytes_);
}

bool CIP_DecodeWinRLEEngine::terminate() {
  // Either pointer may still be null if initiate stopped early. Both are cleared, so a second call
  // skips them.
  if (decoder_) {
    decoder_->~WinRLEDecoder();
    manager_->deallocate(decoder_);
    decoder_ = nullptr;
  }
  if (source_) {
    CIP_SourceDataProvider* source = source_;
    source_ = nullptr;
    source->destroy();
  }
  return CIP_ProcessEngine::terminate();
}

bool CIP_DecodeWinRLEEngine::execute() {
  // Once all rows are out, this false is the end of the page and not an error, so nothing is
  // reported.
  if (produced_ >= total_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  uint32_t result = decoder_->decode_row(out);
  // The row itself is complete here, so it is delivered with a warning.
  if (result == WinRLEDecoder::kExtraData) {
    CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_DecodeWinRLEEngine::execute()");
  } else if (result != WinRLEDecoder::kDone) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeWinRLEEngine::execute()");
    // The block obtained by get is handed back with no bytes, so the partial row is not passed on.
    dst_->release(0);
    return false;
  }
  produced_ += row_bytes_;
  return dst_->release(row_bytes_);
}

}  // namespace cip
