// The flags callers give the CCITT coders (meanings as in TZCCITTOption).
#pragma once
#include <cstdint>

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

}  // namespace cip
