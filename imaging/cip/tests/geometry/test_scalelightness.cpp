// Lightness-preserving scaling: every output pixel is a copy of the lightest or
// darkest source pixel of its area.
#include <gtest/gtest.h>

#include <random>

#include "codec/rle_test_util.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/scale/source/cip_scaleand.h"
#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scaleor.h"
#include "geometry/scale_reference.h"
#include "scalelightness/source/cip_scalelightness.h"
#include "scalelightness/source/cip_scalelightness8xnr.h"
#include "scalelightness/source/cip_scalelightness8xnrengine.h"
#include "scalelightness/source/cip_scalemaxlightness.h"
#include "scalelightness/source/cip_scaleminlightness.h"

using namespace cip;
using netpbm_check::Image;

namespace {

typedef std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*)> Build;

netpbm_check::Outcome run_one(const Image& in, const Build& build) {
  return netpbm_check::run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return build(m, e[0]); });
}

// Cell boundaries: trunc(x + 0.5) with x summed by repeated addition.
std::vector<uint64_t> bounds(uint64_t old_size, uint64_t new_size) {
  std::vector<uint64_t> b;
  double step = static_cast<double>(old_size) / static_cast<double>(new_size), x = 0;
  for (uint64_t k = 0; k <= new_size; ++k, x += step) b.push_back(static_cast<uint64_t>(x + 0.5));
  return b;
}

// Each output pixel is the colour of the first pixel in line order (top line
// first, then leftmost) whose lightness is its area's maximum or minimum.
Image reduce(const Image& colour, const Image& light, uint64_t width, uint64_t height, bool darkest) {
  Image out{width, height, 8, colour.samples, {}};
  out.data.resize(out.line_bytes() * height);
  std::vector<uint64_t> cols = bounds(colour.width, width), rows = bounds(colour.height, height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x) {
      uint64_t best_x = cols[x], best_y = rows[y];
      for (uint64_t sy = rows[y]; sy < rows[y + 1]; ++sy)
        for (uint64_t sx = cols[x]; sx < cols[x + 1]; ++sx) {
          uint8_t g = light.data[sy * light.width + sx], e = light.data[best_y * light.width + best_x];
          if (darkest ? g < e : g > e) best_x = sx, best_y = sy;
        }
      std::memcpy(&out.data[(y * width + x) * colour.samples],
                  &colour.data[(best_y * colour.width + best_x) * colour.samples], colour.samples);
    }
  return out;
}

// The gray form of an image as the library converts it.
Image gray_of(const Image& in) {
  netpbm_check::Outcome o = run_one(
      in, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ColorSpace(m).engine(e, CIP_ColorType_gray::instance()); });
  EXPECT_EQ(o.code, 0u) << o.text;
  return o.image;
}

// Samples drawn from a few values, so that ties are common.
Image few_values(uint64_t width, uint64_t height, uint16_t samples, uint32_t seed, int values) {
  Image im{width, height, 8, samples, {}};
  std::mt19937 rng(seed);
  im.data.resize(im.line_bytes() * height);
  for (auto& b : im.data) b = static_cast<uint8_t>(rng() % values * (255 / (values - 1)));
  return im;
}

CIP_Engine* front(CIP_Manager* m, CIP_Engine* e, uint64_t w, uint64_t h, bool darkest) {
  return CIP_ScaleLightness(m, darkest ? 1 : 0).engine(e, w, h);
}

}  // namespace

// Gray and RGB reductions, with many ties in lightness.
TEST(ScaleLightness, ReductionKeepsExtremePixel) {
  struct Case {
    uint64_t old_width, old_height, width, height;
    uint16_t samples;
  } cases[] = {{10, 9, 4, 3, 1},  {37, 20, 11, 7, 1}, {64, 5, 63, 2, 1}, {9, 30, 9, 4, 1},
               {30, 12, 7, 12, 1}, {23, 17, 5, 6, 3},  {40, 9, 13, 9, 3}, {16, 16, 1, 1, 3}};
  uint32_t seed = 1;
  for (const Case& c : cases)
    for (bool darkest : {false, true}) {
      Image in = c.samples == 1 ? few_values(c.old_width, c.old_height, 1, seed++, 4)
                                : netpbm_check::random_image(c.old_width, c.old_height, 8, 3, seed++);
      if (c.samples == 3)  // a few colours, many of equal lightness
        for (auto& b : in.data) b &= 0xC0;
      Image light = c.samples == 1 ? in : gray_of(in);
      netpbm_check::Outcome o =
          run_one(in, [&](CIP_Manager* m, CIP_Engine* e) { return front(m, e, c.width, c.height, darkest); });
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.leaked, 0u);
      EXPECT_EQ(o.image, reduce(in, light, c.width, c.height, darkest))
          << darkest << " " << c.old_width << "x" << c.old_height << " to " << c.width << "x" << c.height;
    }
}

