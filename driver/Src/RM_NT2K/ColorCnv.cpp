// Colour conversion of a job: adjustments per object class, the simulated
// monitor, ICC profiles and the outside colour engine.
#include "ColorCnv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "ColorJud.h"
#include "VPRINT.h"
#include "DAccess.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"
#include "platform/winmem.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"

namespace {

// Used when the resource module has no string for this case; unlike that string it does not take
// the path.
constexpr WCHAR kProfileMessage[] =
    u"ICCプロファイルが使用できません。\n色補正を実施せず印刷処理を続行します。";
constexpr WCHAR kProfileCaption[] = u"not use message";
// Indexed by item 287: 1 gives 6500.
constexpr LONG kTemperatures[] = {5000, 6500, 9300};
// Indexed by item 288: 2 gives 18.
constexpr LONG kGammaCodes[] = {10, 14, 18, 22, 26};

// One item as an integer; false when it cannot be read.
bool ReadInt(const void* settings, WORD id, LONG* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (CdmDdm_GetItemOrZero(id, const_cast<void*>(settings), nullptr, &type, &size, &cell) != 0) return false;
  *value = CdmDdm_ValueToInt(type, &cell);
  return true;
}

// For options where an unreadable item may count as 0.
LONG IntOrZero(const void* settings, WORD id) {
  LONG v = 0;
  return ReadInt(settings, id, &v) ? v : 0;
}

// A path item copied out, bounded by its 258-byte field; false when it
// cannot be read or is empty.
bool ReadPath(const void* settings, WORD id, WCHAR (&out)[130]) {
  // Emptied first, so a failed read leaves an empty string and not stale text.
  out[0] = 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  // For type 6 the cell holds the address of the text, so any other type must be turned away
  // before it is used as a pointer.
  if (CdmDdm_GetItemOrZero(id, const_cast<void*>(settings), nullptr, &type, &size, &cell) != 0 || type != 6) return false;
  const BYTE* field = reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(cell));
  if (!field) return false;
  size_t n = 0;
  // At most 129 characters are taken, which is the whole 258-byte field, and the closing zero then
  // fits the 130th place. A field without a zero of its own is therefore still closed. The copy
  // through memcpy asks for no alignment.
  for (; n < 129; ++n) {
    WCHAR c;
    std::memcpy(&c, field + 2 * n, 2);
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
  return n > 0;
}

// The engine's file name must be a plain name in the driver folder.
bool IsPlainName(const WCHAR* name) {
  if (!name || !*name) return false;
  const std::u16string_view view(name);
  // Separators and the colon are refused because the name is appended to a folder. Two dots in a
  // row are refused anywhere, so a name like a..b.dll fails as well.
  if (view.find_first_of(u"/\\:") != std::u16string_view::npos) return false;
  return view.find(u"..") == std::u16string_view::npos;
}

// The entry points lie inside the module, so they are cleared together with it. The engine's
// handle must be released before this, as that needs two of them.
void FreeEngineLibrary(COLORCONV* conv) {
  if (conv->engineLibrary) FreeLibrary(conv->engineLibrary);
  conv->engineLibrary = nullptr;
  conv->engineLoad = nullptr;
  conv->engineFree = nullptr;
  conv->engineBeginParams = nullptr;
  conv->engineAddParams = nullptr;
  conv->engineEndParams = nullptr;
  conv->engineDeleteParams = nullptr;
  conv->engineConvert = nullptr;
}

// Loads the engine named in the printer's data file and opens it. Each failure just leaves
// engineHandle at 0, which the later steps take as no engine, so the job goes on without it.
void BindEngine(COLORCONV* conv, HANDLE printer) {
  if (!printer || conv->engineHandle) return;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  WCHAR* name = nullptr;
  if (data) DAccess_GetHelperFileName(data->main, 4, &name);
  if (data) CdddFInf_Close(data);
  // Anything but a plain name could load code from outside the driver folder.
  if (!IsPlainName(name)) {
    if (name) psmem_memfree(name, __FILE__, __LINE__);
    return;
  }
  WCHAR* folder = TzPD_GetDriverFolder(printer);
  if (folder) {
    // The two parts are joined as they stand, so the folder has to come with its closing
    // separator.
    const std::u16string path = std::u16string(folder) + name;
    psmem_memfree(folder, __FILE__, __LINE__);
    conv->engineLibrary = LoadLibraryW(path.c_str());
  }
  psmem_memfree(name, __FILE__, __LINE__);
  if (!conv->engineLibrary) return;
  HMODULE lib = conv->engineLibrary;
  conv->engineLoad = reinterpret_cast<QCE_LOADQCE32>(GetProcAddress(lib, "QCE_LoadQCE32"));
  conv->engineFree = reinterpret_cast<QCE_FREEQCE32>(GetProcAddress(lib, "QCE_FreeQCE32"));
  conv->engineBeginParams = reinterpret_cast<QCE_CREATEPARAM_BEGIN32>(GetProcAddress(lib, "QCE_CreateParam_Begin32"));
  conv->engineAddParams = reinterpret_cast<QCE_CREATEPARAM32>(GetProcAddress(lib, "QCE_CreateParam32"));
  conv->engineEndParams = reinterpret_cast<QCE_CREATEPARAM_END32>(GetProcAddress(lib, "QCE_CreateParam_End32"));
  conv->engineDeleteParams = reinterpret_cast<QCE_DELETEPARAM32>(GetProcAddress(lib, "QCE_DeleteParam32"));
  conv->engineConvert = reinterpret_cast<QCE_COLORCONVERT32>(GetProcAddress(lib, "QCE_ColorConvert32"));
  // All seven entry points are required, since the conversion calls most of them without testing
  // each one again.
  const bool complete = conv->engineLoad && conv->engineFree && conv->engineBeginParams && conv->engineAddParams &&
                        conv->engineEndParams && conv->engineDeleteParams && conv->engineConvert;
  if (!complete) return;  // stays loaded without a handle until destroy
  WCHAR* dataPath = TzPD_GetHelperDllPath(printer, 1);
  conv->engineHandle = conv->engineLoad(dataPath ? dataPath : u"");
  if (dataPath) psmem_memfree(dataPath, __FILE__, __LINE__);
}

// Reads the settings and answers the requested kinds.
WORD RequestedKinds(const void* s, COLORCNVVALUES* v, BYTE* engineMode) {
  // These seven items must all be readable; if one is not, no conversion is requested and
  // engineMode is left alone. The items read with IntOrZero are optional.
  LONG gray = 0, perClass = 0, classes = 0, matching = 0, engine = 0, textCheck = 0, graphicsCheck = 0;
  if (!ReadInt(s, 270, &gray) || !ReadInt(s, 1314, &perClass) || !ReadInt(s, 273, &classes) ||
      !ReadInt(s, 286, &matching) || !ReadInt(s, 291, &engine) || !ReadInt(s, 1306, &textCheck) ||
      !ReadInt(s, 1309, &graphicsCheck))
    return 0;
  // Index 0 holds the values common to all classes, 1 text, 2 graphics and 3 images. Brightness
  // for images, for example, is item 277.
  for (int c = 0; c < 4; ++c) {
    v->brightness[c] = static_cast<SHORT>(IntOrZero(s, static_cast<WORD>(274 + c)));
    v->saturation[c] = static_cast<SHORT>(IntOrZero(s, static_cast<WORD>(278 + c)));
    v->contrast[c] = static_cast<SHORT>(IntOrZero(s, static_cast<WORD>(282 + c)));
  }
  auto any = [&](int c) { return v->brightness[c] || v->saturation[c] || v->contrast[c]; };
  WORD kinds = 0;
  const bool grayOut = gray == 1;
  // Separate values per class exclude the common ones. With classes at 5 and nonzero values for
  // text and images, both get a matrix and graphics gets none. A class whose three values are all
  // 0 is skipped, as nothing would change.
  if (perClass == 1) {
    if ((classes & 1) && any(1)) kinds |= CC_TEXT_MATRIX | (!grayOut && textCheck == 1 ? CC_TEXT_GRAY : 0);
    if ((classes & 2) && any(2))
      kinds |= CC_GRAPHICS_MATRIX | (!grayOut && graphicsCheck == 1 ? CC_GRAPHICS_GRAY : 0);
    if ((classes & 4) && any(3)) kinds |= CC_IMAGE_MATRIX;
  } else if ((classes & 7) && any(0)) {
    // One gray pair serves text and graphics together, so either of the two checks is enough to
    // ask for it.
    kinds |= CC_COMMON_MATRIX | (!grayOut && (textCheck == 1 || graphicsCheck == 1) ? CC_COMMON_GRAY : 0);
  }
  const LONG temperature = IntOrZero(s, 287), gammaIndex = IntOrZero(s, 288);
  // An index outside the table gives 0 and does not read past its end.
  v->temperature = temperature >= 0 && temperature < 3 ? kTemperatures[temperature] : 0;
  v->gammaCode = gammaIndex >= 0 && gammaIndex < 5 ? kGammaCodes[gammaIndex] : 0;
  if (matching == 1 && temperature < 6 && gammaIndex < 10) kinds |= CC_MONITOR;
  // Matching is either 1 or 2, so the simulated monitor and the first profile are never requested
  // together. ColorCnv_Create relies on this, because both are built in profileA.
  if (matching == 2) {
    const bool first = IntOrZero(s, 1303) == 1 && ReadPath(s, 289, v->firstPath);
    if (first) kinds |= CC_FIRST_PROFILE;
    v->sameProfile = IntOrZero(s, 1305) == 1;
    if (IntOrZero(s, 1304) == 1) {
      // A second profile that repeats the first counts only if the first was readable; its own
      // path is not read then.
      if (v->sameProfile ? first : ReadPath(s, 290, v->secondPath)) kinds |= CC_SECOND_PROFILE;
    }
  }
  if (engine != 0) kinds |= CC_ENGINE;
  *engineMode = static_cast<BYTE>(engine);
  return kinds;
}

// The node's pixels and their count, checked against the block that holds them.
bool NodePixels(IMAGENODE* node, BYTE** pixels, HGLOBAL* handle, LONG* width, LONG* height, size_t* bytes) {
  // On success the node stays locked and the caller must unlock it; on failure it is already
  // unlocked or was never locked.
  void* p = nullptr;
  if (ImgLnk_Lock(node, &p, handle) != 0) return false;
  BYTE transform[72];
  ImgLnk_GetTransform(node, transform);
  RECTL bounds;
  LONG size;
  // The transform record starts with the bounds and has the pixel size at byte 64.
  std::memcpy(&bounds, transform, sizeof bounds);
  std::memcpy(&size, transform + 64, sizeof size);
  const int64_t w = int64_t(bounds.right) - bounds.left, h = int64_t(bounds.bottom) - bounds.top;
  // Three bytes per pixel must fit the stated size, and that size must fit the memory block. A
  // node of 200 by 100 needs 60000 bytes. The 64-bit sides keep the subtraction and the product
  // from overflowing.
  const bool fits = w > 0 && h > 0 && w < 65536 && h < 65536 && size > 0 && w * h * 3 <= size &&
                    size_t(size) <= GlobalSize(*handle);
  if (!fits) {
    ImgLnk_Unlock(node, p, *handle);
    return false;
  }
  *pixels = static_cast<BYTE*>(p);
  *width = static_cast<LONG>(w);
  *height = static_cast<LONG>(h);
  *bytes = static_cast<size_t>(size);
  return true;
}

// One pass over the list: each node's pixels into a work buffer, the step,
// and back. Answers 0 or the step's failure code.
template <typename Step>
int EachNode(IMAGELINK* list, Step step) {
  IMAGENODE* node = nullptr;
  int rc = ImgLnk_GetEnd(list, TRUE, &node);
  while (rc == 0 && node) {
    BYTE* pixels = nullptr;
    HGLOBAL handle = nullptr;
    LONG width = 0, height = 0;
    size_t bytes = 0;
    // NodePixels has released the node itself, so nothing is unlocked here.
    if (!NodePixels(node, &pixels, &handle, &width, &height, &bytes)) return -1;
    auto* work = static_cast<BYTE*>(psmem_memalloc(bytes, __FILE__, __LINE__));
    if (!work) {
      ImgLnk_Unlock(node, pixels, handle);
      return -2;
    }
    // Both sides are below 65536, so the largest count, 65535 * 65535, still fits 32 bits.
    const int stepResult = step(pixels, work, width, height, static_cast<DWORD>(width) * static_cast<DWORD>(height));
    // A failed step leaves this node as it was, but nodes handled before it keep their new pixels.
    if (stepResult == 0) std::memcpy(pixels, work, bytes);
    psmem_memfree(work, __FILE__, __LINE__);
    ImgLnk_Unlock(node, pixels, handle);
    if (stepResult != 0) return stepResult;
    rc = ImgLnk_GetNext(list, node, &node);
  }
  // A positive code only marks the end of the list; a negative one is a failure.
  return rc < 0 ? -1 : 0;
}

}  // namespace

