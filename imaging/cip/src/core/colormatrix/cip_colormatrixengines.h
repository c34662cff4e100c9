// Builds the colour matrix engines of one family for an input: the instance
// that the sample type and the arithmetic asked for choose.
#pragma once
#include "core/colormatrix/cip_matrix.h"
#include "framework/base/cip_header.h"
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"
#include "core/colormatrix/cip_colormatrix.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_ColorType;
class CIP_Engine;
class CIP_SrcBuffer;
class CIP_DstBuffer;

// A value is held as an integer with 24 fraction bits, so 1.5 has the raw value 25165824. store()
// in the engine base shifts by the same 24 bits, so the two must change together.
typedef CIP_FixedRealImpl<long long, 24> CIP_ColorMatrixFixed;

// The shared body of the derived operations' engine(): the fixed copies of the
// offsets go into *fixed_before and *fixed_after, owned by the caller.
template <template <class, class> class Engine>
CIP_Engine* cip_color_matrix_engine(CIP_Manager* manager, const char* where, const CIP_Header* header,
                                    CIP_SrcBuffer* src, CIP_DstBuffer* dst, const CIP_Matrix<double>& matrix,
                                    const CIP_Vector<double>* offset_before, const CIP_Vector<double>* offset_after,
                                    const CIP_ColorType* color_type, bool fixed_point,
                                    CIP_Vector<CIP_ColorMatrixFixed>** fixed_before,
                                    CIP_Vector<CIP_ColorMatrixFixed>** fixed_after) {
  typedef CIP_ColorMatrixFixed Fixed;
  // Data types are compared by address, each being represented by its instance().
  const CIP_DataType* type = header->data_type();
  const bool floating = type == CIP_DataType_floating::instance();
  const bool unsigned_samples = type == CIP_DataType_u_integer::instance();
  // Floating samples ignore the fixed_point request and take the double path further down.
  if (fixed_point && !floating) {
    // This converted matrix lives only until the function returns, which is enough because the
    // engines copy its coefficients in initiate().
    CIP_Matrix<Fixed> fixed(manager);
    if (!fixed.resize(matrix.rows(), matrix.columns())) return nullptr;
    for (uint32_t i = 0; i < matrix.rows(); ++i)
      for (uint32_t j = 0; j < matrix.columns(); ++j) fixed.set(i, j, Fixed(matrix.at(i, j)));
    const CIP_Vector<double>* offsets[2] = {offset_before, offset_after};
    CIP_Vector<Fixed>** copies[2] = {fixed_before, fixed_after};
    for (int k = 0; k < 2; ++k) {
      // A missing offset leaves the caller's pointer as it was. Callers therefore set both to null
      // beforehand, and the engine then sees null and uses zeros.
      if (!offsets[k]) continue;
      *copies[k] = manager->create<CIP_Vector<Fixed>>();
      // Returning here leaks nothing: whatever was created is already in the caller's pointer,
      // which the operation destroys on its next call or in its destructor.
      if (!*copies[k]) return nullptr;
      if (!(*copies[k])->resize(offsets[k]->size())) return nullptr;
      for (size_t j = 0; j < offsets[k]->size(); ++j) (**copies[k])[j] = Fixed((*offsets[k])[j]);
    }
    // Sample types that are neither floating nor unsigned integer end here; without fixed_point
    // they fall through to the report at the end.
    if (!unsigned_samples) {
      CIP_REPORT(manager, CIP_STATUS_ERROR_UNSUPPORTED, where);
      return nullptr;
    }
    // Any width other than 8 goes to the 16-bit instance. Its initiate() compares bits_per_sample
    // with its sample size, so 32-bit integers, for example, are refused there as unsupported.
    if (header->bits_per_sample == 8)
      return manager->create_initiated<Engine<Fixed, uint8_t>>(header, src, dst, fixed, *fixed_before, *fixed_after,
                                                               color_type);
    return manager->create_initiated<Engine<Fixed, uint16_t>>(header, src, dst, fixed, *fixed_before, *fixed_after,
                                                              color_type);
  }
  // Same choice by width as above, but computed in double with the caller's matrix and offsets
  // passed on unconverted.
  if (unsigned_samples) {
    if (header->bits_per_sample == 8)
      return manager->create_initiated<Engine<double, uint8_t>>(header, src, dst, matrix, offset_before, offset_after,
                                                                color_type);
    return manager->create_initiated<Engine<double, uint16_t>>(header, src, dst, matrix, offset_before, offset_after,
                                                               color_type);
  }
  // Both floating widths compute in double; only the stored sample differs. A width that is
  // neither 32 nor 64 reaches the double instance and is refused by its initiate().
  if (floating) {
    if (header->bits_per_sample == 32)
      return manager->create_initiated<Engine<double, float>>(header, src, dst, matrix, offset_before, offset_after,
                                                              color_type);
    return manager->create_initiated<Engine<double, double>>(header, src, dst, matrix, offset_before, offset_after,
                                                             color_type);
  }
  CIP_REPORT(manager, CIP_STATUS_ERROR_UNSUPPORTED, where);
  return nullptr;
}

// Defined in this header because each derived operation instantiates it with its own Engine
// template, which must be visible where the call is compiled.
template <template <class, class> class Engine>
CIP_Engine* CIP_ColorMatrix::build_matrix_engine(const char* where, CIP_Engine* input, const CIP_Matrix<double>& matrix,
                                                 const CIP_Vector<double>* offset_before,
                                                 const CIP_Vector<double>* offset_after,
                                                 const CIP_ColorType* color_type, bool fixed_point,
                                                 CIP_Vector<CIP_ColorMatrixFixed>** fixed_before,
                                                 CIP_Vector<CIP_ColorMatrixFixed>** fixed_after) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, where);
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  // The destination proxy is created only if the input offers a source buffer. Without either, no
  // engine is built and the offset copies of an earlier call stay as they are.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    // Copies left from an earlier call of this operation go first.
    cip_destroy(*fixed_before);
    cip_destroy(*fixed_after);
    *fixed_before = *fixed_after = nullptr;
    // Both pointers are null at this point, so an offset absent from this call cannot bring back
    // the copy made for an earlier one.
    e = cip_color_matrix_engine<Engine>(manager_, where, input->header(), src, dst, matrix, offset_before,
                                        offset_after, color_type, fixed_point, fixed_before, fixed_after);
  }
  // Past the argument check every path leaves through here, with e null when no engine could be
  // built.
  return regist_engine(e, src, dst);
}

}  // namespace cip
