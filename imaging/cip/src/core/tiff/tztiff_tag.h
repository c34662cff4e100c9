// A directory entry with its typed values: the interface of every tag.
#pragma once
#include "core/tiff/tztiff_valueinputstorage.h"
#include "core/tiff/tztiff_valueoutputstorage.h"

namespace cip {

class TZTIFF_Tag : public TZTIFF_Base {
 public:
  explicit TZTIFF_Tag(TZTIFF_Allocator* allocator) : TZTIFF_Base(allocator) {}
  // Runs the destructor and gives the object back to its allocator.
  virtual void destroy() = 0;
  virtual bool is_offset() const = 0;
  virtual uint32_t element_size() const = 0;
  virtual uint32_t byte_count() const = 0;
  // Copy min(n, count) values converted to the destination kind.
  virtual uint32_t get_values(TZTIFF_Rational_T<int>* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(TZTIFF_Rational_T<unsigned>* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(double* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(int32_t* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(uint32_t* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(int16_t* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(uint16_t* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(int8_t* dest, uint32_t n) const = 0;
  virtual uint32_t get_values(uint8_t* dest, uint32_t n) const = 0;
  // Resize to n values and convert them in; 0 when the values cannot be held.
  virtual uint32_t set_values(const TZTIFF_Rational_T<int>* src, uint32_t n) = 0;
  virtual uint32_t set_values(const TZTIFF_Rational_T<unsigned>* src, uint32_t n) = 0;
  virtual uint32_t set_values(const double* src, uint32_t n) = 0;
  virtual uint32_t set_values(const int32_t* src, uint32_t n) = 0;
  virtual uint32_t set_values(const uint32_t* src, uint32_t n) = 0;
  virtual uint32_t set_values(const int16_t* src, uint32_t n) = 0;
  virtual uint32_t set_values(const uint16_t* src, uint32_t n) = 0;
  virtual uint32_t set_values(const int8_t* src, uint32_t n) = 0;
  virtual uint32_t set_values(const uint8_t* src, uint32_t n) = 0;
  virtual TZTIFF_Status load_entry(TZTIFF_ValueInputStorage& in) = 0;
  virtual TZTIFF_Status save_entry(TZTIFF_ValueOutputStorage& out) = 0;
  virtual TZTIFF_Status load_values(TZTIFF_ValueInputStorage& in) = 0;
  virtual TZTIFF_Status save_values(TZTIFF_ValueOutputStorage& out) = 0;

  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t value_field = 0;
  uint64_t entry_position = 0;
};

}  // namespace cip
