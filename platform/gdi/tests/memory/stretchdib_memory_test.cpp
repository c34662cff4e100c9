// The memory a StretchDIBits of a small piece of a page-sized DIB takes: the
// piece's own, not the page's. This program counts every operator new of the
// process (the engine's too), so it runs on its own.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/wingdi.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_now{0}, g_peak{0};

void note(int64_t delta) {
  if (!g_counting) return;
  const int64_t now = g_now += delta;
  int64_t peak = g_peak;
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  note(int64_t(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  note(-int64_t(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// A 36 x 48 inch page at 600 dots per inch.
constexpr int kW = 21600, kH = 28800;

// The pixels are mapped, not allocated, and only the rows the test writes are
// ever touched.
struct Page {
  size_t stride, size;
  BYTE* bits;
  explicit Page(int bpp)
      : stride(((size_t(kW) * bpp + 31) / 32) * 4),
        size(stride * kH),
        bits(static_cast<BYTE*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))) {}
  ~Page() {
    if (bits != MAP_FAILED) munmap(bits, size);
  }
};

TEST(StretchDibMemory, ASmallPieceOfAPageSizedDibCostsThePiece) {
  constexpr int kX = 12345, kY = 20001, kPiece = 16;
  const struct {
    int bpp, dw, dh;
  } cases[] = {{1, 16, 16}, {4, 16, 16}, {8, 16, 16}, {24, 16, 16}, {1, 40, 24}, {4, 40, 24}, {24, 40, 24}, {32, 7, 9}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.bpp) + " bits to " + std::to_string(c.dw) + " x " + std::to_string(c.dh);
    Page page(c.bpp);
    ASSERT_NE(page.bits, MAP_FAILED);
    // The piece's rows, top-down, every byte set: all 1 bits, index 15, or white.
    for (int y = kY; y < kY + kPiece; ++y) std::fill_n(page.bits + page.stride * y, page.stride, BYTE(0xFF));
    BYTE info[40 + 256 * 4] = {};
    *reinterpret_cast<BITMAPINFOHEADER*>(info) = BITMAPINFOHEADER{40, kW, -kH, 1, WORD(c.bpp), BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) info[40 + 4 * i] = info[41 + 4 * i] = info[42 + 4 * i] = BYTE(i == 255 || (c.bpp == 4 && i == 15) || (c.bpp == 1 && i == 1) ? 255 : 0);
    BITMAPINFO dbmi{};
    dbmi.bmiHeader = BITMAPINFOHEADER{40, 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* dp = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &dbmi, DIB_RGB_COLORS, &dp, nullptr, 0);
    ASSERT_NE(target, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    g_now = 0;
    g_peak = 0;
    g_counting = true;
    const int rows = StretchDIBits(dc, 0, 0, c.dw, c.dh, kX, kY, kPiece, kPiece, page.bits,
                                   reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
    g_counting = false;
    EXPECT_EQ(rows, kPiece) << what;
    EXPECT_LT(g_peak.load(), 1 << 20) << what;
    // The piece is white; the rest of the bitmap stays black.
    const auto* px = static_cast<const uint32_t*>(dp);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(px[y * 64 + x] & 0xFFFFFF, x < c.dw && y < c.dh ? 0xFFFFFFu : 0u) << what << " at " << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
  }
}

}  // namespace