// Reads the settings once and builds what they ask for. The slot is filled only on success;
// otherwise the half-built converter is destroyed. Answers -1 for missing arguments, -2 without
// memory, and -3 or -4 when the first or second profile failed and the user did not choose to go
// on. modelData is handed to BindEngine as the printer handle.
int ColorCnv_Create(COLORCONV** slot, const void* jobSettings, HMODULE resourceModule, const void* modelData) {
  if (!slot || !jobSettings) return -1;
  auto* conv = static_cast<COLORCONV*>(psmem_memalloc(sizeof(COLORCONV), __FILE__, __LINE__));
  if (!conv) return -2;
  // With all pointers null, ColorCnv_Destroy can be run on a converter at any stage of its
  // building.
  std::memset(conv, 0, sizeof *conv);
  conv->profileA.kind = conv->profileB.kind = -1;
  COLORCNVVALUES values{};
  conv->requestedKinds = RequestedKinds(jobSettings, &values, &conv->engineMode);
  const WORD kinds = conv->requestedKinds;

  // A matrix that cannot be built gives null, and its stage is then left out without failing the
  // job.
  auto matrix = [&](int index, int valueClass) {
    ColorAdjustMatrix* m = &conv->matrices[index];
    return ColorMath_BuildAdjustMatrix(m, values.brightness[valueClass], values.saturation[valueClass],
                                       values.contrast[valueClass]) == 0
               ? m
               : nullptr;
  };
  auto grayPair = [&](int index, int valueClass) {
    ColorGrayPair* p = &conv->grayPairs[index];
    return ColorMath_BuildGrayPair(p, values.brightness[valueClass], values.contrast[valueClass]) == 0 ? p : nullptr;
  };
  // The common matrix and the text matrix both use slot 0. RequestedKinds asks for common or
  // per-class matrices, not both, so neither overwrites the other.
  if (kinds & CC_COMMON_MATRIX) conv->textMatrix = conv->graphicsMatrix = conv->imageMatrix = matrix(0, 0);
  if (kinds & CC_COMMON_GRAY) conv->textGrayPair = conv->graphicsGrayPair = grayPair(0, 0);
  if (kinds & CC_TEXT_MATRIX) conv->textMatrix = matrix(0, 1);
  if (kinds & CC_GRAPHICS_MATRIX) conv->graphicsMatrix = matrix(1, 2);
  if (kinds & CC_IMAGE_MATRIX) conv->imageMatrix = matrix(2, 3);
  if (kinds & CC_TEXT_GRAY) conv->textGrayPair = grayPair(0, 1);
  if (kinds & CC_GRAPHICS_GRAY) conv->graphicsGrayPair = grayPair(1, 2);

  if ((kinds & CC_MONITOR) && ColorMath_SimulateMonitor(&conv->profileA, values.temperature, values.gammaCode) == 0)
    conv->monitorProfile = &conv->profileA;
  int result = 0;
  if (kinds & CC_FIRST_PROFILE) {
    if (ColorMath_LoadIccProfile(&conv->profileA, values.firstPath, 0) == 0) conv->firstProfile = &conv->profileA;
    else result = -3;
  }
  // Skipped once the first profile has failed, so the message reports the first problem and the
  // job continues without either profile.
  if ((kinds & CC_SECOND_PROFILE) && result == 0) {
    if (values.sameProfile) {
      // Two pointers now share one profile, which ColorCnv_Destroy has to take into account.
      conv->secondProfile = conv->firstProfile;
    } else if (ColorMath_LoadIccProfile(&conv->profileB, values.secondPath, 0) == 0) {
      conv->secondProfile = &conv->profileB;
    } else {
      result = -4;
    }
  }
  if (kinds & CC_ENGINE) BindEngine(conv, const_cast<void*>(modelData));
  // The user may accept the problem, which turns the result into 0; the failed profile's pointer
  // is still null, so its stage is left out.
  if (result == -3 || result == -4) result = ColorCnv_ConfirmProfileProblem(resourceModule, &values, result);
  if (result != 0) {
    ColorCnv_Destroy(&conv);
    return result;
  }
  *slot = conv;
  return 0;
}

