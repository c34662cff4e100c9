/*
 * Doubles the image by copying each source pixel to 2 x 2 output pixels and then painting grays
 * over the copies where an edge makes a step. execute() delivers one output line per call; every
 * second call moves a window of 32 source lines and its 64 output lines down and treats window row
 * 16. Doubler sorts the colour changes of that row, measures the runs or the diagonal beside them
 * and paints from shared tables. Some decisions read output that is already painted, so the order
 * of rows and columns shapes the result.
 */
#include "rie/source/cip_scalelcaicore2factorengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Indexed by ramp length, then position; row 16 is needed because ramps() can raise a run count of
// 15 by one.
typedef uint8_t Table[17][17];

// Single precision, truncated toward zero; the values are part of the output.
uint8_t truncate(float v) { return static_cast<uint8_t>(static_cast<int>(v)); }

CIP_LCAIRampTables make_tables() {
  CIP_LCAIRampTables t{};
  for (int n = 1; n <= 16; ++n) {
    // For n = 4 the step is 63.75: lin_a holds 0, 63, 127, 191, 255 and lin_b 255, 191, 127, 63,
    // 0, so a pair can add up to 254.
    const float step = 255.0f / static_cast<float>(n);
    for (int c = 0; c <= n; ++c) {
      const float v = static_cast<float>(c) * step;
      t.lin_a[n][c] = truncate(v);
      t.lin_b[n][c] = truncate(255.0f - v);
    }
    // The largest value, at k = 0, is 255 * n / (2 * (n + 1)) and stays below 127.5, so quad_a
    // keeps to the dark half and quad_b to the light half. For n = 2 they hold 85, 21 and 170,
    // 233.
    const float q = 255.0f / static_cast<float>(2 * n * (n + 1));
    for (int k = 0; k < n; ++k) {
      const float v = static_cast<float>((k - n) * (k - n)) * q;
      t.quad_a[n][k] = truncate(v);
      t.quad_b[n][k] = truncate(255.0f - v);
    }
  }
  return t;
}

// A window position: x is the column of the change, j the window row.
struct Pos {
  int64_t x;
  int64_t j;
};

// The handlers of one processed window row. Every handler gets two
// positions: lim for its search limits and p for where it looks and writes
// (they differ only in the second calls of the crossing handler).
class Doubler {
 public:
  Doubler(uint8_t* const* in, uint8_t* const* out, int64_t width, int64_t rows)
      : I(in), O(out), W(width), H(rows), t_(cip_lcai_ramp_tables()) {}

  void process_row(int64_t j) {
    const uint8_t* up = I[j - 1];
    const uint8_t* cur = I[j];
    const uint8_t* dn = I[j + 1];
    for (int64_t x = 1; x <= W - 3; ++x) {
      const uint8_t a = cur[x], b = cur[x + 1];
      if (a == b) continue;
      const Pos p{x, j};
      // Both pixels below are a, so a has a corner here. It can be a step of a horizontal edge, of
      // a vertical one or of both; h1 then paints before h2.
      if (dn[x] == a && dn[x + 1] == a) {
        if (up[x + 1] != b || cur[x + 2] != b) continue;
        if (up[x] == b) h1(a, b, p, p);
        if (dn[x + 2] == b) h2(a, b, p, p);
      } else if (dn[x] == b && dn[x + 1] == b) {
        if (up[x] != a || cur[x - 1] != a) continue;
        if (up[x + 1] == a) h3(a, b, p, p);
        if (dn[x - 1] == a) h4(a, b, p, p);
      } else if (dn[x] != a && dn[x + 1] != b) {
        // With two colours this is a checkerboard. What remains, a over a and b over b, is a
        // straight vertical edge at this place, with no step to treat.
        crossing(a, b, p);
      }
    }
  }

 private:
  // Window rows at or past this one are beyond the window: a decline that
  // would look there keeps the follower's ramps.
  static constexpr int64_t kRows = CIP_ScaleLCAICore2FactorEngine::kWindowLines;

