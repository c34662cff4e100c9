// Lets zlib take its memory from a job's manager (the opaque pointer).
#pragma once
#include <zlib.h>

namespace cip {

class CIP_Manager;

class CIP_ZAllocator {
 public:
  // Sets the allocation functions of stream to use manager.
  static void attach(z_stream& stream, CIP_Manager* manager);
  static voidpf allocate(voidpf opaque, uInt items, uInt size);
  static void deallocate(voidpf opaque, voidpf address);
};

}  // namespace cip
