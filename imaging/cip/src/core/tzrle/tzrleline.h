// One run-length line laid over a caller's array of 32-bit words.
#pragma once
#include "core/tzrle/tzrle.h"

namespace cip {

class TZRLELine : public TZRLE {
 public:
  TZRLELine() = default;
  // capacity is the number of words the array holds; writes stop there.
  TZRLELine(uint32_t* words, uint32_t capacity) : words_(words), capacity_(capacity) {}
  void reset() override;
  ~TZRLELine() override = default;
  // Takes the other line's cursor and word count and copies that many words;
  // false (status -1) when they do not fit this line's array.
  virtual bool copy(const TZRLELine& other);

  void set_buffer(uint32_t* words, uint32_t capacity) {
    words_ = words;
    capacity_ = capacity;
  }
  uint32_t* words() { return words_; }
  const uint32_t* words() const { return words_; }
  uint32_t capacity() const { return capacity_; }
  uint32_t cursor() const { return cursor_; }
  void set_cursor(uint32_t cursor) { cursor_ = cursor; }
  uint32_t count() const { return count_; }
  void set_count(uint32_t count) { count_ = count <= capacity_ ? count : capacity_; }

  // Appends one word; false when the array is full.
  bool put(uint32_t word);
  // Appends the run (start, end); false when it does not fit.
  bool put_run(uint32_t start, uint32_t end);
  // Appends the two terminator words.
  bool put_end();

 protected:
  uint32_t* words_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t cursor_ = 0;
  uint32_t count_ = 0;
};

}  // namespace cip
