// The nearest-neighbour front door: which engine each size change is given to.
#include <gtest/gtest.h>

#include <string>

#include "codec/rle_test_util.h"
#include "core/scale/source/cip_scaleheightengine.h"
#include "core/scale/source/cip_scaleheightireengine.h"
#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scaleheightnnengine.h"
#include "core/scale/source/cip_scaleheightnntzrleengine.h"
#include "core/scale/source/cip_scalenn.h"
#include "core/scale/source/cip_scalenntzrle.h"
#include "core/scale/source/cip_scaleshrinknnengine.h"
#include "core/scale/source/cip_scalessengine.h"
#include "core/scale/source/cip_scalewidthengine.h"
#include "core/scale/source/cip_scalewidthire1bitengine.h"
#include "core/scale/source/cip_scalewidthire8xnbitsengine.h"
#include "core/scale/source/cip_scalewidthnn.h"
#include "core/scale/source/cip_scalewidthnnengine.h"
#include "core/scale/source/cip_scalewidthnntzrleengine.h"
#include "geometry/scale_reference.h"

using namespace cip;
using netpbm_check::Image;
using scale_reference::indices;
using scale_reference::nn_indices;
using scale_reference::pick_columns;
using scale_reference::pick_rows;

namespace {

// The class of the engine an operation answered.
std::string kind_of(CIP_Engine* e) {
  if (!e) return "null";
  if (dynamic_cast<CIP_ScaleSSEngine<uint8_t>*>(e)) return "SS8";
  if (dynamic_cast<CIP_ScaleSSEngine<uint16_t>*>(e)) return "SS16";
  if (dynamic_cast<CIP_ScaleShrinkNNEngine<uint8_t>*>(e)) return "ShrinkNN8";
  if (dynamic_cast<CIP_ScaleShrinkNNEngine<uint16_t>*>(e)) return "ShrinkNN16";
  if (dynamic_cast<CIP_ScaleWidthNNEngine*>(e)) return "WidthNN";
  if (dynamic_cast<CIP_ScaleHeightNNEngine*>(e)) return "HeightNN";
  if (dynamic_cast<CIP_ScaleWidthIRE1BitEngine*>(e)) return "WidthIRE1";
  if (dynamic_cast<CIP_ScaleWidthIRE8xNBitsEngine<uint8_t>*>(e)) return "WidthIRE8";
  if (dynamic_cast<CIP_ScaleWidthIRE8xNBitsEngine<uint16_t>*>(e)) return "WidthIRE16";
  if (dynamic_cast<CIP_ScaleHeightIREEngine*>(e)) return "HeightIRE";
  if (dynamic_cast<CIP_ScaleWidthNNTZRLEEngine*>(e)) return "WidthNNTZRLE";
  if (dynamic_cast<CIP_ScaleHeightNNTZRLEEngine*>(e)) return "HeightNNTZRLE";
  return "other";
}

struct Result {
  netpbm_check::Outcome outcome;
  std::string kind;
};

// One operation over one image; kind names the engine it answered with.
template <class Build>
Result front(const Image& in, const Build& build) {
  Result r;
  r.outcome = netpbm_check::run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    CIP_Engine* out = build(m, e[0]);
    r.kind = out == e[0] ? "input" : kind_of(out);
    return out;
  });
  return r;
}

Result scale_nn(const Image& in, uint64_t width, uint64_t height) {
  return front(in, [&](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleNN(m).engine(e, width, height); });
}

Result scale_width(const Image& in, uint64_t width) {
  return front(in, [&](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleWidthNN(m).engine(e, width); });
}

Result scale_height(const Image& in, uint64_t height) {
  return front(in, [&](CIP_Manager* m, CIP_Engine* e) { return CIP_ScaleHeightNN(m).engine(e, height); });
}

// The nearest-neighbour image in both directions.
Image nn_reference(const Image& in, uint64_t width, uint64_t height) {
  return pick_rows(pick_columns(in, nn_indices(in.width, width)), nn_indices(in.height, height));
}

