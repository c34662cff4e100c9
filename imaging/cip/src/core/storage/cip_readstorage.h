#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;
class CIP_InputStorage;

// Reads an image or a coded stream from a storage: from offset, skipping gap
// bytes before every block but the first; byte order 1 keeps the bytes. A
// small coded range goes out as one block unless whole_reads is false: a
// reader that only copies the bytes on then holds no more than a block.
class CIP_ReadStorage : public CIP_EngineCreator {
 public:
  explicit CIP_ReadStorage(CIP_Manager* manager, bool whole_reads = true)
      : CIP_EngineCreator(manager), whole_reads_(whole_reads) {}
  CIP_Engine* engine(CIP_InputStorage* storage, const CIP_Header* header, int64_t offset = 0, int64_t gap = 0,
                     int byte_order = 1);

 private:
  bool whole_reads_;
};

}  // namespace cip
