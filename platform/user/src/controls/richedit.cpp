// The rich edit control as installers use it: styled text loaded from rich
// or plain text, shown read-only with word wrap, scrolled by lines.
// Paragraphs end with '\r' inside, as in Windows' rich edit; the text calls
// answer with "\r\n".
#include "richedit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "controls.h"
#include "platform/codepage.h"
#include "platform/richedit.h"
#include "platform/winerror.h"
#include "rtf.h"

namespace pel::user::controls {

namespace {

constexpr int kMarginX = 2, kMarginY = 1;
constexpr int kTabStop = 48;  // half an inch at 96 dpi
constexpr size_t kStreamChunk = 4096;
constexpr WORD kNotifyVScroll = 0x602;  // EN_VSCROLL

struct Format {
  bool bold = false, italic = false, underline = false;
  LONG twips = 165;
  bool autoColor = true;
  COLORREF color = 0;
  std::u16string face = u"MS Shell Dlg";
  bool operator==(const Format&) const = default;
};

struct Line {
  size_t start = 0, end = 0;  // characters shown, the break after them excluded
  int y = 0, height = 0, ascent = 0;
};

struct RichEdit {
  std::u16string text;
  std::vector<uint32_t> formatOf;  // per character, into formats
  std::vector<Format> formats;
  std::map<std::tuple<bool, bool, bool, LONG, bool, COLORREF, std::u16string>, uint32_t> known;
  Format defaults;
  std::optional<Format> insertion;  // set on an empty selection, for the next insert
  size_t selMin = 0, selMax = 0;
  bool hideSel = false;
  bool sysBackground = true;
  COLORREF background = 0;
  DWORD eventMask = 0;
  DWORD options = 0;
  bool wrap = true;
  bool modified = false;
  bool wantBar = false;  // made with WS_VSCROLL: the bar shows while lines do not fit
  bool syncing = false;
  size_t limit = 32767;
  // Layout, made again when the text, formats or width change.
  std::vector<Line> lines;
  int laidWidth = -1;
  int top = 0;  // first line shown
  std::unordered_map<uint64_t, int> widths;
};

uint32_t format_index(RichEdit* r, const Format& f) {
  auto key = std::make_tuple(f.bold, f.italic, f.underline, f.twips, f.autoColor, f.color, f.face);
  auto it = r->known.find(key);
  if (it != r->known.end()) return it->second;
  const auto i = static_cast<uint32_t>(r->formats.size());
  r->formats.push_back(f);
  r->known.emplace(std::move(key), i);
  return i;
}

draw::Font font_for(const Format& f) {
  draw::Font font;
  font.face = f.face;
  font.pixels = std::max<int>(1, static_cast<int>((f.twips + 7) / 15));
  font.bold = f.bold;
  return font;
}

int char_width(RichEdit* r, uint32_t format, char16_t c) {
  const uint64_t key = (static_cast<uint64_t>(format) << 16) | c;
  auto it = r->widths.find(key);
  if (it != r->widths.end()) return it->second;
  const int w = draw::text_width(font_for(r->formats[format]), std::u16string_view(&c, 1));
  r->widths.emplace(key, w);
  return w;
}

void invalidate_layout(RichEdit* r) { r->laidWidth = -1; }

int text_width_of(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max<int>(1, rc.right - rc.left - 2 * kMarginX);
}

// Lays the text out in lines that fit the client width (or one line a
// paragraph when word wrap is off).
void layout(HWND h, RichEdit* r) {
  const int width = text_width_of(h);
  if (r->laidWidth == width) return;
  r->laidWidth = width;
  r->lines.clear();
  const size_t n = r->text.size();
  int y = 0;
  auto metrics = [&](Line& line) {
    line.height = 0;
    line.ascent = 0;
    const size_t from = line.start, to = std::max(line.end, std::min(line.start + 1, n));
    uint32_t last = UINT32_MAX;
    for (size_t i = from; i < to; ++i) {
      if (r->formatOf[i] == last) continue;
      last = r->formatOf[i];
      const draw::Font f = font_for(r->formats[last]);
      line.height = std::max(line.height, draw::line_height(f));
      line.ascent = std::max(line.ascent, draw::ascent(f));
    }
    if (line.height == 0) {
      const draw::Font f = font_for(r->insertion ? *r->insertion : r->defaults);
      line.height = draw::line_height(f);
      line.ascent = draw::ascent(f);
    }
    line.y = y;
    y += line.height;
  };
  size_t pos = 0;
  for (;;) {
    size_t stop = pos;
    while (stop < n && r->text[stop] != u'\r' && r->text[stop] != u'\v') ++stop;
    // One paragraph (or part of one up to a line break): [pos, stop).
    size_t start = pos;
    do {
      Line line;
      line.start = start;
      int x = 0;
      size_t i = start, breakAt = SIZE_MAX;
      for (; i < stop; ++i) {
        const char16_t c = r->text[i];
        int next = c == u'\t' ? (x / kTabStop + 1) * kTabStop : x + char_width(r, r->formatOf[i], c);
        if (r->wrap && next > width && i > start && c != u' ') {
          if (breakAt != SIZE_MAX) i = breakAt;
          break;
        }
        if (c == u' ' || c == u'\t') breakAt = i + 1;
        x = next;
      }
      line.end = i;
      metrics(line);
      r->lines.push_back(line);
      start = i;
    } while (start < stop);
    if (stop >= n) break;
    pos = stop + 1;
    if (pos == n) {
      // A final paragraph mark opens an empty last line.
      Line line;
      line.start = line.end = n;
      metrics(line);
      r->lines.push_back(line);
      break;
    }
  }
}

int visible_lines(HWND h, RichEdit* r) {
  RECT rc;
  GetClientRect(h, &rc);
  const int room = rc.bottom - rc.top - kMarginY;
  int count = 0;
  for (size_t i = static_cast<size_t>(r->top); i < r->lines.size(); ++i) {
    if (r->lines[i].y + r->lines[i].height - r->lines[r->top].y > room) break;
    ++count;
  }
  return std::max(1, count);
}

// The last first line that still fills the window.
int last_top(HWND h, RichEdit* r) {
  RECT rc;
  GetClientRect(h, &rc);
  const int room = rc.bottom - rc.top - kMarginY;
  const int n = static_cast<int>(r->lines.size());
  if (n == 0) return 0;
  const int bottom = r->lines.back().y + r->lines.back().height;
  int t = n - 1;
  while (t > 0 && bottom - r->lines[t - 1].y <= room) --t;
  return t;
}

void sync_scroll(HWND h, RichEdit* r) {
  if (r->syncing) return;
  r->syncing = true;
  layout(h, r);
  const int n = static_cast<int>(r->lines.size());
  if (r->wantBar) {
    const bool need = last_top(h, r) > 0;
    if (need != ((style_of(h) & WS_VSCROLL) != 0)) {
      ShowScrollBar(h, SB_VERT, need);
      layout(h, r);
    }
  }
  r->top = std::clamp(r->top, 0, last_top(h, r));
  if (style_of(h) & WS_VSCROLL) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    si.nMax = std::max(0, n - 1);
    si.nPage = static_cast<UINT>(visible_lines(h, r));
    si.nPos = r->top;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  r->syncing = false;
  mark_dirty(h);
}

void scroll_to(HWND h, RichEdit* r, int top) {
  layout(h, r);
  const int old = r->top;
  r->top = std::clamp(top, 0, last_top(h, r));
  if (r->top != old && (r->eventMask & ENM_SCROLL)) notify_parent(h, kNotifyVScroll);
  sync_scroll(h, r);
}

size_t line_of(RichEdit* r, size_t cp) {
  for (size_t i = 0; i < r->lines.size(); ++i)
    if (cp < r->lines[i].start) return i ? i - 1 : 0;
  return r->lines.empty() ? 0 : r->lines.size() - 1;
}

void changed(HWND h, RichEdit* r) {
  invalidate_layout(r);
  r->modified = true;
  sync_scroll(h, r);
  if (r->eventMask & ENM_CHANGE) notify_parent(h, EN_CHANGE);
}

// Inserted text ends paragraphs with '\r' alone.
std::u16string paragraphs(std::u16string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') ++i;
    out.push_back(in[i] == u'\n' ? u'\r' : in[i]);
  }
  return out;
}

// The format new text takes at the selection.
Format insert_format(RichEdit* r) {
  if (r->insertion) return *r->insertion;
  if (r->text.empty()) return r->defaults;
  const size_t at = r->selMin > 0 ? r->selMin - 1 : 0;
  return r->formats[r->formatOf[std::min(at, r->text.size() - 1)]];
}

// Replaces [from, to) with runs of text, each in its format; answers the
// characters put in.
size_t replace(RichEdit* r, size_t from, size_t to, const std::vector<std::pair<std::u16string, Format>>& runs) {
  std::u16string text;
  std::vector<uint32_t> formats;
  for (const auto& [t, f] : runs) {
    const uint32_t index = format_index(r, f);
    for (char16_t c : t) {
      // The window text would end at a NUL: the control holds none.
      if (c == u'\0') continue;
      text.push_back(c);
      formats.push_back(index);
    }
  }
  r->text.replace(from, to - from, text);
  r->formatOf.erase(r->formatOf.begin() + static_cast<ptrdiff_t>(from),
                    r->formatOf.begin() + static_cast<ptrdiff_t>(to));
  r->formatOf.insert(r->formatOf.begin() + static_cast<ptrdiff_t>(from), formats.begin(), formats.end());
  r->insertion.reset();
  return text.size();
}

std::u16string with_crlf(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c == u'\r') out += u"\r\n";
    else out.push_back(c);
  }
  return out;
}

