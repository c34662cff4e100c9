/*
 * Builds the engine for a shift with limited results. As in the wrapping creator, the input type
 * is chosen first and the output type second, but create_engine also works out how the signs meet
 * and whether any result could leave the output range. If none can, it uses the wrapping engine
 * instead.
 */
#include "core/shiftdata/cip_shiftdatawl.h"

#include "core/shiftdata/cip_shiftcreate.h"
#include "core/shiftdata/cip_shiftdatanlengine.h"
#include "core/shiftdata/cip_shiftdatawlengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ShiftDataWL::engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ShiftDataWL::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->data_type() == data_type && header->bits_per_sample == bits && shift == 0) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    e = cip_shift_by_type(header->data_type(), header->bits_per_sample, [&]<class In>() {
      return create_engine<In>(header, src, dst, data_type, bits, shift);
    });
  }
  return regist_engine(e, src, dst);
}

template <class In>
CIP_Engine* CIP_ShiftDataWL::create_engine(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                           const CIP_DataType* data_type, uint16_t bits, int16_t shift) {
  const CIP_DataType* u_integer = CIP_DataType_u_integer::instance();
  bool in_unsigned = src_header->data_type() == u_integer;
  bool out_unsigned = data_type == u_integer;
  // An unsigned input needs no distinction by output: it has no negative values, so only the upper
  // limit matters.
  uint8_t sign_mode = in_unsigned    ? CIP_SHIFT_UNSIGNED_INPUT
                      : out_unsigned ? CIP_SHIFT_SIGNED_TO_UNSIGNED
                                     : CIP_SHIFT_SIGNED_TO_SIGNED;
  // The largest shift whose results always fit the output: then the cheaper
  // wrapping engine gives the same values. A signed input into an unsigned
  // output can always leave the range (negative values become 0).
  bool always_fits = false;
  if (sign_mode != CIP_SHIFT_SIGNED_TO_UNSIGNED) {
    // The spare bits of the output. Unsigned 8 to unsigned 16 bits gives 8, and 255 << 8 = 65280
    // still fits.
    int threshold = int{bits} - int{src_header->bits_per_sample};
    // Rounding can carry into one more bit. For unsigned 16 to 8 bits, 65535 shifted right by 8
    // rounds to 256, so the threshold is -9, not -8.
    if (bits <= src_header->bits_per_sample) threshold -= 1;
    // The output's sign bit is not available to an unsigned value: from 8 to 16 bits the threshold
    // becomes 7, where 255 << 7 = 32640 fits and 255 << 8 would not.
    if (in_unsigned && !out_unsigned) threshold -= 1;
    always_fits = shift <= threshold;
  }
  return cip_shift_by_type(data_type, bits, [&]<class Out>() -> CIP_Engine* {
    if (always_fits)
      return manager_->create_initiated<CIP_ShiftDataNLEngine<In, Out>>(src_header, src, dst, data_type, bits, shift);
    return manager_->create_initiated<CIP_ShiftDataWLEngine<In, Out>>(src_header, src, dst, data_type, bits, shift,
                                                                      sign_mode);
  });
}

}  // namespace cip
