// List views in report view: a drawn column header over rows of items and
// their sub-items, with check-box state images, owner draw, custom draw and
// scrolling behind the window's own bars.
#include "listview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls.h"
#include "platform/listview.h"

namespace pel::user::controls {

namespace {

// Keeps the columns and rows of a report list, answers the LVM_ messages and paints header and
// rows itself. proc fetches the window's List and passes the work to helpers; changes that affect
// layout end in sync_scroll, which settles the bars, clamps the offsets and marks the window for
// repaint. Rectangles are computed afresh from border, header, column widths and offsets, so
// painting and hit testing agree. Selection and focus changes on existing rows go through
// set_state, which asks the parent first. A notification runs the parent's code, which may delete
// rows or destroy the window, hence the repeated IsWindow and valid checks.
struct Column {
  std::u16string text;
  int width = 0;
  int fmt = LVCFMT_LEFT;
};

// texts and images grow when a sub-item is set, so they may be shorter than the column list and
// readers must check the size. state holds LVIS_ bits, with the state image number in bits 12 to
// 15. param is the program's own value, handed back in notifications and to the sort callback.
struct Item {
  std::vector<std::u16string> texts;  // by sub-item
  std::vector<int> images;            // by sub-item; -1 none
  UINT state = 0;
  LPARAM param = 0;
};

// Per-window state. The image lists are handles supplied by the program, and this code never
// destroys them. CLR_DEFAULT in a colour means it follows the system colour or the list's
// background. mark is a row index or -1 and has to be shifted when rows are inserted or deleted.
struct List {
  std::vector<Column> columns;
  std::vector<Item> items;
  DWORD ex = 0;
  HIMAGELIST normal = nullptr, small = nullptr, stateList = nullptr;
  int top = 0;   // first row shown
  int xoff = 0;  // pixels scrolled to the right
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int mark = -1;
  int pressed = -1;  // row the left button went down on, for NM_CLICK
  // A press in the rows area awaits its release, which then sends NM_CLICK.
  bool down = false;
  int measured = 0;  // owner-drawn row height the parent gave, 0 until asked
  // Set while sync_scroll runs, because showing a bar can resize the client area and send WM_SIZE
  // back into it.
  bool syncing = false;
  // LVM_SETCALLBACKMASK: states the owner keeps. The list still tracks them
  // for its own selection rules, but never shows or answers them.
  UINT callbackMask = 0;
};

// A row's state as the list shows and answers it.
UINT shown_state(const List* l, const Item& it) { return it.state & ~l->callbackMask; }

constexpr int kCheckCell = 16;  // built-in check boxes, when no state list is set

// The default is resolved on each call instead of being stored, so a changed system colour appears
// at the next paint.
COLORREF bk_color(const List* l) { return l->bk == CLR_DEFAULT ? draw::sys_color(COLOR_WINDOW) : l->bk; }
COLORREF text_color(const List* l) { return l->text == CLR_DEFAULT ? draw::sys_color(COLOR_WINDOWTEXT) : l->text; }
// Falls back to the list's own background, so that unset text colour blends with a custom bk.
COLORREF text_bk_color(const List* l) { return l->textBk == CLR_DEFAULT ? bk_color(l) : l->textBk; }

// paint draws the border inside the client area, so row, column and header positions start from
// this width.
int border(HWND h) {
  Window* w = find(h);
  if (!w) return 0;
  if (w->exStyle & WS_EX_CLIENTEDGE) return 2;
  return (w->style & WS_BORDER) ? 1 : 0;
}

// A null list gives 0 by 0, so layout sums can add the result without a check.
SIZE image_size(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}
// The state icon's width in column 0: the state list's, or the built-in boxes'.
int state_width(const List* l) {
  if (l->stateList) return image_size(l->stateList).cx;
  return (l->ex & LVS_EX_CHECKBOXES) ? kCheckCell : 0;
}

// 0 means no header, which removes it from the layout, the painting and the click handling alike.
int header_height(HWND h) {
  if (style_of(h) & LVS_NOCOLUMNHEADER) return 0;
  return draw::line_height(font_of_window(h)) + 6;
}

int row_height(HWND h, List* l) {
  if ((style_of(h) & LVS_OWNERDRAWFIXED) && !l->measured) {
    // The parent may set the height of owner-drawn rows, asked once.
    Window* w = find(h);
    const int base = draw::line_height(font_of_window(h)) + 3;
    MEASUREITEMSTRUCT mis{ODT_LISTVIEW, w ? static_cast<UINT>(w->id) : 0u, 0, 0, static_cast<UINT>(base), 0};
    if (w && w->parent) SendMessageW(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&mis));
    // 0 stands for not asked yet, so the stored height must be at least 1; that also keeps
    // page_rows from dividing by zero. WM_SETFONT sets it back to 0.
    l->measured = std::clamp(static_cast<int>(mis.itemHeight), 1, 1000);
  }
  int rh = l->measured ? l->measured : draw::line_height(font_of_window(h)) + 3;
  // The text or owner height is a minimum. A height of 14 with 16-pixel small images becomes 17.
  rh = std::max(rh, static_cast<int>(image_size(l->small).cy) + 1);
  if (l->stateList) rh = std::max(rh, static_cast<int>(image_size(l->stateList).cy));
  else if (l->ex & LVS_EX_CHECKBOXES) rh = std::max(rh, kCheckCell);
  return rh;
}

// The rectangle the rows scroll in: inside the border, under the header.
RECT rows_rect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  const int b = border(h);
  // The max calls give an empty rectangle, not an inverted one, when the window is smaller than
  // its border and header.
  return RECT{b, b + header_height(h), std::max(b, static_cast<int>(rc.right) - b),
              std::max(b + header_height(h), static_cast<int>(rc.bottom) - b)};
}

// Counts whole rows: 100 pixels of 17-pixel rows give 5. The floor of 1 keeps paging and the
// scroll limits usable in a tiny window.
int page_rows(HWND h, List* l) {
  RECT r = rows_rect(h);
  return std::max(1, static_cast<int>(r.bottom - r.top) / row_height(h, l));
}

int total_width(const List* l) {
  int w = 0;
  for (const Column& c : l->columns) w += c.width;
  return w;
}
// Client x of a column's left edge, negative once it is scrolled out. With border 2, xoff 30 and a
// first column of 100, column 1 starts at 72. Passing the column count is allowed and gives the
// right edge of the last column, which the grid lines use.
int column_left(HWND h, const List* l, int col) {
  int x = border(h) - l->xoff;
  for (int i = 0; i < col; ++i) x += l->columns[static_cast<size_t>(i)].width;
  return x;
}

