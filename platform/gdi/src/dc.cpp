// Device contexts: printer DCs drive their rendering module (documents,
// pages, the recorded page replayed band by band); memory DCs draw into
// their selected bitmap at once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "dcobjects.h"
#include "engine.h"
#include "journal.h"
#include "platform/gdispool.h"
#include "platform/screentext.h"
#include "platform/winddiui.h"
#include "platform/wingdi.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

// Guards the three registries below, not the contents of the DCs and objects in them. It is not
// recursive, and dc_of, obj_of and obj_new each take it themselves, so code that already holds it
// must not call them, nor stock, default_font or default_bitmap, which register objects on first
// use.
std::mutex g_mutex;
std::set<PelGdiDc*> g_dcs;
std::set<PelGdiObject*> g_objects;

}  // namespace

namespace pel::gdi {

// Turns a handle into its DC by looking the pointer value up in the registry, so a value that is
// not registered is refused without being dereferenced. The exported calls start here; null and
// deleted handles miss as well, and the miss sets the last error.
PelGdiDc* dc_of(HDC h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_dcs.count(h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return h;
}

// Same lookup for objects, but a miss leaves the last error alone. Callers still have to check the
// kind, because brushes, pens, fonts, bitmaps, regions, palettes and icons share one registry.
PelGdiObject* obj_of(HGDIOBJ h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_objects.count(h) ? h : nullptr;
}

// Makes an object visible to obj_of. Creators call it last, once the object is filled in, and from
// then on DeleteObject is what frees it.
HGDIOBJ obj_new(PelGdiObject* o) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_objects.insert(o);
  return o;
}

// Swaps red and blue, since a COLORREF keeps red in its low byte and the engine's colours keep
// blue there: RGB(0x12, 0x34, 0x56) is 0x00563412 and becomes 0x123456. The top byte is dropped,
// and with it any palette marker, which is why brushes and pens also keep the original value in
// ref.
ULONG bgr(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Builds the stock objects on the first call and hands out the same handles afterwards. Indexes
// inside the table that have no object here, such as 1 to 3, answer null just like those outside
// it.
HGDIOBJ stock(int i) {
  static PelGdiObject* objs[DEFAULT_GUI_FONT + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    auto mk_brush = [](BrushDesc::Kind k, ULONG c) {
      auto* o = new PelGdiObject(PelGdiObject::Brush);
      o->stock = true;
      o->brush.kind = k;
      o->brush.color = c;
      return o;
    };
    auto mk_pen = [](bool null, ULONG c) {
      auto* o = new PelGdiObject(PelGdiObject::Pen);
      o->stock = true;
      o->pen.null = null;
      o->pen.color = c;
      return o;
    };
    objs[WHITE_BRUSH] = mk_brush(BrushDesc::Solid, 0xFFFFFF);
    objs[BLACK_BRUSH] = mk_brush(BrushDesc::Solid, 0);
    objs[NULL_BRUSH] = mk_brush(BrushDesc::Null, 0);
    objs[WHITE_PEN] = mk_pen(false, 0xFFFFFF);
    objs[BLACK_PEN] = mk_pen(false, 0);
    objs[NULL_PEN] = mk_pen(true, 0);
    auto* gui = new PelGdiObject(PelGdiObject::Font);
    gui->stock = true;
    // A negative height asks for the character height rather than the cell height: 8 points at 96
    // dpi are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    gui->font.lfHeight = -11;
    gui->font.lfWeight = FW_NORMAL;
    gui->font.lfCharSet = DEFAULT_CHARSET;
    // The size of the literal includes its terminator, so the face name is copied complete with
    // its closing zero.
    std::memcpy(gui->font.lfFaceName, u"MS Shell Dlg", sizeof u"MS Shell Dlg");
    objs[DEFAULT_GUI_FONT] = gui;
    // Registration lets obj_of accept these handles like any other, while the stock mark makes
    // DeleteObject answer TRUE and leave them alone.
    for (auto* o : objs)
      if (o) obj_new(o);
  });
  return (i >= 0 && i <= DEFAULT_GUI_FONT) ? objs[i] : nullptr;
}

// The font a DC starts with, made once and shared by all DCs. It is marked as stock so that an
// application deleting the handle it got back from SelectObject does not pull it away from the
// others.
HGDIOBJ default_font() {
  static PelGdiObject* f = [] {
    auto* o = new PelGdiObject(PelGdiObject::Font);
    o->stock = true;
    o->font.lfHeight = 0;
    o->font.lfWeight = FW_NORMAL;
    obj_new(o);
    return o;
  }();
  return f;
}

// The 1 x 1 monochrome bitmap a new memory DC holds until the caller
// selects its own; selecting one answers this, to be put back later.
HGDIOBJ default_bitmap() {
  // One bitmap serves every new memory DC, so they share its single pixel until each selects a
  // bitmap of its own.
  static PelGdiObject* b = [] {
    auto* o = new PelGdiObject(PelGdiObject::Bitmap);
    o->stock = true;
    o->bitmap.reset(make_bitmap(1, 1, BMF_1BPP).release());
    o->bitmap->colors = {0, 0xFFFFFF};
    obj_new(o);
    return o;
  }();
  return b;
}

// The surface drawing goes to: the driver's for a printer DC, the selected bitmap's for a memory
// DC. Null is possible in both cases, so callers that touch the surface have to test for it.
SURFOBJ* dc_surface(PelGdiDc* dc) {
  if (dc->device) {
    Surface* s = surface_of(dc->device->surface);
    return s ? &s->so : nullptr;
  }
  return dc->bitmap ? &dc->bitmap->so : nullptr;
}

// Fetches a driver entry point by its index, typed as the caller names it. A memory DC has no
// driver and gets null, and callers treat null as a step the driver does not take part in.
template <class F>
F drv(PelGdiDc* dc, ULONG index) {
  return dc->device ? dc->device->driver->get<F>(index) : nullptr;
}

std::u16string wstr(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// Records a drawing call of a printer DC, or draws it at once on a memory DC.
BOOL submit(PelGdiDc* dc, std::unique_ptr<Record> rec) {
  // The clip is stored with the record, because on a printer DC the record is played at EndPage,
  // when the DC may long have another clip.
  rec->clip = dc->clip;
  if (dc->device) {
    // Printer output is accepted between StartPage and EndPage; outside a page there is no journal
    // that would be played.
    if (!dc->in_page) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    dc->journal.push_back(std::move(rec));
    return TRUE;
  }
  SURFOBJ* so = dc_surface(dc);
  if (!so) return FALSE;
  // A memory DC goes through the same player as a printer page, with a list of one record and a
  // target that has no device, so both kinds of DC share one drawing path.
  std::vector<std::unique_ptr<Record>> one;
  one.push_back(std::move(rec));
  Target t;
  t.so = so;
  return journal_play(one, t);
}

// Resolves a COLORREF against the DC's palette. PALETTEINDEX(5) is 0x01000005, whose top byte 1
// selects entry 5; any other top byte is cut off, so PALETTERGB(r, g, b) gives the same colour as
// RGB(r, g, b). A missing or empty palette gives black.
COLORREF dc_color(const PelGdiDc* dc, COLORREF c) {
  if ((c >> 24) != 1) return c & 0xFFFFFF;
  // An index past the palette's end is its first entry, as Windows draws it.
  PelGdiObject* pal = obj_of(dc->palette ? dc->palette : default_palette());
  if (!pal || pal->kind != PelGdiObject::Palette || pal->palette.empty()) return 0;
  size_t i = c & 0xFFFF;
  const PALETTEENTRY& e = pal->palette[i < pal->palette.size() ? i : 0];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Takes a copy of the selected brush as it looks on this DC now. Records keep the copy rather than
// the handle, so the application may select or delete brushes before the page is played.
BrushDesc dc_brush(PelGdiDc* dc) {
  PelGdiObject* o = obj_of(dc->brush);
  BrushDesc b = o ? o->brush : BrushDesc{};
  // A palette index stored at creation can be resolved only here, because the same brush may be
  // selected into DCs with different palettes.
  if (o && (o->ref >> 24) == 1) b.color = bgr(dc_color(dc, o->ref));
  // The background colour belongs to the DC and not to the brush, so it is filled in at each use
  // and a later SetBkColor affects the next drawing call.
  b.back = bgr(dc_color(dc, dc->bk_color));
  return b;
}

// The pen's counterpart of dc_brush: a copy with a palette-index colour resolved against this DC.
PenDesc dc_pen(PelGdiDc* dc) {
  PelGdiObject* o = obj_of(dc->pen);
  PenDesc p = o ? o->pen : PenDesc{};
  if (o && (o->ref >> 24) == 1) p.color = bgr(dc_color(dc, o->ref));
  return p;
}

// The engine's mix has one ROP2 for the foreground in the low byte and one for the background in
// the next. Both get the DC's mode: R2_COPYPEN (13) becomes 0x0D0D.
ULONG dc_mix(PelGdiDc* dc) { return ULONG(dc->rop2) | (ULONG(dc->rop2) << 8); }

FLONG dc_fill(PelGdiDc* dc) { return dc->fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE; }

// Whole pixels to 28.4 fixed point, four fraction bits: pixel 3 is 48.
POINTFIX fx(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }
// A logical point of the DC in 28.4 device pixels.
POINTFIX dfx(const PelGdiDc* dc, LONG x, LONG y) { return fx(dev_x(dc, x), dev_y(dc, y)); }

// Turns a finished path into a record holding everything the drawing needs (pen, brush, mix and
// fill mode as they are now) and submits it. The path is expected in device coordinates, since no
// origin is applied here.
BOOL draw_path(PelGdiDc* dc, const Path& p, PathDrawRecord::Kind kind) {
  auto rec = std::make_unique<PathDrawRecord>();
  rec->kind = kind;
  rec->path = p;
  // Recomputes what the path derives from its records; it has to follow any direct change to them.
  path_update(rec->path);
  rec->pen = dc_pen(dc);
  rec->brush = dc_brush(dc);
  rec->mix = dc_mix(dc);
  rec->fill_mode = dc_fill(dc);
  return submit(dc, std::move(rec));
}

// Adds points to the path being built, or draws them as a figure of its own.
BOOL figure(PelGdiDc* dc, const std::vector<POINTFIX>& pts, bool bezier, bool close, bool join,
            PathDrawRecord::Kind kind) {
  if (pts.empty()) return TRUE;
  // Between BeginPath and EndPath nothing is drawn: the points become one more record of the DC's
  // path, and kind is not used because FillPath and its siblings choose it later.
  if (dc->in_path) {
    PathRecord r;
    r.flags = bezier ? PD_BEZIERS : 0;
    r.points = pts;
    // A joining call such as LineTo continues the open figure. When none is open it has to start
    // one, and the current position is put in front as its first point: MoveTo (1, 1) then LineTo
    // (5, 1) gives a record of two points, and a second LineTo adds a record of one.
    if (!join || !dc->figure_open) {
      r.flags |= PD_BEGINSUBPATH;
      if (join) r.points.insert(r.points.begin(), dfx(dc, dc->cur.x, dc->cur.y));
    }
    if (close) r.flags |= PD_CLOSEFIGURE | PD_ENDSUBPATH;
    dc->path.records.push_back(std::move(r));
    // A closed figure takes no more points, so the next joining call begins a new one.
    dc->figure_open = !close;
    return TRUE;
  }
  Path p;
  PathRecord r;
  r.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (bezier ? PD_BEZIERS : 0) | (close ? PD_CLOSEFIGURE : 0);
  r.points = pts;
  // Outside a path each call stands alone, so a joined line brings its start point along every
  // time.
  if (join) r.points.insert(r.points.begin(), dfx(dc, dc->cur.x, dc->cur.y));
  p.records.push_back(std::move(r));
  return draw_path(dc, p, kind);
}

// Takes a printer DC's device down in the reverse order of its making. It does nothing for a
// memory DC, and it also serves open_dc for a device that got only partly enabled, hence the tests
// for each piece.
void close_device(PelGdiDc* dc) {
  Device* d = dc->device;
  if (!d) return;
  if (d->dhpdev) {
    auto disable_surface = d->driver->get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
    auto disable_pdev = d->driver->get<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV);
    // The surface goes before the device record it belongs to.
    if (d->surface && disable_surface) disable_surface(d->dhpdev);
    if (disable_pdev) disable_pdev(d->dhpdev);
  }
  // The device stays registered while the driver's disable calls run, and the driver module is
  // released only after them, since their code lives in it.
  device_register(d, false);
  driver_release(d->driver);
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  // A null printer means that the handle still belongs to someone else; open_dc clears the field
  // for that reason when it fails.
  if (d->printer && h.close_printer) h.close_printer(d->printer);
  delete d;
  dc->device = nullptr;
}

// Enables a device record for the DC's device mode; the DC's device keeps
// its handle across ResetDCW.
DHPDEV enable_pdev(Device* d, std::vector<BYTE>& devmode, const std::u16string& name) {
  auto enable = d->driver->get<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  HSURF patterns[BR_HATCH_COUNT] = {};
  // The driver gets a writable, zero-terminated copy of the name rather than the DC's own string.
  std::vector<WCHAR> dev_name(name.begin(), name.end());
  dev_name.push_back(0);
  GDIINFO gi{};
  DEVINFO di{};
  DHPDEV p = enable(reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, BR_HATCH_COUNT, patterns,
                    sizeof gi, reinterpret_cast<ULONG*>(&gi), sizeof di, &di,
                    reinterpret_cast<HDEV>(d), dev_name.data(), d->printer);
  // The device's capabilities are replaced only on success, so a refused ResetDCW leaves the old
  // ones in place.
  if (p) {
    d->gdi = gi;
    d->dev = di;
  }
  return p;
}

// Produces the device mode to work with as an owned byte vector. An empty result means that the
// caller's device mode was refused; with none given, the printer's default is used, or a bare one
// made here.
std::vector<BYTE> devmode_copy(const DEVMODEW* pdm, const std::u16string& name, HANDLE printer) {
  std::vector<BYTE> out;
  if (pdm) {
    // The driver's private bytes follow the public part, so the copy covers both. The sizes come
    // from the caller, hence the limits: at least a whole DEVMODEW, since later code reads it as
    // one, and at most 65536 bytes in total.
    size_t size = size_t(pdm->dmSize) + pdm->dmDriverExtra;
    if (pdm->dmSize >= sizeof(DEVMODEW) && size <= 65536) {
      out.assign(reinterpret_cast<const BYTE*>(pdm), reinterpret_cast<const BYTE*>(pdm) + size);
      return out;
    }
    return out;
  }
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (h.default_devmode) out = h.default_devmode(printer);
  // A default too short to be read as a DEVMODEW counts as none.
  if (out.size() >= sizeof(DEVMODEW)) return out;
  out.assign(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  // The loop leaves the last character of the field alone, and the zero fill above makes that the
  // terminator for long names.
  for (size_t i = 0; i < name.size() && i + 1 < CCHDEVICENAME; ++i) dm->dmDeviceName[i] = name[i];
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEW);
  return out;
}

// Has the driver create its surface and ties it to the device. On false the callers set the
// surface to null, so that close_device does not ask the driver to disable it.
bool enable_surface(Device* d) {
  auto enable = d->driver->get<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  HSURF s = enable(d->dhpdev);
  d->surface = s;
  Surface* sf = surface_of(s);
  if (!sf) return false;
  if (!sf->device) {  // a driver that did not associate its surface
    sf->device = d;
    sf->so.hdev = reinterpret_cast<HDEV>(d);
  }
  sf->so.dhpdev = d->dhpdev;
  return true;
}

// Copies a rectangle of a surface into a new bitmap of the same format. The rectangle may reach
// past the source; pixels out there are skipped and keep what the new bitmap started with. For a
// source 10 wide, columns 8 to 12 fill just the first two columns of the copy.
std::shared_ptr<Surface> copy_rect(SURFOBJ* src, const RECTL& r) {
  LONG w = r.right - r.left, h = r.bottom - r.top;
  std::shared_ptr<Surface> out(make_bitmap(w, h, src->iBitmapFormat).release());
  if (!out) return out;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      LONG sx = r.left + x, sy = r.top + y;
      if (sx >= 0 && sy >= 0 && sx < src->sizlBitmap.cx && sy < src->sizlBitmap.cy)
        put_raw(&out->so, x, y, get_raw(src, sx, sy));
    }
  // Raw values were copied, so indexed formats need the same colour table to mean the same
  // colours.
  out->colors = surface_of(src)->colors;
  return out;
}

// Makes a monochrome bitmap with 1 where the source pixel has exactly the key colour and 0
// elsewhere. The key is blue-low like the engine's colours, so callers pass it through bgr.
std::shared_ptr<Surface> mono_of(const Surface& src, ULONG key) {
  const LONG w = src.so.sizlBitmap.cx, h = src.so.sizlBitmap.cy;
  std::shared_ptr<Surface> out(make_bitmap(w, h, BMF_1BPP).release());
  if (!out) return out;
  out->colors = {0, 0xFFFFFF};
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // Each pixel is brought to a plain colour before the comparison: indexed formats through the
      // colour table (an index past its end counts as black), 16-bit ones by expansion, the others
      // by dropping the top byte.
      ULONG raw = get_raw(&src.so, x, y), c;
      switch (src.so.iBitmapFormat) {
        case BMF_4BPP:
        case BMF_8BPP: c = raw < src.colors.size() ? src.colors[raw] : 0; break;
        case BMF_16BPP: c = rgb555_to_bgr(raw); break;
        default: c = raw & 0xFFFFFF; break;
      }
      if (c == key) put_raw(&out->so, x, y, 1);
    }
  return out;
}

