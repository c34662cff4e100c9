// OR and AND reduction of raw 1-bit images.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "codec/rle_test_util.h"
#include "core/decode/cip_decodetzrle.h"
#include "core/scale/source/cip_scaleand.h"
#include "core/scale/source/cip_scaleheightand.h"
#include "core/scale/source/cip_scaleheightandengine.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleheightor.h"
#include "core/scale/source/cip_scaleheightorengine.h"
#include "core/scale/source/cip_scaleor.h"
#include "core/scale/source/cip_scalewidthand.h"
#include "core/scale/source/cip_scalewidthandengine.h"
#include "core/scale/source/cip_scalewidthnnengine.h"
#include "core/scale/source/cip_scalewidthor.h"
#include "core/scale/source/cip_scalewidthorengine.h"
#include "core/scale/source/cip_scalewidthtzrleengine.h"
#include "core/scale/source/cip_scaleheighttzrleengine.h"
#include "geometry/scale_reference.h"

using namespace cip;
using netpbm_check::Image;

namespace {

// The values are used as numbers: they index kNames, and the null-input checks in Refusals cast 0
// and 1 back to Method. Reordering them would break both.
enum Method { kOR, kAND };
const char* const kNames[] = {"OR", "AND"};

// Goes through the public two-direction scaler, which chooses the engines itself. The two helpers
// below enter at the single-direction classes, so tests can see which engine one size change is
// given to.
CIP_Engine* scale_both(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t width, uint64_t height) {
  if (m == kOR) return CIP_ScaleOR(manager).engine(in, width, height);
  return CIP_ScaleAND(manager).engine(in, width, height);
}

CIP_Engine* scale_width(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t width) {
  if (m == kOR) return CIP_ScaleWidthOR(manager).engine(in, width);
  return CIP_ScaleWidthAND(manager).engine(in, width);
}

CIP_Engine* scale_height(Method m, CIP_Manager* manager, CIP_Engine* in, uint64_t height) {
  if (m == kOR) return CIP_ScaleHeightOR(manager).engine(in, height);
  return CIP_ScaleHeightAND(manager).engine(in, height);
}

// Source range [first, last) behind each output index: a reduction's cells
// b(k) .. b(k + 1) - 1 with b(k) = trunc(x + 0.5) and x summed by repeated
// addition; an enlargement's nearest neighbour.
std::vector<std::pair<uint64_t, uint64_t>> ranges(uint64_t old_size, uint64_t new_size) {
  std::vector<std::pair<uint64_t, uint64_t>> r;
  // An equal size falls through to the cell branch, where the step is 1 and each range holds just
  // its own index.
  if (new_size > old_size) {
    for (uint64_t i : scale_reference::nn_indices(old_size, new_size)) r.push_back({i, i + 1});
    return r;
  }
  double step = static_cast<double>(old_size) / static_cast<double>(new_size), x = 0;
  uint64_t b = 0;
  for (uint64_t k = 0; k < new_size; ++k) {
    // For 10 to 4 the step is 2.5 and x runs 2.5, 5, 7.5, 10, which rounds to 3, 5, 8, 10. The
    // ranges are then [0,3), [3,5), [5,8) and [8,10). Each one starts where the last ended, so no
    // source pixel is missed or counted twice.
    x += step;
    uint64_t next = static_cast<uint64_t>(x + 0.5);
    r.push_back({b, next});
    b = next;
  }
  return r;
}

// OR sets an output pixel when any pixel of its source rectangle is set, AND
// when all are.
Image reference(Method m, const Image& in, uint64_t width, uint64_t height) {
  Image out{width, height, 1, 1, {}};
  // Starting from zero bytes means only set pixels need writing, and the pad bits of the reference
  // stay 0.
  out.data.assign(out.line_bytes() * height, 0);
  auto cols = ranges(in.width, width), rows = ranges(in.height, height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) {
      // These are the neutral start values: any needs one set pixel to turn true, all needs one
      // clear pixel to turn false. Both are gathered in one pass and the method picks one
      // afterwards.
      bool any = false, all = true;
      for (uint64_t sy = rows[y].first; sy < rows[y].second; ++sy)
        for (uint64_t sx = cols[x].first; sx < cols[x].second; ++sx) {
          bool set = rle_test::bit(in.data.data() + sy * in.line_bytes(), sx);
          any = any || set;
          all = all && set;
        }
      // Pixels are packed with the leftmost in the top bit: x = 10 goes to byte 1 under mask 0x20.
      if (m == kOR ? any : all) out.data[y * out.line_bytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return out;
}

// Adapts a build function that takes one input engine to the list form that netpbm_check::run
// expects.
netpbm_check::Outcome run_one(const Image& in, const std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)>& build) {
  return netpbm_check::run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return build(m, e[0]); });
}

