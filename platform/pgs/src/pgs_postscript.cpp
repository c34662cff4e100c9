#include "platform/pgs_postscript.h"

#include "platform/pgs_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace pel::pgs {

namespace {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  if (s == "-0.000") s = "0.000";
  return s;
}

// The result of a two-operand mix on white paper, per channel.
std::optional<Rgb> on_white(int rop2, Rgb pen) {
  if (rop2 == kRop2Nop) return std::nullopt;
  auto mix = [rop2](uint8_t p) -> uint8_t {
    const unsigned d = 255, P = p;
    unsigned r = 0;
    switch (rop2) {
      case 1: r = 0; break;
      case 2: r = ~(P | d); break;
      case 3: r = ~P & d; break;
      case 4: r = ~P; break;
      case 5: r = P & ~d; break;
      case 6: r = ~d; break;
      case 7: r = P ^ d; break;
      case 8: r = ~(P & d); break;
      case 9: r = P & d; break;
      case 10: r = ~(P ^ d); break;
      case 12: r = ~P | d; break;
      case 14: r = P | ~d; break;
      case 15: r = P | d; break;
      case 16: r = 255; break;
      default: r = P; break;
    }
    return static_cast<uint8_t>(r & 0xFF);
  };
  return Rgb{mix(pen.r), mix(pen.g), mix(pen.b)};
}

// Lengths of the page's own matrix, whose error would grow across the page.
std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string rgb(Rgb c) { return num(c.r / 255.0) + " " + num(c.g / 255.0) + " " + num(c.b / 255.0) + " setrgbcolor"; }

std::string ps_string(const std::u16string& text) {
  std::string out = "(";
  for (char16_t c : text) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF) out += "?";  // one mark for a surrogate pair
      continue;
    }
    unsigned v = c > 0xFF ? '?' : c;
    if (v == '(' || v == ')' || v == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(v));
    } else if (v < 0x20 || v >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", v);
      out += buf;
    } else {
      out.push_back(static_cast<char>(v));
    }
  }
  return out + ")";
}