// Takes the raster operation's code from bits 16 to 23 and uses it for both foreground and
// background, as there is no mask: SRCCOPY, 0x00CC0020, gives 0xCCCC.
ULONG rop4_of(DWORD rop) {
  ULONG r3 = (rop >> 16) & 0xFF;
  return r3 | (r3 << 8);
}

// The common end of the raster calls. Destination coordinates are already device pixels here, and
// src and mask must be copies nobody else changes, because a printer DC keeps them until EndPage.
// A null src goes with operations that read no source.
BOOL blit(PelGdiDc* dc, int xd, int yd, int wd, int hd, std::shared_ptr<Surface> src, RECTL srect,
          std::shared_ptr<Surface> mask, POINTL morg, ULONG rop4) {
  // A null brush paints nothing where the operation needs one.
  BrushDesc brush = dc_brush(dc);
  if (brush.kind == BrushDesc::Null &&
      (rop3_reads_pattern(rop4 & 0xFF) || rop3_reads_pattern((rop4 >> 8) & 0xFF)))
    return TRUE;
  auto rec = std::make_unique<BltRecord>();
  rec->dst = RECTL{xd, yd, xd + wd, yd + hd};
  rec->src = src;
  // The source's colour table becomes the translation to the destination, so StretchBlt can
  // recolour a monochrome source by changing its two table entries beforehand.
  if (src) rec->xlate = src->colors;
  rec->srect = srect;
  rec->mask = mask;
  rec->morg = morg;
  rec->brush = brush;
  rec->rop4 = rop4;
  // The application's mode numbers are mapped by name to the engine's; what remains,
  // STRETCH_ANDSCANS, takes the last branch.
  rec->stretch_mode = dc->stretch_mode == STRETCH_HALFTONE ? HALFTONE
                      : dc->stretch_mode == STRETCH_ORSCANS ? WHITEONBLACK
                      : dc->stretch_mode == STRETCH_DELETESCANS ? COLORONCOLOR
                                                                : BLACKONWHITE;
  return submit(dc, std::move(rec));
}

