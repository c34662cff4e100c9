// Push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "button.h"

#include "controls.h"

namespace pel::user::controls {

namespace {

struct Button {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool spaceDown = false;
  bool focused = false;  // the focus state the button's own WM_SETFOCUS set, as Windows keeps it
};

DWORD type_of(HWND h) { return style_of(h) & BS_TYPEMASK; }

bool is_check(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

void click(HWND h) {
  Button* b = state<Button>(h);
  DWORD t = type_of(h);
  if (t == BS_AUTOCHECKBOX) SendMessageW(h, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  if (t == BS_AUTO3STATE) SendMessageW(h, BM_SETCHECK, (b->check + 1) % 3, 0);
  if (t == BS_AUTORADIOBUTTON) {
    HWND parent = GetParent(h);
    // The other radio buttons of the group lose their mark.
    for (HWND o = GetNextDlgGroupItem(parent, h, FALSE); o && o != h; o = GetNextDlgGroupItem(parent, o, FALSE))
      if (type_of(o) == BS_AUTORADIOBUTTON && find(o)->cls->name == u"button") SendMessageW(o, BM_SETCHECK, 0, 0);
    SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
  }
  notify_parent(h, BN_CLICKED);
}

void focus_here(HWND h) {
  if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
  else SetFocus(h);
}

void paint_radio_mark(HDC dc, int x, int y, bool checked, bool enabled) {
  // A 12-pixel circle from horizontal spans.
  static const int half[12] = {2, 4, 5, 5, 6, 6, 6, 6, 5, 5, 4, 2};
  for (int r = 0; r < 12; ++r) {
    int w = half[r];
    draw::fill(dc, {x + 6 - w, y + r, x + 6 + w, y + r + 1}, draw::sys_color(COLOR_BTNSHADOW));
    if (r > 0 && r < 11)
      draw::fill(dc, {x + 7 - w, y + r, x + 5 + w, y + r + 1},
                 enabled ? draw::sys_color(COLOR_WINDOW) : draw::sys_color(COLOR_BTNFACE));
  }
  if (checked) {
    static const int dot[4] = {1, 2, 2, 1};
    for (int r = 0; r < 4; ++r)
      draw::fill(dc, {x + 6 - dot[r], y + 4 + r, x + 6 + dot[r], y + 5 + r}, draw::sys_color(COLOR_WINDOWTEXT));
  }
}

void paint(HWND h, HDC dc) {
  Window* w = find(h);
  Button* b = state<Button>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::Font f = font_of_window(h);
  DWORD t = type_of(h);
  bool enabled = IsWindowEnabled(h);
  bool focused = b->focused && GetFocus() == h;
  COLORREF textColor = enabled ? draw::sys_color(COLOR_BTNTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  int th = draw::line_height(f);
  std::u16string shown = draw::strip_prefix(w->text);
  int tw = draw::text_width(f, shown);
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE,
                       (b->pushed ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED),
                       h, dc, rc, 0};
    SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Labels stand on the parent's ground, as static texts do; push buttons on their face.
  if (t == BS_GROUPBOX || is_check(t) || is_radio(t)) {
    const COLORREF answered = label_ground(h, dc, rc, textColor);
    if (enabled) textColor = answered;
  } else {
    draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  }
  if (t == BS_GROUPBOX) {
    int mid = th / 2;
    RECT box{rc.left, rc.top + mid, rc.right, rc.bottom};
    draw::frame(dc, {box.left + 1, box.top + 1, box.right, box.bottom}, draw::sys_color(COLOR_BTNHIGHLIGHT));
    draw::frame(dc, {box.left, box.top, box.right - 1, box.bottom - 1}, draw::sys_color(COLOR_BTNSHADOW));
    if (!shown.empty()) {
      draw::fill(dc, {8, 0, 8 + tw + 4, th}, draw::sys_color(COLOR_BTNFACE));
      draw::text(dc, 10, 0, w->text, f, textColor, rc, true);
    }
    return;
  }
  if (is_check(t) || is_radio(t)) {
    int y = (rc.bottom - 13) / 2;
    if (is_radio(t)) {
      paint_radio_mark(dc, 0, y, b->check == BST_CHECKED, enabled);
    } else {
      RECT box{0, y, 13, y + 13};
      draw::fill(dc, box, b->pushed || !enabled ? draw::sys_color(COLOR_BTNFACE) : draw::sys_color(COLOR_WINDOW));
      draw::frame(dc, box, draw::sys_color(COLOR_3DDKSHADOW));
      if (b->check) {
        COLORREF mark = b->check == BST_INDETERMINATE ? draw::sys_color(COLOR_BTNSHADOW) : textColor;
        // A tick of two strokes, three pixels thick.
        for (int i = 0; i < 3; ++i) draw::fill(dc, {3 + i, y + 5 + i, 4 + i, y + 8 + i}, mark);
        for (int i = 0; i < 4; ++i) draw::fill(dc, {6 + i, y + 6 - i, 7 + i, y + 9 - i}, mark);
      }
    }
    int ty = (rc.bottom - th) / 2;
    draw::text(dc, 17, ty, w->text, f, textColor, rc, true);
    if (focused) draw::focus_rect(dc, {15, ty, 17 + tw + 2, ty + th});
    return;
  }
  bool isDefault = t == BS_DEFPUSHBUTTON;
  RECT r = rc;
  if (isDefault) {
    draw::frame(dc, r, draw::sys_color(COLOR_WINDOWTEXT));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (b->pushed) draw::frame(dc, r, draw::sys_color(COLOR_BTNSHADOW));
  else draw::edge(dc, r, false, true);
  int off = b->pushed ? 1 : 0;
  draw::text(dc, (rc.right - tw) / 2 + off, (rc.bottom - th) / 2 + off, w->text, f, textColor, rc, true);
  if (focused) draw::focus_rect(dc, {4, 4, rc.right - 4, rc.bottom - 4});
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Button* b = state<Button>(h);
  if (!b) return 0;
  DWORD t = type_of(h);
  switch (msg) {
    case WM_GETDLGCODE:
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (is_check(t)) return DLGC_BUTTON;
      return DLGC_BUTTON | (t == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETCHECK: return static_cast<LRESULT>(b->check);
    case BM_SETCHECK:
      if (!is_check(t) && !is_radio(t)) return 0;
      b->check = (t == BS_3STATE || t == BS_AUTO3STATE) ? wParam % 3 : (wParam ? BST_CHECKED : BST_UNCHECKED);
      if (is_radio(t)) {
        // Only a group's checked button is a Tab stop.
        Window* w = find(h);
        if (b->check) w->style |= WS_TABSTOP;
        else w->style &= ~WS_TABSTOP;
      }
      mark_dirty(h);
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>(b->check | (b->pushed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0));
    case BM_SETSTATE:
      b->pushed = wParam != 0;
      mark_dirty(h);
      return 0;
    case BM_SETSTYLE: {
      Window* w = find(h);
      w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      mark_dirty(h);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(h)) click(h);
      return 0;
    case WM_LBUTTONDOWN:
      if (t == BS_GROUPBOX) return 0;
      focus_here(h);
      SetCapture(h);
      b->pushed = true;
      mark_dirty(h);
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != h) return 0;
      bool was = b->pushed;
      b->pushed = false;
      ReleaseCapture();
      RECT rc;
      GetClientRect(h, &rc);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      mark_dirty(h);
      if (was && x >= 0 && y >= 0 && x < rc.right && y < rc.bottom) click(h);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && t != BS_GROUPBOX) {
        b->pushed = b->spaceDown = true;
        mark_dirty(h);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->spaceDown) {
        b->pushed = b->spaceDown = false;
        mark_dirty(h);
        click(h);
      }
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      b->focused = true;
      if (style_of(h) & 0x4000) notify_parent(h, BN_SETFOCUS);  // BS_NOTIFY
      mark_dirty(h);
      return 0;
    case WM_KILLFOCUS:
      b->pushed = b->spaceDown = b->focused = false;
      if (style_of(h) & 0x4000) notify_parent(h, BN_KILLFOCUS);
      mark_dirty(h);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_button() { register_class(WC_BUTTON, proc); }

}  // namespace pel::user::controls
