// The colour conversion object of a device record: which adjustments the
// job asks for per class and the binding of the outside colour engine.
#pragma once
#include "ColorMath.h"
#include "IMAGELNK.h"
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

struct PDEV;

// What job start reads of the settings: adjustment values by class
// (common, text, graphics, images), the simulation and the profile paths.
struct COLORCNVVALUES {
  LONG brightness[4];
  LONG saturation[4];
  LONG contrast[4];
  LONG temperature;  // 5000, 6500, 9300; 0 none usable
  LONG gammaCode;    // 10 .. 26; 0 none usable
  WCHAR firstPath[130];
  WCHAR secondPath[130];
  LONG sameProfile;  // flag item 1305
};

// The grouping state of images for the outside engine (24 bytes, copied
// with ImgLnk_CopyRect). A forgotten width or height is 0.
struct COLORGROUPSTATE {
  WORD format;
  WORD bits;
  LONG width;
  LONG height;
  LONG groupWidth;
  LONG groupHeight;
  LONG reserved;
};
static_assert(sizeof(COLORGROUPSTATE) == 24, "one rectangle block");

// Bits of imageKinds.
constexpr WORD CCI_MATRIX = 0x002;
constexpr WORD CCI_MONITOR = 0x008;
constexpr WORD CCI_SECOND_PROFILE = 0x010;
constexpr WORD CCI_INVERTED_GRAY = 0x020;
constexpr WORD CCI_ENGINE = 0x100;

// modelData: the printer handle, for the engine named by the data file.
int ColorCnv_Create(COLORCONV** slot, const void* jobSettings, HMODULE resourceModule, const void* modelData);
int ColorCnv_Destroy(COLORCONV** slot);
int ColorCnv_ConvertImage(COLORCONV* conv, const BYTE* pixels, BYTE* out, LONG width, LONG height, const BYTE* palette, BYTE* paletteOut, LONG paletteCount, LONG imageKind, LONG bitsPerPixel);
int ColorCnv_ConvertPending(COLORCONV* conv, IMAGELINK* pendingImages, BOOL keepEngine);
// groupState: a COLORGROUPSTATE.
int ColorCnv_ClassifyForEngine(void* groupState, LONG width, LONG height, LONG bits, LONG kind, DWORD rop, LONG format);
// judgeResult: the device's LONG gray-judgement record, or null.
int ColorCnv_ConvertColor(COLORCONV* conv, const void* judgeResult, PDEV* pdev, const void* jobSettings, const BYTE* source, BYTE* out, LONG width, LONG height, LONG reserved, LONG classIndex, BOOL useCache);
int ColorCnv_EngineFormat(const COLORCONV* conv);
// values: a COLORCNVVALUES; code -3 names the first path, -4 the second.
int ColorCnv_ConfirmProfileProblem(HMODULE resourceModule, const void* values, int code);
// Converts the pending images; writing them out is the image writer's.
int ImgLnk_Flush(COLORCONV* conv, IMAGELINK* list);
