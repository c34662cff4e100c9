// Resolution conversion: the chain of engines each size change builds, its
// output against a reference worked out pixel by pixel, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "colour/colorspace_chain.h"
#include "core/errordiffusion/cip_errordiffusion.h"
#include "geometry/scale_pp_reference.h"
#include "pixel/netpbm_check.h"
#include "scalerescon/source/cip_scalerescon.h"

using namespace cip;
using netpbm_check::Image;

namespace {

// "CIP_ScaleHeightIAREngine 12x3x8 > ...": each engine from the first step to
// the last, with the width, height and depth it delivers.
std::string chain_of(CIP_Manager* m, CIP_Engine* end, CIP_Engine* source) {
  if (!end) return "null";
  if (end == source) return "input";
  std::string out;
  for (CIP_Engine* e = end; e && e != source; e = colour_test::upstream(m, e)) {
    std::string name = colour_test::engine_kind(e);
    if (name.rfind("cip::", 0) == 0) name.erase(0, 5);
    name = name.substr(0, name.find('<'));
    const CIP_Header* h = e->header();
    name += " " + std::to_string(h->width) + "x" + std::to_string(h->height) + "x" + std::to_string(h->bits_per_sample);
    out = name + (out.empty() ? "" : " > ") + out;
  }
  return out;
}

struct Conversion {
  netpbm_check::Outcome outcome;
  std::string chain;
};

Conversion rescon(const Image& in, uint64_t width, uint64_t height, uint64_t fail_at = 0) {
  Conversion c;
  c.outcome = netpbm_check::run(
      {in},
      [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
        CIP_Engine* out = CIP_ScaleRescon(m).engine(e[0], width, height);
        c.chain = chain_of(m, out, e[0]);
        return out;
      },
      fail_at);
  return c;
}

using pp_reference::Seq;
using pp_reference::Values;

// One-sample values of an image; 1 bits are white (255).
Values values_of(const Image& im) {
  Values v{im.width, im.height, 1, {}};
  for (uint64_t y = 0; y < im.height; ++y)
    for (uint64_t x = 0; x < im.width; ++x) {
      const uint8_t* line = im.data.data() + y * im.line_bytes();
      if (im.bits == 1)
        v.v.push_back((line[x / 8] & (0x80 >> (x % 8))) ? 255 : 0);
      else
        v.v.push_back(im.bits == 8 ? line[x] : line[2 * x] | line[2 * x + 1] << 8);
    }
  return v;
}

Image image_of(const Values& v, uint16_t bits) {
  return Image{v.width, v.height, bits, 1, pp_reference::to_bytes(v, {bits, false})};
}

// The area mean along one axis in exact integers: output cell i covers
// [i * n, (i + 1) * n) and source cell j [j * m, (j + 1) * m) in units of 1 / m;
// the mean is rounded with halves upward. Whole factors give block means.
Seq area_mean(const Seq& in, uint64_t m) {
  const uint64_t n = in.size();
  Seq out;
  for (uint64_t i = 0; i < m; ++i) {
    uint64_t sum = 0;
    for (uint64_t j = 0; j < n; ++j) {
      const uint64_t lo = std::max(i * n, j * m), hi = std::min((i + 1) * n, (j + 1) * m);
      if (hi > lo) sum += static_cast<uint64_t>(in[j]) * (hi - lo);
    }
    out.push_back(static_cast<int64_t>((2 * sum + n) / (2 * n)));
  }
  return out;
}

// Area reduction to width x height, the height first.
Values area(const Values& in, uint64_t width, uint64_t height) {
  auto mean_to = [](uint64_t m) { return [m](const Seq& s) { return area_mean(s, m); }; };
  Values tall = in.height == height ? in : pp_reference::along_height(in, height, mean_to(height));
  return in.width == width ? tall : pp_reference::along_width(tall, width, mean_to(width));
}

// Every pixel repeated fx times along the width and fy times along the height.
Values repeat(const Values& in, uint64_t fx, uint64_t fy) {
  auto times = [](uint64_t f) {
    return [f](const Seq& s) {
      Seq out;
      for (uint64_t k = 0; k < s.size() * f; ++k) out.push_back(s[k / f]);
      return out;
    };
  };
  return pp_reference::along_height(pp_reference::along_width(in, in.width * fx, times(fx)), in.height * fy, times(fy));
}

// The library's error diffusion of type 0 over reference gray values.
Values halftone(const Values& gray) {
  netpbm_check::Outcome o = netpbm_check::run({image_of(gray, 8)}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return CIP_ErrorDiffusion(m).engine(e[0], 0);
  });
  EXPECT_EQ(o.code, 0u) << o.text;
  return values_of(o.image);
}

