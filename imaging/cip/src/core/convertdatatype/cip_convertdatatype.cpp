/*
 * Converts samples to another type and depth as value * scale + offset, by choosing the cheapest
 * engine that fits. engine() tries the cases in a fixed order: nothing to do, a lookup table for
 * large 8- or 16-bit images, 1-bit sources, 1-bit targets, a plain bit shift, and last the general
 * conversion. is_bit_expansion() and is_shift() do more than answer: they leave their results in
 * members that engine() passes on, so these are meaningful only right after a true result.
 */
#include "core/convertdatatype/cip_convertdatatype.h"

#include <cmath>

#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convertdatatype/cip_convertdatatype1bit.h"
#include "core/convertdatatype/cip_convertdatatype8xnbits.h"
#include "core/convertdatatype/cip_convertdatatypefrom1bit.h"
#include "core/convertdatatype/cip_convertdatatypeto1bit.h"
#include "core/convertdatatype/cip_sampletype.h"
#include "core/lut/cip_lut.h"
#include "core/lut/cip_lutdata.h"
#include "core/shiftdata/cip_shiftdata.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// fmod() keeps the sign of v and stays between -1 and 1, so a value just below a whole number
// leaves a rest near 1, and its negative one near -1. Testing only for 0 would miss both.
bool is_integral(double v) {
  const double f = std::fmod(v, 1.0);
  return cip_near(f, 0.0) || cip_near(f, 1.0) || cip_near(f, -1.0);
}

bool is_floating(const CIP_DataType* type) { return type == CIP_DataType_floating::instance(); }

}  // namespace

CIP_Engine* CIP_ConvertDataType::engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale,
                                        double offset) {
  if (!input || !input->header() || !type) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataType::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint16_t source_bits = header->bits_per_sample;
  // The input itself is returned, without a new engine.
  if (type == header->data_type() && bits == source_bits && cip_near(scale, 1.0) && cip_near(offset, 0.0)) return input;

  // A table of every source value pays off once the image has more samples than that.
  const bool table_target = is_floating(type) ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 32);
  if (table_target && (source_bits == 8 || source_bits == 16)) {
    uint64_t samples = 0;
    // A sample count that overflows is treated as large. For 8-bit sources the limit is 256
    // samples: 16 x 16 gray pixels are not large, 17 x 16 are.
    bool large = !cip_mul(header->width, header->height, &samples) ||
                 !cip_mul(samples, header->samples_per_pixel, &samples) || samples > (uint64_t{1} << source_bits);
    if (large) return table_engine(input, type, bits, scale, offset);
  }

  if (source_bits == 1) {
    if (bits == 1) return CIP_ConvertDataType1bit(manager_).engine(input, scale, offset);
    // The test also computes value0_ and value1_, and its range check makes the casts to int32_t
    // lossless.
    if (is_bit_expansion(header, type, bits, scale, offset))
      return CIP_Convert1To8xNBits(manager_).engine(input, type, bits, static_cast<int32_t>(value0_),
                                                    static_cast<int32_t>(value1_));
    return CIP_ConvertDataTypeFrom1bit(manager_).engine(input, type, bits, scale, offset);
  }
  // The source has more than 1 bit or an unusual depth here, as 1-bit sources have returned above.
  if (bits == 1) return CIP_ConvertDataTypeTo1bit(manager_).engine(input, type, scale, offset);
  if (is_shift(header, type, bits, scale, offset))
    return CIP_ShiftData(manager_).engine(input, type, bits, shift_, limit_);
  return CIP_ConvertDataType8xNbits(manager_).engine(input, type, bits, scale, offset);
}

CIP_Engine* CIP_ConvertDataType::table_engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, double scale,
                                              double offset) {
  const CIP_Header* header = input->header();
  const uint16_t source_bits = header->bits_per_sample;
  CIP_LutData lut(manager_);
  lut.bits = bits;
  lut.channels = 1;
  lut.entries = uint32_t{1} << source_bits;
  lut.data_type = type;
  const uint32_t bytes = lut.entries * (bits / 8);
  // The table runs from the lowest source value upwards: entry 0 stands for 0 with unsigned
  // sources, for -128 with signed 8-bit and for -32768 with signed 16-bit ones.
  const int64_t start =
      header->data_type() == CIP_DataType_u_integer::instance() ? 0 : -(int64_t{1} << (source_bits - 1));
  void* table = manager_->allocate(bytes);
  if (!table) return nullptr;
  // The lambda receives a tag whose nested type is the target's sample type, which picks the
  // fill_lut() instantiation for the untyped memory.
  CIP_SampleType::with(bits, type, [&](auto d) {
    fill_lut(static_cast<typename decltype(d)::type*>(table), start, lut.entries, scale, offset);
  });
  const bool kept = lut.value(static_cast<const uint8_t*>(table), bytes);
  // Freed before kept is tested, so that the failure path releases the table too.
  manager_->deallocate(table);
  if (!kept) return nullptr;
  return CIP_Lut(manager_).engine(input, &lut, nullptr);
}

