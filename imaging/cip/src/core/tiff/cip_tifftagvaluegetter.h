// Getters that read a directory's tag values into the attributes' lists.
#pragma once
#include "core/tiff/cip_tiffrational.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_vector.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// T is the type of one value and V the container handed to the caller. Derived classes supply
// get_values(), and get_value() is built on it, so both treat an absent tag alike.
template <class T, class V>
class CIP_TIFFTagGetter {
 public:
  CIP_TIFFTagGetter(CIP_Manager* manager, TZTIFF_ImageFileDirectory* directory)
      : manager_(manager), directory_(directory) {}
  // An absent or unusable tag answers true and leaves out unchanged.
  virtual bool get_values(uint16_t tag, V& out) = 0;
  virtual ~CIP_TIFFTagGetter() = default;

  // The first value only.
  template <class X>
  bool get_value(uint16_t tag, X& out) {
    // The whole list is read even though one value is wanted. When it stays empty, out is not
    // touched, so a caller can set a default beforehand.
    V list(manager_);
    if (!get_values(tag, list)) return false;
    if (!list.empty()) out = static_cast<X>(list[0]);
    return true;
  }

 protected:
  // Both pointers are borrowed and must outlive the getter. A null directory reads as one without
  // the tag.
  CIP_Manager* manager_;
  TZTIFF_ImageFileDirectory* directory_;
};

// Does the actual reading for the other getters, which name it with the type the tag library is to
// deliver.
template <class T, class V = CIP_Vector<T>>
class CIP_TIFFTagValueGetter : public CIP_TIFFTagGetter<T, V> {
 public:
  using CIP_TIFFTagGetter<T, V>::CIP_TIFFTagGetter;
  bool get_values(uint16_t tag, V& out) override;
};

// Reads enumerations by way of 32-bit values. Its body stands in this header because E is chosen
// by the code that uses it, so there is no fixed list of instantiations.
template <class E>
class CIP_TIFFEnumGetter : public CIP_TIFFTagGetter<E, CIP_Vector<E>> {
 public:
  using CIP_TIFFTagGetter<E, CIP_Vector<E>>::CIP_TIFFTagGetter;
  bool get_values(uint16_t tag, CIP_Vector<E>& out) override;
};

// T is the type of numerator and denominator, R the rational put in the list; R needs a
// constructor taking both and the set flag.
template <class T, class R>
class CIP_TIFFRationalGetter : public CIP_TIFFTagGetter<R, CIP_Vector<R>> {
 public:
  using CIP_TIFFTagGetter<R, CIP_Vector<R>>::CIP_TIFFTagGetter;
  bool get_values(uint16_t tag, CIP_Vector<R>& out) override;
};

class CIP_TIFFAsciiGetter : public CIP_TIFFTagGetter<uint8_t, CIP_BasicString<char>> {
 public:
  using CIP_TIFFTagGetter<uint8_t, CIP_BasicString<char>>::CIP_TIFFTagGetter;
  bool get_values(uint16_t tag, CIP_BasicString<char>& out) override;
};

// These are compiled once, in the source file that holds the template bodies; another value type
// needs an instantiation there as well.
extern template class CIP_TIFFTagValueGetter<uint8_t>;
extern template class CIP_TIFFTagValueGetter<uint16_t>;
extern template class CIP_TIFFTagValueGetter<uint32_t>;
extern template class CIP_TIFFTagValueGetter<TZTIFF_Rational_T<unsigned>>;
extern template class CIP_TIFFRationalGetter<unsigned, CIP_TIFFRational<unsigned>>;

template <class E>
bool CIP_TIFFEnumGetter<E>::get_values(uint16_t tag, CIP_Vector<E>& out) {
  CIP_Vector<uint32_t> values(this->manager_);
  if (!CIP_TIFFTagValueGetter<uint32_t>(this->manager_, this->directory_).get_values(tag, values)) return false;
  if (values.empty()) return true;
  if (!out.resize(values.size()) || out.size() != values.size()) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFEnumGetter::get_values()");
    return false;
  }
  // The step through int32_t keeps negative enumerators: 0xFFFFFFFF becomes -1 before the cast to
  // E.
  for (size_t i = 0; i < values.size(); ++i) out[i] = static_cast<E>(static_cast<int32_t>(values[i]));
  return true;
}

}  // namespace cip
