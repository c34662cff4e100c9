// What the PostScript twin needs of a font: the face fontconfig picks for a
// family and style (as the graphics engine picks it), its PostScript name and
// its ascent, which puts a text cell's top above its baseline.
#pragma once
#include <string>

namespace pel::pgs {

struct FontFace {
  std::string postscript_name;  // empty when no face was found
  double ascent = 0.8;          // of the em height
};

// Cached per family and style; Helvetica's values when nothing matches.
FontFace find_font(const std::string& family, bool bold, bool italic);

}  // namespace pel::pgs
