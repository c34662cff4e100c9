// Faces chosen by fontconfig and mono glyphs rendered by FreeType.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine.h"

namespace pel::gdi {

struct GlyphImage {
  LONG left = 0, top = 0;  // bits' top-left from the glyph origin (y down)
  LONG width = 0, height = 0;
  LONG advance = 0;  // pixels
  // The advance as FreeType gives it, 26.6, y up: a rotated face advances
  // along its baseline.
  LONG advance_x64 = 0, advance_y64 = 0;
  std::vector<BYTE> bits;  // rows of (width + 7) / 8 bytes, leftmost high
};

struct FontFace {
  std::string file;
  int index = 0;
  std::string family;
  LONG em = 0;  // pixels per em
  LONG ascent = 0, descent = 0;  // pixels
  LONG escapement = 0;  // tenths of a degree, counter-clockwise
  int units_per_em = 1000;
  IfiRecord ifi;
  void* ft_face = nullptr;
  ~FontFace();
  HGLYPH glyph_index(char16_t c) const;
  bool render(HGLYPH g, GlyphImage* out) const;

 private:
  // Rendered glyphs (empty where FreeType failed), under the FreeType lock:
  // a page draws the same glyphs again in every band.
  mutable std::unordered_map<HGLYPH, std::optional<GlyphImage>> rendered_;
  mutable bool sized_ = false;
};

// The face fontconfig picks for a logical font at a device resolution. Faces
// are shared: one open face serves every call with the same font and size.
std::shared_ptr<FontFace> font_open(const LOGFONTW& lf, LONG dpi);
// Family names of the installed TrueType faces, each once, sorted.
std::vector<std::string> font_families();
// The faces of one installed TrueType family, each full name once, sorted.
struct FaceName {
  std::string family, full, style;
  bool bold = false, italic = false;
};
std::vector<FaceName> font_faces(const std::string& family);

std::string utf16_to_utf8(const std::u16string& s);
std::u16string utf8_to_utf16(const std::string& s);

}  // namespace pel::gdi
