// Combo boxes: drop-down lists, editable (an Edit child, id 1001) and
// owner-drawn. The list is a pop-up window of its own ("ComboLBox", owned by
// the dialog, hidden until dropped) so it may reach past the dialog's edge; the
// combo keeps the focus and takes the mouse through capture while it is open.
// The height a combo is given beyond its box is the list's: the list shows as
// many rows as fit there and scrolls through the rest with its own bar. A
// program may put the list in a window of its own (SetParent): the combo then
// only shows and hides it, the program places it, and a press on that window
// goes to the part of it under the pointer.
#include "combo.h"

#include <algorithm>
#include <cstring>

#include "../wscroll.h"
#include "controls.h"
#include "platform/winerror.h"

namespace pel::user::controls {

namespace {

constexpr int kEditId = 1001;
constexpr const WCHAR* kListClass = u"ComboLBox";

struct Combo {
  std::vector<std::u16string> items;
  std::vector<uintptr_t> data;
  int cur = -1;
  int hot = -1;  // highlighted item while dropped
  bool dropped = false;
  bool settingEdit = false;  // the combo itself writes its edit: no CBN_EDIT*
  HWND edit = nullptr;
  HWND list = nullptr;  // the list window, shown while dropped
  int top = 0;          // the first row the list shows
  int dropHeight = 0;   // the list's room: the height given beyond the box's
  // A window of the list's frame that took a press: the mouse follows it until
  // the release, while the combo keeps the capture.
  HWND pressed = nullptr;
  bool lending = false;  // that window holds the capture for a moment
  // CB_SETITEMHEIGHT's heights of the selection field (-1) and the rows; 0: the font's.
  int fieldHeight = 0, rowHeight = 0;
  bool extendedUI = false;  // CB_SETEXTENDEDUI: Down opens the list, F4 does nothing
};

constexpr int kButtonWidth = 17;

DWORD kind(HWND h) { return style_of(h) & 3; }
int font_height(HWND h) { return draw::line_height(font_of_window(h)) + 2; }
int item_height(HWND h) {
  Combo* c = state<Combo>(h);
  return c && c->rowHeight > 0 ? c->rowHeight : font_height(h);
}
int field_height(HWND h) {
  Combo* c = state<Combo>(h);
  return c && c->fieldHeight > 0 ? c->fieldHeight : font_height(h);
}
RECT button_rect(const RECT& client) { return {client.right - 2 - kButtonWidth, 2, client.right - 2, client.bottom - 2}; }

int box_height(HWND h) { return field_height(h) + 6; }

// The box is one line of the font high; a height given beyond it (at
// creation or later) is the dropped list's room.
void fit(HWND h) {
  if (kind(h) == CBS_SIMPLE) return;
  Window* w = find(h);
  if (!w) return;
  int height = box_height(h);
  if (w->rect.bottom - w->rect.top != height)
    SetWindowPos(h, nullptr, 0, 0, w->rect.right - w->rect.left, height, SWP_NOMOVE | SWP_NOZORDER);
}

// The combo of a list window, or null.
HWND combo_of_list(HWND l, Combo** out) {
  Window* lw = find(l);
  auto h = lw ? reinterpret_cast<HWND>(lw->userData) : nullptr;
  Window* w = find(h);
  Combo* c = w && w->cls->name == u"combobox" ? state<Combo>(h) : nullptr;
  if (!c || c->list != l) return nullptr;
  *out = c;
  return h;
}

int list_border(HWND l) { return (style_of(l) & WS_BORDER) ? 1 : 0; }

// Whole rows inside the list's client area (at least one).
int visible_rows(HWND h, const Combo* c) {
  RECT rc{};
  GetClientRect(c->list, &rc);
  return std::max(1, static_cast<int>((rc.bottom - 2 * list_border(c->list)) / item_height(h)));
}

// The list's scroll bar follows its rows: shown while they do not all fit.
void sync_list(HWND h, Combo* c) {
  if (!IsWindow(c->list)) return;
  const int n = static_cast<int>(c->items.size());
  const int rows = visible_rows(h, c);
  c->top = std::clamp(c->top, 0, std::max(0, n - rows));
  const bool bar = n > rows;
  if (((style_of(c->list) & WS_VSCROLL) != 0) != bar) ShowScrollBar(c->list, SB_VERT, bar);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(n - 1, 0), static_cast<UINT>(rows), c->top, 0};
  SetScrollInfo(c->list, SB_VERT, &si, TRUE);
  mark_dirty(c->list);
}

// Scrolls the least that shows row i.
void show_row(HWND h, Combo* c, int i) {
  if (i < 0 || !IsWindow(c->list)) return;
  const int rows = visible_rows(h, c);
  if (i < c->top) c->top = i;
  else if (i >= c->top + rows) c->top = i - rows + 1;
  sync_list(h, c);
}

// The combo and, while dropped, its list paint again.
void changed(HWND h, Combo* c) {
  mark_dirty(h);
  if (c->dropped) sync_list(h, c);
}

// Below the combo in screen pixels, or above it when the screen ends first:
// as many rows as the room holds, and no more than there are.
RECT list_rect(HWND h, const Combo* c) {
  RECT box;
  GetWindowRect(h, &box);
  const int ih = item_height(h);
  const int fit_rows = std::max(1, (c->dropHeight - 2) / ih);
  const int rows = std::clamp(static_cast<int>(c->items.size()), 1, fit_rows);
  int height = rows * ih + 2;
  RECT r{box.left, box.bottom, box.right, box.bottom + height};
  if (r.bottom > GetSystemMetrics(SM_CYSCREEN) && box.top - height >= 0) r = {box.left, box.top - height, box.right, box.top};
  return r;
}

// The list row under a point of the combo's client area, or -1.
int row_at(HWND h, const Combo* c, int x, int y) {
  if (!IsWindow(c->list) || !IsWindowVisible(c->list)) return -1;
  POINT p{x, y};
  ClientToScreen(h, &p);
  ScreenToClient(c->list, &p);
  RECT rc;
  GetClientRect(c->list, &rc);
  const int b = list_border(c->list);
  if (p.x < b || p.x >= rc.right - b || p.y < b || p.y >= rc.bottom - b) return -1;
  int i = c->top + (p.y - b) / item_height(h);
  return i < static_cast<int>(c->items.size()) ? i : -1;
}

// The list as the layer makes it: hidden, a pop-up over the combo's window.
HWND make_list(HWND h) {
  HWND l = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kListClass, u"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, h,
                           nullptr, nullptr, nullptr);
  if (Window* lw = find(l)) lw->userData = reinterpret_cast<LONG_PTR>(h);
  return l;
}

