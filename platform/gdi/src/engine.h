// Engine-side objects behind the driver-interface records. Each public
// record is the first base of its engine object, so a pointer handed to a
// module converts back.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/winddi.h"
#include "platform/winmodule.h"

namespace pel::gdi {

struct Device;

// Non-overlapping rectangles, sorted top to bottom, then left to right.
class Region {
 public:
  Region() = default;
  explicit Region(const RECTL& r);
  static Region from_rects(std::vector<RECTL> rects);  // rects may overlap
  // Rows of a 1-bit mask (1 = inside), placed at (x0, y0).
  static Region from_mask(const std::vector<BYTE>& mask, LONG width, LONG height, LONG stride,
                          LONG x0, LONG y0);
  bool empty() const { return rects_.empty(); }
  const std::vector<RECTL>& rects() const { return rects_; }
  RECTL bounds() const;
  Region intersect(const RECTL& r) const;
  Region intersect(const Region& o) const;
  Region offset(LONG dx, LONG dy) const;
  bool contains(const RECTL& r) const;  // r lies inside one rectangle
  enum { kAnd, kOr, kXor, kDiff };
  static Region combine(const Region& a, const Region& b, int op);

 private:
  std::vector<RECTL> rects_;
};

bool rect_empty(const RECTL& r);
RECTL rect_intersect(const RECTL& a, const RECTL& b);
RECTL rect_normal(const RECTL& r);

struct Palette {
  ULONG mode = PAL_BGR;
  std::vector<ULONG> colors;
};

// A surface: a device surface (drawn by its driver) or a bitmap the engine
// owns (memory bitmaps, temporaries handed to DrvCopyBits).
struct Surface {
  SURFOBJ so{};
  std::vector<BYTE> data;
  std::vector<ULONG> colors;  // colour table of 1/4/8-bit bitmaps, blue-low
  FLONG hooks = 0;
  bool banding = false;
  bool top_down = true;
  Device* device = nullptr;
  BYTE* external = nullptr;  // bits owned elsewhere (DIB sections keep theirs)
};
Surface* surface_of(SURFOBJ* so);
Surface* surface_of(HSURF h);
// A top-down bitmap of the given format, zeroed.
std::unique_ptr<Surface> make_bitmap(LONG cx, LONG cy, ULONG format);
ULONG format_bpp(ULONG format);
ULONG bpp_format(ULONG bpp);
// The raw pixel value (index or 0x00RRGGBB) and its colour through a table.
ULONG get_raw(const SURFOBJ* so, LONG x, LONG y);
void put_raw(SURFOBJ* so, LONG x, LONG y, ULONG v);

struct Clip : CLIPOBJ {
  Clip() : CLIPOBJ{} {}
  Region region;
  std::vector<RECTL> order;
  size_t next = 0;
};
Clip* clip_of(CLIPOBJ* pco);
// The region a clip object stands for on a surface of the given size.
Region clip_region(CLIPOBJ* pco, const RECTL& surface);

struct PathRecord {
  FLONG flags = 0;
  std::vector<POINTFIX> points;
};
struct Path : PATHOBJ {
  Path() : PATHOBJ{} {}
  std::vector<PathRecord> records;
  size_t next = 0;
};
Path* path_of(PATHOBJ* ppo);
void path_update(Path& p);  // fl and cCurves from the records
// Béziers become line records (each curve 16 segments).
Path path_flatten(const Path& p);
Path path_offset(const Path& p, LONG dx, LONG dy);  // in pixels
RECTL path_pixel_bounds(const Path& p);

struct Xlate : XLATEOBJ {
  Xlate() : XLATEOBJ{} {}
  std::vector<ULONG> table;
};
// A source of 16 bits a pixel (5-5-5) translates through bit fields.
void xlate_init(Xlate& x, const std::vector<ULONG>& table, ULONG src_bpp = 0);
ULONG rgb555_to_bgr(ULONG raw);
ULONG xlate_color(XLATEOBJ* x, ULONG raw, ULONG src_bpp);

struct Brush : BRUSHOBJ {
  Brush() : BRUSHOBJ{} {}
  ULONG hatch = 0xFFFFFFFF;  // 0..5 hatch; 6 pattern; else solid
  ULONG fore = 0;            // blue-low
  ULONG back = 0xFFFFFF;
  std::shared_ptr<Surface> pattern;
  Xlate pattern_xlate;
  SURFOBJ* target = nullptr;
  std::vector<BYTE> realized;
};
Brush* brush_of(BRUSHOBJ* pbo);
// The brush's colour at a pixel of the target.
ULONG brush_color(BRUSHOBJ* pbo, LONG x, LONG y, const POINTL* org);

struct Xform : XFORMOBJ {
  Xform() : XFORMOBJ{} {}
  XFORML m{1, 0, 0, 1, 0, 0};
};

// A face's metrics with its family name (also the face name) after the
// fixed part; style and unique names empty.
struct IfiRecord : IFIMETRICS {
  WCHAR familyName[LF_FACESIZE + 1];
  WCHAR emptyName[1];
  IfiRecord() : IFIMETRICS{}, familyName{}, emptyName{} {
    cjThis = sizeof(IfiRecord);
    dpwszFamilyName = dpwszFaceName = LONG(sizeof(IFIMETRICS));
    dpwszStyleName = dpwszUniqueName = LONG(sizeof(IFIMETRICS) + sizeof familyName);
  }
};

struct FontFace;
struct Font : FONTOBJ {
  Font() : FONTOBJ{} {}
  std::shared_ptr<FontFace> face;
  Xform xform;
  IfiRecord ifi;
  std::map<HGLYPH, std::vector<BYTE>> bits;  // GLYPHBITS records
  std::map<HGLYPH, GLYPHDATA> data;
};

struct Str : STROBJ {
  Str() : STROBJ{} {}
  std::vector<GLYPHPOS> pos;
  std::vector<WCHAR> chars;
  size_t next = 0;
};

// A loaded rendering module, once per process.
struct DriverModule {
  std::string path;
  HMODULE module = nullptr;
  std::array<PFN, INDEX_LAST + 1> fn{};
  int users = 0;
  template <class F>
  F get(ULONG index) const {
    return index <= INDEX_LAST ? reinterpret_cast<F>(fn[index]) : nullptr;
  }
};
DriverModule* driver_acquire(const std::string& path);
void driver_release(DriverModule* m);

// One enabled device: the driver's record and what it told the engine.
struct Device {
  DriverModule* driver = nullptr;
  DHPDEV dhpdev = nullptr;
  GDIINFO gdi{};
  DEVINFO dev{};
  HSURF surface = nullptr;
  HANDLE printer = nullptr;
  std::vector<BYTE> devmode;
};
Device* device_of(HDEV h);
void device_register(Device* d, bool add);
Device* device_of_surface(SURFOBJ* so);

// Raster-operation helpers.
bool rop3_reads_dest(ULONG rop3);
bool rop3_reads_source(ULONG rop3);
bool rop3_reads_pattern(ULONG rop3);
ULONG rop3_apply(ULONG rop3, ULONG p, ULONG s, ULONG d);  // bitwise on 24 bits
ULONG mix_to_rop4(ULONG mix);
ULONG luminance(ULONG bgr);  // 0..255

// Rasterises a path into a region (band pixels) with cairo, unantialiased.
struct StrokeStyle {
  double width = 1;
  ULONG join = JOIN_ROUND;
  ULONG cap = ENDCAP_ROUND;
  double miter = 10;
  std::vector<double> dashes;
};
Region raster_fill(const Path& p, FLONG fill_mode, const RECTL& limit);
Region raster_stroke(const Path& p, const StrokeStyle& st, const RECTL& limit);
// `unit` is the length of a cosmetic style unit in pixels.
StrokeStyle stroke_style(const LINEATTRS* la, double unit);

// Scales the source rectangle `srect` (normal) of a bitmap to dw x dh
// through pixman, mirrored as asked, and answers only the pixels of `part`
// (within 0,0,dw,dh), row by row, as 0x00RRGGBB. Only the source rows and
// columns that part needs are read.
std::vector<uint32_t> scale_pixels(SURFOBJ* src, XLATEOBJ* xlo, const RECTL& srect, LONG dw,
                                   LONG dh, bool flip_x, bool flip_y, const RECTL& part,
                                   bool smooth);
// Ordered dither of a gray level at a page position: TRUE for white.
bool dither_white(ULONG level, LONG x, LONG y);

// Draws into an engine-owned bitmap: pixel by pixel with the rop, under clip.
BOOL bitmap_blt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, const Region& clip, XLATEOBJ* xlo,
                const RECTL& trect, POINTL sorg, POINTL morg, BRUSHOBJ* pbo, const POINTL* borg,
                ULONG rop4);

// The engine's own path fills and strokes: one DrvBitBlt over the pixels.
BOOL fill_region(SURFOBJ* pso, const Region& pixels, BRUSHOBJ* pbo, POINTL* borg, ULONG rop4);

void trace(const std::string& line);
// The trace shows what modules ask for: calls the engine makes to its own
// services are left out, calls a module makes from inside a Drv call are in.
struct EngineCall {
  EngineCall();
  ~EngineCall();
  int saved;
};
template <class F, class... A>
auto engine_call(F f, A... a) {
  EngineCall ec;
  return f(a...);
}
struct DriverCall {
  DriverCall();
  ~DriverCall();
  int saved;
};
std::string hex(ULONG v);
std::string rect_text(const RECTL* r);

}  // namespace pel::gdi
