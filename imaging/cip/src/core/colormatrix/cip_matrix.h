// A rows × columns matrix in manager memory, row-major.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

template <class T>
class CIP_Matrix : public CIP_Utility {
 public:
  explicit CIP_Matrix(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_Matrix(const CIP_Matrix&) = delete;
  CIP_Matrix& operator=(const CIP_Matrix&) = delete;
  ~CIP_Matrix() override;

  // Sets the size and every entry to 0; the storage is kept when the element
  // count stays. False (and a 0 × 0 matrix) when storage cannot be drawn.
  bool resize(uint32_t rows, uint32_t columns);
  // Entry (row, column); 0 outside the matrix or when it has no values.
  T at(uint32_t row, uint32_t column) const;
  // False outside the matrix.
  bool set(uint32_t row, uint32_t column, const T& value);

  uint32_t rows() const { return rows_; }
  uint32_t columns() const { return columns_; }
  T* values() { return values_; }
  const T* values() const { return values_; }

 private:
  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
  T* values_ = nullptr;
};

extern template class CIP_Matrix<double>;
extern template class CIP_Matrix<CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
