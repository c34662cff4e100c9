// The runs of one line with a read cursor, and their writing as one line.
#pragma once
#include "core/tzrle/cip_tzrleformat.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/container/cip_vector.h"

namespace cip {

template <class Run>
class CIP_TZRLERunVectorBase : public CIP_Utility {
 public:
  explicit CIP_TZRLERunVectorBase(CIP_Manager* manager) : CIP_Utility(manager), runs_(manager) {}
  CIP_TZRLERunVectorBase(const CIP_TZRLERunVectorBase&) = delete;
  CIP_TZRLERunVectorBase& operator=(const CIP_TZRLERunVectorBase&) = delete;

  // Appends a run; a failed growth is reported by the vector and the run lost.
  bool push(uint32_t start, uint32_t end) { return runs_.push_back(Run(start, end)); }
  // The run at the cursor, advancing it; false past the last run.
  bool next(uint32_t* start, uint32_t* end) {
    if (cursor_ >= runs_.size()) return false;
    const Run& run = runs_[cursor_++];
    *start = run.start;
    *end = run.end;
    return true;
  }
  void clear() {
    runs_.clear();
    cursor_ = 0;
  }
  void rewind() { cursor_ = 0; }
  uint32_t cursor() const { return cursor_; }
  size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  const Run& operator[](size_t index) const { return runs_[index]; }

  // Writes the runs from the cursor on and the terminator as one line, over
  // as many blocks of dst as it takes.
  bool write(CIP_DstBuffer* dst) {
    if (!dst) return false;
    uint64_t remaining = cursor_ < runs_.size() ? runs_.size() - cursor_ : 0;
    uint64_t total = (remaining + 1) * 8;
    uint64_t usable = dst->block_bytes() & ~7ull;
    // A block below one pair could never take the terminator.
    if (usable == 0) return false;
    size_t index = cursor_;
    while (total > usable) {
      uint8_t* block = dst->get();
      if (!block) return false;
      for (uint64_t off = 0; off < usable; off += 8) {
        if (index >= runs_.size()) return false;
        put_pair(block + off, runs_[index].start, runs_[index].end);
        ++index;
      }
      if (!dst->release(usable)) return false;
      total -= usable;
    }
    uint8_t* block = dst->get();
    if (!block) return false;
    uint64_t off = 0;
    for (; index < runs_.size(); ++index, off += 8) put_pair(block + off, runs_[index].start, runs_[index].end);
    put_pair(block + off, CIP_TZRLE_END, CIP_TZRLE_END);
    return dst->release(off + 8);
  }

 protected:
  static void put_pair(uint8_t* p, uint32_t start, uint32_t end) {
    for (int i = 0; i < 4; ++i) {
      p[i] = static_cast<uint8_t>(start >> (8 * i));
      p[4 + i] = static_cast<uint8_t>(end >> (8 * i));
    }
  }

  uint32_t cursor_ = 0;
  CIP_Vector<Run> runs_;
};

}  // namespace cip
