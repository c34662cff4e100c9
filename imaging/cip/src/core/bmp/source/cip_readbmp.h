// The reader of BMP files: the pixels at the file header's offset, then the DIB reader.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_BMPInfo;
class CIP_InputStorage;

class CIP_ReadBMP : public CIP_EngineCreator {
 public:
  explicit CIP_ReadBMP(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(CIP_InputStorage* storage, const CIP_BMPInfo& info);
  virtual CIP_Engine* engine(CIP_InputStorage* storage);
};

}  // namespace cip
