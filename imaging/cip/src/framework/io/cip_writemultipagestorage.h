// Wraps an output storage for a writer that writes page after page.
#pragma once
#include "framework/io/cip_outputstorage.h"

namespace cip {

// Passes bytes and positions straight to the inner storage; the page calls write nothing
// themselves and only track state. Without an inner storage, each operation answers its failure or
// empty value instead of dereferencing null.
class CIP_WriteMultiPageStorage : public CIP_OutputStorage {
 public:
  explicit CIP_WriteMultiPageStorage(CIP_Manager* manager) : CIP_OutputStorage(manager) {}

  bool terminate() override;
  bool is_null() const override { return !inner_ || inner_->is_null(); }
  int put(uint8_t byte) override { return inner_ ? inner_->put(byte) : -1; }
  int64_t write(const void* data, int64_t n) override { return inner_ ? inner_->write(data, n) : 0; }
  int64_t skip(int64_t n) override { return inner_ ? inner_->skip(n) : 0; }
  // The new input comes from the inner storage, so it covers all that was written there, not just
  // the current page.
  CIP_InputStorage* create_input() override { return inner_ ? inner_->create_input() : nullptr; }
  int64_t move(int64_t delta) override { return inner_ ? inner_->move(delta) : 0; }
  bool seek(int64_t pos) override { return inner_ && inner_->seek(pos); }
  bool seek_end(int64_t delta) override { return inner_ && inner_->seek_end(delta); }
  int64_t position() const override { return inner_ ? inner_->position() : 0; }
  int64_t size() const override { return inner_ ? inner_->size() : 0; }
  bool to_begin() override { return inner_ && inner_->to_begin(); }
  bool to_end() override { return inner_ && inner_->to_end(); }

  // When owns, the inner storage is destroyed at terminate.
  bool initiate(CIP_OutputStorage* inner, bool owns);
  // Opens a page, ending one still open first.
  bool start_page();
  // Fails with a report when no page is open.
  bool end_page();
  // Stays true while the first page is being written, since the count rises only at end_page(); it
  // turns false once that page has ended.
  bool is_first_page() const { return page_count_ == 0; }
  uint32_t page_count() const { return page_count_; }
  bool page_open() const { return page_open_ != 0; }

 protected:
  // Null before initiate() and again after terminate().
  CIP_OutputStorage* inner_ = nullptr;
  // Pages ended so far; an open page is not included.
  uint32_t page_count_ = 0;
  uint8_t page_open_ = 0;
  uint8_t owns_ = 0;
};

}  // namespace cip
