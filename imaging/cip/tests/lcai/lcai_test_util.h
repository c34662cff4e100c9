// Images and runs for the LCAI tests.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pixel/netpbm_check.h"

namespace lcai_test {

using netpbm_check::Image;

typedef std::function<cip::CIP_Engine*(cip::CIP_Manager*, cip::CIP_Engine*)> Build;

inline netpbm_check::Outcome run_one(const Image& in, const Build& build, uint64_t fail_at = 0) {
  return netpbm_check::run(
      {in}, [&](cip::CIP_Manager* m, std::vector<cip::CIP_Engine*>& e) { return build(m, e[0]); }, fail_at);
}

// An 8-bit image from rows of '#' (255) and '.' (0).
inline Image picture(std::initializer_list<std::string> rows) {
  Image im{rows.begin()->size(), rows.size(), 8, 1, {}};
  for (const std::string& r : rows)
    for (char c : r) im.data.push_back(c == '#' ? 255 : 0);
  return im;
}

// An 8-bit image whose pixel (x, y) is f(x, y).
inline Image drawn(uint64_t width, uint64_t height, const std::function<uint8_t(uint64_t, uint64_t)>& f) {
  Image im{width, height, 8, 1, {}};
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) im.data.push_back(f(x, y));
  return im;
}

// Every pixel of an 8-bit image repeated into 2 x 2.
inline Image replicated(const Image& in) {
  return drawn(2 * in.width, 2 * in.height, [&](uint64_t x, uint64_t y) { return in.data[y / 2 * in.width + x / 2]; });
}

inline uint8_t& at(Image& im, uint64_t x, uint64_t y) { return im.data[y * im.width + x]; }

// 1-bit image packed from an 8-bit one of 0 and 255 (255 is a 1 bit).
inline Image packed(const Image& in) {
  Image out{in.width, in.height, 1, 1, {}};
  out.data.assign(out.line_bytes() * in.height, 0);
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t x = 0; x < in.width; ++x)
      if (in.data[y * in.width + x]) out.data[y * out.line_bytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return out;
}

}  // namespace lcai_test
