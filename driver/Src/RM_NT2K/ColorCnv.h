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
