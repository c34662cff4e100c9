// Base of the run-length line coders and line views; they have no manager and
// keep a small status of their own.
#pragma once
#include <cstdint>

namespace cip {

class TZRLE {
 public:
  enum : int32_t {
    kReady = 1,
    kBadArgument = -1,
    kStreamRefused = -2,
    kInvalidData = -3,
    kUsedAfterFailure = -10,
  };

  TZRLE() = default;
  virtual void reset() { status_ = kReady; }
  virtual ~TZRLE() = default;

  int32_t status() const { return status_; }
  void set_status(int32_t status) { status_ = status; }

 protected:
  int32_t status_ = kReady;
};

}  // namespace cip