// A bitmap made from DIB bits: top-down, its colour table blue-low.
std::shared_ptr<Surface> dib_surface(const BITMAPINFO* bmi, const void* bits, bool copy) {
  if (!bmi) return nullptr;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  ULONG format = bpp_format(h.biBitCount);
  // The colour table follows the header, so only the header sizes there
  // are may place it; any other size would send the reads anywhere.
  const bool known_header = h.biSize == 40 || h.biSize == 52 || h.biSize == 56 || h.biSize == 108 || h.biSize == 124;
  if (!known_header || h.biCompression != BI_RGB || !format ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || h.biHeight == INT32_MIN)
    return nullptr;
  // The sign of the height gives the row order, not the size. INT32_MIN was refused above because
  // it has no positive counterpart.
  LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  std::shared_ptr<Surface> s(make_bitmap(h.biWidth, height, format).release());
  if (!s) return s;
  if (h.biBitCount <= 8) {
    // Zero used colours means a full table, and a larger count is cut to what the depth can
    // address: 8 bits with 300 claimed reads 256 entries, 1 bit with 0 reads 2.
    ULONG n = h.biClrUsed ? std::min<ULONG>(h.biClrUsed, 1u << h.biBitCount) : 1u << h.biBitCount;
    const auto* q = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    for (ULONG i = 0; i < n; ++i)
      s->colors.push_back(q[4 * i] | (q[4 * i + 1] << 8) | (ULONG(q[4 * i + 2]) << 16));
  }
  if (h.biHeight > 0) {  // bottom-up rows
    s->top_down = false;
    s->so.pvScan0 = s->data.data() + size_t(s->so.lDelta) * (height - 1);
    s->so.lDelta = -s->so.lDelta;
    s->so.fjBitmap = 0;
  }
  if (bits && copy) std::memcpy(s->data.data(), bits, s->data.size());
  return s;
}

}  // namespace pel::gdi

namespace {

// Tells the printer's configuration module of a DC or document step.
int doc_event(HANDLE printer, HDC dc, int event, ULONG cbIn = 0, void* in = nullptr, ULONG cbOut = 0,
              void* out = nullptr) {
  // Without a hook the answer is "unsupported", which differs from a failure: callers test for
  // DOCUMENTEVENT_FAILURE, so printing works with no configuration module. The module gets the DC
  // and may call back into it, which is why some callers check the DC's state again afterwards.
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  return h.document_event ? h.document_event(printer, dc, event, cbIn, in, cbOut, out) : DOCUMENTEVENT_UNSUPPORTED;
}

// The DC of a device on its device mode, enabled; null when the driver
// refused it. The printer handle stays open either way: the caller's.
HDC open_dc(std::unique_ptr<Device> d, const std::u16string& name, const std::string& module) {
  // Until the device is released into the DC further down, an early return frees it through the
  // unique_ptr; the printer handle is a plain value and is left for the caller to close.
  d->driver = driver_acquire(module);
  if (!d->driver) return nullptr;
  // Registered before the driver is enabled, because the driver receives this pointer as its HDEV
  // and may use it in calls made while enabling.
  device_register(d.get(), true);
  d->dhpdev = enable_pdev(d.get(), d->devmode, name);
  // The DC is made even if enabling failed, so that close_device can do the cleanup for both
  // outcomes.
  auto* dc = new PelGdiDc;
  dc->device = d.release();
  dc->printer_name = name;
  bool ok = dc->device->dhpdev != nullptr;
  if (ok) {
    // The driver learns its final device handle before it is asked for a surface.
    auto complete = dc->device->driver->get<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
    complete(dc->device->dhpdev, reinterpret_cast<HDEV>(dc->device));
    ok = enable_surface(dc->device);
    if (!ok) dc->device->surface = nullptr;
  }
  if (!ok) {
    // Takes the handle out of close_device's reach; CreateDCW closes it on failure, and it must
    // not be closed twice.
    dc->device->printer = nullptr;
    close_device(dc);
    delete dc;
    return nullptr;
  }
  // The defaults are fetched before the lock below is taken, since making them the first time
  // registers objects under the same mutex.
  dc->brush = stock(WHITE_BRUSH);
  dc->pen = stock(BLACK_PEN);
  dc->font = default_font();
  // The handle becomes valid for dc_of only now, with the DC complete.
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dcs.insert(dc);
  return dc;
}

}  // namespace

extern "C" HDC CreateDCW(LPCWSTR lpszDriver, LPCWSTR lpszDevice, LPCWSTR, const DEVMODEW* pdm) {
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  // A printer can be opened only through the spooler hooks, so without these two no printer DC is
  // possible.
  if (!lpszDevice || !h.open_printer || !h.driver_files) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string name = wstr(lpszDevice);
  auto d = std::make_unique<Device>();
  if (!h.open_printer(name, &d->printer)) return nullptr;
  // Kept apart from the device, which is moved into open_dc and may be gone by the time the handle
  // has to be closed. After success the DC's device owns the handle and close_device closes it.
  HANDLE printer = d->printer;
  auto close = [&]() -> HDC {
    if (h.close_printer) h.close_printer(printer);
    return nullptr;
  };
  std::string module, data;
  if (!h.driver_files(printer, &module, &data)) return close();
  d->devmode = devmode_copy(pdm, name, printer);
  if (d->devmode.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return close();
  }
  // The configuration module sees the device mode the DC would use and may
  // hand back one of its own; it hears CREATEDCPOST whenever it heard PRE,
  // with no DC when none was made, so it can free what it handed back.
  std::u16string driver = wstr(lpszDriver);
  DOCEVENT_CREATEDCPRE pre{driver.empty() ? nullptr : driver.data(), name.data(),
                           reinterpret_cast<DEVMODEW*>(d->devmode.data()), FALSE};
  DEVMODEW* handed = nullptr;
  // A failure here ends the call before any driver is loaded.
  if (doc_event(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof handed, &handed) ==
      DOCUMENTEVENT_FAILURE)
    return close();
  HDC dc = nullptr;
  // What the module hands back is its own memory, to be freed at CREATEDCPOST, so it is copied
  // before use. The copy passes the same size checks and an unusable one means no DC, not a return
  // to the device mode sent.
  if (handed) d->devmode = devmode_copy(handed, name, printer);
  if (d->devmode.empty())
    SetLastError(ERROR_INVALID_PARAMETER);
  else
    dc = open_dc(std::move(d), name, module);
  doc_event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof handed, &handed);
  return dc ? dc : close();
}

namespace {

// ResetDCW's work between its two events.
HDC reset_dc(PelGdiDc* dc, std::vector<BYTE> dm) {
  Device* d = dc->device;
  // enable_pdev overwrites both on success, yet the driver can still refuse the change below, and
  // then these put the device back.
  GDIINFO old_gi = d->gdi;
  DEVINFO old_di = d->dev;
  DHPDEV old = d->dhpdev;
  // The new device record is made while the old one still works, both because the reset call takes
  // the two together and because a failure here then leaves the DC as it was.
  DHPDEV fresh = enable_pdev(d, dm, dc->printer_name);
  if (!fresh) return nullptr;
  auto reset = d->driver->get<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  auto disable_surface = d->driver->get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
  auto disable_pdev = d->driver->get<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV);
  // The driver's chance to carry state from the old record to the new. A driver without this entry
  // point accepts by default; a refusal throws the new record away and keeps the old.
  if (reset && !reset(old, fresh)) {
    disable_pdev(fresh);
    d->gdi = old_gi;
    d->dev = old_di;
    return nullptr;
  }
  // From here there is no way back: the old surface and record go first, then the new record takes
  // over and gets its own completion and surface, in the same order as in open_dc.
  disable_surface(old);
  disable_pdev(old);
  d->dhpdev = fresh;
  d->devmode = std::move(dm);
  d->driver->get<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(fresh, reinterpret_cast<HDEV>(d));
  if (!enable_surface(d)) d->surface = nullptr;
  return dc;
}

}  // namespace

extern "C" HDC ResetDCW(HDC hdc, const DEVMODEW* pdm) {
  PelGdiDc* dc = dc_of(hdc);
  // The device mode may change between pages of a document but not inside one, whose journal was
  // recorded for the current surface.
  if (!dc || !dc->device || dc->in_page) return nullptr;
  HANDLE printer = dc->device->printer;
  std::vector<BYTE> dm = devmode_copy(pdm, dc->printer_name, printer);
  if (dm.empty()) return nullptr;
  // As at CREATEDCPRE, the module may hand back the device mode to use.
  DEVMODEW* asked = reinterpret_cast<DEVMODEW*>(dm.data());
  DEVMODEW* handed = nullptr;
  if (doc_event(printer, dc, DOCUMENTEVENT_RESETDCPRE, sizeof asked, &asked, sizeof handed, &handed) ==
      DOCUMENTEVENT_FAILURE)
    return nullptr;
  if (handed) dm = devmode_copy(handed, dc->printer_name, printer);
  HDC result = dm.empty() ? nullptr : reset_dc(dc, std::move(dm));
  // Sent whenever the PRE event was accepted, even if the reset failed, so the module can release
  // what it handed back.
  doc_event(printer, dc, DOCUMENTEVENT_RESETDCPOST, sizeof handed, &handed);
  return result;
}

