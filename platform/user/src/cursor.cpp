// The system's cursor shapes and the one current cursor; the presenter shows
// it over the window the pointer is on.
#include <iterator>

#include "platform/present.h"
#include "platform/winerror.h"
#include "window.h"

namespace {

struct Shape {
  UINT id;
};
Shape g_shapes[] = {{32512}, {32513}, {32514}, {32515}, {32646}, {32649}};
HCURSOR g_current = nullptr;
HWND g_over = nullptr;  // the top-level window the pointer was last on

const Shape* shape_of(HCURSOR c) {
  for (const Shape& s : g_shapes)
    if (reinterpret_cast<HCURSOR>(const_cast<Shape*>(&s)) == c) return &s;
  return nullptr;
}

}  // namespace

namespace pel::user {

void cursor_over(HWND top) { g_over = top; }

}  // namespace pel::user

extern "C" HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Cursor resources of a module are not kept: only the system's shapes.
  if (!instance && IS_INTRESOURCE(name))
    for (Shape& s : g_shapes)
      if (s.id == static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) return reinterpret_cast<HCURSOR>(&s);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  if (cursor && !shape_of(cursor)) return old;
  if (cursor == old) return old;
  g_current = cursor;
  HWND top = pel::user::find(g_over) ? g_over : GetActiveWindow();
  if (top) pel_presenter()->cursor(top, cursor ? shape_of(cursor)->id : 0);
  return old;
}

extern "C" HCURSOR GetCursor() { return g_current; }
