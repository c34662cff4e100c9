#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Front door of the constant-colour generator: every overload is handed on
// unchanged to the raw generator.
class CIP_ConstantColor : public CIP_EngineCreator {
 public:
  explicit CIP_ConstantColor(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<double>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<float>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<unsigned int>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<int>& values);
};

}  // namespace cip