extern "C" BOOL DeleteDC(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // A document still open is abandoned, not finished. This and the event below need the handle to
  // be valid, so they come before it leaves the registry.
  if (dc->in_doc) AbortDoc(hdc);
  if (dc->device) doc_event(dc->device->printer, dc, DOCUMENTEVENT_DELETEDC);
  {
    // The lock covers just the removal. close_device runs driver code, which must not find the
    // mutex held if it calls back into functions that take it.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dcs.erase(dc);
  }
  close_device(dc);
  delete dc;
  return TRUE;
}

// The DC passed in is ignored: every memory DC starts alike, and its format comes from the bitmap
// selected later.
extern "C" HDC CreateCompatibleDC(HDC) {
  auto* dc = new PelGdiDc;
  dc->bitmap_obj = default_bitmap();
  // The DC keeps both the handle, which SelectObject answers, and a shared reference to the
  // pixels, which drawing uses.
  dc->bitmap = obj_of(dc->bitmap_obj)->bitmap;
  dc->brush = stock(WHITE_BRUSH);
  dc->pen = stock(BLACK_PEN);
  dc->font = default_font();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dcs.insert(dc);
  return dc;
}

namespace {
std::atomic<HDC (*)(HWND)> g_window_dc{nullptr};
std::atomic<int (*)(HWND, HDC)> g_release_window_dc{nullptr};
}  // namespace

extern "C" void pel_gdi_set_window_dc(HDC (*get)(HWND), int (*release)(HWND, HDC)) {
  g_window_dc = get;
  g_release_window_dc = release;
}

extern "C" HDC GetDC(HWND hwnd) {
  // The hook is read once into a local, so the test and the call see the same pointer even if
  // another thread changes it between them.
  if (auto get = g_window_dc.load(); hwnd && get) return get(hwnd);
  return CreateCompatibleDC(nullptr);
}

extern "C" int ReleaseDC(HWND hwnd, HDC hdc) {
  // The window layer is asked first; 0 means that the DC is not one of its own, and it is then
  // deleted as the memory DC GetDC made.
  if (auto release = g_release_window_dc.load())
    if (int done = release(hwnd, hdc)) return done;
  return hdc && DeleteDC(hdc) ? 1 : 0;
}

extern "C" int GetDeviceCaps(HDC hdc, int index) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return 0;
  // A memory DC has no device to describe, so the size and depth come from the selected bitmap and
  // change with it; indexes not listed answer 0.
  if (!dc->device) {
    SURFOBJ* so = dc_surface(dc);
    switch (index) {
      case HORZRES: return so ? so->sizlBitmap.cx : 0;
      case VERTRES: return so ? so->sizlBitmap.cy : 0;
      case BITSPIXEL: return so ? int(format_bpp(so->iBitmapFormat)) : 0;
      case PLANES: return 1;
      default: return 0;
    }
  }
  const GDIINFO& g = dc->device->gdi;
  switch (index) {
    case DRIVERVERSION: return int(g.ulVersion);
    case TECHNOLOGY: return int(g.ulTechnology);
    case HORZSIZE: return int(g.ulHorzSize);
    case VERTSIZE: return int(g.ulVertSize);
    case HORZRES: return int(g.ulHorzRes);
    case VERTRES: return int(g.ulVertRes);
    case BITSPIXEL: return int(g.cBitsPixel);
    case PLANES: return int(g.cPlanes);
    case NUMCOLORS: return int(g.ulNumColors);
    case TEXTCAPS: return int(g.flTextCaps);
    case RASTERCAPS: return int(g.flRaster);
    case ASPECTX: return int(g.ulAspectX);
    case ASPECTY: return int(g.ulAspectY);
    case ASPECTXY: return int(g.ulAspectXY);
    case LOGPIXELSX: return int(g.ulLogPixelsX);
    case LOGPIXELSY: return int(g.ulLogPixelsY);
    case PHYSICALWIDTH: return g.szlPhysSize.cx;
    case PHYSICALHEIGHT: return g.szlPhysSize.cy;
    case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
    default: return 0;
  }
}

extern "C" int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput,
                         char* lpOutData) {
  PelGdiDc* dc = dc_of(hdc);
  // The answers differ on purpose: -1 for a DC or size that makes no sense, 0 for a driver that
  // has no escape function or a DC without a surface.
  if (!dc || !dc->device || cjInput < 0 || cjOutput < 0) return -1;
  auto esc = drv<PFN_DrvEscape>(dc, INDEX_DrvEscape);
  SURFOBJ* so = dc_surface(dc);
  if (!esc || !so) return 0;
  return int(esc(so, ULONG(iEscape), ULONG(cjInput), const_cast<char*>(lpInData), ULONG(cjOutput),
                 lpOutData));
}

// Each document and page call tells the configuration module first, and a
// refusal (-1) fails the call before it does anything.
extern "C" int StartDocW(HDC hdc, const DOCINFOW* pdi) {
  PelGdiDc* dc = dc_of(hdc);
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (!dc || !dc->device || dc->in_doc || !h.start_doc) return SP_ERROR;
  SURFOBJ* so = dc_surface(dc);
  if (!so) return SP_ERROR;
  HANDLE printer = dc->device->printer;
  const DOCINFOW* info = pdi;
  if (doc_event(printer, dc, DOCUMENTEVENT_STARTDOCPRE, sizeof info, &info) == DOCUMENTEVENT_FAILURE)
    return SP_ERROR;
  std::u16string doc = pdi ? wstr(pdi->lpszDocName) : std::u16string();
  std::u16string out = pdi ? wstr(pdi->lpszOutput) : std::u16string();
  // The spooler's job comes first because the driver's start call takes its number.
  DWORD job = h.start_doc(printer, doc, out);
  if (!job) return SP_ERROR;
  std::vector<WCHAR> name(doc.begin(), doc.end());
  name.push_back(0);
  auto start = drv<PFN_DrvStartDoc>(dc, INDEX_DrvStartDoc);
  // A driver that refuses is told to drop the document and the spooler's job is abandoned, so that
  // no empty job is left behind. in_doc is still false here, so AbortDoc would not do this
  // cleanup.
  if (start && !start(so, name.data(), job)) {
    auto end = drv<PFN_DrvEndDoc>(dc, INDEX_DrvEndDoc);
    if (end) end(so, ED_ABORTDOC);
    if (h.abort_doc) h.abort_doc(printer);
    return SP_ERROR;
  }
  // Set before the POST event, because AbortDoc below acts only on an open document.
  dc->in_doc = true;
  LONG id = LONG(job);
  if (doc_event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id) == DOCUMENTEVENT_FAILURE) {
    AbortDoc(hdc);
    return SP_ERROR;
  }
  return int(job);
}

extern "C" int StartPage(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->device || !dc->in_doc || dc->in_page) return SP_ERROR;
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (!h.start_page) return SP_ERROR;
  if (doc_event(dc->device->printer, dc, DOCUMENTEVENT_STARTPAGE) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
  auto start = drv<PFN_DrvStartPage>(dc, INDEX_DrvStartPage);
  if (start && !start(dc_surface(dc))) return SP_ERROR;
  // The spooler's page opens only once the driver took it, so a refused
  // page is never counted.
  if (!h.start_page(dc->device->printer)) return SP_ERROR;
  // The page starts with an empty journal; submit fills it from here until end_page plays it.
  dc->journal.clear();
  dc->in_page = true;
  return 1;
}

namespace {

// EndPage's work once the module has drawn what it adds to the page.
int end_page(PelGdiDc* dc) {
  SURFOBJ* so = dc_surface(dc);
  Surface* s = surface_of(so);
  // One target serves all bands: the surface stays the same and only the origin moves.
  Target t;
  t.device = dc->device;
  t.so = so;
  bool ok = true;
  if (s->banding) {
    auto start = drv<PFN_DrvStartBanding>(dc, INDEX_DrvStartBanding);
    auto next = drv<PFN_DrvNextBand>(dc, INDEX_DrvNextBand);
    POINTL pt{0, 0};
    if (!start || !next || !start(so, &pt)) {
      ok = false;
    } else {
      // A driver whose bands never end would replay the page forever: no
      // page needs more bands than its size in surfaces, plus some slack.
      const GDIINFO& g = dc->device->gdi;
      // The largest of printable height, paper height and surface height counts. Take a page 6600
      // high and 4800 wide with a surface of 512 by 4800: (6600 / 512 + 2) * (4800 / 4800 + 2) =
      // 14 * 3 = 42 bands before it is given up. The max with 1 keeps the divisors from being
      // zero.
      int64_t h = std::max<int64_t>({g.ulVertRes, g.szlPhysSize.cy, so->sizlBitmap.cy});
      int64_t w = std::max<int64_t>({g.ulHorzRes, g.szlPhysSize.cx, so->sizlBitmap.cx});
      int64_t limit = (h / std::max<LONG>(1, so->sizlBitmap.cy) + 2) *
                      (w / std::max<LONG>(1, so->sizlBitmap.cx) + 2);
      int64_t bands = 0;
      // The driver writes each band's page position into pt and reports the end as (-1, -1).
      while (!(pt.x == -1 && pt.y == -1)) {
        if (++bands > limit) {
          ok = false;
          break;
        }
        // The journal is in page coordinates, so the origin tells the player which part of the
        // page the surface now stands for.
        t.origin = pt;
        // A band that failed is reported, but the page still runs to its
        // end so the driver closes it.
        if (!journal_play(dc->journal, t)) ok = false;
        if (!next(so, &pt)) {
          ok = false;
          break;
        }
      }
    }
  } else {
    if (!journal_play(dc->journal, t)) ok = false;
  }
  // The journal has to survive all bands and is dropped only here. The page counts as over even if
  // drawing failed, so the application can go on to the next page or end the document.
  dc->journal.clear();
  dc->in_page = false;
  auto send = drv<PFN_DrvSendPage>(dc, INDEX_DrvSendPage);
  // Sending and the spooler's end of page are still done after a failed band; the failure shows
  // only in the result.
  if (send && !send(so)) ok = false;
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (!h.end_page || !h.end_page(dc->device->printer)) ok = false;
  return ok ? 1 : SP_ERROR;
}

}  // namespace

