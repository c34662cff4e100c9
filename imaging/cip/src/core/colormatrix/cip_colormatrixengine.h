// Common part of the colour matrix line engines. T is the arithmetic type
// (double or 40.24 fixed point), S the sample type.
#pragma once
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/colormatrix/cip_matrix.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_processengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_ColorType;

template <class T, class S>
class CIP_ColorMatrixEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ColorMatrixEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override = 0;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_Matrix<T>& matrix, const CIP_Vector<T>* offset_before,
                        const CIP_Vector<T>* offset_after, const CIP_ColorType* color_type);

 protected:
  static constexpr bool kFixed = !std::is_floating_point_v<T>;
  static constexpr bool kFloatingSamples = std::is_floating_point_v<S>;
  static constexpr long long kFixedHalf = 1ll << 23;

  // One output sample from its total, limited and rounded as the instance says.
  S store(const T& total) const {
    if constexpr (std::is_same_v<S, float>) {
      // What IEEE rounding gives, without an out-of-range conversion: beyond
      // the float range by half a unit or more is infinite, less is the largest float.
      constexpr double largest = std::numeric_limits<float>::max();
      constexpr double overflow = largest + 0x1p103;
      if (total >= overflow) return std::numeric_limits<float>::infinity();
      if (total <= -overflow) return -std::numeric_limits<float>::infinity();
      if (total > largest) return std::numeric_limits<float>::max();
      if (total < -largest) return -std::numeric_limits<float>::max();
      return static_cast<float>(total);
    } else if constexpr (kFloatingSamples) {
      return static_cast<S>(total);
    } else if constexpr (kFixed) {
      const long long raw = total.raw();
      if (raw < 0) return 0;
      if (raw <= static_cast<long long>(largest_) << 24) return static_cast<S>((raw + kFixedHalf) >> 24);
      return largest_;
    } else {
      if (total >= 0.0 && total <= largest_) return static_cast<S>(std::floor(total + 0.5));
      if (total > largest_) return largest_;
      return 0;  // negative or not a number
    }
  }

  uint16_t inputs_ = 0;   // N
  uint64_t pixels_ = 0;   // per line
  S largest_ = S();       // 255 or 65535 for integer samples
  uint16_t outputs_ = 0;  // M
};

template <class T, class S>
bool CIP_ColorMatrixEngine<T, S>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer, const CIP_Matrix<T>& matrix,
                                           const CIP_Vector<T>* offset_before, const CIP_Vector<T>* offset_after,
                                           const CIP_ColorType* color_type) {
  static constexpr const char* kWhere = "CIP_ColorMatrixEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_DataType* type = kFloatingSamples ? CIP_DataType_floating::instance() : CIP_DataType_u_integer::instance();
  if (src_header->data_type() != type || src_header->bits_per_sample != sizeof(S) * 8 ||
      !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  inputs_ = src_header->samples_per_pixel;
  pixels_ = src_header->width;
  if constexpr (!kFloatingSamples) largest_ = std::numeric_limits<S>::max();
  if (offset_before && offset_before->size() != inputs_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  // More rows than a header can count channels would be cut short silently.
  if (matrix.rows() > 0xFFFFu) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  outputs_ = static_cast<uint16_t>(matrix.rows());
  header_.samples_per_pixel = outputs_;
  if (offset_after && offset_after->size() != outputs_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  if (color_type && !header_.color_type(color_type)) return false;
  if (!header_.is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  return dst_buffer->block_bytes(header_.line_bytes());
}

}  // namespace cip
