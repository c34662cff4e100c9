// A DC's saved states and its logical coordinates (MM_TEXT: device pixels
// shifted by the window and viewport origins).
#include "dcobjects.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {
// Deep enough for any nesting of paint helpers; a runaway loop of SaveDC
// fails instead of growing without end.
constexpr size_t kMaxSavedStates = 4096;
}  // namespace

// The count returned is also the level RestoreDC takes for this state, numbered from 1, so 0 is
// free to mean failure.
extern "C" int SaveDC(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || dc->saved.size() >= kMaxSavedStates) return 0;
  // The cast copies just the PelGdiDcState part: the path, the journal, the document flags and
  // this stack itself are not saved.
  dc->saved.push_back(static_cast<const PelGdiDcState&>(*dc));
  return int(dc->saved.size());
}

extern "C" BOOL RestoreDC(HDC hdc, int nSavedDC) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  const int depth = int(dc->saved.size());
  // A negative level counts back from the newest state: at depth 3, -1 gives 3 and -3 gives 1.
  // Zero stays 0 and is refused below.
  const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The entry can be moved from because the resize drops it along with the later ones: restoring
  // level 2 of 3 leaves only level 1.
  static_cast<PelGdiDcState&>(*dc) = std::move(dc->saved[size_t(level - 1)]);
  dc->saved.resize(size_t(level - 1));
  return TRUE;
}

extern "C" int SetMapMode(HDC hdc, int iMode) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || iMode != MM_TEXT) return 0;
  // After the swap iMode holds the previous mode, which is the return value.
  std::swap(dc->map_mode, iMode);
  return iMode;
}

extern "C" int GetMapMode(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  return dc ? dc->map_mode : 0;
}

namespace {
// The member pointer picks the viewport or window origin, so both setters share this body; a null
// old skips the report.
BOOL set_origin(HDC hdc, POINT PelGdiDcState::*which, int x, int y, POINT* old) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->*which;
  dc->*which = POINT{x, y};
  return TRUE;
}
BOOL get_origin(HDC hdc, POINT PelGdiDcState::*which, POINT* out) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->*which;
  return TRUE;
}
}  // namespace

extern "C" BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  return set_origin(hdc, &PelGdiDcState::viewport_org, x, y, lppt);
}
extern "C" BOOL GetViewportOrgEx(HDC hdc, POINT* lppt) {
  return get_origin(hdc, &PelGdiDcState::viewport_org, lppt);
}
extern "C" BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  return set_origin(hdc, &PelGdiDcState::window_org, x, y, lppt);
}
extern "C" BOOL GetWindowOrgEx(HDC hdc, POINT* lppt) { return get_origin(hdc, &PelGdiDcState::window_org, lppt); }

extern "C" BOOL LPtoDP(HDC hdc, POINT* lppt, int c) {
  PelGdiDc* dc = dc_of(hdc);
  // A null array passes only with a count of zero, which succeeds and converts nothing.
  if (!dc || (c && !lppt) || c < 0) return FALSE;
  for (int i = 0; i < c; ++i) lppt[i] = POINT{dev_x(dc, lppt[i].x), dev_y(dc, lppt[i].y)};
  return TRUE;
}

// Undoes dev_x and dev_y: with window origin 10 and viewport origin 100, logical 30 maps to device
// 120, and 120 back to 30. A point clamped on the way may not return exactly.
extern "C" BOOL DPtoLP(HDC hdc, POINT* lppt, int c) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || (c && !lppt) || c < 0) return FALSE;
  for (int i = 0; i < c; ++i)
    lppt[i] = POINT{clamp_long(int64_t{lppt[i].x} - dc->viewport_org.x + dc->window_org.x),
                    clamp_long(int64_t{lppt[i].y} - dc->viewport_org.y + dc->window_org.y)};
  return TRUE;
}

// Handles come from the current state, so a RestoreDC can change the answer.
extern "C" HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  PelGdiDc* dc = pel::gdi::dc_of(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap_obj;
    default: return nullptr;
  }
}