extern "C" int EndPage(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->device || !dc->in_page) return SP_ERROR;
  if (doc_event(dc->device->printer, dc, DOCUMENTEVENT_ENDPAGE) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
  // The module may have ended the page itself meanwhile.
  return dc->in_page ? end_page(dc) : SP_ERROR;
}

extern "C" int EndDoc(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->device || !dc->in_doc) return SP_ERROR;
  HANDLE printer = dc->device->printer;
  // The module may have aborted the document during the event, so in_doc is looked at again before
  // anything else is ended.
  if (doc_event(printer, dc, DOCUMENTEVENT_ENDDOCPRE) == DOCUMENTEVENT_FAILURE || !dc->in_doc) return SP_ERROR;
  int result = 1;
  // A page left open is finished as by EndPage, so its drawing is printed. If that fails the
  // document is still closed, with an error as the result.
  if (dc->in_page && EndPage(hdc) <= 0) result = SP_ERROR;
  auto end = drv<PFN_DrvEndDoc>(dc, INDEX_DrvEndDoc);
  // The driver dropped the job, or could not end it whole: the spooler's
  // job goes unsent rather than half a job printed.
  bool unsent = false;
  DWORD why = 0;
  if (end && !end(dc_surface(dc), 0)) {
    result = SP_ERROR;
    unsent = true;
    // Read at once, because the hooks and events that follow can replace the last error.
    why = GetLastError();
  }
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (unsent) {
    if (h.abort_doc) h.abort_doc(printer);
  } else if (!h.end_doc || !h.end_doc(printer)) {
    result = SP_ERROR;
  }
  dc->in_doc = false;
  doc_event(printer, dc, DOCUMENTEVENT_ENDDOCPOST);
  // The application learns why from the driver's own error.
  if (unsent) SetLastError(why);
  return result;
}

extern "C" int AbortDoc(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->device || !dc->in_doc) return SP_ERROR;
  // The answer is ignored, as an abort cannot be refused. If the module aborted the document
  // itself during the event, the next line stops a second round of cleanup.
  doc_event(dc->device->printer, dc, DOCUMENTEVENT_ABORTDOC);
  if (!dc->in_doc) return 1;
  // The recorded page is thrown away without being played or sent.
  dc->journal.clear();
  dc->in_page = false;
  auto end = drv<PFN_DrvEndDoc>(dc, INDEX_DrvEndDoc);
  // The flag tells the driver that the document is being dropped rather than completed.
  if (end) end(dc_surface(dc), ED_ABORTDOC);
  const GdiSpoolHooks& h = GdiGetSpoolHooks();
  if (h.abort_doc) h.abort_doc(dc->device->printer);
  dc->in_doc = false;
  return 1;
}

extern "C" HGDIOBJ GetStockObject(int i) { return stock(i); }

// The object's own kind decides which slot of the DC it replaces. The previous handle is returned
// so that the caller can put it back.
extern "C" HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  PelGdiDc* dc = dc_of(hdc);
  PelGdiObject* o = obj_of(h);
  if (!dc || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case PelGdiObject::Brush: old = dc->brush; dc->brush = h; break;
    case PelGdiObject::Pen: old = dc->pen; dc->pen = h; break;
    case PelGdiObject::Font: old = dc->font; dc->font = h; break;
    case PelGdiObject::Bitmap:
      // Only memory DCs draw into a bitmap; a printer DC keeps its driver's surface.
      if (dc->device || !o->bitmap) return nullptr;
      old = dc->bitmap_obj;
      dc->bitmap_obj = h;
      // The pixels are shared, not copied, so drawing on the DC shows in the bitmap object and,
      // for a DIB section, in the bits the application holds.
      dc->bitmap = o->bitmap;
      break;
    case PelGdiObject::Region:
      SelectClipRgn(hdc, h);
      return reinterpret_cast<HGDIOBJ>(uintptr_t(SIMPLEREGION));
    case PelGdiObject::Palette:  // SelectPalette selects these
    case PelGdiObject::Icon:
      return nullptr;
  }
  return old;
}

extern "C" BOOL DeleteObject(HGDIOBJ h) {
  // The lookup comes before the lock below because obj_of takes the same mutex.
  PelGdiObject* o = obj_of(h);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Nor one a saved state would put back.
  auto holds = [h](const PelGdiDcState& st) {
    return st.brush == h || st.pen == h || st.font == h || st.bitmap_obj == h || st.palette == h;
  };
  for (PelGdiDc* dc : g_dcs) {
    // An object that is current in some DC is refused, as the DC would be left with a handle to
    // freed memory. The application has to select another one first.
    if (holds(*dc)) return FALSE;
    for (const PelGdiDcState& st : dc->saved)
      if (holds(st)) return FALSE;
  }
  g_objects.erase(o);
  delete o;
  return TRUE;
}

extern "C" HBRUSH CreateSolidBrush(COLORREF color) {
  auto* o = new PelGdiObject(PelGdiObject::Brush);
  o->brush.kind = BrushDesc::Solid;
  // The plain colour serves ordinary values, while ref keeps the value as given, so that dc_brush
  // can tell a palette index and resolve it for each DC.
  o->brush.color = bgr(color);
  o->ref = color;
  return obj_new(o);
}

extern "C" HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < 0 || iHatch >= int(BR_HATCH_COUNT)) return nullptr;
  auto* o = new PelGdiObject(PelGdiObject::Brush);
  o->brush.kind = BrushDesc::Hatch;
  o->brush.hatch = ULONG(iHatch);
  o->brush.color = bgr(color);
  o->ref = color;
  return obj_new(o);
}

extern "C" HBRUSH CreatePatternBrush(HBITMAP hbm) {
  PelGdiObject* b = obj_of(hbm);
  if (!b || b->kind != PelGdiObject::Bitmap || !b->bitmap) return nullptr;
  auto* o = new PelGdiObject(PelGdiObject::Brush);
  o->brush.kind = BrushDesc::Pattern;
  SURFOBJ* so = &b->bitmap->so;
  // The brush owns a copy of the pixels, so the bitmap may be changed or deleted afterwards
  // without affecting it.
  o->brush.pattern = copy_rect(so, RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy});
  if (!o->brush.pattern) {
    delete o;
    return nullptr;
  }
  return obj_new(o);
}

namespace {
// Cosmetic styles are in style units (the device's style step), geometric
// ones in multiples of the pen's width.
std::vector<FLOAT_LONG> pen_style(int style, bool geometric, double width) {
  std::vector<double> v;
  switch (style) {
    case PS_DASH: v = {3, 1}; break;
    case PS_DOT: v = {1, 1}; break;
    case PS_DASHDOT: v = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: v = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  std::vector<FLOAT_LONG> out;
  for (double d : v) {
    FLOAT_LONG f;
    if (geometric)
      f.e = FLOATL(d * width);
    else
      f.l = LONG(d);
    out.push_back(f);
  }
  return out;
}
}  // namespace

extern "C" HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  auto* o = new PelGdiObject(PelGdiObject::Pen);
  int style = iStyle & PS_STYLE_MASK;
  o->pen.null = style == PS_NULL;
  o->pen.color = bgr(color);
  o->ref = color;
  // The width alone decides the type here: 2 and more is geometric, while 0, 1 and negative widths
  // become a cosmetic pen of width 1.
  o->pen.geometric = cWidth > 1;
  o->pen.width = std::max(1, cWidth);
  o->pen.style = pen_style(style, o->pen.geometric, o->pen.width);
  return obj_new(o);
}

