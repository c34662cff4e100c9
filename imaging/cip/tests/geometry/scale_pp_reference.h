// Reference results for the PP and integer area-reduction tests, computed
// sample by sample from the position and weight rules along one axis.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "pixel/sample_run.h"

namespace pp_reference {

// Builds expected images for scaling by working on one axis at a time. Sample values are held as
// 64-bit integers, pulled out as one sequence per line or column and channel, passed through an
// axis rule, and written back to a new image. The rule depends on the old and new length: copying,
// repeating, blending neighbours, weighting by covered area, or averaging whole blocks. The
// blending and weighting rules run in double or in fixed point with 24 fraction bits, and their
// results are wrapped into the sample format. The same values can also be turned into bytes and
// handed to the code under test.
struct Format {
  uint16_t bits;
  bool is_signed;
  int64_t top() const { return is_signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1; }
  int64_t bottom() const { return is_signed ? -(int64_t{1} << (bits - 1)) : 0; }
};
inline const Format kFormats[] = {{8, false}, {8, true}, {16, false}, {16, true}};

// Sample values of an image, line by line.
struct Values {
  // Channels are interleaved in v: with width 4 and 3 samples, x = 1, y = 2, c = 0 is entry (2 * 4
  // + 1) * 3 = 27. Indices are not checked.
  uint64_t width = 0, height = 0, samples = 1;
  std::vector<int64_t> v;
  int64_t& at(uint64_t x, uint64_t y, uint64_t c) { return v[(y * width + x) * samples + c]; }
};

// 16-bit samples go out low byte first on any host, so -2 becomes FE FF. The shift keeps the sign
// bits, which the cast then cuts off.
inline std::vector<uint8_t> to_bytes(const Values& im, Format f) {
  std::vector<uint8_t> out;
  for (int64_t s : im.v) {
    out.push_back(static_cast<uint8_t>(s));
    if (f.bits == 16) out.push_back(static_cast<uint8_t>(s >> 8));
  }
  return out;
}

// The span is 256 or 65536 for the formats above, both divisors of 2^32, so the remainder favours
// no value. Equal seeds give equal images.
inline Values random_values(uint64_t w, uint64_t h, uint64_t n, Format f, uint32_t seed) {
  std::mt19937 rng(seed);
  Values im{w, h, n, {}};
  const int64_t span = f.top() - f.bottom() + 1;
  for (uint64_t i = 0; i < w * h * n; ++i) im.v.push_back(f.bottom() + static_cast<int64_t>(rng() % span));
  return im;
}

inline sample_test::Image image_of(const Values& im, Format f) {
  return {im.width, im.height, f.bits, static_cast<uint16_t>(im.samples),
          f.is_signed ? cip::CIP_DataType_s_integer::instance() : cip::CIP_DataType_u_integer::instance()};
}

inline sample_test::Outcome run(const Values& in, Format f, const sample_test::Build& build) {
  return sample_test::run(image_of(in, f), to_bytes(in, f), build);
}

// One axis: the samples of one channel along a line or a column.
typedef std::vector<int64_t> Seq;
// A rule sees a whole sequence and returns a whole new one, which must hold at least as many
// entries as the caller's new size.
typedef std::function<Seq(const Seq&)> Axis;

// The image is taken by value because at() is not const. Each line and channel is gathered before
// the rule runs, so interleaved channels never mix.
inline Values along_width(Values in, uint64_t new_width, const Axis& f) {
  Values out{new_width, in.height, in.samples, std::vector<int64_t>(new_width * in.height * in.samples)};
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t c = 0; c < in.samples; ++c) {
      Seq s;
      for (uint64_t x = 0; x < in.width; ++x) s.push_back(in.at(x, y, c));
      Seq r = f(s);
      for (uint64_t x = 0; x < new_width; ++x) out.at(x, y, c) = r[x];
    }
  return out;
}

