// The settings item table: where every numbered setting lives.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

struct DMITEMDESC {
  WORD id;          // 0 ends a block's rows
  WORD type;        // storage type
  WORD presented;   // 0: same as the storage type
  alignas(8) uint64_t offset;  // byte offset in its block; 8-aligned on i386 too
  DWORD size;       // field size of a text or record, else 0
};
static_assert(sizeof(DMITEMDESC) == 24, "DMITEMDESC row is 24 bytes");

// Block kinds.
constexpr WORD DMBLOCK_DEVMODE = 0;
constexpr WORD DMBLOCK_JOBEXT = 1;
constexpr WORD DMBLOCK_PRINTERDATA = 2;

struct DMBLOCKDESC {
  WORD kind;
  WORD first;
  WORD last;
  const DMITEMDESC* rows;  // ended by a row with id 0
  size_t count;            // rows before the end row
};

// The block descriptors in scanning order, ended by one without rows.
const DMBLOCKDESC* TzDM_GetBlockTable();
constexpr size_t TZDM_BLOCK_COUNT = 11;
constexpr size_t TZDM_ITEM_COUNT = 676;

// Mask lists of the flag items: (id, mask) pairs ended by id 0.
struct DMFLAGMASK {
  WORD id;
  DWORD mask;
};
const DMFLAGMASK* TzDM_GetFlagMasks();        // 1281-1376, then 0, then 4097-4128, then 0
const DMFLAGMASK* TzDM_GetPdWordFlagMasks();  // 4667-4676 (16-bit masks), then 0
