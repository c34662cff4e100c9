// The colour conversion object of a device record: which adjustments the
// job asks for per class and the binding of the outside colour engine.
#pragma once
#include "ColorMath.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Requested kinds (bits of requestedKinds).
constexpr WORD CC_TEXT_MATRIX = 0x001;
constexpr WORD CC_TEXT_GRAY = 0x002;
constexpr WORD CC_GRAPHICS_MATRIX = 0x004;
constexpr WORD CC_GRAPHICS_GRAY = 0x008;
constexpr WORD CC_IMAGE_MATRIX = 0x010;
constexpr WORD CC_COMMON_MATRIX = 0x020;
constexpr WORD CC_COMMON_GRAY = 0x040;
constexpr WORD CC_MONITOR = 0x080;
constexpr WORD CC_FIRST_PROFILE = 0x100;
constexpr WORD CC_SECOND_PROFILE = 0x200;
constexpr WORD CC_ENGINE = 0x400;

// The outside engine's seven entries (handle-based, 32-bit handle), in the
// order they are bound: load, free, begin, add, end parameters, delete,
// convert. Pixels are 3 bytes each, blue, green, red.
using QCE_LOADQCE32 = DWORD (*)(const WCHAR* path);
using QCE_FREEQCE32 = void (*)(DWORD handle);
using QCE_CREATEPARAM_BEGIN32 = int (*)(DWORD handle, BYTE engineMode);
using QCE_CREATEPARAM32 = int (*)(DWORD handle, const BYTE* pixels, LONG width, LONG height);
using QCE_CREATEPARAM_END32 = int (*)(DWORD handle);
using QCE_DELETEPARAM32 = void (*)(DWORD handle);
using QCE_COLORCONVERT32 = int (*)(DWORD handle, const BYTE* source, BYTE* destination, LONG width, LONG height);

struct COLORCONV {
  WORD requestedKinds;
  WORD textKinds;
  WORD graphicsKinds;
  WORD imageKinds;
  ColorProfile* monitorProfile;
  ColorProfile* firstProfile;
  ColorProfile* secondProfile;
  ColorAdjustMatrix* textMatrix;
  ColorAdjustMatrix* graphicsMatrix;
  ColorAdjustMatrix* imageMatrix;
  ColorGrayPair* textGrayPair;
  ColorGrayPair* graphicsGrayPair;
  DWORD engineHandle;  // 0 none
  ColorProfile profileA;
  ColorProfile profileB;
  ColorAdjustMatrix matrices[3];
  ColorGrayPair grayPairs[2];
  HMODULE engineLibrary;
  QCE_LOADQCE32 engineLoad;
  QCE_FREEQCE32 engineFree;
  QCE_CREATEPARAM_BEGIN32 engineBeginParams;
  QCE_CREATEPARAM32 engineAddParams;
  QCE_CREATEPARAM_END32 engineEndParams;
  QCE_DELETEPARAM32 engineDeleteParams;
  QCE_COLORCONVERT32 engineConvert;
  BYTE engineMode;  // item 291, stored before each image
};

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winmodule.h"
#include "IMAGELNK.h"
struct PDEV;
struct IMAGELINK;

int ColorCnv_Create(COLORCONV** slot, const void* jobSettings, HMODULE resourceModule, const void* modelData);
int ColorCnv_Destroy(COLORCONV** slot);
int ColorCnv_ConvertImage(COLORCONV* conv, const BYTE* pixels, BYTE* out, LONG width, LONG height, const BYTE* palette, BYTE* paletteOut, LONG paletteCount, LONG imageKind, LONG bitsPerPixel);
int ColorCnv_ConvertPending(COLORCONV* conv, IMAGELINK* pendingImages, BOOL keepEngine);
int ColorCnv_ClassifyForEngine(void* groupState, LONG width, LONG height, LONG bits, LONG kind, DWORD rop, LONG format);
int ColorCnv_ConvertColor(COLORCONV* conv, const void* judgeResult, PDEV* pdev, const void* jobSettings, const BYTE* source, BYTE* out, LONG width, LONG height, LONG reserved, LONG classIndex, BOOL useCache);
int ColorCnv_EngineFormat(const COLORCONV* conv);
int ColorCnv_ConfirmProfileProblem(HMODULE resourceModule, const void* values, int code);
int ImgLnk_Flush(COLORCONV* conv, IMAGELINK* list);
