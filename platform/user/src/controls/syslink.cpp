// Link controls: text with <a> mark-up shown with its links underlined. A
// link is focused by Tab and clicks; a click or Enter tells the parent
// NM_CLICK with the link's id and URL. The control opens nothing itself.
#include "syslink.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls.h"
#include "platform/commctrl.h"
#include "platform/linebreak.h"

namespace pel::user::controls {

namespace {

struct Link {
  size_t begin = 0, end = 0;  // in the shown text
  std::u16string id, url;
  UINT state = LIS_ENABLED;
};

struct Word {
  RECT r{};
  std::u16string text;
  int link = -1;
};

// The window text read as mark-up: a link label is a line or two, and a
// longer text is not laid out past this.
constexpr size_t kMaxMarkup = 16384;

struct SysLink {
  bool parsed = false;
  std::u16string shown;
  std::vector<Link> links;
  int focus = -1;  // link with the focus
  int pressed = -1;
  // The words as last laid out, for this width and font.
  std::vector<Word> words;
  int laidWidth = -1;
  draw::Font laidFont;
};

bool starts_with_ci(const std::u16string& s, size_t at, const char* word) {
  for (size_t k = 0; word[k]; ++k) {
    if (at + k >= s.size()) return false;
    char16_t c = s[at + k];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != static_cast<char16_t>(word[k])) return false;
  }
  return true;
}
bool space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Reads the attributes of an <a ...> tag from `at` (after "<a") to its '>';
// false when the tag is not well formed or a value is too long to keep.
bool parse_tag(const std::u16string& s, size_t& at, Link& link) {
  for (;;) {
    while (at < s.size() && space(s[at])) ++at;
    if (at >= s.size()) return false;
    if (s[at] == u'>') {
      ++at;
      return true;
    }
    size_t name = at;
    while (at < s.size() && ((s[at] >= u'a' && s[at] <= u'z') || (s[at] >= u'A' && s[at] <= u'Z'))) ++at;
    if (at == name) return false;
    const bool href = at - name == 4 && starts_with_ci(s, name, "href");
    const bool id = at - name == 2 && starts_with_ci(s, name, "id");
    while (at < s.size() && space(s[at])) ++at;
    if (at >= s.size() || s[at] != u'=') return false;
    ++at;
    while (at < s.size() && space(s[at])) ++at;
    if (at >= s.size() || (s[at] != u'"' && s[at] != u'\'')) return false;
    const char16_t quote = s[at++];
    // No value longer than a URL is kept, so the search need not go further.
    const size_t close = s.substr(at, static_cast<size_t>(L_MAX_URL_LENGTH)).find(quote);
    if (close == std::u16string::npos) return false;
    std::u16string value = s.substr(at, close);
    at += close + 1;
    if (href) {
      if (value.size() >= static_cast<size_t>(L_MAX_URL_LENGTH)) return false;
      link.url = value;
    } else if (id) {
      if (value.size() >= static_cast<size_t>(MAX_LINKID_TEXT)) return false;
      link.id = value;
    }
  }
}

// Splits mark-up into the shown text and its links. What is not a whole
// <a ...>text</a> is shown as it stands.
void parse(SysLink* s, const std::u16string& text) {
  s->laidWidth = -1;
  const std::u16string markup = text.substr(0, kMaxMarkup);
  s->shown.clear();
  s->links.clear();
  s->focus = s->pressed = -1;
  size_t i = 0;
  size_t noCloseFrom = std::u16string::npos;  // no "</a>" at or after here
  while (i < markup.size()) {
    if (markup[i] == u'<' && starts_with_ci(markup, i, "<a") && i + 2 < markup.size() &&
        (markup[i + 2] == u'>' || space(markup[i + 2]))) {
      size_t at = i + 2;
      Link link;
      if (parse_tag(markup, at, link) && at < noCloseFrom) {
        size_t close = at;
        while (close < markup.size() && !starts_with_ci(markup, close, "</a>")) ++close;
        if (close >= markup.size()) noCloseFrom = at;
        if (close < markup.size()) {
          link.begin = s->shown.size();
          s->shown += markup.substr(at, close - at);
          link.end = s->shown.size();
          if (link.end > link.begin) s->links.push_back(link);
          i = close + 4;
          continue;
        }
      }
    }
    s->shown += markup[i++];
  }
}

// The link each shown character belongs to, -1 for none.
std::vector<int> owners(const SysLink* s) {
  std::vector<int> owner(s->shown.size(), -1);
  for (size_t k = 0; k < s->links.size(); ++k)
    for (size_t i = s->links[k].begin; i < s->links[k].end; ++i) owner[i] = static_cast<int>(k);
  return owner;
}

// Lays the text out in words wrapped to `width` (0: no wrapping).
std::vector<Word> layout(const SysLink* s, const draw::Font& f, int width) {
  std::vector<Word> words;
  const int lh = draw::line_height(f);
  const std::vector<int> owner = owners(s);
  int x = 0, y = 0;
  size_t i = 0;
  while (i < s->shown.size()) {
    if (s->shown[i] == u'\n') {
      x = 0;
      y += lh;
      ++i;
      continue;
    }
    // A word: its letters up to the next break chance and the spaces after
    // it, all in one link or none.
    const int link = owner[i];
    size_t j = i;
    while (j < s->shown.size() && s->shown[j] != u'\n' && owner[j] == link &&
           !(j > i && pel::linebreak::may_break_before(s->shown, j)))
      ++j;
    Word w;
    w.text = s->shown.substr(i, j - i);
    w.link = link;
    size_t spaces = 0;
    while (spaces < w.text.size() && space(w.text[w.text.size() - 1 - spaces])) ++spaces;
    const int full = draw::text_width(f, w.text);
    const int tw = spaces ? draw::text_width(f, std::u16string_view(w.text).substr(0, w.text.size() - spaces)) : full;
    if (width > 0 && x > 0 && x + tw > width) {
      x = 0;
      y += lh;
    }
    w.r = RECT{x, y, x + (w.link >= 0 ? tw : full), y + lh};
    x += full;
    words.push_back(std::move(w));
    i = j;
  }
  // A link's words on one line are one stretch: its blanks are part of it.
  for (size_t k = 0; k + 1 < words.size(); ++k)
    if (words[k].link >= 0 && words[k + 1].link == words[k].link && words[k + 1].r.top == words[k].r.top)
      words[k].r.right = words[k + 1].r.left;
  return words;
}

int client_width(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc.right;
}

// The layout at the window's width, made again only when the text, the
// font or the width changed.
const std::vector<Word>& words_of(HWND h, SysLink* s) {
  const int width = client_width(h);
  const draw::Font font = font_of_window(h);
  if (s->laidWidth != width || s->laidFont.face != font.face || s->laidFont.pixels != font.pixels ||
      s->laidFont.bold != font.bold) {
    s->words = layout(s, font, width);
    s->laidWidth = width;
    s->laidFont = font;
  }
  return s->words;
}

int hit(HWND h, SysLink* s, POINT p) {
  for (const Word& w : words_of(h, s))
    if (w.link >= 0 && p.x >= w.r.left && p.x < w.r.right && p.y >= w.r.top && p.y < w.r.bottom) return w.link;
  return -1;
}

void fill_item(const SysLink* s, int k, LITEM& item) {
  const Link& l = s->links[static_cast<size_t>(k)];
  item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
  item.iLink = k;
  item.state = l.state;
  item.stateMask = LIS_FOCUSED | LIS_ENABLED | LIS_VISITED;
  std::memset(item.szID, 0, sizeof item.szID);
  std::memset(item.szUrl, 0, sizeof item.szUrl);
  std::copy(l.id.begin(), l.id.end(), item.szID);
  std::copy(l.url.begin(), l.url.end(), item.szUrl);
}

void activate(HWND h, SysLink* s, int k) {
  if (k < 0 || k >= static_cast<int>(s->links.size()) || !(s->links[static_cast<size_t>(k)].state & LIS_ENABLED)) return;
  NMLINK nm{};
  nm.hdr.code = NM_CLICK;
  fill_item(s, k, nm.item);
  notify(h, nm.hdr);
}

void set_focus_link(HWND h, SysLink* s, int k) {
  for (size_t i = 0; i < s->links.size(); ++i) s->links[i].state &= ~LIS_FOCUSED;
  s->focus = k;
  if (k >= 0) s->links[static_cast<size_t>(k)].state |= LIS_FOCUSED;
  mark_dirty(h);
}

// The next enabled link from `from` in the direction `step`, or -1.
int next_link(const SysLink* s, int from, int step) {
  for (int k = from + step; k >= 0 && k < static_cast<int>(s->links.size()); k += step)
    if (s->links[static_cast<size_t>(k)].state & LIS_ENABLED) return k;
  return -1;
}

void paint(HWND h, HDC dc) {
  SysLink* s = state<SysLink>(h);
  RECT rc;
  GetClientRect(h, &rc);
  const bool enabled = IsWindowEnabled(h);
  COLORREF ink = draw::sys_color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  // Like a static text, on the parent's ground unless it shows what lies below.
  if (!(style_of(h) & LWS_TRANSPARENT)) {
    const COLORREF answered = label_ground(h, dc, rc, ink);
    if (enabled) ink = answered;
  }
  const draw::Font f = font_of_window(h);
  const bool focused = GetFocus() == h;
  const std::vector<Word>& words = words_of(h, s);
  RECT stretch{};  // the focused link's words on the line being drawn
  for (size_t k = 0; k < words.size(); ++k) {
    const Word& w = words[k];
    if (w.r.top >= rc.bottom) break;
    const bool link = w.link >= 0 && (s->links[static_cast<size_t>(w.link)].state & LIS_ENABLED) && enabled;
    const COLORREF color = link ? draw::sys_color(COLOR_HOTLIGHT) : ink;
    draw::text(dc, w.r.left, w.r.top, w.text, f, color, rc);
    if (w.link < 0) continue;
    const int base = w.r.top + draw::ascent(f) + 1;
    draw::fill(dc, RECT{w.r.left, base, w.r.right, base + 1}, color);
    if (!focused || w.link != s->focus) continue;
    if (stretch.right == stretch.left) stretch = w.r;
    stretch.right = w.r.right;
    const bool last = k + 1 == words.size() || words[k + 1].link != w.link || words[k + 1].r.top != w.r.top;
    if (last) {
      draw::focus_rect(dc, stretch);
      stretch = RECT{};
    }
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  SysLink* s = state<SysLink>(h);
  if (!s) return 0;
  Window* w = find(h);
  // The text given at creation is read on the first message after it is set.
  if (w && !s->parsed && msg != WM_NCCREATE) {
    s->parsed = true;
    parse(s, w->text);
  }
  switch (msg) {
    case WM_GETDLGCODE: {
      // Enter and Tab between its own links stay with the control.
      auto* m = reinterpret_cast<const MSG*>(lParam);
      if (m && m->message == WM_KEYDOWN) {
        if (m->wParam == VK_RETURN && s->focus >= 0 && !(style_of(h) & LWS_IGNORERETURN)) return DLGC_WANTMESSAGE;
        if (m->wParam == VK_TAB && s->focus >= 0 && next_link(s, s->focus, GetKeyState(VK_SHIFT) < 0 ? -1 : 1) >= 0)
          return DLGC_WANTMESSAGE;
      }
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(h, msg, wParam, lParam);
      if (w) parse(s, w->text);
      mark_dirty(h);
      return r;
    }
    case WM_SETFOCUS:
      if (s->focus < 0) set_focus_link(h, s, GetKeyState(VK_SHIFT) < 0 ? next_link(s, static_cast<int>(s->links.size()), -1)
                                                                           : next_link(s, -1, 1));
      mark_dirty(h);
      return 0;
    case WM_KILLFOCUS: mark_dirty(h); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN && !(style_of(h) & LWS_IGNORERETURN)) activate(h, s, s->focus);
      else if (wParam == VK_TAB) {
        const int k = next_link(s, s->focus, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        if (k >= 0) set_focus_link(h, s, k);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      const int k = hit(h, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      s->pressed = k;
      if (k >= 0 && (s->links[static_cast<size_t>(k)].state & LIS_ENABLED)) {
        set_focus_link(h, s, k);
        if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
        else SetFocus(h);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const int k = hit(h, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      const int was = s->pressed;
      s->pressed = -1;
      if (k >= 0 && k == was) activate(h, s, k);
      return 0;
    }
    case WM_SETCURSOR:
      break;
    case LM_HITTEST: {
      auto* info = reinterpret_cast<LHITTESTINFO*>(lParam);
      if (!info) return FALSE;
      const int k = hit(h, s, info->pt);
      if (k < 0) return FALSE;
      fill_item(s, k, info->item);
      return TRUE;
    }
    case LM_GETITEM:
    case LM_SETITEM: {
      auto* item = reinterpret_cast<LITEM*>(lParam);
      if (!item) return FALSE;
      int k = -1;
      if (item->mask & LIF_ITEMINDEX) {
        k = item->iLink;
      } else if (item->mask & LIF_ITEMID) {
        const std::u16string id(item->szID, std::find(item->szID, item->szID + MAX_LINKID_TEXT, u'\0'));
        for (size_t i = 0; i < s->links.size() && k < 0; ++i)
          if (s->links[i].id == id) k = static_cast<int>(i);
      }
      if (k < 0 || k >= static_cast<int>(s->links.size())) return FALSE;
      Link& l = s->links[static_cast<size_t>(k)];
      if (msg == LM_GETITEM) {
        if (item->mask & LIF_STATE) item->state = l.state & item->stateMask;
        if (item->mask & LIF_ITEMID) {
          std::memset(item->szID, 0, sizeof item->szID);
          std::copy(l.id.begin(), l.id.end(), item->szID);
        }
        if (item->mask & LIF_URL) {
          std::memset(item->szUrl, 0, sizeof item->szUrl);
          std::copy(l.url.begin(), l.url.end(), item->szUrl);
        }
        return TRUE;
      }
      if (item->mask & LIF_STATE) {
        const UINT mask = item->stateMask & (LIS_ENABLED | LIS_VISITED | LIS_FOCUSED);
        l.state = (l.state & ~mask) | (item->state & mask);
        if (mask & LIS_FOCUSED) set_focus_link(h, s, (l.state & LIS_FOCUSED) ? k : (s->focus == k ? -1 : s->focus));
      }
      if ((item->mask & LIF_ITEMID) && (item->mask & LIF_ITEMINDEX))
        l.id.assign(item->szID, std::find(item->szID, item->szID + MAX_LINKID_TEXT - 1, u'\0'));
      if (item->mask & LIF_URL)
        l.url.assign(item->szUrl, std::find(item->szUrl, item->szUrl + L_MAX_URL_LENGTH - 1, u'\0'));
      mark_dirty(h);
      return TRUE;
    }
    case LM_GETIDEALHEIGHT: {
      const int width = wParam ? static_cast<int>(wParam) : client_width(h);
      const draw::Font f = font_of_window(h);
      int right = 0, bottom = draw::line_height(f);
      for (const Word& wd : layout(s, f, width)) {
        right = std::max(right, static_cast<int>(wd.r.right));
        bottom = std::max(bottom, static_cast<int>(wd.r.bottom));
      }
      if (auto* size = reinterpret_cast<SIZE*>(lParam)) *size = SIZE{right, bottom};
      return bottom;
    }
    case WM_ENABLE: mark_dirty(h); break;
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_syslink() { register_class(WC_LINK, proc); }

}  // namespace pel::user::controls
