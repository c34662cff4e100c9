// The reader of Adobe JPEG files: gray, RGB, YCbCr, YCCK turned into YCbCr
// and Adobe's inverted CMYK turned into CMYK.
#pragma once
#include "core/jpeg/source/cip_readjpeg.h"

namespace cip {

class CIP_JPEGAdobeInfo;

class CIP_ReadJPEGAdobe : public CIP_ReadJPEG {
 public:
  explicit CIP_ReadJPEGAdobe(CIP_Manager* manager) : CIP_ReadJPEG(manager) {}
  using CIP_ReadJPEG::engine;
  CIP_Engine* engine(CIP_InputStorage* storage, int32_t scale) override;
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_JPEGAdobeInfo& info, int32_t scale);
};

}  // namespace cip