  // lin_ab runs from colour a to b and lin_ba from b to a, whichever of the two is 255; qa stays
  // on a's side of mid-gray, qb on b's.
  const Table& lin_ab(uint8_t a) const { return a ? t_.lin_b : t_.lin_a; }
  const Table& lin_ba(uint8_t a) const { return a ? t_.lin_a : t_.lin_b; }
  const Table& qa(uint8_t a) const { return a ? t_.quad_b : t_.quad_a; }
  const Table& qb(uint8_t a) const { return a ? t_.quad_a : t_.quad_b; }

  // Two ramps along one axis (columns when horizontal, else rows): ramp 1
  // backward from start1 on line1, ramp 2 forward from start2 on line2.
  void ramps(bool horizontal, int64_t line1, int64_t line2, int64_t start1, int64_t start2, int p, int q,
             const Table& t1, const Table& t2, uint8_t other1, uint8_t other2) {
    auto px = [&](int64_t line, int64_t pos) -> uint8_t& { return horizontal ? O[line][pos] : O[pos][line]; };
    // Counts that differ by one or two move a ramp's start one output pixel into the longer run;
    // larger differences stay as they are. With p = 3 and q = 5 both become 4: the pixel at start2
    // takes other2 and both ramps begin one pixel later, while their far ends stay in place.
    if (q == p + 1) {
      ++p, ++q, ++start1;
    } else if (p == q + 1) {
      ++p, ++q, --start2;
    } else if (q == p + 2) {
      px(line2, start2) = other2;
      ++p, --q, ++start1, ++start2;
    } else if (p == q + 2) {
      px(line1, start1) = other1;
      ++q, --p, --start1, --start2;
    }
    // Entries 0 and p are the pure end colours and are not written, so a count of p paints p - 1
    // pixels: 63, 127, 191 for p = 4 with lin_a.
    for (int i = 1; i < p; ++i) px(line1, start1 - (i - 1)) = t1[p][i];
    for (int i = 1; i < q; ++i) px(line2, start2 + (i - 1)) = t2[q][i];
  }

  // Horizontal edge, a below, stepping down to the right.
  void h1(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    // A run of r source pixels gives a count of r + 1 and so r painted pixels, half of its 2r
    // output pixels; the other half is left to the step at the run's far end. The count stops at
    // 15.
    int P = 2;
    for (int64_t k = 1; P < 15 && l.x >= k && I[j][x - k] == a && I[j - 1][x - k] == b; ++k) ++P;
    int Q = 2;
    if (I[j + 1][x + 2] == a) {
      Q = 3;
      for (int64_t k = 3; Q < 15 && l.x + k < W && I[j + 1][x + k] == a && I[j][x + k] == b; ++k) ++Q;
    }
    // One pixel on one side and two on the other may belong to a 45-degree staircase. If the
    // follower paints it, the ramps are skipped; if it declines, they are used after all.
    if (P == 2 && Q == 3) {
      if (up_left(a, b, l, p)) return;
    } else if (P == 3 && Q == 2) {
      if (down_right(a, b, l, p)) return;
    } else if (P == 2 && Q == 2 && O[2 * j][2 * x + 1] != a) {
      // A single-pixel step whose corner copy was already repainted by an earlier handler keeps
      // that paint.
      return;
    }
    // Ramp 1 thins the end of the upper run on the top output line and ramp 2 extends it on the
    // bottom one, so the edge slopes through the step.
    ramps(true, 2 * j, 2 * j + 1, 2 * x + 1, 2 * x + 2, P, Q, lin_ba(a), lin_ab(a), b, a);
  }

  // Vertical edge, a left, stepping right going down.
  void h2(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int P = 2;
    if (I[j - 1][x] == a) {
      P = 3;
      for (int64_t s = 2; P < 15 && l.j >= s && I[j - s][x] == a && I[j - s][x + 1] == b; ++s) ++P;
    }
    int Q = 2;
    // H leaves out the repeated lines below the image, so a run that reaches the bottom edge ends
    // there instead of growing through the copies.
    for (int64_t s = 2; Q < 15 && l.j + s < H && I[j + s][x + 1] == a && I[j + s][x + 2] == b; ++s) ++Q;
    if (P == 2 && Q == 3) {
      if (up_left_vertical(a, b, l, p)) return;
    } else if (P == 3 && Q == 2) {
      if (down_right_vertical(a, b, l, p)) return;
    } else if (P == 2 && Q == 2 && O[2 * j + 1][2 * x + 2] != a) {
      return;
    }
    ramps(false, 2 * x + 2, 2 * x + 3, 2 * j + 1, 2 * j + 2, P, Q, lin_ab(a), lin_ba(a), a, b);
  }

