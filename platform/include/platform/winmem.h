// Global memory blocks. Fixed and movable blocks both stay where they are;
// the handle of a movable block is its address too, and GlobalLock answers it.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

typedef void* HGLOBAL;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
// Null on success; the block itself for an unknown block (ERROR_INVALID_HANDLE).
HGLOBAL GlobalFree(HGLOBAL block);
LPVOID GlobalLock(HGLOBAL block);
// TRUE while locks remain; FALSE with ERROR_SUCCESS when the last one went.
BOOL GlobalUnlock(HGLOBAL block);
// 0 for an unknown block.
size_t GlobalSize(HGLOBAL block);

// Local blocks are global blocks: one heap, one table of known blocks.
typedef void* HLOCAL;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Null on success; the block itself for an unknown block (ERROR_INVALID_HANDLE).
HLOCAL LocalFree(HLOCAL block);
