// Options of the CCITT coders. A given option replaces all default fields.
#pragma once
#include <cstdint>

#include "core/ccitt/tzccittallocator.h"

// Carries coder settings as plain public fields: every derived constructor starts the three shared
// flags at 1, 0 and 0, and two of the derived types add one setting with its own default, which a
// caller may overwrite after construction.
class TZCCITTOption : public TZCCITTBasicTypes {
 public:
  TZCCITTOption(uint8_t rtc_flag = 1, uint8_t uncompressed_flag = 0, uint8_t byte_align_flag = 0)
      : rtc(rtc_flag), uncompressed(uncompressed_flag), byte_align(byte_align_flag) {}
  virtual ~TZCCITTOption() = default;
  uint8_t rtc;
  uint8_t uncompressed;
  uint8_t byte_align;
};

class TZMHOption : public TZCCITTOption {
 public:
  TZMHOption() : TZCCITTOption(1, 0, 0) {}
  uint8_t eol = 1;
};

class TZMROption : public TZCCITTOption {
 public:
  TZMROption() : TZCCITTOption(1, 0, 0) {}
  int32_t k = 4;
};

class TZMMROption : public TZCCITTOption {
 public:
  TZMMROption() : TZCCITTOption(1, 0, 0) {}
};
