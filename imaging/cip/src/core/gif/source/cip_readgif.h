// The reader of GIF files: the first image as 8-bit palette indices.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_InputStorage;
class CIP_GIFInfo;

class CIP_ReadGIF : public CIP_EngineCreator {
 public:
  explicit CIP_ReadGIF(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // The storage must stand where the info's load left it.
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_GIFInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
