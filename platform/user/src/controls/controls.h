// The control families and what they share.
#pragma once
#include <memory>
#include <string>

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
inline void register_class(const WCHAR* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}
// Where a scroll message asks the view to start, from where it starts now;
// SB_BOTTOM asks for `range`, which the caller clamps. A thumb's place comes
// with the message: a skinned bar sends it so, and our own bar's messages are
// posted, so the bar may have stopped tracking when one is read. Only a range
// past 16 bits asks the bar.
inline int scroll_request(HWND h, int bar, WPARAM wParam, int pos, int line, int page, int range) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      if (range <= 0xFFFF) return HIWORD(wParam);
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(h, bar, &si);
      return si.nTrackPos;
    }
    case SB_TOP: return 0;
    case SB_BOTTOM: return range;
  }
  return pos;
}
// WM_PAINT: the family's painter between BeginPaint and EndPaint.
inline LRESULT paint_message(HWND h, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc) paint(h, dc);
  EndPaint(h, &ps);
  return 0;
}
// Index of the first item after `start` (wrapping) whose text begins with
// `text` (or equals it, `exact`), ignoring ASCII case; -1 (CB_ERR, LB_ERR)
// when none does.
template <class TextAt>
LRESULT find_text(size_t count, TextAt text_at, WPARAM start, LPCWSTR text, bool exact) {
  if (!text || count == 0) return -1;
  const std::u16string want = text;
  const int n = static_cast<int>(count);
  int from = static_cast<int>(static_cast<intptr_t>(start));
  if (from < -1 || from >= n) from = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (from + k) % n;
    const std::u16string& item = text_at(static_cast<size_t>(i));
    if (exact ? item.size() != want.size() : item.size() < want.size()) continue;
    bool same = true;
    for (size_t j = 0; j < want.size() && same; ++j) {
      char16_t a = item[j], b = want[j];
      if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
      if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
      same = a == b;
    }
    if (same) return i;
  }
  return -1;
}
// Sends WM_NOTIFY to the parent.
LRESULT notify(HWND control, NMHDR& hdr);
// The ground of a label-like control (static text, check box, radio button,
// link), as the parent answers WM_CTLCOLORSTATIC: its brush fills `rc`, the
// hollow one leaves what lies below, no answer gives the button face. Answers
// the text colour the parent set in the DC, or `plain` when it answered nothing.
COLORREF label_ground(HWND control, HDC dc, const RECT& rc, COLORREF plain);

}  // namespace pel::user::controls
