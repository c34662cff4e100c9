// Band planes: spans and 1-bit rows combined into one or two 1-bit planes.
#include "Cmd_Bnd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>  // the screen tables, made once

#include <cmath>

#include "ColorJud.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "psmem.h"

namespace {

// ---------------------------------------------------------------- screens

// 16 x 16 thresholds: a pixel is ink while the level is below its threshold.
constexpr uint16_t kScreen16[16][16] = {
    {31, 63, 149, 245, 229, 197, 109, 13, 29, 61, 151, 247, 231, 199, 111, 15},
    {127, 95, 181, 213, 133, 165, 77, 45, 125, 93, 183, 215, 135, 167, 79, 47},
    {203, 171, 67, 99, 51, 83, 186, 154, 202, 170, 66, 98, 50, 82, 187, 155},
    {235, 139, 35, 3, 19, 115, 218, 250, 234, 138, 34, 2, 18, 114, 219, 251},
    {227, 195, 107, 11, 27, 59, 146, 242, 226, 194, 106, 10, 26, 58, 147, 243},
    {131, 163, 75, 43, 123, 91, 178, 210, 130, 162, 74, 42, 122, 90, 179, 211},
    {54, 86, 192, 160, 208, 176, 72, 104, 56, 88, 190, 158, 206, 174, 70, 102},
    {22, 118, 224, 256, 240, 144, 40, 8, 24, 120, 222, 254, 238, 142, 38, 6},
    {30, 62, 152, 248, 232, 200, 112, 16, 32, 64, 150, 246, 230, 198, 110, 14},
    {126, 94, 184, 216, 136, 168, 80, 48, 128, 96, 182, 214, 134, 166, 78, 46},
    {201, 169, 65, 97, 49, 81, 188, 156, 204, 172, 68, 100, 52, 84, 185, 153},
    {233, 137, 33, 1, 17, 113, 220, 252, 236, 140, 36, 4, 20, 116, 217, 249},
    {225, 193, 105, 9, 25, 57, 148, 244, 228, 196, 108, 12, 28, 60, 145, 241},
    {129, 161, 73, 41, 121, 89, 180, 212, 132, 164, 76, 44, 124, 92, 177, 209},
    {55, 87, 189, 157, 205, 173, 69, 101, 53, 85, 191, 159, 207, 175, 71, 103},
    {23, 119, 221, 253, 237, 141, 37, 5, 21, 117, 223, 255, 239, 143, 39, 7},
};

// Levels run from 0 to 256. Level 0 leaves every pixel ink, as the lowest threshold in the tables
// is 1 or 2. Level 256 leaves none, as the highest is 256. Row tables are indexed by level, so the
// size has to cover both ends.
constexpr int kLevels = 257;

// Thresholds of a 64 x 64 screen from the order in which its pixels turn to
// paper: levels 2 to 255 remove 16 or 17 pixels each (the 17s all at or
// below 128, so that exactly half the pixels are paper at 128), 256 the
// last 16.
std::array<uint16_t, 4096> thresholds_from_order(const std::array<uint16_t, 4096>& order) {
  // `order` has to be a permutation of 0 to 4095. A pixel missing from it would keep threshold 0
  // and print at no level, not even at solid.
  std::array<uint16_t, 4096> t{};
  size_t next = 0;
  for (int level = 2; level <= 256; ++level) {
    // The 17s fall at levels 2, 10, 18 up to 122, sixteen in all, so the loop places 255 * 16 + 16
    // = 4096 pixels and `next` ends exactly at the end of `order`. Up to level 128 that makes 127
    // * 16 + 16 = 2048, the half named above. A change to this rule must keep both sums.
    const int count = (level <= 128 && (level - 2) % 8 == 0) ? 17 : 16;
    for (int i = 0; i < count; ++i) t[order[next++]] = static_cast<uint16_t>(level);
  }
  return t;
}

// Lists all 4096 pixels of the screen, first the ones that turn to paper first. The outer loop
// runs over the rank inside a cell and the inner one over the 64 cells, so the cells lose the same
// pixel one after another and their dots differ by at most one pixel at any level.
std::array<uint16_t, 4096> clustered_order() {
  // Each 8 x 8 cell shrinks its dot from the outside in; all cells together.
  std::array<int, 64> cell{};
  for (int i = 0; i < 64; ++i) cell[i] = i;
  // Squared distance from the cell's centre, which lies between pixels 3 and 4. The four corners
  // share the largest value, 24.5, and go first.
  auto dist = [](int i) {
    const double dx = (i % 8) - 3.5, dy = (i / 8) - 3.5;
    return dx * dx + dy * dy;
  };
  // Many pixels share a distance. The stable sort keeps them in index order, so the table doesn't
  // depend on how a library orders equal keys.
  std::stable_sort(cell.begin(), cell.end(), [&](int a, int b) { return dist(a) > dist(b); });
  std::array<uint16_t, 4096> order{};
  size_t n = 0;
  for (int rank = 0; rank < 64; ++rank)
    for (int c = 0; c < 64; ++c) {
      // Cell c sits at column c % 8 and row c / 8 of the screen. For rank 0, pixel 0 of the cell,
      // and c = 9 this gives x = 8, y = 8 and entry 8 * 64 + 8 = 520.
      const int x = (c % 8) * 8 + cell[rank] % 8, y = (c / 8) * 8 + cell[rank] / 8;
      order[n++] = static_cast<uint16_t>(y * 64 + x);
    }
  return order;
}

std::array<uint16_t, 4096> dispersed_order() {
  // Recursive ordered dither with the finest 2 x 2 step most significant:
  // the first half of the order is a checkerboard.
  std::array<uint16_t, 4096> order{};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int v = 0;
      // Bit 0 of x and y is taken first and ends up as the top base-4 digit of v. Pixel (1, 1)
      // gets digit 1 there, so v = 1 * 1024. Pixel (1, 0) gets digit 2 and v = 2048, the first
      // place of the second half. Six digits of four values name each pixel once, so the result is
      // a permutation.
      for (int bit = 0; bit < 6; ++bit) {
        const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        // Pixels whose x and y have equal parity get 0 or 1, the others 2 or 3. That split is what
        // makes the half tone at level 128 a regular checkerboard.
        const int m = yb ? (xb ? 1 : 3) : (xb ? 2 : 0);
        v = v * 4 + m;
      }
      order[v] = static_cast<uint16_t>(y * 64 + x);
    }
  return order;
}

std::array<uint16_t, 4096> irregular_order() {
  std::array<uint16_t, 4096> order{};
  for (int i = 0; i < 4096; ++i) order[i] = static_cast<uint16_t>(i);
  uint32_t s = 0x9E3779B9u;  // fixed seed: the screen is the same in every run
  // A shuffle by swaps: entry i changes places with one of 0 to i, itself included. Swapping can't
  // lose or double a pixel, which thresholds_from_order depends on.
  for (int i = 4095; i > 0; --i) {
    // Three xorshift steps advance the generator. A state that isn't zero stays that way, so the
    // seed must not be 0.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    std::swap(order[i], order[s % static_cast<uint32_t>(i + 1)]);
  }
  return order;
}

struct Screens {
  // Bit rows for each level, ready to be combined with a plane: a set bit is ink and the top bit
  // of a byte is its leftmost pixel. CmdBnd_GetHalftone hands out pointers into these vectors, so
  // they must not be resized after construction.
  std::vector<BYTE> small;      // 257 x 16 rows x 2 bytes
  std::vector<BYTE> large[3];   // 257 x 64 rows x 8 bytes
  Screens() : small(kLevels * 32) {
    for (int level = 0; level < kLevels; ++level)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (kScreen16[y][x] > level) small[level * 32 + y * 2 + x / 8] |= BYTE(0x80 >> (x % 8));
    // The position in this array is the `screenKind` value that picks the screen, so the order
    // matters.
    const std::array<uint16_t, 4096> orders[3] = {clustered_order(), dispersed_order(), irregular_order()};
    for (int k = 0; k < 3; ++k) {
      const auto t = thresholds_from_order(orders[k]);
      // 512 bytes a level: 64 rows of 8 bytes. Starting from zero is needed because the loop below
      // only sets bits.
      large[k].assign(kLevels * 512, 0);
      for (int level = 0; level < kLevels; ++level)
        for (int p = 0; p < 4096; ++p)
          if (t[p] > level) large[k][level * 512 + (p / 64) * 8 + (p % 64) / 8] |= BYTE(0x80 >> (p % 8));
    }
  }
};

const Screens& screens() {
  // Built at the first call and read only afterwards, so pointers into it hold until the program
  // ends.
  static const Screens s;
  return s;
}

// ---------------------------------------------------------------- hatches

struct Hatches {
  // Six tiles of 24 x 24 pixels, 3 bytes a row. pattern_layer picks the tile with kind - 2, so the
  // tile order is tied to pattern kinds 2 to 7.
  BYTE rows[6][72] = {};
  Hatches() {
    auto set = [&](int k, int r, int c) { rows[k][r * 3 + c / 8] |= BYTE(0x80 >> (c % 8)); };
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) {
        // The straight lines are two pixels wide in the middle of the tile, the diagonals one
        // pixel from corner to corner. All of them meet at the tile edges, so repeated tiles give
        // unbroken lines.
        const bool h = r == 11 || r == 12, v = c == 11 || c == 12, d = c == r, a = c == 23 - r;
        if (h) set(0, r, c);
        if (v) set(1, r, c);
        if (d) set(2, r, c);
        if (a) set(3, r, c);
        if (h || v) set(4, r, c);
        if (d || a) set(5, r, c);
      }
  }
};

const Hatches& hatches() {
  static const Hatches h;
  return h;
}

// ---------------------------------------------------------------- helpers

TIFFPAGEINFO* page_of(JOBDATA* jd) { return jd ? &jd->pageInfo : nullptr; }
// Null when there is no job or the job has no scratch block. Callers have to test for it.
BANDSCRATCH* scratch_of(JOBDATA* jd) { return jd ? static_cast<BANDSCRATCH*>(jd->band) : nullptr; }

// Any state outside 1 to 4, an unset 0 included, counts as COPY, so the switches on the operation
// can treat their default as COPY.
LONG op_of(TIFFPAGEINFO* p) {
  const LONG op = CmdBnd_State(p, CMDBND_RASTER_OP);
  return (op >= 1 && op <= 4) ? op : CMDBND_COPY;
}
// Only state 2 means inverted. Any other value, an unset one too, prints normally.
LONG polarity_of(TIFFPAGEINFO* p) { return CmdBnd_State(p, CMDBND_POLARITY) == 2 ? 2 : 1; }

LONG plane_rows(const TIFFPAGEINFO* p) {
  // bandBottom is the last line of the band, not the one after it: 100 to 227 are 128 rows.
  return static_cast<LONG>(p->bandBottom) - p->bandTop + 1;
}

bool planes_ready(const TIFFPAGEINFO* p, bool two) {
  // Has to pass before plane_rows_for adds offsets to the plane pointers. The second plane is
  // required only when the plane choice writes to both.
  return p->planeBits[0] && p->bytesPerLine > 0 && plane_rows(p) > 0 && (!two || p->planeBits[1]);
}

// The part of x .. x + w that lies on the band (and in the clip): start to
// before end; false for none.
bool band_extent(const TIFFPAGEINFO* p, LONG x, LONG w, bool clipped, LONG clipLeft, LONG clipRight, LONG* start,
                 LONG* end) {
  // x, the clip and the band are in page pixels and the end is exclusive. For a band from 0 to
  // 800, x = -5 and w = 20 give 0 to 15.
  const LONG left = static_cast<LONG>(p->bandLeft), right = p->bandRight;
  if (x + w < left || x > right) return false;
  *start = std::max(x, left);
  *end = std::min(x + w, right);
  if (clipped) {
    *start = std::max(*start, clipLeft);
    *end = std::min(*end, clipRight);
  }
  // A run that just touches the band passes the first test with start equal to end and is refused
  // here. The outputs have been written by then, so callers must go by the result.
  return *end > *start;
}

