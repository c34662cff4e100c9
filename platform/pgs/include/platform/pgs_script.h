// The .pgs drawing script: one DC call a line, lengths in millimetres, so a
// test can print like an application. parse_script turns a script into typed
// commands, or refuses it whole with "line N: reason".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pnm_image.h"

namespace pel::pgs {

enum class Op {
  Paper,        // paper W H: page size of the PostScript twin (before the first document)
  StartDoc,     // startdoc "NAME"
  StartPage,    // startpage
  EndPage,      // endpage
  EndDoc,       // enddoc
  AbortDoc,     // abortdoc
  Pen,          // pen STYLE WIDTH R G B
  Brush,        // brush solid R G B | brush hatch KIND R G B | brush null
  Rop2,         // rop2 NAME
  FillMode,     // fillmode alternate|winding
  BkMode,       // bkmode transparent|opaque
  BkColor,      // bkcolor R G B
  TextColor,    // textcolor R G B
  StretchMode,  // stretchmode blackonwhite|whiteonblack|coloroncolor|halftone
  Font,         // font "FACE" HEIGHT [bold] [italic]
  PatBlt,       // patblt X Y W H ROP
  MoveTo,       // moveto X Y
  LineTo,       // lineto X Y
  Rectangle,    // rectangle L T R B
  Polygon,      // polygon X Y X Y X Y ...
  Polyline,     // polyline X Y X Y ...
  PolyBezier,   // polybezier X Y, then three points per curve
  BeginPath,    // beginpath
  EndPath,      // endpath
  CloseFigure,  // closefigure
  FillPath,     // fillpath
  StrokePath,   // strokepath
  StrokeAndFillPath,  // strokeandfillpath
  ClipRect,     // clip rect L T R B
  ClipPolygon,  // clip polygon X Y X Y X Y ... (with the fill mode)
  ClipNone,     // clip none
  Text,         // text X Y "TEXT": X Y is the top left of the text cell (ExtTextOutW's default)
  Image,        // image X Y W H "FILE.pnm": StretchDIBits, SRCCOPY
};

// The codes use the numbers the DC calls take.
constexpr int kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5;
constexpr int kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
constexpr int kHatchHorizontal = 0, kHatchVertical = 1, kHatchFDiagonal = 2, kHatchBDiagonal = 3, kHatchCross = 4,
              kHatchDiagCross = 5;
constexpr int kRop2Black = 1, kRop2Nop = 11, kRop2CopyPen = 13, kRop2White = 16;  // 1..16 in all
constexpr int kAlternate = 1, kWinding = 2;
constexpr int kTransparent = 1, kOpaque = 2;
constexpr int kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4;
constexpr uint32_t kPatCopy = 0x00F00021, kPatInvert = 0x005A0049, kDstInvert = 0x00550009,
                   kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

struct Point {
  double x = 0;  // millimetres from the page's top left, y downwards
  double y = 0;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct Command {
  Op op = Op::Paper;
  int line = 0;
  std::vector<Point> points;  // coordinates; a rectangle is its two corners
  double size = 0;            // pen width, font height, paper: points[0] holds W H
  int code = 0;               // style, kind, mode or ROP2 by the numbers above
  int hatch = 0;
  uint32_t rop = 0;           // patblt's raster operation
  Rgb color;
  bool bold = false;
  bool italic = false;
  std::string text;           // UTF-8: document name, font face, text, image file as written
  std::u16string wide_text;   // the text as ExtTextOutW takes it
  std::shared_ptr<const PnmImage> image;
};

struct Script {
  double paper_width = 210;  // millimetres
  double paper_height = 297;
  std::vector<Command> commands;
};

struct ParseOptions {
  bool load_images = true;  // images are read relative to base_folder
  std::string base_folder = ".";
};

// On error returns false, leaves *script empty and sets *error to "line N: reason".
bool parse_script(const std::string& text, const ParseOptions& options, Script* script, std::string* error);
// Reads the file; images are found beside it.
bool parse_script_file(const std::string& path, Script* script, std::string* error);

const char* op_name(Op op);

}  // namespace pel::pgs
