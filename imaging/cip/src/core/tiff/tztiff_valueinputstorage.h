// Integers, rationals and arrays read in a file's byte order over a caller's
// byte source; the two concrete classes fix the order.
#pragma once
#include "core/tiff/tztiff_inputstorage.h"
#include "core/tiff/tztiff_rational.h"

namespace cip {

class TZTIFF_ValueInputStorage : public TZTIFF_InputStorage {
 public:
  explicit TZTIFF_ValueInputStorage(TZTIFF_InputStorage* inner) : inner_(inner) {}
  uint64_t seek(uint64_t position) override { return inner_ ? inner_->seek(position) : 0; }
  uint64_t position() override { return inner_ ? inner_->position() : 0; }
  bool good() override { return inner_ && inner_->good(); }
  uint64_t read(void* buffer, uint64_t n) override { return inner_ ? inner_->read(buffer, n) : 0; }
  bool read_byte(uint8_t& out) override { return inner_ && inner_->read_byte(out); }

  // Answers the number of bytes read.
  virtual uint64_t read_array(void* buffer, uint64_t count, uint32_t element_size) = 0;
  virtual bool read_rational(TZTIFF_Rational_T<unsigned>& out) {
    return read_u32(out.numerator) && read_u32(out.denominator);
  }
  virtual bool read_rational2(TZTIFF_Rational_T<unsigned>& out) { return read_rational(out); }
  virtual bool read_u32(uint32_t& out) = 0;
  virtual bool read_u16(uint16_t& out) = 0;
  virtual bool read_double(double&) { return false; }

 protected:
  // Reads n bytes into b; false when fewer arrive.
  bool read_bytes(uint8_t* b, int n);

  TZTIFF_InputStorage* inner_;
};

class TZTIFF_LittleEndianValueInputStorage : public TZTIFF_ValueInputStorage {
 public:
  using TZTIFF_ValueInputStorage::TZTIFF_ValueInputStorage;
  uint64_t read_array(void* buffer, uint64_t count, uint32_t element_size) override;
  bool read_u32(uint32_t& out) override;
  bool read_u16(uint16_t& out) override;
};

class TZTIFF_BigEndianValueInputStorage : public TZTIFF_ValueInputStorage {
 public:
  using TZTIFF_ValueInputStorage::TZTIFF_ValueInputStorage;
  uint64_t read_array(void* buffer, uint64_t count, uint32_t element_size) override;
  bool read_u32(uint32_t& out) override;
  bool read_u16(uint16_t& out) override;
};

}  // namespace cip