// A packed image of one line from a string of '0' and '1'.
Image line_of(const std::string& bits) {
  Image im{bits.size(), 1, 1, 1, {}};
  im.data.assign(im.line_bytes(), 0);
  for (size_t x = 0; x < bits.size(); ++x)
    if (bits[x] == '1') im.data[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return im;
}

// Reads only the first line and only the bits inside the width, so pad bits never appear in the
// string. It is the inverse of line_of.
std::string bits_of(const Image& im) {
  std::string s;
  for (uint64_t x = 0; x < im.width; ++x) s += rle_test::bit(im.data.data(), x) ? '1' : '0';
  return s;
}

}  // namespace

// Random sizes in both directions, reductions mixed with enlargements, from
// images whose pad bits are dirty: equal to any / all over the cells.
TEST(ScaleORAND, AnyAndAllOverCells) {
  std::mt19937 rng(7);
  // Each entry is old width, old height, new width, new height. The fixed ones cover an unchanged
  // width, an unchanged height, a source one pixel wide, one direction growing while the other
  // shrinks, and a whole image folded into a single pixel.
  std::vector<std::array<uint64_t, 4>> sizes = {{10, 9, 4, 3}, {12, 3, 12, 1}, {64, 20, 13, 20}, {1, 5, 1, 2},
                                                {33, 17, 40, 5}, {9, 30, 3, 45}, {200, 2, 1, 1}};
  for (int i = 0; i < 30; ++i) {
    uint64_t w = 1 + rng() % 90, h = 1 + rng() % 40;
    // The modulo keeps each new size between 1 and the old one, so the random entries never
    // enlarge. Enlargement is covered by the fixed entries alone.
    sizes.push_back({w, h, 1 + rng() % w, 1 + rng() % h});
  }
  uint32_t seed = 1;
  for (const auto& s : sizes) {
    Image in = netpbm_check::random_image(s[0], s[1], 1, 1, seed++, true);
    Image clean = netpbm_check::clean_pad(in);
    for (Method m : {kOR, kAND}) {
      netpbm_check::Outcome o = run_one(in, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_both(m, mg, e, s[2], s[3]); });
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.leaked, 0u);
      // Width engines write pad bits 0; lines of an unchanged width keep theirs.
      Image got = netpbm_check::clean_pad(o.image);
      // When the width changes, the output must equal its own cleaned copy, which proves the pad
      // bits are already 0. With the width unchanged the dirty bits of the input may remain, so
      // the raw image is not checked.
      if (s[2] != s[0]) {
        EXPECT_EQ(o.image, got);
      }
      EXPECT_EQ(got, reference(m, clean, s[2], s[3]))
          << kNames[m] << " " << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3];
    }
  }
}

