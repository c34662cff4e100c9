/*
 * Test inputs are built here and results read back. Pictures held as one byte a pixel are packed
 * into 1-bit rows and coded by libtiff, either into TIFF files or, through G4, into bare strip
 * data that can be cut into segments for Record to wrap in markers. Going the other way, ReadPage
 * has libtiff decode a page to RGBA for comparison. Failure to open a file for these shows in the
 * return value: empty data, false or a count of 0.
 */
#include "viewer_test_util.h"

#include <dirent.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace viewer_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelview-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable buffer ending in a zero byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // On failure path_ stays empty, which the destructor takes as nothing to remove.
  if (mkdtemp(name.data())) path_ = name.data();
}

TempDir::~TempDir() {
  // Passing an error_code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that can't be opened gives an empty list. The order is unspecified, so sort before
  // comparing, and subfolders are named but not entered.
  for (const auto& e : std::filesystem::directory_iterator(path_, ec)) names.push_back(e.path().filename());
  return names;
}

// Writes a whole TIFF, then reopens it to take the coded bytes of strip 0 without decoding them.
// With no keepAs the file lives in dir and goes when the function returns.
std::vector<uint8_t> G4(const Bits& bits, const std::string& keepAs) {
  TempDir dir;
  const std::string path = keepAs.empty() ? dir.file("plane.tif") : keepAs;
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, bits.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, bits.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // Under this setting a 0 bit is white, so ink pixels map straight to set bits.
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // One strip spans the full height, so strip 0 holds the complete picture.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, bits.height);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0f);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0f);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<uint8_t> row((bits.width + 7) / 8);
  for (uint32_t y = 0; y < bits.height; ++y) {
    // Pixels are only ORed in, so ink from the row above would remain without this. Bits run from
    // the high end: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    std::fill(row.begin(), row.end(), 0);
    for (uint32_t x = 0; x < bits.width; ++x)
      if (bits.px[size_t{y} * bits.width + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    TIFFWriteScanline(t, row.data(), y, 0);
  }
  // Closing writes out the pending strip and the directory, which the reopening below depends on.
  TIFFClose(t);
  t = TIFFOpen(path.c_str(), "r");
  if (!t) return {};
  std::vector<uint8_t> data(static_cast<size_t>(TIFFRawStripSize(t, 0)));
  TIFFReadRawStrip(t, 0, data.data(), static_cast<tmsize_t>(data.size()));
  TIFFClose(t);
  return data;
}

bool WriteTiff(const std::string& path, const Bits& bits, float xdpi, float ydpi, int pages, int orientation) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  std::vector<uint8_t> row((bits.width + 7) / 8);
  for (int p = 0; p < pages; ++p) {
    // TIFFWriteDirectory starts a fresh directory, so the tags must be set again for each page.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, bits.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, bits.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, bits.height);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, xdpi);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, ydpi);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (orientation) TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    for (uint32_t y = 0; y < bits.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (uint32_t x = 0; x < bits.width; ++x)
        if (bits.px[size_t{y} * bits.width + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      if (TIFFWriteScanline(t, row.data(), y, 0) < 0) {
        TIFFClose(t);
        return false;
      }
    }
    TIFFWriteDirectory(t);
  }
  TIFFClose(t);
  return true;
}

bool WriteWhiteTiff(const std::string& path, uint32_t width, uint32_t height, float dpi) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // One zeroed row, all white, serves for every line, so a very tall page needs no full picture in
  // memory here.
  std::vector<uint8_t> row((width + 7) / 8, 0);
  bool ok = true;
  for (uint32_t y = 0; y < height && ok; ++y) ok = TIFFWriteScanline(t, row.data(), y, 0) >= 0;
  TIFFClose(t);
  return ok;
}

void WriteWideTiff(const std::string& path, uint32_t width) {
  // Little-endian header: the directory is at offset 8 and has 8 entries. These end at 10 + 8 * 12
  // = 106, leaving room for the next-directory offset before the pixels at 120.
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    const uint8_t e[12] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(type), 0,
                           1, 0, 0, 0, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    b.insert(b.end(), e, e + 12);
  };
  // TIFF wants entries in ascending tag order. Adding one means changing the count in the header
  // bytes and keeping the directory clear of offset 120.
  entry(256, 4, width);
  entry(257, 4, 1);
  entry(258, 3, 1);
  entry(259, 3, 1);
  entry(262, 3, 0);
  entry(273, 4, 120);
  entry(278, 4, 1);
  entry(279, 4, 16);
  // Zero filling also sets the next-directory offset to 0, which ends the chain. The strip is 16
  // bytes whatever the width, enough for 128 pixels.
  b.resize(120 + 16, 0);
  WriteFile(path, b);
}

