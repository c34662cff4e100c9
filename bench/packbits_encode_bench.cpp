// PackBits coding of a one-bit A0 page at 600 dpi (19866 x 28087, mostly
// white with text-like marks) and of an 8-bit RGB band (4096 x 512 of a smooth
// picture with flat areas): our engine, line by line into blocks, against
// libtiff's PackBits coder writing the same lines into a TIFF in memory.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/packbits/cip_encodepackbits.h"
#include "framework/base/cip_status.h"
#include "framework/manager/cip_managerimpl.h"
#include "support/cip_test_engines.h"

using namespace cip;

namespace {

// Two pictures are built once and kept for the whole program, and two timing loops, one for our
// engine and one for libtiff, take them by reference. A picture is made while the loop's argument
// is evaluated, so its cost stays outside the timing. An iteration sets up its whole coder chain
// anew, feeds it the picture and tears it down, so setup counts for both sides. Speed is given in
// input bytes, which makes the two sides comparable even if their coded sizes differ.
struct Picture {
  uint64_t width, height;
  uint16_t bits, samples;
  std::vector<uint8_t> data;
  // Rounds a line up to whole bytes: 19866 one-bit pixels give (19866 + 7) / 8 = 2484 bytes, and
  // 4096 RGB pixels give 12288. The data holds height lines of this length with no padding between
  // them.
  uint64_t line_bytes() const { return (uint64_t{samples} * bits * width + 7) / 8; }
};

const Picture& a0_page() {
  static const Picture p = [] {
    Picture pic{19866, 28087, 1, 1, {}};
    pic.data.assign(pic.line_bytes() * pic.height, 0);
    std::mt19937 rng(3);
    // Marks: short runs of set bytes on every third line band.
    for (uint64_t y = 0; y < pic.height; ++y) {
      // Rows 0 to 39 carry marks, rows 40 to 119 stay white, and the pattern repeats every 120
      // rows.
      if ((y / 40) % 3 != 0) continue;
      uint8_t* line = pic.data.data() + y * pic.line_bytes();
      // The step is 8 to 31 bytes, so at least seven zero bytes lie between two marks. The loop
      // stops 20 bytes before the line's end, which leaves the last byte, with its 6 pad bits,
      // zero.
      for (uint64_t x = 100; x + 20 < pic.line_bytes(); x += 8 + rng() % 24) line[x] = static_cast<uint8_t>(rng());
    }
    return pic;
  }();
  return p;
}

const Picture& rgb_band() {
  static const Picture p = [] {
    Picture pic{4096, 512, 8, 3, {}};
    pic.data.resize(pic.line_bytes() * pic.height);
    std::mt19937 rng(5);
    for (uint64_t y = 0; y < pic.height; ++y)
      for (uint64_t x = 0; x < pic.width; ++x)
        for (int k = 0; k < 3; ++k) {
          // Flat and sloping tiles of 256 x 128 pixels alternate like a chessboard. A flat pixel
          // is 0, 40, 80, so the data repeats there every three bytes, not from one byte to the
          // next.
          const bool flat = (x / 256 + y / 128) % 2 == 0;
          pic.data[(y * pic.width + x) * 3 + k] =
              flat ? static_cast<uint8_t>(40 * k) : static_cast<uint8_t>((x + 2 * y + 50 * k) / 8 + rng() % 3);
        }
    return pic;
  }();
  return p;
}

void ours(benchmark::State& state, const Picture& pic) {
  for (auto _ : state) {
    CIP_ManagerImpl<> manager;
    CIP_Header header(&manager);
    cip_test::make_header(header, pic.width, pic.height, pic.bits, pic.samples);
    // The engines are chained by pointer: the byte array reader feeds the encoder, and the sink
    // pulls from the encoder. The header must describe the same line length and height as the
    // data.
    CIP_Engine* e = CIP_ReadByteArray(&manager).engine(&header, pic.data.data(), pic.data.size());
    e = CIP_EncodePackBits(&manager).engine(e);
    cip_test::pull(cip_test::TestSink(&manager).engine(e, nullptr));
    CIP_Status status(&manager);
    // Errors from the chain are collected by the manager, so the run is judged here, after the
    // pull.
    if (!manager.terminate(status)) state.SkipWithError(status.text());
  }
  // The value is total input bytes, which the rate flag divides by the elapsed time; the report
  // scales it by powers of 1000.
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * pic.data.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

// A TIFF in growing memory, so that libtiff's time is its coder's.
struct Memory {
  std::vector<uint8_t> bytes;
  toff_t at = 0;
};
tsize_t mem_read(thandle_t, tdata_t, tsize_t) { return 0; }
// Writes at the current position, which may lie inside the bytes already there, as when libtiff
// goes back to fill in a directory offset. The vector grows just when the write passes its end.
tsize_t mem_write(thandle_t h, tdata_t data, tsize_t n) {
  auto* m = static_cast<Memory*>(h);
  if (m->at + n > m->bytes.size()) m->bytes.resize(m->at + n);
  std::memcpy(m->bytes.data() + m->at, data, n);
  m->at += n;
  return n;
}
// Moving past the end does not grow the vector; a later write does, and resize fills the gap with
// zeros.
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<Memory*>(h);
  m->at = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->at + off : m->bytes.size() + off;
  return m->at;
}
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// Returning 0 tells libtiff that the file cannot be mapped.
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

void libtiff(benchmark::State& state, const Picture& pic) {
  for (auto _ : state) {
    Memory memory;
    memory.bytes.reserve(pic.data.size() / 2);
    TIFF* t = TIFFClientOpen("bench", "w", &memory, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map,
                             mem_unmap);
    // TIFFSetField takes variable arguments, so the 64-bit sizes must be cast to the 32-bit type
    // that it reads for these tags.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pic.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pic.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, pic.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, pic.samples);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, pic.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With 64 rows to a strip, the A0 page makes 439 strips, the last of 55 rows, and the RGB band
    // makes 8.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64u);
    std::vector<uint8_t> row(pic.line_bytes());
    for (uint32_t y = 0; y < pic.height; ++y) {
      // libtiff takes a non-const row and may change it while coding, so it gets a copy and the
      // shared picture stays intact. The copy is part of the measured time.
      std::memcpy(row.data(), pic.data.data() + y * pic.line_bytes(), row.size());
      if (TIFFWriteScanline(t, row.data(), y, 0) != 1) state.SkipWithError("TIFFWriteScanline");
    }
    // Closing writes out the last strip and the directory through the callbacks, so it belongs in
    // the timing and must come while the memory object is alive.
    TIFFClose(t);
    benchmark::DoNotOptimize(memory.bytes.data());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * pic.data.size()),
                                                  benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}

void BM_OursA0Page1Bit(benchmark::State& state) { ours(state, a0_page()); }
void BM_LibtiffA0Page1Bit(benchmark::State& state) { libtiff(state, a0_page()); }
void BM_OursRGBBand(benchmark::State& state) { ours(state, rgb_band()); }
void BM_LibtiffRGBBand(benchmark::State& state) { libtiff(state, rgb_band()); }

BENCHMARK(BM_OursA0Page1Bit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibtiffA0Page1Bit)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OursRGBBand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibtiffRGBBand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
