// The reader of headerless DIB data: the raw or run-length reader by compression.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_DIBInfo;
class CIP_InputStorage;

class CIP_ReadDIB : public CIP_EngineCreator {
 public:
  explicit CIP_ReadDIB(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage stands at the first pixel byte.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_DIBInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
