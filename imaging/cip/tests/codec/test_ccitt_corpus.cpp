// The CCITT pages of the TIFF fixture corpus: our decoders against libtiff's.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>

#include "test_ccitt_support.h"

using namespace ccitt_test;

// Defined in test_ccitt_decode.cpp.
namespace ccitt_test {
// Must stay identical to the definition in test_ccitt_decode.cpp: the struct is returned by value
// from that file to this one.
struct CorpusDecode {
  std::vector<uint8_t> bits;
  uint64_t warnings = 0;
  uint32_t status = 0;
};
CorpusDecode corpus_decode(Scheme scheme, const Coded& coded, uint32_t width, uint32_t height, uint32_t rps);
}  // namespace ccitt_test

namespace {

// The corpus made once per run (or the one CIP_TIFF_CORPUS names), removed at exit.
struct Corpus {
  // Empty when the folder or its content could not be made, which fails the test at its first
  // assertion.
  std::string dir;
  bool made = false;
  Corpus() {
    if (const char* given = std::getenv("CIP_TIFF_CORPUS"); given && *given) {
      dir = given;
      return;
    }
    std::filesystem::path root = CIP_SOURCE_ROOT;
    std::string tmp = (std::filesystem::temp_directory_path() / "ccitt-corpus-XXXXXX").string();
    // mkdtemp replaces the X's without changing the length, so the string can serve as the buffer.
    if (!mkdtemp(tmp.data())) return;
    dir = tmp;
    made = true;
    std::string command = "bash '" + (root / "scripts/make_tiff_corpus.sh").string() + "' '" + dir + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) dir.clear();
  }
  ~Corpus() {
    std::error_code ignored;
    if (made && !dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

// The static is built on the first call and its destructor runs at exit.
std::string corpus_dir() {
  static Corpus corpus;
  return corpus.dir;
}

// Mirrors the bit order of a byte: 0x01 becomes 0x80 and 0x06 becomes 0x60.
uint8_t reverse(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
  return r;
}

// Takes the files with _g3 or _g4 in their names, runs their raw strips through our decoder and
// their scanlines through libtiff, and expects equal packed bits and no warnings.
TEST(CCITTCorpus, DecodesLikeLibtiff) {
  std::string dir = corpus_dir();
  ASSERT_FALSE(dir.empty()) << "the corpus script failed";
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  int compared = 0;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name.find("_g3") == std::string::npos && name.find("_g4") == std::string::npos) continue;
    TIFF* t = TIFFOpen((dir + "/" + name).c_str(), "r");
    ASSERT_NE(t, nullptr) << name;
    uint32_t width = 0, height = 0, rps = 0, options = 0;
    uint16_t compression = 0, fill = 1;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    // An absent tag reads as the largest 32-bit value. Any value of at least the height is later
    // passed on as 0, one strip.
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fill);
    // The tag belongs to the Group 3 codec; for other pages options stays 0.
    if (compression == COMPRESSION_CCITTFAX3) TIFFGetFieldDefaulted(t, TIFFTAG_GROUP3OPTIONS, &options);
    Scheme scheme = compression == COMPRESSION_CCITTFAX4 ? Scheme::g4
                    : (options & GROUP3OPT_2DENCODING) ? Scheme::g3_2d
                                                        : Scheme::g3_1d;
    Coded coded;
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
      std::vector<uint8_t> strip(static_cast<size_t>(TIFFRawStripSize(t, s)));
      tmsize_t got = TIFFReadRawStrip(t, s, strip.data(), static_cast<tmsize_t>(strip.size()));
      ASSERT_GE(got, 0);
      strip.resize(static_cast<size_t>(got));
      // The reader hands the decoders most significant bit first.
      if (fill == FILLORDER_LSB2MSB)
        for (auto& b : strip) b = reverse(b);
      // Strips are joined end to end, and their lengths are kept so that each start can be found
      // again.
      coded.data.insert(coded.data.end(), strip.begin(), strip.end());
      coded.strip_bytes.push_back(static_cast<unsigned int>(got));
    }
    Bitmap theirs;
    theirs.width = width;
    theirs.height = height;
    theirs.bits.assign(theirs.row_bytes() * height, 0);
    for (uint32_t y = 0; y < height; ++y) TIFFReadScanline(t, theirs.bits.data() + theirs.row_bytes() * y, y, 0);
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(t);
    // libtiff hands out the coded bits as they are; 1 is black for min-is-white.
    CorpusDecode ours = corpus_decode(scheme, coded, width, height, rps >= height ? 0 : rps);
    EXPECT_EQ(ours.bits, theirs.bits) << name;
    EXPECT_EQ(ours.warnings, 0u) << name;
    ++compared;
  }
  closedir(d);
  // Keeps the test from passing when few or no file names matched.
  EXPECT_GE(compared, 10);
}

}  // namespace
