// The floating-point environment routines: MXCSR and the x87 control and
// status words, read and changed on the calling thread only.
#include "core/jprim/jprim.h"

#include <cstring>

namespace {

uint16_t fnstcw() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void fldcw(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }
uint16_t fnstsw() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

// Exception bits 0-5 of both words and their abstract flags.
constexpr uint32_t kExceptionFlags[6] = {0x10, 0x80000, 0x08, 0x04, 0x02, 0x01};

uint32_t exceptions_to_flags(uint32_t word) {
  uint32_t f = 0;
  for (int i = 0; i < 6; ++i)
    if (word & (1u << i)) f |= kExceptionFlags[i];
  return f;
}

// Translates the control word into the abstract flags. A word of 0x37F gives 0x8001F: six
// exception bits, rounding 0, and no precision flag because the field is 3.
uint32_t control_to_flags(uint32_t cw) {
  uint32_t f = exceptions_to_flags(cw);
  f |= ((cw >> 10) & 3) << 8;  // rounding 0x000..0x300
  switch ((cw >> 8) & 3) {
    case 0: f |= 0x20000; break;
    case 2: f |= 0x10000; break;
    default: break;  // 64-bit precision
  }
  if (cw & 0x1000) f |= 0x40000;
  return f;
}

uint16_t flags_to_control(uint32_t flags, uint16_t old) {
  // Clears just the fields rebuilt below, so the other control bits survive from old.
  uint16_t cw = old & ~0x1F3Fu;
  for (int i = 0; i < 6; ++i)
    if (flags & kExceptionFlags[i]) cw |= 1u << i;
  cw |= ((flags >> 8) & 3) << 10;
  const uint32_t precision = flags & 0x30000;
  cw |= precision == 0 ? 0x300 : precision == 0x10000 ? 0x200 : 0x000;
  if (flags & 0x40000) cw |= 0x1000;
  return cw;
}

}  // namespace

uint32_t jprim_mxcsr_get() {
  uint32_t v;
  asm volatile("stmxcsr %0" : "=m"(v));
  return v;
}

// Setting a reserved bit raises a general protection fault, so value must hold only bits the
// processor supports.
void jprim_mxcsr_set(uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

uint32_t jprim_mxcsr_reset() {
  const uint32_t old = jprim_mxcsr_get();
  jprim_mxcsr_set(0x1F80);
  return old;
}

uint32_t jprim_mxcsr_update(uint32_t value, uint32_t mask) {
  const uint32_t old = jprim_mxcsr_get();
  jprim_mxcsr_set((value & mask) | (old & ~mask));
  return old;
}

uint32_t jprim_mxcsr_set_rounding(uint32_t value) {
  const uint32_t old = jprim_mxcsr_get();
  // Skips the register write when the rounding mode already matches.
  if ((old & 0x6000) != (value & 0x6000)) jprim_mxcsr_set((value & 0x6000) | (old & ~0x6000u));
  return old;
}

uint32_t jprim_x87_cw_get() { return fnstcw(); }
void jprim_x87_cw_set(uint32_t value) { fldcw(static_cast<uint16_t>(value)); }

uint32_t jprim_x87_cw_update(uint32_t value, uint32_t mask) {
  const uint16_t old = fnstcw();
  fldcw(static_cast<uint16_t>((value & mask) | (old & ~mask)));
  return old;
}

// Unlike jprim_x87_cw_update, value is not masked: bits outside mask are ORed in as given, so
// callers should keep value within mask.
uint32_t jprim_x87_cw_set_bits(uint32_t value, uint32_t mask) {
  const uint16_t old = fnstcw();
  if ((old & mask) != value) fldcw(static_cast<uint16_t>((old & ~mask) | value));
  return old;
}

uint32_t jprim_x87_sw_get() { return fnstsw(); }

uint32_t jprim_x87_sw_get_clear() {
  const uint16_t sw = fnstsw();
  asm volatile("fnclex");
  return sw;
}

// Returns the merged new flags, not the previous ones as the update routines do. A mask of 0
// therefore reads the current settings.
uint32_t jprim_fp_control(uint32_t value, uint32_t mask) {
  const uint16_t old = fnstcw();
  const uint32_t flags = (value & mask) | (control_to_flags(old) & ~mask);
  fldcw(flags_to_control(flags, old));
  return flags;
}

uint32_t jprim_fp_status() {
  // Lets pending unmasked x87 exceptions be raised before the status is read.
  asm volatile("fwait");
  return exceptions_to_flags(fnstsw());
}

uint32_t jprim_fp_status_clear() {
  // Must be read before fnclex, which wipes the exception bits.
  const uint32_t f = exceptions_to_flags(fnstsw());
  asm volatile("fnclex");
  return f;
}

// Tests the bits rather than comparing, so a signalling NaN raises no exception. Infinity has the
// same all-ones exponent but a zero fraction, and gives 0.
int32_t jprim_is_nan(double value) {
  uint64_t b;
  std::memcpy(&b, &value, 8);
  return ((b >> 52) & 0x7FF) == 0x7FF && (b & 0xFFFFFFFFFFFFFull) != 0;
}

// An all-ones exponent covers both infinities and NaNs; any other exponent, zero and subnormals
// included, is finite.
int32_t jprim_is_finite(double value) {
  uint64_t b;
  std::memcpy(&b, &value, 8);
  return ((b >> 52) & 0x7FF) != 0x7FF;
}
