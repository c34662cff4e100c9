// Reads a byte range of an input storage into an engine output.
#pragma once
#include "framework/engine/cip_readengine.h"
#include "framework/io/cip_byteswapper.h"

namespace cip {

class CIP_ReadStorageEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadStorageEngine(CIP_Manager* manager) : CIP_ReadEngine(manager), swapper_(2) {}
  using CIP_ReadEngine::initiate;
  // whole_reads lets a small coded range go out as one block (for decoders
  // that work where the data lies); without it blocks keep the stream size.
  bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst, int64_t offset, int64_t gap,
                int byte_order, bool whole_reads = true);
  bool execute() override;
  bool terminate() override;

 private:
  // Coded blocks come from a larger read ahead, so a file is read in fewer,
  // bigger pieces; the blocks handed on are the same.
  // False when the read-ahead area cannot be had (the manager reports it).
  bool read_coded(uint8_t* p, uint64_t block, int64_t& got);
  void drop_ahead();

  uint8_t* ahead_ = nullptr;
  uint64_t ahead_bytes_ = 0;
  uint64_t ahead_pos_ = 0;
  uint64_t ahead_len_ = 0;
  int64_t gap_ = 0;
  bool whole_ = false;  // the range is one block
  uint64_t blocks_ = 0;
  uint32_t sample_bytes_ = 1;
  int byte_order_ = 1;
  CIP_ByteSwapper swapper_;
};

}  // namespace cip
