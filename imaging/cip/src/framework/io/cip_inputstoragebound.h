// A byte window of an input storage with positions relative to its start.
#pragma once
#include "framework/io/cip_movableinputstreambound.h"

namespace cip {

// remain_ counts the bytes left up to end_. Moves here correct it by what the inner storage really
// moved, so one that falls short does not spoil the count. Nobody else may move the inner storage
// meanwhile, since the position in the window follows from remain_.
template <class T = CIP_InputStorage>
class CIP_InputStorageBound : public CIP_MovableInputStreamBound<T> {
  typedef CIP_MovableInputStreamBound<T> Base;

 public:
  explicit CIP_InputStorageBound(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;

  int64_t size() const override { return this->end_ - this->start_; }
  bool eof() const override { return size() == 0 || this->remain_ <= 0; }
  bool to_begin() override {
    if (!this->pointer_) return false;
    int64_t back = -this->position();
    int64_t moved = this->pointer_->move(back);
    // moved is negative, so remain_ grows: with 30 of 100 bytes read, back is -30 and remain_ goes
    // from 70 to 100.
    this->remain_ -= moved;
    if (moved != back) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_InputStorageBound::to_begin()");
      return false;
    }
    return true;
  }
  bool to_end() override {
    if (!this->pointer_) return false;
    this->remain_ -= this->pointer_->move(this->remain_);
    if (this->remain_ != 0) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_InputStorageBound::to_end()");
      return false;
    }
    return true;
  }
  bool seek(int64_t pos) override {
    if (!to_begin()) return false;
    // The answer of move() is not looked at: true tells that the start was reached, not that pos
    // was.
    this->move(pos);
    return true;
  }
  bool seek_end(int64_t delta) override {
    if (!to_end()) return false;
    this->move(delta);
    return true;
  }
  bool unget() override {
    // Refused at the window's start, so bytes before it stay out of reach.
    if (!this->pointer_ || this->position() <= 0 || this->pointer_->move(-1) != -1) return false;
    ++this->remain_;
    return true;
  }
  // The window is the rest of inner: from where it is now to its end.
  bool initiate(CIP_InputStorage* inner) override {
    if (!inner) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_InputStorageBound::initiate()");
      return false;
    }
    if (!CIP_Decorator<CIP_Pointer<T>>::initiate(inner)) return false;
    int64_t here = inner->position();
    int64_t total = inner->size();
    this->start_ = here < 0 ? 0 : here;
    // An inner storage at 20 of 100 bytes gives a window of 80; an unknown size of -1 gives an
    // empty one.
    this->end_ = total > this->start_ ? total : this->start_;
    this->remain_ = this->end_ - this->start_;
    return true;
  }
};

extern template class CIP_InputStorageBound<CIP_InputStorage>;

}  // namespace cip
