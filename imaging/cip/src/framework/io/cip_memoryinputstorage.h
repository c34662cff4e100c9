// An input storage over the blocks of a memory output storage.
#pragma once
#include "framework/io/cip_inputstorage.h"
#include "framework/io/cip_memoryblockvector.h"

namespace cip {

class CIP_MemoryInputStorage : public CIP_InputStorage {
 public:
  explicit CIP_MemoryInputStorage(CIP_Manager* manager) : CIP_InputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return !handle_; }
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t position() const override { return position_; }
  int64_t move(int64_t delta) override;
  // The length is read at each call: bytes written later are seen.
  int64_t size() const override { return handle_ ? handle_->length() : 0; }
  bool to_begin() override;
  bool to_end() override;

  bool initiate(const CIP_MemoryBlockVectorHandle& handle);

 private:
  int64_t position_ = 0;
  CIP_MemoryBlockVectorHandle handle_;
};

}  // namespace cip
