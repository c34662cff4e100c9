// Recognises and describes PBM, PGM and PPM files, text and binary.
#pragma once
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_PNMInfo : public CIP_FormatInfo {
 public:
  explicit CIP_PNMInfo(CIP_Manager* manager) : CIP_FormatInfo(manager) {}
  const char* format_name() const override { return "pnm"; }
  // load() is true when recognised; the storage then stands at the first pixel byte.
  // Loaded, and the sample size agrees with the type and maximum.
  bool is_valid() const;
  char type() const { return type_; }
  uint64_t max_value() const { return max_value_; }

 private:
  bool skip_whitespace(CIP_InputStorage* storage);
  bool get_value(CIP_InputStorage* storage, char* text);
  bool read_value(CIP_InputStorage* storage, uint64_t* value);
  bool load_format(CIP_InputStorage* storage) override;

  char type_ = '6';
  uint64_t max_value_ = 0;
  uint8_t separator_ = 0;
};

// The next byte, or -1 at the end of the data; reading past the end is the
// normal way a text value ends, so it must not count as a storage fault.
int cip_pnm_next_byte(CIP_InputStorage* storage);
inline bool cip_pnm_is_space(int c) { return c == 9 || c == 10 || c == 13 || c == 32; }

}  // namespace cip
