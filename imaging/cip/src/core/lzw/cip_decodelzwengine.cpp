#include "core/lzw/cip_decodelzwengine.h"

#include <cstring>

#include "core/decode/cip_decodelzwoption.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/lzw/cip_lzwdecoderimpl.h"

namespace cip {

bool CIP_DecodeLZWEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer,
                                   const CIP_DecodeLZWOption* option) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeLZWEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, header, dst_buffer)) return false;
  if (!option || !option->is_valid() || option->rows_per_strip() < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeLZWEngine::initiate()");
    return false;
  }
  row_bytes_ = header_.line_bytes();
  if (!check_line(row_bytes_, 0, "CIP_DecodeLZWEngine::initiate()")) return false;
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  rows_per_strip_ = static_cast<uint32_t>(option->rows_per_strip());
  decoder_ = manager_->create_initiated<CIP_LZWDecoderImpl>(storage, option->min_code_size(), option->bit_order(),
                                                            option->tiff(), &option->strip_byte_counts());
  if (!decoder_) return false;
  return dst_buffer->block_bytes(row_bytes_);
}

bool CIP_DecodeLZWEngine::terminate() {
  bool decoder = cip_destroy(decoder_);
  decoder_ = nullptr;
  return CIP_ReadEngine::terminate() && decoder;
}

bool CIP_DecodeLZWEngine::execute() {
  if (rows_ >= header_.height) return false;
  if (rows_per_strip_ != 0 && rows_in_strip_ >= rows_per_strip_) {
    rows_in_strip_ = 0;
    decoder_->next_strip();
  }
  uint8_t* out = dst_->get();
  if (!out) return false;
  uint64_t length = row_bytes_;
  const bool decoded = decoder_->decode(out, &length);
  // A length of 0 is a row past the data (of the stream, or of a strip whose
  // rows the decoder zeroes). Such rows go up to the fill bounds; then the
  // page ends, so a stated height far beyond the data cannot run for hours.
  if ((!decoded && length != 0) || (length == 0 && !cip_fill_fits(++filled_, row_bytes_))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_DecodeLZWEngine::execute()");
    dst_->release(0);
    return false;
  }
  if (!decoded) {
    memset(out, 0x7F, row_bytes_);
    CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_DecodeLZWEngine::execute()");
  }
  ++rows_;
  ++rows_in_strip_;
  return dst_->release(row_bytes_);
}

}  // namespace cip
