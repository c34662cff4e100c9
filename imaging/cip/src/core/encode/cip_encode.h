// Base of the operations that code an image, such as the MMR encoder; the TIFF
// writer puts one behind its input.
#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_EncodeOption;
class CIP_EncodeType;

class CIP_Encode : public CIP_EngineCreator {
 public:
  explicit CIP_Encode(CIP_Manager* manager);
  virtual CIP_Engine* engine(CIP_Engine* input) = 0;
  virtual CIP_EncodeOption* option() { return nullptr; }
  // The encode type of the data the engine writes.
  virtual const CIP_EncodeType* encode_type() const = 0;
};

}  // namespace cip
