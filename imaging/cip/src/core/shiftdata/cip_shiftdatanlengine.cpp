/*
 * Converts lines of integer samples while multiplying them by a power of two, keeping the low bits
 * of each result. initiate checks the request, splits the signed shift into a count and a
 * direction and describes the output in the header; process_line then depends on those fields. The
 * two check functions are shared with the limiting engine.
 */
#include "core/shiftdata/cip_shiftdatanlengine.h"

#include "core/shiftdata/cip_shiftsample.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool cip_check_shift_input(const CIP_Header& header) {
  const CIP_DataType* type = header.data_type();
  bool integer = type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance();
  uint16_t bits = header.bits_per_sample;
  return integer && (bits == 8 || bits == 16 || bits == 32) && header.palette().empty();
}

bool cip_check_shift_request(CIP_Manager* manager, const CIP_Header& src_header, const CIP_DataType* data_type,
                             uint16_t bits, int16_t shift, const char* where) {
  bool supported = cip_check_shift_input(src_header) && (bits == 8 || bits == 16 || bits == 32) &&
                   (data_type == CIP_DataType_u_integer::instance() || data_type == CIP_DataType_s_integer::instance());
  if (!supported) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_UNSUPPORTED, where);
    return false;
  }
  // Within this range a 32-bit sample shifted left still fits in 64 bits, and the rounding bias
  // stays small.
  if (shift < -31 || shift > 31) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_ARGUMENT, where);
    return false;
  }
  return true;
}

template <class In, class Out>
bool CIP_ShiftDataNLEngine<In, Out>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, const CIP_DataType* data_type,
                                              uint16_t bits, int16_t shift) {
  static const char* const kWhere = "CIP_ShiftDataNLEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!cip_check_shift_request(manager_, *src_header, data_type, bits, shift, kWhere)) return false;
  shift_count_ = static_cast<uint16_t>(shift < 0 ? -shift : shift);
  if (shift < 0) {
    shifts_left_ = 0;
    // One less than half the divisor, because >> rounds down. For shift -2 the bias is 1: -6 gives
    // -5 >> 2 = -2 (from -1.5), and -5 gives -4 >> 2 = -1 (from -1.25).
    round_bias_neg_ = (int64_t{1} << (shift_count_ - 1)) - 1;
  }
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &line_samples_)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  if (!header_.data_type(data_type)) return false;
  header_.bits_per_sample = bits;
  // Taken after the type and depth have been replaced, so this is the length of an output line,
  // not a source line.
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class In, class Out>
bool CIP_ShiftDataNLEngine<In, Out>::process_line(const uint8_t* input, uint8_t* output) {
  const uint64_t n = line_samples_;
  const unsigned s = shift_count_;
  if (s == 0) {
    for (uint64_t i = 0; i < n; ++i) cip_shift_store(output, i, static_cast<Out>(cip_shift_load<In>(input, i)));
  } else if (shifts_left_) {
    for (uint64_t i = 0; i < n; ++i) {
      // Sign-extended first, then shifted as unsigned; the cast to Out drops the high bits. An
      // unsigned 8-bit 200 shifted left by 1 is 400 and is stored in 8 bits as 144.
      uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(cip_shift_load<In>(input, i)));
      cip_shift_store(output, i, static_cast<Out>(x << s));
    }
  } else {
    for (uint64_t i = 0; i < n; ++i) {
      int64_t x = cip_shift_load<In>(input, i);
      // Halves go away from zero: up for positive values, down for negative ones.
      int64_t v = x >= 0 ? (x >> s) + ((x >> (s - 1)) & 1) : (x + round_bias_neg_) >> s;
      cip_shift_store(output, i, static_cast<Out>(v));
    }
  }
  return true;
}

// The template bodies live in this source file, so the pairs the creators ask for have to be
// instantiated here.
#define CIP_NL_PAIR(IN, OUT) template class CIP_ShiftDataNLEngine<IN, OUT>;
CIP_SHIFT_FOR_EACH_PAIR(CIP_NL_PAIR)

}  // namespace cip
