#pragma once
#include "core/colorspace/cip_cspointconverter.h"

namespace cip {

class CIP_ColorType;

// Makes the hub converters of a colour type from the manager's memory; T
// (unsigned 8- or 16-bit) only chooses the ITU Lab offsets. Null for xyz, for
// types without converters and when memory runs out; the caller destroys.
template <class T>
class CIP_CsPointConverterFactory : public CIP_Utility {
 public:
  explicit CIP_CsPointConverterFactory(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_CsPointConverter<double>* create_to_xyz(const CIP_ColorType* color_type);
  CIP_CsPointConverter<double>* create_from_xyz(const CIP_ColorType* color_type);
};

extern template class CIP_CsPointConverterFactory<uint8_t>;
extern template class CIP_CsPointConverterFactory<uint16_t>;

}  // namespace cip
