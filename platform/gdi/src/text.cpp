// Text calls of device contexts. Upright text on a 32-bit memory bitmap is
// screen text (the window layer's engine), so owner-drawn text matches the
// controls beside it; printer DCs, other bitmaps and rotated fonts draw
// fontconfig's faces through FreeType, as the driver's text path gets them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dcobjects.h"
#include "font.h"
#include "platform/linebreak.h"
#include "platform/screentext.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

LOGFONTW dc_font(PelGdiDc* dc) {
  PelGdiObject* fo = obj_of(dc->font);
  return fo && fo->kind == PelGdiObject::Font ? fo->font : LOGFONTW{};
}

bool is_screen(PelGdiDc* dc, const LOGFONTW& lf) {
  return !dc->device && dc->bitmap && dc->bitmap->so.iBitmapFormat == BMF_32BPP &&
         dc->bitmap->so.lDelta > 0 && lf.lfEscapement % 3600 == 0;
}

LONG dc_dpi(PelGdiDc* dc) {
  LONG dpi = dc->device ? LONG(dc->device->gdi.ulLogPixelsY) : 96;
  return dpi > 0 ? dpi : 96;
}

// A line's advance along its baseline, and the cell's ascent and height.
struct Extent {
  LONG width = 0, ascent = 0, height = 0;
};

// A memory DC that still holds the 1 x 1 bitmap it starts with measures for
// the screen, as the window DCs and pages' measuring DCs are meant to: texts
// laid out with it then fit when drawn.
bool measures_for_screen(PelGdiDc* dc, const LOGFONTW& lf) {
  if (is_screen(dc, lf)) return true;
  const SURFOBJ* so = dc->device || !dc->bitmap ? nullptr : &dc->bitmap->so;
  return so && so->iBitmapFormat == BMF_1BPP && so->sizlBitmap.cx == 1 && so->sizlBitmap.cy == 1 &&
         lf.lfEscapement % 3600 == 0;
}

Extent measure(PelGdiDc* dc, std::u16string_view s) {
  LOGFONTW lf = dc_font(dc);
  Extent e;
  if (measures_for_screen(dc, lf)) {
    auto spec = pel::screentext::spec_of(lf);
    e.width = pel::screentext::text_width(spec, s);
    e.ascent = pel::screentext::ascent(spec);
    e.height = pel::screentext::line_height(spec);
    return e;
  }
  lf.lfEscapement = 0;  // the extent is along the baseline, however it turns
  auto face = font_open(lf, dc_dpi(dc));
  if (!face) return e;
  for (char16_t c : s) {
    GlyphImage img;
    if (face->render(face->glyph_index(c), &img)) e.width += img.advance;
  }
  e.ascent = face->ascent;
  e.height = face->ascent + face->descent;
  return e;
}

// Text on a 32-bit memory bitmap, with (x, y) the cell's top-left.
BOOL screen_text(PelGdiDc* dc, int x, int y, UINT options, const RECTL* rect, std::u16string_view text,
                 const INT* lpDx, const Extent& ext) {
  SURFOBJ& so = dc->bitmap->so;
  pel::screentext::FontSpec spec = pel::screentext::spec_of(dc_font(dc));
  pel::screentext::Pixels px{static_cast<uint32_t*>(so.pvScan0), so.sizlBitmap.cx, so.sizlBitmap.cy,
                             static_cast<int>(so.lDelta / 4)};
  RECTL all{0, 0, so.sizlBitmap.cx, so.sizlBitmap.cy};
  pel::gdi::Region area = dc->clip ? dc->clip->intersect(all) : pel::gdi::Region(all);
  if (rect && (options & ETO_CLIPPED)) area = area.intersect(*rect);
  std::optional<RECTL> opaque;
  if (rect && (options & ETO_OPAQUE))
    opaque = *rect;
  else if (dc->bk_mode == OPAQUE && !text.empty())
    opaque = RECTL{x, y, clamp_long(int64_t{x} + ext.width), clamp_long(int64_t{y} + ext.height)};
  ULONG back = bgr(dc_color(dc, dc->bk_color));
  COLORREF fore = dc_color(dc, dc->text_color);
  for (const RECTL& r : area.rects()) {
    if (opaque) {
      RECTL o = rect_intersect(*opaque, r);
      for (LONG py = o.top; py < o.bottom; ++py)
        std::fill(px.bits + size_t(py) * px.stride + o.left, px.bits + size_t(py) * px.stride + o.right, back);
    }
    pel::screentext::draw(px, RECT{r.left, r.top, r.right, r.bottom}, x, y, text, spec, fore, -1, lpDx);
  }
  return TRUE;
}

