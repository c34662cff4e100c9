/*
 * Builds a CIP_RewriteHeaderEngine over the input, and reports a null input instead of building on
 * it.
 */
#include "core/operation/cip_rewriteheader.h"

#include "framework/engine/cip_buildengine.h"
#include "framework/engine/cip_rewriteheaderengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_RewriteHeader::engine(CIP_Engine* input, const CIP_Header* new_header) {
  // new_header is not tested here but handed on as given.
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RewriteHeader::engine()");
    return nullptr;
  }
  return build_engine<CIP_RewriteHeaderEngine>(input, new_header);
}

}  // namespace cip