// A pattern row anchored to the page: byte B of page pixels 8B .. 8B + 7 is
// bytes[B mod widthBytes]; constant when widthBytes is 1.
struct PatternRow {
  // Null marks a one-byte pattern held in `constant`. settle turns it into a pointer once the
  // struct has reached its final place. Setting it earlier would leave copies pointing into the
  // object they were copied from.
  const BYTE* bytes;
  LONG widthBytes;
  BYTE constant;  // storage for one-byte patterns
  // Applied when a byte is read, so the shared screen and hatch tables stay as they are.
  bool invert;
  BYTE at(LONG pageByte) const {
    // pageByte must not be negative: % keeps the sign and the index would fall before the row.
    const BYTE b = widthBytes == 1 ? *bytes : bytes[pageByte % widthBytes];
    return invert ? BYTE(~b) : b;
  }
  // Pattern bit of page pixel px (1 = set).
  int bit(LONG px) const {
    // Example with 2 bytes: pixel 37 is bit 37 % 16 = 5, read from byte 0 with a shift of 7 - 5 =
    // 2.
    const LONG bits = widthBytes * 8;
    const LONG i = px % bits;
    return (at(i / 8) >> (7 - i % 8)) & 1;
  }
};

// The byte of a level that prints without a screen (solid, white, or no
// screen to be had), the same on every line; false for a screened level.
inline bool unscreened(const TIFFPAGEINFO* p, LONG level, bool invert, BYTE* out) {
  // Level 0 is full ink and 255 is paper. The inversion is already part of the byte returned here,
  // so callers must not invert it again. solid_row therefore leaves `invert` false for such a row.
  if (level <= 0) *out = invert ? 0x00 : 0xFF;
  else if (level >= 255) *out = invert ? 0xFF : 0x00;
  else if (!p->densityMode || p->screenKind <= 2) return false;  // CmdBnd_GetHalftone has a screen
  else *out = invert ? 0x00 : 0xFF;  // no screen: print the level solid
  return true;
}

PatternRow solid_row(TIFFPAGEINFO* p, LONG level, LONG pageLine, bool invert) {
  PatternRow r{nullptr, 1, 0, false};
  // The row goes back with `bytes` still null. The caller runs settle on its own copy.
  if (unscreened(p, level, invert, &r.constant)) return r;
  LONG wb = 0, rows = 0;
  const BYTE* pat = CmdBnd_GetHalftone(p, level, &wb, &rows);
  // The row is chosen by the page line, not the band line, so the screen runs on without a seam
  // from one band to the next. `rows` can't be 0 here, as unscreened has answered for the cases
  // that have no screen.
  r.bytes = pat + (pageLine % rows) * wb;
  r.widthBytes = wb;
  r.invert = invert;
  return r;
}

// Fixes up a one-byte pattern to point at its own constant.
inline void settle(PatternRow& r) {
  // Call it on the variable that is read afterwards, since the pointer holds just as long as that
  // object stays where it is.
  if (!r.bytes) r.bytes = &r.constant;
}

// Forced-solid rule of the target plane.
LONG forced_level(TIFFPAGEINFO* p, int planes, LONG level, BOOL isRow) {
  // Planes 2 asks the colour plane's rule, 0 and 1 the black plane's. A forced level becomes 0, so
  // a tone of 100 prints as full ink instead of a screen. isRow matters to the colour plane alone.
  const int solid = planes == 2 ? CmdBnd_IsSolidOnColorPlane(p, level, isRow) : CmdBnd_IsSolidOnBlackPlane(p, level);
  return solid ? 0 : level;
}

LONG density(TIFFPAGEINFO* p, LONG level) {
  // Runs after forced_level, so a forced 0 is also looked up in the table, at entry 0. Levels are
  // clamped because the table is read for 0 to 255.
  if (!p->densityMode || !p->densityTable) return level;
  return p->densityTable[std::clamp<LONG>(level, 0, 255)];
}

// The saved copy of one plane row, or null where the area does not cover it.
struct SavedRow {
  const BYTE* bytes = nullptr;
  // Index of the first saved byte within the plane row, so `get` can take the same byte number
  // that the combine loops use.
  LONG firstByte = 0;
  LONG count = 0;
  BYTE get(LONG b, BYTE current) const {
    // Outside the saved area the live byte is used, so an XOR there works on the plane as it
    // stands.
    return (bytes && b >= firstByte && b < firstByte + count) ? bytes[b - firstByte] : current;
  }
};

SavedRow saved_row(const BANDSCRATCH* s, const TIFFPAGEINFO* p, const BYTE* copy, LONG pageLine) {
  SavedRow r;
  if (!s || !copy) return r;
  // savedTop is a page line. Taking it off the page line gives the row within the copy.
  const LONG row = pageLine - s->savedTop;
  if (row < 0 || row >= s->savedRows) return r;
  r.bytes = copy + static_cast<size_t>(row) * s->savedBytesPerRow;
  // Divides without remainder while the band's left edge is the one CmdBnd_SaveArea used, as that
  // sets savedLeft a whole number of bytes from bandLeft.
  r.firstByte = (s->savedLeft - static_cast<LONG>(p->bandLeft)) / 8;
  r.count = s->savedBytesPerRow;
  return r;
}

// One byte of the combination: T and O are the plane bytes (O null with one
// plane), P the pattern or source, m the bits of the run.
struct Combine {
  // The rule for one byte is kept here so that fills and image rows share it. The flags that carry
  // defaults change what happens to the other plane, and put_row sets them for modes other than 0.
  LONG op;
  bool two;
  bool savedXor;     // XOR against the saved area
  SavedRow st, so;   // saved copies of target and other
  bool otherKeepOr = false;     // image rows: OR clears the other plane under ink
  bool otherXorNot = false;     // image rows: XOR also flips the other plane
  bool otherUntouched = false;  // image rows: COPY or XOR leaves the other plane
  bool inkXor = true;           // XOR of two planes inverts ink as a whole

  void apply(BYTE* T, BYTE* O, LONG b, BYTE P, BYTE m) const {
    const BYTE t = *T;
    switch (op) {
      case CMDBND_OR:
        *T = BYTE(t | (P & m));
        // Takes ink away from the other plane just where this row puts ink, so a pixel doesn't end
        // up in both.
        if (two && otherKeepOr) *O = BYTE(*O & ~(P & m));
        break;
      // P | ~m has ones outside the run, so those bits pass through the AND unchanged. With two
      // planes both are cut by the same pattern, whatever otherUntouched says.
      case CMDBND_AND:
        *T = BYTE(t & (P | ~m));
        if (two) *O = BYTE(*O & (P | ~m));
        break;
      case CMDBND_XOR:
        if (!two) {
          // With a saved area the result is made from the saved byte rather than the live one, so
          // drawing the same XOR twice gives the same picture instead of cancelling out. The whole
          // byte is written from the copy, bits outside the run included.
          const BYTE s = savedXor ? st.get(b, t) : t;
          *T = BYTE(savedXor ? (s ^ (P & m)) : (t ^ (P & m)));
        } else if (inkXor) {
          // A pixel counts as ink if either plane has it, and P flips that. Ink that remains stays
          // in the other plane where that plane had it, and new ink goes to the target. For P = 1:
          // blank becomes target ink, and ink in either plane becomes blank. No pixel of the run
          // ends in both planes.
          const BYTE o = *O;
          const BYTE sT = savedXor ? st.get(b, t) : t;
          const BYTE sO = savedXor ? so.get(b, o) : o;
          const BYTE nw = BYTE((sT | sO) ^ (P & m));
          *T = BYTE(((nw & ~sO) & m) | (sT & ~m));
          *O = BYTE(((nw & sO) & m) | (sO & ~m));
        } else {
          *T = BYTE(t ^ (P & m));
          // Flips the other plane under the zero bits of the source, while the target was flipped
          // under the ones.
          if (otherXorNot) *O = BYTE(*O ^ (~P & m));
        }
        break;
      default:  // COPY
        *T = BYTE((P & m) | (t & ~m));
        // COPY clears the other plane over the whole run, pattern gaps included, so old ink of the
        // other colour doesn't show through.
        if (two && !otherUntouched) *O = BYTE(*O & ~m);
        break;
    }
  }
};

// Combines pattern bytes over plane bytes b0 .. b1 of one row.
template <class Source>
void combine_bytes(const Combine& c, BYTE* T, BYTE* O, LONG b0, LONG b1, BYTE m0, BYTE m1, Source src) {
  // A run inside one byte needs both masks at once: pixels 2 to 5 have 0x3F and 0xFC, together
  // 0x3C. Two separate steps would combine the byte twice, and a second XOR would undo the first.
  if (b0 == b1) {
    c.apply(T + b0, O ? O + b0 : nullptr, b0, src(b0), BYTE(m0 & m1));
    return;
  }
  c.apply(T + b0, O ? O + b0 : nullptr, b0, src(b0), m0);
  // Bytes between the edges lie fully in the run, hence the full mask. src is called with the
  // plane's byte index, once for each byte.
  for (LONG b = b0 + 1; b < b1; ++b) c.apply(T + b, O ? O + b : nullptr, b, src(b), 0xFF);
  c.apply(T + b1, O ? O + b1 : nullptr, b1, src(b1), m1);
}

// Fast one-plane forms of a constant pattern.
bool combine_constant_fast(LONG op, BYTE* T, LONG b0, LONG b1, BYTE m0, BYTE m1, BYTE P) {
  // Needs at least one whole byte between the edges. On false nothing has been written and the
  // caller has to draw the run itself.
  if (b1 - b0 < 2) return false;
  auto edge = [&](BYTE* t, BYTE m) {
    switch (op) {
      case CMDBND_OR: *t = BYTE(*t | (P & m)); break;
      case CMDBND_AND: *t = BYTE(*t & (P | ~m)); break;
      case CMDBND_XOR: *t = BYTE(*t ^ (P & m)); break;
      default: *t = BYTE((P & m) | (*t & ~m)); break;
    }
  };
  edge(T + b0, m0);
  edge(T + b1, m1);
  BYTE* mid = T + b0 + 1;
  // At least 1 here, because b1 - b0 is 2 or more.
  const size_t n = static_cast<size_t>(b1 - b0 - 1);
  // Patterns that change nothing are skipped: 0 for OR and XOR, 0xFF for AND. Where the result is
  // one fixed byte, memset writes it.
  switch (op) {
    case CMDBND_OR:
      if (P == 0xFF) std::memset(mid, 0xFF, n);
      else if (P) for (size_t i = 0; i < n; ++i) mid[i] |= P;
      break;
    case CMDBND_AND:
      if (P == 0) std::memset(mid, 0, n);
      else if (P != 0xFF) for (size_t i = 0; i < n; ++i) mid[i] &= P;
      break;
    case CMDBND_XOR:
      if (P) for (size_t i = 0; i < n; ++i) mid[i] ^= P;
      break;
    default: std::memset(mid, P, n); break;
  }
  return true;
}

// Plane row pointers of target and other for a SelectPlanes result.
void plane_rows_for(TIFFPAGEINFO* p, int planes, LONG row, BYTE*& T, BYTE*& O) {
  // `row` counts from the top of the band. Planes 0 gives the first plane alone, 1 the first as
  // target and the second as other, 2 the same pair swapped. planes_ready must have been asked
  // with the matching answer.
  const size_t off = static_cast<size_t>(row) * p->bytesPerLine;
  if (planes == 2) {
    T = p->planeBits[1] + off;
    O = p->planeBits[0] + off;
  } else {
    T = p->planeBits[0] + off;
    O = planes == 1 ? p->planeBits[1] + off : nullptr;
  }
}