void set_selection(HWND h, RichEdit* r, LONG cpMin, LONG cpMax) {
  const size_t n = r->text.size();
  if (cpMin < 0) {
    // -1 removes the selection, leaving the caret at its end.
    r->selMin = r->selMax;
  } else {
    const size_t a = std::min<size_t>(static_cast<size_t>(cpMin), n);
    const size_t b = cpMax < 0 ? n : std::min<size_t>(static_cast<size_t>(cpMax), n);
    r->selMin = std::min(a, b);
    r->selMax = std::max(a, b);
  }
  r->insertion.reset();
  mark_dirty(h);
}

Format format_from(const rtf::CharStyle& s, const Format& defaults) {
  Format f;
  f.bold = s.bold;
  f.italic = s.italic;
  f.underline = s.underline;
  f.twips = s.halfPoints * 10;
  f.autoColor = s.autoColor;
  f.color = s.color;
  f.face = s.face.empty() ? defaults.face : s.face;
  return f;
}

// Reads the caller's stream whole, within the reader's limit: the control
// keeps its text unless the stream is read and understood completely.
LRESULT stream_in(HWND h, RichEdit* r, WPARAM format, EDITSTREAM* es) {
  if (!es) return 0;
  es->dwError = 0;
  if (!es->pfnCallback) {
    es->dwError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  std::string data;
  BYTE chunk[kStreamChunk];
  for (;;) {
    LONG got = 0;
    const DWORD error = es->pfnCallback(es->dwCookie, chunk, static_cast<LONG>(sizeof chunk), &got);
    if (error) {
      es->dwError = error;
      return 0;
    }
    // A count beyond what was asked for is not believed.
    if (got < 0 || static_cast<size_t>(got) > sizeof chunk) {
      es->dwError = ERROR_INVALID_PARAMETER;
      return 0;
    }
    if (got == 0) break;
    if (data.size() + static_cast<size_t>(got) > rtf::kMaxStream) {
      es->dwError = ERROR_NOT_ENOUGH_MEMORY;
      return 0;
    }
    data.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
  }
  std::vector<std::pair<std::u16string, Format>> runs;
  const Format plain = (format & SFF_SELECTION) ? insert_format(r) : r->defaults;
  if ((format & 0xFF & SF_RTF) && data.compare(0, 5, "{\\rtf") == 0) {
    rtf::Document doc = rtf::read(data);
    if (doc.status != rtf::Status::ok) {
      es->dwError = doc.status == rtf::Status::too_large ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA;
      return 0;
    }
    for (const rtf::Run& run : doc.runs) runs.emplace_back(run.text, format_from(run.style, r->defaults));
  } else {
    std::u16string text;
    if (format & SF_UNICODE) {
      for (size_t i = 0; i + 1 < data.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                             static_cast<unsigned char>(data[i + 1]) << 8));
    } else {
      const UINT cp = (format & SF_USECODEPAGE) ? HIWORD(format) : CP_ACP;
      if (!pel::multibyte_to_wide(cp, data, text)) {
        es->dwError = ERROR_INVALID_PARAMETER;
        return 0;
      }
    }
    runs.emplace_back(paragraphs(text), plain);
  }
  size_t from = 0, to = r->text.size();
  if (format & SFF_SELECTION) from = r->selMin, to = r->selMax;
  const size_t count = replace(r, from, to, runs);
  if (format & SFF_SELECTION) {
    r->selMin = r->selMax = from + count;
  } else {
    r->selMin = r->selMax = 0;
    r->top = 0;
    r->modified = false;
  }
  changed(h, r);
  return static_cast<LRESULT>(count);
}

