// Presents the byte output of an engine as an input storage, running the
// engine only as far as a read needs.
#pragma once
#include "framework/io/cip_inputstorage.h"

namespace cip {

class CIP_Engine;
class CIP_MemoryOutputStorage;

class CIP_DstEngineInputStorage : public CIP_InputStorage {
 public:
  static constexpr int64_t kBlockBytes = 8192;

  explicit CIP_DstEngineInputStorage(CIP_Manager* manager) : CIP_InputStorage(manager) {}
  bool initiate(CIP_Engine* engine);
  bool terminate() override;
  bool is_null() const override { return !input_ || input_->is_null(); }
  int get() override;
  int64_t read(void* dest, int64_t n) override;
  int64_t skip(int64_t n) override;
  int64_t position() const override { return input_ ? input_->position() : 0; }
  int64_t move(int64_t delta) override;
  bool eof() const override;
  bool seek(int64_t pos) override;
  bool seek_end(int64_t delta) override;
  int64_t size() const override;
  bool to_begin() override { return input_ && input_->to_begin(); }
  bool to_end() override;

 private:
  // Runs the writer until n bytes lie ahead of the position, or it is done.
  void ensure(int64_t n);
  void complete() const;
  bool step() const;

  CIP_Engine* writer_ = nullptr;
  mutable bool done_ = false;
  CIP_MemoryOutputStorage* output_ = nullptr;
  CIP_InputStorage* input_ = nullptr;
};

}  // namespace cip
