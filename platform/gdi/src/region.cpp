/*
 * Keeps a set of pixels as disjoint rectangles in bands: those of one band share top and bottom,
 * run left to right with gaps between them, and the bands follow one another downwards. Right and
 * bottom edges are exclusive throughout. from_rects brings arbitrary, overlapping rectangles into
 * this form, and combine and the intersection of two regions pass their pieces through it;
 * from_mask builds the same form directly from bitmap rows. Clipping to one rectangle and
 * offsetting keep the order, so they edit the list without a rebuild. The binary search in
 * intersect depends on that order, so anything that changes rects_ has to preserve it.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine.h"

namespace pel::gdi {

bool rect_empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

RECTL rect_intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  // Boxes that miss each other would give inverted edges; they become the zero rectangle instead.
  if (rect_empty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

RECTL rect_normal(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

Region::Region(const RECTL& r) {
  // An empty rectangle is not stored, so an empty region is one with no rectangles.
  if (!rect_empty(r)) rects_.push_back(r);
}

// Band decomposition: the y edges of all rectangles cut the plane into
// horizontal bands; in each band the x spans are merged; equal neighbouring
// bands are joined again.
Region Region::from_rects(std::vector<RECTL> in) {
  Region out;
  in.erase(std::remove_if(in.begin(), in.end(), rect_empty), in.end());
  if (in.empty()) return out;
  std::vector<LONG> ys;
  for (const RECTL& r : in) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  // A repeated edge would produce a band of no height.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(in.begin(), in.end(), [](const RECTL& a, const RECTL& b) { return a.top < b.top; });
  // Sweep: the rectangles covering a band are those begun and not yet ended.
  std::vector<RECTL> active;
  size_t next = 0;
  std::vector<std::pair<LONG, LONG>> prev;
  size_t prev_start = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    while (next < in.size() && in[next].top <= y0) active.push_back(in[next++]);
    // The band edges include every top and bottom, so a rectangle left here spans the whole of y0
    // to y1, never part of it.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const RECTL& r) { return r.bottom <= y0; }),
                 active.end());
    std::vector<std::pair<LONG, LONG>> spans;
    for (const RECTL& r : active) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<LONG, LONG>> merged;
    for (auto& s : spans) {
      // Spans that merely touch are merged too: 0..10 and 10..15 become 0..15, which makes equal
      // coverage compare equal between bands.
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    // Bands join only if the last one ends exactly where this one starts. Rectangles (0,0,10,10)
    // and (5,5,15,15) give edges 0, 5, 10, 15 and three bands with spans 0..10, 0..15 and 5..15,
    // none of which join.
    bool joins = !merged.empty() && merged == prev && !out.rects_.empty() &&
                 out.rects_.back().bottom == y0;
    if (joins) {
      // From prev_start to the end lie the rectangles of the latest band, which all grow together.
      for (size_t k = prev_start; k < out.rects_.size(); ++k) out.rects_[k].bottom = y1;
    } else {
      prev_start = out.rects_.size();
      for (auto& s : merged) out.rects_.push_back(RECTL{s.first, y0, s.second, y1});
    }
    prev = merged;
  }
  return out;
}

namespace {

// Mask bit scans: the first set (or clear) bit at or after x, else width.
// Whole zero (or full) bytes are stepped over eight pixels at a time, as
// most of a stroke's bounding box is empty.
template <bool kSet>
LONG next_bit(const BYTE* row, LONG x, LONG width) {
  while (x < width) {
    BYTE b = row[x >> 3];
    if (!kSet) b = BYTE(~b);
    // Drops the pixels left of x; the highest bit of a byte is its leftmost pixel.
    b = BYTE(b & (0xFF >> (x & 7)));
    // The byte widens to 32 bits, hence the 24. With x = 3 and b = 0x10, clz gives 27 and the
    // answer is 0 + 27 - 24 = 3. The min discards a hit in the padding bits past the width.
    if (b) return std::min(width, (x & ~7) + __builtin_clz(b) - 24);
    x = (x | 7) + 1;
    // x is on a byte boundary here, and the bound keeps the eight-byte load inside the row. Byte
    // order is irrelevant, as the word is only compared with all zeros or all ones.
    while (x + 64 <= width) {
      uint64_t w;
      std::memcpy(&w, row + (x >> 3), sizeof w);
      if (w != (kSet ? 0 : ~uint64_t(0))) break;
      x += 64;
    }
  }
  return width;
}

}  // namespace

Region Region::from_mask(const std::vector<BYTE>& mask, LONG width, LONG height, LONG stride,
                         LONG x0, LONG y0) {
  Region out;
  std::vector<std::pair<LONG, LONG>> prev, spans;
  size_t prev_start = 0;
  for (LONG y = 0; y < height; ++y) {
    spans.clear();
    const BYTE* row = mask.data() + size_t(y) * stride;
    for (LONG x = next_bit<true>(row, 0, width); x < width;) {
      LONG e = next_bit<false>(row, x, width);
      spans.emplace_back(x + x0, e + x0);
      x = next_bit<true>(row, e, width);
    }
    // A blank row leaves prev empty, so equal spans on either side of it stay separate bands.
    if (!spans.empty() && spans == prev && !out.rects_.empty() &&
        out.rects_.back().bottom == y + y0) {
      for (size_t k = prev_start; k < out.rects_.size(); ++k) out.rects_[k].bottom++;
    } else {
      prev_start = out.rects_.size();
      for (auto& s : spans) out.rects_.push_back(RECTL{s.first, y + y0, s.second, y + y0 + 1});
    }
    std::swap(prev, spans);
  }
  return out;
}

RECTL Region::bounds() const {
  if (rects_.empty()) return RECTL{0, 0, 0, 0};
  // Starts from a real rectangle, since starting from zeros would pull the origin into the box.
  RECTL b = rects_.front();
  for (const RECTL& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

Region Region::intersect(const RECTL& r) const {
  Region out;
  for (const RECTL& a : rects_) {
    RECTL c = rect_intersect(a, r);
    if (!rect_empty(c)) out.rects_.push_back(c);
  }
  return out;
}

// Both regions are banded (rows sorted, bottoms rising with tops), so each
// rectangle only meets the other's rectangles of overlapping rows.
Region Region::intersect(const Region& o) const {
  std::vector<RECTL> v;
  const auto& b = o.rects_;
  for (const RECTL& a : rects_) {
    // Finds the first rectangle ending below a.top; the loop then stops at the first one starting
    // at or below a.bottom.
    auto it = std::lower_bound(b.begin(), b.end(), a.top,
                               [](const RECTL& r, LONG y) { return r.bottom <= y; });
    for (; it != b.end() && it->top < a.bottom; ++it) {
      RECTL c = rect_intersect(a, *it);
      if (!rect_empty(c)) v.push_back(c);
    }
  }
  return from_rects(std::move(v));
}

Region Region::offset(LONG dx, LONG dy) const {
  Region out = *this;
  for (RECTL& r : out.rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  return out;
}

// Band by band: the y edges of both cut the plane into bands, and in each
// the x edges of both into pieces that the operation keeps or drops.
Region Region::combine(const Region& a, const Region& b, int op) {
  std::vector<LONG> ys;
  for (const Region* g : {&a, &b})
    for (const RECTL& r : g->rects_) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECTL> out;
  std::vector<std::pair<LONG, LONG>> sa, sb;
  std::vector<LONG> xs;
  auto spans = [](const Region& g, LONG y, std::vector<std::pair<LONG, LONG>>& v) {
    v.clear();
    for (const RECTL& r : g.rects_)
      if (r.top <= y && y < r.bottom) v.emplace_back(r.left, r.right);
  };
  auto in = [](const std::vector<std::pair<LONG, LONG>>& v, LONG x) {
    for (const auto& s : v)
      if (s.first <= x && x < s.second) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    spans(a, ys[i], sa);
    spans(b, ys[i], sb);
    xs.clear();
    for (const auto* v : {&sa, &sb})
      for (const auto& s : *v) {
        xs.push_back(s.first);
        xs.push_back(s.second);
      }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      // No span edge falls inside a piece, so testing its left end decides all of it.
      const bool ia = in(sa, xs[k]), ib = in(sb, xs[k]);
      // Any other op means a without b. For spans 0..10 and 5..15, kAnd keeps 5..10, kXor keeps
      // 0..5 and 10..15, and the difference keeps 0..5.
      const bool keep = op == kAnd ? ia && ib : op == kOr ? ia || ib : op == kXor ? ia != ib : ia && !ib;
      if (!keep) continue;
      if (!out.empty() && out.back().top == ys[i] && out.back().right == xs[k])
        out.back().right = xs[k + 1];
      else
        out.push_back(RECTL{xs[k], ys[i], xs[k + 1], ys[i + 1]});
    }
  }
  // Joins neighbouring bands that the operation has left with equal spans.
  return from_rects(std::move(out));
}

bool Region::contains(const RECTL& r) const {
  // One stored rectangle must hold all of r; for a one-pixel box that is an exact membership test.
  for (const RECTL& a : rects_)
    if (a.left <= r.left && a.top <= r.top && a.right >= r.right && a.bottom >= r.bottom)
      return true;
  return false;
}

}  // namespace pel::gdi