// Clears the caller's slot, so a second call finds null and answers 0.
int ColorCnv_Destroy(COLORCONV** slot) {
  if (!slot) return -1;
  COLORCONV* conv = *slot;
  if (!conv) return 0;
  // A profile shared by two pointers is released once.
  if (conv->secondProfile == conv->firstProfile || conv->secondProfile == conv->monitorProfile)
    conv->secondProfile = nullptr;
  // The second pointer was compared with both others above, so after this test the remaining
  // non-null ones are all different.
  if (conv->firstProfile == conv->monitorProfile) conv->firstProfile = nullptr;
  for (ColorProfile* p : {conv->monitorProfile, conv->firstProfile, conv->secondProfile})
    if (p) ColorMath_ReleaseProfile(p);
  // Whatever a failed load left behind.
  std::free(conv->profileA.grid);
  std::free(conv->profileB.grid);
  conv->profileA.grid = conv->profileB.grid = nullptr;
  // The parameters and the handle are released through the library's own functions, so this must
  // come before it is unloaded.
  if (conv->engineHandle) {
    if (conv->engineDeleteParams) conv->engineDeleteParams(conv->engineHandle);
    if (conv->engineFree) conv->engineFree(conv->engineHandle);
  }
  FreeEngineLibrary(conv);
  conv->engineHandle = 0;
  conv->monitorProfile = conv->firstProfile = conv->secondProfile = nullptr;
  conv->textMatrix = conv->graphicsMatrix = conv->imageMatrix = nullptr;
  conv->textGrayPair = conv->graphicsGrayPair = nullptr;
  psmem_memfree(conv, __FILE__, __LINE__);
  *slot = nullptr;
  return 0;
}

