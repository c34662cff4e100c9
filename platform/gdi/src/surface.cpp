// Surfaces and palettes the engine owns, and the pixel access every engine
// drawing path uses.
#include <cstring>
#include <mutex>
#include <set>

#include "engine.h"
#include "platform/winerror.h"

namespace pel::gdi {

namespace {
// A handle is the object's own address, and membership in one of these sets is what makes it
// valid. The sets are searched before the pointer is followed, so a stale or foreign handle is
// turned down without being read. The mutex guards the sets, not the fields of the objects in
// them.
std::mutex g_mutex;
std::set<Surface*> g_surfaces;  // device surfaces handed out by handle
std::set<Palette*> g_palettes;
}  // namespace

// 0 stands for a format with no pixel size here, such as the run-length ones; make_bitmap and
// EngCreateDeviceSurface refuse a format on that answer.
ULONG format_bpp(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

ULONG bpp_format(ULONG bpp) {
  switch (bpp) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 16: return BMF_16BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
  }
}

// The caller owns the result through the unique_ptr. It is not entered in g_surfaces, so
// surface_of(HSURF) and EngDeleteSurface do not accept its hsurf, and the latter cannot delete it
// a second time.
std::unique_ptr<Surface> make_bitmap(LONG cx, LONG cy, ULONG format) {
  ULONG bpp = format_bpp(format);
  if (!bpp || cx <= 0 || cy <= 0 || cx > 1 << 20 || cy > 1 << 20) return nullptr;
  auto s = std::make_unique<Surface>();
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  LONG stride = LONG(((uint64_t(cx) * bpp + 31) / 32) * 4);
  if (uint64_t(stride) * uint64_t(cy) > (uint64_t(1) << 31)) return nullptr;
  s->data.assign(size_t(stride) * cy, 0);
  s->so.sizlBitmap = SIZEL{cx, cy};
  s->so.cjBits = ULONG(s->data.size());
  // Both pointers lead into data, so the vector must not be resized while so is in use. Row 0
  // comes first in memory, which is why pvScan0 equals pvBits and lDelta is positive.
  s->so.pvBits = s->data.data();
  s->so.pvScan0 = s->data.data();
  s->so.lDelta = stride;
  s->so.iBitmapFormat = format;
  s->so.iType = STYPE_BITMAP;
  s->so.fjBitmap = BMF_TOPDOWN;
  s->so.hsurf = reinterpret_cast<HSURF>(s.get());
  return s;
}

// The cast holds only for a SURFOBJ that sits at the start of a Surface. Nothing is looked up,
// unlike in the overload for handles, so a SURFOBJ built on its own must not be passed.
Surface* surface_of(SURFOBJ* so) { return reinterpret_cast<Surface*>(so); }

Surface* surface_of(HSURF h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* s = reinterpret_cast<Surface*>(h);
  return g_surfaces.count(s) ? s : nullptr;
}

// Neither this nor put_raw checks x and y against the bitmap; the caller clips first. The value is
// the stored one, a palette index or packed colour, with no translation.
ULONG get_raw(const SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP: return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP: return row[3 * x] | (row[3 * x + 1] << 8) | (ULONG(row[3 * x + 2]) << 16);
    case BMF_32BPP:
      // The fourth byte is left out, so a 32-bit pixel compares equal whatever its unused byte
      // holds.
      return row[4 * x] | (row[4 * x + 1] << 8) | (ULONG(row[4 * x + 2]) << 16);
    default: return 0;
  }
}