TEST(ScaleORAND, WorkedExamples) {
  // 10 to 4: boundaries 0, 3, 5, 8, 10, cells of 3, 2, 3 and 2 pixels.
  struct Case {
    // For "1110111011" the cells are 111, 01, 110 and 11. Only the first and last are full, so AND
    // gives 1001. The set bits of the first four OR inputs sit at pixels 2, 3, 7 and 8, on either
    // side of a boundary, so a boundary off by one would move the result. Width 8 to 2 makes two
    // cells of 4.
    Method m;
    const char* in;
    uint64_t width;
    const char* out;
  } cases[] = {
      {kOR, "0010000000", 4, "1000"},   {kOR, "0001000000", 4, "0100"},   {kOR, "0000000100", 4, "0010"},
      {kOR, "0000000010", 4, "0001"},   {kAND, "1110111011", 4, "1001"},  {kAND, "1111111111", 4, "1111"},
      {kAND, "1111011111", 4, "1011"},  {kOR, "0000000000", 4, "0000"},
      // A single set bit among clear ones, and a single clear one among set ones.
      {kOR, "01000000", 2, "10"},       {kAND, "01000000", 2, "00"},      {kOR, "10111111", 2, "11"},
      {kAND, "10111111", 2, "01"},
  };
  for (const Case& c : cases) {
    netpbm_check::Outcome o =
        run_one(line_of(c.in), [&](CIP_Manager* mg, CIP_Engine* e) { return scale_width(c.m, mg, e, c.width); });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(bits_of(o.image), c.out) << kNames[c.m] << " " << c.in;
  }
  // Height 9 to 3: line k combines source lines 3k .. 3k + 2.
  Image in = netpbm_check::random_image(21, 9, 1, 1, 3);
  for (Method m : {kOR, kAND}) {
    netpbm_check::Outcome o = run_one(in, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_height(m, mg, e, 3); });
    Image expected{21, 3, 1, 1, {}};
    for (uint64_t k = 0; k < 3; ++k)
      for (uint64_t i = 0; i < in.line_bytes(); ++i) {
        // l points at byte i of the first line of the group; the same byte one and two lines
        // further down completes it. Whole bytes can be combined because a height reduction leaves
        // the columns alone.
        const uint8_t* l = in.data.data() + 3 * k * in.line_bytes() + i;
        uint8_t a = l[0], b = l[in.line_bytes()], c = l[2 * in.line_bytes()];
        expected.data.push_back(m == kOR ? a | b | c : a & b & c);
      }
    EXPECT_EQ(o.image, expected) << kNames[m];
  }
  // Output width 12 leaves the last 4 bits of the second byte 0.
  Image ones = netpbm_check::filled(30, 2, 1, 1, 1);
  for (Method m : {kOR, kAND}) {
    netpbm_check::Outcome o = run_one(ones, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_width(m, mg, e, 12); });
    EXPECT_EQ(o.image.data, (std::vector<uint8_t>{0xFF, 0xF0, 0xFF, 0xF0})) << kNames[m];
  }
}

