// Device bitmaps to and from DIBs, and what GetObjectW tells of objects.
// A read-back at 8 bits or fewer gets a fixed colour table (black and white;
// the 16 VGA colours; system colours around a colour cube and a gray ramp) and
// each pixel the nearest entry, so callers can find those entries in it.
#include <array>
#include <cstring>

#include "dcobjects.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

// Colours are blue-low (0x00RRGGBB), as surfaces hold them.
constexpr ULONG rgb(ULONG r, ULONG g, ULONG b) { return (r << 16) | (g << 8) | b; }

std::vector<ULONG> default_table(UINT bits) {
  if (bits == 1) return {0, 0xFFFFFF};
  std::vector<ULONG> t;
  const std::array<ULONG, 16> vga = {rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
                                     rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
                                     rgb(128, 128, 128), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
                                     rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
  if (bits == 4) return std::vector<ULONG>(vga.begin(), vga.end());
  // 8 bits: the first eight VGA colours, a 6 x 6 x 6 cube, a 32-step gray
  // ramp, then the last eight VGA colours; 256 in all.
  t.assign(vga.begin(), vga.begin() + 8);
  for (ULONG r = 0; r < 6; ++r)
    for (ULONG g = 0; g < 6; ++g)
      for (ULONG b = 0; b < 6; ++b) t.push_back(rgb(r * 51, g * 51, b * 51));
  for (ULONG i = 0; i < 24; ++i) {
    ULONG v = 8 + i * 10;
    t.push_back(rgb(v, v, v));
  }
  t.insert(t.end(), vga.begin() + 8, vga.end());
  return t;
}

// The first entry nearest the colour.
ULONG nearest(const std::vector<ULONG>& table, ULONG c) {
  ULONG best = 0;
  int64_t best_d = INT64_MAX;
  for (size_t i = 0; i < table.size(); ++i) {
    int64_t dr = int64_t((c >> 16) & 0xFF) - int64_t((table[i] >> 16) & 0xFF);
    int64_t dg = int64_t((c >> 8) & 0xFF) - int64_t((table[i] >> 8) & 0xFF);
    int64_t db = int64_t(c & 0xFF) - int64_t(table[i] & 0xFF);
    int64_t d = dr * dr + dg * dg + db * db;
    if (d < best_d) {
      best_d = d;
      best = ULONG(i);
    }
  }
  return best;
}

// The nearest entries of the colours met so far: a picture holds few colours,
// so a conversion searches the table once a colour, not once a pixel.
class NearestCache {
 public:
  explicit NearestCache(const std::vector<ULONG>& table) : table_(table) {}
  ULONG operator()(ULONG c) {
    if (slots_.empty()) slots_.resize(size_t(1) << kBits);
    Slot& s = slots_[(c * 2654435761u) >> (32 - kBits)];
    if (!s.used || s.colour != c) s = Slot{c, nearest(table_, c), true};
    return s.index;
  }

 private:
  static constexpr int kBits = 12;
  struct Slot {
    ULONG colour = 0, index = 0;
    bool used = false;
  };
  const std::vector<ULONG>& table_;
  std::vector<Slot> slots_;
};

// The bitmap behind a handle.
Surface* bitmap_of(HBITMAP hbm) {
  PelGdiObject* o = obj_of(hbm);
  return o && o->kind == PelGdiObject::Bitmap && o->bitmap ? o->bitmap.get() : nullptr;
}

// The colour table sits behind the header, so only real header sizes may
// place it: any other would send the table's reads and writes anywhere.
bool known_size(DWORD size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

bool header_ok(const BITMAPINFOHEADER& h) {
  return known_size(h.biSize) && h.biPlanes == 1 && h.biCompression == BI_RGB &&
         h.biWidth > 0 && h.biHeight != 0 && h.biHeight != INT32_MIN &&
         (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
          h.biBitCount == 32);
}

}  // namespace

// A pixel of a bitmap as a colour.
ULONG pel::gdi::color_at(const Surface& s, LONG x, LONG y) {
  ULONG raw = get_raw(&s.so, x, y);
  switch (s.so.iBitmapFormat) {
    case BMF_1BPP:
    case BMF_4BPP:
    case BMF_8BPP: return raw < s.colors.size() ? s.colors[raw] : 0;
    case BMF_16BPP: return rgb555_to_bgr(raw);
    default: return raw & 0xFFFFFF;
  }
}

extern "C" HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  // A memory DC makes bitmaps like the one it holds (a fresh one holds a
  // monochrome bitmap); printer DCs and the screen make 32-bit ones.
  UINT bits = 32;
  if (hdc) {
    PelGdiDc* dc = dc_of(hdc);
    if (!dc) return nullptr;
    if (!dc->device && dc->bitmap) bits = UINT(format_bpp(dc->bitmap->so.iBitmapFormat));
  }
  HBITMAP bm = CreateBitmap(cx, cy, 1, bits, nullptr);
  if (bm && bits > 1 && bits <= 8) {
    // An indexed bitmap keeps the table of the one its DC holds.
    PelGdiDc* dc = dc_of(hdc);
    bitmap_of(bm)->colors = dc->bitmap->colors;
  }
  return bm;
}

