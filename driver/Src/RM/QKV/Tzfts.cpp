/*
 * Divides an area into blocks held in a list whose front is reclaimed first and whose back is the
 * newest placement. A request takes the first block from the front that is large enough, or else
 * merges the front block with its neighbours until it fits. Every change to the list is repeated
 * in the index, which must keep the same order. Both kinds of placement leave the block at the
 * back, where TzFts_Place tags it.
 */
#include "Tzfts.h"

#include <new>
#include <utility>

#include "TzftsIndex.h"
#include "psmem.h"

namespace {

constexpr DWORD kUnit = 64;

// The pool as created here: its record, then its look-up tables.
struct PoolBlock {
  // Must stay the first member: IndexOf and TzFts_FreePool cast the pool's address to that of the
  // whole block.
  TZFTSPOOL pool;
  TzFtsIndex* index;
};

TzFtsIndex& IndexOf(TZFTSPOOL* pool) { return *reinterpret_cast<PoolBlock*>(pool)->index; }
const TzFtsIndex& IndexOf(const TZFTSPOOL* pool) { return *reinterpret_cast<const PoolBlock*>(pool)->index; }

void ToBack(TZFTSPOOL* pool, TZFTSNODE* n) {
  if (pool->back == n) return;
  TzFtsSub_MoveToBack(pool, n);
  IndexOf(pool).ToBack(n);
}

void ToFront(TZFTSPOOL* pool, TZFTSNODE* n) {
  if (pool->front == n) return;
  TzFtsSub_MoveToFront(pool, n);
  IndexOf(pool).ToFront(n);
}

WORD allocate(TZFTSPOOL* pool, DWORD request) {
  TzFtsIndex& index = IndexOf(pool);
  if (TZFTSNODE* n = index.FirstFit(request)) {
    if (n->size == request) {
      ToBack(pool, n);
      return TZFTS_OK;
    }
    // The request is cut from the high end: 128 from a block of 1024 at 0 gives offset 896. The
    // node is made first, so running out of memory leaves the pool unchanged.
    TZFTSNODE* tail = index.NewNode(n->offset + n->size - request, request);
    if (!tail) return TZFTS_NO_MEMORY;
    index.Reshape(n, n->offset, n->size - request);
    TzFtsSub_PushBack(pool, tail);
    index.AddBack(tail);
    TzFtsSub_ClearTags(n);
    ToFront(pool, n);
    return TZFTS_OK;
  }
  for (;;) {
    TZFTSNODE* f = pool->front;
    TZFTSNODE* x = index.FirstTouching(f->offset, f->offset + f->size, f);
    if (!x) return TZFTS_NO_ROOM;
    if (x->offset + x->size == f->offset) {
      // Keep the front at the lower offset.
      const uint64_t fo = f->offset, xo = x->offset;
      const DWORD fs = f->size, xs = x->size;
      index.Reshape(f, xo, xs);
      index.Reshape(x, fo, fs);
    }
    // Must come before x gets new values, because the index finds its entries by the node's
    // current offset and size.
    index.Remove(x);
    index.Reshape(f, f->offset, f->size + x->size);
    TzFtsSub_Unlink(pool, x);
    if (f->size > request) {
      // The absorbed node is reused for the surplus, so nothing is allocated: 128 + 128 for a
      // request of 192 leaves 64 at the front.
      x->offset = f->offset + request;
      x->size = f->size - request;
      TzFtsSub_ClearTags(x);
      index.Reshape(f, f->offset, request);
      ToBack(pool, f);
      TzFtsSub_PushFront(pool, x);
      index.AddFront(x);
      return TZFTS_OK;
    }
    index.FreeNode(x);
    if (f->size == request) {
      ToBack(pool, f);
      return TZFTS_OK;
    }
    TzFtsSub_ClearTags(f);
  }
}

// Follows the choices of allocate without changing anything, so it names the offset a commit would
// give next.
WORD query(const TZFTSPOOL* pool, DWORD request, uint64_t* offset) {
  const TzFtsIndex& index = IndexOf(pool);
  if (const TZFTSNODE* n = index.FirstFit(request)) {
    *offset = n->size == request ? n->offset : n->offset + n->size - request;
    return TZFTS_OK;
  }
  uint64_t start = pool->front->offset, end = start + pool->front->size;
  while (end - start < request) {
    const TZFTSNODE* n = index.FirstTouching(start, end, nullptr);
    if (!n) return TZFTS_NO_ROOM;
    if (n->offset == end) end += n->size;
    else start = n->offset;
  }
  *offset = start;
  return TZFTS_OK;
}

}  // namespace

WORD TzFts_CreatePool(TZFTSPOOL** out, DWORD areaSize) {
  if (!out) return TZFTS_NO_ROOM;
  auto* block = static_cast<PoolBlock*>(TZ_ALLOC(sizeof(PoolBlock)));
  if (!block) return TZFTS_NO_MEMORY;
  block->index = new (std::nothrow) TzFtsIndex;
  if (!block->index) {
    TZ_FREE(block);
    return TZFTS_NO_MEMORY;
  }
  TZFTSPOOL* pool = &block->pool;
  *out = pool;
  // Rounded down to whole units: 1000 becomes 960.
  pool->areaSize = areaSize / kUnit * kUnit;
  TZFTSNODE* node = block->index->NewNode(0, pool->areaSize);
  // The pool is already in *out here, and the caller releases it with TzFts_FreePool.
  if (!node) return TZFTS_NO_MEMORY;
  pool->front = pool->back = node;
  block->index->AddBack(node);
  return TZFTS_OK;
}

WORD TzFts_FreePool(TZFTSPOOL* pool) {
  if (!pool) return TZFTS_NO_ROOM;
  delete reinterpret_cast<PoolBlock*>(pool)->index;  // with the nodes
  TZ_FREE(pool);
  return TZFTS_OK;
}

WORD TzFts_Place(TZFTSPOOL* pool, WORD firstTag, WORD secondTag, BYTE thirdTag, uint64_t* offset, DWORD* second,
                 DWORD size, int commit) {
  if (!pool || !pool->front || !offset) return TZFTS_NO_ROOM;
  // Rounded up in 64 bits, so a size near 2^32 cannot wrap to a small request. A request for the
  // whole area is refused as well.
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
