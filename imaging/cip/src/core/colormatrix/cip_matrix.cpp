/*
 * Holds a row-major matrix in storage from the manager. resize() sets the shape and clears all
 * values, and at() and set() check their indices against that shape, so a read outside it gives 0
 * and a write outside it is refused.
 */
#include "core/colormatrix/cip_matrix.h"

#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
CIP_Matrix<T>::~CIP_Matrix() {
  if (values_ && manager_) manager_->deallocate(values_);
  values_ = nullptr;
}

template <class T>
bool CIP_Matrix<T>::resize(uint32_t rows, uint32_t columns) {
  // Computed in 64 bits, as 65536 × 65536 would wrap to 0 in 32 bits and pass for an empty matrix.
  const uint64_t count = static_cast<uint64_t>(rows) * columns;
  if (count == 0) {
    // Nothing to hold: no storage, reads give 0.
    if (values_) manager_->deallocate(values_);
    values_ = nullptr;
    rows_ = rows;
    columns_ = columns;
    return true;
  }
  // Storage is kept when the element count stays equal, as from 2 × 6 to 3 × 4. Otherwise the old
  // block goes first, so a failed allocation leaves an empty 0 × 0 matrix.
  if (!values_ || count != static_cast<uint64_t>(rows_) * columns_) {
    if (values_) manager_->deallocate(values_);
    values_ = nullptr;
    uint64_t bytes = 0;
    if (cip_mul(count, sizeof(T), &bytes)) values_ = static_cast<T*>(manager_->allocate(bytes));
    if (!values_) {
      rows_ = columns_ = 0;
      return false;
    }
  }
  rows_ = rows;
  columns_ = columns;
  for (uint64_t k = 0; k < count; ++k) values_[k] = T(0.0);
  return true;
}

template <class T>
T CIP_Matrix<T>::at(uint32_t row, uint32_t column) const {
  if (!values_ || row >= rows_ || column >= columns_) return T(0.0);
  // With 3 columns, row 2 and column 1 are element 7.
  return values_[static_cast<uint64_t>(row) * columns_ + column];
}

template <class T>
bool CIP_Matrix<T>::set(uint32_t row, uint32_t column, const T& value) {
  if (!values_ || row >= rows_ || column >= columns_) return false;
  values_[static_cast<uint64_t>(row) * columns_ + column] = value;
  return true;
}

// The member bodies are visible only in this source, so another element type needs its own line
// here to link.
template class CIP_Matrix<double>;
template class CIP_Matrix<CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
