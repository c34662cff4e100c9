// Multi-dimensional look-up tables: simplex interpolation in a regular grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "core/dlut/cip_dluttetrahedron.h"
#include "core/dlut/cip_dluttetrahedronengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "pixel/colour_run.h"

using namespace cip;
using namespace colour_test;

namespace {

// Compares the grid interpolation engine with a slow second implementation written here from the
// definition. Grid describes a table and how its points are laid out, random_grid() and
// random_image() fill tables and pixels from fixed seeds, and run_dlut() sends both through the
// engine. reference() computes the expected bytes from the same Grid. Probe opens the engine's
// per-value tables and its sort, so those can be checked apart from whole images. The closing
// tests cover refused arguments and failing allocations.
const CIP_ColorType* NONE = CIP_ColorType_none::instance();

// A table together with the shape needed to read it. The table has to hold entries() values of
// table_bits each, in the order given by strides(). run_dlut() does not pass n on: the engine
// takes the number of axes from the input image.
struct Grid {
  uint16_t n = 3;  // input channels
  uint16_t m = 3;  // output channels
  uint16_t c = 33;
  bool slowest = true;  // first input channel varies slowest
  uint16_t table_bits = 8;
  std::vector<uint8_t> table;  // c^n × m entries of table_bits

  // Counts single output values, not grid points: 33^3 points with 3 outputs are 107811 entries.
  uint64_t entries() const {
    uint64_t e = m;
    for (int j = 0; j < n; ++j) e *= c;
    return e;
  }
  // Entry as the engine sees it at the input depth.
  uint32_t entry(uint64_t k, uint16_t in_bits) const {
    uint32_t v;
    if (table_bits == 8) {
      v = table[k];
      // Multiplying by 257 repeats the byte, so the full range is kept: 255 becomes 65535 and 0xAB
      // becomes 0xABAB.
      return in_bits == 8 ? v : v * 257;
    }
    uint16_t w;
    // The table is a byte vector, so a 16-bit entry is copied out instead of being read through a
    // cast pointer; k counts entries, hence 2 * k.
    memcpy(&w, &table[2 * k], 2);
    // Integer division cuts off: 65535 gives 255, 257 gives 1 and 256 gives 0.
    return in_bits == 16 ? w : w / 257u;
  }
  // Distance in entries between neighbouring points on each axis. The outputs of one point lie
  // together, so the fastest axis steps by m. With n = 3, m = 3 and c = 33 the strides are 3267,
  // 99, 3 when the first channel is slowest, and 3, 99, 3267 otherwise.
  std::vector<uint64_t> strides() const {
    std::vector<uint64_t> s(n);
    if (slowest) {
      s[n - 1] = m;
      for (int j = n - 2; j >= 0; --j) s[j] = s[j + 1] * c;
    } else {
      s[0] = m;
      for (int j = 1; j < n; ++j) s[j] = s[j - 1] * c;
    }
    return s;
  }
};

// The same seed gives the same table on each run, so a failing case can be repeated.
Grid random_grid(uint16_t n, uint16_t m, uint16_t c, bool slowest, uint16_t table_bits, uint32_t seed) {
  Grid g;
  g.n = n;
  g.m = m;
  g.c = c;
  g.slowest = slowest;
  g.table_bits = table_bits;
  std::mt19937 rng(seed);
  g.table.resize(g.entries() * table_bits / 8);
  for (auto& b : g.table) b = static_cast<uint8_t>(rng());
  return g;
}

// The interpolation written from its definition: cell and fraction per axis,
// fractions sorted descending (ties by axis, ascending or descending), then the
// vertex path from the low corner with weights of successive differences.
std::vector<uint8_t> reference(const Grid& g, uint16_t bits, const std::vector<uint8_t>& pixels,
                               bool ties_descending = false) {
  const uint32_t max = bits == 8 ? 255 : 65535;
  const double scale = static_cast<double>(g.c - 1) / max;
  const std::vector<uint64_t> stride = g.strides();
  const size_t bytes = bits / 8;
  const size_t count = pixels.size() / bytes / g.n;
  std::vector<uint8_t> out(count * g.m * bytes);
  for (size_t p = 0; p < count; ++p) {
    uint64_t base = 0;
    std::vector<double> u(g.n);  // 8 bits: in units of 1/16384
    for (int j = 0; j < g.n; ++j) {
      // Zeroed first because the copy fills just one or two of its four bytes. This, like the copy
      // of the result further down, counts on little-endian byte order.
      uint32_t v = 0;
      memcpy(&v, &pixels[(p * g.n + j) * bytes], bytes);
      uint64_t cell;
      double f;
      // The top sample would fall on the last grid point, which has no neighbour above it. It is
      // placed in the last cell with a full fraction instead: with 33 points, 255 gives cell 31
      // and 16384, not cell 32 and 0.
      if (v == max) {
        cell = g.c - 2;
        f = bits == 8 ? 16384 : 1.0;
      } else {
        const double e = v * scale;
        cell = static_cast<uint64_t>(std::floor(e));
        // For 8 bits the fraction is rounded to 1/16384. With 33 points, 128 × 32 / 255 = 16.0627,
        // so the cell is 16 and the fraction 0.0627 × 16384 = 1028.
        f = bits == 8 ? std::round((e - std::floor(e)) * 16384.0) : e - std::floor(e);
      }
      base += cell * stride[j];
      u[j] = f;
    }
    std::vector<int> order(g.n);
    std::iota(order.begin(), order.end(), 0);
    if (ties_descending) std::reverse(order.begin(), order.end());
    // The sort has to be stable: equal fractions then keep the order they start in, which the line
    // above reverses when descending ties are asked for.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return u[a] > u[b]; });
    const double one = bits == 8 ? 16384 : 1.0;
    std::vector<uint64_t> vertex(g.n + 1);
    std::vector<double> w(g.n + 1);
    vertex[0] = base;
    // Fractions 0.2, 0.7, 0.5 give the axis order 1, 2, 0. The low corner weighs 1 − 0.7 = 0.3,
    // and the points after stepping along axes 1, 2 and 0 weigh 0.2, 0.3 and 0.2. The weights add
    // up to one, so a constant table comes back unchanged.
    w[0] = one - u[order[0]];
    for (int k = 1; k <= g.n; ++k) {
      vertex[k] = vertex[k - 1] + stride[order[k - 1]];
      w[k] = k < g.n ? u[order[k - 1]] - u[order[k]] : u[order[k - 1]];
    }
    for (int o = 0; o < g.m; ++o) {
      uint32_t value;
      if (bits == 8) {
        // Half of 16384, so that the shift by 14 rounds to nearest. The sum fits 32 bits, because
        // the weights add up to 16384 and an entry is at most 255.
        uint32_t acc = 8192;
        for (int k = 0; k <= g.n; ++k) acc += g.entry(vertex[k] + o, 8) * static_cast<uint32_t>(w[k]);
        value = std::min<uint32_t>(acc >> 14, 255);
      } else {
        double acc = 0.5;
        for (int k = 0; k <= g.n; ++k) acc += g.entry(vertex[k] + o, 16) * w[k];
        value = static_cast<uint32_t>(std::min(acc, 65535.0));
      }
      memcpy(&out[(p * g.m + o) * bytes], &value, bytes);
    }
  }
  return out;
}

// Counts of 1, 3 and 4 samples keep the default colour type of Input; any other count is marked as
// type none.
Input image(uint16_t n, uint16_t bits, uint64_t width, std::vector<uint8_t> data) {
  Input in;
  in.width = width;
  in.bits = bits;
  in.samples = n;
  if (n != 1 && n != 3 && n != 4) in.color = NONE;
  in.data = std::move(data);
  return in;
}

// Random pixels, with every corner of the value cube first (for n ≤ 4).
Input random_image(uint16_t n, uint16_t bits, uint32_t seed, uint64_t width = 64) {
  const uint32_t max = bits == 8 ? 255 : 65535;
  std::mt19937 rng(seed);
  std::vector<uint8_t> data(width * n * bits / 8);
  // Six axes would have 64 corners, so above four axes all pixels are random. A width below the
  // corner count, as in the allocation test, holds just the first few corners.
  const uint64_t corners = n <= 4 ? (1u << n) : 0;
  for (uint64_t p = 0; p < width; ++p)
    for (int j = 0; j < n; ++j) {
      // Bit j of the pixel number picks the bottom or the top of axis j. With three channels pixel
      // 5, binary 101, is top, 0, top.
      uint32_t v = p < corners ? ((p >> j) & 1) * max : rng() % (max + 1);
      memcpy(&data[(p * n + j) * bits / 8], &v, bits / 8);
    }
  return image(n, bits, width, std::move(data));
}

// An empty table is passed as a null pointer, which is how the refusal test asks for a missing
// one. With fail_at left at 0 no allocation is made to fail.
Result run_dlut(const Input& in, const Grid& g, const CIP_ColorType* color = nullptr, uint64_t fail_at = 0) {
  return run(
      {in},
      [&](CIP_Manager* manager, std::vector<CIP_Engine*>& inputs) {
        return CIP_DLutTetrahedron(manager).engine(inputs[0], g.table_bits, g.m, g.c, g.slowest,
                                                   g.table.empty() ? nullptr : g.table.data(), color);
      },
      fail_at);
}

// Runs each shape with both axis orders, both sample depths and both table depths, so the
// conversion between table and input depth is covered along with the interpolation. The bytes must
// match exactly, at 16 bits too, where engine and reference both work in double.
TEST(DLutTetrahedron, MatchesTheSimplexReference) {
  struct Case {
    uint16_t n, m, c;
  };
  // n = 2 and 6 reach the two-way test and the general sort.
  const Case cases[] = {{1, 3, 33}, {1, 1, 2}, {3, 3, 33}, {3, 4, 9}, {4, 3, 9}, {4, 1, 5}, {2, 2, 7}, {6, 2, 3}};
  uint32_t seed = 1;
  for (const Case& k : cases)
    for (bool slowest : {true, false})
      for (uint16_t bits : {8, 16})
        for (uint16_t table_bits : {8, 16}) {
          SCOPED_TRACE(::testing::Message() << "n " << k.n << " m " << k.m << " c " << k.c << " slowest " << slowest
                                            << " bits " << bits << " table " << table_bits);
          const Grid g = random_grid(k.n, k.m, k.c, slowest, table_bits, ++seed);
          const Input in = random_image(k.n, bits, ++seed);
          Result r = run_dlut(in, g, NONE);
          ASSERT_TRUE(r.built) << r.text;
          EXPECT_EQ(r.code, 0u) << r.text;
          EXPECT_EQ(r.color, NONE);
          EXPECT_EQ(r.samples, k.m);
          EXPECT_EQ(r.bits, bits);
          EXPECT_EQ(r.bytes, reference(g, bits, in.data));
          EXPECT_EQ(r.leaked, 0u);
        }
}

// At a corner each fraction is 0 or full, so one vertex carries the whole weight and the output is
// that grid point without rounding.
TEST(DLutTetrahedron, CornersGiveTheGridPointsExactly) {
  // Read straight from the table, not from the reference.
  for (bool slowest : {true, false})
    for (uint16_t bits : {8, 16})
      for (uint16_t table_bits : {8, 16}) {
        const Grid g = random_grid(3, 4, 33, slowest, table_bits, 77);
        // A width of 8 is just the 2^3 corners, with no random pixels after them.
        const Input in = random_image(3, bits, 5, 8);
        Result r = run_dlut(in, g, CIP_ColorType_cmyk::instance());
        ASSERT_TRUE(r.built) << r.text;
        const std::vector<uint64_t> stride = g.strides();
        for (uint64_t p = 0; p < 8; ++p) {
          uint64_t point = 0;
          // 32 is the last of the 33 positions on an axis. The bits of p choose the end of each
          // axis just as random_image() does.
          for (int j = 0; j < 3; ++j) point += ((p >> j) & 1) * 32 * stride[j];
          for (int o = 0; o < 4; ++o) {
            uint32_t got = 0;
            memcpy(&got, &r.bytes[(p * 4 + o) * bits / 8], bits / 8);
            EXPECT_EQ(got, g.entry(point + o, bits)) << "corner " << p << " output " << o;
          }
        }
      }
}

TEST(DLutTetrahedron, TableWidthIsConvertedToTheInputDepth) {
  // Grid point 0 of a one-axis table, reached by sample 0.
  Grid g;
  g.n = 1;
  g.m = 3;
  g.c = 2;
  g.table_bits = 16;
  // Two grid points of three outputs each; sample 0 gives the first point its full weight, so the
  // second half of the table does not matter. At 8 bits the entries become 65535 / 257 = 255, 257
  // / 257 = 1 and 256 / 257 = 0.
  g.table = bytes_of(std::vector<uint16_t>{65535, 257, 256, 0, 0, 0});
  Result r = run_dlut(image(1, 8, 1, {0}), g, CIP_ColorType_s_rgb::instance());
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{255, 1, 0}));

  g.table_bits = 8;
  g.table = {0xAB, 1, 0, 0, 0, 0};
  r = run_dlut(image(1, 16, 1, bytes_of(std::vector<uint16_t>{0})), g, CIP_ColorType_s_rgb::instance());
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(values_of<uint16_t>(r.bytes), (std::vector<uint16_t>{0xABAB, 257, 0}));
  EXPECT_EQ(r.color, CIP_ColorType_s_rgb::instance());
}