// Glyphs of a fontconfig face, turned by the font's escapement; (bx, by) is
// the first glyph's baseline origin in device pixels.
BOOL face_text(PelGdiDc* dc, const std::shared_ptr<FontFace>& face, double bx, double by, UINT options,
               const RECTL* rect, std::u16string_view text, const INT* lpDx, const Extent& ext) {
  auto rec = std::make_unique<TextRecord>();
  rec->face = face;
  rec->color = bgr(dc_color(dc, dc->text_color));
  rec->back = bgr(dc_color(dc, dc->bk_color));
  const double angle = face->escapement * M_PI / 1800.0;
  const double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline, y down
  bool any = false;
  RECTL box{};
  auto grow = [&](const RECTL& r) {
    if (rect_empty(r)) return;
    if (!any) box = r;
    any = true;
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  };
  double pen_x = bx, pen_y = by;
  for (size_t i = 0; i < text.size(); ++i) {
    HGLYPH g = face->glyph_index(text[i]);
    GlyphImage img;
    bool drawn = face->render(g, &img);
    POINTL o{clamp_long(std::llround(pen_x)), clamp_long(std::llround(pen_y))};
    rec->glyphs.push_back(g);
    rec->origins.push_back(o);
    rec->chars.push_back(text[i]);
    if (drawn)
      grow(RECTL{o.x + img.left, o.y + img.top, o.x + img.left + img.width, o.y + img.top + img.height});
    if (lpDx) {
      pen_x += lpDx[i] * ux;
      pen_y += lpDx[i] * uy;
    } else if (drawn) {
      pen_x += img.advance_x64 / 64.0;
      pen_y -= img.advance_y64 / 64.0;
    }
  }
  if (rect && (options & ETO_OPAQUE)) {
    rec->opaque = *rect;
    grow(*rect);
  } else if (dc->bk_mode == OPAQUE && !text.empty() && face->escapement == 0) {
    // An opaque background mode fills the text's cells with the background.
    LONG left = LONG(std::lround(bx)), top = LONG(std::lround(by)) - face->ascent;
    RECTL o = rect_normal(RECTL{left, top, clamp_long(int64_t{left} + ext.width),
                                clamp_long(int64_t{top} + face->ascent + face->descent)});
    if (!rect_empty(o)) {
      rec->opaque = o;
      grow(o);
    }
  }
  if (!any) return TRUE;
  rec->box = box;
  // The call's own clip applies to this record only; submitting reads the clip.
  const bool clipped = rect && (options & ETO_CLIPPED);
  std::optional<pel::gdi::Region> saved;
  if (clipped) {
    saved = dc->clip;
    pel::gdi::Region r(*rect);
    dc->clip = dc->clip ? dc->clip->intersect(r) : r;
  }
  BOOL ok = submit(dc, std::move(rec));
  if (clipped) dc->clip = std::move(saved);
  return ok;
}

}  // namespace

