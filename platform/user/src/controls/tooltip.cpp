// Tooltips: a top-level pop-up that shows a tool's text after the mouse has
// rested on the tool for the initial delay, and hides when it leaves, is
// pressed, or after the automatic pop delay. Timers follow the platform's
// clock, so a test moves time instead of waiting.
#include "tooltip.h"

#include <algorithm>
#include <map>
#include <vector>

#include "controls.h"
#include "platform/commctrl.h"
#include "platform/winmodule.h"

namespace pel::user::controls {

namespace {

// Timer ids on the tip's own window. The show timer fires once, because its handler kills it; the
// watch timer repeats every kWatchMs while the tip is up; the pop timer ends the tip.
constexpr UINT_PTR kShowTimer = 1, kWatchTimer = 2, kPopTimer = 3;
constexpr UINT kWatchMs = 100;
constexpr size_t kMaxTools = 4096;

// With TTF_IDISHWND in flags, id is itself a window handle and that window's client area is the
// tool; otherwise the tool is rect, in client coordinates of hwnd. area_of() and window_of() hide
// the difference.
struct Tool {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT flags = 0;
  RECT rect{};
  std::u16string text;
  // When set, text stays empty and show() asks hwnd for the words each time.
  bool callback = false;
};

struct Tip {
  std::vector<Tool> tools;
  // Milliseconds. reshow replaces initial when the mouse goes straight from a tool whose tip is up
  // to another tool.
  UINT initial = 500, autopop = 5000, reshow = 100;
  // An index into tools, or -1 for none, so removing an earlier tool must shift it down.
  int current = -1;  // the tool under the mouse
  bool shown = false;
  bool active = true;
  // Kept for paint(), which runs after the text was looked up.
  std::u16string text;
};

// The tools' windows whose mouse messages a tooltip watches (TTF_SUBCLASS).
struct Subclass {
  WNDPROC original = nullptr;
  std::vector<HWND> tips;
};
// The map is never freed, so no static destructor can take it away while a window still uses
// relay_proc.
std::map<HWND, Subclass>& subclassed() {
  static auto* m = new std::map<HWND, Subclass>;
  return *m;
}

bool is_mouse(UINT msg) {
  return msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
}

// Stands in for a tool window's procedure: it shows mouse messages to the tips first, then passes
// the message on unchanged.
LRESULT relay_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = subclassed().find(h);
  if (it == subclassed().end()) return DefWindowProcW(h, msg, wParam, lParam);
  // Taken now because the entry is erased on WM_NCDESTROY, while the final call still needs the
  // procedure.
  WNDPROC original = it->second.original;
  if (is_mouse(msg)) {
    MSG m{h, msg, wParam, lParam, 0, {0, 0}};
    // Loops over a copy, since handling the message may add or drop tips and so invalidate
    // iterators into the live list.
    for (HWND tip : std::vector<HWND>(it->second.tips)) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  // The last message a window gets. Dropping the entry here means a later window with the same
  // handle value starts afresh.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    subclassed().erase(h);
  }
  return CallWindowProcW(original, h, msg, wParam, lParam);
}

// A window is hooked once however many tips watch it; later tips only join its list, and a tip
// already there is not added twice, so it gets each event once.
void subclass(HWND tool, HWND tip) {
  auto it = subclassed().find(tool);
  if (it == subclassed().end()) {
    Subclass s;
    s.original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tool, GWLP_WNDPROC));
    if (!s.original) return;
    // The entry must exist before the procedure is swapped, as relay_proc finds the original
    // through it.
    it = subclassed().emplace(tool, s).first;
    SetWindowLongPtrW(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(relay_proc));
  }
  auto& tips = it->second.tips;
  if (std::find(tips.begin(), tips.end(), tip) == tips.end()) tips.push_back(tip);
}

// Called when a tip is destroyed, so that relay_proc no longer sends to it. The tool windows stay
// hooked and simply forward.
void unsubclass_all(HWND tip) {
  for (auto& [tool, s] : subclassed()) s.tips.erase(std::remove(s.tips.begin(), s.tips.end(), tip), s.tips.end());
}