// Two colours of equal lightness never mix: the earlier pixel in line order
// is copied.
TEST(ScaleLightness, TiesKeepTheEarliestPixel) {
  Image colour = netpbm_check::random_image(12, 8, 8, 3, 5);
  Image flat = netpbm_check::filled(12, 8, 8, 1, 100);
  for (bool darkest : {false, true}) {
    netpbm_check::Outcome o = netpbm_check::run({colour, flat}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      return CIP_ScaleLightness8xNR(m).engine(e[0], e[1], 4, 2, darkest);
    });
    EXPECT_EQ(o.code, 0u) << o.text;
    // Areas of 3 x 4 pixels: each takes its top left pixel.
    EXPECT_EQ(o.image, scale_reference::pick_rows(scale_reference::pick_columns(colour, {0, 3, 6, 9}), {0, 4}));
  }
  // The lightest value appears first on the second line at column 0 and on the
  // first line at column 2: the first line wins.
  Image light = netpbm_check::filled(3, 2, 8, 1, 10);
  light.data[2] = 200;
  light.data[3] = 200;
  Image rgb = netpbm_check::random_image(3, 2, 8, 3, 6);
  netpbm_check::Outcome o = netpbm_check::run({rgb, light}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return CIP_ScaleLightness8xNR(m).engine(e[0], e[1], 1, 1, 0);
  });
  EXPECT_EQ(o.image.data, std::vector<uint8_t>(rgb.data.begin() + 6, rgb.data.begin() + 9));
}

// Directions that grow are enlarged by nearest neighbour first.
TEST(ScaleLightness, GrowingDirections) {
  Image in = few_values(30, 7, 1, 8, 5);
  for (bool darkest : {false, true}) {
    // Width shrinking, height growing: rows are repeated, then each row reduced.
    netpbm_check::Outcome o = run_one(in, [&](CIP_Manager* m, CIP_Engine* e) { return front(m, e, 8, 17, darkest); });
    Image tall = scale_reference::pick_rows(in, scale_reference::nn_indices(7, 17));
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, reduce(tall, tall, 8, 17, darkest));
    // Both growing: the nearest-neighbour enlargement itself.
    o = run_one(in, [&](CIP_Manager* m, CIP_Engine* e) { return front(m, e, 45, 20, darkest); });
    netpbm_check::Outcome nn = run_one(in, [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleNN(m).engine(e, 45, 20); });
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.image, nn.image);
  }
}

// 1-bit images: where 1 is white (gray) the lightest is OR and the darkest AND;
// where 1 is black they swap.
TEST(ScaleLightness, OneBitByOrAnd) {
  std::vector<uint8_t> data = rle_test::random_image(45, 20, 3, 0.5, 3);
  for (const CIP_ColorType* type : {CIP_ColorType_gray::instance(), CIP_ColorType_gray_reverse::instance()}) {
    auto setup = [type](CIP_Header& h) {
      cip_test::make_header(h, 45, 20, 1, 1);
      h.color_type(type);
    };
    const bool one_is_white = type == CIP_ColorType_gray::instance();
    rle_test::Outcome any = rle_test::run(setup, data, [](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ScaleOR(m).engine(e, 16, 7);
    });
    rle_test::Outcome all = rle_test::run(setup, data, [](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ScaleAND(m).engine(e, 16, 7);
    });
    ASSERT_NE(any.bytes, all.bytes);
    for (bool darkest : {false, true}) {
      rle_test::Outcome o =
          rle_test::run(setup, data, [&](CIP_Manager* m, CIP_Engine* e) { return front(m, e, 16, 7, darkest); });
      EXPECT_EQ(o.code, 0u) << o.text;
      EXPECT_EQ(o.bytes, darkest == one_is_white ? all.bytes : any.bytes) << type->name() << " " << darkest;
    }
  }
}

TEST(ScaleLightness, SameSizeIsTheInput) {
  Image in = netpbm_check::random_image(6, 4, 8, 3, 2);
  const Build builds[] = {
      [](CIP_Manager* m, CIP_Engine* e) { return front(m, e, 6, 4, false); },
      [](CIP_Manager* m, CIP_Engine* e) { return front(m, e, 6, 4, true); },
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleMaxLightness(m).engine(e, 6, 4); },
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleMinLightness(m).engine(e, 6, 4); },
      [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleLightness8xNR(m).engine(e, e, 6, 4, 0); },
  };
  for (const Build& b : builds) {
    netpbm_check::Outcome o = run_one(in, b);
    EXPECT_TRUE(o.returned_input);
    EXPECT_EQ(o.code, 0u) << o.text;
  }
  // The page scaler made from the manager.
  cip_test::TestManager manager;
  CIP_ScaleLightness* scaler = manager.create<CIP_ScaleLightness>(uint8_t{1});
  ASSERT_NE(scaler, nullptr);
  scaler->destroy();
}

