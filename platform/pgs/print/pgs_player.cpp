/*
 * Turns script commands into GDI calls on a printer's device context. play_script checks the paper
 * size, builds a device mode, opens the DC and feeds the commands in order to a Player, stopping
 * at the first one that fails. The Player converts millimetres to device pixels, and keeps the GDI
 * objects it created and the state of the open document. Its destructor needs a live DC, so it
 * must run before the DC is deleted.
 */
#include "pgs_player.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdispool.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winsvc.h"
#include "platform/wingdi.h"

namespace pel::pgs {

namespace {

COLORREF colorref(const Rgb& c) { return RGB(c.r, c.g, c.b); }

// A DIB of the image: 1-bit with a black/white table for bitmaps, 8-bit gray
// or 24-bit BGR otherwise; rows bottom-up, padded to four bytes.
struct Dib {
  std::vector<BYTE> info;  // BITMAPINFO with its colour table
  std::vector<BYTE> bits;
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Expects one byte per sample, rows packed without padding, and a positive width and height, which
// the Image command checks first. Three channels win over the bilevel flag, so a colour image
// becomes 24-bit either way.
Dib make_dib(const PnmImage& img) {
  Dib d;
  const int bpp = img.channels == 3 ? 24 : img.bilevel ? 1 : 8;
  const int colors = bpp == 1 ? 2 : bpp == 8 ? 256 : 0;
  // The colour table follows the header directly, so one buffer holds both. A 24-bit image has no
  // table and the buffer is the header alone.
  d.info.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(colors), 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = img.width;
  h.biHeight = img.height;
  h.biPlanes = 1;
  h.biBitCount = WORD(bpp);
  h.biCompression = BI_RGB;
  h.biClrUsed = DWORD(colors);
  std::memcpy(d.info.data(), &h, sizeof h);
  auto* table = reinterpret_cast<RGBQUAD*>(d.info.data() + sizeof h);
  for (int i = 0; i < colors; ++i) {
    // Index 1 is white in the 1-bit table, which matches the pixel loop below: a nonzero sample
    // sets its bit.
    BYTE v = bpp == 1 ? BYTE(i ? 255 : 0) : BYTE(i);
    table[i] = RGBQUAD{v, v, v, 0};
  }
  // Rounds the row's bits up to whole 32-bit words. A 1-bit row of 10 pixels gives (10 + 31) / 32
  // * 4 = 4 bytes; a 24-bit row of 3 pixels gives (72 + 31) / 32 * 4 = 12.
  const size_t stride = (size_t(img.width) * size_t(bpp) + 31) / 32 * 4;
  d.bits.assign(stride * size_t(img.height), 0);
  for (int y = 0; y < img.height; ++y) {
    // A positive biHeight means the last row comes first in memory, so source row 0 goes to the
    // highest slot.
    BYTE* row = d.bits.data() + stride * size_t(img.height - 1 - y);
    const uint8_t* src = img.samples.data() + size_t(y) * size_t(img.width) * size_t(img.channels);
    for (int x = 0; x < img.width; ++x) {
      if (bpp == 24) {
        // Samples are in R, G, B order and the DIB wants B, G, R, so the outer two change places.
        row[3 * x] = src[3 * x + 2];
        row[3 * x + 1] = src[3 * x + 1];
        row[3 * x + 2] = src[3 * x];
      } else if (bpp == 8) {
        row[x] = src[x];
      } else if (src[x]) {
        // The leftmost pixel is the high bit. Pixel 10 lands in byte 1 as 0x80 >> 2 = 0x20.
        row[x / 8] |= BYTE(0x80 >> (x % 8));
      }
    }
  }
  return d;
}

// Plays one command at a time on a DC it borrows: the caller creates and deletes the DC, and
// options must outlive the player.
class Player {
 public:
  Player(HDC dc, const PlayOptions& options) : dc_(dc), options_(options) {
    dpi_x_ = GetDeviceCaps(dc, LOGPIXELSX);
    dpi_y_ = GetDeviceCaps(dc, LOGPIXELSY);
    // Resolution divides nothing but scales every length, so a device that reports none would
    // collapse the drawing to a point. The vertical value falls back to the horizontal one.
    if (dpi_x_ <= 0) dpi_x_ = 300;
    if (dpi_y_ <= 0) dpi_y_ = dpi_x_;
    off_x_ = GetDeviceCaps(dc, PHYSICALOFFSETX);
    off_y_ = GetDeviceCaps(dc, PHYSICALOFFSETY);
  }
  ~Player() {
    // Still set only when a document started and neither EndDoc nor AbortDoc was played, as after
    // a failed command inside it.
    if (in_doc_) AbortDoc(dc_);
    // The DC's own pen, brush and font go back in before ours are deleted.
    for (HGDIOBJ o : originals_)
      if (o) SelectObject(dc_, o);
    // GDI does not reliably delete an object that is still selected, hence the order after the
    // loop above.
    for (HGDIOBJ o : objects_) DeleteObject(o);
  }