RECT area_of(const Tool& t) {
  if (!(t.flags & TTF_IDISHWND)) return t.rect;
  RECT r{};
  GetClientRect(reinterpret_cast<HWND>(t.id), &r);
  return r;
}

HWND window_of(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, and an empty one
// holds no point.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Where tools overlap, the one added first wins.
int tool_at(const Tip* s, HWND hwnd, POINT p) {
  for (size_t i = 0; i < s->tools.size(); ++i)
    if (window_of(s->tools[i]) == hwnd && inside(area_of(s->tools[i]), p)) return static_cast<int>(i);
  return -1;
}

// Whether the mouse still rests on the tool.
bool cursor_on(const Tool& t) {
  POINT p;
  if (!GetCursorPos(&p) || !IsWindowVisible(window_of(t))) return false;
  ScreenToClient(window_of(t), &p);
  return inside(area_of(t), p);
}

// Leaves current alone. After a press or the pop delay the same tool therefore still counts as
// entered, and relay() does not start its timer again.
void hide(HWND h, Tip* s) {
  KillTimer(h, kWatchTimer);
  KillTimer(h, kPopTimer);
  if (!s->shown) return;
  s->shown = false;
  ShowWindow(h, SW_HIDE);
}

void show(HWND h, Tip* s) {
  if (s->current < 0 || static_cast<size_t>(s->current) >= s->tools.size()) return;
  // A copy, because the parent may add or delete tools while it answers the notification below.
  const Tool t = s->tools[static_cast<size_t>(s->current)];
  std::u16string text = t.text;
  if (t.callback) {
    NMTTDISPINFOW di{};
    di.hdr.hwndFrom = h;
    di.hdr.idFrom = t.id;
    di.hdr.code = TTN_GETDISPINFOW;
    // The parent may fill this built-in buffer, point lpszText at its own string, or give a
    // resource id with hinst; the three branches below take these answers.
    di.lpszText = di.szText;
    SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
    if (di.hinst && IS_INTRESOURCE(di.lpszText)) {
      WCHAR buf[512];
      LoadStringW(di.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(di.lpszText)), buf, 512);
      text = buf;
    } else if (di.lpszText == di.szText) {
      // szText has 80 characters, so this ends the string even if the parent filled it completely.
      di.szText[79] = 0;
      text = di.szText;
    } else if (di.lpszText && !IS_INTRESOURCE(di.lpszText)) {
      text = di.lpszText;
    }
  }
  if (text.empty() || !s->active) return;
  s->text = text;
  SetWindowTextW(h, text.c_str());
  // paint() uses the same font and starts at (4, 2), so adding 8 and 4 to the text size leaves
  // equal margins: text 100 wide gives a tip 108 wide.
  const draw::Font f = font_of_window(h);
  POINT p{0, 0};
  GetCursorPos(&p);
  // Below the pointer, where the cursor does not cover it.
  SetWindowPos(h, nullptr, p.x, p.y + 20, draw::text_width(f, text) + 8, draw::line_height(f) + 4,
               SWP_NOZORDER | SWP_NOACTIVATE);
  s->shown = true;
  // Shows the tip without activating it, so the keyboard focus stays where it was.
  ShowWindow(h, SW_SHOWNA);
  mark_dirty(h);
  // Once the pointer is off the tool's window no mouse move may arrive, so the tip polls the
  // cursor itself.
  SetTimer(h, kWatchTimer, kWatchMs, nullptr);
  SetTimer(h, kPopTimer, s->autopop, nullptr);
}