// Each pixel has one value on all three channels, hence equal fractions. The vertices between
// equal fractions get the weight 0, so the order of the axes cannot show in the result. The engine
// is therefore free to break ties either way, and both forms of the reference must match.
TEST(DLutTetrahedron, EqualFractionsGiveTheSameOutputForEitherOrder) {
  const Grid g = random_grid(3, 3, 5, true, 16, 9);
  std::vector<uint8_t> data;
  for (int v : {1, 37, 100, 200, 254})
    for (int j = 0; j < 3; ++j) data.push_back(static_cast<uint8_t>(v));
  const Input in = image(3, 8, 5, data);
  Result r = run_dlut(in, g);
  ASSERT_TRUE(r.built) << r.text;
  EXPECT_EQ(r.bytes, reference(g, 8, in.data, false));
  EXPECT_EQ(r.bytes, reference(g, 8, in.data, true));
}

// Exposes the per-value tables and the sort of an 8- or 16-bit engine.
template <class In, class W>
class Probe : public CIP_DLutTetrahedronEngine<In, W> {
 public:
  explicit Probe(CIP_Manager* manager) : CIP_DLutTetrahedronEngine<In, W>(manager) {}
  // The tables are members of a base class that depends on the template arguments, so this-> is
  // needed for the name to be found.
  uint64_t cell(uint32_t v) const { return this->cells_[v]; }
  W fraction(uint32_t v) const { return this->fractions_[v]; }
};