namespace {

// The pixels SetTextJustification adds to the n-th space: an even share, the
// first (extra % count) spaces one more; spaces past the count get none.
int space_share(const PelGdiDc* dc, int n) {
  if (n >= dc->break_count) return 0;
  const int share = dc->break_extra / dc->break_count, rest = dc->break_extra % dc->break_count;
  return share + (n < (rest < 0 ? -rest : rest) ? (rest < 0 ? -1 : 1) : 0);
}

// Advances for justified text: each word's characters by their own widths,
// its last one making up the word's measured width, and each space widened
// by its share of the extra.
std::vector<INT> justified_advances(PelGdiDc* dc, std::u16string_view text) {
  std::vector<INT> dx(text.size());
  int spaces = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(u' ', start);
    if (end == text.npos) end = text.size();
    LONG sum = 0;
    for (size_t i = start; i < end; ++i) {
      dx[i] = measure(dc, text.substr(i, 1)).width;
      sum += dx[i];
    }
    if (end > start) dx[end - 1] += measure(dc, text.substr(start, end - start)).width - sum;
    if (end < text.size()) dx[end] = measure(dc, u" ").width + space_share(dc, spaces++);
    start = end + 1;
  }
  return dx;
}

}  // namespace

extern "C" BOOL SetTextJustification(HDC hdc, int extra, int count) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || count < 0) return FALSE;
  dc->break_extra = count ? extra : 0;
  dc->break_count = count;
  return TRUE;
}

extern "C" BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                            LPCWSTR lpString, UINT c, const INT* lpDx) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || (c && !lpString) || c > 65536) return FALSE;
  std::u16string_view text(c ? lpString : u"", c);
  const bool update_cp = dc->text_align & TA_UPDATECP;
  if (update_cp) {
    x = dc->cur.x;
    y = dc->cur.y;
  }
  std::optional<RECTL> rect;
  if (lprect)
    rect = rect_normal(RECTL{dev_x(dc, lprect->left), dev_y(dc, lprect->top), dev_x(dc, lprect->right),
                             dev_y(dc, lprect->bottom)});
  const LOGFONTW lf = dc_font(dc);
  Extent ext = measure(dc, text);
  std::vector<INT> justified;
  if (!lpDx && dc->break_count > 0 && dc->break_extra != 0 && text.find(u' ') != text.npos) {
    justified = justified_advances(dc, text);
    lpDx = justified.data();
  }
  if (lpDx) {
    ext.width = 0;
    for (UINT i = 0; i < c; ++i) ext.width = clamp_long(int64_t{ext.width} + lpDx[i]);
  }
  // The reference point's place on the text: left, centre or right of the
  // advance; top, baseline or bottom of the cell.
  const UINT h_align = dc->text_align & TA_CENTER;
  const double along = h_align == TA_CENTER ? -ext.width / 2.0 : h_align == TA_RIGHT ? -ext.width : 0.0;
  const UINT v_align = dc->text_align & TA_BASELINE;
  if (update_cp) {
    // The next text starts where this one ends (or, right-aligned, begins).
    double step = h_align == TA_RIGHT ? -ext.width : h_align == TA_CENTER ? 0 : ext.width;
    const double a = (lf.lfEscapement % 3600) * M_PI / 1800.0;
    dc->cur.x = clamp_long(std::llround(dc->cur.x + step * std::cos(a)));
    dc->cur.y = clamp_long(std::llround(dc->cur.y - step * std::sin(a)));
  }
  const LONG dx = dev_x(dc, x), dy = dev_y(dc, y);
  if (is_screen(dc, lf)) {
    LONG top = v_align == TA_BASELINE ? dy - ext.ascent : v_align == TA_BOTTOM ? dy - ext.height : dy;
    LONG left = clamp_long(std::llround(dx + along));
    return screen_text(dc, left, top, options, rect ? &*rect : nullptr, text, lpDx, ext);
  }
  auto face = font_open(lf, dc_dpi(dc));
  if (!face) return c ? FALSE : TRUE;
  // Below the reference point to the baseline, across the turned cell.
  const double down = v_align == TA_BASELINE ? 0.0 : v_align == TA_BOTTOM ? -face->descent : face->ascent;
  const double a = face->escapement * M_PI / 1800.0;
  const double ux = std::cos(a), uy = -std::sin(a);  // along the baseline, y down
  const double vx = std::sin(a), vy = std::cos(a);   // towards the descent
  return face_text(dc, face, dx + along * ux + down * vx, dy + along * uy + down * vy, options,
                   rect ? &*rect : nullptr, text, lpDx, ext);
}

