// Setters that put the attributes' values into a directory as new tags.
#pragma once
#include "core/tiff/cip_tiffrational.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_vector.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// T is the type of one value and V the list that holds several. Derived classes turn V into a tag
// in push_values().
template <class T, class V>
class CIP_TIFFTagSetter {
 public:
  CIP_TIFFTagSetter(CIP_Manager* manager, TZTIFF_ImageFileDirectory* directory)
      : manager_(manager), directory_(directory) {}
  // The type is handed on unchanged to the tag factory, so the caller must choose one that suits
  // the values. False comes after the failure has been reported.
  virtual bool push_values(uint16_t tag, uint16_t type, const V& values) = 0;
  virtual ~CIP_TIFFTagSetter() = default;

  // Wraps the value in a list of one, so that single values take the same path as lists, with the
  // same checks. Through the text setter, one character therefore becomes that character and a
  // NUL.
  bool push_value(uint16_t tag, uint16_t type, const T& value) {
    V list(manager_);
    if (!list.push_back(value)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFTagSetter::push_value()");
      return false;
    }
    return push_values(tag, type, list);
  }

 protected:
  // Both pointers are borrowed and must outlive the setter. With a null directory a push fails and
  // is reported.
  CIP_Manager* manager_;
  TZTIFF_ImageFileDirectory* directory_;
};

template <class T>
class CIP_TIFFTagValueSetter : public CIP_TIFFTagSetter<T, CIP_Vector<T>> {
 public:
  using CIP_TIFFTagSetter<T, CIP_Vector<T>>::CIP_TIFFTagSetter;
  bool push_values(uint16_t tag, uint16_t type, const CIP_Vector<T>& values) override;
};

// R only has to offer numerator and denominator; T is the type in which the tag receives them.
template <class T, class R>
class CIP_TIFFRationalSetter : public CIP_TIFFTagSetter<R, CIP_Vector<R>> {
 public:
  using CIP_TIFFTagSetter<R, CIP_Vector<R>>::CIP_TIFFTagSetter;
  bool push_values(uint16_t tag, uint16_t type, const CIP_Vector<R>& values) override;
};

// Ch is just the type that push_value() takes; the text itself is held as char.
template <class Ch>
class CIP_TIFFAsciiSetter : public CIP_TIFFTagSetter<Ch, CIP_BasicString<char>> {
 public:
  using CIP_TIFFTagSetter<Ch, CIP_BasicString<char>>::CIP_TIFFTagSetter;
  // The text up to its first NUL, then one NUL.
  bool push_values(uint16_t tag, uint16_t type, const CIP_BasicString<char>& text) override;
};

// The bodies stand in the source file, so a further value type must be instantiated there too.
extern template class CIP_TIFFTagValueSetter<uint8_t>;
extern template class CIP_TIFFTagValueSetter<uint16_t>;
extern template class CIP_TIFFTagValueSetter<uint32_t>;
extern template class CIP_TIFFTagValueSetter<TZTIFF_Rational_T<unsigned>>;
extern template class CIP_TIFFRationalSetter<unsigned, CIP_TIFFRational<unsigned>>;
extern template class CIP_TIFFAsciiSetter<unsigned char>;

}  // namespace cip
