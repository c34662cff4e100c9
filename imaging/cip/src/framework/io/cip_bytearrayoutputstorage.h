// An output storage over the caller's byte array: it never allocates, grows or
// frees the array, and writes stop at its end.
#pragma once
#include "framework/io/cip_outputstorage.h"

namespace cip {

class CIP_ByteArrayOutputStorage : public CIP_OutputStorage {
 public:
  explicit CIP_ByteArrayOutputStorage(CIP_Manager* manager) : CIP_OutputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return data_ == nullptr; }
  int put(uint8_t byte) override;
  int64_t write(const void* data, int64_t n) override;
  // Advances within the capacity without writing; the bytes passed keep what the array held.
  int64_t skip(int64_t n) override;
  // A reader of the whole array, written or not.
  CIP_InputStorage* create_input() override;
  int64_t move(int64_t delta) override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  int64_t position() const override { return position_; }
  int64_t size() const override { return size_; }
  bool to_begin() override;
  bool to_end() override;

  bool initiate(void* data, int64_t capacity);
  bool initiate(uint8_t* begin, uint8_t* end);
  // How many of n bytes fit from the position on.
  int64_t available(int64_t n) const;

 private:
  void advance(int64_t n);

  uint8_t* data_ = nullptr;
  int64_t position_ = 0;
  int64_t capacity_ = 0;
  int64_t size_ = 0;
};

}  // namespace cip
