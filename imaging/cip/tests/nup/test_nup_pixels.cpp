// Whole N-up runs: sheet pixels against a reference built here and against netpbm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/appendmargin/source/cip_constantcolor.h"
#include "core/scale/source/cip_scalenn.h"
#include "nup/source/cip_nup.h"
#include "nup/source/cip_nupelement.h"
#include "nup/source/cip_nupoption.h"
#include "pixel/netpbm_check.h"
#include "scalelightness/source/cip_scalelightness.h"
#include "scalerescon/source/cip_scalerescon.h"

using namespace cip;
using netpbm_check::Image;

namespace {

// Composes N-up sheets with CIP_Nup from small random pages and checks them against sheets pasted
// together here pixel by pixel and, for the 2-up and 4-up layouts, against a netpbm pipeline too.
// Each test builds its pipeline in a lambda that netpbm_check::run calls with a manager and one
// engine per page. Run drains the answered engine only after the lambda has returned, so scalers,
// options and lists local to the lambda are gone before the first line is pulled. The last test
// repeats one run with a single failing allocation each time.
uint32_t sample(const Image& im, uint64_t x, uint64_t y, uint16_t s) {
  const uint8_t* line = im.data.data() + y * im.line_bytes();
  // The first pixel is the most significant bit, and s is ignored: x = 10 reads byte 1, shifted
  // right by 5. Other depths are read as one byte per sample, so this holds for 8 bits but not for
  // 16.
  if (im.bits == 1) return (line[x / 8] >> (7 - x % 8)) & 1u;
  return line[x * im.samples + s];
}

void put(Image& im, uint64_t x, uint64_t y, uint16_t s, uint32_t v) {
  uint8_t* line = im.data.data() + y * im.line_bytes();
  if (im.bits == 1) {
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
    // Changes one bit and keeps its seven neighbours: x = 10 gives the mask 0x20 in byte 1.
    line[x / 8] = static_cast<uint8_t>(v ? line[x / 8] | bit : line[x / 8] & ~bit);
  } else {
    line[x * im.samples + s] = static_cast<uint8_t>(v);
  }
}

Image blank(const Image& like, uint64_t width, uint64_t height) {
  Image im{width, height, like.bits, like.samples, {}};
  // Clears the pad bits as well, which put does not touch while x stays below the width. Image
  // equality compares whole bytes, so a 1-bit line of 10 pixels must end in six zero bits to match
  // a cleaned one.
  im.data.assign(im.line_bytes() * height, 0);
  return im;
}

// A quarter turn clockwise: (x, y) goes to line x, column height - 1 - y.
Image turn_cw(const Image& in) {
  Image out = blank(in, in.height, in.width);
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t x = 0; x < in.width; ++x)
      for (uint16_t s = 0; s < in.samples; ++s) put(out, in.height - 1 - y, x, s, sample(in, x, y, s));
  return out;
}

Image enlarge(const Image& in, uint64_t k) {
  Image out = blank(in, in.width * k, in.height * k);
  // Walks the output and divides back, so every output pixel is set exactly once: with k = 2,
  // columns 0 and 1 both read input column 0.
  for (uint64_t y = 0; y < out.height; ++y)
    for (uint64_t x = 0; x < out.width; ++x)
      for (uint16_t s = 0; s < in.samples; ++s) put(out, x, y, s, sample(in, x / k, y / k, s));
  return out;
}

// Nothing is clipped: the page must lie wholly inside the sheet and share its bits and samples,
// because put writes through a raw pointer.
void paste(Image& sheet, const Image& page, uint64_t left, uint64_t top) {
  for (uint64_t y = 0; y < page.height; ++y)
    for (uint64_t x = 0; x < page.width; ++x)
      for (uint16_t s = 0; s < page.samples; ++s) put(sheet, left + x, top + y, s, sample(page, x, y, s));
}

Image fill(const Image& like, uint64_t width, uint64_t height, const std::vector<uint32_t>& colour) {
  Image im = blank(like, width, height);
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x)
      for (uint16_t s = 0; s < like.samples; ++s) put(im, x, y, s, colour[s]);
  return im;
}