// Each size change builds the chain its factors call for, and delivers what
// the same steps give when worked out pixel by pixel, at the input's depth.
TEST(ScaleRescon, ChainsAndPixels) {
  struct Case {
    const char* what;
    uint64_t width, height;
    uint16_t bits;
    uint64_t new_width, new_height;
    const char* chain;
    std::function<Values(const Values&)> expected;
  };
  const Case cases[] = {
      {"600 to 400 dpi: PP scaling alone", 12, 9, 8, 8, 6,
       "CIP_ScaleHeightPPREngine 12x6x8 > CIP_ScaleWidthPPREngine 8x6x8",
       [](const Values& in) { return area(in, 8, 6); }},
      {"600 to 400 dpi, 16 bits", 12, 9, 16, 8, 6,
       "CIP_ScaleHeightPPREngine 12x6x16 > CIP_ScaleWidthPPREngine 8x6x16",
       [](const Values& in) { return area(in, 8, 6); }},
      {"1200 to 400 dpi: area reduction by 3, nothing left for PP", 12, 9, 8, 4, 3,
       "CIP_ScaleHeightIAREngine 12x3x8 > CIP_ScaleWidthIAREngine 4x3x8",
       [](const Values& in) { return area(in, 4, 3); }},
      {"200 to 600 dpi: integer-ratio enlargement by 3", 4, 3, 8, 12, 9,
       "CIP_ScaleWidthIRE8xNBitsEngine 12x3x8 > CIP_ScaleHeightIREEngine 12x9x8",
       [](const Values& in) { return repeat(in, 3, 3); }},
      {"width reduced by 3, height enlarged by 3: the width first", 12, 3, 8, 4, 9,
       "CIP_ScaleWidthIAREngine 4x3x8 > CIP_ScaleHeightIREEngine 4x9x8",
       [](const Values& in) { return repeat(area(in, 4, 3), 1, 3); }},
      {"1-bit 600 to 400 dpi: gray, PP, error diffusion", 24, 9, 1, 16, 6,
       "CIP_Convert1To8xNBitsEngine 24x9x8 > CIP_ScaleHeightPPREngine 24x6x8 > CIP_ScaleWidthPPREngine 16x6x8 > "
       "CIP_ErrorDiffusionConstType1Engine 16x6x1",
       [](const Values& in) { return halftone(area(in, 16, 6)); }},
      {"1-bit enlarged by 3: 1-bit enlargement, nothing left to diffuse", 5, 3, 1, 15, 9,
       "CIP_ScaleWidthIRE1BitEngine 15x3x1 > CIP_ScaleHeightIREEngine 15x9x1 > CIP_Convert1To8xNBitsEngine 15x9x8 > "
       "CIP_ErrorDiffusionConstType1Engine 15x9x1",
       [](const Values& in) { return repeat(in, 3, 3); }},
      {"1-bit reduced by 2.5: area reduction by 2, PP by 1.25", 20, 10, 1, 8, 4,
       "CIP_Convert1To8xNBitsEngine 20x10x8 > CIP_ScaleHeightIAREngine 20x5x8 > CIP_ScaleWidthIAREngine 10x5x8 > "
       "CIP_ScaleHeightPPREngine 10x4x8 > CIP_ScaleWidthPPREngine 8x4x8 > CIP_ErrorDiffusionConstType1Engine 8x4x1",
       [](const Values& in) { return halftone(area(area(in, 10, 5), 8, 4)); }},
  };
  uint32_t seed = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image in = netpbm_check::random_image(c.width, c.height, c.bits, 1, ++seed);
    Conversion r = rescon(in, c.new_width, c.new_height);
    ASSERT_EQ(r.outcome.code, 0u) << r.outcome.text;
    EXPECT_EQ(r.chain, c.chain);
    const Values expected = c.expected(values_of(in));
    EXPECT_EQ(r.outcome.image.bits, c.bits);
    EXPECT_EQ(r.outcome.image.width, expected.width);
    EXPECT_EQ(r.outcome.image.height, expected.height);
    EXPECT_EQ(values_of(r.outcome.image).v, expected.v);
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

// The same size answers the input itself, even one the conversion refuses.
TEST(ScaleRescon, SameSizeIsTheInput) {
  for (const Image& in : {netpbm_check::random_image(6, 4, 1, 1, 1), netpbm_check::random_image(6, 4, 8, 3, 2)}) {
    Conversion r = rescon(in, 6, 4);
    EXPECT_EQ(r.outcome.code, 0u) << r.outcome.text;
    EXPECT_TRUE(r.outcome.returned_input);
    EXPECT_EQ(r.outcome.image, in);
  }
}

TEST(ScaleRescon, Refusals) {
  struct Case {
    const char* what;
    sample_test::Image image;
    uint64_t width, height;
    uint32_t code;
  };
  const CIP_DataType* u = CIP_DataType_u_integer::instance();
  const CIP_DataType* s = CIP_DataType_s_integer::instance();
  const Case cases[] = {
      {"width 0", {6, 4, 8, 1, u}, 0, 4, 0x80800000u},
      {"height 0", {6, 4, 8, 1, u}, 6, 0, 0x80800000u},
      {"RGB", {6, 4, 8, 3, u}, 4, 3, 0x81000000u},
      {"two samples", {6, 4, 8, 2, u}, 4, 3, 0x81000000u},
      {"signed samples", {6, 4, 8, 1, s}, 4, 3, 0x81000000u},
      {"4 bits", {6, 4, 4, 1, u}, 4, 3, 0x81000000u},
      {"32 bits", {6, 4, 32, 1, u}, 4, 3, 0x81000000u},
      {"palette", {6, 4, 8, 1, u, true}, 4, 3, 0x81000000u},
      {"run-length coded", {6, 4, 1, 1, u, false, true}, 4, 3, 0x81000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t line = (uint64_t{c.image.bits} * c.image.samples * c.image.width + 7) / 8;
    const std::vector<uint8_t> data(c.image.encoded ? 8 * c.image.height : line * c.image.height, 0);
    sample_test::Outcome o = sample_test::run(c.image, data, [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ScaleRescon(m).engine(e, c.width, c.height);
    });
    EXPECT_FALSE(o.built);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.text, "CIP_ScaleRescon::engine()");
    EXPECT_EQ(o.leaked, 0u);
  }
  // The width step alone: a width of 0 would divide by zero.
  sample_test::Outcome o = sample_test::run({6, 4, 8, 1, u}, std::vector<uint8_t>(24), [](CIP_Manager* m, CIP_Engine* e) {
    return CIP_ScaleRescon(m).engine(e, uint64_t{0});
  });
  EXPECT_FALSE(o.built);
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_ScaleRescon::engine()");
  // A null input, to either form.
  for (int form = 0; form < 2; ++form) {
    uint64_t leaked = 0;
    {
      cip_test::TestManager manager(&leaked);
      CIP_ScaleRescon op(&manager);
      EXPECT_EQ(form == 0 ? op.engine(nullptr, 4, 3) : op.engine(nullptr, 4), nullptr);
      EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleRescon::engine()");
    }
    EXPECT_EQ(leaked, 0u);
  }
}

// The width step alone: whole factors only, the rest left for PP scaling.
TEST(ScaleRescon, WidthStep) {
  struct Case {
    uint64_t width;
    uint16_t bits;
    uint64_t new_width;
    const char* chain;
  } cases[] = {
      {12, 8, 4, "CIP_ScaleWidthIAREngine 4x2x8"},
      {12, 8, 5, "CIP_ScaleWidthIAREngine 6x2x8"},  // 12 / 5 = 2
      {12, 8, 7, "input"},                          // 12 / 7 = 1
      {12, 8, 23, "input"},                         // 23 / 12 = 1
      {4, 8, 9, "CIP_ScaleWidthIRE8xNBitsEngine 8x2x8"},
      {12, 1, 4, "CIP_Convert1To8xNBitsEngine 12x2x8 > CIP_ScaleWidthIAREngine 4x2x8"},
      {4, 1, 12, "CIP_ScaleWidthIRE1BitEngine 12x2x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " to " + std::to_string(c.new_width) + ", " + std::to_string(c.bits));
    std::string chain;
    netpbm_check::Outcome o = netpbm_check::run(
        {netpbm_check::random_image(c.width, 2, c.bits, 1, 5)}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
          CIP_Engine* out = CIP_ScaleRescon(m).engine(e[0], c.new_width);
          chain = chain_of(m, out, e[0]);
          return out;
        });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(chain, c.chain);
  }
}

// A scaler from the manager, used through the abstract interface.
TEST(ScaleRescon, PageScalerFromTheManager) {
  const Image in = netpbm_check::random_image(12, 9, 8, 1, 4);
  netpbm_check::Outcome o = netpbm_check::run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    CIP_Scale* scaler = m->create<CIP_ScaleRescon>();
    CIP_Engine* out = scaler ? scaler->engine(e[0], 4, 3) : nullptr;
    if (scaler) scaler->destroy();
    return out;
  });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.image, image_of(area(values_of(in), 4, 3), 8));
  EXPECT_EQ(o.leaked, 0u);
}

// Every allocation of the longest chain may fail: exhausted memory is
// reported, nothing leaks, nothing is read through a missing step.
TEST(ScaleRescon, MemoryFailures) {
  const Image in = netpbm_check::random_image(20, 10, 1, 1, 9);
  const Conversion whole = rescon(in, 8, 4);
  ASSERT_EQ(whole.outcome.code, 0u) << whole.outcome.text;
  const uint64_t total = whole.outcome.allocations;
  ASSERT_GT(total, 0u);
  for (uint64_t fail = 1; fail <= total; ++fail) {
    Conversion r = rescon(in, 8, 4, fail);
    if (r.outcome.code == 0)
      EXPECT_EQ(r.outcome.image, whole.outcome.image) << fail;
    else
      EXPECT_EQ(r.outcome.code & 0xFFFF0000u, 0x80010000u) << fail << " " << r.outcome.text;
    EXPECT_EQ(r.outcome.leaked, 0u) << fail;
  }
}

}  // namespace
