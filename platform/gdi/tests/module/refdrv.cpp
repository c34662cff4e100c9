// A rendering module that draws every call into one plain 1-bit page
// (1 = ink), so tests can compare what the engine hands over with what an
// independent renderer draws. Paths are left to the engine.
#include <algorithm>

#include "drvcommon.h"

using namespace testdrv;

namespace {

// Renders bit blits and text into one page-sized ink map that outlives the bands and is sent to
// the printer as an image. Each call clips in surface coordinates through clip_rects, works out a
// colour per pixel, and lets put add the band origin to reach the page, so all bands of a page
// land in the same map. StartPageRef must run first, as it sizes and clears the map. Colours are
// 0xRRGGBB until the last step, where dark_at or dark reduces them to ink or paper.
std::vector<BYTE> g_page;  // one byte a pixel, 1 = ink

// Takes its size from the settings of the moment; they must stay the same until the page is
// finished, as put indexes by the current width.
void page_reset() {
  g_page.assign(size_t(g_settings.width) * size_t(g_settings.height), 0);
}

// Returns the stored value, a palette index for the low depths, without translating it. Callers
// keep x and y inside the bitmap, as nothing is checked here.
ULONG raw_pixel(SURFOBJ* so, LONG x, LONG y) {
  // lDelta is negative for bottom-up bitmaps, so the product has to be signed.
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it right by 5.
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP: return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return row[2 * x] | (row[2 * x + 1] << 8);
    // The bytes lie as blue, green, red and are joined into 0xRRGGBB. The 32-bit case does the
    // same and ignores the fourth byte.
    case BMF_24BPP: return row[3 * x] | (row[3 * x + 1] << 8) | (ULONG(row[3 * x + 2]) << 16);
    case BMF_32BPP: return row[4 * x] | (row[4 * x + 1] << 8) | (ULONG(row[4 * x + 2]) << 16);
    default: return 0;
  }
}

ULONG rop3(ULONG rop, ULONG p, ULONG s, ULONG d) {
  ULONG out = 0;
  // Bit i of the code is the result for the pattern, source and destination bits that i spells out
  // as 4, 2 and 1. For 0xCC the set bits are 2, 3, 6 and 7, the ones with a source of 1, so the
  // result is the source. The mask at the end drops the high byte, which the complements fill.
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return out & 0xFFFFFF;
}

// A plain threshold for text, so glyphs stay solid instead of dithered: grey 127 is ink, grey 128
// is paper.
bool dark(ULONG c) {
  ULONG l = (((c >> 16) & 255) * 300 + ((c >> 8) & 255) * 590 + (c & 255) * 110) / 1000;
  return l < 128;
}

// Greys as a 1-bit printer shows them: an 8x8 ordered dither fixed to the
// page, so black and white stay solid and a grey area gets its share of ink.
bool dark_at(ULONG c, LONG px, LONG py) {
  static const BYTE kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  ULONG l = (((c >> 16) & 255) * 300 + ((c >> 8) & 255) * 590 + (c & 255) * 110) / 1000;
  // Black gives 0, below even the smallest limit of 127, so it is ink everywhere. White gives
  // 16320, above the largest limit of 16192, so it never is. Grey 128 gives 8192, which is below
  // the limits of cells 32 to 63 only, so half the cells get ink.
  return l * 64 < (kBayer[py & 7][px & 7] * 2u + 1) * 255 / 2;
}

