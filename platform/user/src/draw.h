// Painting helpers for windows and controls: memory surfaces on the platform
// GDI, fills and edges through GDI calls, and text with pinned font files.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/logfont.h"
#include "platform/screentext.h"
#include "platform/winuser.h"

namespace pel::user::draw {

// A 32-bit top-down surface selected into a memory DC. One wider or taller
// than kPelMaxSurfaceSide gets no pixels (bits stays null).
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  uint32_t* bits = nullptr;  // 0x00RRGGBB per pixel
  int width = 0, height = 0;
  RECT clip{};  // while it paints: the update rectangle its DC is clipped to
  Surface(int w, int h);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};
// The surface behind a DC made by Surface, or null.
Surface* surface_of(HDC dc);

// Text goes through the graphics engine's screen text, the same engine that
// draws ExtTextOutW on memory DCs.
using Font = pel::screentext::FontSpec;
using pel::screentext::font_file;
Font font_of(HFONT f);
// The process's one font handle for a logical font (never deleted);
// font_of reads any font handle back.
HFONT make_font(const LOGFONTW& lf);
HFONT default_font();

int text_width(const Font& f, std::u16string_view s);
int line_height(const Font& f);
int ascent(const Font& f);
// Draws one line with its top at y; '&' marks a mnemonic (underlined) unless
// `prefix` is false. Clipped to `clip` and the surface.
void text(HDC dc, int x, int y, std::u16string_view s, const Font& f, COLORREF color, const RECT& clip,
          bool prefix = false);
// Without the '&' marks ("&&" is one '&').
std::u16string strip_prefix(std::u16string_view s);

void fill(HDC dc, const RECT& r, COLORREF color);
void frame(HDC dc, const RECT& r, COLORREF color);
// Two-tone edges: raised or sunken, one or two pixels deep.
void edge(HDC dc, const RECT& r, bool sunken, bool deep);
void focus_rect(HDC dc, const RECT& r);
COLORREF sys_color(int index);

}  // namespace pel::user::draw