// Run geometry in plane bits: bytes b0..b1 and their edge masks.
struct Run {
  LONG b0, b1;
  BYTE m0, m1;
  // Pixels between the start of byte b0 and the run, 0 to 7.
  LONG lead;
};
// `bits` must be above 0. Example: start 13 and 10 bits cover pixels 13 to 22, so b0 = 1, b1 = 2,
// lead = 5, m0 = 0x07. The tail is 23 % 8 = 7 and m1 = 0xFE. A tail of 0 means the last byte is
// full, so its mask is 0xFF.
Run run_of(LONG bitStart, LONG bits) {
  Run r;
  r.b0 = bitStart / 8;
  r.b1 = (bitStart + bits - 1) / 8;
  r.lead = bitStart % 8;
  r.m0 = BYTE(0xFF >> r.lead);
  const LONG tail = (bitStart + bits) % 8;
  r.m1 = tail ? BYTE(0xFF << (8 - tail)) : BYTE(0xFF);
  return r;
}

// Pattern for the brush or hatch of the current kind.
// Room for a bitmap-brush row repeated to whole bytes (at most 24000 bits
// and one more copy of a brush just under that).
constexpr size_t kRepeatBytes = 6008;

// Points `out` at the pattern row for this page line. It may point into `rep`, so that buffer
// needs kRepeatBytes and has to outlive the use of `out`. False means there is no such pattern and
// the layer isn't drawn.
bool pattern_layer(TIFFPAGEINFO* p, BANDSCRATCH* s, LONG kind, LONG pageLine, BYTE* rep, PatternRow& out) {
  out = PatternRow{nullptr, 3, 0, false};
  if (kind == 1) {
    if (!s) return false;
    out.bytes = s->brushPattern + (pageLine % 24) * 3;
    return true;
  }
  if (kind == 12) {
    if (!s || !s->brushBitmap || s->brushBitmapWidth <= 0 || s->brushBitmapHeight <= 0) return false;
    // Bitmap rows are padded to whole bytes: a width of 10 takes 2 bytes.
    const LONG w = s->brushBitmapWidth, rowBytes = (w + 7) / 8;
    const BYTE* src = s->brushBitmap + static_cast<size_t>(pageLine % s->brushBitmapHeight) * rowBytes;
    // A width of whole bytes can repeat by bytes as it is. Other widths would show their padding
    // bits at each repeat, which is why they are rebuilt below.
    if (w % 8 == 0) {
      out.bytes = src;
      out.widthBytes = rowBytes;
      return true;
    }
    // Repeated side by side until whole bytes, at most to 24000 bits.
    LONG copies = 1;
    while ((w * copies) % 8 != 0 && w * copies < 24000) ++copies;
    if (w >= 24000) {
      out.bytes = src;  // too wide to repeat: the padded row as it is
      out.widthBytes = rowBytes;
      return true;
    }
    // A width of 12 gives 2 copies, 24 bits and 3 bytes. The longest case is 23999: the loop stops
    // at 2 copies, 47998 bits, which take 6000 bytes and fit in `rep`.
    const LONG bits = w * copies;
    const size_t bytes = static_cast<size_t>((bits + 7) / 8);
    // The loop below only sets bits, so what an earlier row left in the buffer has to go first.
    std::memset(rep, 0, bytes);
    for (LONG i = 0; i < bits; ++i) {
      const LONG sx = i % w;
      if ((src[sx / 8] >> (7 - sx % 8)) & 1) rep[i / 8] |= BYTE(0x80 >> (i % 8));
    }
    out.bytes = rep;
    out.widthBytes = static_cast<LONG>(bytes);
    return true;
  }
  if (kind >= 2 && kind <= 7) {
    out.bytes = hatches().rows[kind - 2] + (pageLine % 24) * 3;
    return true;
  }
  return false;
}

// Plane routing of the pattern layer by its own colour.
int pattern_planes(JOBDATA* jd, TIFFPAGEINFO* p) {
  // Judged by the pattern's colour, where CmdBnd_SelectPlanes goes by judgedColor. A background
  // and the pattern on it can therefore land on different planes.
  if (!p->planeMode) return 0;
  return CmdBnd_IsColorPlaneColor(jd, CmdBnd_GetPatternColor(jd)) ? 2 : 1;
}

void fill_layer(JOBDATA* jd, TIFFPAGEINFO* p, int planes, LONG op, LONG row, LONG pageLine, const Run& run,
                LONG pageByte0, PatternRow pat) {
  // `pat` came by value, so this copy is the one that has to point at its own constant.
  settle(pat);
  BYTE *T = nullptr, *O = nullptr;
  plane_rows_for(p, planes, row, T, O);
  BANDSCRATCH* s = scratch_of(jd);
  Combine c{op, planes != 0, false, {}, {}};
  // The saved area counts only for an XOR in this blit state. Each row looks up its own line of
  // both copies.
  if (op == CMDBND_XOR && jd->blitState == BLIT_XOR_FILL && s && s->savedTarget) {
    c.savedXor = true;
    c.st = saved_row(s, p, s->savedTarget, pageLine);
    c.so = saved_row(s, p, s->savedOther, pageLine);
  }
  // The quick form knows neither a second plane nor a saved area, and takes one byte for the whole
  // row. The next test is the same with the inversion folded into that byte.
  if (planes == 0 && !c.savedXor && pat.widthBytes == 1 && !pat.invert &&
      combine_constant_fast(op, T, run.b0, run.b1, run.m0, run.m1, *pat.bytes))
    return;
  if (planes == 0 && !c.savedXor && pat.widthBytes == 1 && pat.invert &&
      combine_constant_fast(op, T, run.b0, run.b1, run.m0, run.m1, BYTE(~*pat.bytes)))
    return;
  // Patterns are counted in page bytes, the plane from the band's left edge. With bandLeft at 160
  // the shift is 20, and plane byte 0 takes pattern byte 20. The match is exact when bandLeft is a
  // multiple of 8.
  const LONG shift = pageByte0 - run.b0;
  combine_bytes(c, T, O, run.b0, run.b1, run.m0, run.m1, [&](LONG b) { return pat.at(b + shift); });
}

// Copies `bits` bits starting at bit `from` of src into dst from bit 0.
void copy_bits(const BYTE* src, LONG from, LONG bits, BYTE* dst) {
  const LONG bytes = (bits + 7) / 8;
  const LONG skip = from / 8, sh = from % 8;
  // End of the source bytes that hold wanted bits; the byte after them is not read. For from = 3
  // and 10 bits that is 2: dst[0] joins src[0] and src[1], and dst[1] comes from src[1] alone.
  const LONG srcBytes = (from + bits + 7) / 8;
  for (LONG i = 0; i < bytes; ++i) {
    const LONG a = skip + i;
    BYTE v = BYTE(src[a] << sh);
    if (sh && a + 1 < srcBytes) v = BYTE(v | (src[a + 1] >> (8 - sh)));
    dst[i] = v;
  }
  // Clears the bits after the last wanted one, 0xC0 being the mask for 10 bits. Stray source
  // pixels would otherwise stay in the row.
  if (bits % 8) dst[bytes - 1] &= BYTE(0xFF << (8 - bits % 8));
}

// A work buffer on the stack for short rows, from the tracked allocator else.
class WorkRow {
 public:
  // A failed allocation leaves data() null, which the caller has to test.
  explicit WorkRow(size_t n) : size_(n) {
    if (n <= sizeof(local_)) {
      data_ = local_;
      std::memset(local_, 0, n);
    } else {
      data_ = static_cast<BYTE*>(TZ_ALLOC(n));
      heap_ = data_ != nullptr;
    }
  }
  ~WorkRow() {
    if (heap_) TZ_FREE(data_);
  }
  // data_ may point into local_, so a copy would use the buffer of another object, and a heap
  // block would be freed twice.
  WorkRow(const WorkRow&) = delete;
  WorkRow& operator=(const WorkRow&) = delete;
  BYTE* data() { return data_; }
  size_t size() const { return size_; }

 private:
  // Holds rows of up to 4144 pixels as put_row sizes them: (4144 + 7) / 8 + 2 = 520.
  BYTE local_[520];
  BYTE* data_ = nullptr;
  size_t size_;
  bool heap_ = false;
};

// Draws one source row at band line y. It cuts the source to the visible part, applies screen and
// polarity in a work row, then shifts that onto the plane. Gives 1 when drawn and 0 when nothing
// was drawn, except for the two cases that depend on `clipped`: a null source, and no memory for
// the work row.
int put_row(JOBDATA* jd, LONG x, LONG y, LONG w, LONG h, const BYTE* src, bool clipped, LONG clipLeft,
            LONG clipRight, LONG mode) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  if (!src) return clipped ? 0 : 1;
  if (w <= 0) return 0;
  // From here on y is a page line, which screens are anchored to. The plane row is y - bandTop
  // again further down.
  y += p->bandTop;
  // h serves the band test below; the pixels of a single line are written.
  const LONG lines = std::max<LONG>(h, 1);
  // The row's lines must all lie in the band.
  if (y < p->bandTop || y > static_cast<LONG>(p->bandBottom) || y + lines - 1 > static_cast<LONG>(p->bandBottom))
    return 0;
  const LONG left = static_cast<LONG>(p->bandLeft);
  LONG start = 0, end = 0;
  if (!band_extent(p, x, w, clipped, clipLeft, clipRight, &start, &end)) return 0;
  const LONG n = end - start;

  const LONG op = op_of(p), polarity = polarity_of(p);
  const int planes = CmdBnd_SelectPlanes(jd, p, mode);
  if (!planes_ready(p, planes != 0)) return 0;
  LONG level = forced_level(p, planes, CmdBnd_State(p, CMDBND_GRAY_LEVEL), TRUE);
  // Only mode 0 goes through the density table. Mode 1 has its own density step further down.
  if (mode == 0) level = density(p, level);

  // Two bytes more than the pixels need: a shifted run can cover one plane byte more than the
  // source has, and srcByte then reads that far.
  const size_t bytes = static_cast<size_t>(n + 7) / 8 + 2;
  WorkRow work(bytes);
  if (!work.data()) return clipped ? -1 : 0;
  BYTE* row = work.data();
  // After this, bit 0 of `row` is page pixel `start`, whatever the band or the clip cut off on the
  // left.
  copy_bits(src, start - x, n, row);

  // Halftone of the level, bit aligned to the run.
  auto pattern_bit = [&](const PatternRow& pr, LONG i) { return pr.bit(start + i); };
  // In mode 0 an inverted row takes the inverted pattern, as spans do.
  PatternRow pr = solid_row(p, level, y, mode == 0 && polarity == 2);
  settle(pr);
  // Bit 1 of sourceFlags swaps ink and paper of the screen for modes other than 0.
  const bool invertMask = mode != 0 && (p->sourceFlags & 2);
  auto mask_with_pattern = [&] {
    // Solid needs no mask. The early exit also matters for inverted polarity: the pattern of level
    // 0 is then all zero and would wipe the row.
    if (level <= 0) return;
    for (LONG i = 0; i < n; ++i) {
      int bit = pattern_bit(pr, i);
      if (invertMask) bit ^= 1;
      if (!bit) row[i / 8] &= BYTE(~(0x80 >> (i % 8)));
    }
  };
  auto invert_row = [&] {
    for (LONG i = 0; i < (n + 7) / 8; ++i) row[i] = BYTE(~row[i]);
    // Inverting also set the unused bits at the end of the last byte, so they are cleared again.
    if (n % 8) row[(n + 7) / 8 - 1] &= BYTE(0xFF << (8 - n % 8));
  };
  // The order decides the result. In mode 0 with polarity 2 the row becomes NOT(source AND NOT
  // screen): source zeros turn to ink and source ones show the plain screen. In the other modes
  // the source is inverted first, so its zeros show the screen and its ones stay empty.
  if (mode == 0) {
    mask_with_pattern();
    if (polarity == 2) invert_row();
  } else {
    if (polarity == 2) invert_row();
    mask_with_pattern();
  }
  // Density of black-plane rows: a 16-pixel mask from the first two bytes of
  // the screen row of the adjusted level.
  const LONG v = static_cast<int32_t>(p->monoDensity);
  if (mode == 1 && planes == 0 && v != 0) {
    // A density of 25 gives level 50, one of -25 gives 150. `inv` is 1 where the screen of that
    // level is paper. Positive values add ink there, at 25 about 50 of 256 pixels. Negative values
    // remove ink where the screen is ink, at -25 about 106 of 256.
    const LONG adj = std::clamp<LONG>(v > 0 ? 2 * v : 2 * v + 200, 0, 256);
    LONG wb = 0, rows = 0;
    const BYTE* pat = CmdBnd_GetHalftone(p, adj, &wb, &rows);
    if (pat && rows > 0) {
      const BYTE* pr16 = pat + (y % rows) * wb;
      for (LONG i = 0; i < n; ++i) {
        // Counted in page pixels, so neighbouring runs share one pattern.
        const LONG c = (start + i) % 16;
        const int inv = ((pr16[c / 8] >> (7 - c % 8)) & 1) ^ 1;
        const BYTE bitm = BYTE(0x80 >> (i % 8));
        if (v > 0 && inv) row[i / 8] |= bitm;
        if (v < 0 && !inv) row[i / 8] &= BYTE(~bitm);
      }
    }
  }

  // Shift right by the destination's lead bits and combine.
  const LONG bitStart = start - left;
  const Run run = run_of(bitStart, n);
  auto srcByte = [&](LONG b) {
    // With a lead of 3, byte 1 is row[0] << 5 joined with row[1] >> 3. Byte 0 has no byte before
    // it and gets zeros in its lead, which the edge mask m0 keeps off the plane.
    const LONG k = b - run.b0;  // destination byte k holds source bits 8k - lead ..
    BYTE hi = 0, lo = 0;
    if (k > 0 && static_cast<size_t>(k - 1) < bytes) hi = BYTE(row[k - 1] << (8 - run.lead));
    if (static_cast<size_t>(k) < bytes) lo = BYTE(row[k] >> run.lead);
    return run.lead ? BYTE(hi | lo) : row[k];
  };
  BYTE *T = nullptr, *O = nullptr;
  plane_rows_for(p, planes, y - p->bandTop, T, O);
  Combine c{op, planes != 0, false, {}, {}};
  // Image rows on two planes: COPY leaves the other plane alone, and bit 0 of sourceFlags lets OR
  // clear it under ink. XOR treats both planes as one picture only in the blit state tested here.
  // Otherwise it flips the target under ones and, with bit 0 clear, the other plane under zeros.
  if (planes != 0 && mode != 0) {
    const bool bit0 = p->sourceFlags & 1;
    c.otherKeepOr = bit0;
    c.otherUntouched = true;
    c.inkXor = jd->blitState == BLIT_XOR_IMAGE_ROWS;
    c.otherXorNot = !bit0;
  }
  combine_bytes(c, T, O, run.b0, run.b1, run.m0, run.m1, srcByte);
  // Set for any row that got this far, even if the source had no ink in it.
  p->bandHasInk = 1;
  return 1;
}

