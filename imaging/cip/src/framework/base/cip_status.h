// One reported condition: code, text, source file and line.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_Status : public CIP_Utility {
 public:
  static constexpr size_t kTextSize = 256;

  explicit CIP_Status(CIP_Manager* manager);
  CIP_Status(CIP_Manager* manager, CIP_StatusCode code, const char* text, const char* source_path, int32_t line);
  CIP_Status(const CIP_Status& other);
  CIP_Status& operator=(const CIP_Status& other);

  CIP_StatusCode code() const { return code_; }
  const char* text() const { return text_; }
  const char* file() const { return file_; }
  int32_t line() const { return line_; }
  // The code without its detail number (low 16 bits).
  CIP_StatusCode kind() const { return cip_code(static_cast<uint32_t>(code_) & 0xFFFF0000u); }
  bool is_error() const { return cip_is_error(code_); }
  bool is_warning() const { return !cip_is_error(code_) && cip_is_warning(code_); }

 private:
  CIP_StatusCode code_ = 0;
  char text_[kTextSize];
  char file_[kTextSize];
  int32_t line_ = 0;
};

}  // namespace cip
