// Skips pictures whose stated size a reader would honour with output far
// beyond what a short input can justify: a container's coded data (a CCITT
// line can take one bit) and the JPEG stream, which delivers every line of
// its stated size even when its data ends at once.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/base/cip_status.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "fuzz_drain.h"

namespace fuzz_size {

inline constexpr uint64_t kMaxBytes = uint64_t{64} << 20;

// True when the header's lines, as raw data, come to at most kMaxBytes.
inline bool fits(const cip::CIP_Header& header) {
  uint64_t line = 0, plane = 0;
  if (__builtin_mul_overflow(header.width, uint64_t{header.samples_per_pixel} * header.bits_per_sample, &line))
    return false;
  line = (line + 7) / 8;
  return !__builtin_mul_overflow(line, header.height, &plane) && plane <= kMaxBytes;
}

template <class Info, class Reader>
int run(const uint8_t* data, size_t size) {
  cip::CIP_ManagerImpl<> manager;
  auto* in = manager.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(data),
                                                                       static_cast<int64_t>(size));
  if (!in) return 0;
  {
    Info info(&manager);
    if (info.load(in) && fits(info.header())) {
      cip::CIP_Engine* e = Reader(&manager).engine(in, info);
      if (fuzz_output_fits(e, kMaxBytes)) fuzz_drain(e);
    }
  }
  in->destroy();
  cip::CIP_Status status(&manager);
  manager.terminate(status);
  return 0;
}

}  // namespace fuzz_size
