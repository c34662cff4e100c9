// The reader of plain JPEG files.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_JPEGInfo;

class CIP_ReadJPEG : public CIP_EngineCreator {
 public:
  explicit CIP_ReadJPEG(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The decode engine of a loaded info; the storage must stand where the
  // info's load left it.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_JPEGInfo& info, int32_t scale);
  virtual CIP_Engine* engine(CIP_InputStorage* storage, int32_t scale);
};

}  // namespace cip
