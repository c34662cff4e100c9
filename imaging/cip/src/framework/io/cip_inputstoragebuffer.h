// Read-ahead in front of an input storage, so that many small reads (tag
// parsing, byte-wise decoders) do not reach the file one by one.
#pragma once
#include "framework/io/cip_decorator.h"
#include "framework/io/cip_streambuffer.h"

namespace cip {

class CIP_InputStorageBuffer : public CIP_InputStorageDecorator, public CIP_Bufferable {
 public:
  explicit CIP_InputStorageBuffer(CIP_Manager* manager) : CIP_InputStorageDecorator(manager), buffer_(manager) {}
  using CIP_InputStorageDecorator::initiate;
  bool initiate(CIP_InputStorage* inner, int64_t capacity);
  bool terminate() override;

  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t skip(int64_t n) override;
  int64_t position() const override { return buffer_.position; }
  int64_t move(int64_t delta) override;
  bool eof() const override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  bool to_begin() override;
  bool to_end() override;
  bool unget() override { return move(-1) == -1; }

  int64_t capacity() const override { return buffer_.capacity; }
  int64_t resize(int64_t n) override { return buffer_.resize(n); }
  bool fill() override;

  // Refills the area from the current position; large reads bypass it.
  int64_t read_through(void* dest, int64_t n);

 private:
  int64_t take(void* dest, int64_t n);
  void restart_at(int64_t offset) { buffer_.start = buffer_.end = buffer_.position = offset; }

  CIP_StreamBuffer buffer_;
};

}  // namespace cip