// A constant sheet of the pages' format, as the TIFF libraries make it.
CIP_Engine* constant_sheet(CIP_Manager* m, const CIP_Engine* page, uint64_t width, uint64_t height,
                           const std::vector<uint32_t>& colour) {
  CIP_Header header(m);
  // Copying the page's header first gives the sheet the same sample format as the pages; only the
  // size is then replaced.
  header = *page->header();
  header.width = width;
  header.height = height;
  CIP_Vector<unsigned int> values(m);
  for (uint32_t v : colour) values.push_back(v);
  return CIP_ConstantColor(m).engine(&header, values);
}

// Counts the pages it scales, so a per-page scaler can be seen at work.
class CountingScale : public CIP_Scale {
 public:
  explicit CountingScale(CIP_Manager* m) : CIP_Scale(m), inner_(m) {}
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override {
    // Counted while the pipeline is built, not while lines are pulled, so the totals are final
    // once CIP_Nup has answered.
    ++calls;
    return inner_.engine(input, width, height);
  }
  int calls = 0;

 private:
  CIP_ScaleNN inner_;
};

// std::system runs plain sh, which need not know the <( ) process substitution used by the
// scripts. The script stands in single quotes and so must not contain one itself.
std::string bash(const std::string& script) { return "bash -c '" + script + "'"; }

struct Format {
  uint16_t bits;
  uint16_t samples;
  // One value per sample, since fill indexes it by sample number.
  std::vector<uint32_t> sheet_colour;
};

std::string format_name(const ::testing::TestParamInfo<Format>& info) {
  // Gives names such as 8bit3samples; gtest accepts only letters, digits and underscores here, and
  // the names must differ within the suite.
  return std::to_string(info.param.bits) + "bit" + std::to_string(info.param.samples) + "samples";
}

class NupTwoUp : public ::testing::TestWithParam<Format> {};