// ---------------------------------------------------------------- rows

// Combine::apply on one plane without a saved area, for a fixed operation.
template <LONG Op>
inline void apply_one(BYTE* t, BYTE P, BYTE m) {
  // Must agree with Combine::apply for one plane, as put_rows picks between the two paths by the
  // state alone. The operation is a template argument, so the row loops carry no switch.
  if constexpr (Op == CMDBND_OR) *t = BYTE(*t | (P & m));
  else if constexpr (Op == CMDBND_AND) *t = BYTE(*t & (P | ~m));
  else if constexpr (Op == CMDBND_XOR) *t = BYTE(*t ^ (P & m));
  else *t = BYTE((P & m) | (*t & ~m));
}

// fill_layer of a constant pattern on one plane without a saved area.
void fill_constant(LONG op, BYTE* T, const Run& r, BYTE P) {
  // A refusal means the run touches one or two bytes, so the code below has edges to draw and no
  // middle.
  if (combine_constant_fast(op, T, r.b0, r.b1, r.m0, r.m1, P)) return;
  const Combine c{op, false, false, {}, {}};
  if (r.b0 == r.b1) {
    c.apply(T + r.b0, nullptr, r.b0, P, BYTE(r.m0 & r.m1));
    return;
  }
  c.apply(T + r.b0, nullptr, r.b0, P, r.m0);
  c.apply(T + r.b1, nullptr, r.b1, P, r.m1);
}

// The pattern byte of FillSpan when it is the same on every row: one plane,
// solid, not screened, no saved area under an XOR.
bool constant_fill(JOBDATA* jd, TIFFPAGEINFO* p, LONG* op, BYTE* pattern) {
  // These tests mirror CmdBnd_FillSpan: with pattern kind 0 the background isn't used, and with
  // one plane the colour isn't judged. A new condition there that changes from row to row has to
  // be added here too.
  if (p->planeMode != 0 || CmdBnd_State(p, CMDBND_PATTERN_KIND) != 0) return false;
  *op = op_of(p);
  const BANDSCRATCH* s = scratch_of(jd);
  if (*op == CMDBND_XOR && jd->blitState == BLIT_XOR_FILL && s && s->savedTarget) return false;
  // The same order as in CmdBnd_FillSpan, forced level first and then density. Otherwise one row
  // and many rows would print differently.
  const LONG level = density(p, forced_level(p, 0, CmdBnd_State(p, CMDBND_GRAY_LEVEL), FALSE));
  return unscreened(p, level, polarity_of(p) == 2, pattern);
}

// What put_row makes of each source bit in mode 0 when it is the same on
// every row (one plane, no screen): the bit ANDed with `keep`, then XORed
// with `flip` (inverted polarity).
bool constant_rows(TIFFPAGEINFO* p, LONG mode, LONG* op, BYTE* keep, BYTE* flip) {
  if (mode != 0 || p->planeMode != 0) return false;
  // TRUE marks image rows, where constant_fill passes FALSE for spans.
  const LONG level = density(p, forced_level(p, 0, CmdBnd_State(p, CMDBND_GRAY_LEVEL), TRUE));
  const bool inverted = polarity_of(p) == 2;
  BYTE constant = 0;
  // At level 255 with normal polarity `keep` becomes 0, so all source bits turn to paper. With
  // inverted polarity it is 0xFF and the row is simply inverted. Level 0 keeps all bits, matching
  // the skipped mask in put_row.
  if (!unscreened(p, level, inverted, &constant)) return false;
  *op = op_of(p);
  *keep = level <= 0 ? BYTE(0xFF) : constant;
  *flip = inverted ? BYTE(0xFF) : BYTE(0);
  return true;
}

// One source row into plane bytes b0 .. b1 of a run: `bit` is the source bit
// under the top bit of byte b0 (below 0 when the run starts inside the
// byte's lead); bytes from `bytes` on are not read.
template <LONG Op>
void put_bits(BYTE* T, const Run& r, const BYTE* src, LONG bit, LONG bytes, BYTE keep, BYTE flip) {
  // Example with a source from bit 0 and a lead of 3: `bit` starts at -3 and the first byte is
  // src[0] >> 3. The next has bit 5 and takes src[0] << 5 joined with src[1] >> 3.
  for (LONG b = r.b0; b <= r.b1; ++b, bit += 8) {
    BYTE v;
    if (bit < 0) {
      v = BYTE(src[0] >> -bit);
    } else {
      const LONG i = bit >> 3, sh = bit & 7;
      v = BYTE(src[i] << sh);
      // The limit keeps the loop from reading past the last source byte that holds pixels of the
      // run.
      if (sh && i + 1 < bytes) v = BYTE(v | (src[i + 1] >> (8 - sh)));
    }
    BYTE m = 0xFF;
    if (b == r.b0) m = r.m0;
    // ANDed rather than assigned, because the first and last byte can be the same one.
    if (b == r.b1) m = BYTE(m & r.m1);
    apply_one<Op>(T + b, BYTE((v & keep) ^ flip), m);
  }
}

// put_bits on up to seven plane bytes at once, as one big-endian word: a
// glyph's row. Bits outside the run are left as they are by every operation.
struct NarrowRun {
  LONG skip;   // source bytes before the first one read
  LONG bytes;  // source bytes read, at most 8
  int shift;   // left (> 0) or right (< 0) shift onto the plane bytes
  uint64_t mask, keep, flip;
};

bool narrow_run(const Run& r, LONG from, LONG n, LONG bytesPerLine, BYTE keep, BYTE flip, NarrowRun* out) {
  // Seven bytes at most, so lead + n stays at 56 or less and the shift by `end` below is defined.
  // The eight bytes loaded and stored must also lie within the plane row, or the word would run
  // into the next row or past the plane.
  const LONG span = r.b1 - r.b0 + 1;
  if (span > 7 || r.b0 + 8 > bytesPerLine) return false;
  out->skip = from / 8;
  out->bytes = (from + n + 7) / 8 - out->skip;
  // Source offset minus destination lead: a source at bit 0 for a lead of 3 gives -3, a shift to
  // the right.
  out->shift = int(from % 8) - int(r.lead);
  if (out->bytes > 8) return false;
  const int end = int(r.lead + n);  // below 64: span <= 7
  // Ones from `lead` up to but not including `end`, counted from the top bit. A lead of 3 and 10
  // pixels give 0x1FF8 in the top 16 bits and zeros below.
  out->mask = (~uint64_t{0} >> r.lead) & ~(~uint64_t{0} >> end);
  // Widening by a plain test works because constant_rows delivers 0 or 0xFF and nothing between.
  out->keep = keep ? ~uint64_t{0} : 0;
  out->flip = flip ? ~uint64_t{0} : 0;
  return true;
}

template <LONG Op>
inline void put_narrow(BYTE* T, const NarrowRun& r, const BYTE* src) {
  uint64_t w = 0;
  // The first source byte goes to the top, so the leftmost pixel is the highest bit and shifts
  // match movement on the page. Reading byte by byte also stays within the source row.
  for (LONG i = 0; i < r.bytes; ++i) w |= uint64_t{src[r.skip + i]} << (56 - 8 * i);
  w = r.shift >= 0 ? w << r.shift : w >> -r.shift;
  const uint64_t P = (w & r.keep) ^ r.flip, M = r.mask;
  uint64_t d;
  // memcpy because T can have any alignment. The byte swap puts the leftmost plane byte on top,
  // which assumes a little-endian machine.
  std::memcpy(&d, T, 8);
  d = __builtin_bswap64(d);
  if constexpr (Op == CMDBND_OR) d |= P & M;
  else if constexpr (Op == CMDBND_AND) d &= P | ~M;
  else if constexpr (Op == CMDBND_XOR) d ^= P & M;
  else d = (P & M) | (d & ~M);
  d = __builtin_bswap64(d);
  // Writes all eight bytes back. Those after the run hold the values just read.
  std::memcpy(T, &d, 8);
}

// Each row k from first to before last: rows of the band from y on.
template <LONG Op>
void put_rows_as(TIFFPAGEINFO* p, LONG y, int64_t first, int64_t last, const BYTE* src, LONG stride, const Run& run,
                 LONG from, LONG bytes, BYTE keep, BYTE flip, const NarrowRun* narrow) {
  for (int64_t k = first; k < last; ++k) {
    BYTE* T = p->planeBits[0] + static_cast<size_t>(y + k) * p->bytesPerLine;
    // The signed offset lets a negative stride walk through a source stored bottom up.
    const BYTE* s = src + static_cast<ptrdiff_t>(k) * stride;
    if (narrow) put_narrow<Op>(T + run.b0, *narrow, s);
    else put_bits<Op>(T, run, s, from - run.lead, bytes, keep, flip);
  }
}