void put_raw(SURFOBJ* so, LONG x, LONG y, ULONG v) {
  BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_1BPP:
      if (v & 1)
        row[x >> 3] |= BYTE(0x80 >> (x & 7));
      else
        row[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
      break;
    // Two pixels share a byte, the even x in the high half, so the neighbour's half is masked and
    // kept.
    case BMF_4BPP:
      row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | (v & 0xF))
                            : BYTE((row[x >> 1] & 0x0F) | ((v & 0xF) << 4));
      break;
    case BMF_8BPP: row[x] = BYTE(v); break;
    case BMF_16BPP:
      row[2 * x] = BYTE(v);
      row[2 * x + 1] = BYTE(v >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
      break;
    case BMF_32BPP:
      row[4 * x] = BYTE(v);
      row[4 * x + 1] = BYTE(v >> 8);
      row[4 * x + 2] = BYTE(v >> 16);
      row[4 * x + 3] = 0;
      break;
    default: break;
  }
}

std::string hex(ULONG v) {
  char b[16];
  snprintf(b, sizeof b, "0x%X", v);
  return b;
}

}  // namespace pel::gdi

using namespace pel::gdi;

extern "C" HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                     FLONG flGreen, FLONG flBlue) {
  trace("EngCreatePalette " + hex(iMode) + " " + std::to_string(cColors));
  if (iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (iMode == PAL_INDEXED && cColors && !pulColors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new Palette;
  p->mode = iMode;
  // The colours are copied, so the caller's array may go after the call. An indexed palette of no
  // colours is allowed, with or without a pointer.
  if (iMode == PAL_INDEXED) p->colors.assign(pulColors, pulColors + cColors);
  // The three masks take the place of colours, in the order red, green, blue; the PAL_RGB and
  // PAL_BGR modes leave the list as it was constructed.
  if (iMode == PAL_BITFIELDS) p->colors = {flRed, flGreen, flBlue};
  std::lock_guard<std::mutex> lock(g_mutex);
  g_palettes.insert(p);
  return reinterpret_cast<HPALETTE>(p);
}

extern "C" BOOL EngDeletePalette(HPALETTE hpal) {
  trace("EngDeletePalette");
  auto* p = reinterpret_cast<Palette*>(hpal);
  std::lock_guard<std::mutex> lock(g_mutex);
  // Erasing comes first and decides: a second call with the same handle finds nothing and returns
  // FALSE before the delete.
  if (!g_palettes.erase(p)) return FALSE;
  delete p;
  return TRUE;
}

extern "C" HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  trace("EngCreateDeviceSurface " + std::to_string(sizl.cx) + "x" + std::to_string(sizl.cy) +
        " " + std::to_string(iFormatCompat));
  if (sizl.cx <= 0 || sizl.cy <= 0 || !format_bpp(iFormatCompat)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* s = new Surface;
  s->so.dhsurf = dhsurf;
  s->so.hsurf = reinterpret_cast<HSURF>(s);
  // This holds the surface's own handle value only until EngAssociateSurface puts the device's
  // dhpdev here.
  s->so.dhpdev = reinterpret_cast<DHPDEV>(dhsurf);
  s->so.sizlBitmap = sizl;
  s->so.iBitmapFormat = iFormatCompat;
  s->so.iType = STYPE_DEVICE;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_surfaces.insert(s);
  return s->so.hsurf;
}

extern "C" BOOL EngDeleteSurface(HSURF hsurf) {
  trace("EngDeleteSurface");
  auto* s = reinterpret_cast<Surface*>(hsurf);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_surfaces.erase(s)) return FALSE;
  delete s;
  return TRUE;
}

extern "C" BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  trace("EngAssociateSurface " + hex(flHooks));
  Surface* s = surface_of(hsurf);
  Device* d = device_of(hdev);
  // Both handles are checked before a field is written, so a refused call leaves the surface as it
  // was.
  if (!s || !d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->hooks = flHooks;
  s->device = d;
  s->so.hdev = hdev;
  s->so.dhpdev = d->dhpdev;
  return TRUE;
}

extern "C" BOOL EngMarkBandingSurface(HSURF hsurf) {
  trace("EngMarkBandingSurface");
  Surface* s = surface_of(hsurf);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->banding = true;
  return TRUE;
}
