// A byte window of an input storage: reads stop at the window's end.
#pragma once
#include "framework/io/cip_decorator.h"
#include "framework/io/cip_storagemath.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T = CIP_InputStorage>
class CIP_InputStreamBound : public CIP_Decorator<CIP_Pointer<T>> {
  typedef CIP_Decorator<CIP_Pointer<T>> Base;

 public:
  explicit CIP_InputStreamBound(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;

  int get() override {
    if (remain_ <= 0 || !this->pointer_) return -1;
    int byte = this->pointer_->get();
    if (byte >= 0) --remain_;
    return byte;
  }
  int64_t read(void* dest, int64_t n) override {
    if (n <= 0 || remain_ <= 0 || !this->pointer_) return 0;
    int64_t got = this->pointer_->read(dest, n < remain_ ? n : remain_);
    if (got > 0) remain_ -= got;
    return got;
  }
  int64_t skip(int64_t n) override {
    if (n <= 0 || remain_ <= 0 || !this->pointer_) return 0;
    int64_t passed = this->pointer_->skip(n < remain_ ? n : remain_);
    if (passed > 0) remain_ -= passed;
    return passed;
  }
  int64_t position() const override { return end_ - start_ - remain_; }
  // Moves inside the window only; the remaining count follows what the inner
  // storage really moved.
  int64_t move(int64_t delta) override {
    if (!this->pointer_) return 0;
    int64_t here = position();
    int64_t want = delta < -here ? -here : (delta > remain_ ? remain_ : delta);
    if (want == 0) return 0;
    int64_t moved = this->pointer_->move(want);
    remain_ -= moved;
    return moved;
  }

  virtual bool set_remain(int64_t n) {
    remain_ = n < 0 ? 0 : n;  // a negative count would make the position overflow
    return true;
  }
  // The window starts where the inner storage is now and is length bytes long.
  virtual bool initiate(CIP_InputStorage* inner, int64_t length) {
    if (!Base::initiate(inner)) return false;
    if (length < 0) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_InputStreamBound::initiate()");
      return false;
    }
    start_ = inner->position();
    if (start_ < 0) start_ = 0;
    end_ = cip_saturating_add(start_, length);
    remain_ = end_ - start_;
    return true;
  }

 protected:
  int64_t remain_ = 0;
  int64_t start_ = 0;
  int64_t end_ = 0;
};

extern template class CIP_InputStreamBound<CIP_InputStorage>;

}  // namespace cip