// Answers 1 for three bytes per entry, 2 for one inverted gray byte per entry, and -1 on failure.
// For kind 11 the palette is converted, not the pixels, so the cost depends on its at most 256
// entries. The outside engine plays no part here; it runs in ColorCnv_ConvertPending.
int ColorCnv_ConvertImage(COLORCONV* conv, const BYTE* pixels, BYTE* out, LONG width, LONG height, const BYTE* palette,
                          BYTE* paletteOut, LONG paletteCount, LONG imageKind, LONG bitsPerPixel) {
  if (!conv) return -1;
  const BYTE* source = nullptr;
  BYTE* destination = nullptr;
  size_t count = 0;
  if (imageKind == 4 && bitsPerPixel == 24) {
    if (width <= 0 || height <= 0 || width >= 65536 || height >= 65536) return -1;
    source = pixels;
    destination = out;
    count = size_t(width) * size_t(height);
  } else if (imageKind == 11 && (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)) {
    if (paletteCount <= 0 || paletteCount > 256) return -1;
    source = palette;
    destination = paletteOut;
    count = size_t(paletteCount);
  } else {
    return -1;
  }
  if (!source || !destination) return -1;
  // Keeps three bytes per pixel within 32 bits: 40000 by 40000 passes the side limits above but is
  // refused here.
  if (count > 0xFFFFFFFFu / 3) return -1;
  const WORD kinds = conv->imageKinds;
  if (!kinds) {
    // memmove, because the caller's two buffers may overlap.
    if (source != destination) std::memmove(destination, source, count * 3);
    return 1;
  }
  // Working on a copy lets source and destination be the same buffer.
  auto* work = static_cast<BYTE*>(psmem_memalloc(count * 3, __FILE__, __LINE__));
  if (!work) return -1;
  std::memcpy(work, source, count * 3);
  const DWORD n = static_cast<DWORD>(count);
  // The order matters, since each stage takes the output of the one before: monitor, second
  // profile, then adjustment.
  if (kinds & CCI_MONITOR) ColorMath_ApplyProfile(conv->monitorProfile, work, work, n);
  if (kinds & CCI_SECOND_PROFILE) ColorMath_ApplyProfile(conv->secondProfile, work, work, n);
  if (kinds & CCI_MATRIX) ColorMath_ApplyMatrix(conv->imageMatrix, work, work, n);
  int result = 1;
  if (kinds & CCI_INVERTED_GRAY) {
    for (size_t i = 0; i < count; ++i) {
      const BYTE* p = work + 3 * i;
      // The weights add up to 256, so white gives 255 and is stored as 0. A pixel with only its
      // third byte at 255 gives 19635 >> 8 = 76 and is stored as 179.
      destination[i] = static_cast<BYTE>(255 - ((77 * p[2] + 151 * p[1] + 28 * p[0]) >> 8));
    }
    result = 2;
  } else {
    std::memcpy(destination, work, count * 3);
  }
  psmem_memfree(work, __FILE__, __LINE__);
  return result;
}

