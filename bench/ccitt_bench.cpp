// MMR encoding and G4 decoding of an A0 line-art page at 600 dpi, memory to
// memory, against libtiff's Group 4 codec in the same program.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/ccitt/tzmmrdecoder.h"
#include "core/ccitt/tzmmrencoder.h"

namespace {

// Draws one fixed bilevel page and times two Group 4 codecs coding and decoding it. The page is
// built on first use and then shared read-only by the four benchmarks. The project's codec goes
// line by line through small stream classes over byte vectors, while libtiff takes the page as one
// strip and does its file access through callbacks on a MemFile. Each decode benchmark codes its
// input before the timed loop and compares the decoded bytes with the page after it.
constexpr uint32_t kWidth = 19866;
constexpr uint32_t kHeight = 28087;
// Rows are padded to whole bytes: (19866 + 7) / 8 = 2484, which leaves 6 spare low bits in the
// last byte. They stay 0 because set() rejects x >= kWidth.
constexpr size_t kRow = (kWidth + 7) / 8;

// Clips to the page, so callers may draw past its edges. The leftmost pixel is the top bit: x = 10
// gives byte 1, mask 0x80 >> 2 = 0x20.
void set(std::vector<uint8_t>& page, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  page[static_cast<size_t>(y) * kRow + static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
}

// Takes one step more than the whole length, so points lie less than a pixel apart and leave no
// gaps, and a zero-length line does not divide by zero. The pen is a square growing right and down
// from each point.
void line(std::vector<uint8_t>& page, double x0, double y0, double x1, double y1, int pen) {
  double len = std::hypot(x1 - x0, y1 - y0);
  int steps = static_cast<int>(len) + 1;
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    int64_t x = static_cast<int64_t>(x0 + (x1 - x0) * t), y = static_cast<int64_t>(y0 + (y1 - y0) * t);
    for (int dy = 0; dy < pen; ++dy)
      for (int dx = 0; dx < pen; ++dx) set(page, x + dx, y + dy);
  }
}

// A drawing sheet: border, grid of frames, thousands of strokes and circles,
// hatched areas and text-like rows of small marks. Same bytes on every run.
const std::vector<uint8_t>& page() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> p(kRow * kHeight, 0);
    // All the random shapes draw from this one generator in sequence, so adding or reordering a
    // loop changes every shape after it and the coded size.
    std::mt19937 rng(600);
    for (int t = 0; t < 12; ++t) {
      line(p, t, 0, t, kHeight - 1, 1);
      line(p, kWidth - 1 - t, 0, kWidth - 1 - t, kHeight - 1, 1);
      line(p, 0, t, kWidth - 1, t, 1);
      line(p, 0, kHeight - 1 - t, kWidth - 1, kHeight - 1 - t, 1);
    }
    for (int k = 1; k < 8; ++k) line(p, kWidth * k / 8.0, 0, kWidth * k / 8.0, kHeight - 1, 4);
    for (int k = 1; k < 10; ++k) line(p, 0, kHeight * k / 10.0, kWidth - 1, kHeight * k / 10.0, 4);
    for (int k = 0; k < 6000; ++k) {
      double x = rng() % kWidth, y = rng() % kHeight, a = (rng() % 360) * 0.0174533, l = 50 + rng() % 2500;
      line(p, x, y, x + l * std::cos(a), y + l * std::sin(a), 1 + rng() % 5);
    }
    for (int k = 0; k < 1500; ++k) {
      double cx = rng() % kWidth, cy = rng() % kHeight, r = 20 + rng() % 1200;
      // 7r points on a circumference of about 6.28r keep neighbours under a pixel apart, so the
      // outline closes.
      int n = static_cast<int>(r * 7);
      for (int i = 0; i < n; ++i)
        set(p, static_cast<int64_t>(cx + r * std::cos(i * 6.2831853 / n)), static_cast<int64_t>(cy + r * std::sin(i * 6.2831853 / n)));
    }
    for (int k = 0; k < 300; ++k) {
      double x = rng() % kWidth, y = rng() % kHeight, w = 200 + rng() % 1500, h = 200 + rng() % 1500;
      // Each stroke starts on the top edge, then the right one, and ends on the left edge, then
      // the bottom one. With w = 200, h = 300 and d = 240 it runs from (200, 40) to (0, 240), at
      // 45 degrees.
      for (double d = 0; d < w + h; d += 24) line(p, x + std::min(d, w), y + std::max(0.0, d - w), x + std::max(0.0, d - h), y + std::min(d, h), 2);
    }
    for (int k = 0; k < 1200; ++k) {
      int64_t x = rng() % kWidth, y = rng() % kHeight, chars = 5 + rng() % 60;
      // Cells are 28 pixels wide on a pitch of 34. The second draw is made only for inner pixels
      // that passed the first, so these are set with a chance of 1/16 against 1/8 at the rim.
      for (int64_t c = 0; c < chars; ++c)
        for (int64_t yy = 0; yy < 40; ++yy)
          for (int64_t xx = 0; xx < 28; ++xx)
            if ((rng() & 7) == 0 && (xx < 4 || yy < 4 || xx > 24 || (rng() & 1))) set(p, x + c * 34 + xx, y + yy);
    }
    return p;
  }();
  return image;
}

