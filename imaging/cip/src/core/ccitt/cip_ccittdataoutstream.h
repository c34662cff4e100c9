// The coded output of a CCITT encode engine: whole write blocks of the
// destination buffer, the last one committed with its fill when the stream ends.
#pragma once
#include "core/ccitt/tzccittbitwriter.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_DstBuffer;

class CIP_CCITTDataOutStream : public CIP_Utility, public TZCCITTDataOutStream {
 public:
  CIP_CCITTDataOutStream(CIP_Manager* manager, CIP_DstBuffer* dst);
  ~CIP_CCITTDataOutStream() override;
  bool put(uint8_t byte) override;
  bool write(const uint8_t* bytes, size_t n) override;
  // Commits the partly filled block; answers the release's result.
  bool close();

 private:
  CIP_DstBuffer* dst_;
  uint64_t block_bytes_;
  uint64_t position_ = 0;
  uint8_t* block_ = nullptr;
};

}  // namespace cip
