/*
 * Settles the geometry of a side-by-side join after the shared format check: heights must agree
 * and widths are summed. Readers and output are then set to blocks of one line, which is what the
 * execute() of the derived engines works in.
 */
#include "core/align/source/cip_alignxengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_AlignXEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignXEngine::initiate()");
    return false;
  }
  if (!CIP_AlignEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  size_t count = num_src_buffers();
  uint64_t width = 0;
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    ok = cip_add(width, input_header(i)->width, &width);
    // Each execute() call takes a line from every input, so a shorter one would run out early.
    if (i > 0) ok = ok && input_header(i)->height == input_header(i - 1)->height;
  }
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignXEngine::initiate()");
    return false;
  }
  for (size_t i = 0; i < count; ++i)
    if (!input(i)->block_bytes(input_header(i)->line_bytes())) return false;
  // Must come before the output block size is set, since line_bytes() has to count the joined
  // width.
  header_.width = width;
  // 0 when the joined line is too long to count; the buffer refuses that.
  return dst_buffer->block_bytes(header_.line_bytes());
}

}  // namespace cip