extern "C" HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                             const DWORD* pstyle) {
  // A style array is required when a count is given, and at most 16 entries are read from it.
  if (!plbrush || (cStyle && !pstyle) || cStyle > 16) return nullptr;
  auto* o = new PelGdiObject(PelGdiObject::Pen);
  int style = int(iPenStyle) & PS_STYLE_MASK;
  o->pen.null = style == PS_NULL || plbrush->lbStyle == BS_NULL;
  o->pen.color = bgr(plbrush->lbColor);
  o->ref = plbrush->lbColor;
  o->pen.geometric = (iPenStyle & PS_GEOMETRIC) != 0;
  // A cosmetic pen is one pixel wide whatever the caller asked for; a geometric one is at least
  // that.
  o->pen.width = o->pen.geometric ? std::max<DWORD>(1, cWidth) : 1;
  int cap = int(iPenStyle) & PS_ENDCAP_MASK, join = int(iPenStyle) & PS_JOIN_MASK;
  // Anything that is neither square nor flat gets round caps, which is also the default value 0 of
  // the style bits.
  o->pen.cap = cap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE
               : cap == PS_ENDCAP_FLAT ? ENDCAP_BUTT
                                       : ENDCAP_ROUND;
  o->pen.join = join == PS_JOIN_BEVEL ? JOIN_BEVEL : join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
  if (style == PS_USERSTYLE) {
    // User styles are taken as given, in the same two forms as pen_style's: floats for geometric
    // pens, integers for cosmetic ones. They are not multiplied by the pen's width.
    for (DWORD i = 0; i < cStyle; ++i) {
      FLOAT_LONG f;
      if (o->pen.geometric)
        f.e = FLOATL(pstyle[i]);
      else
        f.l = LONG(pstyle[i]);
      o->pen.style.push_back(f);
    }
  } else {
    o->pen.style = pen_style(style, o->pen.geometric, o->pen.width);
  }
  return obj_new(o);
}

extern "C" HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                const void* lpBits) {
  ULONG format = bpp_format(nBitCount);
  if (nPlanes != 1 || !format || nWidth <= 0 || nHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<Surface> s(make_bitmap(nWidth, nHeight, format).release());
  if (!s) return nullptr;
  if (nBitCount == 1) s->colors = {0, 0xFFFFFF};
  // Without a table from the caller, the indexes become an even grey ramp from black to white: at
  // 4 bits the step is 255 / 15 = 17, so index 3 is 51 in all three channels.
  if (nBitCount == 4 || nBitCount == 8)
    for (ULONG i = 0; i < (1u << nBitCount); ++i) {
      ULONG g = i * 255 / ((1u << nBitCount) - 1);
      s->colors.push_back(g | (g << 8) | (g << 16));
    }
  if (lpBits) {  // rows of the caller's bits are 16-bit aligned
    // The bitmap's own rows may be longer than the caller's, so they are copied one by one. A
    // monochrome row 10 pixels wide takes ((10 + 15) / 16) * 2 = 2 bytes in the caller's data. The
    // copy length is the smaller of the two row sizes, so neither side is overrun.
    size_t src_row = ((size_t(nWidth) * nBitCount + 15) / 16) * 2;
    for (int y = 0; y < nHeight; ++y)
      std::memcpy(s->data.data() + size_t(y) * s->so.lDelta,
                  static_cast<const BYTE*>(lpBits) + y * src_row,
                  std::min<size_t>(src_row, size_t(s->so.lDelta)));
  }
  auto* o = new PelGdiObject(PelGdiObject::Bitmap);
  o->bitmap = s;
  return obj_new(o);
}

extern "C" HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                    HANDLE, DWORD) {
  if (usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Made without bits: the application writes them through the pointer returned below.
  auto s = dib_surface(pbmi, nullptr, false);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // This is the start of the storage, which for a positive height is the bottom row, as in any
  // bottom-up DIB. The memory belongs to the bitmap and must not be used once the bitmap is gone.
  if (ppvBits) *ppvBits = s->data.data();
  auto* o = new PelGdiObject(PelGdiObject::Bitmap);
  o->bitmap = s;
  return obj_new(o);
}

extern "C" HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) return nullptr;
  auto* o = new PelGdiObject(PelGdiObject::Font);
  o->font = *lplf;
  // The record comes from the caller, and its name may fill the field without a terminator; this
  // cuts it so later reads stop.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return obj_new(o);
}

extern "C" HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                             DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                             DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{cHeight,
              cWidth,
              cEscapement,
              cOrientation,
              cWeight,
              static_cast<BYTE>(bItalic),
              static_cast<BYTE>(bUnderline),
              static_cast<BYTE>(bStrikeOut),
              static_cast<BYTE>(iCharSet),
              static_cast<BYTE>(iOutPrecision),
              static_cast<BYTE>(iClipPrecision),
              static_cast<BYTE>(iQuality),
              static_cast<BYTE>(iPitchAndFamily),
              {}};
  // The array was zeroed above and the loop stops one short of its end, so the name is terminated
  // even when cut.
  for (int i = 0; pszFaceName && pszFaceName[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = pszFaceName[i];
  return CreateFontIndirectW(&lf);
}

extern "C" int SetROP2(HDC hdc, int rop2) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  // The swap stores the new mode and leaves the old one in the parameter, which is then the
  // answer. The other setters below work the same way.
  std::swap(dc->rop2, rop2);
  return rop2;
}

extern "C" int SetPolyFillMode(HDC hdc, int mode) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  std::swap(dc->fill_mode, mode);
  return mode;
}

extern "C" int SetStretchBltMode(HDC hdc, int mode) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || mode < STRETCH_ANDSCANS || mode > STRETCH_HALFTONE) return 0;
  std::swap(dc->stretch_mode, mode);
  return mode;
}

extern "C" COLORREF SetTextColor(HDC hdc, COLORREF color) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return 0xFFFFFFFF;
  std::swap(dc->text_color, color);
  return color;
}

extern "C" COLORREF SetBkColor(HDC hdc, COLORREF color) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return 0xFFFFFFFF;
  std::swap(dc->bk_color, color);
  return color;
}

extern "C" int SetBkMode(HDC hdc, int mode) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  std::swap(dc->bk_mode, mode);
  return mode;
}

extern "C" BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  PelGdiDc* dc = dc_of(hdc);
  ULONG rop4 = rop4_of(rop);
  // There is no source DC in this call, so operations that read one are refused.
  if (!dc || rop3_reads_source(rop4 & 0xFF)) return FALSE;
  x = dev_x(dc, x);
  y = dev_y(dc, y);
  // Negative sizes extend to the left or upwards: x 10 with w -4 covers 6 to 10.
  RECTL r = rect_normal(RECTL{x, y, x + w, y + h});
  return blit(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, RECTL{}, nullptr,
              POINTL{}, rop4);
}

extern "C" BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                           int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  PelGdiDc* dc = dc_of(hdcDest);
  ULONG rop4 = rop4_of(rop);
  if (!dc) return FALSE;
  // The origins are applied here, once; blit expects device pixels.
  xDest = dev_x(dc, xDest);
  yDest = dev_y(dc, yDest);
  if (!rop3_reads_source(rop4 & 0xFF))
    return blit(dc, xDest, yDest, wDest, hDest, nullptr, RECTL{}, nullptr, POINTL{}, rop4);
  PelGdiDc* sdc = dc_of(hdcSrc);
  // Only a memory DC has pixels that can be read back; a printer DC's are not drawn before
  // EndPage.
  if (!sdc || sdc->device || !sdc->bitmap || wSrc == 0 || hSrc == 0) return FALSE;
  xSrc = dev_x(sdc, xSrc);
  ySrc = dev_y(sdc, ySrc);
  RECTL sn = rect_normal(RECTL{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc});
  // The copy has two uses: source and destination may be the same bitmap and overlap, and a
  // printer DC plays the record after the application may have changed or deleted its source.
  auto src = copy_rect(&sdc->bitmap->so, sn);
  if (!src) return FALSE;
  // Between colour and monochrome the DCs' colours decide, not brightness:
  // colour into mono gives 1 where a pixel is the source's background
  // colour; mono into colour takes the destination's text (0) and
  // background (1) colours. Masks of button bitmaps are made this way.
  SURFOBJ* dso = dc_surface(dc);
  const bool dst_mono = dso && dso->iBitmapFormat == BMF_1BPP;
  const bool src_mono = src->so.iBitmapFormat == BMF_1BPP;
  if (dst_mono && !src_mono) {
    src = mono_of(*src, bgr(dc_color(sdc, sdc->bk_color)));
    if (!src) return FALSE;
  } else if (src_mono && !dst_mono && dso) {
    // The table belongs to the copy, so the application's bitmap keeps its own colours.
    src->colors = {bgr(dc_color(dc, dc->text_color)), bgr(dc_color(dc, dc->bk_color))};
  }
  LONG sw = sn.right - sn.left, sh = sn.bottom - sn.top;
  // The rectangle is relative to the copy, which is always the right way round. A negative size is
  // expressed by exchanged edges: wSrc -20 gives left 20 and right 0, so the picture is mirrored.
  RECTL srect{wSrc < 0 ? sw : 0, hSrc < 0 ? sh : 0, wSrc < 0 ? 0 : sw, hSrc < 0 ? 0 : sh};
  if (wDest == sw && hDest == sh && wSrc > 0 && hSrc > 0) srect = RECTL{0, 0, sw, sh};
  return blit(dc, xDest, yDest, wDest, hDest, src, srect, nullptr, POINTL{}, rop4);
}

extern "C" BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1,
                       DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

