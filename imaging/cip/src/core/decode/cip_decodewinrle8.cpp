/*
 * Names win_rle8 as the encode type; the base class builds the engine.
 */
#include "core/decode/cip_decodewinrle8.h"

#include "framework/base/cip_encodetype.h"

namespace cip {

const CIP_EncodeType* CIP_DecodeWinRLE8::encode_type() const { return CIP_EncodeType_win_rle8::instance(); }

}  // namespace cip