// Creates a Probe in the way an operation creates its engine and also hands the typed pointer
// back. The callers look at the probe only after checking that the returned engine is not null.
template <class In, class W>
class ProbeOperation : public CIP_EngineCreator {
 public:
  explicit ProbeOperation(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, uint16_t c, Probe<In, W>** probe) {
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    size_t entries = 1;
    // One output per point, so the table holds c^n bytes: 64 for six channels and c = 2.
    for (int j = 0; j < input->header()->samples_per_pixel; ++j) entries *= c;
    std::vector<uint8_t> table(entries);
    *probe = manager_->create_initiated<Probe<In, W>>(input->header(), src, dst, uint16_t(8), uint16_t(1), c, true,
                                                      table.data(), CIP_ColorType_gray::instance());
    return regist_engine(*probe, src, dst);
  }
};

TEST(DLutTetrahedron, CellsAndFractionsOfEightBitSamples) {
  struct Case {
    uint16_t c;
    uint32_t v;
    uint64_t cell;
    uint32_t fraction;
  };
  // Worked for 33 points: 1 × 32 / 255 = 0.12549, which is cell 0 and 2056 of 16384, and 254 × 32
  // / 255 = 31.8745, which is cell 31 and 14328. For 255 the fraction is full in the last cell,
  // 31, 0 or 63 depending on c.
  const Case cases[] = {{33, 0, 0, 0},        {33, 1, 0, 2056},    {33, 128, 16, 1028}, {33, 254, 31, 14328},
                        {33, 255, 31, 16384}, {2, 0, 0, 0},        {2, 100, 0, 6425},   {2, 254, 0, 16320},
                        {2, 255, 0, 16384},   {65, 255, 63, 16384}};
  for (const Case& k : cases) {
    // The pixel value does not matter: the tables are indexed directly, from inside the callback,
    // where the engine is at hand.
    Result r = run({image(1, 8, 1, {0})}, [&](CIP_Manager* manager, std::vector<CIP_Engine*>& inputs) {
      Probe<uint8_t, uint32_t>* probe = nullptr;
      CIP_Engine* e = ProbeOperation<uint8_t, uint32_t>(manager).engine(inputs[0], k.c, &probe);
      if (e) {
        EXPECT_EQ(probe->cell(k.v), k.cell) << "c " << k.c << " v " << k.v;
        EXPECT_EQ(probe->fraction(k.v), k.fraction) << "c " << k.c << " v " << k.v;
      }
      return e;
    });
    EXPECT_TRUE(r.built) << r.text;
  }
}