// Draws several rows and returns how many were drawn. y counts from the top of the band and may be
// negative. When each row would be treated alike, the setup is done once for all of them;
// otherwise put_row does it for each row.
int put_rows(JOBDATA* jd, LONG x, LONG y, LONG w, LONG rows, const BYTE* src, LONG stride, bool clipped,
             LONG clipLeft, LONG clipRight, LONG mode) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p || !src || w <= 0 || rows <= 0) return 0;
  LONG op = 0;
  BYTE keep = 0, flip = 0;
  if (!constant_rows(p, mode, &op, &keep, &flip)) {
    int drawn = 0;
    for (LONG k = 0; k < rows; ++k)
      drawn += put_row(jd, x, y + k, w, 1, src + static_cast<ptrdiff_t>(k) * stride, clipped, clipLeft, clipRight,
                       mode) == 1;
    return drawn;
  }
  LONG start = 0, end = 0;
  if (!band_extent(p, x, w, clipped, clipLeft, clipRight, &start, &end) || !planes_ready(p, false)) return 0;
  const LONG n = end - start, from = start - x;
  const Run run = run_of(start - static_cast<LONG>(p->bandLeft), n);
  const LONG bytes = (from + n + 7) / 8;
  // Rows of the band only, as put_row keeps to it.
  const int64_t first = std::max<int64_t>(0, -int64_t(y));
  // For y = -3, ten rows and a band of 128 lines, `first` is 3 and `last` is 10, so 7 rows are
  // drawn. The 64-bit sums can't overflow for extreme y.
  const int64_t last = std::min<int64_t>(rows, int64_t(p->bandBottom) - p->bandTop - y + 1);
  if (last <= first) return 0;
  NarrowRun nr;
  const NarrowRun* narrow =
      narrow_run(run, from, n, static_cast<LONG>(p->bytesPerLine), keep, flip, &nr) ? &nr : nullptr;
  auto rowsAs = [&](auto put) { put(p, y, first, last, src, stride, run, from, bytes, keep, flip, narrow); };
  // The operation is chosen once, outside the row loop.
  switch (op) {
    case CMDBND_OR: rowsAs(put_rows_as<CMDBND_OR>); break;
    case CMDBND_AND: rowsAs(put_rows_as<CMDBND_AND>); break;
    case CMDBND_XOR: rowsAs(put_rows_as<CMDBND_XOR>); break;
    default: rowsAs(put_rows_as<CMDBND_COPY>); break;
  }
  p->bandHasInk = 1;
  return static_cast<int>(last - first);
}

}  // namespace

LONG CmdBnd_Luminance(BYTE r, BYTE g, BYTE b) {
  if (r + g + b == 0) return 0;
  // White gives 255000 / 999.6 = 255.1 and is cut to 255, the level that counts as paper
  // elsewhere. Pure red gives 76.5 and becomes 76.
  return static_cast<LONG>((r * 300.0 + g * 590.0 + b * 110.0) / 999.6);
}

// Also resets the pattern kind to 0, so a caller that wants a pattern has to set the kind after
// the colour. judgedColor later picks the plane and the grey level picks the screen.
int CmdBnd_SetSolidColor(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Red is in the low byte: 255, 128, 0 becomes 0x0080FF.
  const DWORD c = DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16;
  CmdBnd_State(p, CMDBND_PATTERN_KIND) = 0;
  p->judgedColor = c;
  CmdBnd_State(p, CMDBND_SOLID_COLOR) = static_cast<int32_t>(r + g + b ? c : 0);
  CmdBnd_State(p, CMDBND_GRAY_LEVEL) = CmdBnd_Luminance(r, g, b);
  return 1;
}

int CmdBnd_SetBackgroundColor(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Replaces the judged colour, so from now on the plane of a span follows the background colour.
  // The solid colour and the grey level stay.
  p->judgedColor = DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16;
  CmdBnd_State(p, CMDBND_BACKGROUND) = CmdBnd_Luminance(r, g, b);
  return 1;
}

int CmdBnd_SetPatternColor(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Used for the plane choice of the pattern layer and for the white pattern case in
  // CmdBnd_FillSpan. It doesn't change the tone, as the pattern layer is drawn without a screen.
  p->patternColor = DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16;
  return 1;
}

int CmdBnd_SetGrayLevel(JOBDATA* jd, LONG level) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Changes the tone alone. The colour that picks the plane stays what it was.
  CmdBnd_State(p, CMDBND_GRAY_LEVEL) = level;
  return 1;
}

int CmdBnd_ClearBackground(JOBDATA* jd) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // -1 stands for no background: CmdBnd_FillSpan then draws the pattern by itself, with the job's
  // own operation.
  CmdBnd_State(p, CMDBND_BACKGROUND) = -1;
  return 1;
}

int CmdBnd_SetPatternKind(JOBDATA* jd, LONG kind) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // 0 is a solid fill, 1 the 24 x 24 brush, 2 to 7 the hatches and 12 the bitmap brush. For other
  // values pattern_layer finds nothing and no pattern is drawn.
  CmdBnd_State(p, CMDBND_PATTERN_KIND) = kind;
  return 1;
}

int CmdBnd_SetRasterMode(JOBDATA* jd, char polarity, char op) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Any character but 'n' means inverted polarity, and any operation character but 'a', 'e' and
  // 'o' means COPY.
  CmdBnd_State(p, CMDBND_POLARITY) = polarity == 'n' ? 1 : 2;
  CmdBnd_State(p, CMDBND_RASTER_OP) = op == 'a' ? 2 : op == 'e' ? 3 : op == 'o' ? 1 : 4;
  return 1;
}

int CmdBnd_IsColorPlaneColor(JOBDATA* jd, DWORD color) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  // Gathers the page's settings into the form CmdBnd_IsColorPlaneColorIn takes, which does the
  // judging. The colour list has nine entries on both sides.
  PLANEJUDGE j{};
  j.judgeEnabled = static_cast<LONG>(p->judgeEnabled);
  j.judgeByRed = static_cast<LONG>(p->judgeByRed);
  j.saturationThreshold = static_cast<LONG>(p->saturationThreshold);
  j.redThreshold = static_cast<LONG>(p->redThreshold);
  j.listMode = static_cast<LONG>(p->listMode);
  j.listCount = static_cast<LONG>(p->listCount);
  for (int i = 0; i < 9; ++i) j.colorList[i] = static_cast<DWORD>(p->colorList[i]);
  return CmdBnd_IsColorPlaneColorIn(&j, color);
}

// 0 means a single plane, 1 the first plane as target and 2 the second. Modes 1 and 2 fix the
// target, other modes judge the current colour. plane_rows_for turns the result into pointers.
int CmdBnd_SelectPlanes(JOBDATA* jd, TIFFPAGEINFO* p, LONG mode) {
  if (!p || p->planeMode == 0) return 0;
  if (mode == 2) return 2;
  if (mode == 1) return 1;
  return CmdBnd_IsColorPlaneColor(jd, p->judgedColor) ? 2 : 1;
}

int CmdBnd_IsSolidOnBlackPlane(const TIFFPAGEINFO* p, LONG level) {
  // halftoneGrays 1 leaves the tones to the screens. Otherwise each level prints solid except
  // white, and white does too when whiteAsInk is 1.
  if (!p || p->halftoneGrays == 1) return 0;
  return (level != 255 || p->whiteAsInk == 1) ? 1 : 0;
}

int CmdBnd_IsSolidOnColorPlane(const TIFFPAGEINFO* p, LONG level, BOOL isRow) {
  if (!p) return 0;
  const uint32_t k = p->colorPlaneHalftone;
  // 1 keeps screens for spans and image rows, 2 for spans only, 3 for rows only. With other values
  // tones print solid.
  if (k == 1 || (k == 2 && !isRow) || (k == 3 && isRow)) return 0;
  return (p->whiteAsInk == 1 || level != 255) ? 1 : 0;
}

DWORD CmdBnd_GetPatternColor(JOBDATA* jd) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p) return 0;
  const DWORD solid = static_cast<DWORD>(CmdBnd_State(p, CMDBND_SOLID_COLOR));
  if (CmdBnd_State(p, CMDBND_PATTERN_KIND) == 0) return solid;
  auto plain = [](DWORD c) { return c == 0 || c == 0xFFFFFF; };
  // If either colour is something other than black or white, the pattern colour decides. The solid
  // colour is used only when both are plain and the grey level lies strictly between 0 and 255.
  if (!plain(p->judgedColor)) return p->patternColor;
  if (!plain(p->patternColor)) return p->patternColor;
  const LONG gray = CmdBnd_State(p, CMDBND_GRAY_LEVEL);
  if (gray != 0 && gray != 255) return solid;
  return p->patternColor;
}

const BYTE* CmdBnd_GetHalftone(TIFFPAGEINFO* p, LONG level, LONG* widthBytes, LONG* rows) {
  if (widthBytes) *widthBytes = 0;
  if (rows) *rows = 0;
  if (!p) return nullptr;
  // Level 255 is moved to 256: at 255 the pixels with threshold 256 would still be ink, and white
  // would get specks.
  const LONG index = level < 0 ? 0 : level < 255 ? level : 256;
  const Screens& s = screens();
  if (!p->densityMode) {
    if (widthBytes) *widthBytes = 2;
    if (rows) *rows = 16;
    return s.small.data() + index * 32;
  }
  // Null with both sizes 0. Callers have to test the pointer before they divide by `rows`.
  if (p->screenKind > 2) return nullptr;
  if (widthBytes) *widthBytes = 8;
  if (rows) *rows = 64;
  return s.large[p->screenKind].data() + index * 512;
}

// Fills one line of w pixels at band line y, first a solid or screened layer and then the pattern
// on top. A pattern without a background skips the first layer. Gives 0 when the line or the run
// lies off the band.
int CmdBnd_FillSpan(JOBDATA* jd, LONG x, LONG y, LONG w) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p || w <= 0) return 0;
  y += p->bandTop;
  if (y < p->bandTop || y > static_cast<LONG>(p->bandBottom)) return 0;
  const LONG left = static_cast<LONG>(p->bandLeft);
  LONG start = 0, end = 0;
  if (!band_extent(p, x, w, false, 0, 0, &start, &end)) return 0;
  const LONG op = op_of(p), polarity = polarity_of(p);
  const int planes = CmdBnd_SelectPlanes(jd, p, 0);
  if (!planes_ready(p, planes != 0)) return 0;
  const LONG kind = CmdBnd_State(p, CMDBND_PATTERN_KIND);
  const LONG background = CmdBnd_State(p, CMDBND_BACKGROUND);
  // With a pattern on a background the first layer takes the background's tone; otherwise the grey
  // level counts.
  LONG level = (kind != 0 && background != -1) ? background : CmdBnd_State(p, CMDBND_GRAY_LEVEL);
  level = density(p, forced_level(p, planes, level, FALSE));

  const LONG row = y - p->bandTop;
  const Run run = run_of(start - left, end - start);
  // Page byte of the first pixel. fill_layer uses it to line patterns up with the page.
  const LONG pageByte0 = start / 8;
  if (kind == 0 || background != -1) {
    fill_layer(jd, p, planes, op, row, y, run, pageByte0, solid_row(p, level, y, polarity == 2));
  }
  if (kind != 0) {
    // Lives until the fill_layer call below is done, since `pat` may point into it.
    BYTE rep[kRepeatBytes];
    PatternRow pat{};
    if (pattern_layer(p, scratch_of(jd), kind, y, rep, pat)) {
      pat.invert = polarity == 2;
      // On a background the pattern is added with OR. COPY would erase the background between the
      // strokes.
      LONG patOp = background != -1 ? CMDBND_OR : op;
      int patPlanes = 0;
      if (p->planeMode) {
        patPlanes = pattern_planes(jd, p);
        // With this setting a white pattern is ANDed with the plane, in place of either operation
        // chosen above.
        if (p->whitePatternAnd && p->patternColor == 0xFFFFFF) patOp = CMDBND_AND;
      }
      fill_layer(jd, p, patPlanes, patOp, row, y, run, pageByte0, pat);
    }
  }
  p->bandHasInk = 1;
  return 1;
}

