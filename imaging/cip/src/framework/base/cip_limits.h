// What one page may ask for. Sizes come from files and coded streams, so a
// line or a buffered picture above these is refused before any memory is
// asked for it; every reader and decoder checks against these same figures.
#pragma once
#include <cstdint>

namespace cip {

inline constexpr uint64_t cip_max_line_bytes = uint64_t{32} << 20;
inline constexpr uint64_t cip_max_image_bytes = uint64_t{1} << 32;
// A picture held whole while its stream is far shorter than it (run-length
// lines that end early fill the rest), so no file size can back the claim.
inline constexpr uint64_t cip_max_held_image_bytes = uint64_t{1} << 30;
// The most a damaged stream is given in place of data it lacks, in bytes and
// in lines; past it the page ends where the data does.
inline constexpr uint64_t cip_max_fill_bytes = uint64_t{1} << 24;
inline constexpr uint64_t cip_max_fill_lines = uint64_t{1} << 16;

// True for a line buffer of line_bytes (0: its size overflowed) that a page may have.
constexpr bool cip_line_fits(uint64_t line_bytes) { return line_bytes != 0 && line_bytes <= cip_max_line_bytes; }

// True while fill_lines lines of line_bytes each stay within the fill bounds.
constexpr bool cip_fill_fits(uint64_t fill_lines, uint64_t line_bytes) {
  return fill_lines <= cip_max_fill_lines && (line_bytes == 0 || fill_lines <= cip_max_fill_bytes / line_bytes);
}

}  // namespace cip
