// A page file whose MMR data is already what our writer would store for it:
// steps that only carry such a page on copy the data instead of decoding and
// coding the page again, and the bytes written stay the same.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tiffapi {

struct MMRPage {
  std::vector<uint8_t> data;  // the strip, byte for byte
  uint32_t width = 0;
  uint32_t height = 0;
  bool ink = false;  // a black pixel somewhere
};

// Page 0 of the file when it is one MMR strip in the form our writer uses
// (no T6 options, first bit most significant, 1 = black, one 1-bit sample,
// not tiled) and our MMR encoder codes the image it holds into exactly that
// strip; false (page untouched) for any other page, which keeps the usual path.
bool ReadMMRPage(const char* path, MMRPage& page);

// Page 0 of the file when it is one MMR strip in that form, its coding not
// yet checked (ink left false); false for any other page.
bool ReadMMRStrip(const char* path, MMRPage& page);

// A band file written for a later join may carry, after its TIFF data, the
// changes of its last line (run starts and run ends + 1), tied to its strip
// by the strip's size and hash: the join then decodes only its first line.
// Only files that stay inside the libraries carry one.
bool AppendJoinTrailer(const char* path, const std::vector<int32_t>& last_line);
// The last line a band file carries for its strip (ReadMMRStrip); false when
// it carries none, or one that is not its strip's.
bool ReadJoinTrailer(const char* path, const MMRPage& strip, std::vector<int32_t>& last_line);

// Page 0 of each file stacked top to bottom into one strip written to out
// (a file made already), without coding the bands' lines again: true only
// when every page is one strip of our coding and all are as wide; out then
// holds exactly what our encoder writes for the stacked image, of width x
// height lines. Each band is decoded once to tell, or only its first line
// when it carries its last (AppendJoinTrailer).
bool JoinMMRFiles(const char* const* paths, size_t count, const char* out, uint32_t& width, uint32_t& height);

}  // namespace tiffapi
