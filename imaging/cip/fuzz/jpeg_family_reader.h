// What the JPEG-family fuzz targets share: a manager, the input as a byte
// array storage, and an engine read to its end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/cip_status.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

template <class Run>
void jpeg_family_run(const uint8_t* data, size_t size, Run run) {
  cip::CIP_ManagerImpl<> manager;
  static const uint8_t none = 0;
  auto* in = manager.create_initiated<cip::CIP_ByteArrayInputStorage>(
      size ? static_cast<const void*>(data) : static_cast<const void*>(&none), static_cast<int64_t>(size));
  if (in) {
    run(manager, in);
    in->destroy();
  }
  cip::CIP_Status status(&manager);
  manager.terminate(status);
}

inline void jpeg_family_drain(cip::CIP_Engine* e) { fuzz_drain(e); }