// A run-length input goes to the run-length forms, whose OR (both directions)
// and AND height reductions give the same pixels as the raw ones.
TEST(ScaleORAND, AgreesWithRunLengthForms) {
  // Two of the cases keep their width, 45 and 19. They are the ones AND runs, as the others are
  // skipped for it below.
  struct Case {
    uint64_t old_width, old_height, width, height;
  } cases[] = {{77, 31, 30, 7}, {100, 10, 7, 9}, {64, 50, 63, 49}, {45, 40, 45, 1}, {1000, 3, 3, 2}, {19, 23, 19, 5}};
  uint32_t seed = 50;
  for (const Case& c : cases) {
    Image in{c.old_width, c.old_height, 1, 1, rle_test::random_image(c.old_width, c.old_height, seed++, 0.5, 3)};
    for (Method m : {kOR, kAND}) {
      // AND's run-length width rule differs from the raw cells.
      if (m == kAND && c.width != c.old_width) continue;
      netpbm_check::Outcome raw =
          run_one(in, [&](CIP_Manager* mg, CIP_Engine* e) { return scale_both(m, mg, e, c.width, c.height); });
      ASSERT_EQ(raw.code, 0u) << raw.text;
      rle_test::Lines lines;
      // The same pixels are recoded line by line as runs, so the raw result is a direct reference
      // for the coded one.
      for (uint64_t y = 0; y < c.old_height; ++y)
        lines.push_back(rle_test::runs_of_row(in.data.data() + y * in.line_bytes(), c.old_width));
      bool run_length_engine = false;
      rle_test::Outcome coded = rle_test::run(
          [&](CIP_Header& h) { rle_test::tz_header(h, c.old_width, c.old_height); }, rle_test::stream_of(lines),
          [&](CIP_Manager* mg, CIP_Engine* e) {
            CIP_Engine* scaled = scale_both(m, mg, e, c.width, c.height);
            // Equal pixels alone would not show which form did the work, so the outermost scaling
            // engine is identified here. This has to happen before the decoder is put on top,
            // since the decoder is what the build returns.
            run_length_engine = dynamic_cast<CIP_ScaleWidthTZRLEEngine*>(scaled) ||
                                dynamic_cast<CIP_ScaleHeightTZRLEEngine*>(scaled);
            return CIP_DecodeTZRLE(mg).engine(scaled);
          });
      EXPECT_TRUE(run_length_engine);
      EXPECT_EQ(coded.code, 0u) << coded.text;
      EXPECT_EQ(coded.bytes, raw.image.data)
          << kNames[m] << " " << c.old_width << "x" << c.old_height << " to " << c.width << "x" << c.height;
    }
  }
}

// The engine each size change is given to.
TEST(ScaleORAND, MethodChoice) {
  Image one = netpbm_check::random_image(10, 6, 1, 1, 9);
  // The bool width selects the direction and size is the new size in it. With a 10 x 6 source, 15
  // and 20 are enlargements, and a size equal to the old one must hand back the input engine
  // itself.
  struct Case {
    Method m;
    bool width;
    Image in;
    uint64_t size;
    const char* kind;
  } cases[] = {
      {kOR, true, one, 4, "ORWidth"},
      {kOR, true, one, 15, "WidthNN"},
      {kOR, true, netpbm_check::random_image(1, 6, 1, 1, 2), 1, "input"},
      {kOR, false, one, 5, "ORHeight"},
      {kOR, false, one, 6, "input"},
      {kAND, true, one, 9, "ANDWidth"},
      {kAND, true, one, 15, "WidthNN"},
      {kAND, false, one, 3, "ANDHeight"},
      {kAND, false, one, 20, "other"},  // line repetition (IRE or NN height)
  };
  for (const Case& c : cases) {
    std::string kind;
    netpbm_check::Outcome o = run_one(c.in, [&](CIP_Manager* mg, CIP_Engine* e) {
      CIP_Engine* r = c.width ? scale_width(c.m, mg, e, c.size) : scale_height(c.m, mg, e, c.size);
      // The identity test comes first, as an unchanged size returns the caller's engine. The casts
      // then name the engine from its run-time type, and whatever matches none of them is "other".
      kind = r == e                                          ? "input"
             : dynamic_cast<CIP_ScaleWidthOREngine*>(r)      ? "ORWidth"
             : dynamic_cast<CIP_ScaleHeightOREngine*>(r)     ? "ORHeight"
             : dynamic_cast<CIP_ScaleWidthANDEngine*>(r)     ? "ANDWidth"
             : dynamic_cast<CIP_ScaleHeightANDEngine*>(r)    ? "ANDHeight"
             : dynamic_cast<CIP_ScaleWidthNNEngine*>(r)      ? "WidthNN"
                                                              : "other";
      return r;
    });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(kind, c.kind) << kNames[c.m] << " " << c.width << " " << c.size;
  }
  // An image 1 pixel wide always goes to nearest neighbour with OR, also to a
  // width of 0, which the repetition refuses.
  netpbm_check::Outcome o = run_one(netpbm_check::random_image(1, 3, 1, 1, 4),
                                    [](CIP_Manager* mg, CIP_Engine* e) { return CIP_ScaleWidthOR(mg).engine(e, 0); });
  EXPECT_EQ(o.code, 0x80800000u);
}

