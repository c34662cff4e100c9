// What the page-file list's detectors cost: an A0 one-bit MMR page read to
// the end through the twelve-format list of the TIFF libraries, against the
// same page through a list of TIFF alone.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "a0_pages.h"
#include "core/readraster/cip_readraster.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "cip_drain.h"
#include "median_reporter.h"

namespace {

using namespace cip;

// A single TIFF file is written to a temporary folder on first use, and both benchmarks read that
// same file, so they differ just in the format list they hand to the reader. TIFF stands last in
// this list, behind eleven other formats. An iteration opens the file, builds the reader and
// drains the page under a new manager. The reporter then divides the two medians.
const std::vector<uint32_t> kPageFileList = {CIP_FORMAT_SUNRAS,    CIP_FORMAT_BMP,       CIP_FORMAT_JPEG_ADOBE,
                                             CIP_FORMAT_JFIF,      CIP_FORMAT_MPF,       CIP_FORMAT_EXIF_JPEG,
                                             CIP_FORMAT_JPEG,      CIP_FORMAT_INTERNAL,  CIP_FORMAT_PNG,
                                             CIP_FORMAT_PNM,       CIP_FORMAT_EXIF_TIFF, CIP_FORMAT_TIFF};
const std::vector<uint32_t> kTiffOnly = {CIP_FORMAT_TIFF};

struct File {
  std::filesystem::path folder;
  std::string path;
  File() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cip-dispatch-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string, and it
    // holds the real folder name afterwards. If this throws, the destructor does not run, and no
    // folder is left to remove.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
    path = (folder / "mmr.tif").string();
    const std::vector<uint8_t> page = pel_bench::bilevel_page();
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, pel_bench::kBiWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, pel_bench::kBiHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // Zero bits mean white here, so the page goes in as it is, without the inversion that a PNG
    // gray image needs.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // A strip as tall as the page makes the whole image strip 0, which the single write below
    // fills.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, pel_bench::kBiHeight);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFWriteEncodedStrip(t, 0, const_cast<uint8_t*>(page.data()), static_cast<tmsize_t>(page.size()));
    // The directory is written on closing, so the file can be read just from here on.
    TIFFClose(t);
  }
  // Runs at normal program exit, as the object is static. The error code overload keeps a failed
  // removal from throwing out of a destructor.
  ~File() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const std::string& file() {
  static File f;
  return f.path;
}

void read_through(benchmark::State& state, const std::vector<uint32_t>& list) {
  // Fetched ahead of the loop, so making the file is not timed.
  const std::string& path = file();
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    auto* in = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
    CIP_Engine* e = in ? CIP_ReadRaster(&manager, list.data(), list.size()).engine(in, 0) : nullptr;
    // A page that yields nothing must count as an error, or a failed read would look like a very
    // fast one.
    if (pel_bench::drain_page(state, manager, in, e) == 0) state.SkipWithError("the page was not read");
  }
}

void BM_PageFileList(benchmark::State& state) { read_through(state, kPageFileList); }
void BM_TiffOnly(benchmark::State& state) { read_through(state, kTiffOnly); }

BENCHMARK(BM_PageFileList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiffOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public pel_bench::MedianReporter {
 public:
  void print_ratio() const {
    // The slash belongs to the benchmark's full name, since UseRealTime appends "/real_time" to
    // it.
    const double list = median("BM_PageFileList/"), tiff = median("BM_TiffOnly/");
    if (list > 0 && tiff > 0)
      printf("\npage-file list median / TIFF-only median (real time), bar 1.05: %.3f  (%.1f / %.1f)\n",
             list / tiff, list, tiff);
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return pel_bench::run_main(argc, argv, 9, reporter, [&] { reporter.print_ratio(); });
}