  // The spooler's job of each document that ended.
  const std::vector<unsigned>& ended() const { return ended_; }
  // The driver dropped the last document unprinted.
  bool cancelled() const { return cancelled_; }
  // The error a failed document end left (0 when none failed).
  DWORD end_error() const { return end_error_; }
  // Id from the last successful StartDoc. It stays after the document ends, so an error message
  // can still name the job; 0 means none has started.
  unsigned job() const { return job_; }

  // Returns false when the command fails, and the caller then stops. Drawing commands index
  // c.points directly, so the script must already hold the one or two points each of them needs.
  bool play(const Command& c) {
    switch (c.op) {
      case Op::Paper: return true;  // chosen with the device mode
      case Op::StartDoc: {
        const std::u16string& name = c.wide_text;
        DOCINFOW di{sizeof(DOCINFOW), name.c_str(),
                    options_.output.empty() ? nullptr : options_.output.c_str(), nullptr, 0};
        const int job = StartDocW(dc_, &di);
        if (job <= 0) return false;
        in_doc_ = true;
        job_ = unsigned(job);
        return true;
      }
      case Op::StartPage: return StartPage(dc_) > 0;
      case Op::EndPage: return EndPage(dc_) > 0;
      case Op::EndDoc:
        // Cleared before the call, so that a failed EndDoc is not followed by a second attempt to
        // close the document in the destructor.
        in_doc_ = false;
        if (EndDoc(dc_) <= 0) {
          // Read at once, before another call can replace the thread's last error. A cancellation
          // sets both this and cancelled_.
          end_error_ = GetLastError();
          cancelled_ = end_error_ == ERROR_CANCELLED;
          return false;
        }
        ended_.push_back(job_);
        return true;
      case Op::AbortDoc:
        in_doc_ = false;
        return AbortDoc(dc_) > 0;
      case Op::Pen: {
        // GDI draws dashed and dotted styles only with pens up to one pixel wide, so the script's
        // width counts for solid pens alone. Width 0 is a one-pixel pen.
        int width = c.code == kPenSolid ? len(c.size) : 0;
        return select(CreatePen(c.code, width, colorref(c.color)), kPenSlot);
      }
      case Op::Brush:
        // Stock objects belong to the system, so this one is not put on the list to delete.
        if (c.code == kBrushNull) return select(GetStockObject(NULL_BRUSH), kBrushSlot, false);
        if (c.code == kBrushHatched) return select(CreateHatchBrush(c.hatch, colorref(c.color)), kBrushSlot);
        return select(CreateSolidBrush(colorref(c.color)), kBrushSlot);
      case Op::Rop2: return SetROP2(dc_, c.code) != 0;
      case Op::FillMode:
        // Kept as well as set on the DC, because CreatePolygonRgn takes the mode as an argument
        // and does not read it from a DC.
        fill_mode_ = c.code;
        return SetPolyFillMode(dc_, c.code) != 0;
      case Op::BkMode: return SetBkMode(dc_, c.code) != 0;
      case Op::BkColor: SetBkColor(dc_, colorref(c.color)); return true;
      case Op::TextColor: SetTextColor(dc_, colorref(c.color)); return true;
      case Op::StretchMode: return SetStretchBltMode(dc_, c.code) != 0;
      case Op::Font: {
        LOGFONTW lf{};
        // A negative height asks for the em size and not the cell height. At 300 dpi, 4 mm is
        // 47.24 pixels and gives -47. The minimum of 1 matters because height 0 would select a
        // default size.
        lf.lfHeight = -std::max(1, int(std::lround(c.size * dpi_y_ / 25.4)));
        lf.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = c.italic ? 1 : 0;
        std::u16string face;
        if (!utf8_to_utf16(c.text, face)) return false;
        // Copies at most 31 units, so the zeroed last element still ends the name.
        for (size_t i = 0; i < face.size() && i + 1 < 32; ++i) lf.lfFaceName[i] = face[i];
        return select(CreateFontIndirectW(&lf), kFontSlot);
      }
      case Op::PatBlt: {
        POINT p = at(c.points[0]);
        // The second point is a size, so the far corner is converted and the extent taken as a
        // difference; neighbouring areas then share an edge. At 300 dpi, a start and width of 0.12
        // mm each give edges 1 and 3, so 2 pixels, where the width rounded alone gives 1.
        POINT q = at(Point{c.points[0].x + c.points[1].x, c.points[0].y + c.points[1].y});
        return PatBlt(dc_, p.x, p.y, q.x - p.x, q.y - p.y, c.rop);
      }
      case Op::MoveTo: {
        POINT p = at(c.points[0]);
        return MoveToEx(dc_, p.x, p.y, nullptr);
      }
      case Op::LineTo: {
        POINT p = at(c.points[0]);
        return LineTo(dc_, p.x, p.y);
      }
      case Op::Rectangle: {
        POINT p = at(c.points[0]), q = at(c.points[1]);
        return Rectangle(dc_, p.x, p.y, q.x, q.y);
      }
      case Op::Polygon: {
        auto pts = all(c.points);
        return Polygon(dc_, pts.data(), int(pts.size()));
      }
      case Op::Polyline: {
        auto pts = all(c.points);
        return Polyline(dc_, pts.data(), int(pts.size()));
      }
      case Op::PolyBezier: {
        auto pts = all(c.points);
        return PolyBezier(dc_, pts.data(), DWORD(pts.size()));
      }
      case Op::BeginPath: return BeginPath(dc_);
      case Op::EndPath: return EndPath(dc_);
      case Op::CloseFigure: return CloseFigure(dc_);
      case Op::FillPath: return FillPath(dc_);
      case Op::StrokePath: return StrokePath(dc_);
      case Op::StrokeAndFillPath: return StrokeAndFillPath(dc_);
      case Op::ClipRect: {
        POINT p = at(c.points[0]), q = at(c.points[1]);
        return clip(CreateRectRgn(p.x, p.y, q.x, q.y));
      }
      case Op::ClipPolygon: {
        auto pts = all(c.points);
        return clip(CreatePolygonRgn(pts.data(), int(pts.size()), fill_mode_));
      }
      case Op::ClipNone: return SelectClipRgn(dc_, nullptr) != ERROR;
      case Op::Text: {
        POINT p = at(c.points[0]);
        return ExtTextOutW(dc_, p.x, p.y, 0, nullptr, c.wide_text.c_str(), UINT(c.wide_text.size()),
                           nullptr);
      }
      case Op::Image: {
        // An image that did not load, or has no area, fails the command before make_dib sizes its
        // buffers.
        if (!c.image || c.image->width <= 0 || c.image->height <= 0) return false;
        Dib d = make_dib(*c.image);
        POINT p = at(c.points[0]);
        POINT q = at(Point{c.points[0].x + c.points[1].x, c.points[0].y + c.points[1].y});
        return StretchDIBits(dc_, p.x, p.y, q.x - p.x, q.y - p.y, 0, 0, c.image->width,
                             c.image->height, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY) > 0;
      }
    }
    return false;
  }

