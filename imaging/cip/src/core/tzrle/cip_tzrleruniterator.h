// A cursor over the runs of one line. It reads a line of the run store in
// place and copies it into its own list only when a run is appended.
#pragma once
#include <utility>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_TZRLERunIterator {
 public:
  typedef std::pair<unsigned, unsigned> Run;
  typedef CIP_Vector<Run> Runs;

  explicit CIP_TZRLERunIterator(CIP_Manager* manager);
  // Shares the line; position is the index of the next run to take.
  CIP_TZRLERunIterator(const Runs& line, uint64_t position);
  CIP_TZRLERunIterator(const CIP_TZRLERunIterator& other);
  CIP_TZRLERunIterator& operator=(const CIP_TZRLERunIterator& other);
  ~CIP_TZRLERunIterator() = default;

  // Same runs (the same list, or equal contents) at the same position.
  bool operator==(const CIP_TZRLERunIterator& other) const;
  bool operator!=(const CIP_TZRLERunIterator& other) const { return !(*this == other); }

  // Appends a run, copying a shared line first; false when the list cannot grow.
  bool push_run(unsigned start, unsigned end);
  // Writes the runs and the terminator as one line to dst.
  bool write_line(CIP_DstBuffer* dst) const;
  // Replaces the content with the pixels set in both lines, or in either.
  bool intersect(const CIP_TZRLERunIterator& a, const CIP_TZRLERunIterator& b);
  bool unite(const CIP_TZRLERunIterator& a, const CIP_TZRLERunIterator& b);

  const Runs& runs() const { return *source_; }
  uint64_t position() const { return position_; }
  void set_position(uint64_t position) { position_ = position; }
  uint64_t count() const { return count_; }
  // True while a run remains at the position.
  bool valid() const { return position_ < count_ && position_ < source_->size(); }
  const Run& run() const { return (*source_)[static_cast<size_t>(position_)]; }
  void advance() { ++position_; }

 private:
  void clear_own();
  bool own_copy(const Runs& from);

  Runs own_;
  const Runs* source_;
  uint64_t position_ = 0;
  uint64_t count_ = 0;
};

}  // namespace cip
