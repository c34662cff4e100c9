// The concrete tag over one storage type: unsigned 8, 16, 32 bits, double or a
// rational pair.
#pragma once
#include "core/tiff/tztiff_taginternal.h"

namespace cip {

// T fixes how values are held, while the inherited type keeps the field type number that goes to
// the file, so several field types can share one T. Conversions look at T alone: a stored byte
// 0xFF reads as 255 into a double and as -1 into an int8_t.
template <class T>
class TZTIFF_Tag_T final : public TZTIFF_TagInternal {
 public:
  TZTIFF_Tag_T(TZTIFF_Allocator* allocator, uint16_t number, uint16_t field_type) : TZTIFF_TagInternal(allocator) {
    tag = number;
    type = field_type;
  }
  // Frees the value block only; the memory of the tag itself is handled by destroy().
  ~TZTIFF_Tag_T() override { release(); }
  void destroy() override;
  // Serves as the size in the file too: load_values() compares count times this with the bytes the
  // reader reports.
  uint32_t element_size() const override { return sizeof(T); }
  // Virtual functions cannot be templates, so each caller type has its own override here,
  // forwarding to the one get() or set() template.
  uint32_t get_values(TZTIFF_Rational_T<int>* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(TZTIFF_Rational_T<unsigned>* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(double* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(int32_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(uint32_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(int16_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(uint16_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(int8_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t get_values(uint8_t* d, uint32_t n) const override { return get(d, n); }
  uint32_t set_values(const TZTIFF_Rational_T<int>* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const TZTIFF_Rational_T<unsigned>* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const double* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const int32_t* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const uint32_t* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const int16_t* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const uint16_t* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const int8_t* s, uint32_t n) override { return set(s, n); }
  uint32_t set_values(const uint8_t* s, uint32_t n) override { return set(s, n); }
  TZTIFF_Status load_values(TZTIFF_ValueInputStorage& in) override;
  TZTIFF_Status save_values(TZTIFF_ValueOutputStorage& out) override;

 private:
  template <class D>
  uint32_t get(D* dest, uint32_t n) const;
  template <class S>
  uint32_t set(const S* src, uint32_t n);
  // Makes room for n values; false when they cannot be held.
  bool resize(uint32_t n);
  void release();
  // Points into this object, so data_ would be wrong in a bytewise copy of the tag.
  uint8_t* inline_bytes() { return reinterpret_cast<uint8_t*>(&value_field); }

  // Values, read and written element-wise with memcpy: either the entry's
  // value field or a block from the allocator.
  uint8_t* data_ = nullptr;
};

// Keeps including files from instantiating the members themselves. The list has to match the
// instantiations in the .cpp, where the member templates are defined; a T missing there fails to
// link.
extern template class TZTIFF_Tag_T<uint8_t>;
extern template class TZTIFF_Tag_T<uint16_t>;
extern template class TZTIFF_Tag_T<uint32_t>;
extern template class TZTIFF_Tag_T<double>;
extern template class TZTIFF_Tag_T<TZTIFF_Rational_T<unsigned>>;
extern template class TZTIFF_Tag_T<TZTIFF_Rational_T<int>>;

// Double to rational: integers exactly, else a power-of-two denominator reduced.
template <class R>
TZTIFF_Rational_T<R> tztiff_double_to_rational(double x);


}  // namespace cip
