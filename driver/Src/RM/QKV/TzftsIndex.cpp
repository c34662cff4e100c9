/*
 * Mirrors the pool's block list so that its questions are answered without walking it. Each listed
 * node has a key that grows from front to back and selects a slot; a tree of maxima over the slots
 * finds the first block large enough, and two hash maps find blocks by start and end offset. New
 * ends of the list get keys beyond the current ones, and the slots are laid out again when a key
 * falls outside them.
 */
#include "TzftsIndex.h"

#include <algorithm>
#include <new>

// Nodes handed to the index must come from NewNode, since the key is reached by casting the node's
// address.
struct TzFtsIndex::Entry {
  TZFTSNODE node;  // first: a node's address is its entry's
  int64_t key;
};

namespace {

constexpr int64_t kNoKey = INT64_MIN;  // a node not in the index
constexpr size_t kBlock = 1024;

}  // namespace

TzFtsIndex::TzFtsIndex() = default;
TzFtsIndex::~TzFtsIndex() = default;

TZFTSNODE* TzFtsIndex::NewNode(uint64_t offset, DWORD size) {
  if (!free_) {
    std::unique_ptr<Entry[]> block(new (std::nothrow) Entry[kBlock]);
    if (!block) return nullptr;
    try {
      blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    // Chained from the last entry down, so nodes are handed out in rising address order. Blocks
    // never move, so node pointers stay valid while the index lives.
    for (size_t i = kBlock; i-- > 0;) {
      blocks_.back()[i].node.next = free_;
      free_ = &blocks_.back()[i].node;
    }
  }
  TZFTSNODE* node = free_;
  free_ = node->next;
  *node = TZFTSNODE{};
  node->offset = offset;
  node->size = size;
  reinterpret_cast<Entry*>(node)->key = kNoKey;
  return node;
}

void TzFtsIndex::FreeNode(TZFTSNODE* node) {
  if (!node) return;
  // A node still listed is taken out first; otherwise the tables would point at a free node.
  Drop(node);
  node->next = free_;
  free_ = node;
}

int64_t TzFtsIndex::NextKey(int step) {
  if (count_ == 0) {
    front_ = back_ = 0;
    if (cap_ == 0 || -base_ < 0 || -base_ >= int64_t(cap_)) Relayout();
    return 0;
  }
  // Removals do not pull front_ and back_ inward, so gaps can remain between keys; a new layout
  // closes them.
  const int64_t key = (step > 0 ? back_ : front_) + step;
  if (key - base_ < 0 || key - base_ >= int64_t(cap_)) Relayout();
  // Read from the members and not from key, because Relayout may have renumbered both ends.
  return step > 0 ? ++back_ : --front_;
}

// The nodes keep their order with keys 0, 1, ... in the middle of room for
// twice as many, so that a new layout comes only after half as many moves
// as there are nodes.
void TzFtsIndex::Relayout() {
  std::vector<std::pair<TZFTSNODE*, uint32_t>> live;
  live.reserve(count_);
  for (size_t s = 0; s < cap_; ++s)
    if (slots_[s]) live.emplace_back(slots_[s], largest_[cap_ + s]);
  size_t cap = 64;
  while (cap < 2 * (live.size() + 1)) cap *= 2;
  cap_ = cap;
  slots_.assign(cap, nullptr);
  largest_.assign(2 * cap, 0);
  // With 100 nodes the capacity is 256 and base_ is -78, so keys 0 to 99 take slots 78 to 177 and
  // 78 slots stay free on either side.
  base_ = -int64_t((cap - live.size()) / 2);
  for (size_t i = 0; i < live.size(); ++i) {
    reinterpret_cast<Entry*>(live[i].first)->key = int64_t(i);
    slots_[size_t(int64_t(i) - base_)] = live[i].first;
    largest_[cap + size_t(int64_t(i) - base_)] = live[i].second;
  }
  // Runs downward so that both children are final before their parent is computed.
  for (size_t j = cap - 1; j >= 1; --j) largest_[j] = std::max(largest_[2 * j], largest_[2 * j + 1]);
  front_ = 0;
  back_ = live.empty() ? 0 : int64_t(live.size()) - 1;
}

void TzFtsIndex::SetSlot(int64_t key, TZFTSNODE* node, uint32_t leaf) {
  size_t j = size_t(key - base_);
  slots_[j] = node;
  j += cap_;
  largest_[j] = leaf;
  for (j /= 2; j >= 1; j /= 2) {
    const uint32_t m = std::max(largest_[2 * j], largest_[2 * j + 1]);
    // The levels above depend on this value alone, so an unchanged maximum ends the climb.
    if (largest_[j] == m) break;
    largest_[j] = m;
  }
}

void TzFtsIndex::Put(TZFTSNODE* node, int64_t key) {
  reinterpret_cast<Entry*>(node)->key = key;
  ++count_;
  SetSlot(key, node, node->size + 1);
  byStart_[node->offset] = node;
  byEnd_[node->offset + node->size] = node;
}

void TzFtsIndex::Drop(TZFTSNODE* node) {
  int64_t& key = reinterpret_cast<Entry*>(node)->key;
  if (key == kNoKey) return;
  SetSlot(key, nullptr, 0);
  key = kNoKey;
  --count_;
  auto s = byStart_.find(node->offset);
  // The entry may already belong to another node: when allocate swaps the shapes of two blocks,
  // the first Reshape takes over the second block's offsets.
  if (s != byStart_.end() && s->second == node) byStart_.erase(s);
  auto e = byEnd_.find(node->offset + node->size);
  if (e != byEnd_.end() && e->second == node) byEnd_.erase(e);
}

// To a new end of the list, its shape unchanged.
void TzFtsIndex::Move(TZFTSNODE* node, int step) {
  int64_t& at = reinterpret_cast<Entry*>(node)->key;
  if (at == kNoKey) return;
  const int64_t key = NextKey(step);  // may lay the slots out afresh
  // Read after NextKey: a new layout rewrites the key that at refers to, and the leaf has to come
  // from the new slot.
  const uint32_t leaf = largest_[cap_ + size_t(at - base_)];
  SetSlot(at, nullptr, 0);
  at = key;
  SetSlot(key, node, leaf);
}

void TzFtsIndex::AddBack(TZFTSNODE* node) { Put(node, NextKey(1)); }

void TzFtsIndex::AddFront(TZFTSNODE* node) { Put(node, NextKey(-1)); }

void TzFtsIndex::Remove(TZFTSNODE* node) { Drop(node); }

void TzFtsIndex::ToBack(TZFTSNODE* node) { Move(node, 1); }

void TzFtsIndex::ToFront(TZFTSNODE* node) { Move(node, -1); }

// A listed node keeps its key and so its place in the order. The old entries are dropped while the
// old offset and size still stand.
void TzFtsIndex::Reshape(TZFTSNODE* node, uint64_t offset, DWORD size) {
  const int64_t key = reinterpret_cast<Entry*>(node)->key;
  if (key == kNoKey) {
    node->offset = offset;
    node->size = size;
    return;
  }
  Drop(node);
  node->offset = offset;
  node->size = size;
  Put(node, key);
}

TZFTSNODE* TzFtsIndex::FirstFit(DWORD size) const {
  // The first test of size keeps size + 1 from wrapping to 0, which would match empty slots. The
  // root holds the largest leaf, so one comparison tells whether anything fits.
  if (cap_ == 0 || size >= 0xFFFFFFFFu || largest_[1] < size + 1) return nullptr;
  const uint32_t want = size + 1;
  // Going left whenever the left half can serve gives the lowest key, the block nearest the front.
  // For sizes 64, 128, 256 and a request of 100, 101 is sought among 65, 129, 257 and the second
  // block is returned.
  size_t j = 1;
  while (j < cap_) j = largest_[2 * j] >= want ? 2 * j : 2 * j + 1;
  return slots_[j - cap_];
}

TZFTSNODE* TzFtsIndex::FirstTouching(uint64_t start, uint64_t end, const TZFTSNODE* except) const {
  TZFTSNODE* after = nullptr;
  TZFTSNODE* before = nullptr;
  if (auto it = byStart_.find(end); it != byStart_.end() && it->second != except) after = it->second;
  if (auto it = byEnd_.find(start); it != byEnd_.end() && it->second != except) before = it->second;
  if (!after) return before;
  if (!before) return after;
  const auto key = [](const TZFTSNODE* n) { return reinterpret_cast<const Entry*>(n)->key; };
  // The smaller key is nearer the front.
  return key(after) < key(before) ? after : before;
}