  // Horizontal edge, a above, stepping up to the right.
  void h3(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int P = 2;
    if (I[j + 1][x - 1] == b) {
      P = 3;
      for (int64_t k = 2; P < 15 && l.x >= k && I[j + 1][x - k] == b && I[j][x - k] == a; ++k) ++P;
    }
    int Q = 2;
    for (int64_t k = 2; Q < 15 && l.x + k < W && I[j - 1][x + k] == a && I[j][x + k] == b; ++k) ++Q;
    if (P == 2 && Q == 3) {
      if (down_left(a, b, l, p)) return;
    } else if (P == 3 && Q == 2) {
      if (up_right(a, b, l, p)) return;
    } else if (P == 2 && Q == 2 && O[2 * j][2 * x + 2] != b) {
      return;
    }
    ramps(true, 2 * j + 1, 2 * j, 2 * x + 1, 2 * x + 2, P, Q, lin_ba(a), lin_ab(a), b, a);
  }

  // Vertical edge, a left, stepping left going down.
  void h4(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int P = 2;
    if (I[j - 1][x + 1] == b) {
      P = 3;
      for (int64_t s = 2; P < 15 && l.j >= s && I[j - s][x] == a && I[j - s][x + 1] == b; ++s) ++P;
    }
    int Q = 2;
    for (int64_t s = 2; Q < 15 && l.j + s < H && I[j + s][x - 1] == a && I[j + s][x] == b; ++s) ++Q;
    if (P == 2 && Q == 3) {
      if (up_right_vertical(a, b, l, p)) return;
    } else if (P == 3 && Q == 2) {
      if (down_left_vertical(a, b, l, p)) return;
    } else if (P == 2 && Q == 2 && O[2 * j + 1][2 * x + 1] != a) {
      return;
    }
    ramps(false, 2 * x + 1, 2 * x, 2 * j + 1, 2 * j + 2, P, Q, lin_ba(a), lin_ab(a), b, a);
  }