// Keeps a reference, so the vector must outlive the stream. It cannot rewind; each decode needs a
// new one.
class MemoryIn : public TZCCITTDataInStream {
 public:
  explicit MemoryIn(const std::vector<uint8_t>& b) : b_(b) {}
  bool get(uint8_t& byte) override { return read(&byte, 1) == 1; }
  size_t read(uint8_t* out, size_t n) override {
    // pos_ never passes the end, so the subtraction cannot wrap. At the end this gives 0 bytes,
    // and get() returns false.
    n = std::min(n, b_.size() - pos_);
    std::memcpy(out, b_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
};

class MemoryOut : public TZCCITTDataOutStream {
 public:
  bool put(uint8_t byte) override {
    bytes.push_back(byte);
    return true;
  }
  bool write(const uint8_t* p, size_t n) override {
    bytes.insert(bytes.end(), p, p + n);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// Returns an empty vector as soon as one line fails to encode.
std::vector<uint8_t> ours_encode(const std::vector<uint8_t>& image) {
  MemoryOut out;
  out.bytes.reserve(16 << 20);
  TZMMREncoder encoder(&out, kWidth, kHeight, nullptr, nullptr, nullptr);
  for (uint32_t y = 0; y < kHeight; ++y)
    if (!encoder.encode(image.data() + kRow * y)) return {};
  // A member of a local is not moved implicitly; without std::move the coded page would be copied
  // within the measured time.
  return std::move(out.bytes);
}

// libtiff over memory.
struct MemFile {
  std::vector<uint8_t> data;
  uint64_t pos = 0;
};
tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  // A position at or past the end reads 0 bytes; without that case the subtraction would wrap.
  size_t k = f->pos >= f->data.size() ? 0 : std::min<size_t>(n, f->data.size() - f->pos);
  std::memcpy(buf, f->data.data() + f->pos, k);
  f->pos += k;
  return static_cast<tsize_t>(k);
}
tsize_t mem_write(thandle_t h, tdata_t buf, tsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  // Grows only when a write passes the end, so going back to overwrite earlier bytes keeps what
  // follows them.
  if (f->pos + n > f->data.size()) f->data.resize(f->pos + n);
  std::memcpy(f->data.data() + f->pos, buf, n);
  f->pos += n;
  return n;
}
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  f->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->data.size()) + off;
  return f->pos;
}
// Nothing to release: the MemFile owns the bytes, which must stay readable after TIFFClose.
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemFile*>(h)->data.size(); }
// Returning 0 declines memory mapping, so libtiff fetches its data through mem_read.
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

TIFF* open(MemFile* f, const char* mode) {
  return TIFFClientOpen("page", mode, f, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
}

MemFile libtiff_encode(const std::vector<uint8_t>& image) {
  MemFile f;
  f.data.reserve(24 << 20);
  TIFF* t = open(&f, "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  // One strip holds the whole page, so strip 0 is all there is to write or read.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFWriteEncodedStrip(t, 0, const_cast<uint8_t*>(image.data()), static_cast<tmsize_t>(image.size()));
  // Closing writes the TIFF directory, so it must come before f is returned.
  TIFFClose(t);
  return f;
}

void BM_MMREncode_Ours(benchmark::State& state) {
  const auto& image = page();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> coded = ours_encode(image);
    bytes = coded.size();
    benchmark::DoNotOptimize(coded.data());
  }
  state.counters["coded_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_MMREncode_Libtiff(benchmark::State& state) {
  const auto& image = page();
  for (auto _ : state) {
    MemFile f = libtiff_encode(image);
    benchmark::DoNotOptimize(f.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_G4Decode_Ours(benchmark::State& state) {
  const auto& image = page();
  // Static because the library may call this function several times while it settles the iteration
  // count; the page is coded only once.
  static const std::vector<uint8_t> coded = ours_encode(image);
  std::vector<uint8_t> out(image.size());
  for (auto _ : state) {
    MemoryIn in(coded);
    TZMMRDecoder decoder(&in, kWidth, kHeight, nullptr, nullptr, nullptr);
    for (uint32_t y = 0; y < kHeight; ++y) decoder.decode(out.data() + kRow * y);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != image) state.SkipWithError("decoded page differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_G4Decode_Libtiff(benchmark::State& state) {
  const auto& image = page();
  static MemFile file = libtiff_encode(image);
  std::vector<uint8_t> out(image.size());
  for (auto _ : state) {
    // The last pass left the position somewhere in the file; opening must start at the header
    // again.
    file.pos = 0;
    TIFF* t = open(&file, "r");
    TIFFReadEncodedStrip(t, 0, out.data(), static_cast<tmsize_t>(out.size()));
    TIFFClose(t);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != image) state.SkipWithError("decoded page differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

BENCHMARK(BM_MMREncode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MMREncode_Libtiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G4Decode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_G4Decode_Libtiff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