TEST(DLutTetrahedron, CellsAndFractionsOfSixteenBitSamples) {
  Result r = run({image(1, 16, 1, {0, 0})}, [&](CIP_Manager* manager, std::vector<CIP_Engine*>& inputs) {
    Probe<uint16_t, double>* probe = nullptr;
    CIP_Engine* e = ProbeOperation<uint16_t, double>(manager).engine(inputs[0], 33, &probe);
    if (e) {
      EXPECT_EQ(probe->cell(65535), 31u);
      EXPECT_EQ(probe->fraction(65535), 1.0);
      EXPECT_EQ(probe->cell(65534), 31u);
      // 65534 × 32 / 65535 = 31.99951. The sample just below the top thus shares cell 31 with the
      // top one, and the fraction reaches 1.0 without a jump.
      EXPECT_NEAR(probe->fraction(65534), 0.99951, 1e-5);
      EXPECT_EQ(probe->cell(0), 0u);
      EXPECT_EQ(probe->fraction(0), 0.0);
    }
    return e;
  });
  EXPECT_TRUE(r.built) << r.text;
}

TEST(DLutTetrahedron, SortGivesAxesByDescendingFraction) {
  // Sorting is tried for three and four axes and for six, which goes through the general sort.
  for (uint16_t n : {3, 4, 6}) {
    std::vector<uint8_t> data(n, 0);
    Input in = image(n, 8, 1, data);
    Result r = run({in}, [&](CIP_Manager* manager, std::vector<CIP_Engine*>& inputs) {
      Probe<uint8_t, uint32_t>* probe = nullptr;
      CIP_Engine* e = ProbeOperation<uint8_t, uint32_t>(manager).engine(inputs[0], 2, &probe);
      if (!e) return e;
      std::vector<uint32_t> u(n);
      // Distinct values, so there is a single right order. They start out ascending, as
      // next_permutation() needs in order to visit all arrangements, 720 of them for six axes.
      std::iota(u.begin(), u.end(), 10u);
      do {
        uint16_t order[16] = {};
        probe->sort_fractions(u.data(), order);
        // Place k must name the axis with the k-th largest value: for three axes the values read
        // through the order are 12, 11, 10.
        for (int k = 0; k < n; ++k) EXPECT_EQ(u[order[k]], 10u + n - 1 - k) << "n " << n;
        std::vector<uint16_t> axes(order, order + n);
        std::sort(axes.begin(), axes.end());
        for (int k = 0; k < n; ++k) EXPECT_EQ(axes[k], k);
      } while (std::next_permutation(u.begin(), u.end()));
      return e;
    });
    EXPECT_TRUE(r.built) << r.text;
  }
}