namespace {

// Record's numbers are big-endian, unlike those in WriteWideTiff.
void u16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void u32(std::vector<uint8_t>& b, uint32_t v) {
  u16(b, static_cast<uint16_t>(v >> 16));
  u16(b, static_cast<uint16_t>(v));
}
void flag(std::vector<uint8_t>& b, uint16_t marker, uint16_t value) {
  u16(b, marker);
  u16(b, 2);
  u16(b, value);
}

}  // namespace

// Each plane gives its id, size, an opening 0x9B5D, its segments and a closing 0x9B5D. Marker
// 0x9B5E frames them: with two planes its values run 1, 1, 0, with one plane 0, 0. A single
// short-form plane with one segment of n bytes takes 48 + n bytes.
std::vector<uint8_t> Record(const std::vector<PlaneRec>& planes, bool shortForm) {
  std::vector<uint8_t> b;
  const bool both = planes.size() == 2;
  flag(b, 0x9B5E, both ? 1 : 0);
  for (size_t i = 0; i < planes.size(); ++i) {
    const PlaneRec& p = planes[i];
    flag(b, 0x9B60, static_cast<uint16_t>(p.id));
    u16(b, 0x9B5F);
    if (shortForm) {
      u16(b, 8);
      u32(b, p.width);
      u32(b, p.height);
    } else {
      u16(b, 26);
      // The scaled sizes round down: a width of 100 gives 66.
      for (uint32_t v : {0u, 0u, p.width, p.height, p.width * 2 / 3, p.height * 2 / 3, 0u}) u32(b, v);
    }
    flag(b, 0x9B5D, 0x0207);
    for (const auto& s : p.segments) {
      u16(b, 0x9B5C);
      // Segment lengths take 32 bits, where the other markers carry 16-bit ones. An empty segment
      // still gets its marker, with length 0.
      u32(b, static_cast<uint32_t>(s.size()));
      b.insert(b.end(), s.begin(), s.end());
    }
    flag(b, 0x9B5D, 0x0200);
    if (both && i == 0) flag(b, 0x9B5E, 1);
  }
  flag(b, 0x9B5E, 0);
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so the file can be read as soon as
  // the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as empty, the same as one with no bytes.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pages count from 0. Pass a fresh Page, since a resolution tag absent from the file leaves the
// old value in out.
bool ReadPage(const std::string& path, int page, Page& out) {
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return false;
  bool ok = TIFFSetDirectory(t, static_cast<tdir_t>(page)) != 0;
  if (ok) {
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &out.height);
    // The Defaulted calls supply the TIFF default when a tag is absent, such as 1 bit per sample.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &out.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &out.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &out.compression);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &out.xres);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &out.yres);
    out.rgba.assign(size_t{out.width} * out.height, 0);
    // Top-left order has to be asked for, as Page::at counts rows from the top. The last 0 lets
    // libtiff carry on past a decoding error.
    ok = TIFFReadRGBAImageOriented(t, out.width, out.height, out.rgba.data(), ORIENTATION_TOPLEFT, 0) != 0;
  }
  TIFFClose(t);
  return ok;
}

int PageCount(const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return 0;
  const int n = TIFFNumberOfDirectories(t);
  TIFFClose(t);
  return n;
}

// status receives the raw wait status, to be unpacked with WIFEXITED and WEXITSTATUS, and is left
// untouched if popen fails. Standard error isn't captured unless the command redirects it.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The output is drained first, because a command blocked on a full pipe would never exit and
    // pclose waits for it.
    const int s = pclose(p);
    if (status) *status = s;
  }
  return out;
}

}  // namespace viewer_test
