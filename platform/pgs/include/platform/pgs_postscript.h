// The PostScript twin of a .pgs script: the drawing a device of a given
// resolution gets, in its pixels, for Ghostscript to render as a reference.
#pragma once
#include <string>
#include <vector>

#include "platform/pgs_script.h"

namespace pel::pgs {

struct PostScriptOptions {
  // Ask fontconfig and FreeType for each font's face and ascent; without,
  // font names are made from the face and the ascent is 0.8 em.
  bool resolve_fonts = true;
  // The device: millimetres become its whole pixels as pelprint rounds them,
  // cosmetic line styles step in its style unit, and on a one-bit device
  // images stretched without halftoning are thresholded as the engine does.
  double device_dpi = 300;
  double style_unit = 12;  // pixels: the reference device's style step
  bool one_bit = true;
  // The device's threshold screen for grey fills, fixed to the page's top
  // left: `screen_size` squared levels, row by row; a pixel of level k stays
  // white from the grey l (0-255) with l * size * size >= (2k + 1) * 255 / 2.
  // The reference device's 8 x 8 ordered dither by default; empty leaves
  // Ghostscript's own screen.
  int screen_size = 8;
  std::vector<int> screen = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26,
                             12, 44, 4,  36, 14, 46, 6,  38, 60, 28, 52, 20, 62, 30, 54, 22,
                             3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27, 49, 17, 57, 25,
                             15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};
};

// Destinations are taken as white paper, so raster operations become plain
// colours. Fills cover the pixels whose centres they hold and strokes are
// filled outlines of paths through pixel centres, as the engine draws them;
// hatches are the device's pixel lines, fixed to the page.
std::string to_postscript(const Script& script, const PostScriptOptions& options = {});

}  // namespace pel::pgs
