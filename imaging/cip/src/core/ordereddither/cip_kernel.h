// A threshold or weight kernel: its geometry and width × height values in
// manager memory, row by row.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/buffer/cip_ringbuffer.h"

namespace cip {

template <class T>
class CIP_Kernel : public CIP_Utility, public CIP_KernelAttr {
 public:
  explicit CIP_Kernel(CIP_Manager* manager) : CIP_Utility(manager), CIP_KernelAttr(0, 0, 0, 0) {}
  CIP_Kernel(const CIP_Kernel&) = delete;
  CIP_Kernel& operator=(const CIP_Kernel&) = delete;
  ~CIP_Kernel() override;

  // Replaces the values by a copy of width × height entries. Null changes
  // nothing; false (and no values) when the copy cannot be drawn.
  bool values(const T* values);
  const T* values() const { return values_; }
  // The geometry of other, then a copy of its values.
  bool copy(const CIP_Kernel& other);
  uint64_t count() const { return width * height; }

 private:
  void release();
  T* values_ = nullptr;
};

extern template class CIP_Kernel<unsigned short>;

}  // namespace cip
