// The reader of the library's own container: the stored data under the
// stored attributes, big-endian run-length streams turned to host order.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_InternalInfo;

class CIP_ReadInternal : public CIP_EngineCreator {
 public:
  explicit CIP_ReadInternal(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage must stand where the info's load left it.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_InternalInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