template <class T>
void CIP_ConvertDataType::fill_lut(T* table, int64_t start, uint32_t entries, double scale, double offset) {
  // With start = -128, scale 2 and offset 10, entry 130 stands for source value 2 and stores 14.
  for (uint32_t k = 0; k < entries; ++k)
    table[k] = CIP_SampleType::store<T>(static_cast<double>(start + k) * scale + offset);
}

bool CIP_ConvertDataType::is_bit_expansion(const CIP_Header* header, const CIP_DataType* type, uint16_t bits,
                                           double scale, double offset) {
  if (is_floating(header->data_type()) || is_floating(type) || (bits != 8 && bits != 16)) return false;
  if (!is_integral(scale) || !is_integral(offset)) return false;
  // A 0 bit becomes offset and a 1 bit becomes scale + offset, so these two numbers describe the
  // whole conversion. Scale -255 with offset 255 gives 255 and 0, an inversion.
  const double one = scale + offset;
  // Far outside every target range; also keeps the conversions below defined.
  if (!(std::fabs(offset) < 0x1p62) || !(std::fabs(one) < 0x1p62)) return false;
  value0_ = static_cast<int64_t>(std::trunc(offset));
  value1_ = static_cast<int64_t>(std::trunc(one));
  // Starts with the unsigned range, 0 to 255 for 8 bits; a signed target changes it to -128 to
  // 127. Scale 255 with offset 0 therefore fits unsigned 8 bits but not signed ones, and engine()
  // falls back to the general 1-bit conversion.
  int64_t low = 0, high = (int64_t{1} << bits) - 1;
  if (type != CIP_DataType_u_integer::instance()) {
    low = -(int64_t{1} << (bits - 1));
    high = (int64_t{1} << (bits - 1)) - 1;
  }
  return value0_ >= low && value0_ <= high && value1_ >= low && value1_ <= high;
}

bool CIP_ConvertDataType::is_shift(const CIP_Header* header, const CIP_DataType* type, uint16_t bits, double scale,
                                   double offset) {
  const CIP_DataType* source = header->data_type();
  // A shift cannot add an offset, change the sign or produce zero from a zero scale. The small
  // constant is the machine epsilon of double; excluding such scales also keeps log() below away
  // from 0 and negative numbers.
  if (is_floating(source) || is_floating(type) || std::fabs(scale) <= 2.220446049250313e-16 ||
      std::fabs(offset) > 2.220446049250313e-16 || scale < 0)
    return false;
  // Base-2 logarithm of scale, which must be a whole number: 8 gives 3, a shift up, and 0.25 gives
  // -2, a shift down. A scale of 3 gives about 1.58 and is no shift.
  const double l = std::log(scale) * 1.4426950408889634;
  if (!is_integral(l) || !(std::fabs(l) < 32.0)) return false;
  // ln(2^k) * log2(e) can land just below k: take the nearest whole number.
  shift_ = static_cast<int16_t>(std::lround(l));
  // A logarithm just under 32 passes the test above but rounds to 32, so the range is checked
  // again.
  if (shift_ < -31 || shift_ > 31) return false;
  const bool source_signed = source == CIP_DataType_s_integer::instance();
  // An unsigned target cannot hold negative values, whatever the shift, so limiting is always
  // requested.
  if (source_signed && type == CIP_DataType_u_integer::instance()) {
    limit_ = true;
  } else {
    // Correction for the sign bit: a signed source has one value bit less, and a signed or 32-bit
    // target is counted with one less.
    const int h = (source_signed ? 1 : 0) - ((type == CIP_DataType_s_integer::instance() || bits == 32) ? 1 : 0);
    const int d = static_cast<int>(bits) - static_cast<int>(header->bits_per_sample);
    // Largest shift that needs no limiting. Unsigned 8 to signed 16 bits gives 8 - 1 = 7: 255 << 7
    // is 32640 and fits, 255 << 8 is 65280 and does not. Narrowing holds back one more bit:
    // unsigned 16 to 8 bits gives -9, so a shift of -8 is still limited.
    const int headroom = d + h - (d < 0 ? 1 : 0);
    limit_ = shift_ > headroom;
  }
  return true;
}

}  // namespace cip
