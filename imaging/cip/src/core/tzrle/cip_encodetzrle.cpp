/*
 * Wraps an input engine in one that codes its lines as tz_rle, or hands the input back untouched
 * when its header already names that coding.
 */
#include "core/tzrle/cip_encodetzrle.h"

#include "core/tzrle/cip_encodetzrleengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_EncodeTZRLE::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_EncodeTZRLE::engine()", 46);
    return nullptr;
  }
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance()) return input;
  return build_engine<CIP_EncodeTZRLEEngine>(input);
}

}  // namespace cip