// Fills a CHARFORMATW or CHARFORMAT2W with what the characters share.
LRESULT get_format(RichEdit* r, WPARAM which, CHARFORMATW* cf) {
  if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W))) return 0;
  std::vector<const Format*> seen;
  if (which & SCF_SELECTION) {
    if (r->selMin == r->selMax || r->text.empty()) {
      static thread_local Format f;
      f = insert_format(r);
      seen.push_back(&f);
    } else {
      uint32_t last = UINT32_MAX;
      for (size_t i = r->selMin; i < r->selMax; ++i)
        if (r->formatOf[i] != last) seen.push_back(&r->formats[last = r->formatOf[i]]);
    }
  } else {
    seen.push_back(&r->defaults);
  }
  const Format& first = *seen.front();
  DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_SIZE | CFM_FACE;
  for (const Format* f : seen) {
    if (f->bold != first.bold) mask &= ~CFM_BOLD;
    if (f->italic != first.italic) mask &= ~CFM_ITALIC;
    if (f->underline != first.underline) mask &= ~CFM_UNDERLINE;
    if (f->autoColor != first.autoColor || f->color != first.color) mask &= ~CFM_COLOR;
    if (f->twips != first.twips) mask &= ~CFM_SIZE;
    if (f->face != first.face) mask &= ~CFM_FACE;
  }
  const UINT size = cf->cbSize;
  std::memset(reinterpret_cast<BYTE*>(cf) + sizeof(UINT), 0, size - sizeof(UINT));
  cf->dwMask = mask;
  cf->dwEffects = (first.bold ? CFE_BOLD : 0) | (first.italic ? CFE_ITALIC : 0) |
                  (first.underline ? CFE_UNDERLINE : 0) | (first.autoColor ? CFE_AUTOCOLOR : 0);
  cf->yHeight = first.twips;
  cf->crTextColor = first.autoColor ? draw::sys_color(COLOR_WINDOWTEXT) : first.color;
  const size_t n = std::min<size_t>(first.face.size(), LF_FACESIZE - 1);
  std::copy_n(first.face.begin(), n, cf->szFaceName);
  if (size == sizeof(CHARFORMAT2W)) reinterpret_cast<CHARFORMAT2W*>(cf)->wWeight = first.bold ? 700 : 400;
  return static_cast<LRESULT>(mask);
}