inline Values along_height(Values in, uint64_t new_height, const Axis& f) {
  Values out{in.width, new_height, in.samples, std::vector<int64_t>(in.width * new_height * in.samples)};
  for (uint64_t x = 0; x < in.width; ++x)
    for (uint64_t c = 0; c < in.samples; ++c) {
      Seq s;
      for (uint64_t y = 0; y < in.height; ++y) s.push_back(in.at(x, y, c));
      Seq r = f(s);
      for (uint64_t y = 0; y < new_height; ++y) out.at(x, y, c) = r[y];
    }
  return out;
}

// floor((sum + floor(factor / 2)) / factor).
inline int64_t block_mean(int64_t sum, int64_t factor) {
  int64_t v = sum + factor / 2;
  // Division in C++ truncates towards zero, so negative values need their own form to give the
  // floor. Sum -7 over 4 has v = -5 and gives -((5 + 3) / 4) = -2. Halves go up, not away from
  // zero: sum -6 over 4 gives -1.
  return v >= 0 ? v / factor : -((-v + factor - 1) / factor);
}

// Integer area reduction by a requested factor.
inline Seq iar(const Seq& in, uint64_t requested) {
  // The count is fixed first and the factor worked out again from it, so the factor used can
  // exceed the one requested: 10 samples by 4 give n = 2 and f = 5. By 3 they give three blocks of
  // 3, and the last sample is dropped. requested must not be 0.
  uint64_t n = std::max<uint64_t>(1, in.size() / requested), f = in.size() / n;
  Seq out;
  for (uint64_t i = 0; i < n; ++i) {
    int64_t sum = 0;
    for (uint64_t k = 0; k < f; ++k) sum += in[i * f + k];
    out.push_back(block_mean(sum, static_cast<int64_t>(f)));
  }
  return out;
}

// Rounding rules: halves away from zero.
inline int64_t round_double(double v, bool is_signed) {
  if (!is_signed) return static_cast<int64_t>(v + 0.5);
  return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}
// Negative values are negated before the shift, because shifting them directly would round halves
// up: raw -1.5 gives -((0.5 + 1.5) in raw units >> 24) = -2.
inline int64_t round_raw(int64_t v, bool is_signed) {
  if (!is_signed || v > 0) return (v + 0x800000) >> 24;
  if (v == 0) return 0;
  return -((0x800000 - v) >> 24);
}
// w x 2^24 rounded, halves away from zero.
inline int64_t raw_of(double w) {
  double v = w * 16777216.0;
  return static_cast<int64_t>(v > 0 ? v + 0.5 : v - 0.5);
}
// floor(a x b / 2^24).
inline int64_t fixed_product(int64_t a, int64_t b) {
  // The product is formed in 128 bits because a weighted sum times a raw factor can exceed 64. The
  // right shift floors negative products as well.
  return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 24);
}
// Stored into the sample type: the low bits, sign extended for signed samples.
inline int64_t store(int64_t v, Format f) {
  const int64_t span = int64_t{1} << f.bits;
  // Values out of range wrap and are not clamped: 256 becomes 0 in unsigned 8 bits, 200 becomes
  // -56 in signed 8 bits. Adding span makes the remainder of a negative value non-negative.
  int64_t low = ((v % span) + span) % span;
  return f.is_signed && low > f.top() ? low - span : low;
}

// cur with weight w, next with 1 - w.
inline int64_t blend(int64_t cur, int64_t next, double w, bool fixed, Format f) {
  if (!fixed) return store(round_double(static_cast<double>(next) * (1.0 - w) + static_cast<double>(cur) * w, f.is_signed), f);
  // Only one weight is rounded and the other is its complement, so the two add up to exactly 2^24
  // and equal neighbours come back unchanged.
  int64_t W = raw_of(w);
  return store(round_raw(next * (0x1000000 - W) + cur * W, f.is_signed), f);
}

inline uint64_t whole(double p) { return static_cast<uint32_t>(static_cast<uint64_t>(p)); }