  // The diagonal followers: each counts the 45-degree staircase that goes on
  // from the step (n from 2, at most 15), declines when it ends in a solid
  // pair, and otherwise writes n quadratic sub-pixel pairs along it.
  bool up_left(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.j >= s + 1 && l.x >= s + 1 && I[j - s][x - s] == a && I[j - s][x - s + 1] == b;
         ++s)
      ++n;
    // Two pixels of a at the far end are a solid part, and the caller falls back to its ramps. At
    // the image border the test is skipped and the diagonal is painted.
    if (l.x >= n + 1 && l.j >= n + 1 && I[j - n][x - n] == a && I[j - n][x - n + 1] == a) return false;
    // For n = 2 and a = 255 the pairs are 233, 85 at t = 0 and 170, 21 at t = 1: going up, the a
    // pixel weakens while its right neighbour nears b, so the boundary drifts by fractions of a
    // pixel.
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + 1 - t][2 * x + 2 - t] = qa(a)[n][n - 1 - t];
      O[2 * j + 1 - t][2 * x + 3 - t] = qb(a)[n][t];
    }
    return true;
  }

  bool down_right(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.x + s < W - 1 && l.j + s < H - 1 && I[j + s][x + s] == a &&
                        I[j + s][x + s + 1] == b;
         ++s)
      ++n;
    // Row j + n can be 32 when crossing() passes row 17 and n is 15; the kRows test prevents that
    // read and the diagonal is painted.
    if (l.x < W - n - 1 && l.j < H - n - 1 && j + n < kRows && I[j + n][x + n] == b && I[j + n][x + n + 1] == b)
      return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + t][2 * x + t] = qa(a)[n][t];
      O[2 * j + t][2 * x + t + 1] = qb(a)[n][n - 1 - t];
    }
    return true;
  }

  bool up_left_vertical(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 1; n < 15 && l.j >= s + 1 && l.x >= s + 1 && I[j - s][x - s] == a && I[j - s - 1][x - s] == b;
         ++s)
      ++n;
    if (l.x >= n && l.j >= n && I[j - n + 1][x - n + 1] == b && I[j - n][x - n + 1] == b) return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + 3 - t][2 * x + 3 - t] = qa(a)[n][t];
      O[2 * j + 2 - t][2 * x + 3 - t] = qb(a)[n][n - 1 - t];
    }
    return true;
  }

  bool down_right_vertical(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 1; n < 15 && l.x + s < W - 2 && l.j + s < H - 1 && I[j + s][x + 1 + s] == b &&
                        I[j + s + 1][x + 1 + s] == a;
         ++s)
      ++n;
    if (l.x < W - n - 1 && l.j < H - n && j + n < kRows && I[j + n - 1][x + n] == a && I[j + n][x + n] == a)
      return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + t][2 * x + 2 + t] = qb(a)[n][t];
      O[2 * j + 1 + t][2 * x + 2 + t] = qa(a)[n][n - 1 - t];
    }
    return true;
  }

  bool up_right(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.j >= s + 1 && l.x + s < W - 1 && I[j - s][x + s] == a &&
                        I[j - s][x + s + 1] == b;
         ++s)
      ++n;
    if (l.x < W - n - 1 && l.j >= n + 1 && I[j - n][x + n] == b && I[j - n][x + n + 1] == b) return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + 1 - t][2 * x + t] = qa(a)[n][t];
      O[2 * j + 1 - t][2 * x + t + 1] = qb(a)[n][n - 1 - t];
    }
    return true;
  }

  bool down_left(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.j + s < H - 1 && l.x >= s + 1 && I[j + s][x - s] == a &&
                        I[j + s][x - s + 1] == b;
         ++s)
      ++n;
    if (l.x >= n + 1 && l.j < H - n - 1 && j + n < kRows && I[j + n][x - n] == a && I[j + n][x - n + 1] == a)
      return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + t][2 * x + 3 - t] = qb(a)[n][t];
      O[2 * j + t][2 * x + 2 - t] = qa(a)[n][n - 1 - t];
    }
    return true;
  }

  bool up_right_vertical(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.j >= s && l.x + s < W - 1 && I[j - s + 1][x + s] == b && I[j - s][x + s] == a;
         ++s)
      ++n;
    if (l.x < W - n - 1 && l.j >= n && I[j - n + 1][x + n] == a && I[j - n][x + n] == a) return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + 3 - t][2 * x + t] = qb(a)[n][t];
      O[2 * j + 2 - t][2 * x + t] = qa(a)[n][n - 1 - t];
    }
    return true;
  }

  bool down_left_vertical(uint8_t a, uint8_t b, Pos l, Pos p) {
    const int64_t x = p.x, j = p.j;
    int64_t n = 2;
    for (int64_t s = 2; n < 15 && l.j + s < H - 3 && l.x >= s + 1 && I[j + s][x - s] == a &&
                        I[j + s + 1][x - s] == b;
         ++s)
      ++n;
    if (l.x >= n + 1 && l.j < H - n - 3 && j + n + 1 < kRows && I[j + n][x - n] == b && I[j + n + 1][x - n] == b)
      return false;
    for (int64_t t = 0; t < n; ++t) {
      O[2 * j + t][2 * x + 1 - t] = qa(a)[n][t];
      O[2 * j + 1 + t][2 * x + 1 - t] = qb(a)[n][n - 1 - t];
    }
    return true;
  }

  // A 2 x 2 checkerboard at rows j, j + 1 and columns x, x + 1.
  void crossing(uint8_t a, uint8_t b, Pos p) {
    const int64_t x = p.x, j = p.j;
    const uint8_t* r0 = I[j - 1];
    const uint8_t* r1 = I[j];
    const uint8_t* r2 = I[j + 1];
    const uint8_t* r3 = I[j + 2];
    // c counts a among the 12 pixels around the 2 x 2 block. Up to 4, a is the thinner colour;
    // from 8 on, b has at most 4 itself; 5 to 7 is treated as undecided.
    int c = 0;
    for (int64_t k = x - 1; k <= x + 2; ++k) c += (r0[k] == a) + (r3[k] == a);
    c += (r1[x - 1] == a) + (r1[x + 2] == a) + (r2[x - 1] == a) + (r2[x + 2] == a);
    uint8_t& tl = O[2 * j + 1][2 * x + 1];
    uint8_t& tr = O[2 * j + 1][2 * x + 2];
    uint8_t& bl = O[2 * j + 2][2 * x + 1];
    uint8_t& br = O[2 * j + 2][2 * x + 2];
    if (c <= 4) {
      // a is the thin diagonal.
      if (r0[x + 1] != b || r1[x + 2] != b) return;
      const uint8_t f = r0[x];
      if (f == b && (r2[x + 2] == a || r1[x - 1] == a)) {
        h1(a, b, p, p);
        // The lower edge of the same thin line, with the colours swapped and one row down; the
        // search limits stay those of the first call.
        h1(b, a, p, Pos{x, j + 1});
      } else if (r2[x + 2] != b || (f != a && r3[x + 1] != a)) {
        // No single direction is clear, so the two a pixels are joined through tr and bl. Only
        // untouched b copies are replaced; grays painted earlier stay.
        if (tr == b) tr = a;
        if (bl == b) bl = a;
      } else {
        h2(a, b, p, p);
        h2(b, a, p, Pos{x - 1, j});
      }
    } else if (c <= 7) {
      // The three tests run in order, and each reads what the one before may have written. Copies
      // of one source pixel that differ show earlier paint, which is then spread to the two pixels
      // beside it.
      const uint8_t g = tl;
      if (g != O[2 * j][2 * x + 1] || g != O[2 * j + 1][2 * x]) bl = tr = g;
      const uint8_t y = tr;
      if (y != O[2 * j][2 * x + 2]) tl = br = y;
      const uint8_t z = bl;
      if (z != O[2 * j + 2][2 * x]) tl = br = z;
    } else {
      // b is the thin diagonal.
      if (r0[x] != a || r1[x - 1] != a) return;
      const uint8_t f = r0[x + 1];
      if (f == a && (r2[x - 1] == b || r1[x + 2] == b)) {
        h3(a, b, p, p);
        h3(b, a, p, Pos{x, j + 1});
      } else if (r2[x - 1] != a || (f != b && r3[x] != b)) {
        if (tl == a) tl = b;
        if (br == a) br = b;
      } else {
        h4(a, b, p, p);
        h4(b, a, p, Pos{x + 1, j});
      }
    }
  }

  uint8_t* const* I;
  uint8_t* const* O;
  const int64_t W;
  const int64_t H;  // image rows counted from window row 0
  const CIP_LCAIRampTables& t_;
};

}  // namespace

