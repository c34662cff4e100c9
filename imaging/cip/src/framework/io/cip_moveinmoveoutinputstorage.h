// The move-in/move-out reader with the storage operations on its own position.
#pragma once
#include "framework/io/cip_moveinmoveoutmovableinputstream.h"

namespace cip {

template <class T = CIP_InputStorage>
class CIP_MoveInMoveOutInputStorage : public CIP_MoveInMoveOutMovableInputStream<T> {
  typedef CIP_MoveInMoveOutMovableInputStream<T> Base;

 public:
  explicit CIP_MoveInMoveOutInputStorage(CIP_Manager* manager) : Base(manager) {}

  // Tests equality with the inner size, so with nothing wrapped and the position at 0 this answers
  // true.
  bool eof() const override { return inner_size() == this->position_; }
  bool seek(int64_t pos) override { return CIP_MovableInputStream::seek(pos); }
  bool seek_end(int64_t delta) override { return CIP_MovableInputStream::seek_end(delta); }
  int64_t size() const override { return inner_size(); }
  // Changes the own position alone; the shared storage is not moved until the next get() or
  // read().
  bool to_begin() override {
    this->position_ = 0;
    return true;
  }
  bool to_end() override {
    this->position_ = inner_size();
    return true;
  }

 private:
  // Takes the lock because other readers may be moving the shared storage meanwhile. Without an
  // inner storage the size is 0, which also makes to_end() go to 0.
  int64_t inner_size() const {
    if (!this->pointer_) return 0;
    CIP_LockableGuard guard(this->lock_);
    return this->pointer_->size();
  }
};

extern template class CIP_MoveInMoveOutInputStorage<CIP_InputStorage>;

}  // namespace cip
