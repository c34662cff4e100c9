/*
 * Names win_rle4 as the encode type; the base class builds the engine.
 */
#include "core/decode/cip_decodewinrle4.h"

#include "framework/base/cip_encodetype.h"

namespace cip {

const CIP_EncodeType* CIP_DecodeWinRLE4::encode_type() const { return CIP_EncodeType_win_rle4::instance(); }

}  // namespace cip
