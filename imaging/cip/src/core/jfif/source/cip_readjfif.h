// The reader of JFIF files: 8-bit gray or YCbCr through the JPEG decoder.
#pragma once
#include "core/jpeg/source/cip_readjpeg.h"

namespace cip {

class CIP_JFIFInfo;

class CIP_ReadJFIF : public CIP_ReadJPEG {
 public:
  explicit CIP_ReadJFIF(CIP_Manager* manager) : CIP_ReadJPEG(manager) {}
  using CIP_ReadJPEG::engine;
  CIP_Engine* engine(CIP_InputStorage* storage, int32_t scale) override;
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_JFIFInfo& info, int32_t scale);
};

}  // namespace cip
