// Colour judgement: which plane a colour's ink goes to, and whether an
// image's content is gray, near gray or colour.
#pragma once
#include "platform/wintypes.h"

struct PDEV;
struct USEDCOLORS;

// The plane-judgement fields of the page record, in their order there.
struct PLANEJUDGE {
  LONG judgeEnabled;
  LONG judgeByRed;
  LONG saturationThreshold;
  LONG redThreshold;
  LONG listMode;  // 1: a listed colour goes to the black plane
  LONG listCount;
  DWORD colorList[9];
};

// Results of the gray judgement.
constexpr int COLORJUD_COLOUR = 1;
constexpr int COLORJUD_GRAY = 2;
constexpr int COLORJUD_NEAR_GRAY = 3;
constexpr int COLORJUD_NOT_JUDGED = 4;

constexpr int COLORJUD_KIND_24BIT = 4;
constexpr int COLORJUD_KIND_PALETTE = 11;

// Colour 0x00BBGGRR; 1 colour plane, 0 black plane.
int CmdBnd_IsColorPlaneColorIn(const PLANEJUDGE* judge, DWORD color);

int ColorJud_Create(LONG** result);
int ColorJud_Destroy(LONG** result);
int ColorJud_IsNearGray(BYTE c0, BYTE c1, BYTE c2);
int ColorJud_Judge24(const BYTE* pixels, DWORD width, DWORD height, int mode);
int ColorJud_JudgePalette(const BYTE* bits, DWORD width, DWORD height, const BYTE* palette, DWORD paletteCount,
                          int bitsPerPixel, int mode);
int ColorJud_JudgeImage(LONG* result, USEDCOLORS* usedColors, PDEV* pdev, const BYTE* pixels, DWORD width,
                        DWORD height, const BYTE* palette, DWORD paletteCount, int imageKind, int bitsPerPixel);
int ColorJud_GetCachedResult(LONG* result, const BYTE* pixels, DWORD width, DWORD height, int imageKind,
                             int bitsPerPixel, int useCache);