// Converts the pending images as one group. The engine must see every image before it can convert
// the first, hence two passes: the first applies the profiles and feeds the engine, the second
// converts and applies the matrix. An empty list answers 0, an engine failure -6.
int ColorCnv_ConvertPending(COLORCONV* conv, IMAGELINK* list, BOOL keepEngine) {
  if (!conv || !list) return -1;
  IMAGENODE* first = nullptr;
  const int end = ImgLnk_GetEnd(list, TRUE, &first);
  if (end == 1) return 0;
  if (end != 0) return -1;
  if (!keepEngine) conv->imageKinds &= static_cast<WORD>(~CCI_ENGINE);
  bool engine = (conv->imageKinds & CCI_ENGINE) && conv->engineHandle && conv->engineBeginParams;
  // Remembered separately, because engine can be switched off below while its parameters still
  // have to be deleted.
  const bool engineAtStart = engine;
  const bool profiles = conv->imageKinds & (CCI_MONITOR | CCI_SECOND_PROFILE);
  const bool matrix = conv->imageKinds & CCI_MATRIX;
  if (!engine && !profiles && !matrix) return 0;
  const DWORD handle = conv->engineHandle;
  // Without a successful begin there are no parameters to delete, so this may return at once.
  if (engine && conv->engineBeginParams(handle, conv->engineMode) != 0) return -6;

  int result = 0;
  if (engine || profiles) {
    result = EachNode(list, [&](BYTE* pixels, BYTE* work, LONG width, LONG height, DWORD count) {
      std::memcpy(work, pixels, size_t(count) * 3);
      // EachNode writes the result back, so the second pass starts from pixels that have already
      // been through the profiles.
      if (conv->imageKinds & CCI_MONITOR) ColorMath_ApplyProfile(conv->monitorProfile, work, work, count);
      if (conv->imageKinds & CCI_SECOND_PROFILE) ColorMath_ApplyProfile(conv->secondProfile, work, work, count);
      if (engine && conv->engineAddParams(handle, work, width, height) != 0) return -6;
      return 0;
    });
  }
  if (result == 0 && engine) {
    const int answer = conv->engineEndParams(handle);
    // With this answer the group goes on without the engine: the bit is cleared and the second
    // pass applies the matrix alone, if there is one.
    if (answer == 1) {
      conv->imageKinds &= static_cast<WORD>(~CCI_ENGINE);
      engine = false;
    } else if (answer != 0) {
      result = -6;
    }
  }
  if (result == 0 && (engine || matrix)) {
    result = EachNode(list, [&](BYTE* pixels, BYTE* work, LONG width, LONG height, DWORD count) {
      if (engine) {
        if (conv->engineConvert(handle, pixels, work, width, height) != 0) return -6;
      } else {
        std::memcpy(work, pixels, size_t(count) * 3);
      }
      // The adjustment comes last, on the engine's output.
      if (matrix) ColorMath_ApplyMatrix(conv->imageMatrix, work, work, count);
      return 0;
    });
  }
  // The engine's parameters go with the group, also when it failed.
  if (engineAtStart) conv->engineDeleteParams(handle);
  return result;
}