Image random(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples = 1, uint32_t seed = 3) {
  return netpbm_check::random_image(width, height, bits, samples, seed);
}

}  // namespace

TEST(ScaleFront, SameSizeIsTheInput) {
  for (uint16_t bits : {1, 8, 16}) {
    Image in = random(10, 6, bits);
    Result r = scale_nn(in, 10, 6);
    EXPECT_EQ(r.kind, "input");
    EXPECT_EQ(r.outcome.image, in);
    EXPECT_EQ(scale_width(in, 10).kind, "input");
    EXPECT_EQ(scale_height(in, 6).kind, "input");
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

// Both sides shrinking: whole factors of 8- and 16-bit samples subsample the
// middle pixel of each cell; anything else is the one-engine reduction.
TEST(ScaleFront, BothSidesShrinking) {
  struct Case {
    uint64_t width, height, new_width, new_height;
    uint16_t bits, samples;
    const char* kind;
  } cases[] = {
      {1000, 600, 500, 200, 8, 1, "SS8"},
      {1000, 600, 500, 200, 1, 1, "ShrinkNN8"},
      {1000, 600, 500, 250, 8, 1, "ShrinkNN8"},
      {30, 12, 10, 4, 16, 3, "SS16"},
      {30, 12, 10, 5, 16, 1, "ShrinkNN16"},
      {30, 12, 7, 4, 8, 3, "ShrinkNN8"},
      {21, 20, 3, 5, 8, 4, "SS8"},
      {1000, 600, 333, 200, 8, 1, "ShrinkNN8"},
  };
  for (const Case& c : cases) {
    Image in = random(c.width, c.height, c.bits, c.samples);
    Result r = scale_nn(in, c.new_width, c.new_height);
    ASSERT_EQ(r.outcome.code, 0u) << r.outcome.text;
    EXPECT_EQ(r.kind, c.kind) << c.width << "x" << c.height << " to " << c.new_width << "x" << c.new_height;
    Image expected = nn_reference(in, c.new_width, c.new_height);
    if (std::string(c.kind).substr(0, 2) == "SS") {
      // Factors nx, ny with the phases nx / 2, ny / 2.
      uint64_t nx = c.width / c.new_width, ny = c.height / c.new_height;
      expected = pick_rows(pick_columns(in, indices(c.new_width, [&](uint64_t i) { return nx / 2 + i * nx; })),
                           indices(c.new_height, [&](uint64_t j) { return ny / 2 + j * ny; }));
    }
    EXPECT_EQ(r.outcome.image, expected) << c.width << "x" << c.height << " to " << c.new_width << "x" << c.new_height;
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

// Otherwise two passes: a shrinking height first, else the width first; the
// kind is that of the second pass, or of the first when the second has
// nothing to do.
TEST(ScaleFront, OnePassPerDirection) {
  struct Case {
    uint64_t new_width, new_height;
    uint16_t bits;
    const char* kind;
  } cases[] = {
      {5, 6, 8, "WidthNN"},       // width shrinks, height stays: the height pass answers its input
      {15, 4, 8, "WidthNN"},      // height shrinks, width grows: height first
      {20, 4, 1, "WidthIRE1"},    // the same with a doubled width
      {5, 9, 8, "HeightNN"},      // height grows: width first
      {15, 18, 16, "HeightIRE"},  // both grow, the height by 3
      {20, 9, 8, "HeightNN"},     // width doubles, height grows by 1.5
      {10, 4, 1, "HeightNN"},     // only the height shrinks
  };
  for (const Case& c : cases) {
    Image in = random(10, 6, c.bits, 1, 17);
    Result r = scale_nn(in, c.new_width, c.new_height);
    ASSERT_EQ(r.outcome.code, 0u) << r.outcome.text;
    EXPECT_EQ(r.kind, c.kind) << c.new_width << "x" << c.new_height;
    EXPECT_EQ(r.outcome.image, nn_reference(in, c.new_width, c.new_height)) << c.new_width << "x" << c.new_height;
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
}

// Whole multiples repeat pixels or lines; other sizes go to the
// nearest-neighbour engines.
TEST(ScaleFront, WholeMultiplesGoToIntegerRatio) {
  struct Case {
    bool width;
    uint64_t size;
    uint16_t bits;
    const char* kind;
  } cases[] = {
      {true, 20, 8, "WidthIRE8"}, {true, 20, 1, "WidthIRE1"}, {true, 30, 16, "WidthIRE16"}, {true, 15, 8, "WidthNN"},
      {true, 15, 1, "WidthNN"},   {true, 7, 8, "WidthNN"},    {false, 12, 8, "HeightIRE"},  {false, 18, 1, "HeightIRE"},
      {false, 9, 16, "HeightNN"}, {false, 4, 8, "HeightNN"},
  };
  for (const Case& c : cases) {
    Image in = random(10, 6, c.bits, 1, 23);
    Result r = c.width ? scale_width(in, c.size) : scale_height(in, c.size);
    ASSERT_EQ(r.outcome.code, 0u) << r.outcome.text;
    EXPECT_EQ(r.kind, c.kind) << c.width << " " << c.size << " " << c.bits;
    Image expected = c.width ? pick_columns(in, nn_indices(10, c.size)) : pick_rows(in, nn_indices(6, c.size));
    EXPECT_EQ(r.outcome.image, expected) << c.width << " " << c.size << " " << c.bits;
  }
  // Through the two-direction operation too: doubling the width is an
  // integer-ratio enlargement by 2, 1.5 times the width the NN engine.
  EXPECT_EQ(scale_nn(random(10, 6, 8), 20, 6).kind, "WidthIRE8");
  EXPECT_EQ(scale_nn(random(10, 6, 8), 15, 6).kind, "WidthNN");
}

TEST(ScaleFront, RunLengthInputGoesToRunLengthScaling) {
  using namespace rle_test;
  std::vector<uint8_t> image = random_image(20, 10, 5);
  Lines lines;
  for (uint64_t y = 0; y < 10; ++y) lines.push_back(runs_of_row(image.data() + y * row_bytes(20), 20));
  auto tz = [](CIP_Header& h) { tz_header(h, 20, 10); };
  struct Case {
    uint64_t width, height;
    const char* kind;
  } cases[] = {{10, 5, "WidthNNTZRLE"}, {40, 20, "HeightNNTZRLE"}, {20, 5, "HeightNNTZRLE"}, {20, 10, "input"}};
  for (const Case& c : cases) {
    std::string kind;
    Outcome o = run(tz, stream_of(lines), [&](CIP_Manager* m, CIP_Engine* e) {
      CIP_Engine* out = CIP_ScaleNN(m).engine(e, c.width, c.height);
      kind = out == e ? "input" : kind_of(out);
      return out;
    });
    Outcome direct = run(tz, stream_of(lines), [&](CIP_Manager* m, CIP_Engine* e) {
      return CIP_ScaleNNTZRLE(m).engine(e, c.width, c.height);
    });
    EXPECT_EQ(kind, c.kind) << c.width << "x" << c.height;
    EXPECT_EQ(o.code, 0u) << o.text;
    EXPECT_EQ(o.encode, CIP_EncodeType_tz_rle::instance());
    EXPECT_EQ(o.bytes, direct.bytes);
  }
}

TEST(ScaleFront, Errors) {
  {
    cip_test::TestManager manager;
    EXPECT_EQ(CIP_ScaleNN(&manager).engine(nullptr, 5, 5), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleNN::engine()");
  }
  {
    cip_test::TestManager manager;
    EXPECT_EQ(CIP_ScaleWidthNN(&manager).engine(nullptr, 5), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleWidthNN::engine()");
  }
  {
    cip_test::TestManager manager;
    EXPECT_EQ(CIP_ScaleHeightNN(&manager).engine(nullptr, 5), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_ScaleHeightNN::engine()");
  }
  // A size of 0 is a whole multiple: the integer-ratio engine refuses factor 0.
  // Both sizes 0 shrink both sides and reach the one-engine reduction.
  struct Case {
    uint64_t width, height;
    uint16_t bits;
    const char* text;
  } cases[] = {
      {0, 6, 8, "CIP_ScaleWidthIRE8xNBitsEngine::initiate()"},
      {0, 6, 1, "CIP_ScaleWidthIRE1BitEngine::initiate()"},
      {10, 0, 8, "CIP_ScaleHeightIREEngine::initiate()"},
      {0, 0, 8, "CIP_ScaleShrinkNNEngine::initiate()"},
      // The height pass fails first; the width pass then reports a null input
      // but the first error stays.
      {15, 0, 8, "CIP_ScaleHeightIREEngine::initiate()"},
  };
  for (const Case& c : cases) {
    Result r = scale_nn(random(10, 6, c.bits), c.width, c.height);
    EXPECT_EQ(r.kind, "null");
    EXPECT_EQ(r.outcome.code, 0x80800000u) << c.text;
    EXPECT_EQ(r.outcome.text, c.text);
    EXPECT_EQ(r.outcome.leaked, 0u);
  }
  // The engine bases refuse a size of 0 themselves.
  Image in = random(10, 6, 8);
  netpbm_check::Outcome o = netpbm_check::run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return scale_reference::BuildEngine<CIP_ScaleWidthNNEngine>(m).engine(e[0], uint64_t{0});
  });
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_ScaleWidthEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
  o = netpbm_check::run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    return scale_reference::BuildEngine<CIP_ScaleHeightNNEngine>(m).engine(e[0], uint64_t{0});
  });
  EXPECT_EQ(o.code, 0x80800000u);
  EXPECT_EQ(o.text, "CIP_ScaleHeightEngine::initiate()");
  EXPECT_EQ(o.leaked, 0u);
}

// The page scaler: a CIP_ScaleNN taken from the manager and used through the
// abstract interface.
TEST(ScaleFront, PageScalerFromTheManager) {
  Image in = random(12, 8, 8);
  netpbm_check::Outcome o = netpbm_check::run({in}, [](CIP_Manager* m, std::vector<CIP_Engine*>& e) {
    CIP_Scale* scaler = m->create<CIP_ScaleNN>();
    CIP_Engine* out = scaler ? scaler->engine(e[0], 18, 4) : nullptr;
    if (scaler) scaler->destroy();
    return out;
  });
  EXPECT_EQ(o.code, 0u) << o.text;
  EXPECT_EQ(o.image, nn_reference(in, 18, 4));
  EXPECT_EQ(o.leaked, 0u);
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    manager.memory_manager().fail_allocation(1);
    EXPECT_EQ(manager.create<CIP_ScaleNN>(), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()) & 0xFFFF0000u, 0x80010000u);
  }
  EXPECT_EQ(leaked, 0u);
}

// Every allocation of a two-pass build and run may fail without a leak.
TEST(ScaleFront, MemoryFailures) {
  Image in = random(10, 6, 8);
  auto build = [](CIP_Manager* m, std::vector<CIP_Engine*>& e) { return CIP_ScaleNN(m).engine(e[0], 15, 4); };
  const uint64_t total = netpbm_check::run({in}, build).allocations;
  ASSERT_GT(total, 0u);
  for (uint64_t fail = 1; fail <= total; ++fail) {
    netpbm_check::Outcome o = netpbm_check::run({in}, build, fail);
    // A failure the job recovers from must still give the right image.
    if (o.code == 0)
      EXPECT_EQ(o.image, nn_reference(in, 15, 4)) << fail;
    else
      EXPECT_EQ(o.code & 0xFFFF0000u, 0x80010000u) << fail << " " << o.text;
    EXPECT_EQ(o.leaked, 0u) << fail;
  }
}
