// The reader of Exif JPEG files: plain JPEG decoding of an Exif JPEG info.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_ExifJPEGInfo;

class CIP_ReadExifJPEG : public CIP_EngineCreator {
 public:
  explicit CIP_ReadExifJPEG(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_ExifJPEGInfo& info, int32_t scale);
  virtual CIP_Engine* engine(CIP_InputStorage* storage, int32_t scale);
};

}  // namespace cip
