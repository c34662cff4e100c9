// The coded input of a CCITT decode engine: the source buffer's blocks, cut at
// every strip end when strip byte counts are given.
#pragma once
#include "core/ccitt/tzccittbitreader.h"
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_SrcBuffer;

class CIP_CCITTDataInStream : public CIP_Utility, public TZCCITTDataInStream {
 public:
  CIP_CCITTDataInStream(CIP_Manager* manager, CIP_SrcBuffer* src);
  ~CIP_CCITTDataInStream() override;
  // Copies the strip byte counts; false when memory fails.
  bool strips(const CIP_Vector<unsigned int>* counts);
  bool has_strips() const { return !counts_.empty(); }

  bool get(uint8_t& byte) override;
  size_t read(uint8_t* bytes, size_t n) override;
  // Skips what is left of the current strip and enters the next one; false on
  // the last strip or when the data ends. Without strips: true.
  bool next_strip();

 private:
  bool next_block();

  CIP_SrcBuffer* src_;
  const uint8_t* block_ = nullptr;
  uint64_t length_ = 0;
  uint64_t position_ = 0;
  uint64_t offset_ = 0;     // stream offset of the next byte
  uint64_t strip_end_ = 0;  // stream offset where the current strip ends
  uint32_t strip_ = 0;
  bool ended_ = false;
  CIP_Vector<unsigned int> counts_;
};

}  // namespace cip