namespace {

// The conditions the DIB readers below rely on: a colour table at a known offset, uncompressed
// rows whose length follows from width and depth, and a height that can be negated.
bool dib_header_ok(const BITMAPINFOHEADER& h) {
  const bool known_header = h.biSize == 40 || h.biSize == 52 || h.biSize == 56 || h.biSize == 108 || h.biSize == 124;
  return known_header && h.biCompression == BI_RGB && bpp_format(h.biBitCount) && h.biWidth > 0 &&
         h.biHeight != 0 && h.biHeight != INT32_MIN && h.biPlanes == 1;
}

// The pixels of a DIB inside r (top-down rows) as a bitmap of r's size; only
// those rows and columns are read, so a band's piece of a page-sized picture
// costs the piece, not the page. Pixels outside the DIB stay 0.
std::shared_ptr<Surface> dib_piece(const BITMAPINFO* bmi, const void* bits, const RECTL& r) {
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (!dib_header_ok(h)) return nullptr;
  const ULONG format = bpp_format(h.biBitCount);
  const LONG w = r.right - r.left, n = r.bottom - r.top;
  std::shared_ptr<Surface> s(make_bitmap(w, n, format).release());
  if (!s) return s;
  if (h.biBitCount <= 8) {
    ULONG count = h.biClrUsed ? std::min<ULONG>(h.biClrUsed, 1u << h.biBitCount) : 1u << h.biBitCount;
    const auto* q = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
    for (ULONG i = 0; i < count; ++i)
      s->colors.push_back(q[4 * i] | (q[4 * i + 1] << 8) | (ULONG(q[4 * i + 2]) << 16));
  }
  const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  // The part of r that really lies in the DIB. Rows and columns are cut separately, and all
  // copying stays inside these limits.
  const int64_t cl = std::max<int64_t>(r.left, 0), cr = std::min<int64_t>(r.right, h.biWidth);
  const int64_t ct = std::max<int64_t>(r.top, 0), cb = std::min<int64_t>(r.bottom, rows);
  if (cr <= cl || cb <= ct) return s;
  // DIB rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, so (240 + 31) / 32 * 4 = 32
  // bytes.
  const size_t in_stride = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const auto* in = static_cast<const BYTE*>(bits);
  const UINT bpp = h.biBitCount;
  for (int64_t y = ct; y < cb; ++y) {
    // y counts from the top; a bottom-up DIB stores the last row first, so with 100 rows, row 0 is
    // stored as number 99.
    const int64_t stored = h.biHeight > 0 ? rows - 1 - y : y;
    const BYTE* row = in + size_t(stored) * in_stride;
    const LONG oy = LONG(y - r.top);
    if (bpp >= 8) {
      // With 8 bits and more, pixels start on whole bytes and a row can be copied in one go,
      // shifted by the columns of r that lie left of the DIB.
      BYTE* to = static_cast<BYTE*>(s->so.pvScan0) + int64_t{oy} * s->so.lDelta + size_t(cl - r.left) * (bpp / 8);
      std::memcpy(to, row + size_t(cl) * (bpp / 8), size_t(cr - cl) * (bpp / 8));
      continue;
    }
    for (int64_t x = cl; x < cr; ++x) {
      // Packed pixels start at the high end of a byte. At 1 bit, x 9 is in byte 1 at shift 6; at 4
      // bits, an even x is the high half and an odd x the low one.
      const ULONG v = bpp == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      put_raw(&s->so, LONG(x - r.left), oy, v);
    }
  }
  return s;
}

// An unstretched StretchDIBits onto a memory DC reads only the source pixels
// that land inside the DC's clip and bitmap: a window painting its update box
// from a page far larger than itself copies that box, not the page. Answers
// the rows drawn, -1 on failure, 0 when this case does not apply.
int unstretched_dib(PelGdiDc* dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                    const void* bits, const BITMAPINFO* bmi, DWORD rop) {
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Mirrored requests, printer DCs and headers not understood go back to the general path, which
  // decides about them itself.
  if (width <= 0 || height <= 0 || dc->device || !dib_header_ok(h)) return 0;
  SURFOBJ* so = dc_surface(dc);
  if (!so) return 0;
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // The request in top-down source rows; a bottom-up DIB counts ySrc from the bottom.
  const int64_t top = h.biHeight > 0 ? int64_t{rows} - ySrc - height : ySrc;
  RECTL want{xDest, yDest, xDest + width, yDest + height};
  if (int64_t{xDest} + width > INT32_MAX || int64_t{yDest} + height > INT32_MAX) return 0;
  want = rect_intersect(want, RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy});
  if (dc->clip) want = rect_intersect(want, dc->clip->bounds());
  // ... and inside the source.
  const int64_t sl = int64_t{xSrc} + (want.left - xDest), st = top + (want.top - yDest);
  const int64_t cl = std::max<int64_t>(sl, 0), ct = std::max<int64_t>(st, 0);
  const int64_t cr = std::min<int64_t>(sl + (want.right - want.left), h.biWidth);
  const int64_t cb = std::min<int64_t>(st + (want.bottom - want.top), rows);
  // The full height is a success here; 0 would send the caller on to the general path, which would
  // read the whole request.
  if (rect_empty(want) || cr <= cl || cb <= ct) return height;  // nothing lands
  const LONG w = LONG(cr - cl), n = LONG(cb - ct);
  const size_t bpp = h.biBitCount / 8;
  const size_t in_stride = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const auto* in = static_cast<const BYTE*>(bits);
  // If the request began before the source's edge, the destination moves along: xSrc -5 at xDest 0
  // means that the first real pixel lands at x 5.
  const LONG x = LONG(want.left + (cl - sl)), y = LONG(want.top + (ct - st));
  // A plain copy of true-colour pixels onto a 32-bit bitmap under a one-box
  // clip goes straight in: the general blit takes each pixel through its
  // raster operation.
  if (rop == SRCCOPY && so->iBitmapFormat == BMF_32BPP && bpp >= 3 && so->pvScan0 &&
      (!dc->clip || dc->clip->rects().size() == 1)) {
    // A single box equals its own bounds, so after the intersection above each pixel written here
    // is inside the clip.
    for (LONG r = 0; r < n; ++r) {
      const int64_t row = ct + r, stored = h.biHeight > 0 ? rows - 1 - row : row;
      const BYTE* from = in + size_t(stored) * in_stride + size_t(cl) * bpp;
      auto* to = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(so->pvScan0) + int64_t{y + r} * so->lDelta) + x;
      // Source pixels are three or four bytes, blue first. They are put together byte by byte, so
      // the source needs no alignment, and the destination's top byte becomes 0.
      for (LONG c = 0; c < w; ++c, from += bpp)
        to[c] = uint32_t(from[0]) | uint32_t(from[1]) << 8 | uint32_t(from[2]) << 16;
    }
    return height;
  }
  auto src = dib_piece(bmi, bits, RECTL{LONG(cl), LONG(ct), LONG(cr), LONG(cb)});
  if (!src) return -1;
  return blit(dc, x, y, w, n, src, RECTL{0, 0, w, n}, nullptr, POINTL{}, rop4_of(rop)) ? height : -1;
}

}  // namespace

extern "C" int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight,
                             int xSrc, int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                             const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !lpbmi || !lpBits || iUsage != DIB_RGB_COLORS || SrcWidth == 0 || SrcHeight == 0)
    return 0;
  // unstretched_dib and blit both take device pixels, so the origins are applied before the paths
  // part.
  xDest = dev_x(dc, xDest);
  yDest = dev_y(dc, yDest);
  if (SrcWidth == DestWidth && SrcHeight == DestHeight)
    if (int drawn = unstretched_dib(dc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, lpBits, lpbmi, rop))
      return drawn > 0 ? drawn : 0;
  const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (!dib_header_ok(h)) return 0;
  // The source rectangle in top-down rows: a bottom-up DIB counts its
  // source rows from the bottom.
  const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  // Held in 64 bits, because start plus size can leave the 32-bit range; it is checked before
  // being narrowed.
  int64_t l = xSrc, r = int64_t{xSrc} + SrcWidth, t = ySrc, b = int64_t{ySrc} + SrcHeight;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (h.biHeight > 0) {
    // Top and bottom change places in the flip: rows 10 to 30 from the bottom of 100 become 70 to
    // 90 from the top.
    const int64_t top = rows - b;
    b = rows - t;
    t = top;
  }
  if (std::min(l, t) < INT32_MIN || std::max(r, b) > INT32_MAX) return 0;
  auto src = dib_piece(lpbmi, lpBits, RECTL{LONG(l), LONG(t), LONG(r), LONG(b)});
  if (!src) return 0;
  const LONG sw = LONG(r - l), sh = LONG(b - t);
  // As in StretchBlt, exchanged edges stand for a negative source size, while the piece itself is
  // upright.
  RECTL srect{SrcWidth < 0 ? sw : 0, SrcHeight < 0 ? sh : 0, SrcWidth < 0 ? 0 : sw,
              SrcHeight < 0 ? 0 : sh};
  if (!blit(dc, xDest, yDest, DestWidth, DestHeight, src, srect, nullptr, POINTL{}, rop4_of(rop)))
    return 0;
  return int(sh);
}