 private:
  int len(double mm) const { return int(std::lround(mm * dpi_x_ / 25.4)); }
  POINT at(const Point& p) const {
    // GDI's origin is the corner of the printable area, while script points count from the paper's
    // corner, so the unprintable margin comes off. At 300 dpi with an offset of 50, x = 25.4 mm
    // becomes 300 - 50 = 250.
    return POINT{LONG(std::lround(p.x * dpi_x_ / 25.4)) - off_x_,
                 LONG(std::lround(p.y * dpi_y_ / 25.4)) - off_y_};
  }
  std::vector<POINT> all(const std::vector<Point>& pts) const {
    std::vector<POINT> out;
    for (const Point& p : pts) out.push_back(at(p));
    return out;
  }
  enum { kPenSlot, kBrushSlot, kFontSlot };
  // Selects `o`; the first object it replaces in its slot is the DC's own.
  bool select(HGDIOBJ o, int slot, bool owned = true) {
    if (!o) return false;
    // Recorded before selecting, so the object is deleted even when SelectObject fails.
    if (owned) objects_.push_back(o);
    HGDIOBJ old = SelectObject(dc_, o);
    if (!old) return false;
    if (!originals_[slot]) originals_[slot] = old;
    return true;
  }
  bool clip(HRGN r) {
    if (!r) return false;
    int k = SelectClipRgn(dc_, r);
    // SelectClipRgn works with a copy, so the region can go at once. An empty clip area is a
    // success; only ERROR fails.
    DeleteObject(r);
    return k != ERROR;
  }

