/*
 * Reads, extends, combines and writes the runs of one line. source_ points either at a line owned
 * elsewhere, which must outlive the cursor, or at own_; whenever own_ has runs, source_ points at
 * it. push_run() moves from the shared line to a private copy, while intersect() and unite() build
 * a new private list and set the position back to 0. Both expect their inputs in ascending order.
 */
#include "core/tzrle/cip_tzrleruniterator.h"

#include <algorithm>

#include "core/tzrle/cip_tzrleformat.h"

namespace cip {

CIP_TZRLERunIterator::CIP_TZRLERunIterator(CIP_Manager* manager) : own_(manager), source_(&own_) {}

// Takes the line's manager so that push_run() can later allocate a private copy.
CIP_TZRLERunIterator::CIP_TZRLERunIterator(const Runs& line, uint64_t position)
    : own_(line.manager()), source_(&line), position_(position), count_(line.size()) {}

// A source_ that points at the other cursor's own_ must be redirected to this own_, or it would
// dangle once the other is gone. A shared line stays shared.
CIP_TZRLERunIterator::CIP_TZRLERunIterator(const CIP_TZRLERunIterator& other)
    : own_(other.own_), source_(other.source_ == &other.own_ ? &own_ : other.source_),
      position_(other.position_), count_(other.count_) {
  if (!own_.empty()) source_ = &own_;
}

CIP_TZRLERunIterator& CIP_TZRLERunIterator::operator=(const CIP_TZRLERunIterator& other) {
  if (this == &other) return *this;
  own_ = other.own_;
  source_ = !own_.empty() || other.source_ == &other.own_ ? &own_ : other.source_;
  position_ = other.position_;
  count_ = other.count_;
  return *this;
}

// Compares the position first, then list identity, and looks at the runs only when the lists are
// distinct objects.
bool CIP_TZRLERunIterator::operator==(const CIP_TZRLERunIterator& other) const {
  if (position_ != other.position_) return false;
  if (source_ == other.source_) return true;
  const Runs& a = *source_;
  const Runs& b = *other.source_;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void CIP_TZRLERunIterator::clear_own() {
  own_.clear();
  source_ = &own_;
  position_ = 0;
  count_ = 0;
}

bool CIP_TZRLERunIterator::own_copy(const Runs& from) {
  if (!own_.assign(from.begin(), from.end())) {
    own_.clear();
    return false;
  }
  return true;
}

bool CIP_TZRLERunIterator::push_run(unsigned start, unsigned end) {
  // An empty own_ means the line may still be shared. source_ switches only after the copy
  // succeeded, so on failure the cursor still reads the shared line.
  if (own_.empty()) {
    if (source_ != &own_ && !own_copy(*source_)) return false;
    source_ = &own_;
  }
  if (!own_.push_back(Run(start, end))) return false;
  ++count_;
  return true;
}

// Starts at the first run whatever the position is. With 4 runs and 16-byte blocks, total is 40:
// two full blocks carry the runs, and a third carries only the 8-byte terminator.
bool CIP_TZRLERunIterator::write_line(CIP_DstBuffer* dst) const {
  if (!dst) return false;
  const Runs& runs = *source_;
  uint64_t n = runs.size();
  uint64_t total = n * 8 + 8;
  uint64_t block = dst->block_bytes() & ~7ull;
  // A block below one pair could never take the terminator.
  if (block == 0) return false;
  uint64_t index = 0;
  auto put = [&](uint8_t* p) {
    uint32_t s = 0, e = 0;
    if (index < count_ && index < n) {
      s = runs[static_cast<size_t>(index)].first;
      e = runs[static_cast<size_t>(index)].second;
    }
    ++index;
    for (int i = 0; i < 4; ++i) {
      p[i] = static_cast<uint8_t>(s >> (8 * i));
      p[4 + i] = static_cast<uint8_t>(e >> (8 * i));
    }
  };
  // total includes the terminator, so these full blocks hold runs only and the last block has room
  // for the closing pair.
  while (total > block) {
    uint8_t* p = dst->get();
    if (!p) return false;
    for (uint64_t off = 0; off < block; off += 8) put(p + off);
    if (!dst->release(block)) return false;
    total -= block;
  }
  uint8_t* p = dst->get();
  if (!p) return false;
  uint64_t off = 0;
  // put advances index.
  while (index < n) {
    put(p + off);
    off += 8;
  }
  for (int i = 0; i < 8; ++i) p[off + i] = 0xFF;
  return dst->release(off + 8);
}

// Walks both lists together. (2,9) with (4,5),(8,12) gives (4,5) and (8,9). If an append fails,
// the runs found so far remain.
bool CIP_TZRLERunIterator::intersect(const CIP_TZRLERunIterator& a, const CIP_TZRLERunIterator& b) {
  // a or b may be this cursor: work from copies of their lists.
  Runs ra(own_.manager()), rb(own_.manager());
  if (!ra.assign(a.source_->begin(), a.source_->end()) || !rb.assign(b.source_->begin(), b.source_->end())) {
    clear_own();
    return false;
  }
  clear_own();
  size_t i = 0, j = 0;
  while (i < ra.size() && j < rb.size()) {
    unsigned s = std::max(ra[i].first, rb[j].first);
    unsigned e = std::min(ra[i].second, rb[j].second);
    if (s <= e) {
      if (!own_.push_back(Run(s, e))) return false;
      ++count_;
    }
    // The run that ends first cannot meet anything further, so only its list moves on; equal ends
    // move both.
    if (ra[i].second < rb[j].second) {
      ++i;
    } else if (rb[j].second < ra[i].second) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  return true;
}

bool CIP_TZRLERunIterator::unite(const CIP_TZRLERunIterator& a, const CIP_TZRLERunIterator& b) {
  Runs ra(own_.manager()), rb(own_.manager());
  if (!ra.assign(a.source_->begin(), a.source_->end()) || !rb.assign(b.source_->begin(), b.source_->end())) {
    clear_own();
    return false;
  }
  clear_own();
  if (ra.empty() || rb.empty()) {
    const Runs& other = ra.empty() ? rb : ra;
    if (!own_copy(other)) return false;
    // own_copy() does not touch count_, and valid() would report no runs without this.
    count_ = own_.size();
    return true;
  }
  size_t i = 0, j = 0;
  while (i < ra.size() || j < rb.size()) {
    bool take_a = j >= rb.size() || (i < ra.size() && ra[i].first <= rb[j].first);
    Run cur = take_a ? ra[i++] : rb[j++];
    // Half-open ends: a run starting right after the current end joins it.
    for (;;) {
      // Computed in 64 bits so that an end of 0xFFFFFFFF does not wrap to 0. (2,4) and (5,7) join
      // into (2,7) because 5 <= 4 + 1, while a run from 10 stays separate.
      uint64_t limit = static_cast<uint64_t>(cur.second) + 1;
      if (i < ra.size() && ra[i].first <= limit) {
        // max keeps the longer end when the joined run lies inside the current one: (2,9) with
        // (3,4) stays (2,9).
        cur.second = std::max(cur.second, ra[i++].second);
      } else if (j < rb.size() && rb[j].first <= limit) {
        cur.second = std::max(cur.second, rb[j++].second);
      } else {
        break;
      }
    }
    if (!own_.push_back(cur)) return false;
    ++count_;
  }
  return true;
}

}  // namespace cip
