// The reader of PNG files: rows of gray, RGB or palette indices, alpha removed.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_PNGInfo;

class CIP_ReadPNG : public CIP_EngineCreator {
 public:
  explicit CIP_ReadPNG(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage must be the one the info was loaded from, where the load left it.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_PNGInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