extern "C" int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi,
                         UINT usage) {
  Surface* s = bitmap_of(hbm);
  if (!dc_of(hdc) || !s || !lpbmi || usage != DIB_RGB_COLORS || !known_size(lpbmi->bmiHeader.biSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const LONG sw = s->so.sizlBitmap.cx, sh = s->so.sizlBitmap.cy;
  if (h.biBitCount == 0) {  // the bitmap's own format, no bits
    if (lpvBits) return 0;
    h.biWidth = sw;
    h.biHeight = sh;
    h.biPlanes = 1;
    h.biBitCount = WORD(format_bpp(s->so.iBitmapFormat));
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(((uint64_t(sw) * h.biBitCount + 31) / 32) * 4 * uint64_t(sh));
    h.biClrUsed = 0;
    return 1;
  }
  if (!header_ok(h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The DIB's table: the bitmap's own at its own depth, else the fixed one.
  const UINT bits = h.biBitCount;
  const ULONG own_bits = format_bpp(s->so.iBitmapFormat);
  std::vector<ULONG> table;
  if (bits <= 8) {
    table = own_bits == bits && !s->colors.empty() ? s->colors : default_table(bits);
    table.resize(size_t(1) << bits, 0);
    auto* q = reinterpret_cast<BYTE*>(lpbmi) + h.biSize;
    for (size_t i = 0; i < table.size(); ++i) {
      q[4 * i] = BYTE(table[i]);
      q[4 * i + 1] = BYTE(table[i] >> 8);
      q[4 * i + 2] = BYTE(table[i] >> 16);
      q[4 * i + 3] = 0;
    }
    h.biClrUsed = 0;
  }
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const size_t stride = ((size_t(h.biWidth) * bits + 31) / 32) * 4;
  h.biSizeImage = DWORD(std::min<uint64_t>(uint64_t(stride) * uint64_t(rows), UINT32_MAX));
  if (!lpvBits) return rows;
  // Scan lines count from the DIB's first stored row: the bottom one of a
  // bottom-up DIB.
  if (start >= UINT(rows)) return 0;
  const LONG n = LONG(std::min<uint64_t>(cLines, uint64_t(rows) - start));
  const LONG w = std::min(h.biWidth, sw);
  auto* out = static_cast<BYTE*>(lpvBits);
  // At the bitmap's own depth a row of the DIB is the bitmap's row as it is
  // stored (a 32-bit one's alpha too, as a layered window's source needs):
  // copied whole, since a wide bitmap has millions of pixels a row. Moved,
  // not copied: a section read back into its own bits keeps them.
  const bool own = own_bits == bits;
  const size_t row_bits = size_t(w) * bits, used = (row_bits + 7) / 8;
  NearestCache index_of(table);
  for (LONG k = 0; k < n; ++k) {
    const LONG line = LONG(start) + k;
    const LONG y = h.biHeight > 0 ? rows - 1 - line : line;  // top-down row of the image
    BYTE* row = out + size_t(k) * stride;
    if (y >= sh) {
      std::memset(row, 0, stride);
      continue;
    }
    if (own) {
      const BYTE* from = static_cast<const BYTE*>(s->so.pvScan0) + ptrdiff_t(y) * s->so.lDelta;
      std::memmove(row, from, used);
      std::memset(row + used, 0, stride - used);
      if (row_bits % 8) row[used - 1] &= BYTE(0xFF00 >> (row_bits % 8));  // no pixels past the width
      continue;
    }
    std::memset(row, 0, stride);
    for (LONG x = 0; x < w; ++x) {
      const ULONG v = color_at(*s, x, y);
      switch (bits) {
        case 1:
          if (index_of(v) & 1) row[x >> 3] |= BYTE(0x80 >> (x & 7));
          break;
        case 4: {
          const ULONG i = index_of(v);
          row[x >> 1] |= BYTE((x & 1) ? i : i << 4);
          break;
        }
        case 8: row[x] = BYTE(index_of(v)); break;
        case 24:
          row[3 * x] = BYTE(v);
          row[3 * x + 1] = BYTE(v >> 8);
          row[3 * x + 2] = BYTE(v >> 16);
          break;
        case 32:
          row[4 * x] = BYTE(v);
          row[4 * x + 1] = BYTE(v >> 8);
          row[4 * x + 2] = BYTE(v >> 16);
          break;
      }
    }
  }
  return n;
}

extern "C" int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                         UINT ColorUse) {
  Surface* s = bitmap_of(hbm);
  if (!s || !lpbmi || !lpBits || ColorUse != DIB_RGB_COLORS || !header_ok(lpbmi->bmiHeader)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  (void)hdc;  // colours are the DIB's own; no palette of the DC comes in
  const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (start >= UINT(rows)) return 0;
  const LONG n = LONG(std::min<uint64_t>(cLines, uint64_t(rows) - start));
  // The lines given, as a DIB of their own (same direction and table).
  const size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << h.biBitCount)
                                                           : size_t(1) << h.biBitCount)
                                           : 0;
  std::vector<BYTE> info(h.biSize + 4 * colours);
  std::memcpy(info.data(), lpbmi, info.size());
  auto* sub = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  sub->biHeight = h.biHeight < 0 ? -n : n;
  auto dib = dib_surface(reinterpret_cast<const BITMAPINFO*>(info.data()), lpBits, true);
  if (!dib) return 0;
  const std::vector<ULONG> to_table = s->colors;
  NearestCache index_of(to_table);
  const LONG w = std::min(h.biWidth, s->so.sizlBitmap.cx);
  for (LONG k = 0; k < n; ++k) {
    const LONG line = LONG(start) + k;
    const LONG y = h.biHeight > 0 ? rows - 1 - line : line;
    const LONG dy = h.biHeight > 0 ? n - 1 - k : k;  // the row in the part
    if (y >= s->so.sizlBitmap.cy) continue;
    for (LONG x = 0; x < w; ++x) {
      ULONG c = color_at(*dib, x, dy);
      switch (s->so.iBitmapFormat) {
        case BMF_1BPP:
        case BMF_4BPP:
        case BMF_8BPP: put_raw(&s->so, x, y, index_of(c)); break;
        default: put_raw(&s->so, x, y, c); break;
      }
    }
  }
  return n;
}

extern "C" HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                  const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih) return nullptr;
  const LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  if (pbmih->biHeight == INT32_MIN) return nullptr;
  HBITMAP bm = CreateCompatibleBitmap(hdc, pbmih->biWidth, height);
  if (!bm) return nullptr;
  if ((flInit & CBM_INIT) && pjBits && SetDIBits(hdc, bm, 0, UINT(height), pjBits, pbmi, iUsage) != height) {
    DeleteObject(bm);
    return nullptr;
  }
  return bm;
}

