/*
 * Paints into 32-bit memory surfaces and supplies the fonts and system colours that painting uses.
 * Constructing a Surface records its DC in a process-wide map; fill, text and focus_rect look the
 * DC up there to reach the pixels directly. For a DC without pixels, fill falls back to a GDI
 * brush, while text and focus_rect draw nothing. Frames and edges are built from one-pixel fills,
 * so they follow the same route. One mutex guards both the map and the font cache.
 */
#include "draw.h"

#include "platform/present.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace pel::user::draw {

namespace {

// Not recursive: surface_of, make_font and the first default_font call take it, so none of them
// may be called with it held.
std::mutex g_lock;
// Callers hold g_lock. The map is never freed, so a Surface destroyed during static teardown can
// still unregister.
std::map<HDC, Surface*>& surfaces() {
  static auto* m = new std::map<HDC, Surface*>;
  return *m;
}

}  // namespace

Surface::Surface(int w, int h) : width(std::max(w, 1)), height(std::max(h, 1)) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  // Negative height makes the rows run top-down, so pixel (x, y) is bits[y * width + x]; 32-bit
  // rows need no padding.
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  dc = CreateCompatibleDC(nullptr);
  void* p = nullptr;
  if (width <= kPelMaxSurfaceSide && height <= kPelMaxSurfaceSide)
    bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
  // Stays null when the bitmap was too large or could not be created; the drawing functions test
  // for this.
  bits = static_cast<uint32_t*>(p);
  if (dc && bitmap) oldBitmap = SelectObject(dc, bitmap);
  std::lock_guard<std::mutex> guard(g_lock);
  surfaces()[dc] = this;
}

Surface::~Surface() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Unregistered before DeleteDC, since GDI may reuse the handle value at once and a new
    // Surface's entry must not be the one erased.
    surfaces().erase(dc);
  }
  // The DC goes first: a bitmap still selected into one cannot be deleted.
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
}

// The lock covers only the lookup, so the caller must keep the Surface alive while using the
// pointer.
Surface* surface_of(HDC dc) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = surfaces().find(dc);
  return it == surfaces().end() ? nullptr : it->second;
}

HFONT make_font(const LOGFONTW& lf) {
  // Dialogs of one template font share its handle, which lasts the process.
  static auto* made = new std::map<std::u16string, HFONT>;
  // The key is the whole structure as raw units, including whatever follows the face name's
  // terminator, so zero a LOGFONTW before filling it or equal fonts get separate handles.
  std::u16string key(reinterpret_cast<const char16_t*>(&lf), sizeof lf / sizeof(char16_t));
  std::lock_guard<std::mutex> guard(g_lock);
  HFONT& h = (*made)[key];
  // A failed creation leaves null in the map, and the next call with the same key tries again.
  if (!h) h = CreateFontIndirectW(&lf);
  return h;
}

HFONT default_font() {
  static HFONT f = [] {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = 400;
    std::u16string face = u"MS Shell Dlg";
    // Copies no terminator; the zeroed structure already supplies it.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return make_font(lf);
  }();
  return f;
}

// Asked of the graphics layer, which holds every font however it was made
// (CreateFontIndirectW, CreateFontW, a class library's CFont).
Font font_of(HFONT h) {
  LOGFONTW lf{};
  // A null handle, or one that does not yield a full LOGFONTW, gives a default Font.
  if (!h || GetObjectW(h, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return Font();
  return pel::screentext::spec_of(lf);
}

int line_height(const Font& f) { return pel::screentext::line_height(f); }

int ascent(const Font& f) { return pel::screentext::ascent(f); }

int text_width(const Font& f, std::u16string_view s) { return pel::screentext::text_width(f, s); }

std::u16string strip_prefix(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips the mark and keeps what follows, so "&&" gives "&" and "E&xit" gives "Exit"; a lone
    // '&' at the end is dropped.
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
  int underline = -1;
  std::u16string plain;
  if (prefix) {
    // "&x" underlines x; "&&" is one '&'.
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'&') {
        if (++i >= s.size()) break;
        // An index into the stripped text: "E&xit" becomes "Exit" with underline 1. With several
        // marks the last one wins.
        if (s[i] != u'&') underline = static_cast<int>(plain.size());
      }
      plain += s[i];
    }
    // s now views plain, which is why plain is declared outside this block.
    s = plain;
  }
  pel::screentext::Pixels px{sf->bits, sf->width, sf->height, sf->width};
  pel::screentext::draw(px, clip, x, y, s, f, color, underline);
}

void fill(HDC dc, const RECT& r, COLORREF color) {
  // Empty or inverted rectangles paint nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (Surface* sf = surface_of(dc); sf && sf->bits) {
    // Straight into the pixels: the engine's blit goes pixel by pixel.
    RECT c = sf->clip.right > sf->clip.left ? sf->clip : RECT{0, 0, sf->width, sf->height};
    // Limits the span to the update rectangle, or the whole surface when none is set, and then to
    // the surface itself, because the writes below have no bounds check.
    LONG left = std::max({r.left, c.left, LONG{0}}), right = std::min({r.right, c.right, static_cast<LONG>(sf->width)});
    LONG top = std::max({r.top, c.top, LONG{0}}), bottom = std::min({r.bottom, c.bottom, static_cast<LONG>(sf->height)});
    // COLORREF keeps red in the low byte and the surface keeps blue there, so the two swap: RGB(0,
    // 120, 215) is 0x00D77800 and is stored as 0x000078D7.
    uint32_t v = (static_cast<uint32_t>(color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    for (LONG y = top; y < bottom && left < right; ++y)
      std::fill(sf->bits + static_cast<size_t>(y) * sf->width + left, sf->bits + static_cast<size_t>(y) * sf->width + right, v);
    return;
  }
  HBRUSH b = CreateSolidBrush(color);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  // The brush must be out of the DC before it can be deleted.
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
  // Painted after the top and left, so the top-right and bottom-left corners take the bottom-right
  // colour.
  fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, br);
  fill(dc, {r.right - 1, r.top, r.right, r.bottom}, br);
  if (deep) {
    // The second ring lies one pixel inside the first. Raised, it runs from button face to shadow;
    // sunken, from dark shadow to button face.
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
    // Every other pixel by surface coordinates, inverted by XOR, so drawing the same rectangle
    // again restores what was there.
    if (x >= 0 && y >= 0 && x < sf->width && y < sf->height && ((x + y) & 1) == 0)
      sf->bits[static_cast<size_t>(y) * sf->width + x] ^= 0x00FFFFFF;
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
  // Leaves out the corner rows, which the loop above has done; a second XOR would undo them.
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
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    // The rest of Windows 10's default scheme, for pages that name them.
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT:
    case COLOR_CAPTIONTEXT:
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(67, 78, 84);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    case COLOR_MENUHILIGHT: return RGB(51, 153, 255);
    case COLOR_MENU:
    case COLOR_MENUBAR:
    case COLOR_BTNFACE:
    // An index not listed gets the button face grey.
    default: return RGB(240, 240, 240);
  }
}

}  // namespace pel::user::draw
