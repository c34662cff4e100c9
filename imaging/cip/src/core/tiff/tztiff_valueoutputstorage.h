// Integers and rationals written in a file's byte order, byte by byte, over a
// caller's byte sink; the two concrete classes fix the order.
#pragma once
#include "core/tiff/tztiff_outputstorage.h"
#include "core/tiff/tztiff_rational.h"

namespace cip {

// Forwards positioning and raw bytes to inner_ and adds typed writes, which the derived classes
// build from write_byte(). With a null inner_, good() and the writes answer false or 0, so callers
// see a failure instead of a crash.
class TZTIFF_ValueOutputStorage : public TZTIFF_OutputStorage {
 public:
  explicit TZTIFF_ValueOutputStorage(TZTIFF_OutputStorage* inner) : inner_(inner) {}
  uint64_t seek(uint64_t position) override { return inner_ ? inner_->seek(position) : 0; }
  uint64_t position() override { return inner_ ? inner_->position() : 0; }
  bool good() override { return inner_ && inner_->good(); }
  uint64_t write(const void* buffer, uint64_t n) override { return inner_ ? inner_->write(buffer, n) : 0; }
  bool write_byte(uint8_t value) override { return inner_ && inner_->write_byte(value); }
  bool flush() override { return inner_ && inner_->flush(); }

  // Numerator first, each word through the virtual write_u32(): the derived class's byte order
  // applies inside a word and never swaps the two.
  virtual bool write_rational(const TZTIFF_Rational_T<unsigned>& value) {
    return write_u32(value.numerator) && write_u32(value.denominator);
  }
  // Same as write_rational() unless a derived class overrides it.
  virtual bool write_rational2(const TZTIFF_Rational_T<unsigned>& value) { return write_rational(value); }
  virtual bool write_u32(uint32_t value) = 0;
  virtual bool write_u16(uint16_t value) = 0;
  virtual bool write_double(double) { return false; }

 protected:
  // Not owned: nothing here deletes it, so it has to outlive this object.
  TZTIFF_OutputStorage* inner_;
};

class TZTIFF_LittleEndianValueOutputStorage : public TZTIFF_ValueOutputStorage {
 public:
  using TZTIFF_ValueOutputStorage::TZTIFF_ValueOutputStorage;
  bool write_u32(uint32_t value) override;
  bool write_u16(uint16_t value) override;
};

class TZTIFF_BigEndianValueOutputStorage : public TZTIFF_ValueOutputStorage {
 public:
  using TZTIFF_ValueOutputStorage::TZTIFF_ValueOutputStorage;
  bool write_u32(uint32_t value) override;
  bool write_u16(uint16_t value) override;
};

}  // namespace cip
