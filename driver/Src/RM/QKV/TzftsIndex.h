// Look-up tables beside the glyph pool's block list, so that a placement
// costs a logarithm of the list, not a walk of it: a page of a hundred
// thousand glyphs otherwise walks the list once per glyph. The list stays
// what the allocator's rules read; the tables only answer its questions.
#pragma once
#include <cstdint>
#include <random>
#include <unordered_map>

#include "TzftsSub.h"

class TzFtsIndex {
 public:
  TzFtsIndex() = default;
  TzFtsIndex(const TzFtsIndex&) = delete;
  TzFtsIndex& operator=(const TzFtsIndex&) = delete;
  ~TzFtsIndex();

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

  struct Tree;  // nodes by list position, with the largest size below each

 private:
  Tree* Insert(Tree* t, Tree* item);
  Tree* Erase(Tree* t, int64_t key);
  void Put(TZFTSNODE* node, int64_t key);
  void Drop(TZFTSNODE* node);

  Tree* root_ = nullptr;
  std::unordered_map<const TZFTSNODE*, Tree*> items_;
  std::unordered_map<uint64_t, TZFTSNODE*> byStart_;
  std::unordered_map<uint64_t, TZFTSNODE*> byEnd_;
  int64_t front_ = 0, back_ = 0;
  std::minstd_rand priorities_{1};
};
