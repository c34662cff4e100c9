// Colour matrix line engine for any matrix size.
#pragma once
#include <cstring>

#include "core/colormatrix/cip_colormatrixengine.h"

namespace cip {

// Coefficients are copied into arrays from the manager, sized by the channel counts. initiate()
// allocates and fills them, process_line() reads them, and terminate() gives them back.
template <class T, class S>
class CIP_ColorMatrix8xNbitsEngine : public CIP_ColorMatrixEngine<T, S> {
  typedef CIP_ColorMatrixEngine<T, S> Base;

 public:
  explicit CIP_ColorMatrix8xNbitsEngine(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_Matrix<T>& matrix, const CIP_Vector<T>* offset_before, const CIP_Vector<T>* offset_after,
                const CIP_ColorType* color_type) override;

 protected:
  T* allocate_zeros(uint64_t count);

  T* before_ = nullptr;    // N
  T* after_ = nullptr;     // M
  T* matrix_ = nullptr;    // M × N, row-major
  T* constant_ = nullptr;  // M
};

// Answers null when count × sizeof(T) does not fit 64 bits or the allocation fails. Elements are
// set one by one because the storage arrives raw.
template <class T, class S>
T* CIP_ColorMatrix8xNbitsEngine<T, S>::allocate_zeros(uint64_t count) {
  uint64_t bytes = 0;
  if (!cip_mul(count, sizeof(T), &bytes)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ColorMatrixEngine::initiate()");
    return nullptr;
  }
  T* values = static_cast<T*>(this->manager_->allocate(bytes));
  if (values)
    for (uint64_t k = 0; k < count; ++k) values[k] = T(0.0);
  return values;
}

template <class T, class S>
bool CIP_ColorMatrix8xNbitsEngine<T, S>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                  CIP_DstBuffer* dst_buffer, const CIP_Matrix<T>& matrix,
                                                  const CIP_Vector<T>* offset_before, const CIP_Vector<T>* offset_after,
                                                  const CIP_ColorType* color_type) {
  if (!Base::initiate(src_header, src_buffer, dst_buffer, matrix, offset_before, offset_after, color_type))
    return false;
  const uint16_t n = this->inputs_;
  const uint16_t m = this->outputs_;
  // A failure at one of these steps returns at once; arrays already made stay in their members,
  // where terminate() finds them.
  before_ = allocate_zeros(n);
  if (!before_) return false;
  after_ = allocate_zeros(m);
  if (!after_) return false;
  // Widened first, since 65535 × 65535 would overflow the int that two uint16_t values are
  // promoted to.
  matrix_ = allocate_zeros(static_cast<uint64_t>(m) * n);
  if (!matrix_) return false;
  constant_ = allocate_zeros(m);
  if (!constant_) return false;
  // A null offset ends the loop before its first step and leaves the zeros in place.
  for (uint16_t j = 0; j < n && offset_before; ++j) before_[j] = (*offset_before)[j];
  for (uint16_t i = 0; i < m && offset_after; ++i) after_[i] = (*offset_after)[i];
  for (uint16_t i = 0; i < m; ++i)
    for (uint16_t j = 0; j < n; ++j) matrix_[static_cast<uint64_t>(i) * n + j] = matrix.at(i, j);
  // The offset before is folded into one constant per output channel.
  for (uint16_t i = 0; i < m; ++i) {
    // With row (2, 1), before (1, 3) and after 4 the sum is 5 and the constant 9. Input (10, 20)
    // then gives 40 + 9 = 49, as does 2 × 11 + 1 × 23 + 4.
    T c = T(0.0);
    for (uint16_t j = 0; j < n; ++j) c += before_[j] * matrix_[static_cast<uint64_t>(i) * n + j];
    constant_[i] = c + after_[i];
  }
  return true;
}

// The input pixel is read again for each output channel while earlier outputs are already written,
// so the two lines must not overlap.
template <class T, class S>
bool CIP_ColorMatrix8xNbitsEngine<T, S>::process_line(const uint8_t* input, uint8_t* output) {
  const uint16_t n = this->inputs_;
  const uint16_t m = this->outputs_;
  // Lines may sit at any byte offset, so samples are moved with memcpy.
  for (uint64_t x = 0; x < this->pixels_; ++x) {
    const T* row = matrix_;
    for (uint16_t i = 0; i < m; ++i) {
      T sum = T(0.0);
      for (uint16_t j = 0; j < n; ++j) {
        S s;
        memcpy(&s, input + sizeof(S) * j, sizeof(S));
        if constexpr (Base::kFixed)
          sum += row[j] * s;
        else
          sum += row[j] * static_cast<T>(s);
      }
      // Only the final total is limited and rounded, so partial sums may leave the sample range.
      // For 8-bit samples 300.2 becomes 255, -3 becomes 0 and 127.5 becomes 128.
      const S out = this->store(sum + constant_[i]);
      memcpy(output + sizeof(S) * i, &out, sizeof(S));
      row += n;
    }
    // Input and output advance by different amounts when the matrix is not square.
    input += sizeof(S) * n;
    output += sizeof(S) * m;
  }
  return true;
}

// Each pointer is cleared after its release, so a repeated call frees nothing twice, and arrays
// that were not made are skipped.
template <class T, class S>
bool CIP_ColorMatrix8xNbitsEngine<T, S>::terminate() {
  T** arrays[] = {&before_, &after_, &matrix_, &constant_};
  for (T** p : arrays) {
    if (*p) this->manager_->deallocate(*p);
    *p = nullptr;
  }
  return CIP_ProcessEngine::terminate();
}

}  // namespace cip