void apply(Format& f, const CHARFORMATW* cf) {
  const DWORD m = cf->dwMask, e = cf->dwEffects;
  if (m & CFM_BOLD) f.bold = e & CFE_BOLD;
  if (m & CFM_ITALIC) f.italic = e & CFE_ITALIC;
  if (m & CFM_UNDERLINE) f.underline = e & CFE_UNDERLINE;
  if (m & CFM_COLOR) {
    f.autoColor = e & CFE_AUTOCOLOR;
    f.color = f.autoColor ? 0 : cf->crTextColor;
  }
  if ((m & CFM_SIZE) && cf->yHeight > 0) f.twips = std::min<LONG>(cf->yHeight, 1638 * 20);
  if (m & CFM_FACE) {
    const WCHAR* p = cf->szFaceName;
    f.face.assign(p, std::find(p, p + LF_FACESIZE, u'\0'));
  }
  if (cf->cbSize == sizeof(CHARFORMAT2W) && (m & CFM_WEIGHT))
    f.bold = reinterpret_cast<const CHARFORMAT2W*>(cf)->wWeight >= 600;
}

LRESULT set_format(HWND h, RichEdit* r, WPARAM which, const CHARFORMATW* cf) {
  if (!cf || (cf->cbSize != sizeof(CHARFORMATW) && cf->cbSize != sizeof(CHARFORMAT2W))) return 0;
  if (which == SCF_DEFAULT) {
    apply(r->defaults, cf);
  } else {
    size_t from = 0, to = r->text.size();
    if (!(which & SCF_ALL)) from = r->selMin, to = r->selMax;
    if (from == to && !(which & SCF_ALL)) {
      Format f = insert_format(r);
      apply(f, cf);
      r->insertion = f;
    }
    std::map<uint32_t, uint32_t> mapped;
    for (size_t i = from; i < to; ++i) {
      const uint32_t old = r->formatOf[i];
      auto it = mapped.find(old);
      if (it == mapped.end()) {
        Format f = r->formats[old];
        apply(f, cf);
        it = mapped.emplace(old, format_index(r, f)).first;
      }
      r->formatOf[i] = it->second;
    }
  }
  r->widths.clear();
  invalidate_layout(r);
  sync_scroll(h, r);
  return TRUE;
}

