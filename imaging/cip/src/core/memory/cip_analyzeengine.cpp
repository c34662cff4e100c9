/*
 * Joins the setup and teardown of the two base classes of an engine that only consumes data.
 */
#include "core/memory/cip_analyzeengine.h"

namespace cip {

bool CIP_AnalyzeEngine::terminate() {
  // Both calls finish before the results are combined, so a failed first one does not skip the
  // second.
  bool input = CIP_BufferInputEngine::terminate(initiated_);
  bool own = CIP_NoOutputEngine::terminate();
  return input && own;
}

bool CIP_AnalyzeEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer) {
  if (!no_error()) return false;
  return CIP_BufferInputEngine::initiate(src_header, src_buffer);
}

}  // namespace cip
