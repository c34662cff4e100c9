// The lossless line codec against zlib's deflate at level 1 on the same
// 8- and 24-bit images: time per image and the bytes each produces.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Lcomp.h"

namespace {

constexpr LONG kWidth = 2048;
constexpr LONG kHeight = 256;

// A scanned-looking page: smooth gradients, flat paper and some noise.
std::vector<BYTE> Image(int bytesPerPixel) {
  // The fixed seed gives both codecs the same image for a given depth.
  std::mt19937 rng(5);
  std::vector<BYTE> image(size_t(kWidth) * kHeight * size_t(bytesPerPixel));
  size_t i = 0;
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      for (int c = 0; c < bytesPerPixel; ++c, ++i) {
        // Blocks of 256 by 64 pixels, of which every third along a row or column is white: in the
        // top row blocks 0, 3 and 6.
        const bool paper = (x / 256 + y / 64) % 3 == 0;
        // The gradient climbs by 1 every 4 pixels across and by c + 1 per line down, wrapping at
        // 256. About one byte in four gets 0 to 2 added.
        image[i] = paper ? 0xFF : BYTE((x / 4 + y * (c + 1)) + (rng() % 4 == 0 ? rng() % 3 : 0));
      }
  return image;
}

void Lcomp_EncodeImage(benchmark::State& state) {
  const int bits = int(state.range(0));
  const std::vector<BYTE> image = Image(bits / 8);
  const size_t lineBytes = size_t(kWidth) * size_t(bits / 8);
  std::vector<BYTE> out(image.size() + 64);
  size_t produced = 0;
  for (auto _ : state) {
    // Each pass starts a new codec, feeds it the lines from top to bottom and then finishes it,
    // appending all output to one buffer.
    LCOMPCODEC* codec = Lcomp_Create(kWidth, kHeight, bits);
    size_t used = 0;
    for (LONG y = 0; y < kHeight; ++y) {
      const LONG n = Lcomp_EncodeLine(codec, image.data() + size_t(y) * lineBytes, out.data() + used,
                                      LONG(out.size() - used));
      // After a negative result the remaining lines are skipped, and bytes_out then covers only
      // part of the image.
      if (n < 0) break;
      used += size_t(n);
    }
    const LONG n = Lcomp_Finish(codec, out.data() + used, LONG(out.size() - used));
    if (n > 0) used += size_t(n);
    produced = used;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_in"] = double(image.size());
  state.counters["bytes_out"] = double(produced);
}

void Zlib_DeflateLevel1(benchmark::State& state) {
  const int bits = int(state.range(0));
  const std::vector<BYTE> image = Image(bits / 8);
  // The worst-case size, so compress2 cannot run out of room.
  std::vector<BYTE> out(compressBound(uLong(image.size())));
  uLongf produced = 0;
  for (auto _ : state) {
    // compress2 reads the capacity from this variable and overwrites it with the compressed
    // length, so it must be reset on each pass.
    produced = uLongf(out.size());
    compress2(out.data(), &produced, image.data(), uLong(image.size()), 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_in"] = double(image.size());
  state.counters["bytes_out"] = double(produced);
}

}  // namespace

// The argument is bits per pixel.
BENCHMARK(Lcomp_EncodeImage)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_DeflateLevel1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