// Decides whether an image joins the engine's current group: 6 starts a new group, 7 continues it,
// 8 means the image is not for the engine, and -1 is a failure. CmpImage_PrepareColour flushes the
// pending images on 6 and 8.
int ColorCnv_ClassifyForEngine(void* groupState, LONG width, LONG height, LONG bits, LONG kind, DWORD rop, LONG format) {
  if (!groupState) return -1;
  COLORGROUPSTATE state;
  if (ImgLnk_CopyRect(reinterpret_cast<BYTE*>(&state), static_cast<const BYTE*>(groupState)) != 0) return -1;
  int result;
  if (!((bits == 16 || bits == 24 || bits == 32) && kind == 2 && rop == 204)) {
    // Forgetting the group makes the next suitable image start a new one.
    state = {};
    result = 8;
  } else {
    result = 6;
    if (state.format == static_cast<WORD>(format) && state.bits == static_cast<WORD>(bits)) {
      if (state.width && state.height) {
        // Pieces of one picture share a side. After 1000 by 64, another 1000 by 64 continues the
        // group and changes nothing; 1000 by 40 continues it too but sets the height to 0, as it
        // is no longer common.
        if (width == state.width) {
          if (height != state.height) state.height = 0;
          result = 7;
        } else if (height == state.height) {
          // The same for pieces side by side: the height is shared, so the differing width is
          // dropped.
          state.width = 0;
          result = 7;
        }
      } else if (state.width) {
        if (width == state.width) {
          state.width = 0;
          result = 7;
        }
      } else if (state.height && height == state.height) {
        result = 7;
      }
    }
    if (result == 6) {
      state = {};
      state.format = static_cast<WORD>(format);
      state.bits = static_cast<WORD>(bits);
      // width and height may be set to 0 as the group goes on, while groupWidth and groupHeight
      // keep the first image's size.
      state.width = state.groupWidth = width;
      state.height = state.groupHeight = height;
    }
  }
  if (ImgLnk_CopyRect(static_cast<BYTE*>(groupState), reinterpret_cast<const BYTE*>(&state)) != 0) return -1;
  return result;
}

