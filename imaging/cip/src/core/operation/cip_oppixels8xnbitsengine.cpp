/*
 * Works out which samples and lines of the base an overlay placed at (x, y) touches. initiate()
 * lets the base class check and store the inputs, then checks the operator against the sample
 * type, then sets both ranges, which the derived engines' execute() walks.
 */
#include "core/operation/cip_oppixels8xnbitsengine.h"

#include <type_traits>

#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin, class DataType>
bool CIP_OpPixels8xNBitsEngine<OPBin, DataType>::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                                          const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                                          CIP_DstBuffer* dst_buffer, uint64_t x, uint64_t y) {
  static const char* const kWhere = "CIP_OpPixels8xNBitsEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 61);
    return false;
  }
  if (!CIP_OpPixelsEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  if (!check_sample_type()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 71);
    return false;
  }
  const CIP_Header& base = *headers_[0];
  const CIP_Header& overlay = *headers_[1];
  const uint64_t s = overlay.samples_per_pixel;
  // A position right of the base leaves the covered range empty.
  first_sample_ = s * (x < base.width ? x : base.width);
  // The end is inclusive. With 3 samples per pixel, a base 100 wide and an overlay 30 wide at x =
  // 80, the range is 240 to 299; at x = 100 it is 300 to 299, so the loop runs zero times.
  last_sample_ = s * cip_span_end(x, overlay.width, base.width) - 1;
  // With y = 50 on a base 50 high the range is 50 to 49, which no line index meets.
  first_line_ = y;
  last_line_ = cip_span_end(y, overlay.height, base.height) - 1;
  return true;
}

// Reads the base alone, since check_inputs() has already matched the overlay to it. Where just the
// width is compared, choosing between int, unsigned int and float is up to the caller.
template <class OPBin, class DataType>
bool CIP_OpPixels8xNBitsEngine<OPBin, DataType>::check_sample_type() const {
  const CIP_Header& base = *headers_[0];
  const bool width_matches = base.bits_per_sample == sizeof(DataType) * 8;
  const bool is_unsigned = base.data_type() == CIP_DataType_u_integer::instance();
  using P = CIP_PixelOperator;
  if constexpr (std::is_same_v<OPBin, P::Add> || std::is_same_v<OPBin, P::Sub> ||
                std::is_same_v<OPBin, P::Multiply> || std::is_same_v<OPBin, P::Overwrite>)
    return width_matches;
  else if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>)
    return is_unsigned && width_matches;
  else
    return is_unsigned && (base.bits_per_sample == 8 || base.bits_per_sample == 16) && width_matches;
}

#define CIP_OPPIXELS8XN_INSTANCE(OP, T) template class CIP_OpPixels8xNBitsEngine<OP, T>;
CIP_OPPIXELS8XN_UNMASKED_INSTANCES(CIP_OPPIXELS8XN_INSTANCE)

}  // namespace cip
