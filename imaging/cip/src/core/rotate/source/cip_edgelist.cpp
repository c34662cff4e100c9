/*
 * Collects, for each output line, the inclusive (start, end) runs its pixels form. Work goes in a
 * fixed order: initiate makes one vector per line, add takes the pixels in ascending order, and
 * the open runs must be closed before the positions are complete or can be mirrored. The vectors
 * are created by the manager, so the list owns them and destroys and deallocates each one by hand.
 */
#include "core/rotate/source/cip_edgelist.h"

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Counted in entries, not pairs: one growth makes room for 64 runs.
constexpr size_t kGrowth = 128;

}  // namespace

bool CIP_EdgeList::CIP_EdgeVector::append(uint32_t start, uint32_t end) {
  if (count + 2 > positions.size()) {
    // A lost pair would be a lost run: a failed growth ends the building.
    if (positions.size() > 0xFFFFFFFFu - kGrowth) return false;
    if (!positions.resize(positions.size() + kGrowth, 0)) return false;
  }
  positions[count] = start;
  positions[count + 1] = end;
  count += 2;
  return true;
}

// Adding 3, 4, 4, 5, 9 and then closing stores (3, 5) and (9, 9): the gap before 9 ends the first
// run, which is appended before the new one opens.
bool CIP_EdgeList::CIP_EdgeVector::add(uint32_t i) {
  if (!open) {
    open = 1;
    open_start = i;
  } else if (i == last) {
    // Overlapping runs of one source line: the pixel is already taken.
    return true;
  } else if (i != last + 1) {
    if (!append(open_start, last)) return false;
    open_start = i;
  }
  last = i;
  return true;
}

bool CIP_EdgeList::CIP_EdgeVector::close() {
  if (!open) return true;
  if (!append(open_start, last)) return false;
  open = 0;
  return true;
}

// Reflects the pairs while swapping them from both ends inwards, so the list stays ascending: with
// width 10, (0, 2), (5, 6) becomes (3, 4), (7, 9). An open run is not touched, so close it first.
void CIP_EdgeList::CIP_EdgeVector::mirror(uint32_t width) {
  const uint32_t w = width - 1;
  for (uint32_t i = 1; i <= count / 2; i += 2) {
    uint32_t d = count - i;
    // Read all four first: the middle pair of an odd count is its own partner.
    uint32_t s = positions[i - 1], e = positions[i], ds = positions[d - 1], de = positions[d];
    positions[i - 1] = w - de;
    positions[i] = w - ds;
    positions[d - 1] = w - e;
    positions[d] = w - s;
  }
}

CIP_EdgeList::~CIP_EdgeList() { release(); }

void CIP_EdgeList::release() {
  for (size_t k = 0; k < vectors_.size(); ++k) {
    CIP_EdgeVector* v = vectors_[k];
    vectors_[k] = nullptr;
    if (v) {
      v->~CIP_EdgeVector();
      manager_->deallocate(v);
    }
  }
  vectors_.release();
  size_ = 0;
}

bool CIP_EdgeList::terminate() {
  release();
  return true;
}

// After a failed creation the remaining slots stay null; release skips them, but operator[] and
// close_runs do not, so use the list only after true.
bool CIP_EdgeList::initiate(uint64_t n) {
  if (n > vectors_.max_size()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR, "CIP_Vector<T>::resize()");
    return false;
  }
  if (!vectors_.resize(static_cast<size_t>(n), nullptr)) return false;
  size_ = n;
  for (size_t k = 0; k < n; ++k) {
    vectors_[k] = manager_->create<CIP_EdgeVector>();
    if (!vectors_[k]) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_EdgeList::initiate()");
      return false;
    }
  }
  return true;
}

bool CIP_EdgeList::close_runs() {
  for (size_t k = 0; k < vectors_.size(); ++k)
    if (!vectors_[k]->close()) return false;
  return true;
}

}  // namespace cip
