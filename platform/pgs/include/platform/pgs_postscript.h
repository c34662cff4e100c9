// The PostScript twin of a .pgs script: the same drawing, millimetres to
// points, for Ghostscript to render as a reference.
#pragma once
#include <string>

#include "platform/pgs_script.h"

namespace pel::pgs {

struct PostScriptOptions {
  // Ask fontconfig and FreeType for each font's face and ascent; without,
  // font names are made from the face and the ascent is 0.8 em.
  bool resolve_fonts = true;
};

// Destinations are taken as white paper, so raster operations become plain
// colours; images are drawn at their place and Ghostscript does the scaling.
std::string to_postscript(const Script& script, const PostScriptOptions& options = {});

}  // namespace pel::pgs
