// The glyph pool's offset allocator: places in an area of a given size, in
// units of 64 bytes, handed out least recently used first. It keeps only the
// bookkeeping, never the area itself.
#pragma once
#include <cstdint>

#include "TzftsSub.h"

constexpr WORD TZFTS_OK = 0;
constexpr WORD TZFTS_NO_MEMORY = 2;
constexpr WORD TZFTS_NO_ROOM = 4;

WORD TzFts_CreatePool(TZFTSPOOL** out, DWORD areaSize);
WORD TzFts_FreePool(TZFTSPOOL* pool);
// With commit, gives out a block and tags it; without, only tells where a
// block of that size would go and sets *second to 0.
WORD TzFts_Place(TZFTSPOOL* pool, WORD firstTag, WORD secondTag, BYTE thirdTag, uint64_t* offset, DWORD* second,
                 DWORD size, int commit);
