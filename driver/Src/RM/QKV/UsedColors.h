// The colours a page's images use, counted up to a small limit so the job can
// tell the printer how many colours a page needs.
#pragma once
#include "platform/wintypes.h"

constexpr WORD USEDCOLORS_MAX_LIMIT = 15;

struct USEDCOLORS {
  LONG collecting;   // 0 when stopped or over the limit
  WORD count;
  WORD limit;
  LONG mode;         // 0 white is not counted, 1 every colour is
  DWORD colors[16];  // 0x00RRGGBB in the order first seen; 0xFFFFFF unused
};
static_assert(sizeof(USEDCOLORS) == 76, "USEDCOLORS is 76 bytes");

int UsedColors_Start(USEDCOLORS* uc, int collect, WORD limit, LONG mode);
int UsedColors_Stop(USEDCOLORS* uc);
int UsedColors_Add(USEDCOLORS* uc, DWORD colour);
// Rows without padding; palette entries are R,G,B with the colour flag, one
// gray byte without it.
int UsedColors_AddBitmap(USEDCOLORS* uc, const BYTE* bits, DWORD width, DWORD rows, int bitsPerPixel,
                         int colourFlag, const BYTE* palette);
int UsedColors_AddList(USEDCOLORS* uc, const USEDCOLORS* other);
int UsedColors_GetModeCode(const USEDCOLORS* uc, int mode, BYTE* out);

struct PDEV;
// Page colour state of a device record.
int PageColor_IsSettled(const PDEV* pdev);
int PageColor_UseStrictGray(const PDEV* pdev);
int PageColor_MarkColour(PDEV* pdev);