extern "C" int GetObjectW(HGDIOBJ h, int c, void* pv) {
  PelGdiObject* o = obj_of(h);
  if (!o || c < 0) return 0;
  auto answer = [&](const void* rec, int size) {
    if (!pv) return size;
    if (c < size) return 0;
    std::memcpy(pv, rec, size_t(size));
    return size;
  };
  switch (o->kind) {
    case PelGdiObject::Bitmap: {
      if (!o->bitmap) return 0;
      const SURFOBJ& so = o->bitmap->so;
      BITMAP b{};
      b.bmWidth = so.sizlBitmap.cx;
      b.bmHeight = so.sizlBitmap.cy;
      b.bmPlanes = 1;
      b.bmBitsPixel = WORD(format_bpp(so.iBitmapFormat));
      b.bmWidthBytes = LONG(((int64_t(b.bmWidth) * b.bmBitsPixel + 15) / 16) * 2);
      return answer(&b, sizeof b);
    }
    case PelGdiObject::Palette: {
      WORD n = WORD(o->palette.size());
      return answer(&n, sizeof n);
    }
    case PelGdiObject::Font: return answer(&o->font, sizeof o->font);
    case PelGdiObject::Brush: {
      LOGBRUSH lb{};
      lb.lbStyle = o->brush.kind == BrushDesc::Null      ? BS_NULL
                   : o->brush.kind == BrushDesc::Hatch   ? BS_HATCHED
                   : o->brush.kind == BrushDesc::Pattern ? BS_PATTERN
                                                         : BS_SOLID;
      lb.lbColor = o->ref ? o->ref : RGB(BYTE(o->brush.color >> 16), BYTE(o->brush.color >> 8), BYTE(o->brush.color));
      lb.lbHatch = o->brush.hatch;
      return answer(&lb, sizeof lb);
    }
    default: return 0;
  }
}
