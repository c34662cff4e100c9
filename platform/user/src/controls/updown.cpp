// Up-down controls with an optional buddy window that shows the number.
#include "updown.h"

#include <algorithm>
#include <map>
#include <string>

#include "controls.h"

namespace pel::user::controls {

namespace {

// Keeps a number between two ends and changes it by mouse, keys or messages, while a second window
// can display it and be typed into. proc takes the messages; clicks and arrow keys go to step,
// which reads the buddy's text back, asks the parent, then stores, shows and reports the new
// position. A shared map ties wrapped buddies to their controls, so that arrow keys pressed in a
// buddy reach step too. With UDS_SETBUDDYINT the buddy's text, when it is a number, takes
// precedence over the stored position.
struct UpDown {
  // Windows' default range runs from 100 down to 0.
  int min = 100, max = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

// The ends may be stored in either order, so limits are compared through lo and hi: the default
// 100 and 0 give 0 and 100.
int lo(const UpDown* u) { return std::min(u->min, u->max); }
int hi(const UpDown* u) { return std::max(u->min, u->max); }

void show_in_buddy(HWND h, UpDown* u) {
  if (!u->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return;
  std::string s = std::to_string(u->pos);
  if (!(style_of(h) & UDS_NOTHOUSANDS) && (u->pos >= 1000 || u->pos <= -1000)) {
    std::string digits = s[0] == '-' ? s.substr(1) : s;
    // Inserts from the right so that earlier positions stay valid: 1234567 becomes 1234,567 at i =
    // 4, then 1,234,567 at i = 1. The sign is put back afterwards and never counts as a digit.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), 1, ',');
    s = (s[0] == '-' ? "-" : "") + digits;
  }
  std::u16string w(s.begin(), s.end());
  SetWindowTextW(u->buddy, w.c_str());
}

// Reads the buddy's number; false when its text is not one.
bool read_buddy(HWND h, UpDown* u) {
  // Without a number-showing buddy the stored position is the value, which counts as a success.
  if (!u->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return true;
  WCHAR buf[64];
  GetWindowTextW(u->buddy, buf, 64);
  std::string digits;
  // Commas are dropped so that text written by show_in_buddy reads back. A character outside ASCII
  // turns into '?', which the full-length check below rejects.
  for (WCHAR* p = buf; *p; ++p)
    if (*p != u',') digits += static_cast<char>(*p < 128 ? *p : '?');
  if (digits.empty()) return false;
  size_t used = 0;
  long v;
  try {
    // stol throws when no number starts the text or it does not fit a long; pos then keeps its
    // last good value.
    v = std::stol(digits, &used);
  } catch (...) {
    return false;
  }
  if (used != digits.size()) return false;
  u->pos = static_cast<int>(std::clamp<long>(v, lo(u), hi(u)));
  return true;
}

void step(HWND h, UpDown* u, int delta) {
  // The result is ignored on purpose: with unreadable text the step starts from the last good
  // position.
  read_buddy(h, u);
  // "Up" moves towards the maximum, whichever end that is.
  if (u->max < u->min) delta = -delta;
  NMUPDOWN nm{{nullptr, 0, UDN_DELTAPOS}, u->pos, delta};
  if (notify(h, nm.hdr)) return;  // the parent vetoed
  // Reads the delta back from the structure, as the parent may have changed it while handling the
  // notification.
  int to = u->pos + nm.iDelta;
  // Wrapping lands on the opposite end and drops the excess: in 0 to 100, 98 plus 5 gives 0, not
  // 2.
  if (to > hi(u)) to = (style_of(h) & UDS_WRAP) ? lo(u) : hi(u);
  if (to < lo(u)) to = (style_of(h) & UDS_WRAP) ? hi(u) : lo(u);
  u->pos = to;
  show_in_buddy(h, u);
  Window* w = find(h);
  if (w && w->parent) {
    UINT m = (style_of(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The message has 16 bits for the position; a parent that uses a wider range can ask with
    // UDM_GETPOS32.
    SendMessageW(w->parent, m, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(u->pos)), reinterpret_cast<LPARAM>(h));
    SendMessageW(w->parent, m, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(u->pos)), reinterpret_cast<LPARAM>(h));
  }
}

// With UDS_ARROWKEYS the buddy's Up and Down keys step the control: the
// buddy's procedure is wrapped. One user-interface thread owns these.
struct BuddyLink {
  HWND updown;
  WNDPROC old;
};
std::map<HWND, BuddyLink>& links() {
  static auto* m = new std::map<HWND, BuddyLink>;
  return *m;
}

LRESULT buddy_proc(HWND b, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = links().find(b);
  if (it == links().end()) return DefWindowProcW(b, msg, wParam, lParam);
  // Copied before the entry is erased, since the old procedure must still receive WM_NCDESTROY.
  BuddyLink link = it->second;
  if (msg == WM_NCDESTROY) links().erase(b);
  UpDown* u = IsWindow(link.updown) ? state<UpDown>(link.updown) : nullptr;
  // A window that is no longer this control's buddy stays wrapped, but fails this test and just
  // passes its messages on.
  bool arrows = u && u->buddy == b && (style_of(link.updown) & UDS_ARROWKEYS);
  if (arrows && msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
    step(link.updown, u, wParam == VK_UP ? 1 : -1);
    return 0;
  }
  LRESULT r = CallWindowProcW(link.old, b, msg, wParam, lParam);
  // Asks a dialog to leave the arrow keys to the buddy; IsDialogMessageW would otherwise use them
  // to move the focus.
  if (arrows && msg == WM_GETDLGCODE) r |= DLGC_WANTARROWS;
  return r;
}

void link_buddy(HWND h, HWND buddy) {
  if (!buddy || !(style_of(h) & UDS_ARROWKEYS) || !IsWindow(buddy)) return;
  auto it = links().find(buddy);
  if (it != links().end()) {
    // Already wrapped, so only the target changes. Wrapping again would save buddy_proc as its own
    // old procedure and recurse without end.
    it->second.updown = h;
    return;
  }
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
  // The link goes in before the procedure is swapped, because buddy_proc needs it to find the old
  // procedure.
  links()[buddy] = BuddyLink{h, old};
  SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&buddy_proc));
}

void paint(HWND h, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  bool horz = style_of(h) & UDS_HORZ;
  RECT a = horz ? RECT{0, 0, rc.right / 2, rc.bottom} : RECT{0, 0, rc.right, rc.bottom / 2};
  RECT b = horz ? RECT{rc.right / 2, 0, rc.right, rc.bottom} : RECT{0, rc.bottom / 2, rc.right, rc.bottom};
  draw::edge(dc, a, false, true);
  draw::edge(dc, b, false, true);
  // Draws the arrows as three rows, 1, 3 and 5 pixels wide, the first growing downwards from its
  // tip and the second upwards.
  for (int i = 0; i < 3; ++i) {
    int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2 - 1;
    draw::fill(dc, {cx - i, cy + i, cx + i + 1, cy + i + 1}, RGB(0, 0, 0));
    cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 + 1;
    draw::fill(dc, {cx - i, cy - i, cx + i + 1, cy - i + 1}, RGB(0, 0, 0));
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDown* u = state<UpDown>(h);
  if (!u) return 0;
  switch (msg) {
    case WM_CREATE:
      if (style_of(h) & UDS_AUTOBUDDY) u->buddy = GetWindow(h, GW_HWNDPREV);
      link_buddy(h, u->buddy);
      // The control takes its strip from the buddy's right edge: a buddy spanning 100 to 200 and a
      // control 20 wide leave the buddy ending at 180, where the control begins.
      if (u->buddy && (style_of(h) & UDS_ALIGNRIGHT)) {
        Window* b = find(u->buddy);
        Window* w = find(h);
        int width = w->rect.right - w->rect.left;
        b->rect.right -= width;
        MoveWindow(h, b->rect.right, b->rect.top, width, b->rect.bottom - b->rect.top, TRUE);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case UDM_SETRANGE:
      // The low word is the maximum and the high word the minimum, both signed 16-bit, so negative
      // ends survive.
      u->max = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
      u->min = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case UDM_GETRANGE: return MAKELPARAM(static_cast<WORD>(u->max), static_cast<WORD>(u->min));
    case UDM_SETRANGE32: u->min = static_cast<int>(wParam), u->max = static_cast<int>(lParam); return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<INT*>(wParam) = u->min;
      if (lParam) *reinterpret_cast<INT*>(lParam) = u->max;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = u->pos;
      int want = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))) : static_cast<int>(lParam);
      u->pos = std::clamp(want, lo(u), hi(u));
      show_in_buddy(h, u);
      mark_dirty(h);
      return old;
    }
    case UDM_GETPOS: {
      bool ok = read_buddy(h, u);
      // A nonzero high word reports unreadable buddy text; the low word still holds the last good
      // position.
      return MAKELPARAM(static_cast<WORD>(u->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = read_buddy(h, u);
      // The flag reports an error, so it is TRUE on failure.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return u->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = u->buddy;
      u->buddy = reinterpret_cast<HWND>(wParam);
      link_buddy(h, u->buddy);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(u->buddy);
    case WM_LBUTTONDOWN: {
      RECT rc;
      GetClientRect(h, &rc);
      bool horz = style_of(h) & UDS_HORZ;
      bool first = horz ? GET_X_LPARAM(lParam) < rc.right / 2 : GET_Y_LPARAM(lParam) < rc.bottom / 2;
      // The upper (or right) half counts up.
      step(h, u, horz ? (first ? -1 : 1) : (first ? 1 : -1));
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) step(h, u, 1);
      if (wParam == VK_DOWN || wParam == VK_LEFT) step(h, u, -1);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_updown() { register_class(UPDOWN_CLASSW, proc); }

}  // namespace pel::user::controls
