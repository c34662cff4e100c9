/*
 * Converts lines of integer samples with a power-of-two shift and holds each result within the
 * output type's range. initiate folds the shift direction and the sign mode into one of nine modes
 * and prepares the limits, rounding biases and overflow mask. process_line picks the formula for
 * that mode once per line and runs it over the samples as 32-bit patterns, reading them as signed
 * where the mode calls for it.
 */
#include "core/shiftdata/cip_shiftdatawlengine.h"

#include <limits>

#include "core/shiftdata/cip_shiftdatanlengine.h"
#include "core/shiftdata/cip_shiftsample.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Runs f over the line on the sample widened to 32 bits (sign-extended for a
// signed In) and stores the low bits of what it answers.
template <class In, class Out, class F>
inline void each_sample(const uint8_t* input, uint8_t* output, uint64_t n, F f) {
  for (uint64_t i = 0; i < n; ++i) {
    uint32_t x = static_cast<uint32_t>(cip_shift_load<In>(input, i));
    cip_shift_store(output, i, static_cast<Out>(f(x)));
  }
}

inline int32_t as_signed(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

template <class In, class Out>
bool CIP_ShiftDataWLEngine<In, Out>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, const CIP_DataType* data_type,
                                              uint16_t bits, int16_t shift, uint8_t sign_mode) {
  static const char* const kWhere = "CIP_ShiftDataWLEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!cip_check_shift_request(manager_, *src_header, data_type, bits, shift, kWhere)) return false;
  // The mode is built by adding 0, 3 or 6 to this value, so a larger one would select a formula of
  // another shift direction. The sign mode must also agree with In and the output type.
  if (sign_mode > CIP_SHIFT_SIGNED_TO_SIGNED) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  shift_count_ = static_cast<uint16_t>(shift < 0 ? -shift : shift);
  max_value_ = static_cast<uint32_t>(std::numeric_limits<Out>::max());
  min_value_ = static_cast<int32_t>(std::numeric_limits<Out>::min());
  if (shift < 0) {
    mode_ = sign_mode + 6u;
    shifts_left_ = 0;
    // Half the divisor for positive values, one less for negative ones, so that halves go away
    // from zero. For shift -2 these are 2 and 1: 6 gives 8 >> 2 = 2, -6 gives -5 >> 2 = -2.
    round_bias_pos_ = uint32_t{1} << (shift_count_ - 1);
    round_bias_neg_ = static_cast<int32_t>(round_bias_pos_ - 1);
  } else if (shift == 0) {
    mode_ = sign_mode;
  } else {
    mode_ = sign_mode + 3u;
    // The top bits a left shift pushes out of the output's 32-bit range (one
    // more for a signed output, whose sign bit must survive too).
    unsigned spread = data_type == CIP_DataType_s_integer::instance() ? shift_count_ : shift_count_ - 1u;
    // The arithmetic shift copies the top bit downwards. For a left shift by 4, an unsigned output
    // gets 0xF0000000 (4 bits) and a signed one 0xF8000000 (5 bits).
    overflow_mask_ = static_cast<uint32_t>(as_signed(0x80000000u) >> spread);
  }
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &line_samples_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  if (!header_.data_type(data_type)) return false;
  header_.bits_per_sample = bits;
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class In, class Out>
bool CIP_ShiftDataWLEngine<In, Out>::process_line(const uint8_t* input, uint8_t* output) {
  const uint64_t n = line_samples_;
  const unsigned s = shift_count_;
  const uint32_t M = max_value_;
  const int32_t m = min_value_;
  const uint32_t um = static_cast<uint32_t>(m);
  const uint32_t K = overflow_mask_;
  const uint32_t bias_pos = round_bias_pos_;
  const int32_t bias_neg = round_bias_neg_;
  auto upper = [M](uint32_t y) { return y < M ? y : M; };
  // Compares as signed, unlike upper, because it serves the negative results.
  auto lower = [m, um](uint32_t y) { return as_signed(y) > m ? y : um; };
  // The mask is tested before shifting, as lost bits would hide the overflow: 0x10000000 << 4 is 0
  // in 32 bits, yet must give the maximum. Narrower outputs are then limited by upper.
  auto left = [=](uint32_t x) { return (x & K) != 0 ? M : upper(x << s); };
  auto right_positive = [=](uint32_t x) { return upper((x + bias_pos) >> s); };
  switch (mode_) {
    case 0:
      each_sample<In, Out>(input, output, n, upper);
      break;
    case 1:
      each_sample<In, Out>(input, output, n, [=](uint32_t x) { return as_signed(x) <= 0 ? 0u : upper(x); });
      break;
    case 2:
      each_sample<In, Out>(input, output, n, [=](uint32_t x) { return as_signed(x) > 0 ? upper(x) : lower(x); });
      break;
    case 3:
      each_sample<In, Out>(input, output, n, left);
      break;
    case 4:
      each_sample<In, Out>(input, output, n, [=](uint32_t x) { return as_signed(x) <= 0 ? 0u : left(x); });
      break;
    case 5:
      each_sample<In, Out>(input, output, n, [=](uint32_t x) {
        if (as_signed(x) >= 0) return left(x);
        // A negative value survives the shift only if all masked bits are ones; otherwise it falls
        // below the 32-bit range and takes the minimum. With a shift of 4 and signed 8-bit output,
        // -16 passes the test, becomes -256 and is limited to -128.
        return (x & K) == K ? lower(x << s) : um;
      });
      break;
    case 6:
      // The rounding bit is added after the shift because x may use all 32 bits: 0xFFFFFFFF plus a
      // bias would wrap around to a small value.
      each_sample<In, Out>(input, output, n, [=](uint32_t x) { return upper((x >> s) + ((x >> (s - 1)) & 1u)); });
      break;
    case 7:
      each_sample<In, Out>(input, output, n,
                           [=](uint32_t x) { return as_signed(x) <= 0 ? 0u : right_positive(x); });
      break;
    case 8:
      each_sample<In, Out>(input, output, n, [=](uint32_t x) {
        if (as_signed(x) > 0) return right_positive(x);
        // Zero also comes this way and stays zero, since the bias is smaller than the divisor.
        return lower(static_cast<uint32_t>((as_signed(x) + bias_neg) >> s));
      });
      break;
    default:
      return false;
  }
  return true;
}

#define CIP_WL_PAIR(IN, OUT) template class CIP_ShiftDataWLEngine<IN, OUT>;
CIP_SHIFT_FOR_EACH_PAIR(CIP_WL_PAIR)

}  // namespace cip
