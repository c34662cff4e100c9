// The colour step of the attribute unification: every input is converted to
// the colour type of the first input with the most samples per pixel.
#include <gtest/gtest.h>

#include "colorspace_chain.h"
#include "core/unifyattributes/cip_unifyattributes.h"
#include "core/unifyattributes/cip_unifyattributespolicy.h"

using namespace cip;
using namespace colour_test;

namespace {

// Each constant is a shared instance, so the tests compare the colour of an output by pointer.
const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* LSTAR = CIP_ColorType_lstar::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();

struct Unified {
  bool ok = false;
  std::vector<Result> outputs;
  std::vector<std::string> chains;
  uint32_t code = 0;
  std::string text;
  uint64_t leaked = 0;
};

Unified unify(const std::vector<Input>& inputs) {
  Unified u;
  {
    // The manager keeps a pointer to u.leaked, so the inner block ends its life before u is
    // returned and the tests read the count.
    cip_test::TestManager manager(&u.leaked);
    CIP_Vector<CIP_Engine*> engines(&manager);
    // unify() replaces entries of engines in place; the readers are kept here so that chain() can
    // tell which stages were put on top of each one.
    std::vector<CIP_Engine*> before;
    for (const Input& in : inputs) {
      CIP_Header header(&manager);
      fill(header, in);
      before.push_back(CIP_ReadByteArray(&manager).engine(&header, in.data.data(), in.data.size()));
      engines.push_back(before.back());
    }
    u.ok = CIP_UnifyAttributes(&manager).unify(engines, CIP_UnifyAttributesPolicy(false));
    // After a refusal nothing is collected and both vectors stay empty, which is why the tests
    // assert ok before they index them.
    for (size_t i = 0; u.ok && i < engines.size(); ++i) {
      u.chains.push_back(chain(&manager, engines[i], before[i]));
      Result r;
      const CIP_Header* h = engines[i]->header();
      r.bits = h->bits_per_sample;
      r.samples = h->samples_per_pixel;
      r.color = h->color_type();
      cip_test::pull(cip_test::TestSink(&manager).engine(engines[i], &r.bytes));
      u.outputs.push_back(r);
    }
    CIP_Status status(&manager);
    // Terminating after the pulls lets the status carry an error from the run as well as one from
    // unify(). The text is copied while the manager still exists.
    manager.terminate(status);
    u.code = static_cast<uint32_t>(status.code());
    u.text = status.text() ? status.text() : "";
  }
  return u;
}

TEST(UnifyColour, OneBitSheetBecomesRgb) {
  Unified u = unify({image(8, 1, GRAY, {0xF0}), image(2, 8, RGB, {1, 2, 3, 4, 5, 6})});
  ASSERT_TRUE(u.ok) << u.text;
  EXPECT_EQ(u.code, 0u) << u.text;
  // This takes the name of the last stage. Without a '>' rfind gives npos, npos + 1 wraps to 0,
  // and the whole string is compared.
  EXPECT_EQ(u.chains[0].substr(u.chains[0].rfind('>') + 1), "replicate");
  EXPECT_EQ(u.chains[1], "input");
  std::vector<uint8_t> sheet;
  // The set bits of 0xF0 are the first four pixels; each becomes three samples of 255, the clear
  // ones three of 0, 24 bytes in all.
  for (int x = 0; x < 8; ++x) sheet.insert(sheet.end(), 3, x < 4 ? 255 : 0);
  EXPECT_EQ(u.outputs[0].bytes, sheet);
  EXPECT_EQ(u.outputs[0].color, RGB);
  EXPECT_EQ(u.outputs[1].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(u.leaked, 0u);
}

TEST(UnifyColour, GrayPageJoinsCmyk) {
  Unified u = unify({image(2, 8, GRAY, {0, 255}), image(1, 8, CMYK, {1, 2, 3, 4})});
  ASSERT_TRUE(u.ok) << u.text;
  EXPECT_EQ(u.chains[0], "grid");
  EXPECT_EQ(u.outputs[0].color, CMYK);
  ASSERT_EQ(u.outputs[0].bytes.size(), 8u);
  // Black is all key; white is no ink (within the rounding of the hub's white).
  EXPECT_EQ(std::vector<uint8_t>(u.outputs[0].bytes.begin(), u.outputs[0].bytes.begin() + 4),
            (std::vector<uint8_t>{0, 0, 0, 255}));
  for (int k = 4; k < 8; ++k) EXPECT_LE(u.outputs[0].bytes[k], 1) << k;
}

TEST(UnifyColour, WidenedThenConverted) {
  // A 16-bit L* page and an 8-bit s_rgb page: L* becomes s_rgb, s_rgb 16 bits.
  Unified u = unify({image16(2, LSTAR, {0, 65535}), image(1, 8, RGB, {0, 128, 255})});
  ASSERT_TRUE(u.ok) << u.text;
  EXPECT_EQ(u.chains[0], "grid");
  const std::vector<uint16_t> lstar = values_of<uint16_t>(u.outputs[0].bytes);
  ASSERT_EQ(lstar.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lstar[k], 0) << k;
  for (int k = 3; k < 6; ++k) EXPECT_GE(lstar[k], 65533) << k;
  // Widening multiplies by 257, which repeats the byte: 128 (0x80) becomes 32896 (0x8080) and 255
  // becomes 65535, so both ends of the range are kept.
  EXPECT_EQ(values_of<uint16_t>(u.outputs[1].bytes), (std::vector<uint16_t>{0, 128 * 257, 65535}));
  EXPECT_EQ(u.outputs[1].color, RGB);
}

TEST(UnifyColour, UnconvertibleTypeIsReported) {
  Input two = image(2, 8, GRAY, {1, 2, 3, 4});
  // With two samples this input has the most per pixel and sets the target, so the gray page would
  // have to become a colour type of none.
  two.samples = 2;
  two.color = CIP_ColorType_none::instance();
  Unified u = unify({image(2, 8, GRAY, {1, 2}), two});
  EXPECT_FALSE(u.ok);
  EXPECT_EQ(u.code, 0x81000000u);
  EXPECT_EQ(u.text, "CIP_ColorSpace::engine()");
  EXPECT_EQ(u.leaked, 0u);
}

}  // namespace
