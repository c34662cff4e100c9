/*
 * Runs the plain block copy but presents the result under a caller's header, which is checked
 * before either buffer is set up.
 */
#include "framework/engine/cip_rewriteheaderengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

bool CIP_RewriteHeaderEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                       const CIP_Header* new_header) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_RewriteHeaderEngine::initiate()");
    return false;
  }
  if (!new_header || !new_header->is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RewriteHeaderEngine::initiate()");
    return false;
  }
  if (!CIP_NopEngine::initiate(src_header, src, dst)) return false;
  // This must follow the base initiate(), which gave the output the source's block size; for raw
  // data both sides now step by one line of the new layout.
  if (new_header->is_raw()) {
    uint64_t line = new_header->line_bytes();
    if (line == 0 || !src->block_bytes(line) || !dst->block_bytes(line)) return false;
  }
  // The copy comes last, so a failure above leaves the new header unused.
  return header_ = *new_header;
}

}  // namespace cip
