#include "platform/pgs_postscript.h"

#include "platform/pgs_font.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace pel::pgs {

namespace {

constexpr double kPt = 72.0 / 25.4;
// Hatch spacing and styled-pen dashes are in device pixels; the twin takes
// the 300 dpi of the reference rendering.
constexpr double kDevicePixelPt = 72.0 / 300.0;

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
  const Command* font = nullptr;
  Point current;
};

class Writer {
 public:
  Writer(const Script& s, const PostScriptOptions& o)
      : script_(s), options_(o), w_(s.paper_width * kPt), h_(s.paper_height * kPt) {}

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

    std::ostringstream o;
    o << "%!PS-Adobe-3.0\n%%Creator: pelpgs\n%%BoundingBox: 0 0 " << static_cast<long>(w_ + 0.5) << " "
      << static_cast<long>(h_ + 0.5) << "\n%%Pages: " << pages_ << "\n%%EndComments\n%%BeginProlog\n"
      << "% /new /font pelreencode: the font with Latin-1 codes\n"
      << "/pelreencode { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
      << "  /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
      << "%%EndProlog\n%%BeginSetup\n<< /PageSize [" << num(w_) << " " << num(h_) << "] >> setpagedevice\n"
      << setup << "%%EndSetup\n"
      << out_ << "%%Trailer\n%%EOF\n";
    return o.str();
  }

 private:
  double X(double mm) const { return mm * kPt; }
  double Y(double mm) const { return h_ - mm * kPt; }
  std::string xy(Point p) const { return num(X(p.x)) + " " + num(Y(p.y)); }

  std::string rect_path(Point a, Point b) const {
    return "newpath " + xy(a) + " moveto " + xy({b.x, a.y}) + " lineto " + xy(b) + " lineto " + xy({a.x, b.y}) +
           " lineto closepath";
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

  // Fills the path with the brush (or with colour when given): hatch lines
  // lie on the page's grid, as a brush with its origin at the page's corner.
  void fill(const std::string& path, int fill_mode, std::optional<Rgb> solid = std::nullopt) {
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
    const std::string step = num(8 * kDevicePixelPt), W = num(w_), H = num(h_);
    page_ += "gsave " + path + " " + clip_op + " newpath " + rgb(*color) + " 0 setlinewidth\n";
    const bool horizontal = st_.hatch == kHatchHorizontal || st_.hatch == kHatchCross;
    const bool vertical = st_.hatch == kHatchVertical || st_.hatch == kHatchCross;
    const bool fdiag = st_.hatch == kHatchFDiagonal || st_.hatch == kHatchDiagCross;
    const bool bdiag = st_.hatch == kHatchBDiagonal || st_.hatch == kHatchDiagCross;
    // Lines counted from the page's top left, as the device sees them.
    if (horizontal) page_ += H + " " + step + " neg 0 { dup 0 exch moveto " + W + " exch lineto } for\n";
    if (vertical) page_ += "0 " + step + " " + W + " { dup 0 moveto " + H + " lineto } for\n";
    // Diagonals pass through the grid points of the page's top edge.
    const double s = 8 * kDevicePixelPt;
    const std::string first = num(-std::ceil(h_ / s) * s), last = num(w_ + h_);
    if (fdiag) page_ += first + " " + step + " " + W + " { dup " + H + " moveto " + H + " add 0 lineto } for\n";
    if (bdiag) page_ += "0 " + step + " " + last + " { dup " + H + " moveto " + H + " sub 0 lineto } for\n";
    page_ += "stroke grestore\n";
  }

  void stroke(const std::string& path) {
    if (st_.pen_style == kPenNull) return;
    auto color = on_white(st_.rop2, st_.pen_color);
    if (!color) return;
    std::string dash = "[] 0";
    // Styles hold for thin pens only; wider ones draw solid.
    if (st_.pen_width * kPt <= kDevicePixelPt * 1.01) {
      auto d = [](std::initializer_list<int> px) {
        std::string s = "[";
        for (int v : px) s += num(v * kDevicePixelPt) + " ";
        return s + "] 0";
      };
      switch (st_.pen_style) {
        case kPenDash: dash = d({18, 6}); break;
        case kPenDot: dash = d({3, 3}); break;
        case kPenDashDot: dash = d({9, 6, 3, 6}); break;
        case kPenDashDotDot: dash = d({9, 3, 3, 3, 3, 3}); break;
        default: break;
      }
    }
    page_ += "gsave " + path + " " + rgb(*color) + " " + num(st_.pen_width * kPt) + " setlinewidth " + dash +
             " setdash 1 setlinecap 1 setlinejoin stroke grestore\n";
  }

  void image(const Command& c) {
    if (!c.image) {
      page_ += "% image " + ps_string(std::u16string(c.text.begin(), c.text.end())) + " was not loaded\n";
      return;
    }
    const PnmImage& img = *c.image;
    const Point at = c.points[0], size = c.points[1];
    page_ += "gsave " + num(X(at.x)) + " " + num(Y(at.y + size.y)) + " translate " + num(size.x * kPt) + " " +
             num(size.y * kPt) + " scale\n";
    const std::string W = std::to_string(img.width), H = std::to_string(img.height);
    const std::string matrix = "[" + W + " 0 0 -" + H + " 0 " + H + "]";
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    size_t row_bytes = 0;
    auto put = [&](uint8_t v) {
      hex.push_back(digits[v >> 4]);
      hex.push_back(digits[v & 15]);
      if (hex.size() % 78 == 0) hex.push_back('\n');
    };
    if (img.bilevel) {
      row_bytes = static_cast<size_t>((img.width + 7) / 8);
      for (int y = 0; y < img.height; ++y)
        for (size_t bx = 0; bx < row_bytes; ++bx) {
          uint8_t b = 0;
          for (int k = 0; k < 8; ++k) {
            size_t x = bx * 8 + static_cast<size_t>(k);
            bool white = x < static_cast<size_t>(img.width) &&
                         img.samples[static_cast<size_t>(y) * static_cast<size_t>(img.width) + x] != 0;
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
      case Op::StretchMode: break;  // Ghostscript scales and screens images itself
      case Op::Font: st_.font = &c; break;
      case Op::PatBlt: {
        Point a = c.points[0], b{a.x + c.points[1].x, a.y + c.points[1].y};
        const std::string path = rect_path(a, b);
        if (c.rop == kPatCopy) {
          int keep = st_.rop2;
          st_.rop2 = kRop2CopyPen;
          fill(path, kWinding);
          st_.rop2 = keep;
        } else if (c.rop == kPatInvert) {
          int keep = st_.rop2;
          st_.rop2 = 7;  // pattern xor white paper
          fill(path, kWinding);
          st_.rop2 = keep;
        } else {
          fill(path, kWinding, c.rop == kWhiteness ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        }
        break;
      }
      case Op::MoveTo:
        if (in_path_) path_ += " " + xy(c.points[0]) + " moveto";
        st_.current = c.points[0];
        path_open_ = in_path_;
        break;
      case Op::LineTo:
        if (in_path_) {
          path_ += (path_open_ ? "" : " " + xy(st_.current) + " moveto") + " " + xy(c.points[0]) + " lineto";
        } else {
          stroke("newpath " + xy(st_.current) + " moveto " + xy(c.points[0]) + " lineto");
        }
        st_.current = c.points[0];
        path_open_ = in_path_;
        break;
      case Op::Rectangle:
        if (in_path_) {
          path_ += " " + rect_path(c.points[0], c.points[1]).substr(8);
        } else {
          fill(rect_path(c.points[0], c.points[1]), st_.fill_mode);
          stroke(rect_path(c.points[0], c.points[1]));
        }
        break;
      case Op::Polygon:
        if (in_path_) {
          path_ += " " + poly_path(c.points, true).substr(8);
        } else {
          fill(poly_path(c.points, true), st_.fill_mode);
          stroke(poly_path(c.points, true));
        }
        break;
      case Op::Polyline:
        if (in_path_)
          path_ += " " + poly_path(c.points, false).substr(8);
        else
          stroke(poly_path(c.points, false));
        break;
      case Op::PolyBezier:
        if (in_path_)
          path_ += " " + bezier_path(c.points);
        else
          stroke("newpath " + bezier_path(c.points));
        break;
      case Op::BeginPath:
        in_path_ = true;
        path_open_ = false;
        path_.clear();
        break;
      case Op::EndPath: in_path_ = false; break;
      case Op::CloseFigure: path_ += " closepath"; break;
      case Op::FillPath: fill("newpath" + path_, st_.fill_mode); break;
      case Op::StrokePath: stroke("newpath" + path_); break;
      case Op::StrokeAndFillPath:
        fill("newpath" + path_, st_.fill_mode);
        stroke("newpath" + path_);
        break;
      case Op::ClipRect:
        page_ += "initclip " + rect_path(c.points[0], c.points[1]) + " clip newpath\n";
        break;
      case Op::ClipPolygon:
        page_ += "initclip " + poly_path(c.points, true) + (st_.fill_mode == kWinding ? " clip" : " eoclip") +
                 " newpath\n";
        break;
      case Op::ClipNone: page_ += "initclip\n"; break;
      case Op::Text: {
        // X Y is the top left of the text cell, as ExtTextOutW takes it by
        // default: the baseline lies one ascent lower.
        std::string font = "/PelFDefault";
        double size = 4.0, ascent = 0.718;  // Helvetica's ascender
        if (st_.font) {
          FontFace f = face(*st_.font);
          font = font_names_[f.postscript_name];
          size = st_.font->size;
          ascent = f.ascent;
        }
        const Point base{c.points[0].x, c.points[0].y + ascent * size};
        page_ += "gsave " + font + " findfont " + num(size * kPt) + " scalefont setfont " + rgb(st_.text_color) + " " +
                 xy(base) + " moveto " + ps_string(c.wide_text) + " show grestore\n";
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
  double w_, h_;
  State st_;
  std::map<std::string, std::string> font_names_;
  std::string out_, doc_, page_, path_;
  int pages_ = 0, doc_pages_ = 0;
  bool in_path_ = false, path_open_ = false;
};

}  // namespace

std::string to_postscript(const Script& script, const PostScriptOptions& options) {
  return Writer(script, options).run();
}

}  // namespace pel::pgs