LRESULT find_item(const Combo* c, WPARAM start, LPCWSTR text, bool exact) {
  return find_text(c->items.size(), [c](size_t i) -> const std::u16string& { return c->items[i]; }, start, text, exact);
}

void show_current(HWND h, Combo* c) {
  if (c->edit) {
    c->settingEdit = true;
    SendMessageW(c->edit, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(c->cur >= 0 ? c->items[c->cur].c_str() : u""));
    c->settingEdit = false;
    SendMessageW(c->edit, EM_SETSEL, 0, -1);
  }
  changed(h, c);
}

void drop(HWND h, Combo* c) {
  if (c->dropped) return;
  if (!IsWindow(c->list)) c->list = make_list(h);
  notify_parent(h, CBN_DROPDOWN);
  if (!IsWindow(h) || !IsWindow(c->list)) return;
  c->dropped = true;
  c->hot = c->cur;
  c->pressed = nullptr;
  // Still the layer's own pop-up: placed here, over the window the combo is in
  // now. Taken into a window of a program's, it stays where that one puts it.
  if (Window* lw = find(c->list); lw && !lw->parent) {
    if (lw->owner != top_of(h)) SetWindowLongPtrW(c->list, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(h));
    RECT r = list_rect(h, c);
    SetWindowPos(c->list, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  c->top = 0;
  sync_list(h, c);
  show_row(h, c, c->hot);
  // Shown without activation: the focus stays on the combo.
  ShowWindow(c->list, SW_SHOWNA);
  SetCapture(h);
  mark_dirty(h);
}

void destroy_list(Combo* c) {
  HWND l = c->list;
  c->list = nullptr;
  if (IsWindow(l)) DestroyWindow(l);
}

// Passes a mouse message to a window of the list's frame (a bar a program
// drew there), in that window's pixels; the combo keeps the capture.
void hand_on(HWND h, Combo* c, HWND to, UINT msg, WPARAM keys, POINT screen) {
  ScreenToClient(to, &screen);
  c->lending = true;
  SendMessageW(to, msg, keys, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  c->lending = false;
  if (msg == WM_LBUTTONUP) c->pressed = nullptr;
  if (IsWindow(h) && c->dropped && GetCapture() != h) SetCapture(h);
}

// A press outside the list's rows while dropped: on the list's own bar it
// scrolls, on another part of the window the list lies in that part takes it;
// anywhere else it closes the list. True when the list stays open.
bool press_beside_rows(HWND h, Combo* c, WPARAM keys, POINT screen) {
  HWND under = WindowFromPoint(screen);
  if (!under || !IsWindow(c->list) || GetAncestor(under, GA_ROOT) != GetAncestor(c->list, GA_ROOT)) return false;
  if (under == c->list) {
    POINT p = screen;
    ScreenToClient(c->list, &p);
    wscroll::mouse(c->list, WM_LBUTTONDOWN, p.x, p.y);
    return true;
  }
  c->pressed = under;
  hand_on(h, c, under, WM_LBUTTONDOWN, keys, screen);
  return true;
}

// Closes the list; `ok` takes the highlighted item.
void close_up(HWND h, Combo* c, bool ok) {
  if (!c->dropped) return;
  bool change = ok && c->hot >= 0 && c->hot != c->cur;
  if (change) {
    c->cur = c->hot;
    show_current(h, c);
    notify_parent(h, CBN_SELCHANGE);
  }
  c->dropped = false;
  c->pressed = nullptr;
  if (IsWindow(c->list)) ShowWindow(c->list, SW_HIDE);
  if (GetCapture() == h) ReleaseCapture();
  mark_dirty(h);
  notify_parent(h, CBN_CLOSEUP);
  notify_parent(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void paint(HWND h, HDC dc) {
  Combo* c = state<Combo>(h);
  Window* w = find(h);
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  bool focused = enabled && GetFocus() == h;
  draw::fill(dc, rc, enabled ? draw::sys_color(COLOR_WINDOW) : draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, rc, true, true);
  RECT button = button_rect(rc);
  draw::fill(dc, button, draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, button, c->dropped, true);
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
  COLORREF arrow = enabled ? draw::sys_color(COLOR_BTNTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) draw::fill(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, arrow);
  if (c->edit) return;
  RECT field{3, 3, button.left - 1, rc.bottom - 3};
  if (w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(w->id), static_cast<UINT>(c->cur), ODA_DRAWENTIRE,
                       ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u), h, dc, field,
                       c->cur >= 0 ? c->data[c->cur] : 0};
    SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  draw::Font f = font_of_window(h);
  COLORREF color = enabled ? draw::sys_color(COLOR_WINDOWTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  if (focused && !c->dropped) {
    draw::fill(dc, field, draw::sys_color(COLOR_HIGHLIGHT));
    color = draw::sys_color(COLOR_HIGHLIGHTTEXT);
  }
  if (c->cur >= 0)
    draw::text(dc, field.left + 2, (rc.bottom - draw::line_height(f)) / 2, c->items[c->cur], f, color, field);
  if (focused && !c->dropped) draw::focus_rect(dc, field);
}

// The list window paints the combo's rows from its first shown one; an
// owner-drawn combo's parent draws them (the highlighted one selected).
void paint_list(HWND l, HDC dc) {
  Combo* c = nullptr;
  HWND h = combo_of_list(l, &c);
  if (!h) return;
  Window* w = find(h);
  RECT box;
  GetClientRect(l, &box);
  const int ih = item_height(h), b = list_border(l);
  const int n = static_cast<int>(c->items.size());
  const bool enabled = IsWindowEnabled(h);
  draw::fill(dc, box, draw::sys_color(COLOR_WINDOW));
  if (b) draw::frame(dc, box, RGB(0, 0, 0));
  draw::Font f = font_of_window(h);
  const bool ownerDraw = w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
  for (int i = c->top, y = b; i < n && y < box.bottom - b; ++i, y += ih) {
    RECT r{box.left + b, y, box.right - b, y + ih};
    if (ownerDraw) {
      DRAWITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                         (i == c->hot ? ODS_SELECTED | ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED), h, dc, r,
                         c->data[i]};
      SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    COLORREF color = draw::sys_color(COLOR_WINDOWTEXT);
    if (i == c->hot) {
      draw::fill(dc, r, draw::sys_color(COLOR_HIGHLIGHT));
      color = draw::sys_color(COLOR_HIGHLIGHTTEXT);
    }
    draw::text(dc, r.left + 2, r.top + 1, c->items[i], f, color, r);
  }
}

// The list takes no pointer input of its own: the combo holds the capture, and
// a stray press (capture lost) goes back to it in its own coordinates. It
// scrolls as its bar (or a program's in its place) asks.
LRESULT list_proc(HWND l, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: return paint_message(l, paint_list);
    case WM_SIZE: {
      Combo* c = nullptr;
      if (HWND h = combo_of_list(l, &c); h && c->dropped) sync_list(h, c);
      return 0;
    }
    case WM_VSCROLL: {
      Combo* c = nullptr;
      HWND h = combo_of_list(l, &c);
      if (!h) return 0;
      const int n = static_cast<int>(c->items.size()), rows = visible_rows(h, c);
      c->top = scroll_request(l, SB_VERT, wParam, c->top, 1, rows, n);
      sync_list(h, c);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The wheel over the rows or the bar is the combo's, which scrolls them.
      Combo* c = nullptr;
      HWND h = combo_of_list(l, &c);
      return h ? SendMessageW(h, msg, wParam, lParam) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
      Window* lw = find(l);
      auto h = lw ? reinterpret_cast<HWND>(lw->userData) : nullptr;
      if (!IsWindow(h)) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(l, &p);
      ScreenToClient(h, &p);
      return SendMessageW(h, msg, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
  }
  return DefWindowProcW(l, msg, wParam, lParam);
}


LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = state<Combo>(h);
  if (!c) return 0;
  Window* w = find(h);
  int n = static_cast<int>(c->items.size());
  auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case WM_CREATE:
      c->dropHeight = std::max(0, static_cast<int>(w->rect.bottom - w->rect.top) - box_height(h));
      c->list = make_list(h);
      if (kind(h) == CBS_DROPDOWN || kind(h) == CBS_SIMPLE) {
        RECT rc;
        GetClientRect(h, &rc);
        c->edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, rc.right - 23,
                                  rc.bottom - 6, h, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kEditId)),
                                  nullptr, nullptr);
      }
      fit(h);
      return 0;
    case WM_SIZE: {
      // A height beyond the box's is the list's room, as at creation.
      const int height = static_cast<int>(w->rect.bottom - w->rect.top), box = box_height(h);
      if (kind(h) != CBS_SIMPLE && height != box) {
        if (height > box) c->dropHeight = height - box;
        fit(h);
        return 0;
      }
      if (c->edit) MoveWindow(c->edit, 3, 3, std::max(0, LOWORD(lParam) - 23), std::max(0, HIWORD(lParam) - 6), TRUE);
      return 0;
    }
    case WM_ENABLE:  // the edit is part of the box
      if (c->edit) EnableWindow(c->edit, wParam ? TRUE : FALSE);
      mark_dirty(h);
      return 0;
    case WM_SETFONT:
      if (c->edit) SendMessageW(c->edit, WM_SETFONT, wParam, lParam);
      DefWindowProcW(h, msg, wParam, lParam);
      fit(h);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTMESSAGE : 0);
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      if (!lParam && !(w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return CB_ERR;
      std::u16string t = lParam && (!(w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ||
                                    (w->style & CBS_HASSTRINGS))
                             ? std::u16string(reinterpret_cast<LPCWSTR>(lParam))
                             : std::u16string();
      int at = n;
      if (msg == CB_INSERTSTRING) {
        if (index < -1 || index > n) return CB_ERR;
        at = index == -1 ? n : index;
      } else if (w->style & CBS_SORT) {
        at = static_cast<int>(std::upper_bound(c->items.begin(), c->items.end(), t) - c->items.begin());
      }
      c->items.insert(c->items.begin() + at, t);
      c->data.insert(c->data.begin() + at, t.empty() ? static_cast<uintptr_t>(lParam) : 0);
      if (c->cur >= at) ++c->cur;
      changed(h, c);
      return at;
    }
    case CB_DELETESTRING:
      if (index < 0 || index >= n) return CB_ERR;
      c->items.erase(c->items.begin() + index);
      c->data.erase(c->data.begin() + index);
      if (c->cur == index) c->cur = -1;
      else if (c->cur > index) --c->cur;
      changed(h, c);
      return n - 1;
    case CB_RESETCONTENT:
      c->items.clear();
      c->data.clear();
      c->cur = -1;
      show_current(h, c);
      return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return c->cur;
    case CB_SETCURSEL:
      // Silent: no CBN_SELCHANGE, as on Windows.
      c->cur = index >= 0 && index < n ? index : -1;
      show_current(h, c);
      return c->cur >= 0 ? c->cur : CB_ERR;
    case CB_GETLBTEXTLEN: return index < 0 || index >= n ? CB_ERR : static_cast<LRESULT>(c->items[index].size());
    case CB_GETLBTEXT: {
      if (index < 0 || index >= n || !lParam) return CB_ERR;
      std::memcpy(reinterpret_cast<WCHAR*>(lParam), c->items[index].c_str(), (c->items[index].size() + 1) * 2);
      return static_cast<LRESULT>(c->items[index].size());
    }
    case CB_GETITEMDATA: return index < 0 || index >= n ? CB_ERR : static_cast<LRESULT>(c->data[index]);
    case CB_SETITEMDATA:
      if (index < 0 || index >= n) return CB_ERR;
      c->data[index] = static_cast<uintptr_t>(lParam);
      return CB_OKAY;
    case CB_FINDSTRING: return find_item(c, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT: return find_item(c, wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_SELECTSTRING: {
      LRESULT i = find_item(c, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
      if (i != CB_ERR) {
        c->cur = static_cast<int>(i);
        show_current(h, c);
      }
      return i;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) drop(h, c);
      else close_up(h, c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      // On the screen: the box with the list's room below it.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return CB_ERR;
      GetWindowRect(h, r);
      r->bottom += c->dropHeight;
      return TRUE;
    }
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(h, reinterpret_cast<COMBOBOXINFO*>(lParam));
    case CB_SETITEMHEIGHT:
      // Heights a row can have; -1 is the selection field, any other index the rows.
      if (lParam <= 0 || lParam > 255 || index < -1) return CB_ERR;
      (index == -1 ? c->fieldHeight : c->rowHeight) = static_cast<int>(lParam);
      if (index == -1) fit(h);
      changed(h, c);
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      if (index < -1) return CB_ERR;
      return index == -1 ? field_height(h) : item_height(h);
    case CB_SETEXTENDEDUI:
      c->extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI: return c->extendedUI ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!c->edit) return CB_ERR;
      SendMessageW(c->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: return c->edit ? SendMessageW(c->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      SendMessageW(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                   static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case WM_SETTEXT:
      if (c->edit) {
        c->settingEdit = true;
        LRESULT r = SendMessageW(c->edit, WM_SETTEXT, wParam, lParam);
        c->settingEdit = false;
        return r;
      }
      return find_item(c, static_cast<WPARAM>(-1), reinterpret_cast<LPCWSTR>(lParam), true) >= 0 ? TRUE : CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (c->edit) return SendMessageW(c->edit, msg, wParam, lParam);
      std::u16string t = c->cur >= 0 ? c->items[c->cur] : u"";
      if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(t.size());
      if (!wParam || !lParam) return 0;
      size_t k = std::min(t.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<WCHAR*>(lParam), t.data(), k * 2);
      reinterpret_cast<WCHAR*>(lParam)[k] = 0;
      return static_cast<LRESULT>(k);
    }
    case WM_COMMAND:
      if (c->edit && reinterpret_cast<HWND>(lParam) == c->edit) {
        switch (HIWORD(wParam)) {
          case EN_SETFOCUS: notify_parent(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            if (GetFocus() != h) {
              close_up(h, c, false);
              notify_parent(h, CBN_KILLFOCUS);
            }
            break;
          case EN_CHANGE:
            if (!c->settingEdit) notify_parent(h, CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            if (!c->settingEdit) notify_parent(h, CBN_EDITUPDATE);
            break;
        }
      }
      return 0;
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        SendMessageW(c->edit, EM_SETSEL, 0, -1);  // typing replaces the whole text
        return 0;
      }
      mark_dirty(h);
      notify_parent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c->edit && reinterpret_cast<HWND>(wParam) == c->edit) return 0;
      close_up(h, c, false);
      mark_dirty(h);
      notify_parent(h, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      RECT rc;
      GetClientRect(h, &rc);
      if (c->dropped) {
        // A press on a row chooses it; one outside the list closes it without choosing.
        int i = row_at(h, c, x, y);
        POINT screen{x, y};
        ClientToScreen(h, &screen);
        if (i < 0 && press_beside_rows(h, c, wParam, screen)) return 0;
        if (i >= 0) c->hot = i;
        close_up(h, c, i >= 0);
        return 0;
      }
      if (HWND d = dialog_of(h)) dialog_focus(d, c->edit ? c->edit : h, false);
      else SetFocus(h);
      if (!c->edit || x >= rc.right - 20) drop(h, c);
      return 0;
    }
    case WM_LBUTTONUP:
      if (c->dropped && IsWindow(c->pressed)) {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(h, &screen);
        hand_on(h, c, c->pressed, msg, wParam, screen);
      }
      c->pressed = nullptr;
      return 0;
    case WM_MOUSEWHEEL:
      // Dropped, the wheel scrolls the list: three rows a notch.
      if (c->dropped) {
        c->top -= 3 * (static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA);
        sync_list(h, c);
        return 0;
      }
      return DefWindowProcW(h, msg, wParam, lParam);
    case WM_MOUSEMOVE:
      if (c->dropped && IsWindow(c->pressed)) {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(h, &screen);
        hand_on(h, c, c->pressed, msg, wParam, screen);
        return 0;
      }
      if (c->dropped) {
        int i = row_at(h, c, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (i >= 0 && i != c->hot) {
          c->hot = i;
          changed(h, c);
        }
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+Down or Alt+Up opens and closes the list.
      if (wParam != VK_DOWN && wParam != VK_UP) return DefWindowProcW(h, msg, wParam, lParam);
      if (c->dropped) close_up(h, c, true);
      else drop(h, c);
      return 0;
    case WM_KEYDOWN: {
      if (c->extendedUI && wParam == VK_F4) return 0;
      if (c->extendedUI && !c->dropped && wParam == VK_DOWN) {
        drop(h, c);
        return 0;
      }
      if (wParam == VK_F4 || ((wParam == VK_DOWN || wParam == VK_UP) && GetKeyState(VK_MENU) < 0)) {
        if (c->dropped) close_up(h, c, true);
        else drop(h, c);
        return 0;
      }
      if (c->dropped) {
        if (wParam == VK_RETURN) {
          close_up(h, c, true);
        } else if (wParam == VK_ESCAPE) {
          close_up(h, c, false);
        } else if (n > 0) {
          // Each move selects: the field follows and the parent hears of it.
          // A page is the rows shown less one, so a row stays in sight.
          const int page = std::max(1, visible_rows(h, c) - 1);
          int to = c->hot;
          switch (wParam) {
            case VK_DOWN: to = c->hot + 1; break;
            case VK_UP: to = c->hot - 1; break;
            case VK_NEXT: to = c->hot + page; break;
            case VK_PRIOR: to = c->hot - page; break;
            case VK_HOME: to = 0; break;
            case VK_END: to = n - 1; break;
            default: return 0;
          }
          to = std::clamp(to, 0, n - 1);
          if (to != c->hot) {
            c->hot = to;
            c->cur = c->hot;
            show_row(h, c, c->hot);
            show_current(h, c);
            notify_parent(h, CBN_SELCHANGE);
          }
        }
        return 0;
      }
      int to = c->cur;
      if (wParam == VK_DOWN) to = std::min(to + 1, n - 1);
      else if (wParam == VK_UP) to = std::max(to - 1, 0);
      else if (wParam == VK_HOME) to = 0;
      else if (wParam == VK_END) to = n - 1;
      else return 0;
      if (n && to != c->cur) {
        c->cur = to;
        show_current(h, c);
        notify_parent(h, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_CHAR: {
      if (c->edit) return 0;
      std::u16string one(1, static_cast<char16_t>(wParam));
      LRESULT i = find_item(c, static_cast<WPARAM>(c->cur), one.c_str(), false);
      if (i != CB_ERR && i != c->cur) {
        c->cur = static_cast<int>(i);
        show_current(h, c);
        notify_parent(h, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (c->dropped && !c->lending && reinterpret_cast<HWND>(lParam) != h) close_up(h, c, false);
      return 0;
    case WM_DESTROY:
      destroy_list(c);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

}  // namespace pel::user::controls

using namespace pel::user;

extern "C" BOOL GetComboBoxInfo(HWND h, COMBOBOXINFO* info) {
  Window* w = find(h);
  if (!w || w->cls->name != u"combobox" || !info || info->cbSize != sizeof(COMBOBOXINFO)) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto* c = controls::state<controls::Combo>(h);
  if (!c) return FALSE;
  RECT rc;
  GetClientRect(h, &rc);
  const RECT button = controls::button_rect(rc);
  info->rcItem = RECT{3, 3, button.left - 1, rc.bottom - 3};
  info->rcButton = button;
  info->stateButton = c->dropped ? 0x8 : 0;  // STATE_SYSTEM_PRESSED
  info->hwndCombo = h;
  info->hwndItem = c->edit;
  info->hwndList = c->list;
  return TRUE;
}

namespace pel::user::controls {

void register_combo() {
  register_class(WC_COMBOBOX, proc);
  register_class(kListClass, list_proc);
}

}  // namespace pel::user::controls