// A reader that drops lines makes the OR height engine skip whole cells.
TEST(ScaleORAND, SkippedLines) {
  Image in = netpbm_check::random_image(37, 40, 1, 1, 11);
  for (Method m : {kOR, kAND}) {
    netpbm_check::Outcome o = run_one(in, [&](CIP_Manager* mg, CIP_Engine* e) {
      return CIP_ScaleHeightNN(mg).engine(scale_both(m, mg, e, 20, 13), 4);
    });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, scale_reference::pick_rows(reference(m, in, 20, 13), scale_reference::nn_indices(13, 4)))
        << kNames[m];
  }
}

// The source is 10 x 6, so a size of 20 grows and 5 shrinks in either direction. An unsuitable
// format is therefore reported by the choosing class for 20 and by the reduction engine for 5. A
// size of 0 is reported by the AND engines under their own names, but for OR under
// CIP_ScaleWidthEngine and CIP_ScaleHeightEngine.
TEST(ScaleORAND, Refusals) {
  struct Case {
    std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> build;
    std::function<void(CIP_Header&)> setup;
    uint32_t code;
    const char* text;
  };
  auto one_bit = [](CIP_Header& h) { cip_test::make_header(h, 10, 6, 1, 1); };
  auto eight_bit = [](CIP_Header& h) { cip_test::make_header(h, 10, 6, 8, 1); };
  // One bit per pixel like the accepted input, but each bit is an index into a table of two RGB
  // colours. The table takes 2 entries of 3 channels, 6 bytes. This shows that the bit depth alone
  // does not make an image eligible.
  auto paletted = [](CIP_Header& h) {
    cip_test::make_header(h, 10, 6, 1, 1);
    h.color_type(CIP_ColorType_s_rgb::instance());
    h.palette().bits = 8;
    h.palette().channels = 3;
    h.palette().entries = 2;
    const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
    h.palette().value(table, sizeof table);
  };
  auto wo = [](uint64_t w) { return [w](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleWidthOR(m).engine(e, w); }; };
  auto ho = [](uint64_t h) { return [h](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleHeightOR(m).engine(e, h); }; };
  auto wa = [](uint64_t w) { return [w](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleWidthAND(m).engine(e, w); }; };
  auto ha = [](uint64_t h) { return [h](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleHeightAND(m).engine(e, h); }; };
  const Case cases[] = {
      {wo(20), eight_bit, 0x81000000u, "CIP_ScaleWidthOR::engine()"},
      {ho(20), eight_bit, 0x81000000u, "CIP_ScaleHeightOR::engine()"},
      {wa(20), eight_bit, 0x81000000u, "CIP_ScaleWidthAND::engine()"},
      {ha(20), eight_bit, 0x81000000u, "CIP_ScaleHeightAND::engine"},
      {wo(5), eight_bit, 0x81000000u, "CIP_ScaleWidthOREngine::initiate()"},
      {ho(5), eight_bit, 0x81000000u, "CIP_ScaleHeightOREngine::initiate()"},
      {wa(5), eight_bit, 0x81000000u, "CIP_ScaleWidthANDEngine::initiate()"},
      {ha(5), eight_bit, 0x81000000u, "CIP_ScaleHeightANDEngine::initiate()"},
      {wo(5), paletted, 0x81000000u, "CIP_ScaleWidthOREngine::initiate()"},
      {ha(5), paletted, 0x81000000u, "CIP_ScaleHeightANDEngine::initiate()"},
      {wo(0), one_bit, 0x80800000u, "CIP_ScaleWidthEngine::initiate()"},
      {ho(0), one_bit, 0x80800000u, "CIP_ScaleHeightEngine::initiate()"},
      {wa(0), one_bit, 0x80800000u, "CIP_ScaleWidthANDEngine::initiate()"},
      {ha(0), one_bit, 0x80800000u, "CIP_ScaleHeightANDEngine::initiate()"},
  };
  for (const Case& c : cases) {
    // 60 bytes hold the largest of these inputs, 10 x 6 pixels of 8 bits. The refusal has to come
    // while the engine is being built, so nothing may count as built.
    rle_test::Outcome o = rle_test::run(c.setup, std::vector<uint8_t>(60, 0), c.build);
    EXPECT_FALSE(o.built) << c.text;
    EXPECT_EQ(o.code, c.code) << c.text;
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.leaked, 0u);
  }
  const char* const null_texts[] = {"CIP_ScaleOR::engine()",       "CIP_ScaleAND::engine()",
                                    "CIP_ScaleWidthOR::engine()",  "CIP_ScaleHeightOR::engine()",
                                    "CIP_ScaleWidthAND::engine()", "CIP_ScaleHeightAND::engine()"};
  for (int i = 0; i < 6; ++i) {
    // A new manager for each call keeps the status of one refusal from being taken for that of the
    // next. The order of the calls chosen by i must match null_texts.
    cip_test::TestManager manager;
    CIP_Engine* r = i < 2 ? scale_both(Method(i), &manager, nullptr, 3, 3)
                    : i < 4 ? (i == 2 ? scale_width(kOR, &manager, nullptr, 3) : scale_height(kOR, &manager, nullptr, 3))
                            : (i == 4 ? scale_width(kAND, &manager, nullptr, 3) : scale_height(kAND, &manager, nullptr, 3));
    EXPECT_EQ(r, nullptr);
    EXPECT_STATUS(manager, 0x80800000u, null_texts[i]);
  }
}

