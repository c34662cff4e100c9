// Reference linear interpolation for the scaling tests: each output sample is
// worked out from its own position, neighbours and weights, in double or in
// raw 2^24 fixed point, without the engines' tables and windows.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pixel/sample_run.h"

namespace scaleli_reference {

// An image of integer samples, 8 or 16 bits, signed or not.
struct Samples {
  uint64_t width = 0, height = 0;
  uint16_t samples = 1, bits = 8;
  bool is_signed = false;
  std::vector<long long> v;  // line by line, pixel by pixel, channel by channel

  long long at(uint64_t x, uint64_t y, uint64_t c) const { return v[(y * width + x) * samples + c]; }
  bool operator==(const Samples& o) const {
    return width == o.width && height == o.height && samples == o.samples && v == o.v;
  }
};

inline Samples random_samples(uint64_t w, uint64_t h, uint16_t s, uint16_t bits, bool is_signed, uint32_t seed) {
  Samples out{w, h, s, bits, is_signed, {}};
  std::mt19937 rng(seed);
  const long long span = 1LL << bits, low = is_signed ? -(span / 2) : 0;
  for (uint64_t i = 0; i < w * h * s; ++i) out.v.push_back(low + static_cast<long long>(rng() % span));
  return out;
}

inline std::vector<uint8_t> bytes_of(const Samples& in) {
  std::vector<uint8_t> out;
  for (long long x : in.v) {
    if (in.bits == 8) {
      out.push_back(static_cast<uint8_t>(x));
    } else {
      uint16_t u = static_cast<uint16_t>(x);
      uint8_t b[2];
      std::memcpy(b, &u, 2);
      out.insert(out.end(), b, b + 2);
    }
  }
  return out;
}

inline Samples samples_of(const std::vector<uint8_t>& bytes, uint64_t w, uint64_t h, const Samples& like) {
  Samples out{w, h, like.samples, like.bits, like.is_signed, {}};
  const uint64_t size = like.bits / 8;
  for (uint64_t i = 0; i + size <= bytes.size(); i += size) {
    if (like.bits == 8) {
      out.v.push_back(like.is_signed ? static_cast<int8_t>(bytes[i]) : bytes[i]);
    } else {
      uint16_t u;
      std::memcpy(&u, &bytes[i], 2);
      out.v.push_back(like.is_signed ? static_cast<int16_t>(u) : u);
    }
  }
  return out;
}

inline sample_test::Image image_of(const Samples& in) {
  return {in.width,
          in.height,
          in.bits,
          in.samples,
          in.is_signed ? cip::CIP_DataType_s_integer::instance() : cip::CIP_DataType_u_integer::instance()};
}

constexpr long long kOne = 1LL << 24;

// The nearest integer, halves away from zero (the unsigned form adds a half).
inline long long round_double(double v, bool is_signed) {
  if (!is_signed) return static_cast<long long>(v + 0.5);
  return static_cast<long long>(v >= 0 ? v + 0.5 : v - 0.5);
}

inline long long round_fixed(long long r, bool is_signed) {
  if (!is_signed) return (r + kOne / 2) >> 24;
  if (r > 0) return (r + kOne / 2) >> 24;
  if (r < 0) return -((kOne / 2 - r) >> 24);
  return 0;
}

// d x 2^24 to the nearest raw value, halves away from zero.
inline long long fixed_of(double d) {
  double v = d * static_cast<double>(kOne);
  return static_cast<long long>(v > 0 ? v + 0.5 : v < 0 ? v - 0.5 : 0.0);
}

// floor(a x b / 2^24) without a 128-bit type, by 32-bit halves.
inline long long fixed_mul(long long a, long long b) {
  const long long ha = a >> 32, hb = b >> 32;
  const uint64_t la = static_cast<uint32_t>(a), lb = static_cast<uint32_t>(b);
  uint64_t r = static_cast<uint64_t>(ha * hb) << 40;
  r += static_cast<uint64_t>(ha * static_cast<long long>(lb)) << 8;
  r += static_cast<uint64_t>(static_cast<long long>(la) * hb) << 8;
  r += (la * lb) >> 24;
  return static_cast<long long>(r);
}

inline long long blend(long long a, long long b, double f, bool fixed, bool is_signed) {
  if (!fixed) return round_double(static_cast<double>(b) * f + (1 - f) * static_cast<double>(a), is_signed);
  long long F = fixed_of(f);
  return round_fixed(a * (kOne - F) + b * F, is_signed);
}

inline long long clamp_index(long long i, uint64_t size) {
  return i < 0 ? 0 : i >= static_cast<long long>(size) ? static_cast<long long>(size) - 1 : i;
}

// One-axis scaling of the width to m pixels: output j samples the source at
// x + 1 = e, e = (d + 1) / 2 advanced by d = n / m, between pixels
// floor(e) - 1 and floor(e), edges repeated.
inline Samples width_li(const Samples& in, uint64_t m, bool fixed) {
  Samples out{m, in.height, in.samples, in.bits, in.is_signed, {}};
  const uint64_t s = in.samples;
  std::vector<long long> left(m), weight(m);  // pixel index, raw weight
  std::vector<double> weight_d(m);
  const double d = static_cast<double>(in.width) / static_cast<double>(m);
  double e = (d + 1) * 0.5;
  for (uint64_t j = 0; j < m; ++j, e += d) {
    long long t = static_cast<long long>(e);
    if (fixed) {
      long long g = fixed_of(e);
      if (g == (t + 1) * kOne) ++t, g = t * kOne;
      weight[j] = g - t * kOne;
    } else {
      // The sample index of the left neighbour is (s - 1) t + e: a fraction
      // that rounds up there means the right neighbour at weight 0.
      double p = static_cast<double>((s - 1) * t) + e;
      if (static_cast<long long>(p) != static_cast<long long>(s) * t) ++t, p = static_cast<double>(s * t);
      weight_d[j] = p - static_cast<double>(static_cast<long long>(p));
    }
    left[j] = t - 1;
  }
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t j = 0; j < m; ++j)
      for (uint64_t c = 0; c < s; ++c) {
        long long a = in.at(clamp_index(left[j], in.width), y, c);
        long long b = in.at(clamp_index(left[j] + 1, in.width), y, c);
        out.v.push_back(fixed ? round_fixed(a * (kOne - weight[j]) + b * weight[j], in.is_signed)
                              : blend(a, b, weight_d[j], false, in.is_signed));
      }
  return out;
}