std::vector<RECTL> clip_rects(SURFOBJ* so, CLIPOBJ* pco, const RECTL& r) {
  std::vector<RECTL> out;
  RECTL surf{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  // Cuts a rectangle to both the call's area and the surface, and drops it if nothing is left, so
  // callers can loop over the results without further bounds checks.
  auto add = [&](RECTL c) {
    c.left = std::max({c.left, r.left, surf.left});
    c.top = std::max({c.top, r.top, surf.top});
    c.right = std::min({c.right, r.right, surf.right});
    c.bottom = std::min({c.bottom, r.bottom, surf.bottom});
    if (c.left < c.right && c.top < c.bottom) out.push_back(c);
  };
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    add(surf);
  } else if (pco->iDComplexity == DC_RECT) {
    add(pco->rclBounds);
  } else {
    // Laid out as the engine fills it, a count followed by rectangles. A clip with more than 50
    // takes several rounds, and the last round also carries rectangles.
    struct {
      ULONG c;
      RECTL r[50];
    } e;
    CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more;
    do {
      more = CLIPOBJ_bEnum(pco, sizeof e, reinterpret_cast<ULONG*>(&e));
      for (ULONG i = 0; i < e.c; ++i) add(e.r[i]);
    } while (more);
  }
  return out;
}

void put(SURFOBJ* so, LONG x, LONG y, bool ink) {
  Pdev* p = pdev(so);
  LONG px = x + p->band.x, py = y + p->band.y;
  if (px < 0 || py < 0 || px >= g_settings.width || py >= g_settings.height) return;
  g_page[size_t(py) * g_settings.width + px] = ink ? 1 : 0;
}

bool ink_at(SURFOBJ* so, LONG x, LONG y) {
  Pdev* p = pdev(so);
  LONG px = x + p->band.x, py = y + p->band.y;
  // Outside the page there is no ink, so BitBlt takes the destination there as white.
  if (px < 0 || py < 0 || px >= g_settings.width || py >= g_settings.height) return false;
  return g_page[size_t(py) * g_settings.width + px] != 0;
}

// The header of a block of variable length: RealizeBrush allocates room for w * h colours, which
// follow row by row.
struct Pattern {
  LONG w, h;
  ULONG colors[1];
};

ULONG brush_at(BRUSHOBJ* pbo, POINTL* org, LONG x, LONG y) {
  if (!pbo) return 0;
  // 0xFFFFFFFF marks a brush that is not solid; its colours come from the realized pattern.
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor;
  auto* pat = static_cast<Pattern*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (!pat) return 0;
  LONG ox = org ? org->x : 0, oy = org ? org->y : 0;
  // The second remainder keeps the index from going negative: with a width of 8 and origin 0, x =
  // -3 gives -3, then 5.
  LONG px = ((x - ox) % pat->w + pat->w) % pat->w, py = ((y - oy) % pat->h + pat->h) % pat->h;
  return pat->colors[py * pat->w + px];
}

}  // namespace

extern "C" {

// Used in place of the shared StartPage. The map is cleared once per page and not per band, so
// earlier bands survive.
static BOOL StartPageRef(SURFOBJ* so) {
  log("DrvStartPage");
  page_reset();
  return TRUE;
}

static BOOL BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                   RECTL* r, POINTL* sp, POINTL* mp, BRUSHOBJ* pbo, POINTL* borg, ULONG rop4) {
  log("DrvBitBlt rop=" + hexs(rop4));
  if (!trg || !r) return FALSE;
  // The corners may come in reverse order. They are sorted for clipping, and source and mask
  // offsets are counted from the sorted top left.
  RECTL t{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
          std::max(r->top, r->bottom)};
  for (const RECTL& c : clip_rects(trg, pco, t))
    for (LONG y = c.top; y < c.bottom; ++y)
      for (LONG x = c.left; x < c.right; ++x) {
        // The low byte applies where the mask is set, the high byte where it is clear or does not
        // reach. With 0xAACC, set pixels take the source and the others keep the destination.
        ULONG rop = rop4 & 0xFF;
        if (mask && mp) {
          LONG mx = mp->x + x - t.left, my = mp->y + y - t.top;
          if (!(mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy &&
                raw_pixel(mask, mx, my)))
            rop = (rop4 >> 8) & 0xFF;
        }
        ULONG s = 0;
        if (src && sp) {
          LONG sx = sp->x + x - t.left, sy = sp->y + y - t.top;
          if (sx >= 0 && sy >= 0 && sx < src->sizlBitmap.cx && sy < src->sizlBitmap.cy)
            s = XLATEOBJ_iXlate(xlo, raw_pixel(src, sx, sy));
          // Without a colour table a 1-bit pixel is still 0 or 1, so it is widened to black or
          // white before the raster operation.
          if (src->iBitmapFormat == BMF_1BPP && (!xlo || !(xlo->flXlate & XO_TABLE)))
            s = s ? 0xFFFFFF : 0;
        }
        // The page remembers only ink or paper, so an earlier grey is read back as its separate
        // black and white dots.
        ULONG d = ink_at(trg, x, y) ? 0 : 0xFFFFFF;
        // The dither takes page coordinates, so its pattern runs on unbroken from one band to the
        // next.
        put(trg, x, y,
            dark_at(rop3(rop, brush_at(pbo, borg, x, y), s, d), x + pdev(trg)->band.x,
                    y + pdev(trg)->band.y));
      }
  return TRUE;
}

