// Image compression front end: what the pending-image flush asks for each
// image it hands over.
#pragma once
#include "COMPIF.h"
#include "platform/wintypes.h"

struct SPOOLFILE;

// Compressions the request reports back.
constexpr BYTE CMPIMAGE_JPEG = 4;
constexpr BYTE CMPIMAGE_OUTSIDE = 7;
constexpr BYTE CMPIMAGE_LOSSLESS = 8;

struct IMAGECOMPREQ {
  LONG compressible;
  BYTE bitsPerPixel;  // 1, 8 or 24
  LONG width;
  LONG height;
  BYTE* compression;  // out
  BYTE requested;     // 1 none, 4 JPEG, 8 lossless
  BYTE* kind;         // in/out: 3, 4, 10, 11; 5 after JPEG
  DWORD* length;      // in/out
  SPOOLFILE* scratch;
  BYTE jpegMode;      // JPEG only when 2
  DWORD rop;          // JPEG only for 0xCC
  const BYTE* grayTable;
  COMPIFLIB* compressor;
};

#include "COMPIF.h"
#include "ColorCnv.h"
#include "IMAGELNK.h"
#include "platform/winddi.h"
struct PDEV;
struct COLORCONV;
struct IMAGELINK;

// 0 or 1 (the request's kind, compression and length tell what the data
// now is), 0x1000 after a short read of the scratch file.
int CmpImage_Compress(IMAGECOMPREQ* request, BYTE* data);
// 0 done, 2 no codec, 3 not smaller, 4 no memory, 5 scratch file, 0x1005
// short read, 16 bad arguments. In memory; staged when no buffer can be had.
int CmpImage_CompressLossless(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
// Staged through the scratch file, which takes only a strictly shorter result.
int CmpImage_CompressLosslessStaged(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
// Kind 3 goes inverted and comes back restored on failure; 3 not smaller.
int CmpImage_CompressJpeg(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
// Mode 1 of the outside compressor; 0 also when the result did not fit.
int CmpImage_CompressBilevel(COMPIFLIB* compressor, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
// Before a source is drawn: the image conversions it gets and, with the
// outside engine, its group (a new or broken group flushes the pending
// images). 0, or -1 on a missing argument, an unreadable item or a failed flush.
int CmpImage_PrepareColour(COLORCONV* conv, IMAGELINK* pending, const void* jobSettings, PDEV* pdev, SURFOBJ* surface, LONG width, LONG height, LONG bits, LONG kind, ULONG rop, LONG mode);
