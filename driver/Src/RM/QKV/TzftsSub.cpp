/*
 * Intrusive doubly linked list operations that only relink nodes, so their memory stays with the
 * caller; front and back are both null when the list is empty, and a move is an unlink followed by
 * a push.
 */
#include "TzftsSub.h"

void TzFtsSub_Unlink(TZFTSPOOL* pool, TZFTSNODE* node) {
  // A null link means the node is at that end, so node must be in this pool's list: a detached one
  // would set front and back to null.
  if (node->prev) node->prev->next = node->next;
  else pool->front = node->next;
  if (node->next) node->next->prev = node->prev;
  else pool->back = node->prev;
  node->prev = node->next = nullptr;
}

void TzFtsSub_PushFront(TZFTSPOOL* pool, TZFTSNODE* node) {
  node->prev = nullptr;
  node->next = pool->front;
  if (pool->front) pool->front->prev = node;
  pool->front = node;
  if (!pool->back) pool->back = node;
}

void TzFtsSub_PushBack(TZFTSPOOL* pool, TZFTSNODE* node) {
  node->next = nullptr;
  node->prev = pool->back;
  if (pool->back) pool->back->next = node;
  pool->back = node;
  if (!pool->front) pool->front = node;
}

void TzFtsSub_MoveToFront(TZFTSPOOL* pool, TZFTSNODE* node) {
  if (pool->front == node) return;
  TzFtsSub_Unlink(pool, node);
  TzFtsSub_PushFront(pool, node);
}

void TzFtsSub_MoveToBack(TZFTSPOOL* pool, TZFTSNODE* node) {
  if (pool->back == node) return;
  TzFtsSub_Unlink(pool, node);
  TzFtsSub_PushBack(pool, node);
}

void TzFtsSub_ClearTags(TZFTSNODE* node) {
  node->firstTag = 0;
  node->secondTag = 0;
  node->thirdTag = 0;
}
