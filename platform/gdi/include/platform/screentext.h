// Text on screen surfaces: one engine for the window layer's controls and for
// ExtTextOutW on memory DCs, so owner-drawn text and controls share faces,
// fallback, metrics and rendering. Faces are pinned files, not fontconfig's
// choice, so every machine draws the same pixels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/logfont.h"
#include "platform/wingdi.h"

namespace pel::screentext {

struct FontSpec {
  std::u16string face = u"MS Shell Dlg";
  int pixels = 11;  // em height in pixels
  bool bold = false;
};

// The pinned file for a face name: a face the process added from memory
// (AddFontMemResourceEx, named "memory:N:I"), Liberation for the Arial, Times
// and Courier faces, IPAPGothic for the Japanese faces, DejaVu otherwise.
std::string font_file(const std::u16string& face, bool bold);
// A face added from memory went: its open face and glyphs go too.
void forget_face(const std::string& file);
// The file that draws what the face lacks (Japanese).
const char* fallback_file();
// A logical font as the screen draws it (a negative height is the em, a
// positive one the cell, about 1.2 ems).
FontSpec spec_of(const LOGFONTW& lf);

int text_width(const FontSpec& f, std::u16string_view s);
int line_height(const FontSpec& f);
int ascent(const FontSpec& f);

// 32-bit 0x00RRGGBB pixels, top-down, `stride` pixels a row.
struct Pixels {
  uint32_t* bits = nullptr;
  int width = 0, height = 0, stride = 0;
};
// Blends one line of antialiased glyphs with its top at y, clipped to `clip`
// and the pixels. `advances` (may be null) replaces each character's advance;
// the character at `underline` (-1: none) is underlined. Answers the pen's
// end x.
int draw(const Pixels& px, const RECT& clip, int x, int y, std::u16string_view s, const FontSpec& f,
         COLORREF color, int underline = -1, const INT* advances = nullptr);

// Glyph-cache counters, for tests and benchmarks.
struct CacheStats {
  uint64_t renders = 0;  // glyphs FreeType rendered
  uint64_t hits = 0;     // glyphs served from the cache
};
CacheStats cache_stats();

}  // namespace pel::screentext
