// The strips of a TIFF image read as one stream, forward only.
#pragma once
#include "framework/container/cip_vector.h"
#include "framework/io/cip_decorator.h"

namespace cip {

class CIP_StripCombineInputStorage : public CIP_InputStorageDecorator {
 public:
  explicit CIP_StripCombineInputStorage(CIP_Manager* manager)
      : CIP_InputStorageDecorator(manager), offsets_(manager), counts_(manager) {}
  using CIP_InputStorageDecorator::initiate;

  bool terminate() override { return true; }
  bool is_null() const override { return !pointer_ || pointer_->is_null(); }
  // The stream cannot answer single bytes, positions or sizes.
  int get() override { return 0; }
  int64_t read(void* dest, int64_t n) override;
  int64_t position() const override { return 0; }
  int64_t move(int64_t) override { return 0; }
  bool eof() const override { return false; }
  bool seek(int64_t pos) override;
  bool seek_end(int64_t) override { return false; }
  int64_t size() const override { return 0; }
  // Goes back to the first strip's offset only; the strip being read stays.
  bool to_begin() override;
  bool to_end() override { return false; }

  // offsets and counts must have the same, non-zero, number of entries.
  virtual bool initiate(CIP_InputStorage* inner, const CIP_Vector<uint32_t>& offsets,
                        const CIP_Vector<uint32_t>& counts);

 private:
  int64_t read_strip(uint8_t* dest, int64_t n);
  bool next_strip();

  CIP_Vector<uint32_t> offsets_;
  CIP_Vector<uint32_t> counts_;
  uint64_t strip_count_ = 0;
  uint32_t strip_ = 0;
  int64_t consumed_ = 0;
};

}  // namespace cip
