#include "draw.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace pel::user::draw {

namespace {

std::mutex g_lock;
std::map<HDC, Surface*>& surfaces() {
  static auto* m = new std::map<HDC, Surface*>;
  return *m;
}
std::map<HFONT, Font>& fonts() {
  static auto* m = new std::map<HFONT, Font>;
  return *m;
}

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

struct Face {
  FT_Face face = nullptr;
};

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// Faces stay open for the life of the process.
FT_Face open_face(const std::string& file) {
  static auto* cache = new std::map<std::string, FT_Face>;
  auto it = cache->find(file);
  if (it != cache->end()) return it->second;
  FT_Face f = nullptr;
  if (!library() || FT_New_Face(library(), file.c_str(), 0, &f)) f = nullptr;
  cache->emplace(file, f);
  return f;
}

bool contains(const std::u16string& s, std::u16string_view part) { return s.find(part) != std::u16string::npos; }

const char* kJapanese = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

struct Glyphs {
  FT_Face main = nullptr;
  FT_Face fallback = nullptr;
};

Glyphs faces_for(const Font& f) {
  Glyphs g;
  g.main = open_face(font_file(f.face, f.bold));
  g.fallback = open_face(kJapanese);
  return g;
}

// Loads the glyph of c at the font's size; the face used, or null.
FT_Face load(const Glyphs& g, const Font& f, char32_t c, bool render) {
  FT_Face face = g.main;
  FT_UInt index = face ? FT_Get_Char_Index(face, c) : 0;
  if (!index && g.fallback) {
    face = g.fallback;
    index = FT_Get_Char_Index(face, c);
  }
  if (!face) return nullptr;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(f.pixels, 1)));
  if (FT_Load_Glyph(face, index, render ? FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL : FT_LOAD_DEFAULT)) return nullptr;
  return face;
}

char32_t next_char(std::u16string_view s, size_t& i) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000)
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

}  // namespace

Surface::Surface(int w, int h) : width(std::max(w, 1)), height(std::max(h, 1)) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  dc = CreateCompatibleDC(nullptr);
  void* p = nullptr;
  bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  bits = static_cast<uint32_t*>(p);
  if (dc && bitmap) oldBitmap = SelectObject(dc, bitmap);
  std::lock_guard<std::mutex> guard(g_lock);
  surfaces()[dc] = this;
}

Surface::~Surface() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    surfaces().erase(dc);
  }
  // The DC goes first: a bitmap still selected into one cannot be deleted.
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
}

Surface* surface_of(HDC dc) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = surfaces().find(dc);
  return it == surfaces().end() ? nullptr : it->second;
}

