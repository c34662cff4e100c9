// Colour matrix line engine for three rows and three columns, sums written out.
#pragma once
#include <cstring>

#include "core/colormatrix/cip_colormatrixengine.h"

namespace cip {

// Coefficients sit in member arrays of fixed size, so nothing is allocated and no terminate() of
// its own is needed.
template <class T, class S>
class CIP_ColorMatrix3x3_8xNbitsEngine : public CIP_ColorMatrixEngine<T, S> {
  typedef CIP_ColorMatrixEngine<T, S> Base;

 public:
  explicit CIP_ColorMatrix3x3_8xNbitsEngine(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_Matrix<T>& matrix, const CIP_Vector<T>* offset_before, const CIP_Vector<T>* offset_after,
                const CIP_ColorType* color_type) override;

 protected:
  T before_[3] = {T(0.0), T(0.0), T(0.0)};
  T after_[3] = {T(0.0), T(0.0), T(0.0)};
  T matrix_[3][3] = {};
  // Per output channel, the offset before taken through the matrix plus the offset after.
  T constant_[3] = {T(0.0), T(0.0), T(0.0)};
};

template <class T, class S>
bool CIP_ColorMatrix3x3_8xNbitsEngine<T, S>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                      CIP_DstBuffer* dst_buffer, const CIP_Matrix<T>& matrix,
                                                      const CIP_Vector<T>* offset_before,
                                                      const CIP_Vector<T>* offset_after,
                                                      const CIP_ColorType* color_type) {
  // The base call comes first because it sets inputs_ and outputs_ and checks the offset lengths
  // against them. Once both are 3, the indices 0 to 2 used below are within the offsets.
  if (!Base::initiate(src_header, src_buffer, dst_buffer, matrix, offset_before, offset_after, color_type))
    return false;
  // The written-out sums read and write exactly three samples per pixel.
  if (this->inputs_ != 3 || this->outputs_ != 3) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorMatrixEngine::initiate()");
    return false;
  }
  for (int j = 0; j < 3; ++j) before_[j] = offset_before ? (*offset_before)[j] : T(0.0);
  for (int i = 0; i < 3; ++i) after_[i] = offset_after ? (*offset_after)[i] : T(0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) matrix_[i][j] = matrix.at(i, j);
  // Since matrix × (in + before) + after equals matrix × in + (matrix × before + after), the
  // bracket is computed once here. With row (1, 0, 2), before (0, -128, -128) and after 0 the
  // constant is -256; input (100, 50, 200) then gives 100 + 400 - 256 = 244, the same as 100 + 2 ×
  // 72.
  for (int i = 0; i < 3; ++i) {
    T c = T(0.0);
    c += before_[0] * matrix_[i][0];
    c += before_[1] * matrix_[i][1];
    c += before_[2] * matrix_[i][2];
    constant_[i] = c + after_[i];
  }
  return true;
}

// Each output channel is one row times the pixel plus its constant, and store() limits and rounds
// the total just once. The pixel is read whole before anything is written.
template <class T, class S>
bool CIP_ColorMatrix3x3_8xNbitsEngine<T, S>::process_line(const uint8_t* input, uint8_t* output) {
  // Lines may sit at any byte offset, so samples are moved with memcpy.
  for (uint64_t x = 0; x < this->pixels_; ++x) {
    S in[3];
    memcpy(in, input, sizeof(in));
    S out[3];
    // Chosen at compile time: fixed-point coefficients are multiplied by the integer samples as
    // they are, without converting these first.
    if constexpr (Base::kFixed) {
      out[0] = this->store(matrix_[0][0] * in[0] + matrix_[0][1] * in[1] + matrix_[0][2] * in[2] + constant_[0]);
      out[1] = this->store(matrix_[1][0] * in[0] + matrix_[1][1] * in[1] + matrix_[1][2] * in[2] + constant_[1]);
      out[2] = this->store(matrix_[2][0] * in[0] + matrix_[2][1] * in[1] + matrix_[2][2] * in[2] + constant_[2]);
    } else {
      // Converted once per pixel, as each sample is used in three products.
      const T a = static_cast<T>(in[0]), b = static_cast<T>(in[1]), c = static_cast<T>(in[2]);
      out[0] = this->store(matrix_[0][0] * a + matrix_[0][1] * b + matrix_[0][2] * c + constant_[0]);
      out[1] = this->store(matrix_[1][0] * a + matrix_[1][1] * b + matrix_[1][2] * c + constant_[1]);
      out[2] = this->store(matrix_[2][0] * a + matrix_[2][1] * b + matrix_[2][2] * c + constant_[2]);
    }
    memcpy(output, out, sizeof(out));
    input += sizeof(in);
    output += sizeof(out);
  }
  return true;
}

}  // namespace cip
