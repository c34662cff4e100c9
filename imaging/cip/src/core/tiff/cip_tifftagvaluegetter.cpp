/*
 * Copies a tag's values out of a directory into a list or a text. The value getter finds the tag,
 * sizes the target and fills it; the rational and text getters call it first and then convert what
 * it gave. A missing tag is no failure, while false means that the values could not be stored or
 * read in full.
 */
#include "core/tiff/cip_tifftagvaluegetter.h"

#include <type_traits>

namespace cip {

template <class T, class V>
bool CIP_TIFFTagValueGetter<T, V>::get_values(uint16_t number, V& out) {
  TZTIFF_Tag* tag = this->directory_ ? this->directory_->find_tag(number) : nullptr;
  if (!tag) return true;
  // A tag with a bad status costs a warning and then counts as absent, so that the caller can go
  // on.
  if (!tag->status().ok()) {
    CIP_REPORT(this->manager_, CIP_STATUS_WARNING_INVALID_DATA, "CIP_TIFFTagGetter::get_values()");
    return true;
  }
  uint32_t count = tag->count;
  if (count == 0) return true;
  CIP_Vector<T> values(this->manager_);
  // A vector target is filled in place, so out may already be resized when the read below fails; a
  // text goes through the local list.
  CIP_Vector<T>& target = [&]() -> CIP_Vector<T>& {
    if constexpr (std::is_same_v<V, CIP_Vector<T>>) return out;
    else return values;
  }();
  if (!target.resize(count) || target.size() != count) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFTagGetter::get_values()");
    return false;
  }
  if (tag->get_values(target.data(), count) != count) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_TIFFTagGetter::get_values()");
    return false;
  }
  if constexpr (!std::is_same_v<V, CIP_Vector<T>>) {
    if (!out.assign(reinterpret_cast<const char*>(values.data()), values.size())) return false;
  }
  return true;
}

template <class T, class R>
bool CIP_TIFFRationalGetter<T, R>::get_values(uint16_t tag, CIP_Vector<R>& out) {
  CIP_Vector<TZTIFF_Rational_T<T>> values(this->manager_);
  if (!CIP_TIFFTagValueGetter<TZTIFF_Rational_T<T>>(this->manager_, this->directory_).get_values(tag, values))
    return false;
  // Still empty means that the tag gave nothing, and out must keep what it had.
  if (values.empty()) return true;
  if (!out.resize(values.size()) || out.size() != values.size()) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFRationalGetter::get_values()");
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i) out[i] = R(values[i].numerator, values[i].denominator, true);
  return true;
}

bool CIP_TIFFAsciiGetter::get_values(uint16_t tag, CIP_BasicString<char>& out) {
  if (!CIP_TIFFTagValueGetter<uint8_t, CIP_BasicString<char>>(manager_, directory_).get_values(tag, out))
    return false;
  // One closing NUL is dropped: the bytes 'A', 'B', 0 become "AB", while a second NUL before it
  // would stay.
  if (!out.empty() && out[out.size() - 1] == '\0') return out.resize(out.size() - 1);
  return true;
}

template class CIP_TIFFTagValueGetter<uint8_t>;
template class CIP_TIFFTagValueGetter<uint8_t, CIP_BasicString<char>>;
template class CIP_TIFFTagValueGetter<uint16_t>;
template class CIP_TIFFTagValueGetter<uint32_t>;
template class CIP_TIFFTagValueGetter<TZTIFF_Rational_T<unsigned>>;
template class CIP_TIFFRationalGetter<unsigned, CIP_TIFFRational<unsigned>>;

}  // namespace cip