// Long sums drift: a boundary never points past the source, and never wraps
// out of range.
TEST(ScaleORAND, BoundsStayInsideTheSource) {
  // The half is added before cutting: 2.5 becomes 3, and 9.7 becomes 10.2 and then 10. 10.6 would
  // give 11 and is held at the source size, and a negative position is held at 0.
  EXPECT_EQ(cip_scale_cell_bound(2.5, 10), 3u);
  EXPECT_EQ(cip_scale_cell_bound(9.7, 10), 10u);
  EXPECT_EQ(cip_scale_cell_bound(10.6, 10), 10u);
  EXPECT_EQ(cip_scale_cell_bound(-3.0, 10), 0u);
  EXPECT_EQ(cip_scale_cell_bound(1e30, 10), 10u);
  // The limit of 2^40 lies far above this position, so the 5 comes from keeping the low 32 bits
  // and not from the limit.
  EXPECT_EQ(cip_scale_cell_bound(4294967296.0 + 5, 1ull << 40), 5u);  // cut to 32 bits
  // Four cells need five boundaries, as the end of the last cell is written too. The caller
  // provides room for the new size plus one.
  std::vector<uint64_t> b(5);
  cip_scale_cell_bounds(b.data(), 10, 4);
  EXPECT_EQ(b, (std::vector<uint64_t>{0, 3, 5, 8, 10}));
}

// Every allocation of a build and run may fail without a leak.
TEST(ScaleORAND, MemoryFailures) {
  // Both directions shrink here, 50 to 17 and 21 to 8, so the width and the height reduction each
  // take part in the allocations that are made to fail.
  Image in = netpbm_check::random_image(50, 21, 1, 1, 21);
  for (Method m : {kOR, kAND}) {
    Image expected = reference(m, in, 17, 8);
    scale_reference::expect_allocation_failures(in, CIP_DataType_u_integer::instance(),
                                                [m](CIP_Manager* mg, CIP_Engine* e) { return scale_both(m, mg, e, 17, 8); },
                                                expected.data);
  }
}
