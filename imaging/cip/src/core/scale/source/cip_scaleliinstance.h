// Picks the instance of an interpolating engine template E<T,R> from the
// input's data type and bits per sample and the wanted arithmetic.
#pragma once
#include <type_traits>

#include "framework/base/cip_header.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

// u_integer or s_integer samples of 8 or 16 bits.
inline bool cip_scale_li_supported(const CIP_Header* header) {
  const CIP_DataType* type = header->data_type();
  return (type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance()) &&
         (header->bits_per_sample == 8 || header->bits_per_sample == 16);
}

// build(std::type_identity<E<T,R>>()) for the instance of a supported header:
// T from the data type and bits, R fixed point or double.
template <template <class, class> class E, class B>
auto cip_scale_li_instance(const CIP_Header* header, bool use_fixed_real, B&& build) {
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  auto pick = [&](auto sample) {
    typedef typename decltype(sample)::type T;
    return use_fixed_real ? build(std::type_identity<E<T, Fixed>>()) : build(std::type_identity<E<T, double>>());
  };
  const bool is_unsigned = header->data_type() == CIP_DataType_u_integer::instance();
  if (header->bits_per_sample == 8)
    return is_unsigned ? pick(std::type_identity<unsigned char>()) : pick(std::type_identity<char>());
  return is_unsigned ? pick(std::type_identity<unsigned short>()) : pick(std::type_identity<short>());
}

}  // namespace cip
