// The reader of multi-picture files: the chosen image through the Exif JPEG
// or the plain JPEG reader.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_MPFInfo;

class CIP_ReadMPF : public CIP_EngineCreator {
 public:
  explicit CIP_ReadMPF(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_MPFInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage, uint32_t image);
};

}  // namespace cip
