// The runs of every output line of a run-length rotation, collected before
// the first line is written.
#pragma once
#include <cstdint>

#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_EdgeList : public CIP_Object {
 public:
  // The (start, end) pairs of one output line, ascending; the open run is
  // the one still growing while consecutive source lines continue it.
  class CIP_EdgeVector {
   public:
    explicit CIP_EdgeVector(CIP_Manager* manager) : positions(manager) {}
    virtual ~CIP_EdgeVector() = default;

    // Appends (start, end), growing the positions by 128 entries when full;
    // false, with the list unchanged, when they cannot grow.
    bool append(uint32_t start, uint32_t end);
    // Extends the open run with source line i or starts a new one; false when
    // a finished run cannot be appended.
    bool add(uint32_t i);
    // Appends the open run, if any; false when it cannot be appended.
    bool close();
    // Turns the list end for end within width.
    void mirror(uint32_t width);

    uint32_t count = 0;
    uint8_t open = 0;
    uint32_t open_start = 0;
    uint32_t last = 0;
    CIP_Vector<unsigned int> positions;
  };

  explicit CIP_EdgeList(CIP_Manager* manager) : CIP_Object(manager), vectors_(manager) {}
  ~CIP_EdgeList() override;
  bool terminate() override;
  bool initiate(uint64_t n);

  // Closes every open run; false at the first one that cannot be appended.
  bool close_runs();

  uint64_t size() const { return size_; }
  CIP_EdgeVector& operator[](uint64_t index) { return *vectors_[static_cast<size_t>(index)]; }

 private:
  void release();

  uint64_t size_ = 0;
  CIP_Vector<CIP_EdgeVector*> vectors_;
};

}  // namespace cip