  HDC dc_;
  const PlayOptions& options_;
  int dpi_x_ = 300, dpi_y_ = 300;
  LONG off_x_ = 0, off_y_ = 0;
  int fill_mode_ = kAlternate;
  bool in_doc_ = false;
  bool cancelled_ = false;
  DWORD end_error_ = 0;
  unsigned job_ = 0;
  std::vector<unsigned> ended_;
  std::vector<HGDIOBJ> objects_;
  // One entry for each slot, null until something is selected there.
  HGDIOBJ originals_[3] = {};
};

// A device mode's paper sizes are 16-bit tenths of a millimetre.
constexpr double kDevmodeMillimetres = 3276.7;

std::string millimetres(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f mm", mm);
  return text;
}

// The printer's device mode with the script's paper size.
std::vector<BYTE> devmode_for(const Script& script, const std::u16string& printer) {
  std::vector<BYTE> dm;
  GdiSpoolHooks hooks = GdiGetSpoolHooks();
  HANDLE h = nullptr;
  // Without hooks, or when the printer does not open, dm stays empty and the default below is
  // built.
  if (hooks.open_printer && hooks.open_printer(printer, &h)) {
    if (hooks.default_devmode) dm = hooks.default_devmode(h);
    if (hooks.close_printer) hooks.close_printer(h);
  }
  // A buffer shorter than the structure cannot be written through the pointer below, so a minimal
  // one replaces it. A longer one is kept whole, since driver data may follow the public fields.
  if (dm.size() < sizeof(DEVMODEW)) {
    dm.assign(sizeof(DEVMODEW), 0);
    auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
    for (size_t i = 0; i < printer.size() && i + 1 < CCHDEVICENAME; ++i) d->dmDeviceName[i] = printer[i];
    d->dmSpecVersion = DM_SPECVERSION;
    d->dmSize = sizeof(DEVMODEW);
  }
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  // play_script refuses a paper its fields cannot hold: nothing is cut here.
  d->dmPaperWidth = SHORT(std::lround(std::min(script.paper_width, kDevmodeMillimetres) * 10));
  d->dmPaperLength = SHORT(std::lround(std::min(script.paper_height, kDevmodeMillimetres) * 10));
  // The flags tell the driver which fields count; or-ing them in keeps those already set.
  d->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  return dm;
}

}  // namespace

bool play_script(const Script& script, const PlayOptions& options, std::string* error,
                 std::vector<unsigned>* jobs) {
  // A page larger than a device mode can ask for is refused, never cut.
  for (const auto& [size, what] : {std::pair{script.paper_height, "long"}, std::pair{script.paper_width, "wide"}})
    if (std::lround(size * 10) > std::lround(kDevmodeMillimetres * 10)) {
      *error = std::string("the page is ") + millimetres(size) + " " + what + "; a device mode holds at most " +
               millimetres(kDevmodeMillimetres);
      return false;
    }
  std::vector<BYTE> dm = devmode_for(script, options.printer);
  // Runs last, so the hook sees the script's paper size and may override it.
  if (options.adjust_devmode && !options.adjust_devmode(dm, error)) return false;
  HDC dc = CreateDCW(nullptr, options.printer.c_str(), nullptr,
                     reinterpret_cast<const DEVMODEW*>(dm.data()));
  if (!dc) {
    // Taken before the name conversion, which could change the last error.
    const DWORD why = GetLastError();
    std::string name;
    utf16_to_utf8(options.printer, name);
    // A stopped spooler is no fault of the printer's: it is named.
    if (why == RPC_S_SERVER_UNAVAILABLE)
      *error = "the print spooler is not running (error 1722, RPC_S_SERVER_UNAVAILABLE); nothing was sent to \"" +
               name + "\"";
    else
      *error = "cannot open a device context on the printer \"" + name + "\"";
    return false;
  }
  bool ok = true;
  {
    // The inner scope destroys the player, which aborts an open document and restores the DC's
    // objects, before DeleteDC below.
    Player player(dc, options);
    for (const Command& c : script.commands)
      if (!player.play(c)) {
        const std::string job = "job " + std::to_string(player.job());
        if (player.cancelled())
          *error = job + " was dropped by the printer driver (its print preview did not print it)";
        else if (player.end_error())
          *error = job + " could not be ended whole by the printer driver (error " +
                   std::to_string(player.end_error()) + "): the spooler sent none of it";
        else
          *error = std::string(op_name(c.op)) + " failed";
        *error = "line " + std::to_string(c.line) + ": " + *error;
        ok = false;
        break;
      }
    // Filled after a failure too, so documents that ended before the failing command are still
    // reported.
    if (jobs) *jobs = player.ended();
  }
  DeleteDC(dc);
  return ok;
}

}  // namespace pel::pgs
