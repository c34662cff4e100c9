// Tab controls: a row of tabs over a body; the parent may refuse a change
// (TCN_SELCHANGING) before it happens.
#include "tab.h"

#include <algorithm>
#include <vector>

#include "controls.h"
#include "platform/tabcontrol.h"

namespace pel::user::controls {

namespace {

struct Item {
  std::u16string text;
  LPARAM param = 0;
};

struct Tab {
  std::vector<Item> items;
  // Index into items, or -1. Inserting the first tab selects it and deleting the last one left
  // brings back -1, so whatever indexes items by it has to allow for -1.
  int sel = -1;
};

// A text line plus three pixels above and below. The tabs, the body's edge and TCM_ADJUSTRECT all
// build on this height, so a change here moves them together.
int row_height(HWND h) { return draw::line_height(font_of_window(h)) + 6; }

// Tab i's rectangle, the selected one drawn two pixels larger.
RECT item_rect(HWND h, const Tab* t, int i) {
  draw::Font f = font_of_window(h);
  int x = 2;
  // Positions are not stored: the tabs before i are measured again on each call, so a new text or
  // font needs no relayout. With text widths of 30 and 40, tab 0 spans x 2 to 44 and tab 1 spans
  // 44 to 96. The caller must pass a valid i.
  for (int k = 0; k < i; ++k) x += draw::text_width(f, t->items[k].text) + 12;
  int w = draw::text_width(f, t->items[i].text) + 12;
  return RECT{x, 2, x + w, 2 + row_height(h)};
}

int hit(HWND h, const Tab* t, int x, int y) {
  for (int i = 0; i < static_cast<int>(t->items.size()); ++i) {
    RECT r = item_rect(h, t, i);
    // Two pixels above the row count as well, because the selected tab is drawn that much higher.
    // The right edge is exclusive, so neighbouring tabs never both claim a pixel.
    if (x >= r.left && x < r.right && y >= r.top - 2 && y < r.bottom) return i;
  }
  return -1;
}

// Asks the parent, then moves; answers whether the tab changed.
bool select_by_user(HWND h, Tab* t, int to) {
  // The arrow, Home and End keys pass indexes unchecked and rely on this test: -1 before the first
  // tab, or 0 with no tabs, ends here without a notification.
  if (to < 0 || to >= static_cast<int>(t->items.size()) || to == t->sel) return false;
  NMHDR n{};
  n.code = TCN_SELCHANGING;
  // A nonzero answer from the parent refuses the change.
  if (notify(h, n)) return false;
  // The parent may have destroyed the control while answering, so the window is checked before its
  // state is written.
  if (!IsWindow(h)) return false;
  // The selection moves before TCN_SELCHANGE is sent, so a parent asking TCM_GETCURSEL from its
  // handler gets the new tab.
  t->sel = to;
  mark_dirty(h);
  NMHDR c{};
  c.code = TCN_SELCHANGE;
  notify(h, c);
  return true;
}

void paint(HWND h, HDC dc) {
  Tab* t = state<Tab>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  int top = 2 + row_height(h);
  // The body's edge goes down before the tabs: the selected tab reaches one pixel below the row
  // and paints over the edge's top line, which joins it to the body.
  draw::edge(dc, RECT{0, top, rc.right, rc.bottom}, false, true);
  draw::Font f = font_of_window(h);
  for (int i = 0; i < static_cast<int>(t->items.size()); ++i) {
    RECT r = item_rect(h, t, i);
    bool selected = i == t->sel;
    if (selected) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
    draw::fill(dc, r, draw::sys_color(COLOR_BTNFACE));
    draw::fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, draw::sys_color(COLOR_BTNHIGHLIGHT));
    draw::fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, draw::sys_color(COLOR_BTNHIGHLIGHT));
    draw::fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, draw::sys_color(COLOR_3DDKSHADOW));
    draw::fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom}, draw::sys_color(COLOR_BTNSHADOW));
    int ty = r.top + (r.bottom - r.top - draw::line_height(f)) / 2;
    // The selected rectangle starts two pixels further left, so the extra 2 keeps the text at the
    // same x whether or not the tab is selected.
    draw::text(dc, r.left + 6 + (selected ? 2 : 0), ty, t->items[i].text, f, draw::sys_color(COLOR_BTNTEXT), r, true);
    if (selected && GetFocus() == h) draw::focus_rect(dc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2});
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Tab* t = state<Tab>(h);
  if (!t) return 0;
  const int count = static_cast<int>(t->items.size());
  switch (msg) {
    // Without this a dialog would use the arrow keys to move between controls, and WM_KEYDOWN
    // below would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT: return count;
    // No separate focused tab is kept: focus and selection are one index, both when read and when
    // set.
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return t->sel;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      // Set by the program: no notifications.
      int old = t->sel;
      int to = static_cast<int>(wParam);
      if (to < 0 || to >= count) return -1;
      t->sel = to;
      mark_dirty(h);
      return old;
    }
    case TCM_INSERTITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lParam);
      if (!it) return -1;
      // An index past the end appends and a negative one inserts at the front. With three tabs, 99
      // becomes 3.
      int at = std::clamp(static_cast<int>(wParam), 0, count);
      Item item;
      if ((it->mask & TCIF_TEXT) && it->pszText) item.text = it->pszText;
      if (it->mask & TCIF_PARAM) item.param = it->lParam;
      t->items.insert(t->items.begin() + at, std::move(item));
      // The same tab stays selected when one is inserted at or before it: with tab 1 selected, an
      // insert at 0 makes the selection 2.
      if (t->sel >= at) ++t->sel;
      if (t->sel < 0) t->sel = 0;
      mark_dirty(h);
      return at;
    }
    case TCM_GETITEMW: {
      auto* it = reinterpret_cast<TCITEMW*>(lParam);
      int i = static_cast<int>(wParam);
      if (!it || i < 0 || i >= count) return FALSE;
      if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        // One place is kept for the terminator, so a longer text is cut: room for 5 characters
        // returns "Gene" for "General".
        size_t n = std::min<size_t>(t->items[i].text.size(), static_cast<size_t>(it->cchTextMax - 1));
        std::copy_n(t->items[i].text.begin(), n, it->pszText);
        it->pszText[n] = 0;
      }
      if (it->mask & TCIF_PARAM) it->lParam = t->items[i].param;
      return TRUE;
    }
    case TCM_SETITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lParam);
      int i = static_cast<int>(wParam);
      if (!it || i < 0 || i >= count) return FALSE;
      if ((it->mask & TCIF_TEXT) && it->pszText) t->items[i].text = it->pszText;
      if (it->mask & TCIF_PARAM) t->items[i].param = it->lParam;
      mark_dirty(h);
      return TRUE;
    }
    case TCM_DELETEITEM: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count) return FALSE;
      t->items.erase(t->items.begin() + i);
      // A tab deleted before the selected one shifts the index down. If the selected tab itself
      // goes, its successor takes over the index, or the new last tab when there was none after
      // it.
      if (t->sel > i || t->sel >= static_cast<int>(t->items.size())) --t->sel;
      mark_dirty(h);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      t->items.clear();
      t->sel = -1;
      mark_dirty(h);
      return TRUE;
    case TCM_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || i < 0 || i >= count) return FALSE;
      *r = item_rect(h, t, i);
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      // TRUE: display rectangle to window rectangle; FALSE: the reverse.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // Two pixels above the row, the row itself and two for the body's edge. At a line height of
      // 16 this is 26, so FALSE turns a window rectangle 0, 0, 200, 100 into 4, 26, 196, 96.
      int top = 2 + row_height(h) + 2;
      if (wParam) {
        r->left -= 4, r->right += 4, r->top -= top, r->bottom += 4;
      } else {
        r->left += 4, r->right -= 4, r->top += top, r->bottom -= 4;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_UP) select_by_user(h, t, t->sel - 1);
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) select_by_user(h, t, t->sel + 1);
      else if (wParam == VK_HOME) select_by_user(h, t, 0);
      else if (wParam == VK_END) select_by_user(h, t, count - 1);
      return 0;
    case WM_LBUTTONDOWN: {
      int i = hit(h, t, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (i < 0) return 0;
      // Inside a dialog the focus moves through the dialog's own function. It moves before the
      // selection, so the control is already focused when the parent is notified.
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      select_by_user(h, t, i);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: mark_dirty(h); return 0;
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_tab() { register_class(WC_TABCONTROLW, proc); }

}  // namespace pel::user::controls
