// The block list of the glyph-pool offset allocator: nodes from the front
// (where searches start) to the back (most recently given out).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct TZFTSNODE {
  uint64_t offset;
  DWORD size;  // a multiple of 64
  WORD secondTag;
  WORD firstTag;
  BYTE thirdTag;
  TZFTSNODE* prev;  // towards the front
  TZFTSNODE* next;  // towards the back
};
static_assert(sizeof(TZFTSNODE) == 40, "block node is 40 bytes");

struct TZFTSPOOL {
  DWORD areaSize;
  TZFTSNODE* back;
  TZFTSNODE* front;
};
static_assert(sizeof(TZFTSPOOL) == 24, "pool is 24 bytes");

void TzFtsSub_Unlink(TZFTSPOOL* pool, TZFTSNODE* node);
void TzFtsSub_PushFront(TZFTSPOOL* pool, TZFTSNODE* node);
void TzFtsSub_PushBack(TZFTSPOOL* pool, TZFTSNODE* node);
void TzFtsSub_MoveToFront(TZFTSPOOL* pool, TZFTSNODE* node);
void TzFtsSub_MoveToBack(TZFTSPOOL* pool, TZFTSNODE* node);
void TzFtsSub_ClearTags(TZFTSNODE* node);