// Works out which stages a text (class 0) or graphics (class 1) colour gets and leaves them as
// bits in textKinds or graphicsKinds. The pixels themselves are only copied. Answers 1, -1 for bad
// arguments or unreadable items, and -5 for a side of 65536 or more.
int ColorCnv_ConvertColor(COLORCONV* conv, const void* judgeResult, PDEV* pdev, const void* jobSettings,
                          const BYTE* source, BYTE* out, LONG width, LONG height, LONG, LONG classIndex,
                          BOOL useCache) {
  // Without job settings of its own the call falls back on the device's.
  const void* settings = jobSettings ? jobSettings : (pdev ? static_cast<const void*>(&pdev->settings) : nullptr);
  if (!conv || !settings || !source || !out || (classIndex != 0 && classIndex != 1)) return -1;
  if (width >= 65536 || height >= 65536) return -5;
  if (width < 0 || height < 0) return -1;
  const bool text = classIndex == 0;
  LONG gray = 0, grayCheck = 0, grayOut = 0;
  if (!ReadInt(settings, 270, &gray) || !ReadInt(settings, text ? 1306 : 1309, &grayCheck) ||
      !ReadInt(settings, text ? 1308 : 1311, &grayOut))
    return -1;
  const bool hasMatrix = text ? conv->textMatrix : conv->graphicsMatrix;
  const bool hasGrayPair = text ? conv->textGrayPair : conv->graphicsGrayPair;
  WORD kinds = 0;
  bool exactGray = false;
  if (grayCheck == 1 && judgeResult) {
    auto* judge = static_cast<LONG*>(const_cast<void*>(judgeResult));
    // Only the first pixel is judged, as a 1 by 1 image, and its answer decides for the whole
    // call.
    if (ColorJud_GetCachedResult(judge, source, 1, 1, COLORJUD_KIND_24BIT, 24, useCache) == COLORJUD_GRAY) {
      exactGray = true;
      kinds |= 0x001 | (hasGrayPair ? 0x004 : 0);
    }
  }
  // Normally the colour stages run unless the source was found to be gray. When item 270 is 1 that
  // finding does not count, and they run only if the class's gray output item is 0.
  const bool stages = gray != 1 ? !exactGray : grayOut == 0;
  if (stages) {
    if (hasMatrix) kinds |= 0x002;
    if (conv->monitorProfile) kinds |= 0x008;
    if (conv->firstProfile) kinds |= 0x010;
  }
  if (grayOut == 1) kinds |= 0x020;
  (text ? conv->textKinds : conv->graphicsKinds) = kinds;
  if (source != out) std::memmove(out, source, size_t(width) * size_t(height) * 3);
  return 1;
}

