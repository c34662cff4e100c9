// The records behind HDC and HGDIOBJ, shared by the files of the device-context
// calls. A DC's drawing attributes are one record, so SaveDC keeps a copy.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "journal.h"
#include "platform/wingdi.h"

struct PelGdiObject {
  enum Kind { Brush, Pen, Bitmap, Region, Font, Palette, Icon } kind;
  explicit PelGdiObject(Kind k) : kind(k) {}
  bool stock = false;
  pel::gdi::BrushDesc brush;
  pel::gdi::PenDesc pen;
  COLORREF ref = 0;  // the colour asked for: a palette index is looked up when drawn
  std::shared_ptr<pel::gdi::Surface> bitmap;
  pel::gdi::Region region;
  LOGFONTW font{};
  std::vector<PALETTEENTRY> palette;
  // An icon: its colour bitmap (may be null for a monochrome icon, whose
  // mask then holds both halves) and its AND mask.
  std::shared_ptr<pel::gdi::Surface> icon_color, icon_mask;
  POINT hotspot{0, 0};
  bool is_icon = true;
};

// What SaveDC keeps and RestoreDC puts back.
struct PelGdiDcState {
  std::shared_ptr<pel::gdi::Surface> bitmap;  // memory DC's selected bitmap
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap_obj = nullptr;
  HGDIOBJ palette = nullptr;
  int rop2 = R2_COPYPEN;
  int fill_mode = ALTERNATE;
  int stretch_mode = STRETCH_ANDSCANS;
  COLORREF text_color = 0;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int break_extra = 0;  // SetTextJustification: pixels shared among
  int break_count = 0;  // this many spaces of each text output
  int map_mode = MM_TEXT;
  POINT viewport_org{0, 0};
  POINT window_org{0, 0};
  POINT cur{0, 0};  // logical
  std::optional<pel::gdi::Region> clip;  // device pixels
};

struct PelGdiDc : PelGdiDcState {
  pel::gdi::Device* device = nullptr;  // null for a memory DC
  std::u16string printer_name;
  bool in_path = false;
  bool path_ready = false;
  pel::gdi::Path path;
  bool figure_open = false;
  bool in_doc = false;
  bool in_page = false;
  std::vector<std::unique_ptr<pel::gdi::Record>> journal;
  std::vector<PelGdiDcState> saved;  // SaveDC's stack, oldest first
};

namespace pel::gdi {

PelGdiDc* dc_of(HDC h);  // null (and ERROR_INVALID_PARAMETER) for a stale handle
PelGdiObject* obj_of(HGDIOBJ h);
HGDIOBJ obj_new(PelGdiObject* o);
HGDIOBJ stock(int i);
HGDIOBJ default_palette();  // a DC's palette until it selects one
ULONG bgr(COLORREF c);  // 0x00BBGGRR to blue-low pixel order (0x00RRGGBB)
// A colour as the DC draws it: a palette index goes through the selected palette.
COLORREF dc_color(const PelGdiDc* dc, COLORREF c);
SURFOBJ* dc_surface(PelGdiDc* dc);
// Records a drawing call of a printer DC, or draws it at once on a memory DC.
BOOL submit(PelGdiDc* dc, std::unique_ptr<Record> rec);
BrushDesc dc_brush(PelGdiDc* dc);
PenDesc dc_pen(PelGdiDc* dc);
ULONG rop4_of(DWORD rop);
std::shared_ptr<Surface> copy_rect(SURFOBJ* src, const RECTL& r);
// A monochrome copy of a colour bitmap: 1 where a pixel is key (blue-low).
std::shared_ptr<Surface> mono_of(const Surface& src, ULONG key);
BOOL blit(PelGdiDc* dc, int xd, int yd, int wd, int hd, std::shared_ptr<Surface> src, RECTL srect,
          std::shared_ptr<Surface> mask, POINTL morg, ULONG rop4);
std::shared_ptr<Surface> dib_surface(const BITMAPINFO* bmi, const void* bits, bool copy);
BOOL draw_path(PelGdiDc* dc, const Path& p, PathDrawRecord::Kind kind);
// Adds device points (28.4) to the path being built, or draws them as a
// figure of their own.
BOOL figure(PelGdiDc* dc, const std::vector<POINTFIX>& pts, bool bezier, bool close, bool join,
            PathDrawRecord::Kind kind);

// A pixel of a bitmap as blue-low 0x00RRGGBB, an indexed one through its
// colour table.
ULONG color_at(const Surface& s, LONG x, LONG y);

// Logical to device pixels (MM_TEXT: a shift by the two origins).
// Far points stay far, at the edge of the coordinate space.
inline LONG clamp_long(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
inline LONG dev_x(const PelGdiDc* dc, LONG x) {
  return clamp_long(int64_t{x} - dc->window_org.x + dc->viewport_org.x);
}
inline LONG dev_y(const PelGdiDc* dc, LONG y) {
  return clamp_long(int64_t{y} - dc->window_org.y + dc->viewport_org.y);
}

}  // namespace pel::gdi