TEST(ScaleLightness, Refusals) {
  const char* const texts[] = {"CIP_ScaleLightness::engine()", "CIP_ScaleMaxLightness::engine()",
                               "CIP_ScaleMinLightness::engine()"};
  auto op = [](int i, CIP_Manager* m, CIP_Engine* e) {
    return i == 0 ? front(m, e, 3, 3, true)
                  : i == 1 ? CIP_ScaleMaxLightness(m).engine(e, 3, 3) : CIP_ScaleMinLightness(m).engine(e, 3, 3);
  };
  const std::function<void(CIP_Header&)> ineligible[] = {
      [](CIP_Header& h) { cip_test::make_header(h, 8, 8, 16, 1); },
      [](CIP_Header& h) { cip_test::make_header(h, 8, 8, 1, 3); },
      [](CIP_Header& h) { rle_test::tz_header(h, 8, 8); },
      [](CIP_Header& h) {
        cip_test::make_header(h, 8, 8, 8, 1);
        h.data_type(CIP_DataType_s_integer::instance());
      },
      [](CIP_Header& h) {
        cip_test::make_header(h, 8, 8, 8, 1);
        h.color_type(CIP_ColorType_s_rgb::instance());
        h.palette().bits = 8;
        h.palette().channels = 3;
        h.palette().entries = 2;
        const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
        h.palette().value(table, sizeof table);
      },
  };
  for (int i = 0; i < 3; ++i) {
    {
      cip_test::TestManager manager;
      EXPECT_EQ(op(i, &manager, nullptr), nullptr);
      EXPECT_STATUS(manager, 0x80800000u, texts[i]);
    }
    for (const auto& setup : ineligible) {
      rle_test::Outcome o = rle_test::run(setup, std::vector<uint8_t>(400, 0),
                                          [&](CIP_Manager* m, CIP_Engine* e) { return op(i, m, e); });
      EXPECT_FALSE(o.built);
      EXPECT_EQ(o.code, 0x81000000u);
      EXPECT_EQ(o.text, texts[i]);
      EXPECT_EQ(o.leaked, 0u);
    }
  }
  {
    cip_test::TestManager manager;
    EXPECT_EQ(CIP_ScaleLightness8xNR(&manager).engine(nullptr, nullptr, 3, 3, 0), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleLightness8xNR::engine()");
  }
  // The reduction engine: sizes it cannot reduce to, and inputs that do not match.
  Image rgb = netpbm_check::random_image(10, 6, 8, 3, 1);
  Image gray = netpbm_check::random_image(10, 6, 8, 1, 2);
  struct Case {
    Image light;
    uint64_t width, height;
    uint32_t code;
  } cases[] = {
      {gray, 0, 3, 0x80800000u},
      {gray, 5, 0, 0x80800000u},
      {gray, 11, 3, 0x80800000u},
      {gray, 5, 7, 0x80800000u},
      {rgb, 5, 3, 0x81000000u},
      {netpbm_check::random_image(10, 5, 8, 1, 3), 5, 3, 0x81000000u},
      {netpbm_check::random_image(9, 6, 8, 1, 3), 5, 3, 0x81000000u},
      {netpbm_check::random_image(10, 6, 16, 1, 3), 5, 3, 0x81000000u},
  };
  for (const Case& c : cases) {
    netpbm_check::Outcome o = netpbm_check::run({rgb, c.light}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
      return CIP_ScaleLightness8xNR(m).engine(e[0], e[1], c.width, c.height, 0);
    });
    EXPECT_EQ(o.code, c.code) << c.width << "x" << c.height;
    EXPECT_EQ(o.text, "CIP_ScaleLightness8xNREngine::initiate()");
    EXPECT_EQ(o.leaked, 0u);
  }
}

// Every allocation of a build and run may fail without a leak.
TEST(ScaleLightness, MemoryFailures) {
  Image in = netpbm_check::random_image(20, 9, 8, 3, 4);
  Build build = [](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleMinLightness(m).engine(e, 7, 12); };
  netpbm_check::Outcome clean = run_one(in, build);
  ASSERT_EQ(clean.code, 0u) << clean.text;
  scale_reference::expect_allocation_failures(in, CIP_DataType_u_integer::instance(), build, clean.image.data);
}
