/*
 * Turns already coded inputs into a page writer. The single-input and plain-storage forms wrap
 * their arguments and end in the engine() over a list of inputs and a TIFF storage. That one
 * checks them with accept(), puts bit reversal or byte swapping behind an input where the option
 * asks for it, and collects the header and source buffer of each. CIP_WriteTIFFCodeEngine takes
 * them all, and a CIP_WriteTIFFCodeEngineDummy behind it is what the caller runs to pull the
 * strips.
 */
#include "core/tiff/cip_writetiffcode.h"

#include "core/convertendian/cip_convertendian.h"
#include "core/operation/cip_bitreverse.h"
#include "core/tiff/cip_writetiffcodeengine.h"
#include "core/tiff/cip_writetiffcodeenginedummy.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_WriteTIFFCode::engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage,
                                      const CIP_WriteTIFFCodeOption& option) {
  CIP_Vector<CIP_Engine*> inputs(manager_);
  if (!inputs.push_back(input)) return nullptr;
  return engine(inputs, storage, option);
}

CIP_Engine* CIP_WriteTIFFCode::engine(CIP_Engine* input, CIP_OutputStorage* storage,
                                      const CIP_WriteTIFFCodeOption& option) {
  CIP_Vector<CIP_Engine*> inputs(manager_);
  if (!inputs.push_back(input)) return nullptr;
  return engine(inputs, storage, option);
}

CIP_Engine* CIP_WriteTIFFCode::engine(const CIP_Vector<CIP_Engine*>& inputs, CIP_OutputStorage* storage,
                                      const CIP_WriteTIFFCodeOption& option) {
  CIP_WriteTIFFStorage* tiff = storage ? manager_->create_initiated<CIP_WriteTIFFStorage>(storage) : nullptr;
  CIP_Engine* result = engine(inputs, tiff, option);
  // The engines that use it keep it alive through the dependency map.
  cip_destroy(tiff);
  return result;
}

bool CIP_WriteTIFFCode::accept(const CIP_Vector<CIP_Engine*>& inputs, CIP_WriteTIFFStorage* storage,
                               const CIP_WriteTIFFCodeOption& option) {
  if (inputs.empty() || !storage || storage->is_null()) return false;
  if (!inputs[0] || !inputs[0]->header()) return false;
  const CIP_Header* first = inputs[0]->header();
  for (size_t i = 1; i + 1 < inputs.size(); ++i) {
    if (!inputs[i] || !inputs[i]->header()) return false;
    CIP_Header copy(manager_);
    if (!(copy = *first)) return false;
    copy.width = inputs[i]->header()->width;
    copy.height = inputs[i]->header()->height;
    if (copy != *inputs[i]->header()) return false;
  }
  if (option.encode_type() == CIP_EncodeType_jpeg::instance() && option.jpeg_compression == 6 &&
      inputs.size() != 1)
    return false;
  // One old-style JPEG stream may carry the given strips of a whole page.
  const bool jpeg_stream = inputs.size() == 1 && option.compression == CIP_TIFFAttributes::compression_ojpeg &&
                           !option.strip_byte_counts.empty();
  // Each given byte count describes one input, so 3 counts need 3 inputs. The exception is
  // old-style JPEG, where one input may be cut into all 3 strips.
  if (option.attributes_given && option.strip_byte_counts.size() != inputs.size() && !jpeg_stream) return false;
  return true;
}

CIP_Engine* CIP_WriteTIFFCode::engine(const CIP_Vector<CIP_Engine*>& inputs, CIP_WriteTIFFStorage* storage,
                                      const CIP_WriteTIFFCodeOption& option) {
  if (!accept(inputs, storage, option)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteTIFFCode::engine()");
    return nullptr;
  }
  CIP_WriteTIFFCodeOption copy(option);
  if (!copy.assign_attributes(option)) return nullptr;
  const CIP_EncodeType* type = copy.encode_type();
  CIP_Vector<const CIP_Header*> headers(manager_);
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  // Source buffers belong to this method until they are passed on for registration, so an early
  // return must destroy the ones gathered so far.
  auto release_all = [&]() {
    for (size_t j = 0; j < srcs.size(); ++j) srcs[j]->destroy();
    srcs.clear();
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    CIP_Engine* e = inputs[i];
    const CIP_Header* h = e ? e->header() : nullptr;
    if (!h) {
      release_all();
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteTIFFCode::engine()");
      return nullptr;
    }
    // Bits are reversed only for 1-bit data that is raw, CCITT or JBIG coded. For other data the
    // copy's fill order goes back to most significant bit first, so that the option passed on
    // agrees with the bytes written.
    if (copy.fill_order == CIP_TIFFAttributes::fill_lsb_first) {
      const bool bilevel_code = type == CIP_EncodeType_raw::instance() || type == CIP_EncodeType_mh::instance() ||
                                type == CIP_EncodeType_mr::instance() || type == CIP_EncodeType_mmr::instance() ||
                                type == CIP_EncodeType_jbig::instance();
      if (h->bits_per_sample == 1 && bilevel_code) {
        e = CIP_BitReverse(manager_).engine(e);
      } else {
        copy.fill_order = CIP_TIFFAttributes::fill_msb_first;
      }
    }
    // Raw 16-bit samples are stored as they come for byte order 1 and swapped for any other. The
    // test looks at e, as a bit reversal may have replaced the input or failed.
    if (e && e->header() && e->header()->is_raw() && e->header()->bits_per_sample == 16 && copy.byte_order != 1)
      e = CIP_ConvertEndian(manager_).engine(e, 0);
    h = e ? e->header() : nullptr;
    CIP_SrcBuffer* src = h ? e->src_buffer() : nullptr;
    if (!src || !headers.push_back(h)) {
      // src is not in the list yet, so release_all() would miss it.
      cip_destroy(src);
      release_all();
      return nullptr;
    }
    if (!srcs.push_back(src)) {
      src->destroy();
      release_all();
      return nullptr;
    }
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_WriteTIFFCodeEngine* code =
      dst ? manager_->create_initiated<CIP_WriteTIFFCodeEngine>(headers, srcs, dst, storage, copy) : nullptr;
  if (!code) {
    regist_multi_input_engine(nullptr, srcs, dst);
    return nullptr;
  }
  // Registered as an engine of unknown encode type: nothing is put behind it.
  bool hidden = code->hide_encode_type();
  // The buffers are handed over before hidden is tested, so a failure in hiding does not leave
  // them behind. restore_header() must run before the header is passed to the dummy, which would
  // otherwise get the unknown encode type.
  CIP_Engine* registered = regist_multi_input_engine(code, srcs, dst);
  if (!registered) return nullptr;
  if (!hidden || !code->restore_header()) return nullptr;
  CIP_SrcBuffer* src = registered->src_buffer();
  if (!src) return nullptr;
  CIP_Engine* dummy =
      manager_->create_initiated<CIP_WriteTIFFCodeEngineDummy>(registered->header(), src, storage);
  return regist_engine(dummy, src, nullptr);
}

}  // namespace cip
