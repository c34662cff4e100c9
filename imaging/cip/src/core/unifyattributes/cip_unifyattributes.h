#pragma once
#include "framework/base/cip_colortype.h"
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_Engine;
class CIP_UnifyAttributesPolicy;

// Brings a list of inputs to one sample depth, samples per pixel and colour
// type, replacing each entry by the engine that delivers it so converted.
class CIP_UnifyAttributes : public CIP_Utility {
 public:
  explicit CIP_UnifyAttributes(CIP_Manager* manager) : CIP_Utility(manager) {}

  bool unify(CIP_Vector<CIP_Engine*>& inputs, const CIP_UnifyAttributesPolicy& policy);
  bool check_src_condition(const CIP_Vector<CIP_Engine*>& inputs, const CIP_UnifyAttributesPolicy& policy);

 private:
  bool same_attributes(const CIP_Vector<CIP_Engine*>& inputs) const;
  void find_targets(const CIP_Vector<CIP_Engine*>& inputs);
  CIP_Engine* convert(CIP_Engine* input);
  CIP_Engine* to_color_type(CIP_Engine* input);

  uint16_t max_bits_ = 0;
  uint16_t max_samples_ = 0;
  const CIP_ColorType* target_color_ = CIP_ColorType_unknown::instance();
};

}  // namespace cip
