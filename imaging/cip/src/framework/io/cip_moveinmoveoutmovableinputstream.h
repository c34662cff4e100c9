// A reader with its own position over an input storage that others read too:
// each access moves the shared storage to this reader's position and back.
#pragma once
#include "framework/io/cip_decorator.h"
#include "framework/io/cip_dummylock.h"
#include "framework/io/cip_storagemath.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T = CIP_InputStorage>
class CIP_MoveInMoveOutMovableInputStream : public CIP_Decorator<CIP_Pointer<T>> {
  typedef CIP_Decorator<CIP_Pointer<T>> Base;

 public:
  explicit CIP_MoveInMoveOutMovableInputStream(CIP_Manager* manager) : Base(manager) {}

  int get() override {
    CIP_LockableGuard guard(lock_);
    if (!move_in()) return -1;
    int byte = this->pointer_->get();
    if (byte >= 0) ++position_;
    move_out();
    return byte;
  }
  int64_t read(void* dest, int64_t n) override {
    CIP_LockableGuard guard(lock_);
    if (!move_in()) return 0;
    int64_t got = this->pointer_->read(dest, n);
    if (got > 0) position_ += got;
    move_out();
    return got;
  }
  int64_t skip(int64_t n) override { return move(n); }
  int64_t move(int64_t delta) override {
    if (!this->pointer_) return 0;
    int64_t total;
    {
      CIP_LockableGuard guard(lock_);
      total = this->pointer_->size();
    }
    int64_t target = cip_clamp_add(position_, delta, 0, total < 0 ? 0 : total);
    int64_t moved = target - position_;
    position_ = target;
    return moved;
  }
  int64_t position() const override { return position_; }
  bool unget() override { return move(-1) == -1; }

  // The own position starts where the inner storage is now.
  bool initiate(CIP_InputStorage* inner) override {
    if (!Base::initiate(inner)) return false;
    auto* lockable = dynamic_cast<CIP_Lockable*>(inner);
    lock_ = lockable ? lockable : &dummy_;
    CIP_LockableGuard guard(lock_);
    position_ = inner->position();
    return true;
  }
  virtual bool initiate(CIP_InputStorage* inner, int64_t start) {
    if (!initiate(inner)) return false;
    if (start < 0) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MoveInMoveOutMovableInputStream::initiate()");
      return false;
    }
    position_ = start;
    return true;
  }

 protected:
  // Under the lock: remembers where the inner storage is and moves it to the
  // own position; on a short move it goes back and answers false.
  bool move_in() {
    if (!this->pointer_) return false;
    saved_ = this->pointer_->position();
    if (saved_ < 0) return false;
    int64_t delta = position_ - saved_;
    int64_t moved = this->pointer_->move(delta);
    if (moved != delta) {
      this->pointer_->move(-moved);
      return false;
    }
    return true;
  }
  void move_out() { this->pointer_->move(saved_ - this->pointer_->position()); }

  int64_t position_ = 0;
  int64_t saved_ = 0;
  CIP_Lockable* lock_ = &dummy_;
  CIP_DummyLock dummy_;
};

extern template class CIP_MoveInMoveOutMovableInputStream<CIP_InputStorage>;

}  // namespace cip
