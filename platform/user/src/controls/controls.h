// The control families and what they share.
#pragma once
#include <memory>

#include "../draw.h"
#include "../window.h"

namespace pel::user::controls {

// Registers every control class once.
void register_all();

// The family's state kept on the window, made on first use.
template <class T>
T* state(HWND h) {
  Window* w = find(h);
  if (!w) return nullptr;
  if (!w->control) w->control = std::make_shared<T>();
  return static_cast<T*>(w->control.get());
}

inline DWORD style_of(HWND h) {
  Window* w = find(h);
  return w ? w->style : 0;
}
inline draw::Font font_of_window(HWND h) {
  Window* w = find(h);
  return draw::font_of(w && w->font ? w->font : draw::default_font());
}
inline void register_class(const WCHAR* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}
// Sends WM_NOTIFY to the parent.
LRESULT notify(HWND control, NMHDR& hdr);

}  // namespace pel::user::controls