extern "C" BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

extern "C" UINT SetTextAlign(HDC hdc, UINT align) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return GDI_ERROR;
  std::swap(dc->text_align, align);
  return align;
}

extern "C" UINT GetTextAlign(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  return dc ? dc->text_align : GDI_ERROR;
}

extern "C" BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !psizl || c < 0 || (c && !lpString) || c > 65536) return FALSE;
  std::u16string_view text(c ? lpString : u"", size_t(c));
  Extent e = measure(dc, text);
  // Justified text measures with its widened spaces.
  for (int n = 0, spaces = int(std::count(text.begin(), text.end(), u' ')); n < spaces && n < dc->break_count; ++n)
    e.width = clamp_long(int64_t{e.width} + space_share(dc, n));
  *psizl = SIZE{e.width, e.height};
  return TRUE;
}

extern "C" BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !lptm) return FALSE;
  LOGFONTW lf = dc_font(dc);
  Extent e = measure(dc, u"x");
  *lptm = TEXTMETRICW{};
  lptm->tmHeight = e.height;
  lptm->tmAscent = e.ascent;
  lptm->tmDescent = e.height - e.ascent;
  lptm->tmAveCharWidth = e.width;
  lptm->tmMaxCharWidth = measure(dc, u"W").width;
  lptm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  lptm->tmItalic = lf.lfItalic;
  lptm->tmUnderlined = lf.lfUnderline;
  lptm->tmStruckOut = lf.lfStrikeOut;
  lptm->tmCharSet = lf.lfCharSet;
  lptm->tmFirstChar = 0x20;
  lptm->tmLastChar = 0xFFFC;
  lptm->tmDefaultChar = u'?';
  lptm->tmBreakChar = u' ';
  lptm->tmDigitizedAspectX = lptm->tmDigitizedAspectY = dc_dpi(dc);
  return TRUE;
}

namespace {

// The text a line shows: '&' marks the next character (dropped), "&&" is one '&'.
std::u16string shown(std::u16string_view s, UINT format) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t ch = s[i];
    if (ch == u'&' && !(format & DT_NOPREFIX)) {
      if (i + 1 < s.size() && s[i + 1] == u'&') ++i;
      else continue;
    }
    if (ch == u'\t' && (format & DT_EXPANDTABS)) {
      out += u"        ";
      continue;
    }
    out += s[i];
  }
  return out;
}

