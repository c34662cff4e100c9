/*
 * Combines a 1-bit overlay line into a base line at any bit position. initiate turns the position
 * and sizes into a byte range, a bit shift and masks for the two edge bytes, and allocates the
 * overlay line buffer that terminate frees. combine works in place: out holds the base line and
 * overlay_line_ the overlay line when it starts.
 */
#include "core/operation/cip_oppixels1engine.h"

#include <type_traits>

#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin>
bool CIP_OpPixels1Engine<OPBin>::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                          const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                          uint64_t x, uint64_t y) {
  static const char* const kWhere = "CIP_OpPixels1Engine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 64);
    return false;
  }
  if (!CIP_OpPixelsEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  if (!check_sample_type()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 74);
    return false;
  }
  const CIP_Header& base = *headers_[0];
  const CIP_Header& overlay = *headers_[1];
  // The byte arithmetic below needs a first covered bit inside the line.
  if (x >= base.width) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  const uint64_t s = base.samples_per_pixel;
  first_line_ = y;
  first_bit_ = x * s;
  bit_shift_ = first_bit_ % 8;
  first_byte_ = first_bit_ / 8;
  // For one sample per pixel, x = 5 and a span ending before pixel 20, the first bit is 5 and the
  // last 19: bytes 0 to 2, shift 5, first mask 0x07 and last mask 0xF0.
  last_bit_ = s * cip_span_end(x, overlay.width, base.width) - 1;
  last_byte_ = last_bit_ / 8;
  last_line_ = cip_span_end(y, overlay.height, base.height) - 1;
  first_mask_ = static_cast<uint8_t>(0xFF >> bit_shift_);
  unsigned e = static_cast<unsigned>((last_bit_ + 1) % 8);
  // If e is 0 the last byte is fully covered, and the shift would give an empty mask instead.
  last_mask_ = e != 0 ? static_cast<uint8_t>(~(0xFF >> e)) : 0xFF;
  // Within one byte the masks change meaning: the first selects the covered bits, the last the
  // bits to keep. Bits 2 to 4 give 0x38 and 0xC7.
  if (first_byte_ == last_byte_) {
    first_mask_ &= last_mask_;
    last_mask_ = static_cast<uint8_t>(~first_mask_);
  }
  overlay_line_bytes_ = overlay.line_bytes();
  overlay_line_ = static_cast<uint8_t*>(manager_->allocate(overlay_line_bytes_));
  return overlay_line_ != nullptr;
}

template <class OPBin>
bool CIP_OpPixels1Engine<OPBin>::terminate() {
  if (overlay_line_) manager_->deallocate(overlay_line_);
  overlay_line_ = nullptr;
  return CIP_OpPixelsEngine::terminate();
}

// Overwrite takes any number of 1-bit samples per pixel, And only one, and
// MultiplyWithNormalization is refused.
template <class OPBin>
bool CIP_OpPixels1Engine<OPBin>::check_sample_type() const {
  const CIP_Header& base = *headers_[0];
  if constexpr (std::is_same_v<OPBin, CIP_PixelOperator::Overwrite>) return base.bits_per_sample == 1;
  if constexpr (std::is_same_v<OPBin, CIP_PixelOperator::MultiplyWithNormalization>) return false;
  return base.bits_per_sample == 1 && base.samples_per_pixel == 1;
}

// mask may be null, which selects every overlay bit; otherwise it is read with the same byte
// offsets and shift as the overlay. Bits outside the covered span keep the base's value.
template <class OPBin>
void CIP_OpPixels1Engine<OPBin>::combine(uint8_t* out, const uint8_t* mask) const {
  const uint8_t* D = overlay_line_;
  const uint8_t* K = mask;
  const unsigned s = static_cast<unsigned>(bit_shift_);
  const uint64_t F = first_byte_, L = last_byte_, N = overlay_line_bytes_;
  const uint8_t M1 = first_mask_, M2 = last_mask_;
  auto u8 = [](unsigned v) { return static_cast<uint8_t>(v); };
  // The overlay's bits v where the mask k (if any) is set, the base's t elsewhere.
  auto sel = [&](uint8_t v, uint8_t k, uint8_t t) {
    // AND leaves the mask out of account.
    if constexpr (std::is_same_v<OPBin, CIP_PixelOperator::And>) return u8(v & t);
    return K ? u8((v & k) | (t & ~k)) : v;
  };
  auto k_at = [&](uint64_t j) { return K ? K[j] : uint8_t{0xFF}; };
  if (F == L) {
    out[F] = u8((sel(u8(D[0] >> s), u8(k_at(0) >> s), out[F]) & M1) | (out[F] & M2));
    return;
  }
  // Overlay and base bytes line up here, so only the last byte can be partly covered.
  if (s == 0) {
    for (uint64_t j = 0; j < L - F; ++j) out[F + j] = sel(D[j], k_at(j), out[F + j]);
    uint64_t j = L - F;
    out[L] = u8((sel(D[j], k_at(j), out[L]) & M2) | (out[L] & ~M2));
    return;
  }
  // Each output byte takes its top s bits from one overlay byte, the rest from the next.
  out[F] = u8((sel(u8(D[0] >> s), u8(k_at(0) >> s), out[F]) & M1) | (out[F] & ~M1));
  // With shift 3, the low 3 bits of one overlay byte fill the top of the output byte and the upper
  // 5 bits of the next fill the rest; M1 separates the two parts.
  auto top = [&](uint64_t j, uint8_t t) { return u8(sel(u8(D[j - 1] << (8 - s)), u8(k_at(j - 1) << (8 - s)), t) & ~M1); };
  auto low = [&](uint64_t j, uint8_t t) { return u8(sel(u8(D[j] >> s), u8(k_at(j) >> s), t) & M1); };
  for (uint64_t j = 1; j < L - F; ++j) {
    // Both halves must see the base byte as it was before the write.
    uint8_t t = out[F + j];
    out[F + j] = u8(top(j, t) | low(j, t));
  }
  uint64_t j = L - F;
  uint8_t t = out[L];
  // When j equals N the overlay line has ended, so D[j] is not read. An overlay 8 wide at x = 5
  // with a one-byte line ends in byte 1, whose covered top 5 bits all come from D[0].
  uint8_t v = u8(top(j, t) | (j == N ? u8(t & M1) : low(j, t)));
  out[L] = u8((v & M2) | (t & ~M2));
}

template class CIP_OpPixels1Engine<CIP_PixelOperator::Overwrite>;
template class CIP_OpPixels1Engine<CIP_PixelOperator::And>;

}  // namespace cip