int ColorCnv_EngineFormat(const COLORCONV* conv) { return conv ? ((conv->imageKinds & CCI_ENGINE) ? 4 : 3) : -1; }

// Asks whether to print without the profile. OK gives 0; any other answer hands the code back,
// which makes ColorCnv_Create fail. Code -4 shows the second path, other codes the first.
int ColorCnv_ConfirmProfileProblem(HMODULE resourceModule, const void* values, int code) {
  const auto* v = static_cast<const COLORCNVVALUES*>(values);
  const WCHAR* path = !v ? u"" : code == -4 ? v->secondPath : v->firstPath;
  WCHAR format[512] = {};
  WCHAR text[1024] = {};
  if (resourceModule && LoadStringW(resourceModule, 1, format, 512) > 0) {
    wnsprintfW(text, 1024, format, path);
  } else {
    std::memcpy(text, kProfileMessage, sizeof kProfileMessage);
  }
  // The rendering module has no window of its own to own the box.
  const int answer = MessageBoxW(nullptr, text, kProfileCaption, MB_OKCANCEL | MB_ICONINFORMATION);
  return answer == IDOK ? 0 : code;
}

// Without a device there is no print context, so a list with images in it ends up emptied and the
// answer is -1.
int ImgLnk_Flush(COLORCONV* conv, IMAGELINK* list) { return ImgLnk_Flush(nullptr, conv, list); }

// Converts the whole list first, then writes it from the front and removes each node once it has
// been handed over. The list is empty afterwards on success and on failure alike.
int ImgLnk_Flush(PDEV* pdev, COLORCONV* conv, IMAGELINK* list) {
  if (!list) return -1;
  IMAGENODE* node = nullptr;
  if (ImgLnk_GetEnd(list, TRUE, &node) == 1) return 0;
  // TRUE keeps the engine bit as the group had it, which is why callers change the bit only after
  // the flush.
  bool failed = !conv || ColorCnv_ConvertPending(conv, list, TRUE) != 0;
  auto* vp = pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr;
  if (!vp) failed = true;  // nowhere to write them
  bool writerRefused = false;
  while (!failed && ImgLnk_GetEnd(list, TRUE, &node) == 0) {
    // After one refused write the remaining nodes are removed without being offered to the writer.
    if (writerRefused) {
      ImgLnk_Remove(list, node, TRUE, TRUE);
      continue;
    }
    IMAGEWRITEREC record{};
    BYTE geometry[56];
    void* pixels = nullptr;
    HGLOBAL handle = nullptr;
    if (ImgLnk_GetGeometry(node, geometry) != 0 || ImgLnk_GetTransform(node, record.transform) != 0 ||
        ImgLnk_Lock(node, &pixels, &handle) != 0 || Vprint_SetRop(vp, 2, 204) != 0) {
      failed = true;
      break;
    }
    // A node with a clip-path copy is drawn under that clip, else unclipped.
    CLIPOBJ complex{};
    complex.iDComplexity = DC_COMPLEX;
    if (Clip_Track(pdev, node->ownedBuffer ? &complex : nullptr, nullptr, nullptr, node->ownedBuffer) != 1) {
      failed = true;
      break;
    }
    Vprint_GetImageSettings(vp, &record.imageKind, &record.imageParameter);
    record.pixels = pixels;
    record.handle = handle;
    const auto* imageFile = static_cast<const SPOOLFILE*>(pdev->imageScratch);
    // The images carry the compression noted in the scratch file's record; without such a file
    // they count as uncompressed.
    record.imageBits = imageFile ? imageFile->imageCompression : SPOOL_COMP_NONE;
    record.output = pdev->jobData;
    if (ImgLnk_WriteNodes(pdev, &record) == IMGLNK_WRITE_FAILED) writerRefused = true;
    // The node goes even if the writer refused it; otherwise the loop would meet the same one
    // again.
    ImgLnk_Remove(list, node, TRUE, TRUE);
  }
  if (pdev) Clip_FreePolygon(pdev);
  if (!failed && !writerRefused) return 0;
  // A failed group must not stay pending, or the next flush would convert and write it together
  // with later images.
  ImgLnk_RemoveAll(list);
  return -1;
}
