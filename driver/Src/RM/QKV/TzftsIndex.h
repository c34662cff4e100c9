// Look-up tables beside the glyph pool's block list, so that a placement
// costs a logarithm of the list, not a walk of it: a page of a hundred
// thousand glyphs otherwise walks the list once per glyph. The list stays
// what the allocator's rules read; the tables only answer its questions.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "TzftsSub.h"

class TzFtsIndex {
 public:
  TzFtsIndex();
  ~TzFtsIndex();
  TzFtsIndex(const TzFtsIndex&) = delete;
  TzFtsIndex& operator=(const TzFtsIndex&) = delete;

  // The list's nodes are kept here in blocks, each beside its key, and go
  // with the index: a node costs its record and its key, not an allocation
  // of its own and a map entry. Null without memory; zeroed but for the
  // offset and size.
  TZFTSNODE* NewNode(uint64_t offset, DWORD size);
  void FreeNode(TZFTSNODE* node);

  // The list's order: a node put at the back or the front of the list.
  void AddBack(TZFTSNODE* node);
  void AddFront(TZFTSNODE* node);
  void Remove(TZFTSNODE* node);
  void ToBack(TZFTSNODE* node);
  void ToFront(TZFTSNODE* node);
  // A node whose offset or size changed.
  void Reshape(TZFTSNODE* node, uint64_t offset, DWORD size);

  // The first node from the front whose size is at least `size`.
  TZFTSNODE* FirstFit(DWORD size) const;
  // The node starting at `end` or ending at `start` (not `except`) that
  // comes first from the front.
  TZFTSNODE* FirstTouching(uint64_t start, uint64_t end, const TZFTSNODE* except) const;

 private:
  // A key for a node going to the back (+1) or the front (-1); the slots are
  // laid out afresh when the key would fall outside them.
  int64_t NextKey(int step);
  void Relayout();
  void SetSlot(int64_t key, TZFTSNODE* node, uint32_t leaf);
  void Put(TZFTSNODE* node, int64_t key);
  void Drop(TZFTSNODE* node);
  void Move(TZFTSNODE* node, int step);

  // Nodes by list position in slots, key - base_ the slot; over them a
  // tree of the largest size + 1 below each (0 for no node), its leaves
  // from cap_ on. Sizes are multiples of 64 below 2^32, so size + 1 fits.
  std::vector<TZFTSNODE*> slots_;
  std::vector<uint32_t> largest_;
  size_t cap_ = 0;
  int64_t base_ = 0;
  int64_t front_ = 0, back_ = 0;
  struct Entry;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  TZFTSNODE* free_ = nullptr;  // chained through next
  size_t count_ = 0;           // nodes in the index
  std::unordered_map<uint64_t, TZFTSNODE*> byStart_;
  std::unordered_map<uint64_t, TZFTSNODE*> byEnd_;
};
