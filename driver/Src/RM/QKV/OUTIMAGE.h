// Image output with clipping: source bitmaps become 1-bit band rows, on one
// plane or on the black and colour planes.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"
#include "platform/winmem.h"

struct PDEV;
struct JOBDATA;

// The image record of the job output context: where the captured or last
// made planes lie on the page and how large one plane is.
struct IMAGERECORD {
  float left;
  float top;
  float scaleX;
  float scaleY;
  LONG width;
  LONG height;
  BYTE hasSource;
  BYTE hasMask;
  BYTE reserved[2];
  DWORD planeBytes;
};
static_assert(sizeof(IMAGERECORD) == 32, "the image record fills the job's work area");

// The record kept in the job output context's work area.
IMAGERECORD* Image_Record(JOBDATA* jobData);
// Frees both plane buffers of the job output context.
void Image_FreePlanes(JOBDATA* jobData);

// The colour-to-mono functions bound at job start.
using PFN_ChangeColorToMono = int (*)(const BYTE* src, DWORD width, DWORD height, BYTE* dst, int phaseX, int phaseY,
                                      int mode, int threshold);
using PFN_ChangeColorToMonoDensity = int (*)(const BYTE* src, DWORD width, DWORD height, BYTE* dst, int phaseX,
                                             int phaseY, int matrixType, const BYTE* density);

BOOL Image_Out(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip, void* image, ULONG rop);
BOOL Image_OutTwoPlane(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip, void* image);
BOOL Image_PutPlanes(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip);
BYTE* Image_ReadSource(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, HGLOBAL* memory, LONG imageBits);
BOOL Image_IsBlackWhite(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, BRUSHOBJ* brush, POINTL* brushOrigin, LONG mode, ULONG rop);
ULONG Xlate_Classify(XLATEOBJ* xlate, ULONG bitsPerPixel);
ULONG Bpp_FromFormat(ULONG format);
void Bits_ShiftRow(const BYTE* source, BYTE* output, ULONG bitCount, ULONG shift);
void Pixels_ToBgr(const BYTE* pixels, BYTE* output, XLATEOBJ* xlate, ULONG flags, ULONG bitsPerPixel, ULONG count);
// Puts rows of (width + 7) / 8 bytes at (left, top) on the page through the
// clip (rectangles fetched batch at a time); plane selector as the band's.
void Image_PutRows(JOBDATA* jobData, CLIPOBJ* clip, const BYTE* plane, LONG left, LONG top, LONG width, LONG height,
                   LONG planeSelector, ULONG batch);
