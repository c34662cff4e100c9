// The virtual printer: the object through which the drawing operations set
// the band's colours and raster mode and register downloaded glyphs; with it
// the clip tracker and the raster-operation codes.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"
#include "IMAGELNK.h"
#include "CGS.h"

struct JOBDATA;
struct TZFTSPOOL;
struct PDEV;

// One record of a clip-path copy: the path's flags, its point count and
// where its points (28.4 fixed point) are inside the same copy.
struct CLIPPATHRECORD {
  DWORD flags;
  DWORD count;
  POINTFIX* points;
};
static_assert(sizeof(CLIPPATHRECORD) == 16, "a clip-path record is 16 bytes");

// A clip-path copy as handed around: the block, its bytes and its records.
struct CLIPPATHCOPY {
  void* data;
  DWORD size;
  DWORD records;
};

// Clip states.
constexpr LONG CLIP_NONE = 0;
constexpr LONG CLIP_RECT = 1;
constexpr LONG CLIP_POLYGON = 2;
constexpr LONG CLIP_RESET = 3;

// Which clip the band is drawing under and the last clip path. The polygon
// is the point list the band fills against while a drawing call lasts.
struct CLIPTRACK {
  LONG state;
  RECTL rect;
  BYTE* copy;  // zero-filled block of CLIPPATHRECORDs followed by points
  DWORD copySize;
  DWORD copyRecords;
  POINTL* polygon;
  LONG polygonCapacity;
  LONG polygonCount;
};

// The brush the band paints with: the pattern area (its first 72 bytes the
// 24 x 24 cell) with the pattern's size, and a colour pattern's bitmap.
struct BRUSHSTATE {
  BYTE patternArea[192];
  LONG patternWidth;
  LONG patternHeight;
  BYTE* bitmap;  // 1 bit a pixel, rows of (width + 7) / 8 bytes
  LONG bitmapWidth;
  LONG bitmapHeight;
};

struct VPRINTCTX {
  LONG pageMode;       // 1 at creation and at page start
  LONG pageReset;      // 1: page start reopens the glyph pool
  LONG glyphPoolOpen;
  TZFTSPOOL* glyphPool;
  LONG glyphPoolSize;
  CGSTATE* state;
  JOBDATA* jobData;    // its page record holds the band drawing state
  CLIPTRACK clip;
  BRUSHSTATE brush;
};

VPRINTCTX* Vprint_Create(PDEV* pdev, DWORD poolSize);
int Vprint_Destroy(VPRINTCTX* vp);
int Vprint_OpenPool(VPRINTCTX* vp, DWORD size);
int Vprint_ReopenPool(VPRINTCTX* vp);
int Vprint_ClosePool(VPRINTCTX* vp);
void Vprint_SetPageFlags(VPRINTCTX* vp, LONG pageMode, LONG pageReset);
int Vprint_ClearPageAttributes(VPRINTCTX* vp);
int Vprint_StartPage(VPRINTCTX* vp);
LONG Vprint_SwapStateWord(VPRINTCTX* vp, LONG value);
int Vprint_GetGeometry(VPRINTCTX* vp, BYTE* out);
int Vprint_SetGeometry(VPRINTCTX* vp, const BYTE* block);
int Vprint_GetImageSettings(VPRINTCTX* vp, BYTE* kind, LONG* parameter);
LONG Vprint_IsPoolOpen(VPRINTCTX* vp);
LONG Vprint_RegisterGlyph(VPRINTCTX* vp, DWORD code, DWORD fontId, LONG kind, DWORD size, LONG reserved);
// Colour bytes blue, green, red; kind 3: one gray byte.
int Vprint_SetSolidColor(VPRINTCTX* vp, LONG ignored, LONG colorKind, const BYTE* color);
// Mode 2: white with OR (a transparent background).
int Vprint_SetBackgroundColor(VPRINTCTX* vp, LONG ignored, LONG colorKind, LONG mode, const BYTE* color);
// Kind 1 a mix code, kind 2 a ternary raster operation.
int Vprint_SetRop(VPRINTCTX* vp, LONG kind, LONG code);
int Vprint_FillRect(VPRINTCTX* vp, const RECTL* rect);
int RopConv_SetBandRop(JOBDATA* jobData, LONG kind, LONG code);
// What a mix or ternary code sets in the band: the raster mode (polarity
// 'n'/'i', operation 'o', 'a', 'e', 'c'; 0 when the code is not in the
// tables) and the two flags.
struct ROPCONV {
  char polarity;
  char operation;
  LONG sourceFlags;
  LONG whitePatternAnd;
};
// 0, or -1 for a kind other than 1 and 2.
int RopConv_Lookup(LONG kind, LONG code, ROPCONV* out);

// pathCopy: a CLIPPATHCOPY or null.
int Clip_Track(PDEV* pdev, CLIPOBJ* clip, PATHOBJ* path, const RECTL* bounds, void* pathCopy);
int Clip_TrackBounds(PDEV* pdev, CLIPOBJ* clip, const RECTL* bounds);
void Clip_Reset(PDEV* pdev);
// copy, copySize, copyRecords: a given copy (all three), or null for path.
int Clip_CachePath(PDEV* pdev, PATHOBJ* path, void** copy, DWORD* copySize, DWORD* copyRecords);
void Clip_BuildBandPolygon(PDEV* pdev, PATHOBJ* path, const void* pathCopy, DWORD copyRecords);
// The clip polygon is freed by the drawing call that made it.
void Clip_FreePolygon(PDEV* pdev);
// Frees the clip-path copy and the polygon (job end).
void Clip_Free(PDEV* pdev);
CLIPTRACK* Clip_Get(PDEV* pdev);
void Rect_Normalize(RECTL* out, LONG x1, LONG y1, LONG x2, LONG y2);
void Rect_IntersectClip(CLIPOBJ* clip, RECTL* out, const RECTL* in);
int Rect_NeedsClip(const SIZEL* extent, CLIPOBJ* clip, const RECTL* rect);
ULONG Rop_FromMix(ULONG mix);
ULONG Mix_FromRop(ULONG rop4);
LONG IntHypot(LONG a, LONG b);