void relay(HWND h, Tip* s, const MSG& m) {
  if (m.message != WM_MOUSEMOVE) {
    // A press hides the tip; it comes back only over another tool.
    KillTimer(h, kShowTimer);
    hide(h, s);
    return;
  }
  // The words are signed: with the mouse captured, 0xFFFF means -1, a point just outside.
  POINT p{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
  const int i = tool_at(s, m.hwnd, p);
  // Moves inside one tool do not restart the timer, so the delay counts from entering it.
  if (i == s->current) return;
  // Read before hide() clears it. With the default delays the next tip then waits 100 ms instead
  // of 500.
  const bool was = s->shown;
  s->current = i;
  hide(h, s);
  KillTimer(h, kShowTimer);
  if (i >= 0) SetTimer(h, kShowTimer, was ? s->reshow : s->initial, nullptr);
}

void paint(HWND h, HDC dc) {
  Tip* s = state<Tip>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, RGB(255, 255, 225));
  draw::frame(dc, rc, RGB(0, 0, 0));
  const draw::Font f = font_of_window(h);
  draw::text(dc, 4, 2, s->text, f, RGB(0, 0, 0), rc);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Tip* s = state<Tip>(h);
  switch (msg) {
    case WM_PAINT: return paint_message(h, paint);
    case WM_NCDESTROY: unsubclass_all(h); return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(h, kShowTimer);
        // The tool may have been deleted or left while the timer ran, so both are checked again.
        if (s->current >= 0 && cursor_on(s->tools[static_cast<size_t>(s->current)])) show(h, s);
      } else if (wParam == kWatchTimer) {
        if (s->current < 0 || !cursor_on(s->tools[static_cast<size_t>(s->current)])) {
          // Forgetting the tool lets its tip come up again when the mouse returns.
          s->current = -1;
          hide(h, s);
        }
      } else if (wParam == kPopTimer) {
        hide(h, s);
      }
      return 0;
    case TTM_ADDTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti || !IsWindow(ti->hwnd) || s->tools.size() >= kMaxTools) return FALSE;
      Tool t;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.flags = ti->uFlags;
      t.rect = ti->rect;
      t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
      if (!t.callback && ti->lpszText) {
        if (IS_INTRESOURCE(ti->lpszText)) {
          WCHAR buf[512];
          LoadStringW(ti->hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(ti->lpszText)), buf, 512);
          t.text = buf;
        } else {
          t.text = ti->lpszText;
        }
      }
      // Must come before the move below, which empties t.
      if (t.flags & TTF_SUBCLASS) subclass(window_of(t), h);
      s->tools.push_back(std::move(t));
      return TRUE;
    }
    case TTM_DELTOOLW:
    case TTM_NEWTOOLRECTW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti) return 0;
      for (size_t i = 0; i < s->tools.size(); ++i) {
        // A tool is known by its window and id together; the first match is handled and the loop
        // ends.
        if (s->tools[i].hwnd != ti->hwnd || s->tools[i].id != ti->uId) continue;
        if (msg == TTM_NEWTOOLRECTW) {
          s->tools[i].rect = ti->rect;
        } else {
          // With current at 3, deleting tool 1 makes it 2, still the same tool. Deleting the
          // current one hides its tip.
          if (s->current == static_cast<int>(i)) s->current = -1, hide(h, s);
          else if (s->current > static_cast<int>(i)) --s->current;
          s->tools.erase(s->tools.begin() + static_cast<long>(i));
        }
        break;
      }
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_RELAYEVENT:
      if (const auto* m = reinterpret_cast<const MSG*>(lParam)) relay(h, s, *m);
      return 0;
    case TTM_SETDELAYTIME: {
      const UINT ms = LOWORD(lParam);
      switch (static_cast<int>(wParam)) {
        case TTDT_INITIAL: s->initial = ms; break;
        case TTDT_AUTOPOP: s->autopop = ms; break;
        case TTDT_RESHOW: s->reshow = ms; break;
        // One value sets all three in the ratio of the defaults: 500 gives 500, 5000 and 100.
        default: s->initial = ms, s->autopop = ms * 10, s->reshow = ms / 5; break;
      }
      return 0;
    }
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) hide(h, s);
      return 0;
    case TTM_POP: hide(h, s); return 0;
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_tooltip() { register_class(TOOLTIPS_CLASSW, proc); }

}  // namespace pel::user::controls
