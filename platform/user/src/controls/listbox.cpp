// List boxes: single selection, tab stops, owner-draw, WM_VKEYTOITEM.
#include "listbox.h"

#include <algorithm>
#include <cstring>

#include "controls.h"

namespace pel::user::controls {

namespace {

// Holds the rows, selection and scroll position of a list box and draws them. Messages enter at
// proc, which edits the ListBox attached to the window and marks the window dirty; paint later
// draws from that same state. Selecting a row goes through set_cur, which scrolls it into view
// with set_top and lets the caller choose whether the parent hears of it, while inserts, deletes
// and resets adjust the index directly. Painting, paging and mouse hits share item_height and
// visible_rows, so a change to row geometry must keep them in step.
struct Item {
  std::u16string text;
  uintptr_t data = 0;
};

// Per-window state. cur is the selected row, or -1 for none, and doubles as the caret; top is the
// first row drawn. tabs are ascending offsets from the text's left edge, and an empty list means
// default columns 32 pixels apart.
struct ListBox {
  std::vector<Item> items;
  int cur = -1;
  int top = 0;
  std::vector<int> tabs;  // pixel positions
};

// Depends on the font alone, so owner-drawn rows get this height too.
int item_height(HWND h) { return draw::line_height(font_of_window(h)) + 1; }

constexpr int kBar = 17;  // width of the vertical scroll bar
bool has_bar(HWND h) { return style_of(h) & WS_VSCROLL; }

// Whole rows that fit inside the border.
int visible_rows(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // The 4 is the two-pixel edge at top and bottom: a client height of 100 with 17-pixel rows gives
  // 96 / 17 = 5. The floor of 1 keeps paging and clamping meaningful in a very short window.
  return std::max(1, static_cast<int>((rc.bottom - 4) / item_height(h)));
}

// A list box is as high as a whole number of rows (unless it says
// otherwise), so no part-row shows at the bottom.
void fit_height(HWND h) {
  Window* w = find(h);
  if (!w || (w->style & LBS_NOINTEGRALHEIGHT)) return;
  int height = w->rect.bottom - w->rect.top;
  int ih = item_height(h);
  // Rounds down to whole rows: 100 pixels with 17-pixel rows becomes 5 * 17 + 4 = 89.
  int want = std::max(1, (height - 4) / ih) * ih + 4;
  // A height that already fits is left alone. This ends the recursion when the resize brings
  // WM_SIZE back here, since 89 rounds to 89 again.
  if (want != height) SetWindowPos(h, nullptr, 0, 0, w->rect.right - w->rect.left, want, SWP_NOMOVE | SWP_NOZORDER);
}

// The first row shown, kept so that the last page is full.
void set_top(HWND h, ListBox* l, int top) {
  int n = static_cast<int>(l->items.size());
  // With 20 rows and 5 visible the largest top is 15, and 0 when everything fits. Callers rely on
  // this clamp and pass values below zero or past the end.
  top = std::clamp(top, 0, std::max(0, n - visible_rows(h)));
  if (top != l->top) {
    l->top = top;
    mark_dirty(h);
  }
}

// Index of the first match after `start` (wrapping), or LB_ERR.
LRESULT find_item(const ListBox* l, WPARAM start, LPCWSTR text, bool exact) {
  return find_text(l->items.size(), [l](size_t i) -> const std::u16string& { return l->items[i].text; }, start, text, exact);
}

// Selects row i, or nothing for -1; callers check the upper bound. Choosing the current row again
// returns at once, with no scroll, repaint or notification. notify is true for keyboard and mouse
// input and false for messages that set the selection from the program.
void set_cur(HWND h, ListBox* l, int i, bool notify) {
  if (i == l->cur) return;
  l->cur = i;
  int visible = visible_rows(h);
  if (i >= 0 && i < l->top) set_top(h, l, i);
  // Brings the row in at the bottom: with 5 visible rows, i = 12 gives top 8, which shows rows 8
  // to 12.
  if (i >= l->top + visible) set_top(h, l, i - visible + 1);
  mark_dirty(h);
  if (notify && (style_of(h) & LBS_NOTIFY)) notify_parent(h, LBN_SELCHANGE);
}

// The scroll bar: two arrow buttons and a thumb as long as the share of rows shown.
void paint_bar(HWND h, const ListBox* l, HDC dc, const RECT& bar, bool enabled) {
  draw::fill(dc, bar, draw::sys_color(COLOR_BTNHIGHLIGHT));
  int len = bar.bottom - bar.top;
  int arrow = std::min(kBar, len / 2);
  RECT up{bar.left, bar.top, bar.right, bar.top + arrow}, down{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  int n = static_cast<int>(l->items.size());
  int rows = visible_rows(h);
  // With nothing to scroll the bar is still drawn, with grey arrows and no thumb.
  bool scrolls = enabled && n > rows;
  COLORREF mark = scrolls ? draw::sys_color(COLOR_BTNTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  for (const RECT& b : {up, down}) {
    draw::fill(dc, b, draw::sys_color(COLOR_BTNFACE));
    draw::edge(dc, b, false, true);
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    bool pointsUp = b.top == up.top;
    // Four one-pixel lines, 1, 3, 5 and 7 pixels wide, build the triangle from its tip.
    for (int i = 0; i < 4; ++i) {
      int y = pointsUp ? cy - 2 + i : cy + 1 - i;
      draw::fill(dc, {cx - i, y, cx + i + 1, y + 1}, mark);
    }
  }
  if (!scrolls) return;
  int track = len - 2 * arrow;
  int thumb = std::max(8, track * rows / n);
  // The thumb travels track - thumb pixels while top runs from 0 to n - rows. With a 100-pixel
  // track, 20 rows and 5 visible, the thumb is 25 long and top 15 puts it 75 down, against the
  // lower arrow.
  int at = up.bottom + (track - thumb) * l->top / std::max(1, n - rows);
  RECT t{bar.left, at, bar.right, at + thumb};
  draw::fill(dc, t, draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, t, false, true);
}

void paint(HWND h, HDC dc) {
  ListBox* l = state<ListBox>(h);
  Window* w = find(h);
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  bool focused = enabled && GetFocus() == h;
  draw::fill(dc, rc, enabled ? draw::sys_color(COLOR_WINDOW) : draw::sys_color(COLOR_BTNFACE));
  draw::Font f = font_of_window(h);
  int ih = item_height(h);
  RECT inner{2, 2, rc.right - 2 - (has_bar(h) ? kBar : 0), rc.bottom - 2};
  bool ownerDraw = w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  for (int i = l->top, y = 2; i < static_cast<int>(l->items.size()) && y < inner.bottom; ++i, y += ih) {
    RECT r{inner.left, y, inner.right, y + ih};
    bool sel = i == l->cur;
    if (ownerDraw) {
      // The parent paints the whole row into this DC; the control adds no highlight, text or focus
      // to it here.
      DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                         (sel ? ODS_SELECTED : 0u) | (sel && focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED),
                         h, dc, r, l->items[i].data};
      SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel && enabled) draw::fill(dc, r, draw::sys_color(COLOR_HIGHLIGHT));
    COLORREF color = !enabled ? draw::sys_color(COLOR_GRAYTEXT)
                     : sel    ? draw::sys_color(COLOR_HIGHLIGHTTEXT)
                              : draw::sys_color(COLOR_WINDOWTEXT);
    // Tab stops split the text into columns.
    const auto& t = l->items[i].text;
    size_t start = 0;
    int x = r.left + 2;
    for (size_t col = 0;; ++col) {
      size_t tab = (w->style & LBS_USETABSTOPS) ? t.find(u'\t', start) : std::u16string::npos;
      std::u16string part = t.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start);
      draw::text(dc, x, y, part, f, color, r);
      if (tab == std::u16string::npos) break;
      int end = x + draw::text_width(f, part);
      // Past the given stops, text moves to the next multiple of 32 from the text origin: a part
      // ending at offset 40 continues at 40 + 32 - 8 = 64.
      int next = col < l->tabs.size() ? l->tabs[col] + r.left + 2 : end + 32 - (end - r.left - 2) % 32;
      // A part longer than its stop pushes the next one along instead of being overwritten.
      x = std::max(next, end);
      start = tab + 1;
    }
    if (sel && focused) draw::focus_rect(dc, r);
  }
  // Without a selection the focus shows on the caret row, the first.
  if (focused && l->cur < 0 && l->top == 0) draw::focus_rect(dc, {inner.left, 2, inner.right, 2 + ih});
  if (has_bar(h)) paint_bar(h, l, dc, {inner.right, 2, rc.right - 2, rc.bottom - 2}, enabled);
  draw::edge(dc, rc, true, true);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* l = state<ListBox>(h);
  if (!l) return 0;
  Window* w = find(h);
  int n = static_cast<int>(l->items.size());
  // The cast through intptr_t keeps a wParam of -1 negative.
  auto index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_CREATE:
    case WM_SIZE:
      fit_height(h);
      return 0;
    case WM_SETFONT:
      // The default handler goes first, because fit_height measures with the window's font.
      DefWindowProcW(h, msg, wParam, lParam);
      fit_height(h);
      return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Item it;
      // An owner-drawn list without LBS_HASSTRINGS keeps lParam as item data and leaves the text
      // empty.
      bool strings = !(w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (w->style & LBS_HASSTRINGS);
      if (strings) {
        if (!lParam) return LB_ERR;
        it.text = reinterpret_cast<LPCWSTR>(lParam);
      } else {
        it.data = static_cast<uintptr_t>(lParam);
      }
      int at = n;
      if (msg == LB_INSERTSTRING) {
        if (index < -1 || index > n) return LB_ERR;
        at = index == -1 ? n : index;
      } else if ((w->style & LBS_SORT) && strings) {
        // Equal texts go after the ones already there. The order is by code unit, so case matters,
        // and the binary search needs the rows to be in that order already.
        at = static_cast<int>(std::upper_bound(l->items.begin(), l->items.end(), it,
                                               [](const Item& a, const Item& b) { return a.text < b.text; }) -
                              l->items.begin());
      }
      l->items.insert(l->items.begin() + at, it);
      // The selection stays with its item: cur 3 becomes 4 when a row goes in at 3.
      if (l->cur >= at) ++l->cur;
      mark_dirty(h);
      return at;
    }
    case LB_DELETESTRING:
      if (index < 0 || index >= n) return LB_ERR;
      l->items.erase(l->items.begin() + index);
      if (l->cur == index) l->cur = -1;
      else if (l->cur > index) --l->cur;
      mark_dirty(h);
      return n - 1;
    case LB_RESETCONTENT:
      l->items.clear();
      l->cur = -1;
      l->top = 0;
      mark_dirty(h);
      return 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return l->cur;
    case LB_SETCURSEL:
      // Silent: no LBN_SELCHANGE, as on Windows.
      if (index < -1 || index >= n) {
        set_cur(h, l, -1, false);
        return LB_ERR;
      }
      set_cur(h, l, index, false);
      // Clearing with -1 works yet answers LB_ERR, as on Windows.
      return index == -1 ? LB_ERR : index;
    case LB_GETSEL: return index < 0 || index >= n ? LB_ERR : (index == l->cur ? 1 : 0);
    case LB_GETTEXTLEN: return index < 0 || index >= n ? LB_ERR : static_cast<LRESULT>(l->items[index].text.size());
    case LB_GETTEXT: {
      if (index < 0 || index >= n || !lParam) return LB_ERR;
      const auto& t = l->items[index].text;
      // Copies the terminator too. No size is passed, so the caller's buffer needs room for
      // LB_GETTEXTLEN + 1 characters.
      std::memcpy(reinterpret_cast<WCHAR*>(lParam), t.c_str(), (t.size() + 1) * sizeof(WCHAR));
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETITEMDATA: return index < 0 || index >= n ? LB_ERR : static_cast<LRESULT>(l->items[index].data);
    case LB_SETITEMDATA:
      if (index < 0 || index >= n) return LB_ERR;
      l->items[index].data = static_cast<uintptr_t>(lParam);
      return LB_OKAY;
    case LB_FINDSTRING: return find_item(l, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return find_item(l, wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case LB_SELECTSTRING: {
      LRESULT i = find_item(l, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
      if (i != LB_ERR) set_cur(h, l, static_cast<int>(i), false);
      return i;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_GETITEMHEIGHT: return item_height(h);
    case LB_SETTOPINDEX:
      if (index < 0 || index >= std::max(n, 1)) return LB_ERR;
      set_top(h, l, index);
      return LB_OKAY;
    case LB_GETCARETINDEX: return l->cur < 0 ? 0 : l->cur;
    case LB_SETCARETINDEX: return index < 0 || index >= n ? LB_ERR : (set_cur(h, l, index, false), LB_OKAY);
    case LB_SETTABSTOPS: {
      // Stops in dialog template units (a quarter of the average character width).
      if (!(w->style & LBS_USETABSTOPS)) return FALSE;
      // The dialog's own base unit wins when it has one. With baseX 8, a stop at 20 units lands at
      // 20 * 8 / 4 = 40 pixels.
      int baseX = LOWORD(static_cast<uintptr_t>(GetDialogBaseUnits()));
      if (HWND d = dialog_of(h); d && find(d)->baseX) baseX = find(d)->baseX;
      l->tabs.clear();
      if (wParam == 0) {
      } else if (wParam == 1 && lParam) {
        // A single value is an interval, repeated for 64 stops.
        int every = *reinterpret_cast<const INT*>(lParam);
        if (every <= 0) return FALSE;
        for (int k = 1; k <= 64; ++k) l->tabs.push_back(MulDiv(every * k, baseX, 4));
      } else if (lParam) {
        const INT* stops = reinterpret_cast<const INT*>(lParam);
        for (WPARAM k = 0; k < wParam; ++k) {
          // Stops must be positive and strictly rising; otherwise the list falls back to the
          // default columns.
          if (stops[k] <= 0 || (k && stops[k] <= stops[k - 1])) {
            l->tabs.clear();
            return FALSE;
          }
          l->tabs.push_back(MulDiv(stops[k], baseX, 4));
        }
      } else {
        return FALSE;
      }
      mark_dirty(h);
      return TRUE;
    }
    case WM_KEYDOWN: {
      int to = l->cur;
      if (w->style & LBS_WANTKEYBOARDINPUT) {
        LRESULT r = SendMessageW(w->parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(l->cur)),
                                 reinterpret_cast<LPARAM>(h));
        // From the parent, -2 means the key is dealt with and 0 or more names the row to select;
        // any other answer goes on to the default handling below.
        if (r == -2) return 0;
        if (r >= 0) to = static_cast<int>(r);
        if (r >= 0) {
          if (to < n) set_cur(h, l, to, true);
          return 0;
        }
      }
      switch (wParam) {
        case VK_UP: to = to <= 0 ? 0 : to - 1; break;
        case VK_DOWN: to = std::min(to + 1, n - 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        default: return 0;
      }
      if (n) set_cur(h, l, to, true);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Three rows a notch.
      int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      if (notches) set_top(h, l, l->top - 3 * notches);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      RECT rc;
      GetClientRect(h, &rc);
      // Matches the bar rectangle that paint uses.
      if (has_bar(h) && GET_X_LPARAM(lParam) >= rc.right - 2 - kBar) {
        // The arrows move a row, the track a page.
        int y = GET_Y_LPARAM(lParam), rows = visible_rows(h);
        if (y < 2 + kBar) set_top(h, l, l->top - 1);
        else if (y >= rc.bottom - 2 - kBar) set_top(h, l, l->top + 1);
        else set_top(h, l, y < rc.bottom / 2 ? l->top - rows : l->top + rows);
        return 0;
      }
      int i = l->top + (GET_Y_LPARAM(lParam) - 2) / item_height(h);
      if (i >= 0 && i < n) set_cur(h, l, i, true);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (w->style & LBS_NOTIFY) notify_parent(h, LBN_DBLCLK);
      return 0;
    case WM_SETFOCUS:
      mark_dirty(h);
      if (w->style & LBS_NOTIFY) notify_parent(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      mark_dirty(h);
      if (w->style & LBS_NOTIFY) notify_parent(h, LBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

// WM_LBUTTONDBLCLK arrives only for classes with CS_DBLCLKS.
void register_listbox() { register_class(WC_LISTBOX, proc, CS_DBLCLKS); }

}  // namespace pel::user::controls