// An input of a kind the engine does not take gives code U, and a bad argument gives A. The text
// shows which level refused: depths of 4 and 32 bits and a null input already fail in the
// operation, most others in the engine's initiate().
TEST(DLutTetrahedron, RefusesWhatItCannotInterpolate) {
  const uint32_t U = 0x81000000u, A = 0x80800000u;
  const char* kBase = "CIP_DLutEngine::initiate()";
  const char* kOp = "CIP_DLutTetrahedron::engine()";
  struct Case {
    const char* name;
    Input in;
    Grid g;
    const CIP_ColorType* color;
    uint32_t code;
    const char* text;
  };
  const Grid ok = random_grid(3, 3, 3, true, 8, 3);
  // Changes one thing in a copy of a grid that works, so a refusal can be put down to that change.
  auto with = [&](auto change) {
    Grid g = ok;
    change(g);
    return g;
  };
  Input palette = image(1, 8, 1, {0});
  palette.color = CIP_ColorType_s_rgb::instance();
  palette.palette_bits = 8;
  palette.palette_channels = 3;
  palette.palette_entries = 2;
  palette.palette = {0, 0, 0, 255, 255, 255};
  Input signed8 = image(3, 8, 1, {0, 0, 0});
  signed8.type = CIP_DataType_s_integer::instance();
  Input coded = image(3, 8, 1, {0, 0, 0});
  coded.encode = CIP_EncodeType_tz_rle::instance();
  const Case cases[] = {
      {"17 channels", image(17, 8, 1, std::vector<uint8_t>(17)), with([](Grid& g) { g.table.resize(1); }), nullptr, U,
       kBase},
      {"palette", palette, with([](Grid&) {}), nullptr, U, kBase},
      {"signed", signed8, ok, nullptr, U, kBase},
      {"coded", coded, ok, nullptr, U, "CIP_ProcessLineToLineEngine::initiate()"},
      {"m 0", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.m = 0; }), nullptr, A, kBase},
      {"m 17", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.m = 17; }), nullptr, A, kBase},
      {"c 1", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.c = 1; }), nullptr, A, kBase},
      {"c 66", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.c = 66; }), nullptr, A, kBase},
      {"table bits 12", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.table_bits = 12; }), nullptr, A, kBase},
      {"no table", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.table.clear(); }), nullptr, A, kBase},
      {"rgb with 4 outputs", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.m = 4; }), CIP_ColorType_s_rgb::instance(),
       A, kBase},
      {"one output without type", image(3, 8, 1, {0, 0, 0}), with([](Grid& g) { g.m = 1; }), nullptr, A, kBase},
      // 65^6 × 16 entries cannot be counted in 32 bits.
      {"grid too large", image(6, 8, 1, std::vector<uint8_t>(6)), with([](Grid& g) {
         // The table keeps the 81 bytes of the 3-point grid, so the refusal must come from the
         // size calculation, before the table is read at the claimed size.
         g.m = 16;
         g.c = 65;
       }),
       NONE, A, kBase},
      {"32 bits", image(3, 32, 1, std::vector<uint8_t>(12)), ok, nullptr, U, kOp},
      {"4 bits", image(1, 4, 2, {0}), ok, nullptr, U, kOp},
  };
  for (const Case& k : cases) {
    Result r = run_dlut(k.in, k.g, k.color);
    EXPECT_FALSE(r.built) << k.name;
    EXPECT_EQ(r.code, k.code) << k.name;
    EXPECT_EQ(r.text, k.text) << k.name;
    EXPECT_EQ(r.leaked, 0u) << k.name;
  }

  Result r = run({}, [&](CIP_Manager* manager, std::vector<CIP_Engine*>&) {
    return CIP_DLutTetrahedron(manager).engine(nullptr, 8, 3, 3, true, ok.table.data(), nullptr);
  });
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, A);
  EXPECT_EQ(r.text, kOp);
}

TEST(DLutTetrahedron, AllocationFailuresLeaveNothingBehind) {
  const Grid g = random_grid(4, 3, 5, false, 16, 21);
  const Input in = random_image(4, 16, 22, 4);
  uint64_t fail_at = 1;
  // Moves the failing allocation on by one until a run is built and finishes with code 0. Leaks
  // are checked before the exit, so the successful run is covered too, and a run that did not
  // succeed must have reported a code.
  for (;; ++fail_at) {
    Result r = run_dlut(in, g, CIP_ColorType_s_rgb::instance(), fail_at);
    EXPECT_EQ(r.leaked, 0u) << fail_at;
    if (r.built && r.code == 0) break;
    EXPECT_NE(r.code, 0u) << fail_at;
    ASSERT_LT(fail_at, 50u);
  }
  // At least the first three positions must have made a run fail; otherwise the loop would have
  // ended without testing much.
  EXPECT_GT(fail_at, 3u);
}

}  // namespace