// The screen's faces have no italic files: the upright glyphs are drawn as
// coverage and slanted row by row, about 11 degrees, around the baseline.
void text_italic(HDC dc, int x, int y, std::u16string_view s, const draw::Font& f, COLORREF color,
                 const RECT& clip) {
  draw::Surface* sf = draw::surface_of(dc);
  if (!sf || !sf->bits || s.empty()) return;
  const int height = draw::line_height(f), ascent = std::max(1, draw::ascent(f));
  const int slant = (ascent + 4) / 5;
  const int width = draw::text_width(f, s) + 2;
  std::vector<uint32_t> cover(static_cast<size_t>(width) * height, 0);
  pel::screentext::Pixels px{cover.data(), width, height, width};
  pel::screentext::draw(px, RECT{0, 0, width, height}, 0, 0, s, f, RGB(255, 255, 255));
  const LONG left = std::max<LONG>(clip.left, 0), right = std::min<LONG>(clip.right, sf->width);
  const LONG top = std::max<LONG>(clip.top, 0), bottom = std::min<LONG>(clip.bottom, sf->height);
  const uint32_t cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
  for (int ry = 0; ry < height; ++ry) {
    const int dy = y + ry;
    if (dy < top || dy >= bottom) continue;
    const int shift = (ascent - ry) * slant / ascent;
    for (int rx = 0; rx < width; ++rx) {
      const uint32_t a = cover[static_cast<size_t>(ry) * width + rx] & 0xFF;
      const int dx = x + rx + shift;
      if (!a || dx < left || dx >= right) continue;
      uint32_t& d = sf->bits[static_cast<size_t>(dy) * sf->width + dx];
      const uint32_t r = (cr * a + ((d >> 16) & 0xFF) * (255 - a) + 127) / 255;
      const uint32_t g = (cg * a + ((d >> 8) & 0xFF) * (255 - a) + 127) / 255;
      const uint32_t b = (cb * a + (d & 0xFF) * (255 - a) + 127) / 255;
      d = (r << 16) | (g << 8) | b;
    }
  }
}