const CIP_LCAIRampTables& cip_lcai_ramp_tables() {
  // Filled once; the first engines of two jobs may get here at the same time.
  static const CIP_LCAIRampTables tables = make_tables();
  return tables;
}

bool CIP_ScaleLCAICore2FactorEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleLCAICore2FactorEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint64_t w = src_header->width, h = src_header->height;
  uint64_t in_bytes = 0, out_bytes = 0;
  // The output line (2w) and both blocks must be representable.
  const bool sizes = w <= (UINT64_MAX >> 8) && h <= (UINT64_MAX >> 1) && cip_mul(w, kWindowLines, &in_bytes) &&
                     cip_mul(w, 2 * kOutputLines, &out_bytes);
  if (!src_header->is_raw() || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      src_header->bits_per_sample != 8 || src_header->samples_per_pixel != 1 || w < 32 || h < 32 || !sizes) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleLCAICore2FactorEngine::initiate()");
    return false;
  }
  // Both blocks are held in members, so terminate() can free the first one even when the second
  // allocation fails.
  in_block_ = static_cast<uint8_t*>(manager_->allocate(in_bytes));
  if (!in_block_) return false;
  out_block_ = static_cast<uint8_t*>(manager_->allocate(out_bytes));
  if (!out_block_) return false;
  cip_lcai_ramp_tables();
  width_ = w;
  height_ = h;
  out_width_ = 2 * w;
  out_height_ = 2 * h;
  for (int k = 0; k < kWindowLines; ++k) in_[k] = in_block_ + k * w;
  for (int k = 0; k < kOutputLines; ++k) out_[k] = out_block_ + k * out_width_;
  header_.width = out_width_;
  header_.height = out_height_;
  return src_buffer->block_bytes(w) && dst_buffer->block_bytes(out_width_);
}