inline Seq ppe_width(const Seq& in, uint64_t m, bool fixed, Format f) {
  const double r = static_cast<double>(in.size()) / static_cast<double>(m);
  Seq out;
  double p = 0;
  // Output i covers p to p + r with r below 1, so it touches at most two samples. From 2 samples
  // to 3, r = 2/3: output 0 lies inside sample 0, output 1 runs from 0.67 to 1.33 and takes half
  // of each. The last output is left out of the loop, which keeps a + 1 inside the input.
  for (uint64_t i = 0; i + 1 < m; ++i, p += r) {
    uint64_t a = whole(p);
    if (a == whole(p + r))
      out.push_back(in[a]);
    else
      out.push_back(blend(in[a], in[a + 1], (std::ceil(p) - p) / r, fixed, f));
  }
  out.push_back(in.back());
  return out;
}

inline Seq ppe_height(const Seq& in, uint64_t m, bool fixed, Format f) {
  const double r = static_cast<double>(in.size()) / static_cast<double>(m);
  Seq out;
  double p = 0;
  for (uint64_t j = 0; j < m; ++j, p += r) {
    uint64_t a = std::min<uint64_t>(whole(p), in.size() - 1), g = whole(p + r);
    if (whole(p) < g && p + r != std::floor(p + r) && j + 1 < m)
      out.push_back(blend(in[a], in[std::min<uint64_t>(a + 1, in.size() - 1)], (std::ceil(p) - p) / r, fixed, f));
    else
      out.push_back(in[a]);
  }
  return out;
}

// Normalisation of a weighted sum (raw in fixed point) with total weight c.
inline bool fixed_normalises(int64_t c, int64_t inv, Format f) {
  // Checks that a sum of nothing but the largest or smallest sample would still normalise back to
  // that sample. The rounding error in inv grows with the weight and the sample, and for 16-bit
  // samples it can reach half a step once the ratio is about 256. The callers then normalise in
  // double.
  for (int64_t extreme : {f.top(), f.bottom()}) {
    if (extreme == 0) continue;
    int64_t v = fixed_product(c * extreme, inv);
    if (!(v > extreme * 0x1000000 - 0x800000 && v < extreme * 0x1000000 + 0x800000)) return false;
  }
  return true;
}

inline Seq ppr_width(const Seq& in, uint64_t m, bool fixed, Format f) {
  const uint64_t n = in.size();
  const double r = static_cast<double>(n) / static_cast<double>(m);
  std::vector<uint64_t> start(m + 1);
  std::vector<double> first(m), last(m);
  double x = 0;
  for (uint64_t i = 0; i < m; ++i) {
    start[i] = whole(x);
    first[i] = static_cast<double>(start[i] + 1) - x;
    x += r;
    last[i] = x - static_cast<double>(whole(x));
  }
  // The last interval ends at n, one past the final sample, so its end is pinned to sample n - 1
  // with full weight. For 5 samples to 2, r = 2.5: output 0 weighs samples 0 to 2 by 1, 1, 0.5,
  // and output 1 weighs samples 2 to 4 by 0.5, 1, 1.
  start[m] = n - 1;
  last[m - 1] = 1.0;
  const int64_t inv = raw_of(1.0 / r);
  int64_t c = 0;
  for (uint64_t i = 0; i < m; ++i)
    c = std::max<int64_t>(c, raw_of(first[i]) + (i + 1 == m ? 0x1000000 : raw_of(last[i])) +
                                 (static_cast<int64_t>(start[i + 1] - start[i]) - 1) * 0x1000000);
  // One decision for the whole line, taken from the largest total weight of its outputs.
  // ppr_height decides for each output line from its own total.
  const bool in_double = !fixed_normalises(c, inv, f);
  Seq out;
  for (uint64_t i = 0; i < m; ++i) {
    const uint64_t a = start[i], b = start[i + 1];
    if (!fixed) {
      double s = static_cast<double>(in[a]) * first[i];
      for (uint64_t p = a + 1; p < b; ++p) s += static_cast<double>(in[p]);
      s += static_cast<double>(in[b]) * last[i];
      // Multiplying by the reciprocal is not the same as dividing by r: the last bit can differ
      // and tip a half.
      out.push_back(store(round_double(s * (1.0 / r), f.is_signed), f));
    } else {
      int64_t s = in[a] * raw_of(first[i]);
      for (uint64_t p = a + 1; p < b; ++p) s += in[p] * 0x1000000;
      s += in[b] * (i + 1 == m ? 0x1000000 : raw_of(last[i]));
      out.push_back(store(in_double ? round_double(static_cast<double>(s) * 0x1p-24 * (1.0 / r), f.is_signed)
                                    : round_raw(fixed_product(s, inv), f.is_signed),
                          f));
    }
  }
  return out;
}

