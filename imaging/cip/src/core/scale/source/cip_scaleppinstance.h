// The instance choice of the PP engines: sample type from the data type and
// bits per sample, arithmetic from use_fixed_real.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

class CIP_Engine;

// Calls make.template operator()<T, R>() for the instance of header and
// answers true; false (nothing called) for a type without an instance.
template <class F>
bool cip_pick_pp_instance(const CIP_Header* header, bool use_fixed_real, F&& make, CIP_Engine** engine) {
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  const CIP_DataType* type = header->data_type();
  const uint16_t bits = header->bits_per_sample;
  if (bits != 8 && bits != 16) return false;
  if (type == CIP_DataType_u_integer::instance()) {
    if (bits == 8)
      *engine = use_fixed_real ? make.template operator()<unsigned char, Fixed>()
                               : make.template operator()<unsigned char, double>();
    else
      *engine = use_fixed_real ? make.template operator()<unsigned short, Fixed>()
                               : make.template operator()<unsigned short, double>();
    return true;
  }
  if (type == CIP_DataType_s_integer::instance()) {
    if (bits == 8)
      *engine = use_fixed_real ? make.template operator()<char, Fixed>() : make.template operator()<char, double>();
    else
      *engine = use_fixed_real ? make.template operator()<short, Fixed>() : make.template operator()<short, double>();
    return true;
  }
  return false;
}

}  // namespace cip