// The same picture as CmdBnd_FillSpan called for each line, and the number of lines drawn as
// result. If the byte is the same on each row, the state is read once and the rows are written
// directly.
int CmdBnd_FillRows(JOBDATA* jd, LONG x, LONG y, LONG w, LONG rows) {
  TIFFPAGEINFO* p = page_of(jd);
  if (!p || w <= 0 || rows <= 0) return 0;
  LONG op = 0;
  BYTE pattern = 0;
  if (!constant_fill(jd, p, &op, &pattern)) {
    int drawn = 0;
    for (LONG k = 0; k < rows; ++k) drawn += CmdBnd_FillSpan(jd, x, y + k, w) == 1;
    return drawn;
  }
  LONG start = 0, end = 0;
  if (!band_extent(p, x, w, false, 0, 0, &start, &end) || !planes_ready(p, false)) return 0;
  const Run run = run_of(start - static_cast<LONG>(p->bandLeft), end - start);
  // Rows above and below the band are skipped, not treated as an error, so y may be negative.
  const int64_t first = std::max<int64_t>(0, -int64_t(y));
  const int64_t last = std::min<int64_t>(rows, int64_t(p->bandBottom) - p->bandTop - y + 1);
  int drawn = 0;
  for (int64_t k = first; k < last; ++k, ++drawn)
    fill_constant(op, p->planeBits[0] + static_cast<size_t>(y + k) * p->bytesPerLine, run, pattern);
  if (drawn) p->bandHasInk = 1;
  return drawn;
}

int CmdBnd_PutRows(JOBDATA* jd, LONG x, LONG y, LONG w, LONG rows, const BYTE* src, LONG stride, LONG mode) {
  // The two zeros are the clip limits, which aren't looked at while `clipped` is false.
  return put_rows(jd, x, y, w, rows, src, stride, false, 0, 0, mode);
}

int CmdBnd_PutRowsClipped(JOBDATA* jd, LONG x, LONG y, LONG w, LONG rows, const BYTE* src, LONG stride,
                          LONG clipLeft, LONG clipRight, LONG mode) {
  return put_rows(jd, x, y, w, rows, src, stride, true, clipLeft, clipRight, mode);
}

// A null source gives 1 here, and a missing work buffer gives 0.
int CmdBnd_PutRow(JOBDATA* jd, LONG x, LONG y, LONG w, LONG h, const BYTE* src, LONG, LONG mode) {
  return put_row(jd, x, y, w, h, src, false, 0, 0, mode);
}

// Reports failures differently from CmdBnd_PutRow: 0 for a null source and -1 when there is no
// work buffer.
int CmdBnd_PutRowClipped(JOBDATA* jd, LONG x, LONG y, LONG w, LONG h, const BYTE* src, LONG, LONG clipLeft,
                         LONG clipRight, LONG mode) {
  return put_row(jd, x, y, w, h, src, true, clipLeft, clipRight, mode);
}

// Copies the planes under an area so that later XOR fills can start from the same picture again. x
// is a page pixel, y a band line, and the second point is exclusive. Gives 1 also when nothing of
// the area lies on the plane, and 0 for bad arguments or no memory.
int CmdBnd_SaveArea(JOBDATA* jd, const POINTL* topLeft, const POINTL* bottomRight) {
  TIFFPAGEINFO* p = page_of(jd);
  BANDSCRATCH* s = scratch_of(jd);
  if (!p || !s || !topLeft || !bottomRight) return 0;
  CmdBnd_FreeSavedArea(jd);
  // The copies are kept as target and other, not as first and second plane. They match a later
  // fill only if that fill makes the same plane choice.
  const int planes = CmdBnd_SelectPlanes(jd, p, 0);
  if (!planes_ready(p, planes != 0)) return 1;
  const LONG bandLeft = static_cast<LONG>(p->bandLeft);
  const LONG rel = topLeft->x - bandLeft;
  // Rounds down for negative values too: -3 gives byte -1, where plain division would give 0.
  const LONG leftByte = rel >= 0 ? rel / 8 : -((-rel + 7) / 8);
  // Measured from the byte boundary, not the point: with bandLeft 0, left 13 and right 40 the area
  // starts at byte 1, is 32 pixels wide and takes 4 bytes a row.
  const LONG width = std::abs(bottomRight->x - (bandLeft + leftByte * 8));
  const LONG bpr = (width + 7) / 8;
  const LONG rows = std::abs(bottomRight->y - topLeft->y);
  // Only what lies on the plane is copied: callers hand unclipped areas.
  const LONG r0 = std::max<LONG>(0, topLeft->y), r1 = std::min<LONG>(plane_rows(p), topLeft->y + rows);
  const LONG b0 = std::max<LONG>(0, leftByte), b1 = std::min<LONG>(static_cast<LONG>(p->bytesPerLine), leftByte + bpr);
  s->savedBitOffset = ((rel % 8) + 8) % 8;
  s->savedWidth = width;
  // Based on the clipped first byte, so it stays a whole number of bytes from bandLeft. saved_row
  // divides by 8 on that ground.
  s->savedLeft = bandLeft + b0 * 8;
  s->savedTop = p->bandTop + r0;
  s->savedRows = std::max<LONG>(0, r1 - r0);
  s->savedBytesPerRow = std::max<LONG>(0, b1 - b0);
  if (s->savedRows == 0 || s->savedBytesPerRow == 0) {
    s->savedRows = s->savedBytesPerRow = 0;
    return 1;
  }
  const size_t block = static_cast<size_t>(s->savedBytesPerRow) * (s->savedRows + 10);
  BYTE *T = nullptr, *O = nullptr;
  plane_rows_for(p, planes, 0, T, O);
  s->savedTarget = static_cast<BYTE*>(TZ_ALLOC(block));
  if (O) s->savedOther = static_cast<BYTE*>(TZ_ALLOC(block));
  // If one of the two blocks is missing, the other is given back, so a saved area has all the
  // planes it needs or none.
  if (!s->savedTarget || (O && !s->savedOther)) {
    CmdBnd_FreeSavedArea(jd);
    return 0;
  }
  for (LONG r = 0; r < s->savedRows; ++r) {
    const size_t from = static_cast<size_t>(r0 + r) * p->bytesPerLine + b0;
    const size_t to = static_cast<size_t>(r) * s->savedBytesPerRow;
    std::memcpy(s->savedTarget + to, T + from, static_cast<size_t>(s->savedBytesPerRow));
    if (O) std::memcpy(s->savedOther + to, O + from, static_cast<size_t>(s->savedBytesPerRow));
  }
  return 1;
}

int CmdBnd_FreeSavedArea(JOBDATA* jd) {
  BANDSCRATCH* s = scratch_of(jd);
  // Gives 0 when there is nothing to free, so CmdBnd_SaveArea can call it first in any case.
  if (!s || (!s->savedTarget && !s->savedOther)) return 0;
  if (s->savedTarget) TZ_FREE(s->savedTarget);
  if (s->savedOther) TZ_FREE(s->savedOther);
  // A null savedTarget is also what makes fill_layer go back to XOR against the live plane.
  s->savedTarget = s->savedOther = nullptr;
  return 1;
}

// ================================================================ geometry

