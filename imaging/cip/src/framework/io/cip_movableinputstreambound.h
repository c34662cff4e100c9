// A byte window whose bounds can be set at absolute positions of the inner storage.
#pragma once
#include "framework/io/cip_inputstreambound.h"

namespace cip {

template <class T = CIP_InputStorage>
class CIP_MovableInputStreamBound : public CIP_InputStreamBound<T> {
  typedef CIP_InputStreamBound<T> Base;

 public:
  explicit CIP_MovableInputStreamBound(CIP_Manager* manager) : Base(manager) {}
  using Base::initiate;
  using Base::set_remain;

  // The window becomes [start, end); the inner storage stays where it was when
  // that lies inside the new window, else it goes to start.
  virtual bool set_remain(int64_t start, int64_t end) {
    CIP_InputStorage* inner = this->pointer_;
    if (!inner || start < 0 || end < start) return fail_remain();
    int64_t old = inner->position();
    if (old < 0) return fail_remain();
    int64_t delta = start - old;
    int64_t moved = inner->move(delta);
    if (moved != delta) {
      inner->move(-moved);
      return fail_remain();
    }
    this->start_ = start;
    this->end_ = end;
    this->remain_ = end - start;
    if (old >= start && old < end) {
      int64_t back = old - start;
      int64_t returned = inner->move(back);
      this->remain_ -= returned;
      if (returned != back) return fail_remain();
    }
    return true;
  }
  // The window becomes length bytes long from its start, if the inner storage
  // can reach the new end.
  virtual bool set_bound(int64_t length) {
    CIP_InputStorage* inner = this->pointer_;
    int64_t here = inner ? inner->position() : -1;
    if (length < 0 || here < 0) return fail_bound();
    int64_t end = cip_saturating_add(this->start_, length);
    int64_t delta = end - here;
    int64_t moved = inner->move(delta);
    int64_t back = inner->move(-moved);
    if (moved != delta || back != -moved) return fail_bound();
    this->end_ = end;
    this->remain_ = end > here ? end - here : 0;
    return true;
  }
  // The window is [start, end) and the inner storage is moved to start.
  virtual bool initiate(CIP_InputStorage* inner, int64_t start, int64_t end) {
    if (!Base::initiate(inner)) return false;
    if (start < 0 || end < start || !inner->seek(start) || inner->position() != start) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_MovableInputStreamBound::initiate()");
      return false;
    }
    this->start_ = start;
    this->end_ = end;
    this->remain_ = end - start;
    return true;
  }

 private:
  bool fail_remain() {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_MovableInputStreamBound::set_remain()");
    return false;
  }
  bool fail_bound() {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_IO, "CIP_MovableInputStreamBound::set_bound()");
    return false;
  }
};

extern template class CIP_MovableInputStreamBound<CIP_InputStorage>;

}  // namespace cip
