/*
 * Gathers the readers and headers of several images and checks that their formats allow a join. A
 * creator collects first, then passes both vectors to an engine whose initiate() runs the format
 * check here before its own size checks. Index i means the same input in both vectors, and the
 * engines rely on that when they pair a reader with its header.
 */
#include "core/align/source/cip_alignengine.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool cip_align_collect(const CIP_Vector<CIP_Engine*>& inputs, CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                       CIP_Vector<const CIP_Header*>& src_headers) {
  bool ok = true;
  for (size_t i = 0; ok && i < inputs.size(); ++i) {
    CIP_Engine* input = inputs[i];
    CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
    const CIP_Header* header = src ? input->header() : nullptr;
    // A reader that did not get into src_buffers is destroyed here, as the loop below cannot reach
    // it. If only the header fails to be added, the reader is already in the vector and that loop
    // destroys it, so neither case destroys it twice.
    if (!header || !src_buffers.push_back(src)) {
      cip_destroy(src);
      ok = false;
    } else {
      ok = src_headers.push_back(header);
    }
  }
  if (ok) return true;
  for (size_t i = 0; i < src_buffers.size(); ++i) src_buffers[i]->destroy();
  src_buffers.clear();
  src_headers.clear();
  return false;
}

bool CIP_AlignEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                               const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignEngine::initiate()");
    return false;
  }
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  const CIP_Header* first = input_header(0);
  const CIP_DataType* type = first->data_type();
  uint16_t bits = first->bits_per_sample;
  bool ok = first->is_raw() &&
            (type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance()) &&
            ((bits == 1 && first->samples_per_pixel == 1) || bits == 8 || bits == 16);
  // Comparing neighbours is enough: if input 1 matches 0 and 2 matches 1, all three match, and the
  // depth check on input 0 covers them.
  for (size_t i = 1; ok && i < num_src_buffers(); ++i) {
    const CIP_Header* a = input_header(i - 1);
    const CIP_Header* b = input_header(i);
    ok = b->is_raw() && b->data_type() == a->data_type() && b->bits_per_sample == a->bits_per_sample &&
         b->samples_per_pixel == a->samples_per_pixel && b->color_type() == a->color_type() &&
         !(b->palette() != a->palette());
  }
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignEngine::initiate()");
    return false;
  }
  return true;
}

}  // namespace cip
