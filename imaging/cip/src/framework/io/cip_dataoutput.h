// Writes binary values in a file's byte order.
#pragma once
#include "framework/io/cip_byteswapper.h"
#include "framework/io/cip_decorator.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T = CIP_OutputStorage>
class CIP_DataOutput : public CIP_Decorator<CIP_Pointer<T>> {
  typedef CIP_Decorator<CIP_Pointer<T>> Base;

 public:
  explicit CIP_DataOutput(CIP_Manager* manager) : Base(manager) {}

  bool initiate(CIP_OutputStorage* inner) override { return Base::initiate(inner); }
  virtual bool initiate(CIP_OutputStorage* inner, int byte_order) {
    if (!Base::initiate(inner)) return false;
    swapper_.reset(byte_order);
    return true;
  }
  // Converts the caller's n bytes in place (they stay converted) and writes them.
  virtual bool write_binary(void* data, int64_t n) {
    if (n == 0) return true;
    if (n < 0 || !this->pointer_) return false;
    swapper_.apply(data, static_cast<size_t>(n));
    if (this->pointer_->write(data, n) < n) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_DataOutput::write_binary()");
      return false;
    }
    return true;
  }

 protected:
  CIP_ByteSwapper swapper_{CIP_ByteSwapper::kLittleEndian};
};

extern template class CIP_DataOutput<CIP_OutputStorage>;

}  // namespace cip
