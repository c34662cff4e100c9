// The reader of PBM, PGM and PPM files: picks the text or binary reader by type.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_PNMInfo;

class CIP_ReadPNM : public CIP_EngineCreator {
 public:
  explicit CIP_ReadPNM(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The read engine of a loaded info; the storage stands where the load left it.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_PNMInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