std::string font_file(const std::u16string& face, bool bold) {
  std::u16string f;
  for (char16_t c : face) f += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  const std::string lib = "/usr/share/fonts/truetype/liberation2/";
  if (contains(f, u"arial") || contains(f, u"helvetica"))
    return lib + (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
  if (contains(f, u"times")) return lib + (bold ? "LiberationSerif-Bold.ttf" : "LiberationSerif-Regular.ttf");
  if (contains(f, u"courier")) return lib + (bold ? "LiberationMono-Bold.ttf" : "LiberationMono-Regular.ttf");
  if (contains(f, u"gothic") || contains(f, u"mincho") || contains(f, u"meiryo") || contains(f, u"ゴシック") ||
      contains(f, u"明朝") || contains(f, u"メイリオ") || contains(f, u"ipa"))
    return kJapanese;
  const std::string dv = "/usr/share/fonts/truetype/dejavu/";
  std::string file = dv + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  return exists(file) ? file : dv + "DejaVuSans.ttf";
}

HFONT make_font(const LOGFONTW& lf) {
  HFONT h = CreateFontIndirectW(&lf);
  if (!h) return nullptr;
  Font f;
  f.face = std::u16string(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  // A negative height is the em; a positive one the cell, about 1.2 ems.
  f.pixels = lf.lfHeight < 0 ? -lf.lfHeight : std::max(1, lf.lfHeight * 5 / 6);
  if (f.pixels == 0) f.pixels = 11;
  f.bold = lf.lfWeight >= 600;
  std::lock_guard<std::mutex> guard(g_lock);
  fonts()[h] = f;
  return h;
}

HFONT default_font() {
  static HFONT f = [] {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = 400;
    std::u16string face = u"MS Shell Dlg";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return make_font(lf);
  }();
  return f;
}

Font font_of(HFONT h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = fonts().find(h);
  return it == fonts().end() ? Font() : it->second;
}

int line_height(const Font& f) {
  std::lock_guard<std::mutex> guard(g_lock);
  Glyphs g = faces_for(f);
  if (!g.main) return f.pixels + f.pixels / 4;
  FT_Set_Pixel_Sizes(g.main, 0, static_cast<FT_UInt>(std::max(f.pixels, 1)));
  return static_cast<int>((g.main->size->metrics.ascender - g.main->size->metrics.descender + 63) >> 6);
}

int ascent(const Font& f) {
  std::lock_guard<std::mutex> guard(g_lock);
  Glyphs g = faces_for(f);
  if (!g.main) return f.pixels;
  FT_Set_Pixel_Sizes(g.main, 0, static_cast<FT_UInt>(std::max(f.pixels, 1)));
  return static_cast<int>((g.main->size->metrics.ascender + 63) >> 6);
}

int text_width(const Font& f, std::u16string_view s) {
  std::lock_guard<std::mutex> guard(g_lock);
  Glyphs g = faces_for(f);
  int w = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t c = next_char(s, i);
    if (FT_Face face = load(g, f, c, false)) w += static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  return w;
}

std::u16string strip_prefix(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out += s[i];
  }
  return out;
}

void text(HDC dc, int x, int y, std::u16string_view s, const Font& f, COLORREF color, const RECT& clip,
          bool prefix) {
  Surface* sf = surface_of(dc);
  if (!sf || !sf->bits) return;
  int base = y + ascent(f);
  RECT c{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, sf->width),
         std::min<LONG>(clip.bottom, sf->height)};
  int cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
  std::lock_guard<std::mutex> guard(g_lock);
  Glyphs g = faces_for(f);
  int pen = x;
  bool underlineNext = false;
  for (size_t i = 0; i < s.size();) {
    char32_t ch = next_char(s, i);
    if (prefix && ch == u'&') {
      if (i < s.size() && s[i] == u'&') {
        ++i;
      } else {
        underlineNext = true;
        continue;
      }
    }
    FT_Face face = load(g, f, ch, true);
    if (!face) continue;
    FT_GlyphSlot gs = face->glyph;
    const FT_Bitmap& bm = gs->bitmap;
    int left = pen + gs->bitmap_left, top = base - gs->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      int py = top + static_cast<int>(row);
      if (py < c.top || py >= c.bottom) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        int px = left + static_cast<int>(col);
        if (px < c.left || px >= c.right) continue;
        unsigned a = bm.buffer[row * bm.pitch + col];
        if (!a) continue;
        uint32_t& d = sf->bits[static_cast<size_t>(py) * sf->width + px];
        int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        dr += ((cr - dr) * static_cast<int>(a) + 127) / 255;
        dg += ((cg - dg) * static_cast<int>(a) + 127) / 255;
        db += ((cb - db) * static_cast<int>(a) + 127) / 255;
        d = (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) | static_cast<uint32_t>(db);
      }
    }
    int adv = static_cast<int>((gs->advance.x + 32) >> 6);
    if (underlineNext) {
      int uy = base + 1;
      if (uy >= c.top && uy < c.bottom)
        for (int px = std::max<int>(pen, c.left); px < std::min<int>(pen + adv, c.right); ++px)
          sf->bits[static_cast<size_t>(uy) * sf->width + px] = (cr << 16) | (cg << 8) | cb;
      underlineNext = false;
    }
    pen += adv;
  }
}

void fill(HDC dc, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(color);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(b);
}

void frame(HDC dc, const RECT& r, COLORREF color) {
  fill(dc, {r.left, r.top, r.right, r.top + 1}, color);
  fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
  fill(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
  fill(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

void edge(HDC dc, const RECT& r, bool sunken, bool deep) {
  COLORREF light = sys_color(COLOR_BTNHIGHLIGHT), dark = sys_color(COLOR_BTNSHADOW);
  COLORREF tl = sunken ? dark : light, br = sunken ? light : sys_color(COLOR_3DDKSHADOW);
  fill(dc, {r.left, r.top, r.right, r.top + 1}, tl);
  fill(dc, {r.left, r.top, r.left + 1, r.bottom}, tl);
  fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, br);
  fill(dc, {r.right - 1, r.top, r.right, r.bottom}, br);
  if (deep) {
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    COLORREF tl2 = sunken ? sys_color(COLOR_3DDKSHADOW) : sys_color(COLOR_BTNFACE);
    COLORREF br2 = sunken ? sys_color(COLOR_BTNFACE) : dark;
    fill(dc, {in.left, in.top, in.right, in.top + 1}, tl2);
    fill(dc, {in.left, in.top, in.left + 1, in.bottom}, tl2);
    fill(dc, {in.left, in.bottom - 1, in.right, in.bottom}, br2);
    fill(dc, {in.right - 1, in.top, in.right, in.bottom}, br2);
  }
}

void focus_rect(HDC dc, const RECT& r) {
  Surface* sf = surface_of(dc);
  if (!sf || !sf->bits) return;
  auto dot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < sf->width && y < sf->height && ((x + y) & 1) == 0)
      sf->bits[static_cast<size_t>(y) * sf->width + x] ^= 0x00FFFFFF;
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
  for (int y = r.top + 1; y < r.bottom - 1; ++y) dot(r.left, y), dot(r.right - 1, y);
}

COLORREF sys_color(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_BTNFACE:
    default: return RGB(240, 240, 240);
  }
}

}  // namespace pel::user::draw