bool CIP_ScaleLCAICore2FactorEngine::terminate() {
  if (in_block_) manager()->deallocate(in_block_);
  if (out_block_) manager()->deallocate(out_block_);
  in_block_ = out_block_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

bool CIP_ScaleLCAICore2FactorEngine::read_line(uint8_t* line) {
  return src_->get(line, nullptr) && src_->release();
}

void CIP_ScaleLCAICore2FactorEngine::rotate_input() {
  uint8_t* first = in_[0];
  std::memmove(in_, in_ + 1, (kWindowLines - 1) * sizeof(in_[0]));
  // The line that left the top becomes the buffer for the next one and holds old pixels until
  // execute() fills it.
  in_[kWindowLines - 1] = first;
  ++top_;
}

void CIP_ScaleLCAICore2FactorEngine::replicate(int k) {
  const uint8_t* s = in_[k];
  uint8_t* even = out_[2 * k];
  uint8_t* odd = out_[2 * k + 1];
  for (uint64_t x = 0; x < width_; ++x) even[2 * x] = even[2 * x + 1] = s[x];
  std::memcpy(odd, even, out_width_);
}

void CIP_ScaleLCAICore2FactorEngine::process_row(int j) {
  Doubler(in_, out_, static_cast<int64_t>(width_), static_cast<int64_t>(height_ - top_)).process_row(j);
}

bool CIP_ScaleLCAICore2FactorEngine::execute() {
  if (rows_done_ >= out_height_) return false;
  if (rows_done_ % 2 == 0) {
    if (rows_done_ == 0) {
      // All 32 rows are copied before the first handler runs, because handlers also paint below
      // their own row and a later copy would erase that.
      for (int k = 0; k < kWindowLines; ++k) {
        if (!read_line(in_[k])) return false;
        replicate(k);
      }
      // Row 0 has no row above and is not treated itself. Rows 1 to 15 must be treated now, since
      // later calls treat row 16 alone.
      for (int j = 1; j <= 16; ++j) process_row(j);
    } else {
      rotate_input();
      if (rows_done_ < out_height_ - 62) {
        if (!read_line(in_[kWindowLines - 1])) return false;
      } else {
        // Below the last source line the window repeats it, so the edge
        // search sees the image end instead of lines that left the top.
        std::memcpy(in_[kWindowLines - 1], in_[kWindowLines - 2], width_);
      }
      replicate(kWindowLines - 1);
      // From row 16 the handlers paint output rows 19 to 48 at most. Rows 0 and 1, delivered next,
      // are therefore final, and the copy into rows 62 and 63 erases no paint.
      process_row(16);
    }
  }
  uint8_t* line = dst_->get();
  if (!line) return false;
  std::memcpy(line, out_[0], out_width_);
  // One output pointer moves per call, two per source line, so once rotate_input() has run, out_[2
  // * k] and out_[2 * k + 1] belong to in_[k] again.
  uint8_t* first = out_[0];
  std::memmove(out_, out_ + 1, (kOutputLines - 1) * sizeof(out_[0]));
  out_[kOutputLines - 1] = first;
  ++rows_done_;
  return dst_->release(out_width_);
}

}  // namespace cip
