// Loads one format's info from arbitrary bytes in memory and, when it loads,
// reads its engine to the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/cip_status.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

namespace fuzz_format {

// Every input is read to the end: the readers refuse sizes their data cannot
// back, so no input is filtered here.
template <class Info, class Reader>
int run(const uint8_t* data, size_t size) {
  cip::CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(data),
                                                                       static_cast<int64_t>(size));
  if (!in) return 0;
  {
    Info info(&manager);
    if (info.load(in)) {
      fuzz_drain(Reader(&manager).engine(in, info));
    }
  }
  in->destroy();
  cip::CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}

}  // namespace fuzz_format
