#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_TIFFInfo;

// The strips of a TIFF page still coded: one engine per strip, plane after
// plane, each reading its own window of the file. Empty on failure.
class CIP_ReadTIFFCode : public CIP_EngineCreator {
 public:
  explicit CIP_ReadTIFFCode(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Vector<CIP_Engine*> engine(CIP_InputStorage* input, const CIP_TIFFInfo& info);
  virtual CIP_Vector<CIP_Engine*> engine(CIP_InputStorage* input, uint32_t page);

 protected:
  bool check_src_condition(CIP_InputStorage* input, const CIP_TIFFInfo& info);
  CIP_Vector<CIP_Engine*> create_engine(CIP_InputStorage* input, const CIP_TIFFInfo& info);
};

}  // namespace cip
