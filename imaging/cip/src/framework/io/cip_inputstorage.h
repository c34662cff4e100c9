// Random-access byte sources at the start of a pipeline.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

// Marker base of every stream.
class CIP_Stream {
 public:
  virtual ~CIP_Stream() = default;
};

class CIP_InputStream : public CIP_Object, public CIP_Stream {
 public:
  explicit CIP_InputStream(CIP_Manager* manager) : CIP_Object(manager) { renew_change_stamp(); }
  // Change stamp: readers that cache what they read compare it to see whether
  // the stream now shows other data.
  uint64_t change_count() const { return *change_counter_; }
  // Milliseconds of process run time when the stamp was renewed, -1 when unknown.
  int64_t change_clock() const { return change_clock_; }
  // Shares a counter kept elsewhere; null goes back to the stream's own.
  void set_change_counter(uint64_t* counter) { change_counter_ = counter ? counter : &change_count_; }
  // True when there is nothing to read from.
  virtual bool is_null() const = 0;
  // The next byte 0..255, or -1.
  virtual int get() = 0;
  // Bytes copied, at most n.
  virtual int64_t read(void* dest, int64_t n) = 0;
  virtual int64_t skip(int64_t n) { return move(n); }
  virtual int64_t position() const = 0;
  // Relative move clamped to the data; answers the delta actually moved.
  virtual int64_t move(int64_t delta) = 0;

 protected:
  void renew_change_stamp();

 private:
  uint64_t change_count_ = 0;
  uint64_t* change_counter_ = &change_count_;
  int64_t change_clock_ = -1;
};

class CIP_MovableInputStream : public CIP_InputStream {
 public:
  explicit CIP_MovableInputStream(CIP_Manager* manager) : CIP_InputStream(manager) {}
  virtual bool eof() const {
    int64_t total = size();
    return total == 0 || position() == total;
  }
  virtual bool seek(int64_t pos) {
    if (!to_begin()) return false;
    int64_t total = size();
    int64_t want = pos < total ? pos : total;
    return move(want) == want;
  }
  virtual bool seek_end(int64_t delta) {
    if (!to_end()) return false;
    int64_t total = size();
    int64_t want = delta > -total ? delta : -total;
    return move(want) == want;
  }
  virtual int64_t size() const = 0;
  virtual bool to_begin() = 0;
  virtual bool to_end() = 0;
};

class CIP_InputStorage : public CIP_MovableInputStream {
 public:
  explicit CIP_InputStorage(CIP_Manager* manager) : CIP_MovableInputStream(manager) {}
};

}  // namespace cip