COLORREF text_color(const Format& f) { return f.autoColor ? draw::sys_color(COLOR_WINDOWTEXT) : f.color; }

void paint(HWND h, HDC dc) {
  RichEdit* r = state<RichEdit>(h);
  layout(h, r);
  RECT rc;
  GetClientRect(h, &rc);
  const COLORREF bg = r->sysBackground ? draw::sys_color(COLOR_WINDOW) : r->background;
  draw::fill(dc, rc, bg);
  const bool showSel = r->selMin != r->selMax && !r->hideSel &&
                       (GetFocus() == h || (style_of(h) & ES_NOHIDESEL) || (r->options & ECO_NOHIDESEL));
  if (r->lines.empty()) return;
  r->top = std::clamp(r->top, 0, static_cast<int>(r->lines.size()) - 1);
  const int origin = rc.top + kMarginY - r->lines[static_cast<size_t>(r->top)].y;
  for (size_t li = static_cast<size_t>(r->top); li < r->lines.size(); ++li) {
    const Line& line = r->lines[li];
    const int top = origin + line.y;
    if (top >= rc.bottom) break;
    const int baseline = top + line.ascent;
    int x = rc.left + kMarginX;
    size_t i = line.start;
    while (i < line.end) {
      // A segment: one format, one selection state, no tab.
      const uint32_t fi = r->formatOf[i];
      const bool selected = showSel && i >= r->selMin && i < r->selMax;
      if (r->text[i] == u'\t') {
        const int next = rc.left + kMarginX + ((x - rc.left - kMarginX) / kTabStop + 1) * kTabStop;
        if (selected) draw::fill(dc, {x, top, next, top + line.height}, draw::sys_color(COLOR_HIGHLIGHT));
        x = next;
        ++i;
        continue;
      }
      size_t j = i;
      int width = 0;
      while (j < line.end && r->formatOf[j] == fi && r->text[j] != u'\t' &&
             (showSel && j >= r->selMin && j < r->selMax) == selected)
        width += char_width(r, fi, r->text[j++]);
      const Format& f = r->formats[fi];
      const draw::Font font = font_for(f);
      COLORREF color = text_color(f);
      if (selected) {
        draw::fill(dc, {x, top, x + width, top + line.height}, draw::sys_color(COLOR_HIGHLIGHT));
        color = draw::sys_color(COLOR_HIGHLIGHTTEXT);
      }
      const std::u16string_view s(r->text.data() + i, j - i);
      const int y = baseline - draw::ascent(font);
      if (f.italic) {
        text_italic(dc, x, y, s, font, color, rc);
      } else {
        draw::text(dc, x, y, s, font, color, rc);
      }
      if (f.underline) {
        const int uy = baseline + std::max(1, font.pixels / 10);
        const int thick = std::max(1, font.pixels / 14);
        draw::fill(dc, {x, uy, x + width, uy + thick}, color);
      }
      x += width;
      i = j;
    }
  }
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  RichEdit* r = state<RichEdit>(h);
  if (!r) return 0;
  Window* w = find(h);
  switch (msg) {
    case WM_CREATE: {
      r->wantBar = (w->style & WS_VSCROLL) != 0;
      const draw::Font f = font_of_window(h);
      r->defaults.face = f.face;
      r->defaults.twips = f.pixels * 15;
      r->defaults.bold = f.bold;
      if (r->wantBar) ShowScrollBar(h, SB_VERT, FALSE);
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && *cs->lpszName)
        SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cs->lpszName));
      return 0;
    }
    case WM_SETFONT: {
      w->font = reinterpret_cast<HFONT>(wParam);
      const draw::Font f = font_of_window(h);
      r->defaults.face = f.face;
      r->defaults.twips = f.pixels * 15;
      r->defaults.bold = f.bold;
      r->widths.clear();
      invalidate_layout(r);
      if (LOWORD(lParam)) sync_scroll(h, r);
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      const std::u16string in = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      std::vector<std::pair<std::u16string, Format>> runs;
      if (in.compare(0, 5, u"{\\rtf") == 0) {
        std::string bytes(in.begin(), in.end());
        for (size_t i = 0; i < in.size(); ++i) bytes[i] = static_cast<char>(in[i] & 0xFF);
        rtf::Document doc = rtf::read(bytes);
        if (doc.status != rtf::Status::ok) return FALSE;
        for (const rtf::Run& run : doc.runs) runs.emplace_back(run.text, format_from(run.style, r->defaults));
      } else {
        runs.emplace_back(paragraphs(in), r->defaults);
      }
      replace(r, 0, r->text.size(), runs);
      r->selMin = r->selMax = 0;
      r->top = 0;
      changed(h, r);
      r->modified = false;
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      const std::u16string t = with_crlf(r->text);
      const size_t n = std::min(t.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<WCHAR*>(lParam), t.data(), n * sizeof(WCHAR));
      reinterpret_cast<WCHAR*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(r->text.size() + std::count(r->text.begin(), r->text.end(), u'\r'));
    case EM_GETTEXTLENGTHEX: {
      auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
      const bool crlf = g && (g->flags & GTL_USECRLF);
      return static_cast<LRESULT>(r->text.size() + (crlf ? std::count(r->text.begin(), r->text.end(), u'\r') : 0));
    }
    case EM_EXSETSEL: {
      auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
      if (cr) set_selection(h, r, cr->cpMin, cr->cpMax);
      return static_cast<LRESULT>(r->selMax);
    }
    case EM_SETSEL:
      set_selection(h, r, static_cast<LONG>(static_cast<int32_t>(wParam)), static_cast<LONG>(lParam));
      return 0;
    case EM_EXGETSEL: {
      if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) {
        cr->cpMin = static_cast<LONG>(r->selMin);
        cr->cpMax = static_cast<LONG>(r->selMax);
      }
      return 0;
    }
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r->selMin);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r->selMax);
      return MAKELPARAM(static_cast<WORD>(std::min<size_t>(r->selMin, 0xFFFF)),
                        static_cast<WORD>(std::min<size_t>(r->selMax, 0xFFFF)));
    }
    case EM_REPLACESEL: {
      std::u16string in = paragraphs(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      const size_t keep = r->text.size() - (r->selMax - r->selMin);
      if (keep + in.size() > r->limit) in.resize(r->limit > keep ? r->limit - keep : 0);
      const size_t from = r->selMin;
      const size_t count = replace(r, from, r->selMax, {{in, insert_format(r)}});
      r->selMin = r->selMax = from + count;
      changed(h, r);
      return 0;
    }
    case EM_STREAMIN: return stream_in(h, r, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETCHARFORMAT: return set_format(h, r, wParam, reinterpret_cast<const CHARFORMATW*>(lParam));
    case EM_GETCHARFORMAT: return get_format(r, wParam, reinterpret_cast<CHARFORMATW*>(lParam));
    case EM_HIDESELECTION:
      r->hideSel = wParam != 0;
      mark_dirty(h);
      return 0;
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = r->sysBackground ? draw::sys_color(COLOR_WINDOW) : r->background;
      r->sysBackground = wParam != 0;
      if (!wParam) r->background = static_cast<COLORREF>(lParam);
      mark_dirty(h);
      return static_cast<LRESULT>(old);
    }
    case EM_SETEVENTMASK: {
      const DWORD old = r->eventMask;
      r->eventMask = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK: return static_cast<LRESULT>(r->eventMask);
    case EM_SETOPTIONS: {
      const auto o = static_cast<DWORD>(lParam);
      switch (wParam) {
        case ECOOP_SET: r->options = o; break;
        case ECOOP_OR: r->options |= o; break;
        case ECOOP_AND: r->options &= o; break;
        case ECOOP_XOR: r->options ^= o; break;
      }
      if (r->options & ECO_READONLY) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      mark_dirty(h);
      return static_cast<LRESULT>(r->options);
    }
    case EM_GETOPTIONS:
      return static_cast<LRESULT>((r->options & ~ECO_READONLY) | ((w->style & ES_READONLY) ? ECO_READONLY : 0));
    case EM_SETREADONLY:
      if (wParam) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      return TRUE;
    case EM_SETTARGETDEVICE:
      // No device and a width of 1: no wrapping; otherwise wrap to the window.
      r->wrap = !(wParam == 0 && lParam == 1);
      invalidate_layout(r);
      sync_scroll(h, r);
      return TRUE;
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT:
      r->limit = lParam > 0 || wParam > 0 ? static_cast<size_t>(msg == EM_EXLIMITTEXT ? lParam : wParam) : 65536;
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(r->limit);
    case EM_GETMODIFY: return r->modified ? TRUE : FALSE;
    case EM_SETMODIFY: r->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: layout(h, r); return static_cast<LRESULT>(std::max<size_t>(1, r->lines.size()));
    case EM_GETFIRSTVISIBLELINE: layout(h, r); return r->top;
    case EM_LINESCROLL: scroll_to(h, r, r->top + static_cast<int>(lParam)); return TRUE;
    case EM_SCROLLCARET: {
      layout(h, r);
      const int line = static_cast<int>(line_of(r, r->selMax));
      if (line < r->top) scroll_to(h, r, line);
      else if (line >= r->top + visible_lines(h, r)) scroll_to(h, r, line - visible_lines(h, r) + 1);
      return 0;
    }
    case WM_VSCROLL: {
      layout(h, r);
      const int page = visible_lines(h, r);
      const int top = scroll_request(h, SB_VERT, wParam, r->top, 1, page, static_cast<int>(r->lines.size()));
      scroll_to(h, r, top);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      scroll_to(h, r, r->top - 3 * notches);
      return 0;
    }
    case WM_KEYDOWN: {
      layout(h, r);
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      switch (wParam) {
        case VK_UP: scroll_to(h, r, r->top - 1); break;
        case VK_DOWN: scroll_to(h, r, r->top + 1); break;
        case VK_PRIOR: scroll_to(h, r, r->top - visible_lines(h, r)); break;
        case VK_NEXT: scroll_to(h, r, r->top + visible_lines(h, r)); break;
        case VK_HOME: if (ctrl) scroll_to(h, r, 0); break;
        case VK_END: if (ctrl) scroll_to(h, r, static_cast<int>(r->lines.size())); break;
      }
      return 0;
    }
    case WM_CHAR:
      if (wParam == 0x01) {  // Ctrl+A
        r->selMin = 0;
        r->selMax = r->text.size();
        mark_dirty(h);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      return 0;
    case WM_SETFOCUS:
      mark_dirty(h);
      notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      mark_dirty(h);
      notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_SIZE:
      invalidate_layout(r);
      sync_scroll(h, r);
      return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_richedit() {
  register_class(RICHEDIT_CLASSW, proc, CS_DBLCLKS);
  register_class(MSFTEDIT_CLASS, proc, CS_DBLCLKS);
}

}  // namespace pel::user::controls