std::string guessed_font_name(const Command& f) {
  std::string base;
  for (char c : f.text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') base.push_back(c);
  if (base.empty()) base = "Helvetica";
  const bool upright_sans = f.text.find("Sans") != std::string::npos || f.text.find("Mono") != std::string::npos ||
                            base == "Helvetica" || base == "Courier" || base == "Arial";
  std::string style;
  if (f.bold) style += "Bold";
  if (f.italic) style += upright_sans ? "Oblique" : "Italic";
  return style.empty() ? base : base + "-" + style;
}

struct State {
  int pen_style = kPenSolid;
  double pen_width = 0;
  Rgb pen_color;
  int brush = kBrushSolid;
  int hatch = 0;
  Rgb brush_color{255, 255, 255};
  int rop2 = kRop2CopyPen;
  int fill_mode = kAlternate;
  int bk_mode = kOpaque;
  Rgb bk_color{255, 255, 255};
  Rgb text_color;
  int stretch_mode = kBlackOnWhite;
  const Command* font = nullptr;
  Point current;
};

class Writer {
 public:
  Writer(const Script& s, const PostScriptOptions& o)
      : script_(s),
        options_(o),
        dpi_(o.device_dpi > 0 ? o.device_dpi : 300),
        width_px_(px(s.paper_width)),
        height_px_(px(s.paper_height)) {}

  std::string run() {
    std::map<std::string, std::string> fonts;  // PostScript name -> our re-encoded name
    for (const auto& c : script_.commands)
      if (c.op == Op::Font) fonts.emplace(ps_font_name(c), "");
    std::string setup = "/PelFDefault /Helvetica pelreencode\n";
    int n = 0;
    for (auto& [name, ours] : fonts) {
      ours = "/PelF" + std::to_string(n++);
      setup += ours + " /" + name + " pelreencode\n";
      font_names_[name] = ours;
    }
    for (const auto& c : script_.commands) command(c);

    // The page is a whole number of device pixels, so that its top edge
    // falls on the pixel grid.
    const double pt = 72.0 / dpi_, w = double(width_px_) * pt, h = double(height_px_) * pt;
    std::ostringstream o;
    o << "%!PS-Adobe-3.0\n%%Creator: pelpgs\n%%BoundingBox: 0 0 " << static_cast<long>(std::ceil(w)) << " "
      << static_cast<long>(std::ceil(h)) << "\n%%Pages: " << pages_ << "\n%%EndComments\n%%BeginProlog\n"
      << "% /new /font pelreencode: the font with Latin-1 codes\n"
      << "/pelreencode { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
      << "  /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
      << "% x0 y0 x1 y1 x2 y2 x3 y3 pelstrip: a closed figure of four corners\n"
      << "/pelstrip { moveto lineto lineto lineto closepath } bind def\n"
      << "% pelpage: user space becomes the device's pixels from the top left, y down;\n"
      << "% fills take the pixels whose centres they hold, as the engine's do. The\n"
      << "% engine takes a centre on a left or top edge and leaves one on a right or\n"
      << "% bottom edge: the drawing moves up and left by a hair to choose the same.\n"
      << "% Strokes are not adjusted to the grid, as the engine's are not.\n"
      << "/pelpage { [" << exact(pt) << " 0 0 " << exact(-pt) << " 0 " << exact(h) << "] concat -0.015625 dup translate\n"
      << "  0 0 /.setfilladjust2 where { pop .setfilladjust2 } { pop pop } ifelse 0 setflat false setstrokeadjust" << screen() << " } bind def\n"
      << "%%EndProlog\n%%BeginSetup\n<< /PageSize [" << exact(w) << " " << exact(h) << "] >> setpagedevice\n"
      << setup << "%%EndSetup\n"
      << out_ << "%%Trailer\n%%EOF\n";
    return o.str();
  }

 private:
  // The device's screen as a threshold array: a pixel of level k stays white
  // from the grey l with l * n * n >= (2k + 1) * 255 / 2, the reference
  // device's rule; the transfer is the identity, as the device has none.
  std::string screen() const {
    const int n = options_.screen_size;
    if (n <= 0 || n > 64 || options_.screen.size() != size_t(n) * size_t(n)) return "";
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (int level : options_.screen) {
      const int step = (2 * std::clamp(level, 0, n * n - 1) + 1) * 255 / 2;
      const int t = std::clamp((step + n * n - 1) / (n * n), 1, 255);
      hex.push_back(digits[t >> 4]);
      hex.push_back(digits[t & 15]);
    }
    const std::string size = std::to_string(n);
    return "\n  {} settransfer << /HalftoneType 3 /Width " + size + " /Height " + size + " /Thresholds <" + hex + "> >> sethalftone";
  }

  // The engine's ordered dither for images it halftones to a one-bit
  // device: a 16 x 16 Bayer matrix whose columns shift by one every 16 rows,
  // so 256 rows before it repeats, fixed to the page.
  static std::string engine_image_screen() {
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 16; ++x) {
        const int bx = (x + (y >> 4)) & 15, by = y & 15;
        int v = 0;
        for (int bit = 0; bit < 4; ++bit) {
          const int xb = (bx >> bit) & 1, yb = (by >> bit) & 1;
          v |= (((xb ^ yb) << 1) | yb) << (2 * (3 - bit));
        }
        // White from the grey whose level passes the matrix's threshold.
        const int t = std::clamp((v * 255 + 127) / 256 + 1, 1, 255);
        hex.push_back(digits[t >> 4]);
        hex.push_back(digits[t & 15]);
      }
    return "{} settransfer << /HalftoneType 3 /Width 16 /Height 256 /Thresholds <" + hex + "> >> sethalftone\n";
  }

  // Millimetres to the device's whole pixels, as pelprint rounds them.
  long px(double mm) const { return std::lround(mm * dpi_ / 25.4); }
  std::string xy(long x, long y) const { return std::to_string(x) + " " + std::to_string(y); }
  std::string xy(Point p) const { return xy(px(p.x), px(p.y)); }

  static std::string closed(const std::vector<std::pair<long, long>>& pts) {
    std::string s;
    for (size_t i = 0; i < pts.size(); ++i)
      s += " " + std::to_string(pts[i].first) + " " + std::to_string(pts[i].second) + (i ? " lineto" : " moveto");
    return s + " closepath";
  }
  // A rectangle's outline runs through its last pixels inside, as the
  // engine's Rectangle draws it: a fill alone leaves the right and bottom.
  std::string rect_path(Point a, Point b) const {
    const long l = std::min(px(a.x), px(b.x)), r = std::max(px(a.x), px(b.x));
    const long t = std::min(px(a.y), px(b.y)), bo = std::max(px(a.y), px(b.y));
    return "newpath" + closed({{l, t}, {r - 1, t}, {r - 1, bo - 1}, {l, bo - 1}});
  }
  // The pixels from a to b, right and bottom edges out (regions, PatBlt).
  std::string area_path(Point a, Point b) const {
    const long l = std::min(px(a.x), px(b.x)), r = std::max(px(a.x), px(b.x));
    const long t = std::min(px(a.y), px(b.y)), bo = std::max(px(a.y), px(b.y));
    return "newpath" + closed({{l, t}, {r, t}, {r, bo}, {l, bo}});
  }
  std::string poly_path(const std::vector<Point>& pts, bool close) const {
    std::string s = "newpath " + xy(pts[0]) + " moveto";
    for (size_t i = 1; i < pts.size(); ++i) s.append(" ").append(xy(pts[i])).append(" lineto");
    return close ? s + " closepath" : s;
  }
  std::string bezier_path(const std::vector<Point>& pts) const {
    std::string s = xy(pts[0]) + " moveto";
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
      s.append(" ").append(xy(pts[i])).append(" ").append(xy(pts[i + 1])).append(" ").append(xy(pts[i + 2])).append(" curveto");
    return s;
  }
  // The pixel box a path's points span, for the hatch lines to cover.
  struct Box {
    long l = 0, t = 0, r = -1, b = -1;
  };
  void grow(Box& box, const std::vector<Point>& pts) const {
    for (const Point& p : pts) {
      const long x = px(p.x), y = px(p.y);
      if (box.r < box.l) {
        box = {x, y, x, y};
        continue;
      }
      box.l = std::min(box.l, x), box.t = std::min(box.t, y);
      box.r = std::max(box.r, x), box.b = std::max(box.b, y);
    }
  }

  // Fills the path with the brush (or with colour when given). A hatch is
  // the device's pixel lines, 8 pixels apart and fixed to the page's top
  // left as the engine's brush origin is: each line is a strip one pixel
  // wide whose middle runs through the centres of the pixels it inks.
  void fill(const std::string& path, const Box& box, int fill_mode, std::optional<Rgb> solid = std::nullopt) {
    const char* fill_op = fill_mode == kWinding ? "fill" : "eofill";
    const char* clip_op = fill_mode == kWinding ? "clip" : "eoclip";
    if (solid) {
      page_ += "gsave " + path + " " + rgb(*solid) + " " + fill_op + " grestore\n";
      return;
    }
    if (st_.brush == kBrushNull) return;
    auto color = on_white(st_.rop2, st_.brush_color);
    if (!color) return;
    if (st_.brush == kBrushSolid) {
      page_ += "gsave " + path + " " + rgb(*color) + " " + fill_op + " grestore\n";
      return;
    }
    if (st_.bk_mode == kOpaque) page_ += "gsave " + path + " " + rgb(st_.bk_color) + " " + fill_op + " grestore\n";
    if (box.r < box.l) return;
    // Only the page's pixels can show a hatch.
    const long l = std::max(box.l - 1, -1L), t = std::max(box.t - 1, -1L);
    const long r = std::min(box.r + 2, width_px_ + 1), b = std::min(box.b + 2, height_px_ + 1);
    if (l >= r || t >= b) return;
    const bool horizontal = st_.hatch == kHatchHorizontal || st_.hatch == kHatchCross;
    const bool vertical = st_.hatch == kHatchVertical || st_.hatch == kHatchCross;
    const bool fdiag = st_.hatch == kHatchFDiagonal || st_.hatch == kHatchDiagCross;
    const bool bdiag = st_.hatch == kHatchBDiagonal || st_.hatch == kHatchDiagCross;
    auto first = [](long from, long phase) { return from + (((phase - from) % 8) + 8) % 8; };
    // Loops in PostScript, so a twin's size does not grow with the areas it
    // hatches. pelstrip takes four corners.
    const std::string L = std::to_string(l), T = std::to_string(t), R = std::to_string(r), B = std::to_string(b);
    std::string lines;
    auto loop = [&](long from, long below, const std::string& body) {
      if (from < below) lines += std::to_string(from) + " 8 " + std::to_string(below - 1) + " { " + body + " } for\n";
    };
    // Rows y = 4 (mod 8), columns x = 4 (mod 8).
    if (horizontal)
      loop(first(t, 4), b, "/pelv exch def " + L + " pelv " + R + " pelv " + R + " pelv 1 add " + L + " pelv 1 add pelstrip");
    if (vertical)
      loop(first(l, 4), r, "/pelv exch def pelv " + T + " pelv 1 add " + T + " pelv 1 add " + B + " pelv " + B + " pelstrip");
    // Pixels with x - y = 0 (mod 8): centres on the line X - Y = k.
    if (fdiag)
      loop(first(l - b, 0), r - t,
           "/pelv exch def " + T + " pelv add 0.5 sub " + T + " " + T + " pelv add 0.5 add " + T + " " + B +
               " pelv add 0.5 add " + B + " " + B + " pelv add 0.5 sub " + B + " pelstrip");
    // Pixels with x + y = 7 (mod 8): centres on the line X + Y = k + 1.
    if (bdiag)
      loop(first(l + t, 7), r + b,
           "/pelv exch def pelv 0.5 add " + T + " sub " + T + " pelv 1.5 add " + T + " sub " + T + " pelv 1.5 add " + B +
               " sub " + B + " pelv 0.5 add " + B + " sub " + B + " pelstrip");
    page_ += "gsave " + path + " " + clip_op + " newpath " + rgb(*color) + "\n" + lines + "fill grestore\n";
  }

  // The engine strokes a path through the pixel centres: a pen of whole
  // pixels (a cosmetic pen is one pixel, butt ends, mitred joins), styles in
  // the device's style unit, restarting at each figure.
  void stroke(const std::string& path) {
    if (st_.pen_style == kPenNull) return;
    auto color = on_white(st_.rop2, st_.pen_color);
    if (!color) return;
    const long width = st_.pen_style == kPenSolid ? px(st_.pen_width) : 0;
    const bool geometric = width > 1;
    std::string dash = "[] 0";
    auto d = [&](std::initializer_list<int> units) {
      std::string s = "[";
      for (int v : units) s += num(v * (geometric ? double(width) : options_.style_unit)) + " ";
      return s + "] 0";
    };
    switch (st_.pen_style) {
      case kPenDash: dash = d({3, 1}); break;
      case kPenDot: dash = d({1, 1}); break;
      case kPenDashDot: dash = d({3, 1, 1, 1}); break;
      case kPenDashDotDot: dash = d({3, 1, 1, 1, 1, 1}); break;
      default: break;
    }
    // A one-pixel pen is filled as its outline, which Ghostscript would
    // otherwise draw as a thin line of its own.
    const std::string ends = geometric ? " 1 setlinecap 1 setlinejoin" : " 0 setlinecap 0 setlinejoin";
    page_ += "gsave 0.5 0.5 translate " + path + " " + rgb(*color) + " " + std::to_string(std::max(1L, width)) +
             " setlinewidth" + ends + " 10 setmiterlimit " + dash + " setdash" +
             (geometric ? " stroke" : " strokepath fill") + " grestore\n";
  }

  void image(const Command& c) {
    if (!c.image) {
      page_ += "% image " + ps_string(std::u16string(c.text.begin(), c.text.end())) + " was not loaded\n";
      return;
    }
    const PnmImage& img = *c.image;
    const Point at = c.points[0], size = c.points[1];
    const long x0 = px(at.x), y0 = px(at.y), x1 = px(at.x + size.x), y1 = px(at.y + size.y);
    page_ += "gsave " + xy(x0, y0) + " translate " + xy(x1 - x0, y1 - y0) + " scale\n";
    if (options_.one_bit && st_.stretch_mode == kHalftone) page_ += engine_image_screen();
    const std::string W = std::to_string(img.width), H = std::to_string(img.height);
    const std::string matrix = "[" + W + " 0 0 " + H + " 0 0]";
    // A one-bit device thresholds an image it does not halftone: the engine
    // takes the nearest source pixel and inks it when darker than middle grey.
    const bool threshold = options_.one_bit && st_.stretch_mode != kHalftone;
    auto white_at = [&](size_t i) {
      if (img.bilevel) return img.samples[i] != 0;
      if (img.channels != 3) return img.samples[i] >= 128;
      const unsigned r = img.samples[3 * i], g = img.samples[3 * i + 1], b = img.samples[3 * i + 2];
      return (r * 300 + g * 590 + b * 110) / 1000 >= 128;
    };
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    size_t row_bytes = 0;
    auto put = [&](uint8_t v) {
      hex.push_back(digits[v >> 4]);
      hex.push_back(digits[v & 15]);
      if (hex.size() % 78 == 0) hex.push_back('\n');
    };
    if (img.bilevel || threshold) {
      row_bytes = static_cast<size_t>((img.width + 7) / 8);
      for (int y = 0; y < img.height; ++y)
        for (size_t bx = 0; bx < row_bytes; ++bx) {
          uint8_t b = 0;
          for (int k = 0; k < 8; ++k) {
            size_t x = bx * 8 + static_cast<size_t>(k);
            bool white = x < static_cast<size_t>(img.width) &&
                         white_at(static_cast<size_t>(y) * static_cast<size_t>(img.width) + x);
            if (white) b |= static_cast<uint8_t>(0x80 >> k);
          }
          put(b);
        }
      page_ += "/pelrow " + std::to_string(row_bytes) + " string def\n" + W + " " + H + " 1 " + matrix +
               " { currentfile pelrow readhexstring pop } image\n";
    } else {
      row_bytes = static_cast<size_t>(img.width) * static_cast<size_t>(img.channels);
      for (uint8_t v : img.samples) put(v);
      page_ += "/pelrow " + std::to_string(row_bytes) + " string def\n" + W + " " + H + " 8 " + matrix +
               " { currentfile pelrow readhexstring pop } " + (img.channels == 3 ? "false 3 colorimage" : "image") +
               "\n";
    }
    page_ += hex + (hex.empty() || hex.back() == '\n' ? "" : "\n") + "grestore\n";
  }

  void command(const Command& c) {
    switch (c.op) {
      case Op::Paper:
        break;
      case Op::StartDoc:
        doc_.clear();
        doc_pages_ = 0;
        break;
      case Op::StartPage:
        page_.clear();
        page_ += "pelpage\n";
        st_.current = {};
        break;
      case Op::EndPage:
        ++doc_pages_;
        doc_ += "%%Page: " + std::to_string(pages_ + doc_pages_) + " " + std::to_string(pages_ + doc_pages_) +
                "\nsave\n" + page_ + "restore showpage\n";
        page_.clear();
        break;
      case Op::EndDoc:
        out_ += doc_;
        pages_ += doc_pages_;
        doc_.clear();
        break;
      case Op::AbortDoc:  // an aborted document prints nothing
        doc_.clear();
        page_.clear();
        in_path_ = false;
        break;
      case Op::Pen:
        st_.pen_style = c.code;
        st_.pen_width = c.size;
        st_.pen_color = c.color;
        break;
      case Op::Brush:
        st_.brush = c.code;
        st_.hatch = c.hatch;
        st_.brush_color = c.color;
        break;
      case Op::Rop2: st_.rop2 = c.code; break;
      case Op::FillMode: st_.fill_mode = c.code; break;
      case Op::BkMode: st_.bk_mode = c.code; break;
      case Op::BkColor: st_.bk_color = c.color; break;
      case Op::TextColor: st_.text_color = c.color; break;
      case Op::StretchMode: st_.stretch_mode = c.code; break;
      case Op::Font: st_.font = &c; break;
      case Op::PatBlt: {
        Point a = c.points[0], b{a.x + c.points[1].x, a.y + c.points[1].y};
        const std::string path = area_path(a, b);
        Box box;
        grow(box, {a, b});
        if (c.rop == kPatCopy) {
          int keep = st_.rop2;
          st_.rop2 = kRop2CopyPen;
          fill(path, box, kWinding);
          st_.rop2 = keep;
        } else if (c.rop == kPatInvert) {
          int keep = st_.rop2;
          st_.rop2 = 7;  // pattern xor white paper
          fill(path, box, kWinding);
          st_.rop2 = keep;
        } else {
          fill(path, box, kWinding, c.rop == kWhiteness ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        }
        break;
      }
      case Op::MoveTo:
        if (in_path_) path_ += " " + xy(c.points[0]) + " moveto";
        if (in_path_) grow(path_box_, c.points);
        st_.current = c.points[0];
        path_open_ = in_path_;
        break;
      case Op::LineTo:
        if (in_path_) {
          path_ += (path_open_ ? "" : " " + xy(st_.current) + " moveto") + " " + xy(c.points[0]) + " lineto";
          grow(path_box_, {st_.current, c.points[0]});
        } else {
          stroke("newpath " + xy(st_.current) + " moveto " + xy(c.points[0]) + " lineto");
        }
        st_.current = c.points[0];
        path_open_ = in_path_;
        break;
      case Op::Rectangle:
      case Op::Polygon: {
        const std::string path =
            c.op == Op::Rectangle ? rect_path(c.points[0], c.points[1]) : poly_path(c.points, true);
        Box box;
        grow(box, c.points);
        if (in_path_) {
          path_ += " " + path.substr(8);
          grow(path_box_, c.points);
        } else {
          fill(path, box, st_.fill_mode);
          stroke(path);
        }
        break;
      }
      case Op::Polyline:
        if (in_path_) {
          path_ += " " + poly_path(c.points, false).substr(8);
          grow(path_box_, c.points);
        } else {
          stroke(poly_path(c.points, false));
        }
        break;
      case Op::PolyBezier:
        if (in_path_) {
          path_ += " " + bezier_path(c.points);
          grow(path_box_, c.points);
        } else {
          stroke("newpath " + bezier_path(c.points));
        }
        break;
      case Op::BeginPath:
        in_path_ = true;
        path_open_ = false;
        path_.clear();
        path_box_ = Box();
        break;
      case Op::EndPath: in_path_ = false; break;
      case Op::CloseFigure: path_ += " closepath"; break;
      case Op::FillPath: fill("newpath" + path_, path_box_, st_.fill_mode); break;
      case Op::StrokePath: stroke("newpath" + path_); break;
      case Op::StrokeAndFillPath:
        fill("newpath" + path_, path_box_, st_.fill_mode);
        stroke("newpath" + path_);
        break;
      case Op::ClipRect:
        page_ += "initclip " + area_path(c.points[0], c.points[1]) + " clip newpath\n";
        break;
      case Op::ClipPolygon:
        page_ += "initclip " + poly_path(c.points, true) + (st_.fill_mode == kWinding ? " clip" : " eoclip") +
                 " newpath\n";
        break;
      case Op::ClipNone: page_ += "initclip\n"; break;
      case Op::Text: {
        // X Y is the top left of the text cell, as ExtTextOutW takes it by
        // default: the baseline lies the face's ascent in whole pixels lower,
        // and each glyph moves on by its whole-pixel advance.
        std::string font = "/PelFDefault";
        const long em = std::max(1L, px(st_.font ? st_.font->size : 4.0));
        long ascent = std::lround(0.718 * double(em));  // Helvetica's ascender
        std::vector<long> advances;
        if (st_.font) {
          FontFace f = face(*st_.font);
          font = font_names_[f.postscript_name];
          ascent = f.units_per_em > 0 ? long(int64_t(f.ascender) * em / f.units_per_em)
                                      : std::lround(f.ascent * double(em));
          advances = pixel_advances(f, em, c.wide_text);
        }
        const long x = px(c.points[0].x), base = px(c.points[0].y) + ascent;
        std::string show = " show";
        if (!advances.empty() && advances.size() == c.wide_text.size()) {
          // One number a character ps_string writes: a surrogate pair is one.
          show = " [";
          for (size_t i = 0; i < advances.size(); ++i) {
            const char16_t u = c.wide_text[i];
            if (u >= 0xDC00 && u <= 0xDFFF) continue;
            long a = advances[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < advances.size()) a += advances[i + 1];
            show += std::to_string(a) + " ";
          }
          show += "] xshow";
        }
        page_ += "gsave " + font + " findfont [" + xy(em, 0) + " 0 " + std::to_string(-em) +
                 " 0 0] makefont setfont " + rgb(st_.text_color) + " " + xy(x, base) + " moveto " +
                 ps_string(c.wide_text) + show + " grestore\n";
        break;
      }
      case Op::Image: image(c); break;
    }
  }

  FontFace face(const Command& f) const {
    FontFace out;
    if (options_.resolve_fonts) out = find_font(f.text, f.bold, f.italic);
    if (out.postscript_name.empty()) out.postscript_name = guessed_font_name(f);
    // Names reach PostScript as literal names: letters, digits, "-" and "_" only.
    std::string clean;
    for (char c : out.postscript_name)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') clean.push_back(c);
    out.postscript_name = clean.empty() ? "Helvetica" : clean;
    return out;
  }
  std::string ps_font_name(const Command& f) const { return face(f).postscript_name; }

  const Script& script_;
  const PostScriptOptions& options_;
  double dpi_;
  long width_px_, height_px_;
  State st_;
  std::map<std::string, std::string> font_names_;
  std::string out_, doc_, page_, path_;
  int pages_ = 0, doc_pages_ = 0;
  Box path_box_;
  bool in_path_ = false, path_open_ = false;
};

}  // namespace

std::string to_postscript(const Script& script, const PostScriptOptions& options) {
  return Writer(script, options).run();
}

}  // namespace pel::pgs
