// 1-bit pages for comparing a printer's output with Ghostscript's render of
// a script's PostScript twin: raw PBM reading, the "equal except within one
// pixel of an edge in both" comparison with boxes left out, ink boxes and
// ink shares.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace pgs_pages {

// A 1-bit page: 1 = ink. Outside the page reads as white.
struct Page {
  int width = 0, height = 0;
  std::vector<unsigned char> ink;
  Page() = default;
  Page(int w, int h) : width(w), height(h), ink(size_t(w) * size_t(h), 0) {}
  int at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[size_t(y) * width + x];
  }
  void set(int x, int y, int v = 1) {
    if (x >= 0 && y >= 0 && x < width && y < height) ink[size_t(y) * width + x] = static_cast<unsigned char>(v);
  }
  // The part at (x, y) of size w x h; outside this page is white. Copied
  // row by row: pages of 600 dpi run to tens of millions of pixels.
  Page crop(int x, int y, int w, int h) const {
    Page out(w, h);
    const int from = std::max(0, -x), to = std::min(w, width - x);
    for (int j = std::max(0, -y); from < to && j < h && y + j < height; ++j)
      std::copy_n(ink.data() + size_t(y + j) * width + (x + from), to - from, out.ink.data() + size_t(j) * w + from);
    return out;
  }
  long inked() const {
    long n = 0;
    for (unsigned char v : ink) n += v;
    return n;
  }
};

// A box of pixels: left and top inside, right and bottom outside.
struct Box {
  int l = 0, t = 0, r = 0, b = 0;
  bool has(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
  bool empty() const { return l >= r || t >= b; }
};

// The first raw PBM (P4) image in `bytes` from `pos`; pos moves past it.
inline bool read_pbm(const std::string& bytes, size_t* pos, Page* page) {
  size_t i = *pos;
  auto token = [&]() {
    std::string t;
    while (i < bytes.size()) {
      char c = bytes[i];
      if (c == '#' && t.empty()) {
        while (i < bytes.size() && bytes[i] != '\n') ++i;
        continue;
      }
      ++i;
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (t.empty()) continue;
        break;
      }
      t += c;
    }
    return t;
  };
  if (token() != "P4") return false;
  page->width = std::atoi(token().c_str());
  page->height = std::atoi(token().c_str());
  if (page->width <= 0 || page->height <= 0) return false;
  const size_t row = size_t(page->width + 7) / 8;
  if (bytes.size() - i < row * size_t(page->height)) return false;
  page->ink.assign(size_t(page->width) * page->height, 0);
  for (int y = 0; y < page->height; ++y) {
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data()) + i + size_t(y) * row;
    unsigned char* to = page->ink.data() + size_t(y) * page->width;
    for (int x = 0; x < page->width; ++x) to[x] = (from[x / 8] >> (7 - x % 8)) & 1;
  }
  *pos = i + row * size_t(page->height);
  return true;
}

// Pixels where `a` and `b` differ other than within one pixel of an edge in
// both (a differing pixel passes when each page has, within one pixel of
// it, the other's value), outside the boxes `skip`. The first few such
// pixels as "x,y" in *first.
inline long edge_differences(const Page& a, const Page& b, const std::vector<Box>& skip = {},
                             std::string* first = nullptr) {
  auto near = [](const Page& p, int x, int y, int v) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (p.at(x + dx, y + dy) == v) return true;
    return false;
  };
  long bad = 0;
  const int w = std::max(a.width, b.width), h = std::max(a.height, b.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Most pixels lie on both pages and agree: read them directly.
      if (x < a.width && x < b.width && y < a.height && y < b.height &&
          a.ink[size_t(y) * a.width + x] == b.ink[size_t(y) * b.width + x])
        continue;
      const int va = a.at(x, y), vb = b.at(x, y);
      if (va == vb || (near(b, x, y, va) && near(a, x, y, vb))) continue;
      if (std::any_of(skip.begin(), skip.end(), [&](const Box& k) { return k.has(x, y); })) continue;
      if (first && bad < 8) *first += " " + std::to_string(x) + "," + std::to_string(y);
      ++bad;
    }
  return bad;
}

// The smallest box holding every inked pixel of `p` inside `within`; an
// empty box when there is none.
inline Box ink_box(const Page& p, const Box& within) {
  Box k{within.r, within.b, within.l, within.t};
  // Outside the page is white: only the part on the page is looked at.
  const int l = std::max(within.l, 0), r = std::min(within.r, p.width);
  for (int y = std::max(within.t, 0); y < std::min(within.b, p.height); ++y) {
    const unsigned char* row = p.ink.data() + size_t(y) * p.width;
    for (int x = l; x < r; ++x)
      if (row[x]) k = {std::min(k.l, x), std::min(k.t, y), std::max(k.r, x + 1), std::max(k.b, y + 1)};
  }
  return k;
}
inline Box ink_box(const Page& p) { return ink_box(p, Box{0, 0, p.width, p.height}); }

// The share of inked pixels in `box` (0 for an empty box).
inline double ink_share(const Page& p, const Box& box) {
  if (box.empty()) return 0;
  long n = 0;
  const int l = std::max(box.l, 0), r = std::min(box.r, p.width);
  for (int y = std::max(box.t, 0); y < std::min(box.b, p.height); ++y) {
    const unsigned char* row = p.ink.data() + size_t(y) * p.width;
    for (int x = l; x < r; ++x) n += row[x];
  }
  return double(n) / (double(box.r - box.l) * double(box.b - box.t));
}

}  // namespace pgs_pages
