// Reading and decoding whole A0 TIFF pages (LZW, Deflate, PackBits gray at
// 200 dpi, Group 4 bi-level at 400 dpi, 64 rows a strip) with the image
// library's reader, against libtiff's strip and scanline loops over the same
// files. The files are made once at start-up in a temporary folder.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/tiff/cip_readtiff.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "a0_pages.h"
#include "cip_drain.h"
#include "median_reporter.h"

namespace {

// At 64 rows a strip, 9362 rows make 146 full strips and a last one of 18 rows, so the writer and
// both libtiff loops also meet a short strip.
constexpr uint32_t kGrayWidth = 6622, kGrayHeight = 9362;      // A0, 200 dpi
using pel_bench::kBiHeight;
using pel_bench::kBiWidth;
using pel_bench::bilevel_page;
constexpr uint32_t kRowsPerStrip = 64;

// A scanned-looking sheet: gradients, flat panels, text-like rows and noise.
std::vector<uint8_t> gray_page() {
  std::vector<uint8_t> p(size_t{kGrayWidth} * kGrayHeight);
  // The seed is fixed, so each run draws the same noise and the compressed sizes stay comparable
  // from run to run.
  std::mt19937 rng(200);
  for (uint32_t y = 0; y < kGrayHeight; ++y) {
    uint8_t* row = &p[size_t{y} * kGrayWidth];
    // Picks 40 rows out of every 120: rows 40 to 79, then 160 to 199, and so on.
    bool text_band = (y / 40) % 3 == 1;
    for (uint32_t x = 0; x < kGrayWidth; ++x) {
      // Tiles are 800 pixels wide and 1000 rows high, and their kind shifts by one from tile to
      // tile. At x = 1700, y = 2500 the sum is 2 + 2, so the panel is 0, plain paper.
      uint32_t panel = (x / 800 + y / 1000) % 4;
      uint8_t v;
      // Every branch stays within a byte before the cast: the gradient peaks at (6621 + 9361) / 64
      // = 249, the noise spans 200 to 207 and the wave 68 to 188.
      if (panel == 0)
        v = 255;  // paper
      else if (panel == 1)
        v = static_cast<uint8_t>((x + y) / 64);  // gradient
      else if (panel == 2)
        v = static_cast<uint8_t>(200 + (rng() & 7));  // light noise
      else
        v = static_cast<uint8_t>(128 + 60 * std::sin(x * 0.01) * std::cos(y * 0.013));
      // Darkens about three of four pixels in every fifth 9 x 13 cell. The random draw comes last
      // in the condition, so it is made only inside those cells; reordering the tests would change
      // the noise in the rest of the page.
      if (text_band && (x / 9 + y / 13) % 5 == 0 && (rng() & 3)) v = 20;
      row[x] = v;
    }
  }
  return p;
}

// Owns the temporary folder and the four encoded pages. The constructor must set folder before the
// first write, which builds its paths from it.
struct Files {
  std::filesystem::path folder;
  std::string lzw, deflate, packbits, g4;
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cip-tiffread-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
    std::vector<uint8_t> gray = gray_page();
    lzw = write("lzw.tif", gray, kGrayWidth, kGrayHeight, 8, COMPRESSION_LZW);
    deflate = write("deflate.tif", gray, kGrayWidth, kGrayHeight, 8, COMPRESSION_ADOBE_DEFLATE);
    packbits = write("packbits.tif", gray, kGrayWidth, kGrayHeight, 8, COMPRESSION_PACKBITS);
    g4 = write("g4.tif", bilevel_page(), kBiWidth, kBiHeight, 1, COMPRESSION_CCITTFAX4);
  }
  ~Files() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // Encodes one page strip by strip and returns its path. The image must hold its rows back to
  // back, each padded only to a whole byte.
  std::string write(const char* name, const std::vector<uint8_t>& image, uint32_t width, uint32_t height,
                    uint16_t bits, uint16_t compression) {
    std::string path = (folder / name).string();
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // In the bi-level page a 0 bit means white; in the gray pages 0 means black.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    // TIFFSetField is variadic and reads a resolution as a double, so both values must be
    // floating-point literals.
    TIFFSetField(t, TIFFTAG_XRESOLUTION, bits == 1 ? 400.0 : 200.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, bits == 1 ? 400.0 : 200.0);
    const size_t row = (size_t{width} * bits + 7) / 8;
    for (uint32_t s = 0; s * kRowsPerStrip < height; ++s) {
      // The last strip takes what is left: for the gray page, strip 146 starts at row 9344 and
      // gets 18 rows.
      uint32_t rows = std::min(kRowsPerStrip, height - s * kRowsPerStrip);
      // The cast is needed because libtiff's parameter is not const. The offset widens to size_t
      // before multiplying, so it is not computed in 32 bits.
      TIFFWriteEncodedStrip(t, s, const_cast<uint8_t*>(&image[size_t{s} * kRowsPerStrip * row]),
                            static_cast<tmsize_t>(rows * row));
    }
    // Closing also writes the TIFF directory, without which the file could not be read back.
    TIFFClose(t);
    return path;
  }
};

