#include "Tzfts.h"

#include <utility>

#include "psmem.h"

namespace {

constexpr DWORD kUnit = 64;

TZFTSNODE* first_fit(const TZFTSPOOL* pool, DWORD request) {
  for (TZFTSNODE* n = pool->front; n; n = n->next)
    if (n->size >= request) return n;
  return nullptr;
}

// A node lying directly after or directly before [start, end) in the area.
TZFTSNODE* touching(const TZFTSPOOL* pool, uint64_t start, uint64_t end, const TZFTSNODE* except) {
  for (TZFTSNODE* n = pool->front; n; n = n->next)
    if (n != except && (n->offset == end || n->offset + n->size == start)) return n;
  return nullptr;
}

WORD allocate(TZFTSPOOL* pool, DWORD request) {
  if (TZFTSNODE* n = first_fit(pool, request)) {
    if (n->size == request) {
      TzFtsSub_MoveToBack(pool, n);
      return TZFTS_OK;
    }
    TZFTSNODE* tail = TzFtsSub_NewNode(n->offset + n->size - request, request);
    if (!tail) return TZFTS_NO_MEMORY;
    TzFtsSub_PushBack(pool, tail);
    n->size -= request;
    TzFtsSub_ClearTags(n);
    TzFtsSub_MoveToFront(pool, n);
    return TZFTS_OK;
  }
  for (;;) {
    TZFTSNODE* f = pool->front;
    TZFTSNODE* x = touching(pool, f->offset, f->offset + f->size, f);
    if (!x) return TZFTS_NO_ROOM;
    if (x->offset + x->size == f->offset) {
      // Keep the front at the lower offset.
      std::swap(f->offset, x->offset);
      std::swap(f->size, x->size);
    }
    f->size += x->size;
    TzFtsSub_Unlink(pool, x);
    if (f->size > request) {
      x->offset = f->offset + request;
      x->size = f->size - request;
      TzFtsSub_ClearTags(x);
      f->size = request;
      TzFtsSub_MoveToBack(pool, f);
      TzFtsSub_PushFront(pool, x);
      return TZFTS_OK;
    }
    TzFtsSub_FreeNode(x);
    if (f->size == request) {
      TzFtsSub_MoveToBack(pool, f);
      return TZFTS_OK;
    }
    TzFtsSub_ClearTags(f);
  }
}

WORD query(const TZFTSPOOL* pool, DWORD request, uint64_t* offset) {
  if (const TZFTSNODE* n = first_fit(pool, request)) {
    *offset = n->size == request ? n->offset : n->offset + n->size - request;
    return TZFTS_OK;
  }
  uint64_t start = pool->front->offset, end = start + pool->front->size;
  while (end - start < request) {
    bool grown = false;
    for (const TZFTSNODE* n = pool->front; n && !grown; n = n->next) {
      if (n->offset == end) {
        end += n->size;
        grown = true;
      } else if (n->offset + n->size == start) {
        start = n->offset;
        grown = true;
      }
    }
    if (!grown) return TZFTS_NO_ROOM;
  }
  *offset = start;
  return TZFTS_OK;
}

}  // namespace

WORD TzFts_CreatePool(TZFTSPOOL** out, DWORD areaSize) {
  if (!out) return TZFTS_NO_ROOM;
  auto* pool = static_cast<TZFTSPOOL*>(TZ_ALLOC(sizeof(TZFTSPOOL)));
  if (!pool) return TZFTS_NO_MEMORY;
  *out = pool;
  pool->areaSize = areaSize / kUnit * kUnit;
  TZFTSNODE* node = TzFtsSub_NewNode(0, pool->areaSize);
  if (!node) return TZFTS_NO_MEMORY;
  pool->front = pool->back = node;
  return TZFTS_OK;
}

WORD TzFts_FreePool(TZFTSPOOL* pool) {
  if (!pool) return TZFTS_NO_ROOM;
  for (TZFTSNODE* n = pool->back; n;) {
    TZFTSNODE* prev = n->prev;
    TzFtsSub_FreeNode(n);
    n = prev;
  }
  TZ_FREE(pool);
  return TZFTS_OK;
}

WORD TzFts_Place(TZFTSPOOL* pool, WORD firstTag, WORD secondTag, BYTE thirdTag, uint64_t* offset, DWORD* second,
                 DWORD size, int commit) {
  if (!pool || !pool->front || !offset) return TZFTS_NO_ROOM;
  const uint64_t request = (uint64_t{size} + kUnit - 1) / kUnit * kUnit;
  if (request >= pool->areaSize) return TZFTS_NO_ROOM;
  if (!commit) {
    if (second) *second = 0;
    return query(pool, static_cast<DWORD>(request), offset);
  }
  const WORD rc = allocate(pool, static_cast<DWORD>(request));
  if (rc != TZFTS_OK) return rc;
  TZFTSNODE* back = pool->back;
  back->firstTag = firstTag;
  back->secondTag = secondTag;
  back->thirdTag = thirdTag;
  *offset = back->offset;
  return TZFTS_OK;
}
