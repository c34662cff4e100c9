// Toolbars: a row of image buttons and separators along the top of the
// parent, flat, with a gripper, tooltips for the buttons, and child windows
// (a combo box) placed by the program over separator slots.
#include "toolbar.h"

#include <algorithm>
#include <vector>

#include "controls.h"
#include "imagelist.h"
#include "platform/commctrl.h"

namespace pel::user::controls {

namespace {

// The strip kept free at the left for the gripper, the margin above and below the buttons, and the
// width of a separator that gives none.
constexpr int kGripper = 9, kPad = 2, kSeparator = 8;
constexpr size_t kMaxButtons = 1024;

struct Button {
  int image = 0;  // or a separator's width
  int id = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  // Written by layout and read by painting, hit testing and TB_GETITEMRECT, so a change to a
  // button's width, style or place in the row must be followed by layout.
  RECT r{};
};

struct Toolbar {
  std::vector<Button> buttons;
  int bw = 23, bh = 22;      // button size
  int iw = 16, ih = 15;      // image size
  // The program's list: replacing it hands the old one back, and nothing here destroys it.
  HIMAGELIST images = nullptr;
  HWND tips = nullptr;
  // Indexes into buttons, -1 for none.
  int pressed = -1, hot = -1;
  // Set while place resizes the window, because SetWindowPos sends WM_SIZE, which calls place
  // again.
  bool placing = false;
};

bool separator(const Button& b) { return b.style & TBSTYLE_SEP; }
bool enabled(const Button& b) { return b.state & TBSTATE_ENABLED; }

int height(const Toolbar* t) { return t->bh + 2 * kPad; }

void layout(HWND h, Toolbar* t) {
  int x = kGripper;
  for (Button& b : t->buttons) {
    // With the default sizes, a button, a separator of width 0 and another button span x 9 to 32,
    // 32 to 40 and 40 to 63.
    const int w = separator(b) ? (b.image > 0 ? b.image : kSeparator) : t->bw;
    b.r = {x, kPad, x + w, kPad + t->bh};
    x += w;
  }
  // Each button is a tool of the tooltip, by its command id.
  if (t->tips)
    for (const Button& b : t->buttons)
      if (!separator(b)) {
        // The tooltip finds a tool by window and id, so both must match what TB_ADDBUTTONSW
        // registered. Tools are added there without a rectangle and get it here.
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = h;
        ti.uId = static_cast<UINT_PTR>(b.id);
        ti.rect = b.r;
        SendMessageW(t->tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
      }
  mark_dirty(h);
}

// Stays across the top of the parent.
void place(HWND h, Toolbar* t) {
  Window* w = find(h);
  if (!w || !w->parent || t->placing) return;
  RECT pc;
  GetClientRect(w->parent, &pc);
  t->placing = true;
  SetWindowPos(h, nullptr, 0, 0, pc.right, height(t), SWP_NOZORDER | SWP_NOACTIVATE);
  t->placing = false;
}

int index_of(const Toolbar* t, int id) {
  // Separators are compared too, and of several entries with one id the first wins.
  for (size_t i = 0; i < t->buttons.size(); ++i)
    if (t->buttons[i].id == id) return static_cast<int>(i);
  return -1;
}

// Never answers a separator but does answer a disabled button, so callers that act on the result
// test enabled themselves.
int button_at(const Toolbar* t, int x, int y) {
  for (size_t i = 0; i < t->buttons.size(); ++i) {
    const Button& b = t->buttons[i];
    if (!separator(b) && x >= b.r.left && x < b.r.right && y >= b.r.top && y < b.r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void paint(HWND h, HDC dc) {
  Toolbar* t = state<Toolbar>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, {3, kPad + 1, 6, rc.bottom - kPad - 1}, false, false);  // the gripper
  for (size_t i = 0; i < t->buttons.size(); ++i) {
    const Button& b = t->buttons[i];
    if (separator(b)) {
      // Only a narrow separator gets its line. A wider one is a slot for a child window and stays
      // bare.
      if (b.r.right - b.r.left <= kSeparator) {
        // The dark and light columns meet at the middle: a separator from 32 to 40 has them at x
        // 35 and 36.
        const int mid = (b.r.left + b.r.right) / 2 - 1;
        draw::fill(dc, {mid, b.r.top + 1, mid + 1, b.r.bottom - 1}, draw::sys_color(COLOR_BTNSHADOW));
        draw::fill(dc, {mid + 1, b.r.top + 1, mid + 2, b.r.bottom - 1}, draw::sys_color(COLOR_BTNHIGHLIGHT));
      }
      continue;
    }
    // A checked button looks pressed even when the mouse is not on it, and its image moves one
    // pixel right and down.
    const bool down = static_cast<int>(i) == t->pressed || (b.state & TBSTATE_CHECKED);
    if (b.state & TBSTATE_CHECKED && static_cast<int>(i) != t->hot)
      draw::fill(dc, {b.r.left + 1, b.r.top + 1, b.r.right - 1, b.r.bottom - 1}, RGB(250, 250, 250));
    if (down) draw::edge(dc, b.r, true, false);
    else if (static_cast<int>(i) == t->hot && enabled(b)) draw::edge(dc, b.r, false, false);
    const int x = b.r.left + (t->bw - t->iw) / 2 + (down ? 1 : 0), y = b.r.top + (t->bh - t->ih) / 2 + (down ? 1 : 0);
    if (enabled(b)) ImageList_Draw(t->images, b.image, dc, x, y, ILD_TRANSPARENT);
    else draw_image_disabled(t->images, b.image, dc, x, y);
  }
}

constexpr UINT_PTR kLeaveTimer = 1;
constexpr UINT kLeaveMs = 100;

void set_hot(HWND h, Toolbar* t, int hot) {
  if (hot >= 0 && !enabled(t->buttons[static_cast<size_t>(hot)])) hot = -1;
  // Mouse moves within one button end here, without a repaint or a restarted timer.
  if (hot == t->hot) return;
  t->hot = hot;
  mark_dirty(h);
  // No message tells a window the pointer left it: a timer looks.
  if (hot >= 0) SetTimer(h, kLeaveTimer, kLeaveMs, nullptr);
  else KillTimer(h, kLeaveTimer);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Toolbar* t = state<Toolbar>(h);
  // Read as signed: while the mouse is captured the pointer can be left of or above the window,
  // which gives negative coordinates. Only the mouse messages use these.
  const int x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
  switch (msg) {
    case WM_CREATE:
      if (style_of(h) & TBSTYLE_TOOLTIPS)
        t->tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, h,
                                  nullptr, nullptr, nullptr);
      place(h, t);
      return 0;
    case WM_DESTROY:
      if (t->tips) DestroyWindow(t->tips);
      t->tips = nullptr;
      return 0;
    case WM_SIZE: place(h, t); return 0;
    case WM_PAINT: return paint_message(h, paint);
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
      const int cx = std::clamp<int>(LOWORD(lParam), 1, 256), cy = std::clamp<int>(HIWORD(lParam), 1, 256);
      if (msg == TB_SETBUTTONSIZE) t->bw = cx, t->bh = cy;
      else t->iw = cx, t->ih = cy;
      // The bar's height follows the button height, so the window is resized before the buttons
      // are laid out again.
      place(h, t);
      layout(h, t);
      return TRUE;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = t->images;
      t->images = reinterpret_cast<HIMAGELIST>(lParam);
      // The list's icon size replaces any set by TB_SETBITMAPSIZE. It only centres the images, so
      // a repaint is enough and no layout is needed.
      if (t->images) ImageList_GetIconSize(t->images, &t->iw, &t->ih);
      mark_dirty(h);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(t->images);
    case TB_ADDBUTTONSW: {
      const auto* in = reinterpret_cast<const TBBUTTON*>(lParam);
      // Compared by subtraction, so a huge count cannot overflow a sum. The request is taken whole
      // or not at all: with 1000 buttons present, 24 more fit and 25 add none.
      if (!in || wParam > kMaxButtons - t->buttons.size()) return FALSE;
      for (size_t i = 0; i < wParam; ++i) {
        Button b;
        b.image = in[i].iBitmap;
        b.id = in[i].idCommand;
        b.state = in[i].fsState;
        b.style = in[i].fsStyle;
        t->buttons.push_back(b);
        if (t->tips && !separator(b)) {
          TOOLINFOW ti{};
          ti.cbSize = sizeof ti;
          // The tooltip watches the toolbar's mouse messages itself, so proc relays none.
          ti.uFlags = TTF_SUBCLASS;
          ti.hwnd = h;
          ti.uId = static_cast<UINT_PTR>(b.id);
          // No text is stored: the tooltip asks for it by WM_NOTIFY when it is needed, and the
          // case below passes that on to the parent.
          ti.lpszText = LPSTR_TEXTCALLBACKW;
          SendMessageW(t->tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
      }
      layout(h, t);
      return TRUE;
    }
    case TB_SETBUTTONINFOW: {
      const auto* info = reinterpret_cast<const TBBUTTONINFOW*>(lParam);
      // wParam is a position only with TBIF_BYINDEX, otherwise a command id.
      const int i = info && (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam)
                                                           : index_of(t, static_cast<int>(wParam));
      if (!info || i < 0 || static_cast<size_t>(i) >= t->buttons.size()) return FALSE;
      Button& b = t->buttons[static_cast<size_t>(i)];
      if (info->dwMask & TBIF_IMAGE) b.image = info->iImage;
      if (info->dwMask & TBIF_STATE) b.state = info->fsState;
      if (info->dwMask & TBIF_STYLE) b.style = info->fsStyle;
      if (info->dwMask & TBIF_COMMAND) b.id = info->idCommand;
      // Applied after the style, so one call can turn a button into a separator and give its
      // width. On a real button the size is ignored, as all share one width.
      if (info->dwMask & TBIF_SIZE) {
        if (separator(b)) b.image = info->cx;
      }
      layout(h, t);
      return TRUE;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON: {
      const int i = index_of(t, static_cast<int>(wParam));
      if (i < 0) return FALSE;
      Button& b = t->buttons[static_cast<size_t>(i)];
      const BYTE bit = msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED : TBSTATE_CHECKED;
      const BYTE was = b.state;
      b.state = static_cast<BYTE>(LOWORD(lParam) ? (b.state | bit) : (b.state & ~bit));
      if (!enabled(b) && t->hot == i) t->hot = -1;
      if (b.state != was) mark_dirty(h);
      return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
      const int i = index_of(t, static_cast<int>(wParam));
      if (i < 0) return FALSE;
      return (t->buttons[static_cast<size_t>(i)].state & (msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : TBSTATE_CHECKED))
                 ? TRUE
                 : FALSE;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(t->buttons.size());
    case TB_COMMANDTOINDEX: return index_of(t, static_cast<int>(wParam));
    case TB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // wParam is unsigned, so a negative index arrives as a huge one and is refused here too.
      if (!r || wParam >= t->buttons.size()) return FALSE;
      *r = t->buttons[wParam].r;
      return TRUE;
    }
    case TB_AUTOSIZE: place(h, t); return 0;
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(t->tips);
    case TB_SETTOOLTIPS: t->tips = reinterpret_cast<HWND>(wParam); return 0;
    case WM_NOTIFY:
    case WM_COMMAND: {
      // The tooltip asks its tool, the toolbar, and a control over a slot
      // tells its parent, the toolbar: the program answers both.
      Window* w = find(h);
      return w && w->parent ? SendMessageW(w->parent, msg, wParam, lParam) : 0;
    }
    case WM_MOUSEMOVE:
      // While a button is held the hot one is frozen, so dragging over its neighbours does not
      // light them up.
      set_hot(h, t, GetCapture() == h ? t->hot : button_at(t, x, y));
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast double click arrives as WM_LBUTTONDBLCLK. Taking it as a press
    // makes two quick clicks count as two.
    case WM_LBUTTONDBLCLK: {
      const int i = button_at(t, x, y);
      if (i < 0 || !enabled(t->buttons[static_cast<size_t>(i)])) return 0;  // a disabled button takes no click
      t->pressed = i;
      // With the capture, the release is delivered here even when the pointer has left the
      // toolbar.
      SetCapture(h);
      mark_dirty(h);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int i = t->pressed;
      if (i < 0) return 0;
      // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which
      // would otherwise still find a press to cancel.
      t->pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      mark_dirty(h);
      // Letting go anywhere but on the pressed button cancels the click.
      if (button_at(t, x, y) != i) return 0;
      Button& b = t->buttons[static_cast<size_t>(i)];
      // Tested again, since the program may have disabled the button while it was held.
      if (!enabled(b)) return 0;
      // Toggled before the command is sent, so a parent asking TB_ISBUTTONCHECKED from its handler
      // gets the new state.
      if (b.style & TBSTYLE_CHECK) b.state ^= TBSTATE_CHECKED;
      if (Window* w = find(h); w && w->parent)
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.id), BN_CLICKED), reinterpret_cast<LPARAM>(h));
      return 0;
    }
    case WM_TIMER:
      if (wParam == kLeaveTimer && t->hot >= 0) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        // During a press the hot button is kept, as in WM_MOUSEMOVE. Otherwise it is cleared once
        // the pointer is elsewhere, which also stops the timer.
        if (GetCapture() != h && button_at(t, p.x, p.y) != t->hot) set_hot(h, t, -1);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse during a press: the button comes up and no command is sent.
      if (t->pressed >= 0) t->pressed = -1, mark_dirty(h);
      return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_toolbar() { register_class(TOOLBARCLASSNAMEW, proc); }

}  // namespace pel::user::controls