// Has to follow any change to the rows, column widths, font, image sizes, window size or offsets.
// Callers may set top and xoff out of range first and leave the clamping to this.
void sync_scroll(HWND h, List* l) {
  if (l->syncing) return;
  l->syncing = true;
  // Each bar takes room from the other: a horizontal bar shortens the rows area, which can make
  // the vertical one necessary. The second pass measures again with the bars from the first in
  // place.
  for (int pass = 0; pass < 2; ++pass) {
    const RECT r = rows_rect(h);
    const int n = static_cast<int>(l->items.size());
    const int page = page_rows(h, l);
    const bool needV = n > page && !(style_of(h) & LVS_NOSCROLL);
    const int view = r.right - r.left;
    const bool needH = total_width(l) > view && !(style_of(h) & LVS_NOSCROLL);
    if (needV != ((style_of(h) & WS_VSCROLL) != 0)) ShowScrollBar(h, SB_VERT, needV);
    if (needH != ((style_of(h) & WS_HSCROLL) != 0)) ShowScrollBar(h, SB_HORZ, needH);
  }
  const RECT r = rows_rect(h);
  const int n = static_cast<int>(l->items.size());
  const int page = page_rows(h, l);
  const int view = std::max(1, static_cast<int>(r.right - r.left));
  // Clamped once the bars have settled, since they change the page. If 20 rows shrink to 8 with a
  // page of 5, a top of 15 comes back to 3.
  l->top = std::clamp(l->top, 0, std::max(0, n - page));
  l->xoff = std::clamp(l->xoff, 0, std::max(0, total_width(l) - view));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  if (style_of(h) & WS_VSCROLL) {
    // nMax is inclusive. For 20 rows and a page of 5 the bar stops at 19 - 5 + 1 = 15, the same
    // limit as the clamp above.
    si.nMax = n - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = l->top;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  if (style_of(h) & WS_HSCROLL) {
    si.nMax = total_width(l) - 1;
    si.nPage = static_cast<UINT>(view);
    si.nPos = l->xoff;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
  }
  l->syncing = false;
  mark_dirty(h);
}

bool valid(const List* l, int i) { return i >= 0 && i < static_cast<int>(l->items.size()); }

// Row i's rectangles, as LVM_GETITEMRECT answers them.
RECT item_rect(HWND h, List* l, int i, int code) {
  const int rh = row_height(h, l);
  const RECT rr = rows_rect(h);
  // Not clamped, so rows scrolled out of view get rectangles too. With the area starting at 20,
  // top 3 and 17-pixel rows, row 5 is at 20 + 2 * 17 = 54.
  const int y = rr.top + (i - l->top) * rh;
  const int x0 = column_left(h, l, 0);
  const int w0 = l->columns.empty() ? 0 : l->columns[0].width;
  // Column 0 holds state icon, small image and label in that order, and an absent one takes no
  // width. From x0 = 2 with check boxes and 16-pixel images, the image starts at 18 and the label
  // at 34.
  const int icon = x0 + state_width(l);
  const int label = icon + image_size(l->small).cx;
  switch (code) {
    case LVIR_ICON: return RECT{icon, y, label, y + rh};
    // The label's right edge is held at its left when the column is narrower than its icons.
    case LVIR_LABEL: return RECT{label, y, std::max(label, x0 + w0), y + rh};
    case LVIR_SELECTBOUNDS:
      if (!(l->ex & LVS_EX_FULLROWSELECT)) return RECT{icon, y, std::max(label, x0 + w0), y + rh};
      return RECT{icon, y, x0 + total_width(l), y + rh};
  }
  // LVIR_BOUNDS and any unknown code get the full width of all columns.
  return RECT{x0, y, x0 + total_width(l), y + rh};
}

// A sub above 0 must be a real column, because it indexes columns unchecked; callers test it
// first.
RECT subitem_rect(HWND h, List* l, int i, int sub, int code) {
  if (sub == 0) {
    // Column 0's bounds are the whole row, as on Windows.
    return item_rect(h, l, i, code);
  }
  RECT r = item_rect(h, l, i, LVIR_BOUNDS);
  r.left = column_left(h, l, sub);
  r.right = r.left + l->columns[static_cast<size_t>(sub)].width;
  // Without sub-item images the icon rectangle is empty, at the cell's left edge.
  if (code == LVIR_ICON) r.right = r.left + ((l->ex & LVS_EX_SUBITEMIMAGES) ? image_size(l->small).cx : 0);
  return r;
}

// Where (x, y) falls: flags, row and sub-item; row -1 off the items.
UINT hit(HWND h, List* l, POINT p, int* row, int* sub, bool subitems) {
  *row = -1;
  *sub = -1;
  RECT rc;
  GetClientRect(h, &rc);
  UINT flags = 0;
  // One vertical and one horizontal flag can be set together, for example for a point above and to
  // the left.
  if (p.y < 0) flags |= LVHT_ABOVE;
  else if (p.y >= rc.bottom) flags |= LVHT_BELOW;
  if (p.x < 0) flags |= LVHT_TOLEFT;
  else if (p.x >= rc.right) flags |= LVHT_TORIGHT;
  if (flags) return flags;
  const RECT rr = rows_rect(h);
  // The header and the border count as nowhere, not as rows.
  if (p.y < rr.top || p.y >= rr.bottom) return LVHT_NOWHERE;
  const int r = l->top + (p.y - rr.top) / row_height(h, l);
  if (!valid(l, r)) return LVHT_NOWHERE;
  const int n = static_cast<int>(l->columns.size());
  int col = -1;
  // The left edge is inside and the right edge outside, so neighbouring columns never both match
  // and a column of width 0 cannot be hit.
  for (int c = 0; c < n && col < 0; ++c) {
    const int left = column_left(h, l, c);
    if (p.x >= left && p.x < left + l->columns[static_cast<size_t>(c)].width) col = c;
  }
  if (col < 0) return LVHT_NOWHERE;
  UINT part = LVHT_ONITEMLABEL;
  if (col == 0) {
    const RECT icon = item_rect(h, l, r, LVIR_ICON);
    // What lies left of the small image in column 0 is the state icon's space.
    if (p.x < icon.left) part = LVHT_ONITEMSTATEICON;
    else if (p.x < icon.right) part = LVHT_ONITEMICON;
  } else if (!subitems && !(l->ex & LVS_EX_FULLROWSELECT)) {
    // Without full-row select a sub-item's cell is empty space to a plain hit test.
    return LVHT_NOWHERE;
  }
  *row = r;
  *sub = subitems ? col : 0;
  return part;
}

// Grows the row on demand, filling skipped cells with empty text. The reference lasts until texts
// is next resized or the row moves.
std::u16string& text_slot(Item& it, int sub) {
  if (static_cast<size_t>(sub) >= it.texts.size()) it.texts.resize(static_cast<size_t>(sub) + 1);
  return it.texts[static_cast<size_t>(sub)];
}
// An unset image reads as 0 for the item itself and as none for a sub-item.
int image_of(const Item& it, int sub) {
  return static_cast<size_t>(sub) < it.images.size() ? it.images[static_cast<size_t>(sub)] : (sub == 0 ? 0 : -1);
}
// Skipped slots become -1: setting image 4 on sub-item 2 of a row holding {0} gives {0, -1, 4}.
void set_image(Item& it, int sub, int image) {
  if (static_cast<size_t>(sub) >= it.images.size()) it.images.resize(static_cast<size_t>(sub) + 1, -1);
  it.images[static_cast<size_t>(sub)] = image;
}

// Returns the parent's answer, which matters for codes such as LVN_ITEMCHANGING, where nonzero
// refuses. The parent may have changed the list by the time this returns, so callers must check
// rows again before using them.
LRESULT lv_notify(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param,
                  POINT pt = POINT{0, 0}) {
  NMLISTVIEW nm{};
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  nm.lParam = param;
  return notify(h, nm.hdr);
}

// Changes row i's state bits under `mask`, asking the parent first; answers
// whether the row now has them.
bool set_state(HWND h, List* l, int i, UINT state, UINT mask) {
  if (!valid(l, i)) return false;
  const UINT old = l->items[static_cast<size_t>(i)].state;
  // Bits outside the mask survive. A checked, selected and focused row, 0x2003, given state 0x1000
  // under mask 0xF000 becomes 0x1003: unchecked, still selected and focused.
  const UINT now = (old & ~mask) | (state & mask);
  // No change means no notifications, and still counts as success.
  if (now == old) return true;
  const LPARAM param = l->items[static_cast<size_t>(i)].param;
  if (lv_notify(h, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE, param)) return false;
  // The row is looked up again by index after the parent has run; a reference taken earlier could
  // point into a vector that has since moved.
  if (!IsWindow(h) || !valid(l, i)) return false;
  l->items[static_cast<size_t>(i)].state = now;
  // One focused row; one selected row in a single-selection list.
  if ((now & ~old) & LVIS_FOCUSED)
    for (int k = 0; k < static_cast<int>(l->items.size()); ++k)
      if (k != i && (l->items[static_cast<size_t>(k)].state & LVIS_FOCUSED)) set_state(h, l, k, 0, LVIS_FOCUSED);
  // The other rows are cleared through set_state, so the parent hears about each and may refuse.
  // The recursion stops one level down, because the inner calls only clear bits and these loops
  // run for bits newly set.
  if (((now & ~old) & LVIS_SELECTED) && (style_of(h) & LVS_SINGLESEL))
    for (int k = 0; k < static_cast<int>(l->items.size()); ++k)
      if (k != i && (l->items[static_cast<size_t>(k)].state & LVIS_SELECTED)) set_state(h, l, k, 0, LVIS_SELECTED);
  mark_dirty(h);
  if (valid(l, i)) lv_notify(h, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, param);
  return true;
}

// Scrolls no further than needed. With top 0 and a page of 5, row 7 gives top 3, so it becomes the
// last full row.
void ensure_visible(HWND h, List* l, int i) {
  if (!valid(l, i)) return;
  const int page = page_rows(h, l);
  if (i < l->top) l->top = i;
  else if (i >= l->top + page) l->top = i - page + 1;
  sync_scroll(h, l);
}

// Moves the caret: row `to` alone selected and focused.
void select_only(HWND h, List* l, int to) {
  // Old selections go first. The old focus needs no step here, since set_state removes it when
  // `to` gains the focus.
  for (int k = 0; k < static_cast<int>(l->items.size()); ++k)
    if (k != to && (l->items[static_cast<size_t>(k)].state & LVIS_SELECTED)) set_state(h, l, k, 0, LVIS_SELECTED);
  if (valid(l, to)) {
    // Both bits change in one call, so the parent gets one changing and changed pair for this row
    // instead of two.
    set_state(h, l, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    l->mark = to;
    ensure_visible(h, l, to);
  }
}

// State image 2, checked, becomes 1; anything else becomes 2. Going through set_state lets the
// parent refuse the change.
void toggle_check(HWND h, List* l, int i) {
  if (!valid(l, i)) return;
  const UINT image = (l->items[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
  set_state(h, l, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Removes row i, the parent told first.
void delete_row(HWND h, List* l, int i) {
  // The row is still in the list while the parent is told, so its param and text can be read. The
  // caller must pass a valid index, as the row is read before the first check.
  lv_notify(h, LVN_DELETEITEM, i, 0, 0, 0, 0, l->items[static_cast<size_t>(i)].param);
  if (!IsWindow(h) || !valid(l, i)) return;
  l->items.erase(l->items.begin() + i);
  // Keeps mark on the same item, or drops it when that item goes.
  if (l->mark == i) l->mark = -1;
  else if (l->mark > i) --l->mark;
  sync_scroll(h, l);
}

void delete_all(HWND h, List* l) {
  if (l->items.empty()) return;
  // A TRUE answer to LVN_DELETEALLITEMS spares the parent one LVN_DELETEITEM each.
  const bool quiet = lv_notify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
  if (!IsWindow(h)) return;
  // Rows stay in place until all have been announced, so each index given to the parent matches
  // the list at that moment. The size is read again each time in case a handler removes some.
  for (size_t i = 0; !quiet && i < l->items.size(); ++i) {
    lv_notify(h, LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0, l->items[i].param);
    if (!IsWindow(h)) return;
  }
  l->items.clear();
  l->mark = -1;
  l->top = 0;
  if (IsWindow(h)) sync_scroll(h, l);
}

// Returns the index where the row landed, or -1. A sub-item cannot be inserted, only set on an
// existing row.
int insert_item(HWND h, List* l, const LVITEMW* in) {
  if (!in || in->iSubItem != 0) return -1;
  Item it;
  // LPSTR_TEXTCALLBACKW is a marker and not a pointer to text, so it must not be read; such a row
  // starts with empty text.
  if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKW) text_slot(it, 0) = in->pszText;
  set_image(it, 0, (in->mask & LVIF_IMAGE) ? in->iImage : 0);
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  // The starting state is stored directly, without LVN_ITEMCHANGING or LVN_ITEMCHANGED.
  if (in->mask & LVIF_STATE) it.state = in->state & in->stateMask;
  // State image 1 is the clear box, so a new row starts unchecked unless the caller gave it an
  // image.
  if ((l->ex & LVS_EX_CHECKBOXES) && !(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
  const int n = static_cast<int>(l->items.size());
  // Out-of-range positions are accepted: 1000 in a list of three rows appends at 3, and a negative
  // one goes to 0.
  int at = std::clamp(in->iItem, 0, n);
  const DWORD s = style_of(h);
  // A sort style overrides the requested position.
  if (s & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const std::u16string& key = text_slot(it, 0);
    at = 0;
    while (at < n) {
      const std::u16string& other = l->items[static_cast<size_t>(at)].texts.empty()
                                        ? std::u16string()
                                        : l->items[static_cast<size_t>(at)].texts[0];
      // Stops at the first row that sorts strictly after the new one, so equal texts keep their
      // order of arrival. Ascending rows a and c with key b give 1.
      if ((s & LVS_SORTASCENDING) ? key < other : other < key) break;
      ++at;
    }
  }
  l->items.insert(l->items.begin() + at, std::move(it));
  if (l->mark >= at) ++l->mark;
  sync_scroll(h, l);
  // Sent once the row is in place and the scroll state is settled, so the parent can query it.
  lv_notify(h, LVN_INSERTITEM, at, 0, 0, 0, 0, l->items[static_cast<size_t>(at)].param);
  return at;
}

BOOL set_item(HWND h, List* l, const LVITEMW* in) {
  if (!in || !valid(l, in->iItem) || in->iSubItem < 0) return FALSE;
  if (in->iSubItem > 0 && static_cast<size_t>(in->iSubItem) >= std::max<size_t>(l->columns.size(), 1)) return FALSE;
  Item& it = l->items[static_cast<size_t>(in->iItem)];
  // Null text empties the cell, while the callback marker leaves it as it was.
  if ((in->mask & LVIF_TEXT) && in->pszText != LPSTR_TEXTCALLBACKW)
    text_slot(it, in->iSubItem) = in->pszText ? in->pszText : u"";
  if (in->mask & LVIF_IMAGE) set_image(it, in->iSubItem, in->iImage);
  if (in->iSubItem == 0) {
    if (in->mask & LVIF_PARAM) it.param = in->lParam;
    // Comes last among the uses of `it`, because set_state notifies the parent, whose handler may
    // move or remove the row.
    if (in->mask & LVIF_STATE) set_state(h, l, in->iItem, in->state, in->stateMask);
  }
  mark_dirty(h);
  return TRUE;
}

// cap includes the terminator, and the result does not: "hello" with cap 4 writes "hel" and
// returns 3. A null buffer or a cap of 0 or less writes nothing.
int copy_text(const std::u16string& s, LPWSTR out, int cap) {
  if (!out || cap <= 0) return 0;
  const size_t k = std::min<size_t>(s.size(), static_cast<size_t>(cap - 1));
  std::copy_n(s.begin(), k, out);
  out[k] = 0;
  return static_cast<int>(k);
}

// Text is copied into the caller's buffer and cut to fit. A sub-item that was never set reads as
// empty text and is no error.
BOOL get_item(List* l, LVITEMW* out) {
  if (!out || !valid(l, out->iItem) || out->iSubItem < 0) return FALSE;
  Item& it = l->items[static_cast<size_t>(out->iItem)];
  if (out->mask & LVIF_TEXT) {
    const std::u16string empty;
    copy_text(static_cast<size_t>(out->iSubItem) < it.texts.size() ? it.texts[static_cast<size_t>(out->iSubItem)] : empty,
              out->pszText, out->cchTextMax);
  }
  if (out->mask & LVIF_IMAGE) out->iImage = image_of(it, out->iSubItem);
  if (out->mask & LVIF_PARAM) out->lParam = it.param;
  // Returns just the bits asked for, less those the owner keeps through the callback mask.
  if (out->mask & LVIF_STATE) out->state = shown_state(l, it) & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = 0;
  return TRUE;
}

// The search begins after start, so -1 covers the whole list and passing the last result back
// walks the matches. LVNI_ABOVE and LVNI_BELOW answer the neighbouring row and ignore the state
// flags.
int next_item(List* l, int start, UINT flags) {
  const int n = static_cast<int>(l->items.size());
  if (flags & LVNI_ABOVE) return start > 0 && start < n ? start - 1 : -1;
  if (flags & LVNI_BELOW) return start >= -1 && start + 1 < n ? start + 1 : -1;
  // Several flags must all match the same row. With none, want stays 0 and the next row matches
  // whatever its state.
  UINT want = 0;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  for (int i = std::max(0, start + 1); i < n; ++i)
    if ((shown_state(l, l->items[static_cast<size_t>(i)]) & want) == want) return i;
  return -1;
}

// The built-in check box of state image 1 (clear) or 2 (checked).
void draw_check(HDC dc, int x, int y, bool checked) {
  const RECT box{x + 1, y + 1, x + 14, y + 14};
  draw::fill(dc, box, draw::sys_color(COLOR_WINDOW));
  draw::frame(dc, box, draw::sys_color(COLOR_BTNSHADOW));
  if (!checked) return;
  const COLORREF ink = draw::sys_color(COLOR_WINDOWTEXT);
  // A tick three pixels thick, from the left middle down and up to the right.
  for (int k = 0; k < 7; ++k) {
    // The first two strokes step down from y + 7 to y + 8; the other five rise from y + 9 to y +
    // 5.
    const int cx = x + 4 + k, cy = k < 2 ? y + 7 + k : y + 9 - (k - 2);
    draw::fill(dc, RECT{cx, cy, cx + 1, cy + 3}, ink);
  }
}

void draw_text_in(HDC dc, const RECT& cell, const std::u16string& s, int fmt, const draw::Font& f, COLORREF ink,
                  const RECT& clip, int rh) {
  if (s.empty() || cell.right <= cell.left) return;
  const int w = draw::text_width(f, s);
  int x = cell.left;
  if ((fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) x = cell.right - w;
  else if ((fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) x = (cell.left + cell.right - w) / 2;
  // Text is positioned by its cell but cut to the cell and the clip together, so it cannot run
  // into the next column or the header. Text too wide for its cell loses its left end when
  // right-aligned and both ends when centred.
  RECT c{std::max(cell.left, clip.left), std::max(cell.top, clip.top), std::min(cell.right, clip.right),
         std::min(cell.bottom, clip.bottom)};
  if (c.right <= c.left || c.bottom <= c.top) return;
  draw::text(dc, x, cell.top + (rh - draw::line_height(f)) / 2, s, f, ink, c);
}

// Column 0 or a sub-item cell as the control draws it.
void draw_cell(HWND h, HDC dc, List* l, int i, int sub, COLORREF ink, COLORREF back, bool highlight,
               const RECT& clip) {
  const Item& it = l->items[static_cast<size_t>(i)];
  const draw::Font f = font_of_window(h);
  const int rh = row_height(h, l);
  const std::u16string empty;
  const std::u16string& s = static_cast<size_t>(sub) < it.texts.size() ? it.texts[static_cast<size_t>(sub)] : empty;
  if (sub == 0) {
    const RECT bounds = item_rect(h, l, i, LVIR_BOUNDS);
    const RECT icon = item_rect(h, l, i, LVIR_ICON);
    RECT label = item_rect(h, l, i, LVIR_LABEL);
    // State images count from 1 and 0 means none, hence the - 1 when indexing the image list.
    const UINT stateImage = (it.state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage) {
      const int sy = bounds.top + (rh - (l->stateList ? image_size(l->stateList).cy : kCheckCell)) / 2;
      if (l->stateList) ImageList_Draw(l->stateList, static_cast<int>(stateImage) - 1, dc, bounds.left, sy, ILD_TRANSPARENT);
      else if (l->ex & LVS_EX_CHECKBOXES) draw_check(dc, bounds.left, sy, stateImage == 2);
    }
    if (l->small && image_of(it, 0) >= 0)
      ImageList_Draw(l->small, image_of(it, 0), dc, icon.left, icon.top + (rh - image_size(l->small).cy) / 2,
                     ILD_TRANSPARENT);
    if (highlight) {
      RECT hl = label;
      // Without full-row select the highlight hugs the text, with 2 pixels on either side, and
      // never passes the column's edge.
      if (!(l->ex & LVS_EX_FULLROWSELECT)) hl.right = std::min(label.right, label.left + draw::text_width(f, s) + 4);
      draw::fill(dc, hl, back);
    } else if (back != bk_color(l)) {
      draw::fill(dc, label, back);
    }
    label.left += 2;
    label.right -= 2;
    draw_text_in(dc, label, s, LVCFMT_LEFT, f, ink, clip, rh);
    return;
  }
  RECT cell = subitem_rect(h, l, i, sub, LVIR_BOUNDS);
  // paint has already laid down the list background, so a plain cell needs no fill.
  if (highlight || back != bk_color(l)) draw::fill(dc, cell, back);
  cell.left += 6;
  cell.right -= 6;
  const int image = image_of(it, sub);
  if ((l->ex & LVS_EX_SUBITEMIMAGES) && l->small && image >= 0) {
    // The cell was inset by 6, so the image starts 2 pixels from its edge. A 16-pixel image covers
    // 2 to 18 and the text then starts at 20.
    ImageList_Draw(l->small, image, dc, cell.left - 4, cell.top + (rh - image_size(l->small).cy) / 2, ILD_TRANSPARENT);
    cell.left += image_size(l->small).cx - 2;
  }
  draw_text_in(dc, cell, s, l->columns[static_cast<size_t>(sub)].fmt, f, ink, clip, rh);
}

void draw_header(HWND h, HDC dc, List* l) {
  const int hh = header_height(h);
  if (!hh) return;
  RECT rc;
  GetClientRect(h, &rc);
  const int b = border(h);
  const RECT strip{b, b, rc.right - b, b + hh};
  draw::fill(dc, strip, draw::sys_color(COLOR_BTNFACE));
  const draw::Font f = font_of_window(h);
  for (size_t c = 0; c < l->columns.size(); ++c) {
    const int left = column_left(h, l, static_cast<int>(c));
    const RECT cell{left, b, left + l->columns[c].width, b + hh};
    // Skips columns scrolled fully out of the strip.
    if (cell.right <= strip.left || cell.left >= strip.right) continue;
    draw::fill(dc, RECT{cell.right - 1, cell.top + 3, cell.right, cell.bottom - 3}, draw::sys_color(COLOR_BTNSHADOW));
    RECT text{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
    draw_text_in(dc, text, l->columns[c].text, l->columns[c].fmt, f, draw::sys_color(COLOR_BTNTEXT), strip, hh);
  }
  draw::fill(dc, RECT{strip.left, strip.bottom - 1, strip.right, strip.bottom}, draw::sys_color(COLOR_BTNSHADOW));
}

// cd is shared across the stages of one paint. The caller sets its colours beforehand and reads
// them afterwards, since the parent may have replaced them, and the return value holds the
// parent's CDRF_ flags.
LRESULT custom_draw(HWND h, NMLVCUSTOMDRAW& cd, DWORD stage, HDC dc, const RECT& r, int item, int sub, UINT itemState,
                    LPARAM param) {
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  // Stages for the whole control pass -1, sent as item 0.
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item < 0 ? 0 : item);
  cd.nmcd.uItemState = itemState;
  cd.nmcd.lItemlParam = param;
  cd.iSubItem = sub;
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  return notify(h, cd.nmcd.hdr);
}

// Paints the background, then rows, grid lines, header and border. The parent can step in before
// and after the whole list, each row and each cell, and its CDRF_ answer at one level decides
// whether it is asked at the next.
void paint(HWND h, HDC dc) {
  List* l = state<List>(h);
  RECT rc;
  GetClientRect(h, &rc);
  Window* w = find(h);
  draw::fill(dc, rc, bk_color(l));
  const RECT rr = rows_rect(h);
  const int rh = row_height(h, l);
  const bool focused = GetFocus() == h;
  const bool ownerDraw = (style_of(h) & LVS_OWNERDRAWFIXED) != 0;
  // One row past the full page, so that a partly visible row at the bottom is drawn too.
  const int last = std::min(static_cast<int>(l->items.size()), l->top + page_rows(h, l) + 1);
  NMLVCUSTOMDRAW cd{};
  const LRESULT whole = custom_draw(h, cd, CDDS_PREPAINT, dc, rc, -1, 0, 0, 0);
  if (!IsWindow(h)) return;
  if (!(whole & CDRF_SKIPDEFAULT)) {
    for (int i = l->top; i < last && valid(l, i); ++i) {
      // Copies: the parent may change the rows while it is told.
      const UINT itemState = shown_state(l, l->items[static_cast<size_t>(i)]);
      const bool selected = (itemState & LVIS_SELECTED) != 0;
      // A selected row loses its highlight with the focus unless LVS_SHOWSELALWAYS is set; then it
      // is drawn on the button face colour with normal text.
      const bool shown = selected && (focused || (style_of(h) & LVS_SHOWSELALWAYS));
      const RECT bounds = item_rect(h, l, i, LVIR_BOUNDS);
      UINT cdis = (selected ? CDIS_SELECTED : 0u) | ((itemState & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0u);
      const LPARAM param = l->items[static_cast<size_t>(i)].param;
      cd.clrText = shown && focused ? draw::sys_color(COLOR_HIGHLIGHTTEXT) : text_color(l);
      cd.clrTextBk = shown ? draw::sys_color(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : text_bk_color(l);
      LRESULT row = CDRF_DODEFAULT;
      if (whole & CDRF_NOTIFYITEMDRAW) row = custom_draw(h, cd, CDDS_ITEMPREPAINT, dc, bounds, i, 0, cdis, param);
      // l belongs to the window, so IsWindow has to be tested before valid reads it.
      if (!IsWindow(h) || !valid(l, i)) return;
      if (!(row & CDRF_SKIPDEFAULT)) {
        if (ownerDraw) {
          DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                             (selected ? ODS_SELECTED : 0u) | ((itemState & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0u),
                             h, dc, bounds, static_cast<uintptr_t>(param)};
          SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
          if (!IsWindow(h) || !valid(l, i)) return;
        } else {
          // Each cell starts again from the row's colours, so what the parent sets for one cell
          // does not carry over to the next.
          const COLORREF rowInk = cd.clrText, rowBack = cd.clrTextBk;
          for (int c = 0; c < static_cast<int>(std::max<size_t>(l->columns.size(), 1)); ++c) {
            if (c > 0 && static_cast<size_t>(c) >= l->columns.size()) break;
            const RECT cell = c == 0 ? item_rect(h, l, i, LVIR_LABEL) : subitem_rect(h, l, i, c, LVIR_BOUNDS);
            cd.clrText = rowInk;
            cd.clrTextBk = rowBack;
            LRESULT one = CDRF_DODEFAULT;
            if (row & CDRF_NOTIFYSUBITEMDRAW)
              one = custom_draw(h, cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc, cell, i, c, cdis, param);
            if (!IsWindow(h) || !valid(l, i)) return;
            // Sub-items share the highlight only with full-row select; column 0 has it whenever
            // the selection shows.
            const bool hl = shown && (c == 0 || (l->ex & LVS_EX_FULLROWSELECT));
            if (!(one & CDRF_SKIPDEFAULT))
              draw_cell(h, dc, l, i, c, hl || !shown ? cd.clrText : text_color(l), hl || cd.clrTextBk != rowBack ? cd.clrTextBk : text_bk_color(l), hl, rr);
            if (one & CDRF_NOTIFYPOSTPAINT)
              custom_draw(h, cd, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, dc, cell, i, c, cdis, param);
            if (!IsWindow(h) || !valid(l, i)) return;
          }
          // Reads the state again, not the copy taken earlier, because cell notifications may have
          // moved the focus.
          if ((shown_state(l, l->items[static_cast<size_t>(i)]) & LVIS_FOCUSED) && focused) {
            draw::focus_rect(dc, item_rect(h, l, i, (l->ex & LVS_EX_FULLROWSELECT) ? LVIR_SELECTBOUNDS : LVIR_LABEL));
          }
        }
      }
      if (row & CDRF_NOTIFYPOSTPAINT) custom_draw(h, cd, CDDS_ITEMPOSTPAINT, dc, bounds, i, 0, cdis, param);
      if (!IsWindow(h)) return;
    }
  }
  if (l->ex & LVS_EX_GRIDLINES) {
    const COLORREF grid = draw::sys_color(COLOR_BTNFACE);
    // The lines continue below the last item to the bottom of the area.
    for (int y = rr.top + rh - 1; y < rr.bottom; y += rh) draw::fill(dc, RECT{rr.left, y, rr.right, y + 1}, grid);
    // Counts from 1 up to and including the column count, so each line falls on the last pixel of
    // the column before it and the last column gets one as well.
    for (size_t c = 1; c <= l->columns.size(); ++c) {
      const int x = column_left(h, l, static_cast<int>(c)) - 1;
      if (x >= rr.left && x < rr.right) draw::fill(dc, RECT{x, rr.top, x + 1, rr.bottom}, grid);
    }
  }
  if (whole & CDRF_NOTIFYPOSTPAINT) custom_draw(h, cd, CDDS_POSTPAINT, dc, rc, -1, 0, 0, 0);
  if (!IsWindow(h)) return;
  // Drawn after the rows, so it covers anything an owner or custom drawing left in the header
  // strip.
  draw_header(h, dc, l);
  if (border(h) == 2) draw::edge(dc, rc, true, true);
  else if (border(h) == 1) draw::frame(dc, rc, draw::sys_color(COLOR_BTNSHADOW));
}

void scroll_rows(HWND h, List* l, int top) {
  l->top = top;
  sync_scroll(h, l);
}

// The width of the widest text plus padding, with room for the icons in column 0. In another
// column, 80 pixels of text give 92; with header set, the title plus 12 is a lower limit.
int column_auto_width(HWND h, List* l, int c, bool header) {
  const draw::Font f = font_of_window(h);
  int w = 0;
  for (const Item& it : l->items)
    if (static_cast<size_t>(c) < it.texts.size()) w = std::max(w, draw::text_width(f, it.texts[static_cast<size_t>(c)]));
  w += c == 0 ? state_width(l) + image_size(l->small).cx + 6 : 12;
  if (header) w = std::max(w, draw::text_width(f, l->columns[static_cast<size_t>(c)].text) + 12);
  return w;
}

void key(HWND h, List* l, UINT vk) {
  NMLVKEYDOWN kd{};
  kd.hdr.code = LVN_KEYDOWN;
  kd.wVKey = static_cast<WORD>(vk);
  // The parent hears of each key first, even in an empty list or for keys the list does not use.
  notify(h, kd.hdr);
  if (!IsWindow(h)) return;
  const int n = static_cast<int>(l->items.size());
  // Also protects the clamp at the end, whose upper bound would be -1.
  if (n == 0) return;
  const int focus = next_item(l, -1, LVNI_FOCUSED);
  const int page = page_rows(h, l);
  int to = -1;
  switch (vk) {
    case VK_UP: to = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: to = focus < 0 ? 0 : focus + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    // Goes to the top of the page first, and from there back by a page less one row. With a page
    // of 5, top 10 and focus 12, the first press gives row 10 and the second row 6.
    case VK_PRIOR: to = focus < 0 ? 0 : (focus == l->top ? focus - (page - 1) : l->top); break;
    case VK_NEXT: {
      const int bottom = std::min(n - 1, l->top + page - 1);
      to = focus < 0 ? 0 : (focus == bottom ? focus + (page - 1) : bottom);
      break;
    }
    case VK_SPACE:
      if ((l->ex & LVS_EX_CHECKBOXES) && focus >= 0) toggle_check(h, l, focus);
      return;
    default: return;
  }
  // The clamp makes Up on the first row and Down on the last stay put.
  select_only(h, l, std::clamp(to, 0, n - 1));
}

void click_notify(HWND h, List* l, UINT code, POINT p) {
  int row, sub;
  // Two hit tests are needed. The plain one gives the row, which is -1 over a sub-item without
  // full-row select, and the second gives the column even then.
  hit(h, l, p, &row, &sub, false);
  int r2, s2;
  hit(h, l, p, &r2, &s2, true);
  NMITEMACTIVATE nm{};
  nm.hdr.code = code;
  nm.iItem = row;
  nm.iSubItem = s2 < 0 ? 0 : s2;
  nm.ptAction = p;
  nm.lParam = valid(l, row) ? l->items[static_cast<size_t>(row)].param : 0;
  // The values are LVKF_CONTROL, 2, and LVKF_SHIFT, 4.
  nm.uKeyFlags = (GetKeyState(VK_CONTROL) < 0 ? 2u : 0u) | (GetKeyState(VK_SHIFT) < 0 ? 4u : 0u);
  notify(h, nm.hdr);
}

void button_down(HWND h, List* l, POINT p, bool dbl) {
  // The focus moves before anything else, so focus notifications come before selection ones and
  // the rows are highlighted as focused.
  if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
  else SetFocus(h);
  if (!IsWindow(h)) return;
  const int hh = header_height(h);
  const int b = border(h);
  // A press on the header returns before down is set, so its release sends no NM_CLICK.
  if (hh && p.y >= b && p.y < b + hh) {
    for (int c = 0; c < static_cast<int>(l->columns.size()); ++c) {
      const int left = column_left(h, l, c);
      if (p.x >= left && p.x < left + l->columns[static_cast<size_t>(c)].width) {
        if (!(style_of(h) & LVS_NOSORTHEADER)) lv_notify(h, LVN_COLUMNCLICK, -1, c, 0, 0, 0, 0);
        return;
      }
    }
    return;
  }
  int row, sub;
  const UINT part = hit(h, l, p, &row, &sub, false);
  // The second press of a double click does not toggle again; it selects the row instead.
  if (part == LVHT_ONITEMSTATEICON && (l->ex & LVS_EX_CHECKBOXES) && !dbl) {
    toggle_check(h, l, row);
  } else if (row >= 0) {
    select_only(h, l, row);
  } else {
    // A press beside the rows clears the selection.
    for (int k = 0; k < static_cast<int>(l->items.size()); ++k)
      if (l->items[static_cast<size_t>(k)].state & LVIS_SELECTED) set_state(h, l, k, 0, LVIS_SELECTED);
  }
  if (!IsWindow(h)) return;
  l->down = true;
  if (dbl) {
    // The double click was reported here, so the release that follows must not add an NM_CLICK.
    l->down = false;
    click_notify(h, l, NM_DBLCLK, p);
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  List* l = state<List>(h);
  if (!l) return 0;
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c || index < 0) return -1;
      Column col;
      if (c->mask & LVCF_TEXT && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
      if (c->mask & LVCF_FMT) col.fmt = c->fmt & LVCFMT_JUSTIFYMASK;
      // An index past the end appends.
      const int at = std::min(index, static_cast<int>(l->columns.size()));
      // Column 0 is always left-aligned, as on Windows.
      if (at == 0) col.fmt = LVCFMT_LEFT;
      l->columns.insert(l->columns.begin() + at, col);
      if (at > 0)
        for (Item& it : l->items)
          if (static_cast<size_t>(at) < it.texts.size()) it.texts.insert(it.texts.begin() + at, std::u16string());
      sync_scroll(h, l);
      return at;
    }
    case LVM_DELETECOLUMN: {
      if (index < 0 || index >= static_cast<int>(l->columns.size())) return FALSE;
      l->columns.erase(l->columns.begin() + index);
      // Later cells move left along with their columns. Rows too short to reach this column have
      // nothing to remove.
      for (Item& it : l->items) {
        if (static_cast<size_t>(index) < it.texts.size()) it.texts.erase(it.texts.begin() + index);
        if (static_cast<size_t>(index) < it.images.size()) it.images.erase(it.images.begin() + index);
      }
      sync_scroll(h, l);
      return TRUE;
    }
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c || index < 0 || index >= static_cast<int>(l->columns.size())) return FALSE;
      Column& col = l->columns[static_cast<size_t>(index)];
      if (msg == LVM_GETCOLUMNW) {
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_TEXT) copy_text(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = index;
        if (c->mask & LVCF_ORDER) c->iOrder = index;
        return TRUE;
      }
      if (c->mask & LVCF_FMT && index > 0) col.fmt = c->fmt & LVCFMT_JUSTIFYMASK;
      if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
      if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : u"";
      sync_scroll(h, l);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < static_cast<int>(l->columns.size()) ? l->columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || index >= static_cast<int>(l->columns.size())) return FALSE;
      // The autosize codes are negative, so the low word has to be read as signed.
      const int cx = static_cast<SHORT>(LOWORD(lParam));
      int width = cx;
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        width = column_auto_width(h, l, index, cx == LVSCW_AUTOSIZE_USEHEADER);
        if (cx == LVSCW_AUTOSIZE_USEHEADER && index + 1 == static_cast<int>(l->columns.size())) {
          // The last column takes what is left of the view.
          const RECT rr = rows_rect(h);
          // column_left already includes -xoff, so subtracting xoff cancels the scrolling. With
          // right 300, border 2, 100 pixels of earlier columns and xoff 40, it is 300 - 62 - 40 =
          // 198.
          width = std::max(width, static_cast<int>(rr.right) - column_left(h, l, index) - l->xoff);
        }
      }
      l->columns[static_cast<size_t>(index)].width = std::max(0, width);
      sync_scroll(h, l);
      return TRUE;
    }
    case LVM_GETHEADER: return 0;  // the header is drawn by the list itself
    case LVM_INSERTITEMW: return insert_item(h, l, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMW: return set_item(h, l, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMW: return get_item(l, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in) return FALSE;
      // Works on a copy because the caller's structure is const. The row comes from wParam and the
      // mask is forced, so whatever the caller left in those two fields has no effect.
      LVITEMW it = *in;
      it.mask = LVIF_TEXT;
      it.iItem = index;
      return set_item(h, l, &it);
    }
    case LVM_GETITEMTEXTW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !valid(l, index) || out->iSubItem < 0) return 0;
      const Item& it = l->items[static_cast<size_t>(index)];
      const std::u16string empty;
      return copy_text(static_cast<size_t>(out->iSubItem) < it.texts.size() ? it.texts[static_cast<size_t>(out->iSubItem)] : empty,
                       out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in) return FALSE;
      // -1 addresses every row, each with its own notifications and its own chance of refusal.
      if (index == -1) {
        for (int i = 0; i < static_cast<int>(l->items.size()); ++i) set_state(h, l, i, in->state, in->stateMask);
        return TRUE;
      }
      if (!valid(l, index)) return FALSE;
      set_state(h, l, index, in->state, in->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return valid(l, index) ? static_cast<LRESULT>(shown_state(l, l->items[static_cast<size_t>(index)]) &
                                                    static_cast<UINT>(lParam))
                             : 0;
    case LVM_SETCALLBACKMASK:
      // The stored bits are kept, so lifting the mask later brings them back into view.
      l->callbackMask = static_cast<UINT>(wParam);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case LVM_GETCALLBACKMASK: return static_cast<LRESULT>(l->callbackMask);
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(l->items.size());
    case LVM_GETSELECTEDCOUNT: {
      LRESULT n = 0;
      for (const Item& it : l->items) n += (shown_state(l, it) & LVIS_SELECTED) ? 1 : 0;
      return n;
    }
    case LVM_GETNEXTITEM: return next_item(l, index, static_cast<UINT>(lParam));
    case LVM_GETSELECTIONMARK: return l->mark;
    case LVM_SETSELECTIONMARK: {
      const int old = l->mark;
      l->mark = valid(l, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
      return old;
    }
    case LVM_DELETEITEM:
      if (!valid(l, index)) return FALSE;
      delete_row(h, l, index);
      return TRUE;
    case LVM_DELETEALLITEMS: delete_all(h, l); return TRUE;
    case LVM_SORTITEMS: {
      using Compare = int (*)(LPARAM, LPARAM, LPARAM);
      auto compare = reinterpret_cast<Compare>(lParam);
      if (!compare) return FALSE;
      // The callback sees the params and wParam, never row indexes or text. Rows it calls equal
      // keep their order.
      std::stable_sort(l->items.begin(), l->items.end(),
                       [&](const Item& a, const Item& b) { return compare(a.param, b.param, static_cast<LPARAM>(wParam)) < 0; });
      mark_dirty(h);
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = l->ex;
      // A mask of 0 means all bits, so lParam then replaces the whole style; otherwise just the
      // masked bits change.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : ~0u;
      l->ex = (l->ex & ~mask) | (static_cast<DWORD>(lParam) & mask);
      // When check boxes are first turned on, rows without a state image get the clear box and
      // rows that have one keep it.
      if ((l->ex & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Item& it : l->items)
          if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      sync_scroll(h, l);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return l->ex;
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
      HIMAGELIST* slot = index == LVSIL_NORMAL  ? &l->normal
                         : index == LVSIL_SMALL ? &l->small
                         : index == LVSIL_STATE ? &l->stateList
                                                : nullptr;
      if (!slot) return 0;
      // Setting hands the previous handle back to the program. The layout is then redone, since
      // image size affects row height and the label position.
      HIMAGELIST old = *slot;
      if (msg == LVM_SETIMAGELIST) {
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        sync_scroll(h, l);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETBKCOLOR: return bk_color(l);
    case LVM_GETTEXTCOLOR: return text_color(l);
    case LVM_GETTEXTBKCOLOR: return l->textBk == CLR_DEFAULT ? bk_color(l) : l->textBk;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
      COLORREF& slot = msg == LVM_SETBKCOLOR ? l->bk : msg == LVM_SETTEXTCOLOR ? l->text : l->textBk;
      slot = static_cast<COLORREF>(lParam);
      mark_dirty(h);
      return TRUE;
    }
    case LVM_GETITEMRECT: {
      // The structure carries the request in: left holds the LVIR_ code, which the rectangle then
      // overwrites.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !valid(l, index)) return FALSE;
      *r = item_rect(h, l, index, r->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Here top is the sub-item and left the LVIR_ code. Column 0 is allowed even when the list
      // has no columns.
      if (!r || !valid(l, index) || r->top < 0 || (r->top > 0 && r->top >= static_cast<int>(l->columns.size())))
        return FALSE;
      *r = subitem_rect(h, l, index, r->top, r->left);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int row, sub;
      info->flags = hit(h, l, info->pt, &row, &sub, msg == LVM_SUBITEMHITTEST);
      info->iItem = row;
      if (msg == LVM_SUBITEMHITTEST) info->iSubItem = sub;
      return row;
    }
    case LVM_ENSUREVISIBLE: ensure_visible(h, l, index); return valid(l, index);
    case LVM_SCROLL: {
      // Rows move in whole lines, to the nearest one.
      const int rh = row_height(h, l);
      const int dy = static_cast<int>(lParam);
      // Half a row is added away from zero before the division truncates. With 17-pixel rows, 25
      // pixels move 1 row, 26 move 2 and -26 move -2.
      const int rows = (dy >= 0 ? dy + rh / 2 : dy - rh / 2) / rh;
      l->top += rows;
      l->xoff += index;
      sync_scroll(h, l);
      return TRUE;
    }
    case LVM_GETTOPINDEX: return l->items.empty() ? 0 : l->top;
    case LVM_GETCOUNTPERPAGE: return page_rows(h, l);
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (p) *p = POINT{l->xoff, 0};
      return FALSE;  // report view has no origin, as on Windows
    }
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      *r = RECT{-l->xoff, -l->top * row_height(h, l), total_width(l) - l->xoff,
                static_cast<int>(l->items.size() - static_cast<size_t>(l->top)) * row_height(h, l)};
      return TRUE;
    }
    case LVM_GETSTRINGWIDTHW:
      return lParam ? draw::text_width(font_of_window(h), reinterpret_cast<LPCWSTR>(lParam)) : 0;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: mark_dirty(h); return TRUE;
    case WM_KEYDOWN: key(h, l, static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      button_down(h, l, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_LBUTTONUP:
      if (l->down) {
        l->down = false;
        click_notify(h, l, NM_CLICK, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vert = msg == WM_VSCROLL;
      // Vertical positions count rows and horizontal ones pixels, so the page, line and range
      // differ by direction.
      const int page = vert ? page_rows(h, l) : std::max(1, static_cast<int>(rows_rect(h).right - rows_rect(h).left));
      const int line = vert ? 1 : 16;
      const int range = vert ? static_cast<int>(l->items.size()) : total_width(l);
      (vert ? l->top : l->xoff) =
          scroll_request(h, vert ? SB_VERT : SB_HORZ, wParam, vert ? l->top : l->xoff, line, page, range);
      sync_scroll(h, l);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      scroll_rows(h, l, l->top - 3 * notches);
      return 0;
    }
    case WM_SETFONT:
      DefWindowProcW(h, msg, wParam, lParam);
      // Cleared before sync_scroll, which needs the row height and so asks the owner again with
      // the new font's base height.
      l->measured = 0;
      sync_scroll(h, l);
      return 0;
    case WM_SIZE: sync_scroll(h, l); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      mark_dirty(h);
      NMHDR hdr{};
      hdr.code = msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
      notify(h, hdr);
      return 0;
    }
    case WM_PAINT: return paint_message(h, paint);
    // The parent gets its delete notifications while the rows still exist, so it can release what
    // their params refer to; the default handling still follows.
    case WM_DESTROY: delete_all(h, l); break;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_listview() { register_class(WC_LISTVIEWW, proc, CS_DBLCLKS); }

}  // namespace pel::user::controls
