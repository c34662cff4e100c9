// Reading whole PNG files from memory with the image library's PNG reader,
// against a plain libpng row loop over the same bytes: a 4000 x 3000 8-bit
// RGB photo-like picture and an A0 one-bit drawing. Both go through the same
// libpng; the difference is what our reader adds around it.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "a0_pages.h"
#include "core/readraster/cip_readraster.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "cip_drain.h"
#include "median_reporter.h"

namespace {

// Both PNG files are encoded in memory on first use and then shared by the two benchmarks, whose
// argument picks the file: 0 for RGB, 1 for one-bit. One benchmark sends the bytes through the
// reader engine under a fresh manager, the other through a bare libpng loop with its own read
// callback. After the runs the reporter pairs the medians by that argument and prints their ratio.
constexpr uint32_t kRgbWidth = 4000, kRgbHeight = 3000;

std::vector<uint8_t> rgb_picture() {
  std::vector<uint8_t> p(size_t{kRgbWidth} * kRgbHeight * 3);
  std::mt19937 rng(9);
  for (uint32_t y = 0; y < kRgbHeight; ++y)
    for (uint32_t x = 0; x < kRgbWidth; ++x) {
      uint8_t* px = &p[(size_t{y} * kRgbWidth + x) * 3];
      // Red climbs slowly and wraps at 256, with noise in its two lowest bits; green stays within
      // 28 to 228; blue is a chessboard of 200 x 150 tiles. The compressor thus meets noise,
      // smooth slopes and flat areas.
      px[0] = static_cast<uint8_t>((x / 16 + y / 12) + (rng() & 3));
      px[1] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.003 + y * 0.002));
      px[2] = static_cast<uint8_t>(((x / 200 + y / 150) % 2) ? 220 : 30);
    }
  return p;
}

void write_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// There is nothing to flush in a vector, but a function is still needed: given null, libpng falls
// back to its default flush, which treats the I/O pointer as a FILE.
void flush_nothing(png_structp) {}

std::vector<uint8_t> encode(const std::vector<uint8_t>& image, uint32_t width, uint32_t height, int bits,
                            int colour_type) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this must stand before the calls that write.
  // The jump is turned into an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("PNG writing failed");
  png_set_write_fn(png, &out, write_bytes, flush_nothing);
  png_set_IHDR(png, info, width, height, bits, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Bytes in a packed row: 4000 RGB pixels of 8 bits give 12000, and a one-bit row is rounded up
  // to a whole byte. The image must hold height rows of exactly this length.
  const size_t row = (size_t{width} * (colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1) * bits + 7) / 8;
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, &image[size_t{y} * row]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Files {
  std::vector<uint8_t> rgb, bilevel;
  Files() {
    rgb = encode(rgb_picture(), kRgbWidth, kRgbHeight, 8, PNG_COLOR_TYPE_RGB);
    std::vector<uint8_t> page = pel_bench::bilevel_page();
    // PNG gray: 1 is white.
    for (uint8_t& b : page) b = static_cast<uint8_t>(~b);
    bilevel = encode(page, pel_bench::kBiWidth, pel_bench::kBiHeight, 1, PNG_COLOR_TYPE_GRAY);
  }
};

const std::vector<uint8_t>& file_of(int which) {
  // The first call encodes both pictures, whichever is asked for. Both benchmarks make that call
  // ahead of their timing loops.
  static Files f;
  return which == 0 ? f.rgb : f.bilevel;
}

void BM_CipReadPNG(benchmark::State& state) {
  const std::vector<uint8_t>& file = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    cip::CIP_ManagerImpl<> manager;
    // The storage is given a pointer into the static file bytes, which outlive the manager. If it
    // cannot be created, the engine is null too, and both go on to drain_page.
    auto* in = manager.create_initiated<cip::CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()),
                                                                        static_cast<int64_t>(file.size()));
    cip::CIP_Engine* e = in ? cip::CIP_ReadRaster(&manager, {cip::CIP_FORMAT_PNG}).engine(in, 0) : nullptr;
    pel_bench::drain_page(state, manager, in, e);
  }
}

// A read position over a file that the caller owns. It has no destructor to run, so libpng may
// jump out of the frame that holds it.
struct Reader {
  const std::vector<uint8_t>* file;
  size_t at;
};

void read_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in libpng_rows, so a short file never
  // reaches the copy.
  if (r->at + n > r->file->size()) png_error(png, "short");
  memcpy(data, r->file->data() + r->at, n);
  r->at += n;
}

// Plain data only in this frame: libpng's error exit jumps out of it.
uint64_t libpng_rows(const std::vector<uint8_t>* file, uint8_t* row_buffer) {
  Reader reader{file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Both pointers are set before setjmp and not changed afterwards, so they still hold good values
  // after a jump. The row buffer comes from the caller for the same reason: no vector may live in
  // this frame.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
  }
  png_set_read_fn(png, &reader, read_bytes);
  png_read_info(png, info);
  const uint32_t height = png_get_image_height(png, info);
  uint64_t total = 0;
  for (uint32_t y = 0; y < height; ++y) {
    png_read_row(png, row_buffer, nullptr);
    // Adding one byte of each row gives the function a result that depends on the decoding.
    total += row_buffer[0];
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return total;
}

void BM_LibpngRows(benchmark::State& state) {
  const std::vector<uint8_t>& file = file_of(static_cast<int>(state.range(0)));
  // One buffer serves both files: 12000 bytes cover an RGB row, and the page width in bytes is
  // more than a one-bit row needs.
  std::vector<uint8_t> row(size_t{kRgbWidth} * 3 + pel_bench::kBiWidth);
  for (auto _ : state) benchmark::DoNotOptimize(libpng_rows(&file, row.data()));
}

// 0 RGB 4000 x 3000, 1 A0 one-bit.
BENCHMARK(BM_CipReadPNG)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngRows)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public pel_bench::MedianReporter {
 public:
  // libpng's time over ours: at least 0.9 is the bar.
  void print_ratios() const {
    // Indexed by the benchmark argument, so the order must match file_of.
    static const char* const kNames[] = {"RGB 4000x3000", "A0 one-bit"};
    printf("\nlibpng row loop median / ours median (real time), bar 0.9:\n");
    for (int k = 0; k < 2; ++k) {
      const std::string arg = std::to_string(k);
      const double ours = median("BM_CipReadPNG/" + arg), peer = median("BM_LibpngRows/" + arg);
      // A median that is not above zero gives no line, which also avoids dividing by zero. With 99
      // ms for libpng and 110 ms for ours the ratio is 0.90, just at the bar; higher is better for
      // our reader.
      if (ours > 0 && peer > 0) printf("  %-14s %5.2f  (%.1f / %.1f)\n", kNames[k], peer / ours, peer, ours);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return pel_bench::run_main(argc, argv, 9, reporter, [&] { reporter.print_ratios(); });
}
