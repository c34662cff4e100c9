// IP address controls: four fields, each blank or a byte, shown as dotted
// text. Programs set and read the whole address; a blank field reads as 0
// and is told apart by the count of filled fields.
#include "ipaddress.h"

#include <string>

#include "controls.h"
#include "platform/commctrl.h"

namespace pel::user::controls {

namespace {

struct Address {
  int field[4] = {-1, -1, -1, -1};  // -1: blank
};

int filled(const Address* a) {
  int n = 0;
  for (int f : a->field) n += f >= 0;
  return n;
}

void paint(HWND h, HDC dc) {
  Address* a = state<Address>(h);
  RECT rc;
  GetClientRect(h, &rc);
  const bool enabled = IsWindowEnabled(h);
  draw::fill(dc, rc, draw::sys_color(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  draw::frame(dc, rc, draw::sys_color(COLOR_BTNSHADOW));
  // Four equal cells with a dot between them.
  const draw::Font f = font_of_window(h);
  const COLORREF ink = draw::sys_color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const int cell = (rc.right - rc.left) / 4, y = rc.top + (rc.bottom - rc.top - draw::line_height(f)) / 2;
  for (int i = 0; i < 4; ++i) {
    const int left = rc.left + i * cell;
    if (a->field[i] >= 0) {
      std::u16string digits;
      for (char c : std::to_string(a->field[i])) digits += static_cast<char16_t>(c);
      draw::text(dc, left + (cell - draw::text_width(f, digits)) / 2, y, digits, f, ink, rc);
    }
    if (i < 3) draw::text(dc, left + cell - draw::text_width(f, u".") / 2, y, u".", f, ink, rc);
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Address* a = state<Address>(h);
  if (!a) return 0;
  switch (msg) {
    case IPM_CLEARADDRESS:
      for (int& f : a->field) f = -1;
      mark_dirty(h);
      return 0;
    case IPM_SETADDRESS: {
      const DWORD v = static_cast<DWORD>(lParam);
      for (int i = 0; i < 4; ++i) a->field[i] = static_cast<int>((v >> (24 - 8 * i)) & 255);
      mark_dirty(h);
      return TRUE;
    }
    case IPM_GETADDRESS: {
      DWORD v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<DWORD>(a->field[i] < 0 ? 0 : a->field[i]) << (24 - 8 * i);
      if (auto* out = reinterpret_cast<DWORD*>(lParam)) *out = v;
      return filled(a);
    }
    case IPM_ISBLANK: return filled(a) == 0;
    case WM_ENABLE: mark_dirty(h); return 0;
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_ipaddress() { register_class(WC_IPADDRESSW, proc); }

}  // namespace pel::user::controls
