// StretchDIBits of a 16 x 16 piece of a 36 x 48 inch 600-dpi page (21600 x
// 28800) onto a memory DC, as an application printing a large picture band by
// band draws it: the time of one call and the memory it adds to the process.
//   stretchdib_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>

#include "platform/wingdi.h"

namespace {

constexpr int kW = 21600, kH = 28800, kX = 12345, kY = 20001, kPiece = 16;

long max_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void StretchPiece(benchmark::State& state) {
  const int bpp = int(state.range(0));
  const size_t stride = ((size_t(kW) * size_t(bpp) + 31) / 32) * 4;
  const size_t size = stride * kH;
  // Mapped, not allocated: only the piece's rows are ever touched, as in a
  // picture the application keeps in a file mapping.
  auto* bits = static_cast<BYTE*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  if (bits == MAP_FAILED) {
    state.SkipWithError("mmap");
    return;
  }
  for (int y = kY; y < kY + kPiece; ++y) std::fill_n(bits + stride * size_t(y), stride, BYTE(0x5A));
  BYTE info[40 + 256 * 4] = {};
  *reinterpret_cast<BITMAPINFOHEADER*>(info) = BITMAPINFOHEADER{40, kW, -kH, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) info[40 + 4 * i] = info[41 + 4 * i] = info[42 + 4 * i] = BYTE(i * 255 / ((1 << std::min(bpp, 8)) - 1));
  BITMAPINFO dbmi{};
  dbmi.bmiHeader = BITMAPINFOHEADER{40, 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* dp = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &dbmi, DIB_RGB_COLORS, &dp, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  const long before = max_rss_kb();
  for (auto _ : state) {
    const int lines = StretchDIBits(dc, 0, 0, 32, 32, kX, kY, kPiece, kPiece, bits,
                                    reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["added_rss_kb"] = double(max_rss_kb() - before);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
  munmap(bits, size);
}
BENCHMARK(StretchPiece)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
