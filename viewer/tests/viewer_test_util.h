// What the viewer's tests share: a temporary folder of their own, Group 4
// planes coded by libtiff (an encoder independent of ours), the printer's MMR
// container built from them, and pages read back through libtiff.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace viewer_test {

// A folder made with mkdtemp under $TMPDIR, removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Names of the files in the folder.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

// A 1-bit picture, one byte a pixel (1 = ink).
struct Bits {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> px;
  Bits(uint32_t w, uint32_t h) : width(w), height(h), px(size_t{w} * h, 0) {}
  void fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x) px[size_t{y} * width + x] = 1;
  }
};

// The picture as one Group 4 strip, coded by libtiff; also kept as a TIFF
// file when keepAs is given.
std::vector<uint8_t> G4(const Bits& bits, const std::string& keepAs = "");

// A multi-page Group 4 TIFF file, every page the same picture, at the given
// resolution (inches); orientation 0 writes no Orientation tag.
bool WriteTiff(const std::string& path, const Bits& bits, float xdpi, float ydpi, int pages = 1, int orientation = 0);

// A white page of any size, coded by libtiff line by line.
bool WriteWhiteTiff(const std::string& path, uint32_t width, uint32_t height, float dpi);
// A hand-made uncompressed 1-bit TIFF stating the given width, one line tall.
void WriteWideTiff(const std::string& path, uint32_t width);

// One plane of a container record: 0 black, 1 red; its MMR data split into
// the given segments.
struct PlaneRec {
  int id = 0;
  uint32_t width = 0, height = 0;
  std::vector<std::vector<uint8_t>> segments;
};
// One page record; shortForm is the 8-byte page-size segment (400 dpi).
std::vector<uint8_t> Record(const std::vector<PlaneRec>& planes, bool shortForm = true);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// A TIFF page as libtiff reads it: RGBA pixels, top row first.
struct Page {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, compression = 0;
  float xres = 0, yres = 0;
  std::vector<uint32_t> rgba;
  uint32_t at(uint32_t x, uint32_t y) const { return rgba[size_t{y} * width + x]; }
};
bool ReadPage(const std::string& path, int page, Page& out);
int PageCount(const std::string& path);

// Standard output of a command run by the shell (the test's own paths only).
std::string Shell(const std::string& command, int* status = nullptr);

}  // namespace viewer_test
