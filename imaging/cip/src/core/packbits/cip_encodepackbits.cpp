/*
 * Puts a PackBits encoding engine behind the input, unless the input is already PackBits coded and
 * can be handed back as it is.
 */
#include "core/packbits/cip_encodepackbits.h"

#include "core/packbits/cip_encodepackbitsengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_EncodePackBits::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  // Without a header the coding cannot be known, so this is reported like a null input.
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_EncodePackBits::engine()", 46);
    return nullptr;
  }
  if (header->encode_type() == CIP_EncodeType_pack_bits::instance()) return input;
  return build_engine<CIP_EncodePackBitsEngine>(input);
}

}  // namespace cip
