// Plans one colour-space conversion: picks the cheapest chain for a pair of
// colour types and computes its tables, grids and matrices.
#pragma once
#include "core/colorspace/cip_cspointconverter.h"
#include "core/colorspace/cip_csutility.h"

namespace cip {

class CIP_ColorType;

// T: the sample type of the tables, unsigned 8-bit (1- and 8-bit input) or
// unsigned 16-bit (16-bit input).
template <class T>
class CIP_CsUtilityMaker : public CIP_Utility {
 public:
  CIP_CsUtilityMaker(CIP_Manager* manager, const CIP_ColorType* source, const CIP_ColorType* target, uint64_t bits);
  CIP_CsUtilityMaker(const CIP_CsUtilityMaker&) = delete;
  CIP_CsUtilityMaker& operator=(const CIP_CsUtilityMaker&) = delete;
  ~CIP_CsUtilityMaker() override;

  // Fills the plan; false when a table cannot be had.
  bool make();
  const CIP_CsUtility& utility() const { return utility_; }

 private:
  bool plan_matrix(uint32_t mode, const double* values, uint32_t rows, uint32_t columns);
  bool make_inverse_lut(uint16_t channels);
  // Runs an integer converter over the 33-point grid of inputs channels.
  bool make_dlut_int(const CIP_CsPointConverter<T>& converter, uint16_t inputs, uint16_t outputs);
  bool make_dlut_3to4(const CIP_CsPointConverter<T>& converter) { return make_dlut_int(converter, 3, 4); }
  bool make_dlut_4to3(const CIP_CsPointConverter<T>& converter) { return make_dlut_int(converter, 4, 3); }
  bool make_via_xyz();
  bool make_lut_via_xyz();
  bool make_dlut_via_xyz();

  CIP_CsUtility utility_;
  const CIP_ColorType* source_;
  const CIP_ColorType* target_;
  uint64_t bits_;
  double step_;
  CIP_CsPointConverter<double>* to_xyz_ = nullptr;
  CIP_CsPointConverter<double>* from_xyz_ = nullptr;
  uint64_t highest_;
};

extern template class CIP_CsUtilityMaker<uint8_t>;
extern template class CIP_CsUtilityMaker<uint16_t>;

}  // namespace cip