extern "C" BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc,
                        int xSrc, int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop) {
  PelGdiDc* dc = dc_of(hdcDest);
  if (!dc || width <= 0 || height <= 0) return FALSE;
  // A four-operand code has the foreground operation in bits 16 to 23 and the background one above
  // it: MAKEROP4(SRCCOPY, BLACKNESS) gives 0xCC and 0x00.
  ULONG fore = (rop >> 16) & 0xFF, back = (rop >> 24) & 0xFF;
  // This has to come before the origins are applied below, because BitBlt applies them itself.
  if (!hbmMask) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop);
  xDest = dev_x(dc, xDest);
  yDest = dev_y(dc, yDest);
  // The source DC may be missing here; whether one is needed depends on the two operations and is
  // checked further down.
  if (PelGdiDc* sdc = dc_of(hdcSrc)) {
    xSrc = dev_x(sdc, xSrc);
    ySrc = dev_y(sdc, ySrc);
  }
  PelGdiObject* m = obj_of(hbmMask);
  if (!m || m->kind != PelGdiObject::Bitmap || !m->bitmap ||
      m->bitmap->so.iBitmapFormat != BMF_1BPP)
    return FALSE;
  // A memory DC draws only on its bitmap: copy no more of the source and the
  // mask than lands there, however large the rectangle asked for.
  if (SURFOBJ* so = dc->device ? nullptr : dc_surface(dc)) {
    const int64_t left = std::max<int64_t>(xDest, 0), top = std::max<int64_t>(yDest, 0);
    const int64_t right = std::min<int64_t>(int64_t{xDest} + width, so->sizlBitmap.cx);
    const int64_t bottom = std::min<int64_t>(int64_t{yDest} + height, so->sizlBitmap.cy);
    // Drawing entirely outside the bitmap is a success with nothing to do.
    if (right <= left || bottom <= top) return TRUE;
    // What is cut off at the left and top moves the source and the mask by the same amount, so all
    // three stay aligned: xDest -8 starts both 8 pixels further in.
    const int64_t dx = left - xDest, dy = top - yDest;
    const int64_t sx = xSrc + dx, sy = ySrc + dy, mx = xMask + dx, my = yMask + dy;
    // Keeps the sums of start and size below from overflowing once the values are narrowed to int
    // again.
    if (std::max({sx, sy, mx, my}) > INT32_MAX - (right - left) - (bottom - top)) return FALSE;
    xDest = int(left), xSrc = int(sx), xMask = int(mx);
    yDest = int(top), ySrc = int(sy), yMask = int(my);
    width = int(right - left);
    height = int(bottom - top);
  }
  std::shared_ptr<Surface> src;
  RECTL srect{};
  if (rop3_reads_source(fore) || rop3_reads_source(back)) {
    PelGdiDc* sdc = dc_of(hdcSrc);
    if (!sdc || sdc->device || !sdc->bitmap) return FALSE;
    src = copy_rect(&sdc->bitmap->so, RECTL{xSrc, ySrc, xSrc + width, ySrc + height});
    if (!src) return FALSE;
    srect = RECTL{0, 0, width, height};
  }
  // The mask is copied for the same reason as the source, and its copy starts at (0, 0), hence the
  // zero mask origin passed on.
  auto mask = copy_rect(&m->bitmap->so, RECTL{xMask, yMask, xMask + width, yMask + height});
  if (!mask) return FALSE;
  return blit(dc, xDest, yDest, width, height, src, srect, mask, POINTL{0, 0}, fore | (back << 8));
}

extern "C" BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->cur;
  // Kept in logical coordinates and converted when used, so a change of origin between this call
  // and a LineTo also moves the line's start.
  dc->cur = POINT{x, y};
  // Inside a path, the next LineTo thus begins a new figure at this point.
  dc->figure_open = false;
  return TRUE;
}

extern "C" BOOL LineTo(HDC hdc, int x, int y) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  BOOL ok = figure(dc, {dfx(dc, x, y)}, false, false, true, PathDrawRecord::Stroke);
  // Updated after figure has run, which needs the old position as the line's start.
  dc->cur = POINT{x, y};
  return ok;
}

extern "C" BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<POINTFIX> pts;
  for (int i = 0; i < cpt; ++i) pts.push_back(dfx(dc, apt[i].x, apt[i].y));
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, false, false, false, PathDrawRecord::Stroke);
}

extern "C" BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<POINTFIX> pts;
  for (int i = 0; i < cpt; ++i) pts.push_back(dfx(dc, apt[i].x, apt[i].y));
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, false, true, false, PathDrawRecord::StrokeFill);
}

extern "C" BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  PelGdiDc* dc = dc_of(hdc);
  // One start point, then three for each curve: 4, 7, 10 and so on.
  if (!dc || !apt || cpt < 4 || (cpt - 1) % 3) return FALSE;
  std::vector<POINTFIX> pts;
  for (DWORD i = 0; i < cpt; ++i) pts.push_back(dfx(dc, apt[i].x, apt[i].y));
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, true, false, false, PathDrawRecord::Stroke);
}

extern "C" BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
  PelGdiDc* dc = dc_of(hdc);
  // The start is the current position, so the points given are whole curves of three each.
  if (!dc || !apt || cpt < 3 || cpt % 3) return FALSE;
  std::vector<POINTFIX> pts;
  for (DWORD i = 0; i < cpt; ++i) pts.push_back(dfx(dc, apt[i].x, apt[i].y));
  BOOL ok = figure(dc, pts, true, false, true, PathDrawRecord::Stroke);
  // The last curve's end point becomes the current position, as in LineTo.
  dc->cur = apt[cpt - 1];
  return ok;
}

extern "C" BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // Converted and put in order first, so that the subtraction of one below is made at the right
  // and bottom edges even if the caller exchanged them. A box from (0, 0) to (10, 5) is outlined
  // through (9, 4).
  RECTL r = rect_normal(RECTL{dev_x(dc, left), dev_y(dc, top), dev_x(dc, right), dev_y(dc, bottom)});
  // The outline runs through the last pixels inside, as the device draws it.
  std::vector<POINTFIX> pts = {fx(r.left, r.top), fx(r.right - 1, r.top),
                               fx(r.right - 1, r.bottom - 1), fx(r.left, r.bottom - 1)};
  if (dc->in_path) dc->figure_open = false;
  return figure(dc, pts, false, true, false, PathDrawRecord::StrokeFill);
}

extern "C" BOOL BeginPath(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  dc->in_path = true;
  dc->path_ready = false;
  // Starting again drops a path that was still being built or was finished but not used.
  dc->path = Path();
  dc->figure_open = false;
  return TRUE;
}

extern "C" BOOL EndPath(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->in_path) return FALSE;
  dc->in_path = false;
  dc->path_ready = true;
  // While points were being added, nobody knew which record would be a figure's last. It is the
  // one before a record that begins a figure, or the last of all, and it gets its end mark here.
  for (size_t i = 0; i < dc->path.records.size(); ++i) {
    bool last = i + 1 == dc->path.records.size() ||
                (dc->path.records[i + 1].flags & PD_BEGINSUBPATH);
    if (last) dc->path.records[i].flags |= PD_ENDSUBPATH;
  }
  path_update(dc->path);
  return TRUE;
}

extern "C" BOOL AbortPath(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return FALSE;
  dc->in_path = dc->path_ready = false;
  dc->path = Path();
  return TRUE;
}

extern "C" BOOL CloseFigure(HDC hdc) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->in_path || dc->path.records.empty()) return FALSE;
  // Marks the last record, so the closing line runs from its end to the figure's start; the next
  // joining call begins a new figure.
  dc->path.records.back().flags |= PD_CLOSEFIGURE | PD_ENDSUBPATH;
  dc->figure_open = false;
  return TRUE;
}

namespace {
// Draws the finished path and uses it up: it is moved out of the DC, so a second FillPath or
// StrokePath without a new path fails. Its points were converted to device pixels while it was
// being built, so later origin changes do not move it.
BOOL use_path(HDC hdc, PathDrawRecord::Kind kind) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !dc->path_ready) return FALSE;
  Path p = std::move(dc->path);
  dc->path = Path();
  dc->path_ready = false;
  // Filled figures are closed.
  if (kind & PathDrawRecord::Fill)
    for (PathRecord& r : p.records)
      if (r.flags & PD_ENDSUBPATH) r.flags |= PD_CLOSEFIGURE;
  return draw_path(dc, p, kind);
}
}  // namespace

extern "C" BOOL FillPath(HDC hdc) { return use_path(hdc, PathDrawRecord::Fill); }
extern "C" BOOL StrokePath(HDC hdc) { return use_path(hdc, PathDrawRecord::Stroke); }
extern "C" BOOL StrokeAndFillPath(HDC hdc) { return use_path(hdc, PathDrawRecord::StrokeFill); }

extern "C" HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* o = new PelGdiObject(PelGdiObject::Region);
  // Regions are in device pixels, so no DC origin is applied; exchanged corners are put in order.
  o->region = pel::gdi::Region(rect_normal(RECTL{x1, y1, x2, y2}));
  return obj_new(o);
}

extern "C" HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  if (!pptl || cPoint < 3 || (iMode != ALTERNATE && iMode != WINDING)) return nullptr;
  Path p;
  PathRecord r;
  r.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
  for (int i = 0; i < cPoint; ++i) r.points.push_back(fx(pptl[i].x, pptl[i].y));
  p.records.push_back(r);
  path_update(p);
  // The polygon is turned into pixels once, here, under the given fill mode and within its own
  // bounds; later calls work with the resulting rectangles.
  RECTL b = path_pixel_bounds(p);
  auto* o = new PelGdiObject(PelGdiObject::Region);
  o->region = raster_fill(p, iMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE, b);
  return obj_new(o);
}

extern "C" int SelectClipRgn(HDC hdc, HRGN hrgn) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return ERROR;
  if (!hrgn) {
    // A null region removes the clip, which is different from selecting an empty region: that one
    // lets nothing through.
    dc->clip.reset();
    return SIMPLEREGION;
  }
  PelGdiObject* o = obj_of(hrgn);
  if (!o || o->kind != PelGdiObject::Region) return ERROR;
  // The DC takes the region's value and not its handle, so the region object may be deleted or
  // selected elsewhere afterwards; DeleteObject does not look at clips for this reason.
  dc->clip = o->region;
  if (o->region.empty()) return NULLREGION;
  return o->region.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
