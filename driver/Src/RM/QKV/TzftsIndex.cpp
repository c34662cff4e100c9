#include "TzftsIndex.h"

#include <algorithm>

struct TzFtsIndex::Tree {
  int64_t key;  // position in the list: smaller is nearer the front
  DWORD size;
  DWORD largest;  // the largest size in this subtree
  uint32_t priority;
  TZFTSNODE* node;
  Tree* left = nullptr;
  Tree* right = nullptr;
};

namespace {

using Tree = TzFtsIndex::Tree;

DWORD Largest(const Tree* t) { return t ? t->largest : 0; }

void Update(Tree* t) { t->largest = std::max({t->size, Largest(t->left), Largest(t->right)}); }

// Splits into the keys below `key` and the rest.
void Split(Tree* t, int64_t key, Tree** below, Tree** rest) {
  if (!t) {
    *below = *rest = nullptr;
  } else if (t->key < key) {
    Split(t->right, key, &t->right, rest);
    Update(t);
    *below = t;
  } else {
    Split(t->left, key, below, &t->left);
    Update(t);
    *rest = t;
  }
}

Tree* Join(Tree* a, Tree* b) {
  if (!a) return b;
  if (!b) return a;
  if (a->priority > b->priority) {
    a->right = Join(a->right, b);
    Update(a);
    return a;
  }
  b->left = Join(a, b->left);
  Update(b);
  return b;
}

void FreeAll(Tree* t) {
  if (!t) return;
  FreeAll(t->left);
  FreeAll(t->right);
  delete t;
}

}  // namespace

TzFtsIndex::~TzFtsIndex() { FreeAll(root_); }

TzFtsIndex::Tree* TzFtsIndex::Insert(Tree* t, Tree* item) {
  Tree *below = nullptr, *rest = nullptr;
  Split(t, item->key, &below, &rest);
  return Join(Join(below, item), rest);
}

TzFtsIndex::Tree* TzFtsIndex::Erase(Tree* t, int64_t key) {
  Tree *below = nullptr, *rest = nullptr, *item = nullptr, *above = nullptr;
  Split(t, key, &below, &rest);
  Split(rest, key + 1, &item, &above);
  delete item;
  return Join(below, above);
}

void TzFtsIndex::Put(TZFTSNODE* node, int64_t key) {
  auto* item = new Tree{key, node->size, node->size, static_cast<uint32_t>(priorities_()), node};
  root_ = Insert(root_, item);
  items_[node] = item;
  byStart_[node->offset] = node;
  byEnd_[node->offset + node->size] = node;
}

void TzFtsIndex::Drop(TZFTSNODE* node) {
  auto it = items_.find(node);
  if (it == items_.end()) return;
  root_ = Erase(root_, it->second->key);
  items_.erase(it);
  auto s = byStart_.find(node->offset);
  if (s != byStart_.end() && s->second == node) byStart_.erase(s);
  auto e = byEnd_.find(node->offset + node->size);
  if (e != byEnd_.end() && e->second == node) byEnd_.erase(e);
}

void TzFtsIndex::AddBack(TZFTSNODE* node) { Put(node, items_.empty() ? 0 : ++back_); }

void TzFtsIndex::AddFront(TZFTSNODE* node) { Put(node, items_.empty() ? 0 : --front_); }

void TzFtsIndex::Remove(TZFTSNODE* node) { Drop(node); }

void TzFtsIndex::ToBack(TZFTSNODE* node) {
  Drop(node);
  AddBack(node);
}

void TzFtsIndex::ToFront(TZFTSNODE* node) {
  Drop(node);
  AddFront(node);
}

void TzFtsIndex::Reshape(TZFTSNODE* node, uint64_t offset, DWORD size) {
  auto it = items_.find(node);
  if (it == items_.end()) {
    node->offset = offset;
    node->size = size;
    return;
  }
  const int64_t key = it->second->key;
  Drop(node);
  node->offset = offset;
  node->size = size;
  Put(node, key);
}

TZFTSNODE* TzFtsIndex::FirstFit(DWORD size) const {
  for (const Tree* t = root_; t;) {
    if (Largest(t->left) >= size) t = t->left;
    else if (t->size >= size) return t->node;
    else if (Largest(t->right) >= size) t = t->right;
    else break;
  }
  return nullptr;
}

TZFTSNODE* TzFtsIndex::FirstTouching(uint64_t start, uint64_t end, const TZFTSNODE* except) const {
  TZFTSNODE* after = nullptr;
  TZFTSNODE* before = nullptr;
  if (auto it = byStart_.find(end); it != byStart_.end() && it->second != except) after = it->second;
  if (auto it = byEnd_.find(start); it != byEnd_.end() && it->second != except) before = it->second;
  if (!after) return before;
  if (!before) return after;
  return items_.at(after)->key < items_.at(before)->key ? after : before;
}
