#include "core/flate/cip_decodeflateengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/z/cip_zallocator.h"

namespace cip {

bool CIP_DecodeFlateEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeFlateEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  uint64_t row = src_header->line_bytes();
  // One output block goes to inflate whole, so a row must fit its 32-bit counter.
  if (src_header->encode_type() != CIP_EncodeType_flate::instance() ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || (bits != 1 && bits != 8) || row == 0 ||
      row > UINT32_MAX || !cip_mul(row, src_header->height, &expected_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeFlateEngine::initiate()");
    return false;
  }
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  flush_ = Z_SYNC_FLUSH;
  CIP_ZAllocator::attach(stream_, manager_);
  result_ = inflateInit_(&stream_, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  if (result_ != Z_OK) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR, "CIP_DecodeFlateEngine::initiate");
    return false;
  }
  open_ = true;
  out_block_bytes_ = row;
  return src_buffer->block_bytes(row) && dst_buffer->block_bytes(row);
}

bool CIP_DecodeFlateEngine::terminate() {
  if (in_block_ && src_) src_->release();
  in_block_ = nullptr;
  int end = Z_OK;
  if (open_) end = inflateEnd(&stream_);
  open_ = false;
  bool base = CIP_ProcessEngine::terminate();
  return base && end == Z_OK;
}

bool CIP_DecodeFlateEngine::execute() {
  if (ended_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  stream_.next_out = out;
  stream_.avail_out = static_cast<uInt>(out_block_bytes_);
  bool failed = false;
  while (stream_.avail_out > 0) {
    if (stream_.avail_in == 0) {
      if (in_block_) src_->release();
      in_block_ = nullptr;
      uint64_t length = 0;
      const uint8_t* p = src_->get(&length);
      if (!p || length == 0) {
        // The data ended before the stream did.
        if (p) src_->release();
        failed = true;
        break;
      }
      in_block_ = p;
      stream_.next_in = const_cast<Bytef*>(p);
      stream_.avail_in = static_cast<uInt>(length < UINT32_MAX ? length : UINT32_MAX);
    }
    result_ = inflate(&stream_, flush_);
    if (result_ == Z_STREAM_END) {
      ended_ = true;
      break;
    }
    if (result_ != Z_OK) {
      failed = true;
      break;
    }
  }
  if (failed) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeFlateEngine::execute()");
    dst_->release(0);
    return false;
  }
  bool released_in = true;
  if (in_block_ && (stream_.avail_in == 0 || ended_)) {
    released_in = src_->release();
    in_block_ = nullptr;
  }
  uint64_t produced = out_block_bytes_ - stream_.avail_out;
  produced_ += produced;
  if (produced_ >= expected_) {
    // Whatever inflates beyond the image is dropped.
    produced -= produced_ - expected_;
    produced_ = expected_;
    ended_ = true;
  }
  bool released_out = dst_->release(produced);
  return released_in && released_out;
}

}  // namespace cip
