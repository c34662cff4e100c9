// Window regions: the window owns the region it is given; input and painting
// follow its rectangles, and a top-level window's shape reaches the presenter.
#include <cstring>
#include <vector>

#include "platform/present.h"
#include "platform/winerror.h"
#include "window.h"

namespace pel::user {

bool in_region(const Window* w, int x, int y) {
  if (!w->region) return true;
  for (const RECT& r : w->regionRects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

namespace {

std::vector<RECT> rects_of(HRGN region) {
  std::vector<RECT> out;
  const DWORD need = GetRegionData(region, 0, nullptr);
  if (need < sizeof(RGNDATAHEADER)) return out;
  std::vector<char> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  if (GetRegionData(region, need, data) != need) return out;
  out.resize(data->rdh.nCount);
  std::memcpy(out.data(), buf.data() + sizeof(RGNDATAHEADER), out.size() * sizeof(RECT));
  return out;
}

}  // namespace

}  // namespace pel::user

using namespace pel::user;

extern "C" int SetWindowRgn(HWND h, HRGN region, BOOL) {
  Window* w = find(h);
  RECT box{};
  if (!w || (region && GetRgnBox(region, &box) == ERROR)) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (region == w->region) return 1;
  // What the old shape covered shows again, under or in the window.
  if (w->parent) mark_dirty(w->parent);
  if (w->region) DeleteObject(w->region);
  w->region = region;
  w->regionRects = region ? rects_of(region) : std::vector<RECT>{};
  mark_dirty(h);
  if (!w->parent) {
    // The presenter always hears a shape: an empty region is an empty list
    // too, so it hears "nothing" as the whole window only when unset.
    std::vector<RECT> shape = w->regionRects;
    if (region && shape.empty()) shape.push_back(RECT{0, 0, 0, 0});
    pel_presenter()->shape(h, shape);
  }
  return 1;
}

extern "C" int GetWindowRgn(HWND h, HRGN region) {
  Window* w = find(h);
  if (!w || !w->region || !region) return 0;  // ERROR
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}
