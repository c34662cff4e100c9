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

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "COMPIF.h"
#include "ColorCnv.h"
#include "IMAGELNK.h"
#include "platform/winddi.h"
struct PDEV;
struct COLORCONV;
struct IMAGELINK;

int CmpImage_Compress(IMAGECOMPREQ* request, BYTE* data);
int CmpImage_CompressLossless(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
int CmpImage_CompressJpeg(SPOOLFILE* scratch, LONG kind, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
int CmpImage_CompressBilevel(COMPIFLIB* compressor, LONG width, LONG height, WORD* compression, DWORD* length, BYTE* data);
int CmpImage_PrepareColour(COLORCONV* conv, IMAGELINK* pending, const void* jobSettings, PDEV* pdev, SURFOBJ* surface, LONG width, LONG height, LONG bits, LONG kind, ULONG rop, LONG mode);
