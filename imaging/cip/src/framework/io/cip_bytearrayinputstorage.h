// An input storage over the caller's bytes, which it does not own.
#pragma once
#include "framework/io/cip_inputstorage.h"

namespace cip {

class CIP_ByteArrayInputStorage : public CIP_InputStorage {
 public:
  explicit CIP_ByteArrayInputStorage(CIP_Manager* manager) : CIP_InputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return data_ == nullptr; }
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t position() const override { return position_; }
  int64_t move(int64_t delta) override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  int64_t size() const override { return size_; }
  bool to_begin() override;
  bool to_end() override;

  bool initiate(const void* data, int64_t size);
  bool initiate(const uint8_t* begin, const uint8_t* end);
  // How many of n bytes are left to read.
  int64_t available(int64_t n) const;

 private:
  const uint8_t* data_ = nullptr;
  int64_t position_ = 0;
  int64_t size_ = 0;
};

}  // namespace cip
