// Test pages of A0 size shared by the benchmarks.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace pel_bench {

constexpr uint32_t kBiWidth = 13244, kBiHeight = 18724;  // A0, 400 dpi

// A drawing: border, grid and strokes, one bit a pixel (1 = black).
inline std::vector<uint8_t> bilevel_page() {
  const size_t row = (kBiWidth + 7) / 8;
  std::vector<uint8_t> p(row * kBiHeight, 0);
  auto set = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < kBiWidth && y < kBiHeight)
      p[size_t(y) * row + size_t(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
  };
  std::mt19937 rng(400);
  for (int k = 1; k < 10; ++k)
    for (uint32_t y = 0; y < kBiHeight; ++y)
      for (int w = 0; w < 3; ++w) set(kBiWidth * k / 10 + w, y);
  for (int k = 0; k < 4000; ++k) {
    double x = rng() % kBiWidth, y = rng() % kBiHeight, a = (rng() % 360) * 0.0174533, l = 50 + rng() % 2000;
    int steps = static_cast<int>(l);
    for (int i = 0; i < steps; ++i) set(int64_t(x + i * std::cos(a)), int64_t(y + i * std::sin(a)));
  }
  for (uint32_t y = 0; y < kBiHeight; y += 60)
    for (uint32_t x = 100; x + 20 < kBiWidth; x += 24)
      if (rng() % 3)
        for (int dy = 0; dy < 20; ++dy)
          for (int dx = 0; dx < 14; dx += 1 + (dy % 3)) set(x + dx, y + dy);
  return p;
}

}  // namespace pel_bench
