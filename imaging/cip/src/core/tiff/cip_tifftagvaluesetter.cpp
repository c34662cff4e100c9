/*
 * Makes new tags from lists, rationals or text and adds them to a directory. The rational and text
 * setters first build a plain list and hand it to the value setter, which alone creates the tag.
 * Failures are reported through the manager and answered with false.
 */
#include "core/tiff/cip_tifftagvaluesetter.h"

namespace cip {

template <class T>
bool CIP_TIFFTagValueSetter<T>::push_values(uint16_t number, uint16_t type, const CIP_Vector<T>& values) {
  TZTIFF_Tag* tag = nullptr;
  // A tag counts its values in 32 bits, so a longer list is refused here before the cast below
  // could cut its size.
  bool ok = this->directory_ && values.size() <= UINT32_MAX;
  if (ok) {
    TZTIFF_TagFactory factory(this->directory_->allocator());
    tag = factory.create_tag(number, type);
    uint32_t n = static_cast<uint32_t>(values.size());
    // Adding comes last, so the directory is not given a tag whose values were stored only in
    // part.
    ok = tag && tag->set_values(values.data(), n) == n && this->directory_->add_tag(tag);
  }
  if (!ok) {
    // A tag that was created but not added has no other holder here, so it is destroyed.
    if (tag) tag->destroy();
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFTagSetter::push_values()");
  }
  return ok;
}

template <class T, class R>
bool CIP_TIFFRationalSetter<T, R>::push_values(uint16_t tag, uint16_t type, const CIP_Vector<R>& values) {
  CIP_Vector<TZTIFF_Rational_T<T>> pairs(this->manager_);
  if (!pairs.resize(values.size()) || pairs.size() != values.size()) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFRationalSetter::push_values()");
    return false;
  }
  // The set flag is not carried over: an unset 0/1 is written like any other value.
  for (size_t i = 0; i < values.size(); ++i)
    pairs[i] = TZTIFF_Rational_T<T>{values[i].numerator, values[i].denominator};
  return CIP_TIFFTagValueSetter<TZTIFF_Rational_T<T>>(this->manager_, this->directory_).push_values(tag, type, pairs);
}

template <class Ch>
bool CIP_TIFFAsciiSetter<Ch>::push_values(uint16_t tag, uint16_t type, const CIP_BasicString<char>& text) {
  CIP_Vector<uint8_t> bytes(this->manager_);
  const char* s = text.c_str();
  // "AB" gives the bytes 'A', 'B', 0 and a count of 3; an empty text still gives one NUL and a
  // count of 1.
  size_t n = 0;
  while (n < text.size() && s[n] != '\0') ++n;
  if (!bytes.assign(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n) ||
      !bytes.push_back(0)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFTagSetter::push_values()");
    return false;
  }
  return CIP_TIFFTagValueSetter<uint8_t>(this->manager_, this->directory_).push_values(tag, type, bytes);
}

template class CIP_TIFFTagValueSetter<uint8_t>;
template class CIP_TIFFTagValueSetter<uint16_t>;
template class CIP_TIFFTagValueSetter<uint32_t>;
template class CIP_TIFFTagValueSetter<TZTIFF_Rational_T<unsigned>>;
template class CIP_TIFFRationalSetter<unsigned, CIP_TIFFRational<unsigned>>;
template class CIP_TIFFAsciiSetter<unsigned char>;

}  // namespace cip
