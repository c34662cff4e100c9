/*
 * Picks the decoder that matches an engine's encode type and chains it behind that engine. The
 * constructors settle the list of accepted types; engine() walks it in order and lets
 * create_decoder() compare each entry with the input. The input is shared between the two through
 * input_, which is set only during that walk, so one object cannot serve two calls at once.
 */
#include "core/decodetoraw/cip_decodetoraw.h"

#include "core/decode/cip_decodeflate.h"
#include "core/decode/cip_decodemh.h"
#include "core/decode/cip_decodemmr.h"
#include "core/decode/cip_decodemr.h"
#include "core/decode/cip_decodepackbits.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/decode/cip_decodewinrle4.h"
#include "core/decode/cip_decodewinrle8.h"
#include "core/jpeg/source/cip_decodejpeg.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_DecodeToRaw::AcceptedTypes CIP_DecodeToRaw::default_types() {
  AcceptedTypes list;
  const CIP_EncodeType* types[] = {
      CIP_EncodeType_tz_rle::instance(), CIP_EncodeType_win_rle8::instance(), CIP_EncodeType_win_rle4::instance(),
      CIP_EncodeType_jpeg::instance(),   CIP_EncodeType_mh::instance(),       CIP_EncodeType_mr::instance(),
      CIP_EncodeType_mmr::instance(),    CIP_EncodeType_flate::instance(),    CIP_EncodeType_pack_bits::instance(),
  };
  for (const CIP_EncodeType* type : types) list.types[list.count++] = type;
  return list;
}

CIP_DecodeToRaw::CIP_DecodeToRaw(CIP_Manager* manager) : CIP_Utility(manager), accepted_(default_types()) {}

CIP_DecodeToRaw::CIP_DecodeToRaw(CIP_Manager* manager, const AcceptedTypes& accepted)
    : CIP_Utility(manager), accepted_(accepted) {
  // engine() indexes types up to count, so a larger count would run past the array.
  if (accepted_.count > kMaxTypes) accepted_.count = kMaxTypes;
}

CIP_DecodeToRaw::CIP_DecodeToRaw(CIP_Manager* manager, const CIP_EncodeType* const* types, uint64_t count)
    : CIP_Utility(manager) {
  // A null array gives an empty list, with which only raw input is accepted. Null entries are
  // stored and passed over later.
  for (uint64_t i = 0; types && i < count && i < kMaxTypes; ++i) accepted_.types[accepted_.count++] = types[i];
}

CIP_Engine* CIP_DecodeToRaw::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeToRaw::engine()");
    return nullptr;
  }
  if (input->header()->is_raw()) return input;
  // create_decoder() reads input_ without a check, so it must be set before the loop.
  input_ = input;
  CIP_Engine* decoded = nullptr;
  // With the default list, mr input is turned down by the first five entries and gets its decoder
  // from the sixth.
  for (uint64_t i = 0; i < accepted_.count && !decoded; ++i) decoded = create_decoder(accepted_.types[i]);
  input_ = nullptr;
  // This also covers a type that matched but whose decoder could not be made.
  if (!decoded) CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeToRaw::engine()");
  return decoded;
}

CIP_Engine* CIP_DecodeToRaw::create_decoder(const CIP_EncodeType* type) {
  // Encode types are compared by address, so entries must be the instance() objects.
  if (!type || type != input_->header()->encode_type()) return nullptr;
  // The operation is a temporary that ends with this statement; only the engine is handed on.
  if (type == CIP_EncodeType_tz_rle::instance()) return CIP_DecodeTZRLE(manager_).engine(input_);
  if (type == CIP_EncodeType_win_rle8::instance()) return CIP_DecodeWinRLE8(manager_).engine(input_);
  if (type == CIP_EncodeType_win_rle4::instance()) return CIP_DecodeWinRLE4(manager_).engine(input_);
  if (type == CIP_EncodeType_mh::instance()) return CIP_DecodeMH(manager_).engine(input_);
  if (type == CIP_EncodeType_mr::instance()) return CIP_DecodeMR(manager_).engine(input_);
  if (type == CIP_EncodeType_mmr::instance()) return CIP_DecodeMMR(manager_).engine(input_);
  if (type == CIP_EncodeType_flate::instance()) return CIP_DecodeFlate(manager_).engine(input_);
  if (type == CIP_EncodeType_pack_bits::instance()) return CIP_DecodePackBits(manager_).engine(input_);
  if (type == CIP_EncodeType_jpeg::instance()) return CIP_DecodeJPEG(manager_).engine(input_);
  return nullptr;
}

}  // namespace cip
