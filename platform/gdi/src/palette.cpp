// Logical palettes. The display is true colour, so a palette is a colour
// table: realising maps nothing, and PALETTEINDEX colours are looked up in the
// DC's selected palette when drawn.
#include <cstring>

#include "dcobjects.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace pel::gdi {

// The static colours of a 256-colour display, the palette a DC starts with.
HGDIOBJ default_palette() {
  static HGDIOBJ pal = [] {
    auto* o = new PelGdiObject(PelGdiObject::Palette);
    o->stock = true;
    const BYTE c[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                           {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                           {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                           {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& e : c) o->palette.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
    return obj_new(o);
  }();
  return pal;
}

}  // namespace pel::gdi

namespace {
PelGdiObject* palette_of(HPALETTE h) {
  PelGdiObject* o = obj_of(reinterpret_cast<HGDIOBJ>(h));
  return o && o->kind == PelGdiObject::Palette ? o : nullptr;
}
}  // namespace

extern "C" HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* o = new PelGdiObject(PelGdiObject::Palette);
  o->palette.resize(plpal->palNumEntries);
  std::memcpy(o->palette.data(), plpal->palPalEntry, o->palette.size() * sizeof(PALETTEENTRY));
  return reinterpret_cast<HPALETTE>(obj_new(o));
}

extern "C" HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !palette_of(hPal)) return nullptr;
  // Before any palette of its own, a DC answers the default one.
  HGDIOBJ old = dc->palette ? dc->palette : default_palette();
  dc->palette = reinterpret_cast<HGDIOBJ>(hPal);
  return reinterpret_cast<HPALETTE>(old);
}

extern "C" UINT RealizePalette(HDC hdc) {
  // True colour: no system palette entry changes.
  return dc_of(hdc) ? 0 : GDI_ERROR;
}

extern "C" UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  PelGdiObject* o = palette_of(hpal);
  if (!o) return 0;
  if (!pPalEntries) return UINT(o->palette.size());
  if (iStart >= o->palette.size()) return 0;
  UINT n = UINT(std::min<size_t>(cEntries, o->palette.size() - iStart));
  std::memcpy(pPalEntries, o->palette.data() + iStart, n * sizeof(PALETTEENTRY));
  return n;
}
