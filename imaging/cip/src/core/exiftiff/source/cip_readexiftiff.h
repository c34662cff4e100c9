// The reader of Exif TIFF files: page 0 through the TIFF reader.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_ExifTIFFInfo;

class CIP_ReadExifTIFF : public CIP_EngineCreator {
 public:
  explicit CIP_ReadExifTIFF(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_ExifTIFFInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
