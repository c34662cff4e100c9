// What the PostScript twin needs of a font: the face fontconfig picks for a
// family and style (as the graphics engine picks it), its PostScript name and
// its ascent, which puts a text cell's top above its baseline, and the
// whole-pixel advances a device of a given em size moves by.
#pragma once
#include <string>
#include <vector>

namespace pel::pgs {

struct FontFace {
  std::string postscript_name;  // empty when no face was found
  double ascent = 0.8;          // of the em height
  std::string file;             // the face's font file and index in it
  int index = 0;
  int ascender = 0;             // font units
  int units_per_em = 0;
};

// Cached per family and style; Helvetica's values when nothing matches.
FontFace find_font(const std::string& family, bool bold, bool italic);

// The face's hinted advance of each UTF-16 unit of `text` at `em` pixels per
// em, rounded to whole pixels as a device renders it; empty without a face.
std::vector<long> pixel_advances(const FontFace& face, long em, const std::u16string& text);

}  // namespace pel::pgs
