// Status keeping shared by the PackBits coders, which run without a manager.
#pragma once
#include <cstdint>

class TZPackBitsBase {
 public:
  static constexpr int32_t kOk = 1;
  static constexpr int32_t kBadArgument = -1;
  static constexpr int32_t kInputEnded = -2;
  static constexpr int32_t kFailedBefore = -10;

  TZPackBitsBase() = default;
  TZPackBitsBase(const TZPackBitsBase&) = delete;
  TZPackBitsBase& operator=(const TZPackBitsBase&) = delete;
  virtual void reset() { status_ = kOk; }
  virtual ~TZPackBitsBase() = default;

  int32_t status() const { return status_; }

 protected:
  int32_t status_ = kOk;
};
