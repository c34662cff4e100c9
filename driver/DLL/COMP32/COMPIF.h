// Binding of the outside compressor library for bi-level images.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

using TZCMP_LOADCOMPRESS = void* (*)();
using TZCMP_INITBITMAP = int (*)(void* handle, int mode, LONG width, LONG height, LONG bytesPerLine);
using TZCMP_COMPRESSBITMAP = int (*)(void* handle, const BYTE* data, LONG height, DWORD* size);
using TZCMP_GETBITMAP = int (*)(void* handle, BYTE* data);
using TZCMP_FINISHBITMAP = int (*)(void* handle);
using TZCMP_FREECOMPRESS = int (*)(void* handle);

struct COMPIFLIB {
  HMODULE module;
  void* handle;
  TZCMP_LOADCOMPRESS loadCompress;
  TZCMP_INITBITMAP initBitmap;
  TZCMP_COMPRESSBITMAP compressBitmap;
  TZCMP_GETBITMAP getBitmap;
  TZCMP_FINISHBITMAP finishBitmap;
  TZCMP_FREECOMPRESS freeCompress;
};

// Null when the library, one of its six entries or its handle is missing.
COMPIFLIB* CompIf_Load(const WCHAR* path);
// The library's free result; 1 for a null binding.
int CompIf_Free(COMPIFLIB* lib);
// 1 (failure) for a null binding, else the library's result (0 success).
int CompIf_InitBitmap(COMPIFLIB* lib, int mode, LONG width, LONG height, LONG bytesPerLine);
int CompIf_CompressBitmap(COMPIFLIB* lib, const BYTE* data, LONG height, DWORD* size);
int CompIf_GetBitmap(COMPIFLIB* lib, BYTE* data);
int CompIf_FinishBitmap(COMPIFLIB* lib);
