/*
 * Measures and paints a top-level window's menu bar, opens its pop-ups and turns key and mouse
 * input into WM_COMMAND. The input_* functions see input first and only post messages to the frame
 * or the pop-up. The frame's copies come back through def_proc, which hands them to key, text_key
 * or mouse, and the pop-up's own go to popup_proc. These change g_track, the shared record that
 * painting and hit testing read. Handlers run by the sent menu messages may end menu mode, so code
 * that goes on after a send has to look at g_track again.
 */
#include "menubar.h"

#include <string>
#include <vector>

#include "draw.h"
#include "window.h"

namespace pel::user::menubar {

namespace {

// One item as drawn: the text before and after its tab.
struct Item {
  std::u16string label, accel;
  UINT state = 0;
  UINT id = 0;
  bool separator = false, popup = false;
  RECT r{};
};

// Where a menu is in use: one at a time in the process, as on Windows.
struct Track {
  HWND frame = nullptr;  // set while in menu mode
  int hot = -1;          // the bar item selected
  HWND popup = nullptr;  // the open pop-up window
  HMENU sub = nullptr;   // and its menu
  int sel = -1;          // the pop-up item selected
};
Track g_track;
bool g_altAlone = false;  // Alt went down and nothing else since
// A flag is needed because character and key codes overlap: '(' is 0x28, which is also VK_DOWN, so
// without it a typed parenthesis would move the selection.
constexpr LPARAM kByText = 1;  // kPelMenuKey's lParam: wParam is a character

constexpr int kBorder = 3, kCheckColumn = 22, kArrowColumn = 18, kAccelGap = 20, kBarPad = 8;
constexpr WCHAR kPopupClass[] = u"#32768";

draw::Font menu_font() { return draw::font_of(draw::default_font()); }
int bar_height() { return draw::line_height(menu_font()) + 7; }
int item_height() { return draw::line_height(menu_font()) + 6; }
constexpr int kSeparatorHeight = 7;

HMENU bar_of(HWND frame) {
  Window* w = find(frame);
  // Only a window without a parent can have a bar, and the handle is checked with IsMenu as it may
  // outlive its menu. The rest of the code treats null as "no bar".
  return w && !w->parent && w->menu && IsMenu(w->menu) ? w->menu : nullptr;
}

std::vector<Item> items_of(HMENU m) {
  std::vector<Item> out;
  const int n = GetMenuItemCount(m);
  for (int i = 0; i < n; ++i) {
    Item it;
    it.state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    it.popup = (it.state & MF_POPUP) != 0;
    // For a submenu, Windows reports the item count in the high byte of the state. Eight items
    // give 0x0800, which is the MF_SEPARATOR bit, so pop-ups have to be ruled out first.
    it.separator = !it.popup && (it.state & MF_SEPARATOR);
    it.id = GetMenuItemID(m, i);
    const int len = GetMenuStringW(m, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
    // One extra place holds the terminator that the second call writes; the resize below drops it
    // again.
    std::u16string text(static_cast<size_t>(len) + 1, u'\0');
    GetMenuStringW(m, static_cast<UINT>(i), text.data(), len + 1, MF_BYPOSITION);
    text.resize(static_cast<size_t>(len));
    const size_t tab = text.find(u'\t');
    // "Open\tCtrl+O" gives the label "Open" and the accelerator "Ctrl+O". Without a tab, find
    // returns npos and substr takes the whole text.
    it.label = text.substr(0, tab);
    if (tab != std::u16string::npos) it.accel = text.substr(tab + 1);
    out.push_back(std::move(it));
  }
  return out;
}

// Rectangles run left to right from the bar's top-left corner. The width is measured without the
// '&' marks: a label 30 pixels wide gives an item of 30 + 2 * 8 = 46, and the next one starts at x
// = 46.
std::vector<Item> bar_layout(HMENU bar) {
  std::vector<Item> items = items_of(bar);
  const draw::Font f = menu_font();
  int x = 0;
  for (Item& it : items) {
    const int w = draw::text_width(f, draw::strip_prefix(it.label)) + 2 * kBarPad;
    it.r = {x, 0, x + w, bar_height()};
    x += w;
  }
  return items;
}

// The pop-up's items in its client pixels, and its size.
std::vector<Item> popup_layout(HMENU sub, SIZE& size) {
  std::vector<Item> items = items_of(sub);
  const draw::Font f = menu_font();
  int label = 0, accel = 0;
  for (const Item& it : items) {
    // Labels and accelerators are measured as two columns, so the widest of each sets the width
    // even when they belong to different items.
    label = std::max(label, draw::text_width(f, draw::strip_prefix(it.label)));
    accel = std::max(accel, draw::text_width(f, it.accel));
  }
  // With a widest label of 60 and accelerator of 40 this is 6 + 22 + 60 + (20 + 40) + 18 = 166;
  // without any accelerator the gap goes too and it is 106.
  const int width = 2 * kBorder + kCheckColumn + label + (accel ? kAccelGap + accel : 0) + kArrowColumn;
  int y = kBorder;
  for (Item& it : items) {
    const int h = it.separator ? kSeparatorHeight : item_height();
    it.r = {kBorder, y, width - kBorder, y + h};
    y += h;
  }
  size = {width, y + kBorder};
  return items;
}

// Right and bottom edges are exclusive, so a pixel shared by two neighbours' edges belongs to the
// later one. Gives -1 when no item is hit.
int item_at(const std::vector<Item>& items, int x, int y) {
  for (size_t i = 0; i < items.size(); ++i) {
    const RECT& r = items[i].r;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// The character after a single '&', upper-cased; 0 when none.
char16_t mnemonic(const std::u16string& label) {
  // Stopping one short of the end ignores a trailing '&'. In "A && &b" the doubled '&&' is skipped
  // as a literal ampersand and the result is 'B'.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != u'&') continue;
    if (label[i + 1] == u'&') {
      ++i;
      continue;
    }
    char16_t c = label[i + 1];
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  }
  return 0;
}

// Virtual key codes of letters and digits equal their upper-case characters, so the same
// comparison serves keys and typed text. When two items share a mnemonic the first one wins.
int find_mnemonic(const std::vector<Item>& items, UINT vk) {
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].separator && mnemonic(items[i].label) == vk) return static_cast<int>(i);
  return -1;
}

void menu_select(HMENU m, int index, bool mouse) {
  std::vector<Item> items = items_of(m);
  if (!g_track.frame || index < 0 || static_cast<size_t>(index) >= items.size()) return;
  const Item& it = items[static_cast<size_t>(index)];
  const UINT flags = MF_HILITE | (it.popup ? MF_POPUP : 0) | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
                     (mouse ? MF_MOUSESELECT : 0);
  // WM_MENUSELECT names a pop-up by its position and a plain item by its command id; MF_POPUP in
  // the flags tells the program which it got.
  const WORD what = static_cast<WORD>(it.popup ? static_cast<UINT>(index) : it.id);
  SendMessageW(g_track.frame, WM_MENUSELECT, MAKEWPARAM(what, static_cast<WORD>(flags)), reinterpret_cast<LPARAM>(m));
}

void enter(HWND frame) {
  g_track = Track{};
  // Set before the messages go out, so a handler that calls cancel() for this frame does end the
  // menu.
  g_track.frame = frame;
  SendMessageW(frame, WM_ENTERMENULOOP, FALSE, 0);
  SendMessageW(frame, WM_INITMENU, reinterpret_cast<WPARAM>(bar_of(frame)), 0);
}

void select_bar(int index, bool mouse) {
  if (!g_track.frame) return;
  g_track.hot = index;
  // The bar lies in the non-client area, so the highlight moves only when that part is painted
  // again.
  invalidate_nc(g_track.frame);
  if (HMENU bar = bar_of(g_track.frame)) menu_select(bar, index, mouse);
}

void close_popup() {
  // The record is cleared before the window is destroyed. Messages that reach popup_proc meanwhile
  // then fail its test against g_track.popup and do nothing.
  HWND p = g_track.popup;
  g_track.popup = nullptr;
  g_track.sub = nullptr;
  g_track.sel = -1;
  if (p) DestroyWindow(p);
}

void end() {
  HWND frame = g_track.frame;
  if (!frame) return;
  close_popup();
  // Menu mode is over before the program hears of it, so a handler that calls cancel() finds
  // nothing to end and cannot send the closing messages twice.
  g_track = Track{};
  if (!IsWindow(frame)) return;
  invalidate_nc(frame);
  // Flags of 0xFFFF with a null menu are the Windows signal that the menu has closed.
  SendMessageW(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessageW(frame, WM_EXITMENULOOP, FALSE, 0);
}

void select_item(int index, bool mouse) {
  g_track.sel = index;
  if (g_track.popup) InvalidateRect(g_track.popup, nullptr, FALSE);
  // An index of -1 clears the highlight without telling the program.
  if (index >= 0) menu_select(g_track.sub, index, mouse);
}

LRESULT popup_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// Replaces whatever pop-up is open with the one under bar item `index`. A bar item without a
// submenu is just selected. `keyboard` also selects the first item, which a mouse opening leaves
// unselected.
void open_popup(int index, bool keyboard) {
  close_popup();
  HMENU bar = bar_of(g_track.frame);
  if (!bar) return;
  std::vector<Item> items = bar_layout(bar);
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  if (g_track.hot != index) select_bar(index, !keyboard);
  HMENU sub = GetSubMenu(bar, index);
  // select_bar has just sent WM_MENUSELECT, and its handler may have left menu mode.
  if (!sub || !g_track.frame) return;
  // The program enables and checks the items now.
  SendMessageW(g_track.frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
  // The handler may also have ended the menu or destroyed the submenu.
  if (!g_track.frame || !IsMenu(sub)) return;
  // A function-local static runs its initializer once, so the class is registered with the first
  // pop-up and reused after that.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = popup_proc;
    wc.lpszClassName = kPopupClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  SIZE size;
  // Measured after WM_INITMENUPOPUP, since the handler may have changed texts or added items. Only
  // the size is wanted here; painting and hit testing lay the items out again.
  popup_layout(sub, size);
  RECT fr;
  GetWindowRect(g_track.frame, &fr);
  const RECT& at = items[static_cast<size_t>(index)].r;
  g_track.sub = sub;
  // Bar rectangles count from the window's corner, so adding the window's screen position puts the
  // pop-up right under its bar item.
  g_track.popup = CreateWindowExW(WS_EX_TOPMOST, kPopupClass, u"", WS_POPUP, fr.left + at.left, fr.top + at.bottom,
                                  size.cx, size.cy, g_track.frame, nullptr, nullptr, nullptr);
  if (!g_track.popup) return;
  // Shown without activation, so the frame stays the active window.
  ShowWindow(g_track.popup, SW_SHOWNA);
  if (keyboard) {
    std::vector<Item> subItems = items_of(sub);
    for (size_t i = 0; i < subItems.size(); ++i)
      if (!subItems[i].separator) {
        select_item(static_cast<int>(i), false);
        break;
      }
  }
}

void choose(int index) {
  std::vector<Item> items = items_of(g_track.sub);
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  const Item& it = items[static_cast<size_t>(index)];
  // Separators, submenus and grayed items are refused, and the menu stays open.
  if (it.separator || it.popup || (it.state & (MF_GRAYED | MF_DISABLED))) return;
  // Frame and id are copied first because end() wipes g_track. The command is posted, so it is
  // handled after the closing messages that end() sends.
  HWND frame = g_track.frame;
  const UINT id = it.id;
  end();
  PostMessageW(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// The next item the arrows land on: separators are passed over.
int step(int from, int delta) {
  std::vector<Item> items = items_of(g_track.sub);
  const int n = static_cast<int>(items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    // Wraps at both ends: with 5 items, down from 4 gives (4 + 1 + 5) % 5 = 0 and up from 0 gives
    // 4. With nothing selected (-1), down starts at the first item and up at the last. Grayed
    // items are landed on; -1 means there are only separators or no items.
    i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
    if (!items[static_cast<size_t>(i)].separator) return i;
  }
  return -1;
}

// A letter or digit picks the open pop-up's item, or the bar's pop-up.
void choose_by_mnemonic(HMENU bar, UINT upper) {
  if (g_track.popup) {
    if (int i = find_mnemonic(items_of(g_track.sub), upper); i >= 0) {
      // Selected before it is chosen, so the program gets WM_MENUSELECT for the item ahead of its
      // command.
      select_item(i, false);
      choose(i);
    }
  } else if (int i = find_mnemonic(items_of(bar), upper); i >= 0) {
    open_popup(i, true);
  }
}

void key(HWND frame, UINT vk) {
  // Alt and F10 are a toggle: they leave menu mode if it is on, otherwise they enter it with the
  // first bar item selected and no pop-up open.
  if (vk == VK_MENU || vk == VK_F10) {
    if (g_track.frame) {
      end();
    } else if (bar_of(frame) && GetMenuItemCount(bar_of(frame)) > 0) {
      enter(frame);
      select_bar(0, false);
    }
    return;
  }
  // Keys are posted, so one may arrive after the menu was left; it is dropped here.
  if (g_track.frame != frame) return;
  HMENU bar = bar_of(frame);
  const int n = bar ? GetMenuItemCount(bar) : 0;
  // The program can remove the menu or empty it while it is in use. Leaving now also keeps n from
  // being zero in the modulo below.
  if (n <= 0) {
    end();
    return;
  }
  switch (vk) {
    case VK_ESCAPE:
      if (g_track.popup) {
        close_popup();
        // The first Escape goes back to the bar with its item still selected, and the next one
        // leaves the menu.
        select_bar(g_track.hot, false);
      } else {
        end();
      }
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // Adding n - 1 steps left without going negative: with 4 items, left from 0 gives (0 + 3) %
      // 4 = 3.
      const int i = (g_track.hot + (vk == VK_RIGHT ? 1 : n - 1)) % n;
      if (g_track.popup) open_popup(i, true);
      else select_bar(i, false);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (!g_track.popup) open_popup(g_track.hot, true);
      else select_item(step(g_track.sel, vk == VK_DOWN ? 1 : -1), false);
      return;
    case VK_RETURN:
      if (!g_track.popup) open_popup(g_track.hot, true);
      else choose(g_track.sel);
      return;
  }
  if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return;
  choose_by_mnemonic(bar, vk);
}

// A typed character: matched as mnemonic() spells it, with no key meaning.
void text_key(HWND frame, char16_t c) {
  HMENU bar = g_track.frame == frame ? bar_of(frame) : nullptr;
  // Control characters and the space are dropped, as they mark no item.
  if (!bar || c <= u' ') return;
  choose_by_mnemonic(bar, c >= u'a' && c <= u'z' ? static_cast<UINT>(c - 32) : c);
}

void mouse(HWND frame, UINT message, int x, int y) {
  HMENU bar = bar_of(frame);
  const int i = bar ? item_at(bar_layout(bar), x, y) : -1;
  if (message == WM_LBUTTONDOWN) {
    if (!g_track.frame) {
      if (i < 0) return;
      enter(frame);
      open_popup(i, false);
    } else if (i < 0 || (g_track.popup && g_track.hot == i)) {
      end();  // a press outside the menu, or on the open item again
    } else {
      open_popup(i, false);
    }
  } else if (message == WM_MOUSEMOVE && g_track.frame == frame && g_track.popup && i >= 0 && i != g_track.hot) {
    open_popup(i, false);
  } else if (message == 0) {
    end();
  }
}

void check_mark(HDC dc, int x, int y, COLORREF c) {
  for (int k = 0; k < 7; ++k) {
    // Seven columns, each 3 pixels high: tops go y+2, y+3, y+4 down the short stroke, then y+3 up
    // to y for the long one, filling a 7 by 7 square.
    const int top = k <= 2 ? y + 2 + k : y + 4 - (k - 2);
    draw::fill(dc, {x + k, top, x + k + 1, top + 3}, c);
  }
}

void paint_popup(HWND h, HDC dc) {
  // A pop-up that has already been replaced or closed paints nothing.
  if (h != g_track.popup || !g_track.sub) return;
  SIZE size;
  std::vector<Item> items = popup_layout(g_track.sub, size);
  draw::edge(dc, {0, 0, size.cx, size.cy}, false, true);
  const draw::Font f = menu_font();
  const int lh = draw::line_height(f);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const RECT& r = it.r;
    if (it.separator) {
      // A separator from 3 to 10 gives mid = 13 / 2 - 1 = 5, so the dark line is row 5 and the
      // light one row 6, which looks engraved.
      const int mid = (r.top + r.bottom) / 2 - 1;
      draw::fill(dc, {r.left + 1, mid, r.right - 1, mid + 1}, draw::sys_color(COLOR_BTNSHADOW));
      draw::fill(dc, {r.left + 1, mid + 1, r.right - 1, mid + 2}, draw::sys_color(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool selected = static_cast<int>(i) == g_track.sel;
    const bool grayed = it.state & (MF_GRAYED | MF_DISABLED);
    if (selected) draw::fill(dc, r, draw::sys_color(COLOR_HIGHLIGHT));
    const COLORREF c = grayed ? draw::sys_color(COLOR_GRAYTEXT)
                              : draw::sys_color(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    const int ty = r.top + (r.bottom - r.top - lh) / 2;
    if (it.state & MF_CHECKED) check_mark(dc, r.left + 8, r.top + (r.bottom - r.top - 7) / 2, c);
    draw::text(dc, r.left + kCheckColumn, ty, it.label, f, c, r, true);
    // Accelerators are aligned on the right, ending where the arrow column begins.
    if (!it.accel.empty())
      draw::text(dc, r.right - kArrowColumn - draw::text_width(f, it.accel), ty, it.accel, f, c, r);
  }
}

LRESULT popup_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The halves are read as signed, since a point left of or above the window is negative: 0xFFFB
  // means -5, not 65531.
  const int x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(h, &ps)) paint_popup(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (h != g_track.popup) return 0;
      SIZE size;
      const std::vector<Item> items = popup_layout(g_track.sub, size);
      const int i = item_at(items, x, y);
      // Letting go chooses, and choose() ignores a release on no item, a separator or a grayed
      // item. A move selects only when the item changes, so WM_MENUSELECT is not repeated for
      // every pixel.
      if (msg == WM_LBUTTONUP) choose(i);
      else if (i >= 0 && i != g_track.sel && !items[static_cast<size_t>(i)].separator) select_item(i, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the frame keeps the focus
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

HWND menu_target() {
  HWND h = GetFocus() ? GetFocus() : GetActiveWindow();
  HWND f = top_of(h);
  return bar_of(f) ? f : nullptr;
}

}  // namespace

int height(HWND frame) { return bar_of(frame) ? bar_height() : 0; }

void paint(HWND frame, HDC dc, int width) {
  HMENU bar = bar_of(frame);
  if (!bar) return;
  const RECT all{0, 0, width, bar_height()};
  draw::fill(dc, all, draw::sys_color(COLOR_BTNFACE));
  const draw::Font f = menu_font();
  const int lh = draw::line_height(f);
  const std::vector<Item> items = bar_layout(bar);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const bool hot = g_track.frame == frame && g_track.hot == static_cast<int>(i);
    if (hot) draw::fill(dc, it.r, draw::sys_color(COLOR_HIGHLIGHT));
    const COLORREF c = (it.state & (MF_GRAYED | MF_DISABLED)) ? draw::sys_color(COLOR_GRAYTEXT)
                                                              : draw::sys_color(hot ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    draw::text(dc, it.r.left + kBarPad, (bar_height() - lh) / 2, it.label, f, c, all, true);
  }
}

// Alt pressed and released alone sets g_altAlone and then posts VK_MENU. Alt, F down, Alt up does
// not, because F's press clears the flag.
bool input_key(UINT vk, bool down) {
  if (vk == VK_MENU) {
    const bool alone = !down && g_altAlone;
    g_altAlone = down;
    if (!alone) return g_track.frame != nullptr;
    // Alt pressed and let go on its own selects the bar, or leaves it.
    HWND f = g_track.frame ? g_track.frame : menu_target();
    if (!f) return false;
    PostMessageW(f, kPelMenuKey, VK_MENU, 0);
    return true;
  }
  if (down) g_altAlone = false;
  // In menu mode other keys' presses go to the menu, and their releases are swallowed so the
  // program sees no half of a keystroke.
  if (g_track.frame) {
    if (down) PostMessageW(g_track.frame, kPelMenuKey, vk, 0);
    return true;
  }
  // F10 with Shift or Ctrl is left to the program, as Shift+F10 commonly asks for a context menu.
  if (vk == VK_F10 && down && !key_down_now(VK_SHIFT) && !key_down_now(VK_CONTROL)) {
    if (HWND f = menu_target()) {
      PostMessageW(f, kPelMenuKey, VK_F10, 0);
      return true;
    }
  }
  return false;
}

bool input_text(char16_t c) {
  if (!g_track.frame) return false;
  // With Alt down the key itself went to the menu already.
  if (!key_down_now(VK_MENU)) PostMessageW(g_track.frame, kPelMenuKey, c, kByText);
  return true;
}

bool input_mouse(HWND top, UINT message, int x, int y) {
  if (g_track.frame) {
    if (top == g_track.popup) {
      // The pop-up gets the original mouse message in its own pixels, for popup_proc to handle.
      PostMessageW(top, message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
      return true;
    }
    Window* w = find(top);
    // nc.top is the depth of the frame above its client area, so this takes in the whole top strip
    // and mouse() decides whether an item was hit.
    if (top == g_track.frame && w && y >= 0 && y < w->nc.top) {
      PostMessageW(top, kPelMenuMouse, message, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
      return true;
    }
    // The menu keeps the mouse while it is open: a press elsewhere closes it.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
      PostMessageW(g_track.frame, kPelMenuMouse, 0, 0);
    return true;
  }
  Window* w = find(top);
  // Outside menu mode the bar takes mouse input within its own height. Just the left press is
  // passed on; the rest is consumed here.
  if (!w || !bar_of(top) || y < 0 || y >= height(top)) return false;
  if (message == WM_LBUTTONDOWN)
    PostMessageW(top, kPelMenuMouse, message, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  return true;
}

bool def_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kPelMenuKey:
      if (lParam == kByText) text_key(h, static_cast<char16_t>(wParam));
      else key(h, static_cast<UINT>(wParam));
      return true;
    case kPelMenuMouse:
      mouse(h, static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return true;
    case WM_SYSKEYDOWN: {
      // Alt with a letter opens the bar item it marks.
      const UINT vk = static_cast<UINT>(wParam);
      // Once a menu is in use its keys come through input_key, so only the opening keystroke is
      // handled here.
      if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) || g_track.frame) return false;
      // The focus may be in a child control, so the bar is looked up on its top-level window.
      HWND f = top_of(h);
      HMENU bar = bar_of(f);
      const int i = bar ? find_mnemonic(items_of(bar), vk) : -1;
      if (i < 0) return false;
      enter(f);
      open_popup(i, true);
      return true;
    }
  }
  return false;
}

void cancel(HWND frame) {
  // Another window losing its menu must not close the one in use.
  if (g_track.frame == frame) end();
}

}  // namespace pel::user::menubar