TEST_P(NupTwoUp, PortraitPagesTurnedIntoWideCells) {
  const Format& f = GetParam();
  const std::vector<Image> pages = {netpbm_check::random_image(6, 10, f.bits, f.samples, 11),
                                    netpbm_check::random_image(6, 10, f.bits, f.samples, 12)};
  netpbm_check::Outcome out = netpbm_check::run(pages, [&](CIP_Manager* m, std::vector<CIP_Engine*>& in) {
    CIP_ScaleNN scaler(m);
    // The counts are rows, then columns: 2 and 1 split the 10 x 12 sheet into two cells of 10 x 6,
    // one above the other.
    CIP_NupOption option(m, 2, 1, {}, &scaler);
    // The expected sheet takes this code as a clockwise quarter turn, after which a 6 x 10 page
    // fills its 10 x 6 cell exactly.
    option.rotate_code = 1;
    CIP_Vector<CIP_Engine*> list(m);
    for (CIP_Engine* e : in) list.push_back(e);
    return CIP_Nup(m).engine(constant_sheet(m, in[0], 10, 12, f.sheet_colour), list, option);
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);

  Image expected = fill(pages[0], 10, 12, f.sheet_colour);
  paste(expected, turn_cw(pages[0]), 0, 0);
  paste(expected, turn_cw(pages[1]), 0, 6);
  EXPECT_EQ(out.image, expected);
  Image tool = netpbm_check::run_tool(bash("pnmcat -tb <(pamflip -cw {0}) <(pamflip -cw {1})"), pages);
  // A failed tool run answers an empty Image of width 0, so this tells a missing or failing netpbm
  // from a real pixel difference.
  ASSERT_EQ(tool.width, 10u) << "netpbm run failed";
  EXPECT_EQ(out.image, tool);
}

// The 1-bit sheet colour has to be 0 here: this test compares without clean_pad, and a colour of 1
// would also set the pad bits of the 10-pixel lines.
INSTANTIATE_TEST_SUITE_P(Pixels, NupTwoUp,
                         ::testing::Values(Format{1, 1, {0}}, Format{8, 1, {200}}, Format{8, 3, {200, 100, 50}}),
                         format_name);

class NupFourUp : public ::testing::TestWithParam<Format> {};

// Pages of 5 x 3 doubled into 10 x 6 cells inside margins and gaps; page 1 is
// missing and page 4 has no cell.
TEST_P(NupFourUp, ScaledPagesAndAnEmptyCell) {
  const Format& f = GetParam();
  std::vector<Image> pages;
  for (uint32_t i = 0; i < 5; ++i) pages.push_back(netpbm_check::random_image(5, 3, f.bits, f.samples, 20 + i));
  int option_calls = 0;
  int own_calls = 0;
  netpbm_check::Outcome out = netpbm_check::run(pages, [&](CIP_Manager* m, std::vector<CIP_Engine*>& in) {
    CountingScale scaler(m);
    CountingScale own(m);
    CIP_NupOption option(m, 2, 2, {1, 2, 2, 1, 3, 1}, &scaler);
    CIP_Vector<CIP_Engine*> list(m);
    for (CIP_Engine* e : in) list.push_back(e);
    list[1] = nullptr;
    // One pair per cell; a pair of nulls leaves the page to the option's scaler.
    CIP_Vector<CIP_NupPageScaler> scalers(m, 4, CIP_NupPageScaler{nullptr, nullptr});
    scalers[3].second = &own;
    CIP_Engine* e = CIP_Nup(m).engine(constant_sheet(m, in[0], 26, 16, f.sheet_colour), list, option, &scalers);
    // Read here because both scalers end with the lambda.
    option_calls = scaler.calls;
    own_calls = own.calls;
    return e;
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);
  // A 1-bit constant sheet carries its colour into the pad bits; only pixels count.
  out.image = netpbm_check::clean_pad(out.image);
  // Pages 0 and 2 use the option's scaler and page 3 its own. The null page and the fifth page,
  // which has no cell, reach neither.
  EXPECT_EQ(option_calls, 2);
  EXPECT_EQ(own_calls, 1);

  const Image sheet = fill(pages[0], 26, 16, f.sheet_colour);
  Image expected = sheet;
  paste(expected, enlarge(pages[0], 2), 2, 1);
  paste(expected, enlarge(pages[2], 2), 2, 8);
  paste(expected, enlarge(pages[3], 2), 15, 8);
  EXPECT_EQ(out.image, expected);
  // The sheet is {0}, so the numbers are one ahead of the pages: {1} is pages[0] and {3} is
  // pages[2]. The second and third pnmpaste take the sheet so far from standard input.
  Image tool = netpbm_check::run_tool(
      bash("pnmpaste <(pamenlarge 2 {1}) 2 1 {0} | pnmpaste <(pamenlarge 2 {3}) 2 8 | "
           "pnmpaste <(pamenlarge 2 {4}) 15 8"),
      {sheet, pages[0], pages[1], pages[2], pages[3]});
  ASSERT_EQ(tool.width, 26u) << "netpbm run failed";
  EXPECT_EQ(out.image, tool);
}

INSTANTIATE_TEST_SUITE_P(Pixels, NupFourUp,
                         ::testing::Values(Format{1, 1, {1}}, Format{8, 1, {200}}, Format{8, 3, {200, 100, 50}}),
                         format_name);

// The scalers the TIFF libraries hand in: each composes a full sheet, and the
// cell without a page keeps the sheet colour.
struct ScalerCase {
  const char* name;
  uint16_t bits;
  // Answers a scaler created on the manager, which the test must destroy itself.
  std::function<CIP_Scale*(CIP_Manager*)> make;
};

class NupPageScalers : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(NupPageScalers, EmptyCellKeepsTheSheetColour) {
  const ScalerCase& c = GetParam();
  // The page is larger than its 20 x 30 cell, so each scaler really has to reduce it.
  const std::vector<Image> pages = {netpbm_check::random_image(30, 40, c.bits, 1, 5)};
  netpbm_check::Outcome out = netpbm_check::run(pages, [&](CIP_Manager* m, std::vector<CIP_Engine*>& in) {
    CIP_Scale* scaler = c.make(m);
    CIP_NupOption option(m, 1, 2, {}, scaler);
    CIP_Vector<CIP_Engine*> list(m);
    list.push_back(in[0]);
    CIP_Engine* e = CIP_Nup(m).engine(constant_sheet(m, in[0], 40, 30, {1}), list, option);
    // Destroyed before the sheet is drained, so this also checks that the composed engine no
    // longer needs its scaler.
    scaler->destroy();
    return e;
  });
  ASSERT_EQ(out.code, 0u) << out.text;
  EXPECT_EQ(out.leaked, 0u);
  ASSERT_EQ(out.image.width, 40u);
  ASSERT_EQ(out.image.height, 30u);
  // Columns 20 to 39 are the second cell, which got no page. The first cell is not compared, as
  // its pixels depend on the scaler.
  for (uint64_t y = 0; y < 30; ++y)
    for (uint64_t x = 20; x < 40; ++x) ASSERT_EQ(sample(out.image, x, y, 0), 1u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, NupPageScalers,
    ::testing::Values(ScalerCase{"NN", 1, [](CIP_Manager* m) -> CIP_Scale* { return m->create<CIP_ScaleNN>(); }},
                      ScalerCase{"Lightness", 1,
                                 [](CIP_Manager* m) -> CIP_Scale* { return m->create<CIP_ScaleLightness>(1); }},
                      ScalerCase{"Rescon1Bit", 1,
                                 [](CIP_Manager* m) -> CIP_Scale* { return m->create<CIP_ScaleRescon>(); }},
                      ScalerCase{"Rescon8Bit", 8,
                                 [](CIP_Manager* m) -> CIP_Scale* { return m->create<CIP_ScaleRescon>(); }}),
    [](const ::testing::TestParamInfo<ScalerCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every allocation of a 4-up run made to fail in turn: a report, never a leak.
TEST(NupMemory, EachFailedAllocationIsReportedAndFreed) {
  std::vector<Image> pages;
  for (uint32_t i = 0; i < 3; ++i) pages.push_back(netpbm_check::random_image(5, 3, 8, 1, 40 + i));
  auto build = [](CIP_Manager* m, std::vector<CIP_Engine*>& in) -> CIP_Engine* {
    // Here fail_at counts from the creation of the manager, so the failure may hit a page reader
    // and leave a null engine before build starts.
    if (std::find(in.begin(), in.end(), nullptr) != in.end()) return nullptr;
    CIP_ScaleNN scaler(m);
    CIP_NupOption option(m, 2, 2, {}, &scaler);
    CIP_Vector<CIP_Engine*> list(m);
    for (CIP_Engine* e : in) list.push_back(e);
    CIP_Vector<CIP_NupElement*> elements(m);
    CIP_Engine* e = CIP_Nup(m).engine(constant_sheet(m, in[0], 20, 12, {9}), list, option, nullptr, &elements);
    // The elements handed out through the list are the caller's to destroy, also when the run
    // failed and e is null.
    for (CIP_NupElement* element : elements) cip_destroy(element);
    return e;
  };
  const netpbm_check::Outcome whole = netpbm_check::run(pages, build);
  ASSERT_EQ(whole.code, 0u) << whole.text;
  // Guards the loop below, which would pass without testing anything if no allocations were
  // counted.
  ASSERT_GT(whole.allocations, 20u);
  for (uint64_t k = 1; k <= whole.allocations; ++k) {
    const netpbm_check::Outcome r = netpbm_check::run(pages, build, k);
    EXPECT_EQ(r.leaked, 0u) << "allocation " << k;
    // A run may get over a failed allocation and still end with code 0; it must then deliver the
    // full image, not a damaged one.
    if (r.code == 0) {
      EXPECT_EQ(r.image, whole.image) << "allocation " << k;
    }
  }
}

}  // namespace