// The pages are built on the first call. The benchmarks call this through file_of ahead of their
// timing loops, so generating and encoding stay out of the measured time. The static's destructor
// removes the folder at normal exit.
const Files& files() {
  static Files f;
  return f;
}

// Maps a benchmark argument to its file. The numbering is shared with decoded_bytes and the names
// in print_ratios, so a new codec has to be added in all of them and in the registered ranges.
const std::string& file_of(int codec) {
  const Files& f = files();
  switch (codec) {
    case 0:
      return f.lzw;
    case 1:
      return f.deflate;
    case 2:
      return f.packbits;
    default:
      return f.g4;
  }
}

// Size of the page once unpacked, so throughput compares codecs by output rather than by file
// size: 6622 x 9362 = 61,995,164 bytes for each gray codec.
uint64_t decoded_bytes(int codec) {
  return codec == 3 ? uint64_t{(kBiWidth + 7) / 8} * kBiHeight : uint64_t{kGrayWidth} * kGrayHeight;
}

// The page through our reader, every line read by a consumer at the end.
void BM_CipReadTIFF(benchmark::State& state) {
  const std::string& path = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new manager and storage are created for each iteration, just as the libtiff loops reopen
    // the file, so set-up counts on both sides.
    cip::CIP_ManagerImpl<> manager;
    auto* in = manager.create_initiated<cip::CIP_FileInputStorage>(path.c_str());
    // If the storage could not be created, the engine stays null and drain_page receives both null
    // pointers.
    cip::CIP_Engine* e = in ? cip::CIP_ReadTIFF(&manager).engine(in, 0u) : nullptr;
    pel_bench::drain_page(state, manager, in, e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded_bytes(static_cast<int>(state.range(0)))));
}

// The baseline for the printed ratios: libtiff decodes a strip at a time into one reused buffer.
void BM_LibtiffEncodedStrip(benchmark::State& state) {
  const std::string& path = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(t)));
    uint64_t total = 0;
    // A size of -1 asks for the whole strip, and the call returns the bytes decoded, fewer for the
    // short last strip. Adding the first byte makes the total depend on the pixels as well.
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
      total += static_cast<uint64_t>(TIFFReadEncodedStrip(t, s, strip.data(), -1)) + strip[0];
    benchmark::DoNotOptimize(total);
    TIFFClose(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded_bytes(static_cast<int>(state.range(0)))));
}

// The same file read a row at a time, which shows what libtiff's per-row interface costs over
// whole strips.
void BM_LibtiffScanline(benchmark::State& state) {
  const std::string& path = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    uint32_t height = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(t)));
    uint64_t total = 0;
    // Rows are read strictly in order, since libtiff cannot jump freely between rows inside a
    // compressed strip.
    for (uint32_t y = 0; y < height; ++y) total += TIFFReadScanline(t, line.data(), y, 0) + line[0];
    benchmark::DoNotOptimize(total);
    TIFFClose(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * decoded_bytes(static_cast<int>(state.range(0)))));
}

// 0 LZW, 1 Deflate, 2 PackBits, 3 Group 4.
BENCHMARK(BM_CipReadTIFF)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibtiffEncodedStrip)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Scanline times appear in the benchmark's own report only; print_ratios does not use them.
BENCHMARK(BM_LibtiffScanline)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compares the readers at the end of the run.
class RatioReporter : public pel_bench::MedianReporter {
 public:
  // libtiff's strip loop time over ours, per compression: above 1, ours is faster.
  void print_ratios() const {
    // Indexed by codec number, in the order file_of uses.
    static const char* const kNames[] = {"LZW", "Deflate", "PackBits", "Group 4"};
    bool header = false;
    for (int codec = 0; codec < 4; ++codec) {
      std::string arg = std::to_string(codec);
      double ours = median("BM_CipReadTIFF/" + arg);
      double strip = median("BM_LibtiffEncodedStrip/" + arg);
      // A pair without two positive medians is passed over, which also rules out a division by
      // zero. The heading waits for the first usable pair, so nothing is printed when there is
      // none.
      if (ours <= 0 || strip <= 0) continue;
      if (!header) printf("\nlibtiff strip loop median / ours median (real time):\n");
      header = true;
      // With a strip median of 300 and a reader median of 200 this prints 1.50.
      printf("  %-9s %5.2f  (%.1f / %.1f)\n", kNames[codec], strip / ours, strip, ours);
    }
  }
};

}  // namespace

// The machine's speed drifts over a run, so by default the benchmarks run
// interleaved in random order, nine times each, and their medians are
// compared; any repetition or interleaving flag given replaces these.
int main(int argc, char** argv) {
  RatioReporter reporter;
  return pel_bench::run_main(argc, argv, 9, reporter, [&] { reporter.print_ratios(); });
}
