/*
 * Builds the engine that turns a JPEG stream into decoded lines. The input is wrapped as storage,
 * CIP_JPEGInfo reads the stream's header from it, and both go with a destination buffer to a
 * CIP_DecodeJPEGEngine, which decodes only when executed. Signed input gets one more engine on top
 * that changes the header's data type.
 */
#include "core/jpeg/source/cip_decodejpeg.h"

#include "core/jpeg/source/cip_decodejpegengine.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/operation/cip_rewriteheader.h"
#include "core/storage/cip_dstengineinputstorage.h"
#include "framework/buffer/cip_dstbufferproxy.h"

namespace cip {

const CIP_EncodeType* CIP_DecodeJPEG::encode_type() const { return CIP_EncodeType_jpeg::instance(); }

CIP_Engine* CIP_DecodeJPEG::engine(CIP_Engine* input, const CIP_DecodeJPEGOption& option) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeJPEG::engine()");
    return nullptr;
  }
  const CIP_Header* in = input->header();
  if (in->is_raw()) return input;
  // The decoder engine accepts only unsigned info, so signedness is noted here from the input
  // header and put back at the end.
  const bool is_signed = in->data_type() == CIP_DataType_s_integer::instance();
  auto* storage = manager_->create_initiated<CIP_DstEngineInputStorage>(input);
  if (!storage) return nullptr;
  CIP_JPEGInfo info(manager_);
  if (!info.load(storage, in->color_type(), option.table_info(), option.resync_lines())) {
    storage->destroy();
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_DecodeJPEG::engine()");
    return nullptr;
  }
  if (!info.loaded() || !info.header().is_valid()) {
    storage->destroy();
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeJPEG::engine()");
    return nullptr;
  }
  // Signed samples need a lossless stream. Refusing before the decoder exists leaves only the
  // storage to give back.
  if (is_signed && !info.is_lossless()) {
    storage->destroy();
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeJPEG::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeJPEGEngine>(storage, info, dst, option.scale(), false)
                      : nullptr;
  // The engine holds the storage from here on.
  storage->destroy();
  e = regist_engine(e, nullptr, dst);
  if (!e || !is_signed) return e;
  // Edits a copy, leaving the decoder's own header unsigned.
  CIP_Header* header = manager_->create_header(*e->header());
  if (!header || !header->data_type(CIP_DataType_s_integer::instance())) {
    cip_destroy(header);
    e->destroy();
    return nullptr;
  }
  CIP_Engine* rewritten = CIP_RewriteHeader(manager_).engine(e, header);
  header->destroy();
  return rewritten;
}

}  // namespace cip
