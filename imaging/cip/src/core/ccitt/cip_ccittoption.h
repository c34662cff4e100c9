// The flags callers give the CCITT coders (meanings as in TZCCITTOption).
#pragma once
#include <cstdint>

#include "core/ccitt/tzccittoption.h"

namespace cip {

class CIP_CCITTOption {
 public:
  virtual ~CIP_CCITTOption() = default;
  uint8_t rtc = 1;
  uint8_t uncompressed = 0;
  uint8_t byte_align = 0;
};

class CIP_CCITTMHOption : public CIP_CCITTOption {
 public:
  uint8_t eol = 1;
};

class CIP_CCITTMROption : public CIP_CCITTOption {
 public:
  int32_t k = 4;
};

class CIP_CCITTMMROption : public CIP_CCITTOption {};

// The coder's form of a caller's flags; a null option gives the defaults.
inline void cip_copy_ccitt_option(const CIP_CCITTOption& from, TZCCITTOption& to) {
  to.rtc = from.rtc;
  to.uncompressed = from.uncompressed;
  to.byte_align = from.byte_align;
}

inline TZMHOption cip_tz_option(const CIP_CCITTMHOption* option) {
  TZMHOption tz;
  if (option) {
    cip_copy_ccitt_option(*option, tz);
    tz.eol = option->eol;
  }
  return tz;
}

inline TZMROption cip_tz_option(const CIP_CCITTMROption* option) {
  TZMROption tz;
  if (option) {
    cip_copy_ccitt_option(*option, tz);
    tz.k = option->k;
  }
  return tz;
}

inline TZMMROption cip_tz_option(const CIP_CCITTMMROption* option) {
  TZMMROption tz;
  if (option) cip_copy_ccitt_option(*option, tz);
  return tz;
}

}  // namespace cip
