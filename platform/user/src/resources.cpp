// Bitmaps and icons by number from a module's resource file, system colours
// and metrics at 96 dpi.
#include <cstring>

#include "draw.h"
#include "platform/present.h"
#include "platform/resbitmap.h"
#include "platform/resitems.h"
#include "platform/winerror.h"
#include "window.h"

namespace pel::user {

// Finds a resource by number and sets the last error on failure: ERROR_RESOURCE_DATA_NOT_FOUND
// when no resource file could be loaded for the module, ERROR_RESOURCE_NAME_NOT_FOUND when the
// file lacks the number or name is a string.
const std::string* module_resource(HINSTANCE instance, LPCWSTR name, pel::ResType type) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto res = pel::module_resources(instance);
  // The process keeps every module's resource file, so the data stay put.
  const std::string* data = res ? res->find(type, static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) : nullptr;
  if (!data) SetLastError(res ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
  return data;
}

}  // namespace pel::user

namespace {

HBITMAP load(HINSTANCE instance, LPCWSTR name, pel::ResType type) {
  const std::string* data = pel::user::module_resource(instance, name, type);
  if (!data) return nullptr;
  HBITMAP bm = pel::bitmap_from_packed_dib(*data);
  // The resource was found but gave no bitmap; this error lets the caller tell that from a missing
  // one.
  if (!bm) SetLastError(ERROR_INVALID_DATA);
  return bm;
}

}  // namespace

extern "C" HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) { return load(instance, name, pel::ResType::Bitmap); }

extern "C" HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // An icon here is the bitmap handle under another type, which is why DestroyIcon can pass it to
  // DeleteObject.
  return reinterpret_cast<HICON>(load(instance, name, pel::ResType::Icon));
}

extern "C" BOOL DestroyIcon(HICON icon) {
  // When cursor_destroyed answers false the call still reports success, and DeleteObject is not
  // reached.
  if (!pel::user::cursor_destroyed(icon)) return TRUE;
  return DeleteObject(reinterpret_cast<HGDIOBJ>(icon));
}

extern "C" int GetSystemMetrics(int index) {
  // The presenter's screen when it tells one, else the headless 1280 x 800.
  RECT screen{0, 0, 1280, 800};
  // The presenter is asked just for the screen's size and origin; an empty rectangle from it
  // leaves the headless one in place.
  if (index == SM_CXSCREEN || index == SM_CYSCREEN || (index >= SM_XVIRTUALSCREEN && index <= SM_CYVIRTUALSCREEN)) {
    RECT real{};
    if (pel_presenter()->screen(real) && real.right > real.left && real.bottom > real.top) screen = real;
  }
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.bottom - screen.top;
    case SM_XVIRTUALSCREEN: return screen.left;
    case SM_YVIRTUALSCREEN: return screen.top;
    case SM_CMONITORS: return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
  }
  // An index not listed above answers 0 and sets no error.
  return 0;
}

extern "C" DWORD GetSysColor(int index) { return pel::user::draw::sys_color(index); }

extern "C" HBRUSH GetSysColorBrush(int index) {
  // One brush is made per index at first use and kept for the process, so later callers share the
  // same handle.
  static std::map<int, HBRUSH>* brushes = new std::map<int, HBRUSH>;
  auto it = brushes->find(index);
  if (it != brushes->end()) return it->second;
  HBRUSH b = CreateSolidBrush(GetSysColor(index));
  (*brushes)[index] = b;
  return b;
}
