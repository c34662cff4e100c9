#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_TIFFInfo;

// The strips of a TIFF page still coded: one engine per strip, plane after
// plane, each reading its own window of the file. Empty on failure. A strip
// of up to some megabytes is read as one block, as decoders like it; a
// copy of the coded strips asks for whole_reads false and holds a block.
class CIP_ReadTIFFCode : public CIP_EngineCreator {
 public:
  explicit CIP_ReadTIFFCode(CIP_Manager* manager, bool whole_reads = true)
      : CIP_EngineCreator(manager), whole_reads_(whole_reads) {}
  virtual CIP_Vector<CIP_Engine*> engine(CIP_InputStorage* input, const CIP_TIFFInfo& info);
  virtual CIP_Vector<CIP_Engine*> engine(CIP_InputStorage* input, uint32_t page);

 protected:
  bool check_src_condition(CIP_InputStorage* input, const CIP_TIFFInfo& info);
  CIP_Vector<CIP_Engine*> create_engine(CIP_InputStorage* input, const CIP_TIFFInfo& info);

 private:
  bool whole_reads_;
};

}  // namespace cip
