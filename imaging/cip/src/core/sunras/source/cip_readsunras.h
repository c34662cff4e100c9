// The reader of Sun raster files: stored lines, colour pixels red first.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_SunrasInfo;

class CIP_ReadSunras : public CIP_EngineCreator {
 public:
  explicit CIP_ReadSunras(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_SunrasInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
