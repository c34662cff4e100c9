// Common base of the per-format descriptions that the format readers load.
#pragma once
#include "framework/base/cip_header.h"

namespace cip {

class CIP_InputStorage;

class CIP_FormatInfo : public CIP_Header {
 public:
  explicit CIP_FormatInfo(CIP_Manager* manager) : CIP_Header(manager), resolution_(0.0, 0.0, 1) {}
  virtual const char* format_name() const = 0;
  virtual const CIP_Header* header() const { return this; }
  virtual const CIP_ResolutionInfo* resolution_info() const { return &resolution_; }
  // Loads the format's description from the storage's position; a failed
  // attempt leaves the storage where it started.
  bool load(CIP_InputStorage* storage);
  bool loaded() const { return loaded_; }

 protected:
  virtual bool load_format(CIP_InputStorage* storage) = 0;

  bool loaded_ = false;
  CIP_ResolutionInfo resolution_;
};

}  // namespace cip