static BOOL CopyBits(SURFOBJ* trg, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* r,
                     POINTL* sp) {
  log("DrvCopyBits");
  POINTL zero{0, 0};
  // Both halves of 0xCCCC copy the source, so no mask or brush is needed. BitBlt logs a line of
  // its own after this one.
  return BitBlt(trg, src, nullptr, pco, xlo, r, sp ? sp : &zero, nullptr, nullptr, nullptr,
                0xCCCC);
}

static BOOL StretchBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                       COLORADJUSTMENT* ca, POINTL* ht, RECTL* rd, RECTL* rs, POINTL* mp,
                       ULONG mode) {
  log("DrvStretchBlt mode=" + std::to_string(mode));
  return EngStretchBlt(trg, src, mask, pco, xlo, ca, ht, rd, rs, mp, mode);
}

static BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* fo, CLIPOBJ* pco, RECTL*, RECTL* op,
                    BRUSHOBJ* fore, BRUSHOBJ* opq, POINTL* borg, ULONG) {
  log("DrvTextOut");
  if (!so || !str || !fo) return FALSE;
  // The background goes down before the glyphs, which it would otherwise cover; 0xF0F0 paints the
  // brush alone.
  if (op) BitBlt(so, nullptr, nullptr, pco, nullptr, op, nullptr, nullptr, opq, borg, 0xF0F0);
  // Light text removes ink, so white letters show on a black ground.
  bool ink = dark(fore ? fore->iSolidColor : 0);
  RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  std::vector<RECTL> rects = clip_rects(so, pco, all);
  STROBJ_vEnumStart(str);
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  BOOL more;
  do {
    more = STROBJ_bEnum(str, &n, &gp);
    for (ULONG i = 0; i < n; ++i) {
      GLYPHDATA* gd = nullptr;
      HGLYPH hg = gp[i].hg;
      if (FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 || !gd)
        return FALSE;
      GLYPHBITS* gb = gd->gdf.pgb;
      // Glyph rows are padded to whole bytes: a 10-pixel glyph takes 2 bytes a row.
      LONG row = (gb->sizlBitmap.cx + 7) / 8;
      for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
        for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) {
          if (!(gb->aj[y * row + x / 8] & (0x80 >> (x & 7)))) continue;
          LONG px = gp[i].ptl.x + gb->ptlOrigin.x + x, py = gp[i].ptl.y + gb->ptlOrigin.y + y;
          for (const RECTL& c : rects)
            if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) {
              put(so, px, py, ink);
              // One match is enough; the remaining rectangles cannot change the pixel.
              break;
            }
        }
    }
  } while (more);
  return TRUE;
}