namespace {

struct Pt {
  // 64 bits wide, as clip_segment tests with doubled coordinates.
  int64_t x, y;
};


// Line intersection of a (from its second end) and b: 0 none, 1 proper
// crossing, 2 touching; t and u are the parameters on a and b.
int solve_intersection(const RECTL& a, const RECTL& b, POINTL* point, double* tOut = nullptr,
                       double* uOut = nullptr) {
  // Directions run from the second end to the first, so t = 0 is a's second end and t = 1 its
  // first. For (0,0)-(10,10) and (0,10)-(10,0) the determinant is 200, t and u are 0.5 and the
  // point is (5, 5).
  const double dxa = double(a.left) - a.right, dya = double(a.top) - a.bottom;
  const double dxb = double(b.left) - b.right, dyb = double(b.top) - b.bottom;
  const double e = double(b.right) - a.right, f = double(b.bottom) - a.bottom;
  const double det = dya * dxb - dyb * dxa;
  // Parallel segments give 0, even if they overlap. collect_points handles segments on one line
  // before it gets here.
  if (std::fabs(det) < 1e-7) return 0;
  const double t = (f * dxb - dyb * e) / det;
  const double u = (f * dxa - dya * e) / det;
  if (t < 0 || t > 1 || u < 0 || u > 1) return 0;
  if (point) {
    // The offset from the second end is cut toward zero, so the point can lie up to a pixel off
    // the exact crossing.
    point->x = a.right + static_cast<LONG>(t * dxa);
    point->y = a.bottom + static_cast<LONG>(t * dya);
  }
  if (tOut) *tOut = t;
  if (uOut) *uOut = u;
  return (t > 0 && t < 1 && u > 0 && u < 1) ? 1 : 2;
}

// Point in polygon at `scale` times the polygon's coordinates (2 tests the
// midpoint of two integer points exactly).
int point_in_polygon_scaled(int64_t px, int64_t py, const POINTL* pts, LONG n, int64_t scale) {
  auto P = [&](LONG i) {
    // Wraps in both directions, so i - 1 and i + 2 are valid at the ends of the list.
    const POINTL& q = pts[((i % n) + n) % n];
    return Pt{q.x * scale, q.y * scale};
  };
  // Counts the edges crossed by a ray from the point toward smaller y. An odd number means inside.
  // The result is 0 outside, 1 inside and 2 on the boundary.
  int count = 0;
  for (LONG i = 0; i < n; ++i) {
    const Pt A = P(i), B = P(i + 1);
    if (A.x == B.x) {
      if (A.x != px) continue;
      const int64_t lo = std::min(A.y, B.y), hi = std::max(A.y, B.y);
      if (py >= lo && py <= hi) return 2;
      // A vertical edge lying on the ray counts as one crossing if its neighbours are on opposite
      // sides. If both are on the same side, the outline only touches the ray.
      if (hi < py) {
        const Pt before = P(i - 1), after = P(i + 2);
        if ((before.x - px) * (after.x - px) < 0) ++count;
      }
      continue;
    }
    if (px < std::min(A.x, B.x) || px > std::max(A.x, B.x)) continue;
    // Differences of doubled coordinates can reach 2^33 and their products 2^66, so the cross
    // product below is made in 128 bits. Being exact, it can be compared with 0 to find points on
    // an edge.
    const int64_t dx = B.x - A.x, dy = B.y - A.y;
    // Sign of (edge y at px) - py, times the sign of dx.
    const __int128 cross = (__int128)(A.y - py) * dx + (__int128)(px - A.x) * dy;
    if (cross == 0) return 2;
    const bool above = dx > 0 ? cross < 0 : cross > 0;
    if (!above) continue;
    if (px == A.x) continue;  // the start vertex belongs to the edge before
    // A corner on the ray is handled by the edge that ends in it, and counts if the next point
    // lies on the other side. If the next edge is vertical the product is 0 and the vertical case
    // above decides.
    if (px == B.x) {
      const Pt after = P(i + 2);
      if ((A.x - px) * (after.x - px) < 0) ++count;
      continue;
    }
    ++count;
  }
  return count % 2;
}

int point_in_box_then_polygon(int64_t px, int64_t py, const POINTL* pts, LONG n, int64_t scale) {
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  for (LONG i = 0; i < n; ++i) {
    minX = std::min<int64_t>(minX, pts[i].x * scale);
    maxX = std::max<int64_t>(maxX, pts[i].x * scale);
    minY = std::min<int64_t>(minY, pts[i].y * scale);
    maxY = std::max<int64_t>(maxY, pts[i].y * scale);
  }
  // The limits belong to the box, so points on the outermost edges still reach the exact test and
  // can give 2.
  if (px < minX || px > maxX || py < minY || py > maxY) return 0;
  return point_in_polygon_scaled(px, py, pts, n, scale);
}

bool on_segment_line(const RECTL& s, LONG x, LONG y) {
  // Tests the endless line, not the segment, so it needs `within` beside it. For a segment of no
  // length the product is 0 for each point.
  const int64_t cross = (int64_t(s.right) - s.left) * (int64_t(y) - s.top) - (int64_t(s.bottom) - s.top) * (int64_t(x) - s.left);
  return cross == 0;
}

bool within(const RECTL& s, LONG x, LONG y) {
  // A box test that takes the ends in either order. For a point known to be on the line it means
  // the point is on the segment.
  return x >= std::min(s.left, s.right) && x <= std::max(s.left, s.right) && y >= std::min(s.top, s.bottom) &&
         y <= std::max(s.top, s.bottom);
}

// Every point where the segment meets the polygon's boundary, with its ends.
// A point list of fixed room: the segment's ends and at most two points an edge.
struct PointList {
  POINTL* p;
  // Room is four points an edge, as the collinear case in collect_points can add four with
  // duplicates, plus the segment's two ends.
  size_t size = 0, room;
  explicit PointList(LONG edges)
      : p(static_cast<POINTL*>(TZ_ALLOC((static_cast<size_t>(edges) * 4 + 2) * sizeof(POINTL)))),
        room(static_cast<size_t>(edges) * 4 + 2) {}
  ~PointList() {
    if (p) TZ_FREE(p);
  }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  void push_back(const POINTL& q) {
    // A point beyond the room is dropped.
    if (size < room) p[size++] = q;
  }
  POINTL* begin() { return p; }
  POINTL* end() { return p + size; }
};

void collect_points(const RECTL& seg, const POINTL* pts, LONG n, PointList& out) {
  // The segment's own ends go in even if they lie outside the polygon, so the pieces cut later
  // cover the whole segment. The list comes out unsorted and with duplicates, which clip_segment
  // sorts out.
  out.push_back({seg.left, seg.top});
  out.push_back({seg.right, seg.bottom});
  for (LONG i = 0; i < n; ++i) {
    const POINTL& a = pts[i];
    const POINTL& b = pts[(i + 1) % n];
    const RECTL edge{a.x, a.y, b.x, b.y};
    if (on_segment_line(seg, a.x, a.y) && on_segment_line(seg, b.x, b.y)) {
      // Collinear: the ends of the overlap.
      if (within(seg, a.x, a.y)) out.push_back(a);
      if (within(seg, b.x, b.y)) out.push_back(b);
      if (within(edge, seg.left, seg.top)) out.push_back({seg.left, seg.top});
      if (within(edge, seg.right, seg.bottom)) out.push_back({seg.right, seg.bottom});
      continue;
    }
    POINTL p{};
    if (seg.top == seg.bottom && a.y != b.y && a.x != b.x) {
      // Axis line against an oblique edge: exact position on the edge.
      const LONG y = seg.top;
      if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
      const double x = a.x + (double(y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      const LONG xr = static_cast<LONG>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
      if (xr < std::min(seg.left, seg.right) || xr > std::max(seg.left, seg.right)) continue;
      out.push_back({xr, y});
      continue;
    }
    if (seg.left == seg.right && a.y != b.y && a.x != b.x) {
      const LONG x = seg.left;
      if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
      const double y = a.y + (double(x) - a.x) * (double(b.y) - a.y) / (double(b.x) - a.x);
      const LONG yr = static_cast<LONG>(y >= 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5));
      if (yr < std::min(seg.top, seg.bottom) || yr > std::max(seg.top, seg.bottom)) continue;
      out.push_back({x, yr});
      continue;
    }
    // What is left: a slanted segment, or an axis line against an edge along an axis. Parallel
    // ones add nothing.
    if (solve_intersection(seg, edge, &p)) out.push_back(p);
  }
}

// Cuts a segment into inside and boundary pieces; capacity limits each list.
bool clip_segment(const RECTL& seg, const POINTL* pts, LONG n, LONG capacity, LONG& insideCount, RECTL* inside,
                  LONG& boundaryCount, RECTL* boundary) {
  // Collects the meeting points, sorts them along the segment and tests the middle of each stretch
  // between neighbours. No edge crosses within a stretch, so one test speaks for all of it. False
  // means there was no memory.
  insideCount = boundaryCount = 0;
  PointList list(n);
  if (!list.p) return false;
  collect_points(seg, pts, n, list);
  // Ordered by x and then y, so pieces run left to right, or top to bottom for a vertical segment,
  // whatever direction the segment had. std::unique needs equal points side by side, so the sort
  // comes first.
  std::sort(list.begin(), list.end(),
            [](const POINTL& a, const POINTL& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  const size_t count = static_cast<size_t>(
      std::unique(list.begin(), list.end(), [](const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }) -
      list.begin());
  const POINTL* p = list.p;
  auto add = [&](RECTL* list, LONG& cnt, const POINTL& a, const POINTL& b) {
    // Joins a piece to the one before it if they touch, so a stretch split by a corner comes back
    // whole. New pieces beyond the capacity are dropped.
    if (cnt > 0 && list[cnt - 1].right == a.x && list[cnt - 1].bottom == a.y) {
      list[cnt - 1].right = b.x;  // continues the piece before
      list[cnt - 1].bottom = b.y;
      return;
    }
    if (cnt < capacity) list[cnt++] = RECTL{a.x, a.y, b.x, b.y};
  };
  // Just one point is left when the segment has no length. It becomes a piece with equal ends.
  if (count == 1) {
    const int where = point_in_box_then_polygon(p[0].x, p[0].y, pts, n, 1);
    if (where == 1 && inside) add(inside, insideCount, p[0], p[0]);
    if (where == 2 && boundary) add(boundary, boundaryCount, p[0], p[0]);
    return true;
  }
  for (size_t i = 0; i + 1 < count; ++i) {
    // The sum of both ends is twice the midpoint, so the polygon is scaled by 2 and nothing is
    // rounded. Ends at x = 3 and 6 test 9 against doubled coordinates.
    const int where = point_in_box_then_polygon(int64_t(p[i].x) + p[i + 1].x, int64_t(p[i].y) + p[i + 1].y, pts, n, 2);
    if (where == 1 && inside) add(inside, insideCount, p[i], p[i + 1]);
    if (where == 2 && boundary) add(boundary, boundaryCount, p[i], p[i + 1]);
  }
  return true;
}

template <class T>
struct TrackedArray {
  T* p;
  // The elements aren't initialized and `p` is null if the allocation failed. Callers test it.
  explicit TrackedArray(size_t n) : p(static_cast<T*>(TZ_ALLOC(n * sizeof(T)))) {}
  ~TrackedArray() {
    if (p) TZ_FREE(p);
  }
  TrackedArray(const TrackedArray&) = delete;
  TrackedArray& operator=(const TrackedArray&) = delete;
};

}  // namespace

int CmdBnd_PointInPolygon(const POINTL* point, const POINTL* points, LONG count) {
  if (!point || !points || count < 1) return 0;
  // 0 outside, 1 inside, 2 on an edge or corner.
  return point_in_polygon_scaled(point->x, point->y, points, count, 1);
}

int CmdBnd_PointInPolygonBox(const POINTL* point, const POINTL* points, LONG count) {
  if (!point || !points || count < 1) return 0;
  return point_in_box_then_polygon(point->x, point->y, points, count, 1);
}

int CmdBnd_IntersectSegments(const RECTL* a, const RECTL* b, POINTL* point) {
  if (!a || !b) return 0;
  double t = 0, u = 0;
  POINTL p{};
  if (!solve_intersection(*a, *b, &p, &t, &u)) return 0;
  if (point) *point = p;
  // Exact comparison: 1 is a crossing inside both segments, 2 at an end of a, 3 at an end of b, 4
  // at an end of both. `point` is left alone when the segments don't meet.
  const bool endA = t == 0 || t == 1, endB = u == 0 || u == 1;
  return endA ? (endB ? 4 : 2) : (endB ? 3 : 1);
}

// Each list that is passed needs room for count + 1 pieces. Pieces of a kind whose list is null
// aren't counted either, so its count is 0 and the result doesn't reflect them.
int CmdBnd_ClipSegment(const RECTL* segment, const POINTL* points, LONG count, LONG* insideCount, RECTL* insidePieces,
                       LONG* boundaryCount, RECTL* boundaryPieces) {
  LONG in = 0, on = 0;
  if (segment && points && count >= 3)
    clip_segment(*segment, points, count, count + 1, in, insidePieces, on, boundaryPieces);
  if (insideCount) *insideCount = in;
  if (boundaryCount) *boundaryCount = on;
  return (in + on) > 0 ? 1 : 0;
}

int CmdBnd_ClipSegmentToPolygon(RECTL* segment, const POINTL* points, LONG count) {
  if (!segment || !points || count < 3) return 0;
  TrackedArray<RECTL> inside(static_cast<size_t>(count) + 1), boundary(static_cast<size_t>(count) + 1);
  if (!inside.p || !boundary.p) return 0;
  LONG in = 0, on = 0;
  if (!clip_segment(*segment, points, count, count + 1, in, inside.p, on, boundary.p)) return 0;
  // Keeps the first inside piece in left-to-right order, or the first boundary piece if there is
  // none inside. Further pieces of a concave polygon are lost. 2 means the segment misses the
  // polygon and was not changed.
  if (in > 0) *segment = inside.p[0];
  else if (on > 0) *segment = boundary.p[0];
  else return 2;
  return 1;
}

RECTL CmdBnd_PolygonExtent(const POINTL* points, LONG count) {
  // Reads the first point without a test, so count must be at least 1. Right and bottom are the
  // largest coordinates themselves, not one past them.
  RECTL e{points[0].x, points[0].y, points[0].x, points[0].y};
  for (LONG i = 1; i < count; ++i) {
    e.left = std::min(e.left, points[i].x);
    e.right = std::max(e.right, points[i].x);
    e.top = std::min(e.top, points[i].y);
    e.bottom = std::max(e.bottom, points[i].y);
  }
  return e;
}

// Fills by cutting scan lines with the polygon: columns for a shape wider than high, rows
// otherwise. Gives 0 for bad arguments or lack of memory and 1 otherwise, also when nothing was
// visible.
int CmdBnd_FillPolygon(JOBDATA* jd, const POINTL* points, LONG count, const RECTL* bounds, LONG maxRuns) {
  if (!points || count < 3 || !bounds) return 0;
  const RECTL extent = CmdBnd_PolygonExtent(points, count);
  const LONG minX = extent.left, maxX = extent.right, minY = extent.top, maxY = extent.bottom;
  const LONG width = std::abs(maxX - minX), height = std::abs(maxY - minY);
  TrackedArray<RECTL> inside(static_cast<size_t>(count) + 1), boundary(static_cast<size_t>(count) + 1);
  if (!inside.p || !boundary.p) return 0;
  LONG in = 0, on = 0;
  if (height < width) {
    if (minY < 0 && maxY < 0) return 1;
    LONG runs = maxRuns;
    // The limit on rows per column grows with the shape's proportions: height 50, width 100 and
    // maxRuns 4 give int(1.5 * 4 + 0.9) - 1 = 5. A maxRuns of 0 means no limit. The row-wise
    // branch below doesn't use it.
    if (runs) runs = std::max<LONG>(1, static_cast<LONG>((double(height) / width + 1) * maxRuns + 0.9) - 1);
    for (LONG x = bounds->left; x < bounds->right; ++x) {
      // Reaches 30 pixels past the polygon on both sides, so the ends of the scan line are outside
      // and the first and last piece are cut by real edges.
      const RECTL scan{x, minY - 30, x, maxY + 30};
      if (!clip_segment(scan, points, count, count + 1, in, inside.p, on, boundary.p)) return 0;
      auto draw = [&](const RECTL& piece) {
        const LONG y0 = std::min(piece.top, piece.bottom), y1 = std::max(piece.top, piece.bottom);
        const LONG a = std::max(y0, bounds->top);
        LONG b = std::min(y1, bounds->bottom);
        if (b <= a) b = a + 1;
        const int64_t rows = runs ? std::min<int64_t>(int64_t(b) - a, runs) : int64_t(b) - a;
        CmdBnd_FillRows(jd, x, a, 1, LONG(std::min<int64_t>(rows, INT32_MAX)));
      };
      for (LONG i = 0; i < in; ++i) draw(inside.p[i]);
      // Boundary pieces are drawn only on a scan line without inside pieces. That way a polygon
      // without area, or an edge lying along the scan line, still leaves a mark.
      if (in == 0)
        for (LONG i = 0; i < on; ++i) draw(boundary.p[i]);
    }
    return 1;
  }
  if (minX < 0 && maxX < 0) return 1;
  for (LONG y = bounds->top; y < bounds->bottom; ++y) {
    const RECTL scan{minX - 30, y, maxX + 30, y};
    if (!clip_segment(scan, points, count, count + 1, in, inside.p, on, boundary.p)) return 0;
    auto draw = [&](const RECTL& piece) {
      const LONG x0 = std::min(piece.left, piece.right), x1 = std::max(piece.left, piece.right);
      if (x0 < bounds->left || x1 > bounds->right) return;  // sticks out of the clip
      // The piece's right end is exclusive, but at least one pixel is drawn so that narrow tips
      // don't vanish.
      CmdBnd_FillRows(jd, x0, y, std::max<LONG>(1, x1 - x0), 1);
    };
    for (LONG i = 0; i < in; ++i) draw(inside.p[i]);
    if (in == 0)
      for (LONG i = 0; i < on; ++i) draw(boundary.p[i]);
  }
  return 1;
}

// 0 means apart, 1 a shared area, 2 touching at an edge. The touching cases are tested before the
// area, and their `overlap` is the edge of b at full length, not cut to a.
int CmdBnd_IntersectBoxes(const RECTL* a, const RECTL* b, RECTL* overlap, LONG* kind) {
  if (!a || !b) return 0;
  if (a->right < b->left || b->right < a->left || b->bottom < a->top || a->bottom < b->top) return 0;
  RECTL r{};
  int result = 2;
  if (b->left == a->right) r = {b->left, b->top, b->left, b->bottom};
  else if (b->right == a->left) r = {b->right, b->top, b->right, b->bottom};
  else if (b->bottom == a->top) r = {b->left, b->bottom, b->right, b->bottom};
  else if (b->top == a->bottom) r = {b->left, b->top, b->right, b->top};
  else {
    r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
    result = 1;
    // Written only for a shared area, so callers have to set a start value if they read it.
    if (kind) *kind = 4;
  }
  if (overlap) *overlap = r;
  return result;
}

// 1 means the box can be used as it now is, 0 that nothing of it is visible. 2 means a clip that
// isn't a single rectangle: the box is unchanged and the caller has to clip by other means.
int CmdBnd_ClipBoxToRect(CLIPOBJ* clip, RECTL* box) {
  if (!clip || !box || clip->iDComplexity == DC_TRIVIAL) return 1;
  if (clip->iDComplexity != DC_RECT) return 2;
  RECTL r{};
  LONG kind = 0;
  // Touching boxes count as overlap here, so the box can come back with no width or height.
  if (!CmdBnd_IntersectBoxes(box, &clip->rclBounds, &r, &kind)) return 0;
  *box = r;
  return 1;
}

int CmdBnd_Direction(const RECTL* s) {
  if (!s) return 0;
  const LONG x0 = s->left, y0 = s->top, x1 = s->right, y1 = s->bottom;
  // Axis directions: 1 toward larger x, 2 toward smaller y, 3 toward smaller x, 4 toward larger y.
  // A segment of no length gives 1.
  if (y0 == y1) return x0 <= x1 ? 1 : 3;
  if (x0 == x1) return y0 < y1 ? 4 : 2;
  int quadrant = 0;
  if (x0 < x1 && y0 >= y1) quadrant = 1;
  else if (x0 >= x1 && y0 >= y1) quadrant = 2;
  else if (x0 >= x1 && y0 < y1) quadrant = 3;
  else quadrant = 4;
  const int64_t dx = std::abs(int64_t(x1) - x0), dy = std::abs(int64_t(y1) - y0);
  // The tens tell the slope: 10 for 45 degrees, 20 for flatter and 30 for steeper. (0,0) to
  // (10,-4) is quadrant 1 and flatter, so 21.
  return quadrant + (dy == dx ? 10 : dy < dx ? 20 : 30);
}

int CmdBnd_NormalizeAxis(RECTL* s) {
  if (!s) return 0;
  // Swaps the ends of a horizontal line that runs right to left or a vertical one that runs bottom
  // to top. Slanted lines stay as they are, and the result tells whether a swap was made.
  const bool swap = (s->top == s->bottom && s->left > s->right) || (s->top != s->bottom && s->left == s->right && s->top > s->bottom);
  if (swap) *s = RECTL{s->right, s->bottom, s->left, s->top};
  return swap ? 1 : 0;
}

void CmdBnd_NormalizeLeftToRight(RECTL* s) {
  if (!s) return;
  if (s->top == s->bottom || s->left == s->right) {
    CmdBnd_NormalizeAxis(s);
    return;
  }
  // A slanted line is ordered by x alone; its y may still run either way.
  if (!(s->left < s->right)) *s = RECTL{s->right, s->bottom, s->left, s->top};
}

// Moves a segment sideways by d, both ends alike. The result tells the case: 1 horizontal, 2
// vertical, 0 slanted or null.
int CmdBnd_OffsetSegment(RECTL* s, LONG d) {
  if (!s) return 0;
  if (s->top == s->bottom) {
    s->top += d;
    s->bottom += d;
    return 1;
  }
  if (s->left == s->right) {
    s->left += d;
    s->right += d;
    return 2;
  }
  // Rounded, not truncated: both sides of a wide line would otherwise come
  // in by up to a pixel each.
  const float e = float(s->right - s->left) / float(s->bottom - s->top);
  // The move is at right angles to the line. For (0,0)-(30,40) and d = 5 the slope e is 0.75, sv
  // is 5 / 1.25 = 4 and l is 3, so both ends go 4 in x and -3 in y.
  const float sv = std::sqrt(float(d) * float(d) / (e * e + 1));
  LONG m = static_cast<LONG>(std::lround(sv));
  LONG l = static_cast<LONG>(std::lround(std::fabs(e) * sv));
  // sv and l were made without sign. d decides the side, and e the direction of the y part. e is
  // the same with the ends swapped, so the side doesn't depend on the segment's direction.
  if (d < 0) m = -m;
  if (e < 0) l = -l;
  if (d < 0) l = -l;
  s->left += m;
  s->right += m;
  s->top -= l;
  s->bottom -= l;
  return 0;
}

// Moves a point by d in the segment's direction and puts it back on the line. The result is 1 for
// horizontal, 2 for vertical and 0 for slanted segments or a null argument. The point is copied
// first, so `out` may be the same variable.
int CmdBnd_StepAlongSegment(const POINTL* point, const RECTL* s, LONG d, POINTL* out) {
  if (!point || !s || !out) return 0;
  POINTL p = *point;
  if (s->top == s->bottom) {
    p.x += s->right >= s->left ? d : -d;
    *out = p;
    return 1;
  }
  if (s->left == s->right) {
    p.y += s->bottom >= s->top ? d : -d;
    *out = p;
    return 2;
  }
  const double dx = double(s->right) - s->left, dy = double(s->bottom) - s->top;
  const double e = dy / dx;
  // Length of the x part, with the sign taken from the y direction; the next lines correct it for
  // a falling slope. For (0,0)-(30,40) and d = 11 it is 6.6, cut to 6, and y moves by 8.8, cut to
  // 8. The line gives x = 6 for y = 8, so the point is (6, 8).
  double f = std::sqrt(1 / (e * e + 1)) * (s->bottom < s->top ? -d : d);
  LONG stepX = static_cast<LONG>(f);
  if (e < 0) stepX = -stepX;
  p.x += stepX;
  p.y += static_cast<LONG>(std::fabs(e) * f);
  // Back onto the segment's line through a probe across it.
  if (std::fabs(dx) < std::fabs(dy)) p.x = static_cast<LONG>(std::lround(s->left + (double(p.y) - s->top) * dx / dy));
  // Halves round up, so the row is the same in every band (bands move rows by whole lines).
  else p.y = static_cast<LONG>(std::floor(s->top + (double(p.x) - s->left) * dy / dx + 0.5));
  *out = p;
  return 0;
}

LONG CmdBnd_Distance(const POINTL* p, const POINTL* q) {
  if (!p || !q) return 0;
  // Cut to whole pixels, not rounded. The differences are made in double, so distant points don't
  // overflow.
  return static_cast<LONG>(std::hypot(double(q->x) - p->x, double(q->y) - p->y));
}

LONG CmdBnd_CountPathPoints(PATHOBJ* path, const BYTE* records, LONG count) {
  LONG total = 0;
  if (path) {
    PATHOBJ_vEnumStart(path);
    PATHDATA pd{};
    BOOL more = TRUE;
    while (more) {
      // The call that returns FALSE can still deliver the last points, so the count is added
      // before the loop ends.
      more = PATHOBJ_bEnum(path, &pd);
      total += static_cast<LONG>(pd.count);
      if (pd.count == 0 && !more) break;
    }
    return total;
  }
  if (!records) return 0;
  for (LONG i = 0; i < count; ++i) {
    uint32_t n = 0;
    // Each record is 16 bytes with its point count at byte 4. memcpy reads it without asking for
    // alignment.
    std::memcpy(&n, records + static_cast<size_t>(i) * 16 + 4, sizeof n);
    total += static_cast<LONG>(n);
  }
  return total;
}

int CmdBnd_AllocClipPoints(PDEV* pdev, LONG capacity) {
  if (!pdev || !pdev->jobData || capacity <= 0) return 0;
  BANDSCRATCH* s = scratch_of(pdev->jobData);
  if (!s) return 0;
  // A buffer that is already there is used again at its first capacity, even if more is asked for
  // now. clipPointCapacity tells the real room.
  if (!s->clipPoints) {
    s->clipPoints = static_cast<POINTL*>(TZ_ALLOC(static_cast<size_t>(capacity) * sizeof(POINTL)));
    if (!s->clipPoints) return 0;
    s->clipPointCapacity = capacity;
  }
  // Each call starts an empty list, also on a reused buffer.
  s->clipPointCount = 0;
  return 1;
}

int CmdBnd_FreeClipPoints(PDEV* pdev) {
  BANDSCRATCH* s = (pdev && pdev->jobData) ? scratch_of(pdev->jobData) : nullptr;
  if (!s || !s->clipPoints) return 0;
  TZ_FREE(s->clipPoints);
  s->clipPoints = nullptr;
  // With the pointer cleared, the next CmdBnd_AllocClipPoints allocates anew, which is how a
  // different capacity can take effect.
  s->clipPointCapacity = s->clipPointCount = 0;
  return 1;
}
