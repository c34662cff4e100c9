// An output storage in manager memory, grown one block at a time.
#pragma once
#include "framework/io/cip_memoryblockvector.h"
#include "framework/io/cip_outputstorage.h"

namespace cip {

class CIP_MemoryOutputStorage : public CIP_OutputStorage {
 public:
  explicit CIP_MemoryOutputStorage(CIP_Manager* manager) : CIP_OutputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return !handle_; }
  int put(uint8_t byte) override;
  int64_t write(const void* data, int64_t n) override;
  int64_t skip(int64_t n) override;
  // An input storage over the same blocks; it sees what is written later too.
  CIP_InputStorage* create_input() override;
  int64_t move(int64_t delta) override;
  int64_t position() const override { return position_; }
  int64_t size() const override { return handle_ ? handle_->length() : 0; }
  bool to_begin() override;
  bool to_end() override;

  bool initiate(int64_t block_size);

 private:
  // The block that holds the byte at position_, added when it is the next one.
  unsigned char* block_at_position();

  int64_t position_ = 0;
  CIP_MemoryBlockVectorHandle handle_;
};

}  // namespace cip