inline Seq ppr_height(const Seq& in, uint64_t m, bool fixed, Format f) {
  const uint64_t H = in.size();
  const double r = static_cast<double>(H) / static_cast<double>(m);
  const int64_t inv = raw_of(1.0 / r);
  Seq out;
  double p = 0;
  for (uint64_t j = 0; j < m; ++j, p += r) {
    const double e = p + r;
    const uint64_t a = whole(p), b = whole(e);
    // The first line weighs from p to its end, the lines between whole, the
    // line cut by e from its start to e.
    const double w0 = p != static_cast<double>(a) ? static_cast<double>(whole(std::ceil(p))) - p : 1.0;
    double sd = static_cast<double>(in[a]) * w0;
    int64_t sr = in[a] * raw_of(w0), gr = raw_of(w0);
    for (uint64_t line = a + 1; line < b; ++line) {
      sd += static_cast<double>(in[line]);
      sr += in[line] * 0x1000000;
      gr += 0x1000000;
    }
    // The end is not pinned here as it is in ppr_width. The test on H stops a read past the input
    // when the repeated additions reach or overshoot the height.
    if (e > static_cast<double>(b) && b < H) {
      const double w = e - static_cast<double>(b);
      sd += static_cast<double>(in[b]) * w;
      sr += in[b] * raw_of(w);
      gr += raw_of(w);
    }
    if (!fixed)
      out.push_back(store(round_double(sd * (1.0 / r), f.is_signed), f));
    else if (fixed_normalises(gr, inv, f))
      out.push_back(store(round_raw(fixed_product(sr, inv), f.is_signed), f));
    else
      out.push_back(store(round_double(static_cast<double>(sr) * 0x1p-24 * (1.0 / r), f.is_signed), f));
  }
  return out;
}

// The PP choice along one axis.
inline Values pp_width(const Values& in, uint64_t m, bool fixed, Format f) {
  const uint64_t n = in.width;
  if (m == n) return in;
  if (n == 1) return along_width(in, m, [&](const Seq& s) { return Seq(m, s[0]); });
  if (n < m) return along_width(in, m, [&](const Seq& s) { return ppe_width(s, m, fixed, f); });
  if (n % m) return along_width(in, m, [&](const Seq& s) { return ppr_width(s, m, fixed, f); });
  return along_width(in, m, [&](const Seq& s) { return iar(s, n / m); });
}

inline Values pp_height(const Values& in, uint64_t m, bool fixed, Format f) {
  const uint64_t n = in.height;
  if (m == n) return in;
  if (n == 1) return along_height(in, m, [&](const Seq& s) { return Seq(m, s[0]); });
  if (n < m) return along_height(in, m, [&](const Seq& s) { return ppe_height(s, m, fixed, f); });
  if (n % m) return along_height(in, m, [&](const Seq& s) { return ppr_height(s, m, fixed, f); });
  return along_height(in, m, [&](const Seq& s) { return iar(s, n / m); });
}

}  // namespace pp_reference
