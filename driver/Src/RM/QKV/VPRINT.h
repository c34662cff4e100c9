// The virtual printer: the object through which the drawing operations set
// the band's colours and raster mode and register downloaded glyphs.
#pragma once
#include "platform/wintypes.h"

struct CGSTATE;
struct JOBDATA;
struct TZFTSPOOL;

struct VPRINTCTX {
  LONG pageMode;       // 1 at creation and at page start
  LONG pageReset;      // 1: page start reopens the glyph pool
  LONG glyphPoolOpen;
  TZFTSPOOL* glyphPool;
  LONG glyphPoolSize;
  CGSTATE* state;
  JOBDATA* jobData;    // its page record holds the band drawing state
};

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
#include "IMAGELNK.h"
#include "CGS.h"
struct PDEV;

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
int Vprint_SetSolidColor(VPRINTCTX* vp, LONG ignored, LONG colorKind, const BYTE* color);
int Vprint_SetBackgroundColor(VPRINTCTX* vp, LONG ignored, LONG colorKind, LONG mode, const BYTE* color);
int Vprint_SetRop(VPRINTCTX* vp, LONG kind, LONG code);
int Vprint_FillRect(VPRINTCTX* vp, const RECTL* rect);
int RopConv_SetBandRop(JOBDATA* jobData, LONG kind, LONG code);
int Clip_Track(PDEV* pdev, CLIPOBJ* clip, PATHOBJ* path, const RECTL* bounds, void* pathCopy);
int Clip_TrackBounds(PDEV* pdev, CLIPOBJ* clip, const RECTL* bounds);
void Clip_Reset(PDEV* pdev);
int Clip_CachePath(PDEV* pdev, PATHOBJ* path, void** copy, DWORD* copySize, DWORD* copyRecords);
void Clip_BuildBandPolygon(PDEV* pdev, PATHOBJ* path, const void* pathCopy, DWORD copyRecords);
void Rect_Normalize(RECTL* out, LONG x1, LONG y1, LONG x2, LONG y2);
void Rect_IntersectClip(CLIPOBJ* clip, RECTL* out, const RECTL* in);
int Rect_NeedsClip(const SIZEL* extent, CLIPOBJ* clip, const RECTL* rect);
ULONG Rop_FromMix(ULONG mix);
ULONG Mix_FromRop(ULONG rop4);
LONG IntHypot(LONG a, LONG b);