// Lines at hard breaks, and at break chances where a line would outgrow `width`.
std::vector<std::u16string> lines_of(PelGdiDc* dc, std::u16string_view s, UINT format, LONG width) {
  std::vector<std::u16string> lines;
  std::vector<std::u16string_view> hard;
  if (format & DT_SINGLELINE) {
    hard.push_back(s);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == u'\n' || s[i] == u'\r') {
        hard.push_back(s.substr(start, i - start));
        if (i + 1 < s.size() && s[i] == u'\r' && s[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
  }
  for (std::u16string_view h : hard) {
    std::u16string line = shown(h, format);
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(line);
      continue;
    }
    for (std::u16string_view piece : pel::linebreak::wrap(line, width, [&](std::u16string_view t) {
           return static_cast<int>(measure(dc, t).width);
         }))
      lines.emplace_back(piece);
  }
  return lines;
}

// A line too wide for the box loses characters from its end until what is
// left and "..." fit (at worst the dots alone).
std::u16string ellipsized(PelGdiDc* dc, std::u16string line, LONG width) {
  if (measure(dc, line).width <= width) return line;
  // Widths grow with the kept length, so the longest fitting prefix is
  // found by halving.
  size_t lo = 0, hi = line.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (measure(dc, line.substr(0, mid) + u"...").width <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return line.substr(0, lo) + u"...";
}

}  // namespace

namespace {

// A single line's mnemonic: the character after a lone '&' is underlined,
// one pixel below the baseline, in the text colour.
void underline_mnemonic(HDC hdc, PelGdiDc* dc, std::u16string_view s, UINT format, const std::u16string& line, LONG x,
                        LONG y, const RECT* clip) {
  if (format & DT_NOPREFIX) return;
  size_t at = std::u16string::npos, shownAt = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      ++shownAt;
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == u'&') {
      ++i;
      ++shownAt;
      continue;
    }
    if (i + 1 < s.size()) at = shownAt;
    break;
  }
  if (at == std::u16string::npos || at >= line.size()) return;
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(hdc, &tm)) return;
  const LONG left = x + measure(dc, line.substr(0, at)).width;
  RECT r{left, y + tm.tmAscent + 1, left + measure(dc, line.substr(at, 1)).width, y + tm.tmAscent + 2};
  if (clip) {
    r.left = std::max(r.left, clip->left);
    r.right = std::min(r.right, clip->right);
    r.top = std::max(r.top, clip->top);
    r.bottom = std::min(r.bottom, clip->bottom);
  }
  if (r.left >= r.right || r.top >= r.bottom) return;
  const COLORREF c = SetTextColor(hdc, 0);
  SetTextColor(hdc, c);
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

}  // namespace

extern "C" int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, RECT* lprc, UINT format) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !lprc || !lpchText) return 0;
  size_t n = cchText < 0 ? std::char_traits<char16_t>::length(lpchText) : size_t(cchText);
  if (n > 65536) return 0;
  std::u16string_view s(lpchText, n);
  const LONG box_w = lprc->right - lprc->left;
  std::vector<std::u16string> lines = lines_of(dc, s, format, box_w);
  if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT))
    for (auto& l : lines) l = ellipsized(dc, std::move(l), box_w);
  const LONG line_h = measure(dc, u"").height;
  LONG widest = 0;
  std::vector<LONG> widths;
  for (const auto& l : lines) {
    widths.push_back(measure(dc, l).width);
    widest = std::max(widest, widths.back());
  }
  const LONG total_h = clamp_long(int64_t{line_h} * LONG(lines.size()));
  if (format & DT_CALCRECT) {
    // The box keeps its top-left; it grows or shrinks to the text.
    lprc->right = clamp_long(int64_t{lprc->left} + widest);
    lprc->bottom = clamp_long(int64_t{lprc->top} + total_h);
    return total_h;
  }
  LONG top = lprc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM)
      top = lprc->bottom - line_h;
    else if (format & DT_VCENTER)
      top = lprc->top + (lprc->bottom - lprc->top - line_h) / 2;
  }
  const UINT saved_align = dc->text_align;
  dc->text_align = TA_LEFT | TA_TOP;
  RECT clip = *lprc;
  const UINT eto = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  BOOL ok = TRUE;
  for (size_t i = 0; i < lines.size(); ++i) {
    LONG x = lprc->left;
    if (format & DT_CENTER)
      x = lprc->left + (box_w - widths[i]) / 2;
    else if (format & DT_RIGHT)
      x = lprc->right - widths[i];
    LONG y = clamp_long(int64_t{top} + int64_t{line_h} * LONG(i));
    if (!ExtTextOutW(hdc, x, y, eto, &clip, reinterpret_cast<LPCWSTR>(lines[i].c_str()), UINT(lines[i].size()),
                     nullptr))
      ok = FALSE;
    if (ok && lines.size() == 1 && !(format & DT_END_ELLIPSIS))
      underline_mnemonic(hdc, dc, s, format, lines[0], x, y, (format & DT_NOCLIP) ? nullptr : &clip);
  }
  dc->text_align = saved_align;
  if (!ok) return 0;
  return (format & DT_SINGLELINE) && (format & (DT_BOTTOM | DT_VCENTER)) ? top - lprc->top + line_h : total_h;
}
