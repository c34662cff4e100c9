// Equal memory blocks that hold the bytes of a memory storage. Blocks are never
// moved, so growing does not copy what is written.
#pragma once
#include "framework/container/cip_countedptr.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_MemoryBlockVector : public CIP_Vector<unsigned char*> {
 public:
  CIP_MemoryBlockVector(CIP_Manager* manager, int64_t block_size);
  ~CIP_MemoryBlockVector() override;
  CIP_MemoryBlockVector(const CIP_MemoryBlockVector&) = delete;
  CIP_MemoryBlockVector& operator=(const CIP_MemoryBlockVector&) = delete;

  int64_t block_size() const { return block_size_; }
  // Bytes written so far.
  int64_t length() const { return length_ < 0 ? 0 : length_; }
  void set_length(int64_t length) { length_ = length; }
  int64_t max_length() const { return max_length_; }
  // Appends one block; null when the vector is full or memory runs out.
  unsigned char* add_block();

 private:
  int64_t block_size_;
  int64_t length_ = 0;
  int64_t max_length_;
};

// The memory output storage and every input storage over it share the blocks;
// the last holder frees them.
typedef CIP_CountedPtr<CIP_MemoryBlockVector> CIP_MemoryBlockVectorHandle;

}  // namespace cip
