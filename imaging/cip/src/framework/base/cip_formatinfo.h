// Common base of the per-format descriptions that the format readers load:
// the image header, whether it is loaded, and the resolution.
#pragma once
#include "framework/base/cip_header.h"

namespace cip {

class CIP_InputStorage;

class CIP_FormatInfo : public CIP_Header {
 public:
  explicit CIP_FormatInfo(CIP_Manager* manager) : CIP_Header(manager), resolution_(0.0, 0.0, 1) {}
  virtual const char* format_name() const = 0;
  virtual CIP_Header& header() { return *this; }
  const CIP_Header& header() const { return *this; }
  virtual CIP_ResolutionInfo& resolution_info() { return resolution_; }
  const CIP_ResolutionInfo& resolution_info() const { return resolution_; }
  // Loads the description from the storage's position; a failed attempt
  // leaves the storage where it started.
  virtual bool load(CIP_InputStorage* storage);
  bool loaded() const { return loaded_ != 0; }

 protected:
  // The format's own load.
  virtual bool load_format(CIP_InputStorage*) { return false; }

  uint8_t loaded_ = 0;
  CIP_ResolutionInfo resolution_;
};

}  // namespace cip
