// Status bars: panes along the bottom of the parent, or one pane across it
// while the program shows a prompt (SB_SIMPLE).
#include "statusbar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls.h"
#include "platform/commctrl.h"

namespace pel::user::controls {

namespace {

// Keeps a status bar at the bottom of its parent and draws either its panes or one simple text.
// Messages change the stored edges, texts and mode and mark the window dirty; paint() then reads
// them back, taking each rectangle from pane(). WM_CREATE and WM_SIZE both lead to place(), which
// sets position and height anew. The edges and texts run in parallel, one entry for each pane.
constexpr size_t kMaxParts = 256;
constexpr int kGrip = 14;

// Never without a pane: it starts with one and SB_SETPARTS refuses zero, so texts[0] in WM_SETTEXT
// exists.
struct StatusBar {
  std::vector<int> edges{-1};  // right edge of each pane; -1 reaches the end
  std::vector<std::u16string> texts{u""};
  bool simple = false;
  std::u16string simpleText;
  bool placing = false;
};

int bar_height(HWND h) { return draw::line_height(font_of_window(h)) + 9; }

// Stays along the bottom of the parent at the font's height.
void place(HWND h) {
  StatusBar* s = state<StatusBar>(h);
  Window* w = find(h);
  if (!s || !w || !w->parent || s->placing) return;
  RECT pc;
  GetClientRect(w->parent, &pc);
  const int height = bar_height(h);
  // SetWindowPos() can send this bar a WM_SIZE, which calls place() again; the flag stops that
  // second call.
  s->placing = true;
  SetWindowPos(h, nullptr, 0, pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
  s->placing = false;
}

RECT pane(HWND h, const StatusBar* s, size_t i) {
  RECT rc;
  GetClientRect(h, &rc);
  const int left = i == 0 ? 0 : std::min<int>(s->edges[i - 1], rc.right);
  const int right = s->edges[i] < 0 ? rc.right : std::min<int>(s->edges[i], rc.right);
  // A gap of 2 pixels parts the panes: with width 200 and edges 80, 150 and -1 they span 0 to 78,
  // 80 to 148 and 150 to 198. An edge left of the one before it gives an empty pane, not a
  // reversed one.
  return {left, 2, std::max(left, right - 2), rc.bottom};
}

void paint(HWND h, HDC dc) {
  StatusBar* s = state<StatusBar>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  const draw::Font f = font_of_window(h);
  auto show = [&](const RECT& r, const std::u16string& text) {
    draw::edge(dc, r, true, false);
    draw::text(dc, r.left + 4, r.top + (r.bottom - r.top - draw::line_height(f)) / 2, text, f,
               draw::sys_color(COLOR_BTNTEXT), {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  };
  if (s->simple) {
    show({0, 2, rc.right, rc.bottom}, s->simpleText);
  } else {
    for (size_t i = 0; i < s->edges.size(); ++i) show(pane(h, s, i), s->texts[i]);
  }
  if (style_of(h) & SBARS_SIZEGRIP) {
    // Three pairs of diagonal lines in the corner.
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < kGrip - 4 * k - 2; ++d) {
        const int x = rc.right - 2 - d, y = rc.bottom - 2 - (kGrip - 4 * k - 3 - d);
        draw::fill(dc, {x, y, x + 1, y + 1}, draw::sys_color(COLOR_BTNHIGHLIGHT));
        draw::fill(dc, {x - 1, y, x, y + 1}, draw::sys_color(COLOR_BTNSHADOW));
        draw::fill(dc, {x - 2, y, x - 1, y + 1}, draw::sys_color(COLOR_BTNSHADOW));
      }
  }
}

// Without a buffer only the length is returned. A buffer must hold the text and its closing zero,
// as no size is passed in. The length is capped at 0xFFFF because it has only the low word.
LRESULT text_out(const std::u16string& t, LPARAM buffer) {
  if (buffer) {
    std::memcpy(reinterpret_cast<WCHAR*>(buffer), t.data(), t.size() * sizeof(WCHAR));
    reinterpret_cast<WCHAR*>(buffer)[t.size()] = 0;
  }
  return MAKELONG(static_cast<WORD>(std::min<size_t>(t.size(), 0xFFFF)), 0);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  StatusBar* s = state<StatusBar>(h);
  switch (msg) {
    case WM_CREATE: place(h); return 0;
    case WM_SIZE: place(h); return 0;  // the parent passes its own WM_SIZE on
    case WM_PAINT: return paint_message(h, paint);
    case SB_SETPARTS: {
      const auto* edges = reinterpret_cast<const int*>(lParam);
      if (!edges || wParam == 0 || wParam > kMaxParts) return FALSE;
      s->edges.assign(edges, edges + wParam);
      // Panes that remain keep their text and added ones start empty.
      s->texts.resize(wParam);
      mark_dirty(h);
      return TRUE;
    }
    case SB_GETPARTS: {
      // Copies no more edges than the caller asked for but returns the full count, so a null
      // pointer serves to ask how many panes there are.
      if (auto* out = reinterpret_cast<int*>(lParam))
        std::copy_n(s->edges.begin(), std::min<size_t>(wParam, s->edges.size()), out);
      return static_cast<LRESULT>(s->edges.size());
    }
    case SB_SETTEXTW: {
      const std::u16string t = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      const UINT part = wParam & 0xFF;
      if (part == SB_SIMPLEID) s->simpleText = t;
      else if (part < s->texts.size()) s->texts[part] = t;
      else return FALSE;
      mark_dirty(h);
      return TRUE;
    }
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHW: {
      const UINT part = wParam & 0xFF;
      // A pane that does not exist reads as empty. The expression yields a temporary string, which
      // the reference keeps alive to the end of the block.
      const std::u16string& t = part == SB_SIMPLEID ? s->simpleText : part < s->texts.size() ? s->texts[part] : u"";
      return text_out(t, msg == SB_GETTEXTW ? lParam : 0);
    }
    case SB_GETRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || wParam >= s->edges.size()) return FALSE;
      *r = pane(h, s, wParam);
      return TRUE;
    }
    case SB_SIMPLE:
      if (s->simple != (wParam != 0)) {
        s->simple = wParam != 0;
        mark_dirty(h);
      }
      return 0;
    case SB_ISSIMPLE: return s->simple;
    case WM_SETTEXT:
      s->texts[0] = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      mark_dirty(h);
      return TRUE;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_statusbar() { register_class(STATUSCLASSNAMEW, proc); }

}  // namespace pel::user::controls
