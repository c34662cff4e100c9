// Coding descriptors of a data stream: one process-wide instance per value.
#pragma once
#include <cstdint>

namespace cip {

// Descriptors are shared objects that CIP_Header tells apart by address; from_id() turns a number
// back into one of them.
class CIP_EncodeType {
 public:
  virtual ~CIP_EncodeType() = default;
  virtual const char* name() const = 0;
  virtual int32_t id() const = 0;
  static const CIP_EncodeType* from_id(int32_t id);
};

// Each entry pairs a name with its id. Ids must stay unique, because from_id() returns the first
// match in list order. The unknown entry, -1, is also the answer for an id that is not listed.
#define CIP_ENCODE_TYPES(X)                                                                                      \
  X(raw, 0) X(mh, 100) X(mr, 120) X(mmr, 140) X(pack_bits, 200) X(byte_encode, 220) X(win_rle8, 300)            \
  X(win_rle4, 310) X(tz_rle, 320) X(tz_rle_be, 322) X(tz_rlc, 330) X(tz_rlc_be, 332) X(tz_rlen, 340)            \
  X(tz_rlen_be, 342) X(lzw, 400) X(flate, 420) X(jbig, 1000) X(jbig2, 1020) X(jbigcolor, 1040) X(jpeg, 2000)     \
  X(jpeg2000, 2020) X(tz_mrcs, 8000) X(tz_mrct, 8020) X(ascii85, 10000) X(asciihex, 10020) X(base64, 10040)      \
  X(unknown, -1)

// Takes ID only to fit the two-argument form of the list; the number is used where the methods are
// defined.
#define CIP_DECLARE_ENCODE_TYPE(NAME, ID)                       \
  class CIP_EncodeType_##NAME final : public CIP_EncodeType {   \
   public:                                                      \
    const char* name() const override;                          \
    int32_t id() const override;                                \
    static const CIP_EncodeType* instance();                    \
  };
CIP_ENCODE_TYPES(CIP_DECLARE_ENCODE_TYPE)
#undef CIP_DECLARE_ENCODE_TYPE

}  // namespace cip
