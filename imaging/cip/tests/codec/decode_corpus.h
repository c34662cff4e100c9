// The TIFF fixture corpus as libtiff sees it: every page with its raw strips
// (or tiles) and the pixels libtiff decodes from them. Made once per test run,
// in a temporary folder, unless CIP_TIFF_CORPUS names a folder that holds it.
#pragma once
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace decode_corpus {

// One strip or tile: the bytes as stored in the file and what libtiff decodes from them. Tiles
// keep their full size even where they reach past the image edge.
struct Strip {
  uint64_t width = 0;
  uint64_t rows = 0;
  std::vector<uint8_t> raw;
  std::vector<uint8_t> decoded;  // in the file's byte order
};

struct Page {
  std::string name;  // file name and page
  uint16_t compression = 1;
  uint16_t predictor = 1;
  uint16_t fill_order = 1;
  uint16_t bits = 1;
  uint16_t samples = 1;  // per strip: 1 for planar pages
  uint16_t planes = 1;
  bool tiled = false;
  uint64_t width = 0;
  uint64_t height = 0;
  // Never above height; a tiled page just holds the height here.
  uint32_t rows_per_strip = 0;
  std::vector<Strip> strips;  // plane after plane
};

namespace detail {

// Owns the corpus folder for the run. A folder named by the environment is used as it is and left
// in place; a temporary one is filled by the script and removed by the destructor. An empty path()
// means there is no corpus.
class Folder {
 public:
  Folder() {
    if (const char* given = std::getenv("CIP_TIFF_CORPUS"); given && *given) {
      path_ = given;
      return;
    }
    std::filesystem::path root = CIP_SOURCE_ROOT;
    std::string tmp = (std::filesystem::temp_directory_path() / "cip-corpus-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer with a closing zero.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return;
    path_ = name.data();
    made_ = true;
    std::string command = "bash '" + (root / "scripts/make_tiff_corpus.sh").string() + "' '" + path_ + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
      // The error_code overload keeps a failed removal from throwing. Clearing path_ then makes
      // load() answer no pages.
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
      path_.clear();
      made_ = false;
    }
  }
  ~Folder() {
    if (made_) {
      std::error_code ignored;
      if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  // True only for a folder created here, the one kind the destructor may delete.
  bool made_ = false;
};

// Swaps the two bytes of each 16-bit sample in place; an odd last byte stays as it is.
inline void swap16(std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Fills page from the current directory of tif. One strip that cannot be read whole or decoded
// answers false, and load() then drops the entire page.
inline bool read_page(TIFF* tif, const std::string& name, Page& page) {
  uint32_t width = 0, height = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &page.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &page.predictor);
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &page.fill_order);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  // Separate planes store one sample per strip: 3 samples become planes 3, samples 1.
  if (planar == PLANARCONFIG_SEPARATE) {
    page.planes = page.samples;
    page.samples = 1;
  }
  page.name = name;
  page.width = width;
  page.height = height;
  page.tiled = TIFFIsTiled(tif) != 0;
  bool swapped = TIFFIsByteSwapped(tif) != 0;
  uint32_t count = page.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint32_t tile_width = 0, tile_length = 0, rows_per_strip = height;
  if (page.tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_length);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
    // An absent tag reads as the largest 32-bit value, meaning one strip for the whole image.
    if (rows_per_strip > height) rows_per_strip = height;
  }
  page.rows_per_strip = rows_per_strip;
  uint32_t per_plane = count / page.planes;
  for (uint32_t s = 0; s < count; ++s) {
    Strip strip;
    uint64_t raw_size = TIFFGetStrileByteCount(tif, s);
    strip.raw.resize(raw_size);
    tmsize_t got = page.tiled ? TIFFReadRawTile(tif, s, strip.raw.data(), raw_size)
                              : TIFFReadRawStrip(tif, s, strip.raw.data(), raw_size);
    if (got < 0 || static_cast<uint64_t>(got) != raw_size) return false;
    tmsize_t size = page.tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    strip.decoded.resize(static_cast<size_t>(size));
    tmsize_t decoded = page.tiled ? TIFFReadEncodedTile(tif, s, strip.decoded.data(), size)
                                  : TIFFReadEncodedStrip(tif, s, strip.decoded.data(), size);
    if (decoded <= 0) return false;
    // The buffer was sized for a full strip; a short last strip fills less of it.
    strip.decoded.resize(static_cast<size_t>(decoded));
    if (page.tiled) {
      strip.width = tile_width;
      strip.rows = tile_length;
    } else {
      strip.width = width;
      // The modulo restarts the rows at each plane. With height 10, 4 rows per strip and 3 strips
      // per plane, strip 5 is the third of plane 1: first is 8 and 2 rows remain.
      uint32_t first = (s % per_plane) * rows_per_strip;
      strip.rows = std::min<uint64_t>(rows_per_strip, height - first);
    }
    // libtiff hands 16-bit samples over in host order.
    if (swapped && page.bits == 16) swap16(strip.decoded);
    page.strips.push_back(std::move(strip));
  }
  return true;
}

inline std::vector<Page> load(const std::string& folder) {
  std::vector<Page> pages;
  if (folder.empty()) return pages;
  TIFFSetWarningHandler(nullptr);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tif") files.push_back(entry.path());
  // Directory iteration has no set order; sorting keeps the page order stable.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) continue;
    int index = 0;
    do {
      Page page;
      // The index also counts pages that are dropped, so "#2" is the third directory of the file.
      std::string name = file.filename().string() + "#" + std::to_string(index++);
      if (read_page(tif, name, page)) pages.push_back(std::move(page));
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
  }
  return pages;
}

}  // namespace detail

// Every page of the corpus; empty when the corpus could not be made.
inline const std::vector<Page>& pages() {
  // Built on the first call, folder before pages, because load() needs the finished path.
  static detail::Folder folder;
  static std::vector<Page> all = detail::load(folder.path());
  return all;
}

// The pages of one TIFF compression value (5 LZW, 8 Deflate, 32773 PackBits).
inline std::vector<const Page*> pages(uint16_t compression) {
  // The pointers lead into the static vector of pages(), which does not change after it is loaded.
  std::vector<const Page*> chosen;
  for (const Page& page : pages())
    if (page.compression == compression) chosen.push_back(&page);
  return chosen;
}

}  // namespace decode_corpus