// The page goes to the spooler as a raw PBM image (P4), one per page.
static BOOL SendPage(SURFOBJ* so) {
  log("DrvSendPage");
  Pdev* p = pdev(so);
  // Without a printer the page is simply not sent, and it can still be read through RefDrv_Pixel.
  if (!p || !p->printer) return TRUE;
  const LONG w = g_settings.width, h = g_settings.height;
  std::string out = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  // An 800 x 1000 page has rows of 100 bytes after a 12-byte header, 100012 bytes in all. In P4 a
  // 1 is black, so ink bits go in unchanged.
  const size_t row = size_t(w + 7) / 8, head = out.size();
  out.resize(head + row * size_t(h), '\0');
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if (g_page[size_t(y) * w + x]) out[head + size_t(y) * row + size_t(x / 8)] |= char(0x80 >> (x % 8));
  DWORD written = 0;
  // A short write counts as a failure.
  return EngWritePrinter(p->printer, out.data(), DWORD(out.size()), &written) && written == out.size();
}

static BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pat, SURFOBJ*, XLATEOBJ* xlo, ULONG) {
  if (!pat) return FALSE;
  // Larger patterns are cut to their top left 64 x 64 pixels, and brush_at repeats that piece.
  LONG w = std::min<LONG>(pat->sizlBitmap.cx, 64), h = std::min<LONG>(pat->sizlBitmap.cy, 64);
  auto* p = static_cast<Pattern*>(
      BRUSHOBJ_pvAllocRbrush(pbo, ULONG(sizeof(Pattern) + sizeof(ULONG) * size_t(w * h))));
  if (!p) return FALSE;
  p->w = w;
  p->h = h;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // Colours are translated once here, so brush_at can return them as they are.
      ULONG v = XLATEOBJ_iXlate(xlo, raw_pixel(pat, x, y));
      if (pat->iBitmapFormat == BMF_1BPP && (!xlo || !(xlo->flXlate & XO_TABLE)))
        v = v ? 0xFFFFFF : 0;
      p->colors[y * w + x] = v;
    }
  pbo->pvRbrush = p;
  return TRUE;
}

}  // extern "C"

PEL_EXPORT BOOL DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
  // The path functions are not listed, which leaves paths to the engine. Static, as the engine
  // keeps using the table after this returns.
  static DRVFN table[] = {
      {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(&EnablePDEV)},
      {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(&CompletePDEV)},
      {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(&DisablePDEV)},
      {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(&EnableSurface)},
      {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(&DisableSurface)},
      {INDEX_DrvStartDoc, reinterpret_cast<PFN>(&StartDoc)},
      {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&EndDoc)},
      {INDEX_DrvStartPage, reinterpret_cast<PFN>(&StartPageRef)},
      {INDEX_DrvSendPage, reinterpret_cast<PFN>(&SendPage)},
      {INDEX_DrvStartBanding, reinterpret_cast<PFN>(&StartBanding)},
      {INDEX_DrvNextBand, reinterpret_cast<PFN>(&NextBand)},
      {INDEX_DrvBitBlt, reinterpret_cast<PFN>(&BitBlt)},
      {INDEX_DrvCopyBits, reinterpret_cast<PFN>(&CopyBits)},
      {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(&StretchBlt)},
      {INDEX_DrvTextOut, reinterpret_cast<PFN>(&TextOut)},
      {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(&RealizeBrush)},
  };
  if (version < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || !ded) return FALSE;
  ded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  ded->c = sizeof table / sizeof table[0];
  ded->pdrvfn = table;
  return TRUE;
}

PEL_EXPORT void DrvDisableDriver() {}

// The page as drawn so far: 1 = ink.
PEL_EXPORT int RefDrv_Pixel(LONG x, LONG y) {
  // -1 also means that no page of the current size exists, either because none was started or
  // because the settings have changed since.
  if (x < 0 || y < 0 || x >= g_settings.width || y >= g_settings.height ||
      g_page.size() != size_t(g_settings.width) * size_t(g_settings.height))
    return -1;
  return g_page[size_t(y) * g_settings.width + x];
}
