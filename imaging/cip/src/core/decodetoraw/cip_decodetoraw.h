// Turns the output of any engine into raw lines by chaining the decode
// operation of its encode type.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_Engine;
class CIP_EncodeType;

class CIP_DecodeToRaw : public CIP_Utility {
 public:
  static constexpr uint64_t kMaxTypes = 100;

  // The encode types tried, in order; at most kMaxTypes are kept.
  struct AcceptedTypes {
    uint64_t count = 0;
    const CIP_EncodeType* types[kMaxTypes] = {};
  };
  // tz_rle, win_rle8, win_rle4, jpeg, mh, mr, mmr, flate, pack_bits.
  static AcceptedTypes default_types();

  explicit CIP_DecodeToRaw(CIP_Manager* manager);
  CIP_DecodeToRaw(CIP_Manager* manager, const AcceptedTypes& accepted);
  CIP_DecodeToRaw(CIP_Manager* manager, const CIP_EncodeType* const* types, uint64_t count);

  // The input itself when raw, else the first decoder engine an accepted type yields.
  CIP_Engine* engine(CIP_Engine* input);

 private:
  // A decoder engine for type when it is the input's encode type, else null.
  CIP_Engine* create_decoder(const CIP_EncodeType* type);

  CIP_Engine* input_ = nullptr;
  AcceptedTypes accepted_;
};

}  // namespace cip
