#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Makes an image of one colour described by header: values hold one sample
// value per channel (further values are range-checked but not used).
class CIP_ConstantColorRaw : public CIP_EngineCreator {
 public:
  explicit CIP_ConstantColorRaw(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<double>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<float>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<unsigned int>& values);
  virtual CIP_Engine* engine(const CIP_Header* header, const CIP_Vector<int>& values);

 private:
  template <template <class> class Engine, class T>
  CIP_Engine* make(const CIP_Header* header, const CIP_Vector<T>& values);
  template <class To, class From>
  bool narrow(const CIP_Vector<From>& values, CIP_Vector<To>& out, long long low, long long high);
};

}  // namespace cip
