/*
 * Picks and builds the engine that reverses the pixels of each line, with the template argument
 * chosen from the sample type and bit depth in the input's header. The engines move pixels as
 * bytes, so the argument matters to their copying through its size alone. An input without a
 * header, or a type and depth not listed, is reported and answered with null.
 */
#include "core/mirror/source/cip_mirrorx8xnbits.h"

#include "core/mirror/source/cip_mirrorx8xnbitsengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_MirrorX8xNBits::engine(CIP_Engine* input) {
  static const char* const kWhere = "CIP_MirrorX8xNBits::engine()";
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 50);
    return nullptr;
  }
  // A one-pixel line is its own mirror, so the caller gets its own engine back and no new one is
  // built.
  if (header->width == 1) return input;
  const CIP_DataType* type = header->data_type();
  const uint16_t bits = header->bits_per_sample;
  if (type == CIP_DataType_u_integer::instance()) {
    if (bits == 8) return build_engine<CIP_MirrorX8xNBitsEngine<unsigned char>>(input);
    if (bits == 16) return build_engine<CIP_MirrorX8xNBitsEngine<unsigned short>>(input);
    if (bits == 32) return build_engine<CIP_MirrorX8xNBitsEngine<unsigned int>>(input);
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 77);
  } else if (type == CIP_DataType_s_integer::instance()) {
    if (bits == 8) return build_engine<CIP_MirrorX8xNBitsEngine<char>>(input);
    if (bits == 16) return build_engine<CIP_MirrorX8xNBitsEngine<short>>(input);
    if (bits == 32) return build_engine<CIP_MirrorX8xNBitsEngine<int>>(input);
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 90);
  } else if (type == CIP_DataType_floating::instance()) {
    if (bits == 32) return build_engine<CIP_MirrorX8xNBitsEngine<float>>(input);
    if (bits == 64) return build_engine<CIP_MirrorX8xNBitsEngine<double>>(input);
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 100);
  } else {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 103);
  }
  return nullptr;
}

}  // namespace cip
