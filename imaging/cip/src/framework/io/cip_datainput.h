// Reads binary values in a file's byte order.
#pragma once
#include "framework/io/cip_byteswapper.h"
#include "framework/io/cip_decorator.h"

namespace cip {

template <class T = CIP_InputStorage>
class CIP_DataInput : public CIP_Decorator<CIP_Pointer<T>> {
  typedef CIP_Decorator<CIP_Pointer<T>> Base;

 public:
  explicit CIP_DataInput(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;

  virtual bool initiate(CIP_InputStorage* inner, int byte_order) {
    if (!Base::initiate(inner)) return false;
    swapper_.reset(byte_order);
    return true;
  }
  // Reads one value of exactly n bytes and brings it to host order.
  virtual bool read_binary(void* dest, int64_t n) {
    if (n < 0 || !this->pointer_) return false;
    if (n > 0 && this->pointer_->read(dest, n) != n) return false;
    swapper_.apply(dest, static_cast<size_t>(n));
    return true;
  }

 protected:
  CIP_ByteSwapper swapper_{CIP_ByteSwapper::kLittleEndian};
};

extern template class CIP_DataInput<CIP_InputStorage>;

}  // namespace cip