// One-axis scaling of the height to m lines, the same rule along columns.
inline Samples height_li(const Samples& in, uint64_t m, bool fixed) {
  Samples out{in.width, m, in.samples, in.bits, in.is_signed, {}};
  const double step = static_cast<double>(in.height) / static_cast<double>(m);
  double p = (step + 1) * 0.5;
  for (uint64_t j = 0; j < m; ++j, p += step) {
    long long t = static_cast<long long>(p);
    double f = p - static_cast<double>(t);
    for (uint64_t x = 0; x < in.width; ++x)
      for (uint64_t c = 0; c < in.samples; ++c)
        out.v.push_back(blend(in.at(x, clamp_index(t - 1, in.height), c), in.at(x, clamp_index(t, in.height), c), f,
                              fixed, in.is_signed));
  }
  return out;
}

// Reduction of both sides: output (j, i) samples the source at
// x = (j + 0.5) n / m - 0.5 and y likewise, with the four neighbours.
inline Samples shrink_li(const Samples& in, uint64_t mw, uint64_t mh, bool fixed) {
  Samples out{mw, mh, in.samples, in.bits, in.is_signed, {}};
  const uint64_t s = in.samples;
  const double sy = static_cast<double>(in.height) / static_cast<double>(mh);
  const double rx = static_cast<double>(in.width) / static_cast<double>(mw);
  double sx = fixed ? static_cast<double>(static_cast<long long>(rx * kOne)) / kOne : rx;
  const long long ky = static_cast<long long>(sy + 0.5), kx = static_cast<long long>(sx + 0.5);
  const bool even = std::fabs(sy - ky) <= 2.220446049250313e-16 && std::fabs(sx - kx) <= 2.220446049250313e-16 &&
                    ky % 2 == 0 && kx % 2 == 0;
  std::vector<long long> col(mw);
  std::vector<double> fxd(mw);
  std::vector<long long> fxr(mw);
  double g = rx * 0.5 - 0.5;
  for (uint64_t j = 0; j < mw; ++j, g += rx) {
    col[j] = static_cast<long long>(g);
    fxd[j] = g - static_cast<double>(col[j]);
    fxr[j] = fixed_of(g) - col[j] * kOne;
  }
  double py = sy * 0.5 - 0.5;
  for (uint64_t i = 0; i < mh; ++i, py += sy) {
    const long long top = static_cast<long long>(py), bottom = clamp_index(top + 1, in.height);
    const double fyd = py - static_cast<double>(top);
    const long long fyr = fixed_of(py) - top * kOne;
    for (uint64_t j = 0; j < mw; ++j)
      for (uint64_t c = 0; c < s; ++c) {
        if (even) {
          long long x0 = static_cast<long long>(j) * kx + kx / 2 - 1;
          long long sum = in.at(x0, top, c) + in.at(x0 + 1, top, c) + in.at(x0, bottom, c) + in.at(x0 + 1, bottom, c);
          // The mean of four, halves away from zero.
          out.v.push_back(sum >= 0 ? (sum + 2) / 4 : -((-sum + 2) / 4));
          continue;
        }
        const long long x0 = col[j];
        const long long tl = in.at(x0, top, c), tr = in.at(x0 + 1, top, c);
        const long long bl = in.at(x0, bottom, c), br = in.at(x0 + 1, bottom, c);
        if (!fixed && s == 1) {
          double fx = fxd[j];
          double v = ((static_cast<double>((br - bl) - (tr - tl)) * fx + static_cast<double>(bl - tl)) * fyd) +
                     (static_cast<double>(tr - tl) * fx + static_cast<double>(tl));
          out.v.push_back(round_double(v, in.is_signed));
        } else if (fixed && s == 1) {
          long long C = ((br - bl) - (tr - tl)) * fxr[j] + (bl - tl) * kOne;
          out.v.push_back(round_fixed(tl * kOne + (tr - tl) * fxr[j] + fixed_mul(C, fyr), in.is_signed));
        } else if (!fixed) {
          double fx = fxd[j], a = fx * fyd;
          double wtl = (a + 1) - (fx + fyd), wtr = fx - a, wbl = fyd - a, wbr = a;
          double v = (br * wbr + bl * wbl) + (tr * wtr + tl * wtl);
          out.v.push_back(round_double(v, in.is_signed));
        } else {
          long long a = fixed_mul(fxr[j], fyr);
          long long v = tl * (a - fxr[j] - fyr + kOne) + tr * (fxr[j] - a) + bl * (fyr - a) + br * a;
          out.v.push_back(round_fixed(v, in.is_signed));
        }
      }
  }
  return out;
}

}  // namespace scaleli_reference
