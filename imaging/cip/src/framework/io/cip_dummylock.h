// The lock of a storage that only one thread uses.
#pragma once
#include "framework/io/cip_lockable.h"

namespace cip {

class CIP_DummyLock : public CIP_Lockable {
 public:
  bool lock() override { return true; }
  bool unlock() override { return true; }
  bool try_lock() override { return true; }
};

}  // namespace cip
