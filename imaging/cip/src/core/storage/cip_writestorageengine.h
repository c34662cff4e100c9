// Writes an engine's stream into an output storage.
#pragma once
#include "framework/engine/cip_nooutputengine.h"
#include "framework/io/cip_byteswapper.h"

namespace cip {

class CIP_WriteStorageEngine : public CIP_WriteEngine {
 public:
  explicit CIP_WriteStorageEngine(CIP_Manager* manager) : CIP_WriteEngine(manager), swapper_(2) {}
  using CIP_WriteEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_OutputStorage* storage, int64_t offset,
                int64_t trailing_zeros, int64_t line_skip, int byte_order);
  bool terminate() override;
  bool execute() override;

 private:
  // Returns false, after reporting, when the storage can be neither positioned at offset nor
  // extended to it.
  bool position_at(int64_t offset);

  uint64_t trailing_zeros_ = 0;
  int64_t line_skip_ = 0;
  uint64_t height_ = 0;
  // Blocks written so far; for raw data this is also the line count checked against height_.
  uint64_t blocks_ = 0;
  bool raw_ = false;
  // ANDed into the last byte of each raw block; 0xFF leaves it unchanged.
  uint8_t last_byte_mask_ = 0xFF;
  uint16_t sample_bytes_ = 1;
  int byte_order_ = 1;
  // Holds block_bytes_ bytes from initiate() until terminate().
  uint8_t* block_ = nullptr;
  uint64_t block_bytes_ = 0;
  CIP_ByteSwapper swapper_;
};

}  // namespace cip
