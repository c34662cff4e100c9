// Bringing several inputs to one depth, samples per pixel and colour type.
#include <gtest/gtest.h>

#include <optional>

#include "core/unifyattributes/cip_unifyattributes.h"
#include "core/unifyattributes/cip_unifyattributespolicy.h"
#include "netpbm_check.h"

using namespace cip;
using namespace netpbm_check;

namespace {

// Result of one unify() call. The two vectors are filled only if ok is set, with one entry per
// input slot in the same order.
struct Unified {
  bool ok = false;
  std::vector<std::optional<Image>> images;  // nullopt for an empty slot
  std::vector<bool> unchanged;               // the entry is still the input engine
  uint32_t code = 0;
  std::string text;
  uint64_t leaked = 0;
};

// Builds one engine per image, unifies them in place, pulls the resulting pixels and then collects
// the status.
Unified unify(const std::vector<std::optional<Image>>& inputs, bool nulls_allowed) {
  Unified r;
  {
    // The manager writes to r.leaked through this pointer, so the inner block ends its life before
    // r is returned.
    cip_test::TestManager manager(&r.leaked);
    CIP_Vector<CIP_Engine*> engines(&manager);
    std::vector<CIP_Engine*> before;
    for (const auto& im : inputs) {
      // An empty slot stays in the vector as a null engine, which keeps the indices of inputs and
      // results equal.
      CIP_Engine* e = nullptr;
      if (im) {
        CIP_Header header(&manager);
        set_header(header, *im);
        e = CIP_ReadByteArray(&manager).engine(&header, im->data.data(), im->data.size());
      }
      engines.push_back(e);
      // Unifying replaces entries of engines, so the original pointers are kept here to tell
      // afterwards which ones were exchanged.
      before.push_back(e);
    }
    r.ok = CIP_UnifyAttributes(&manager).unify(engines, CIP_UnifyAttributesPolicy(nulls_allowed));
    // After a refusal r.ok is false and no engine is pulled.
    for (size_t i = 0; r.ok && i < engines.size(); ++i) {
      r.unchanged.push_back(engines[i] == before[i]);
      if (!engines[i]) {
        r.images.push_back(std::nullopt);
        continue;
      }
      const CIP_Header* h = engines[i]->header();
      Image out{h->width, h->height, h->bits_per_sample, h->samples_per_pixel, {}};
      cip_test::pull(cip_test::TestSink(&manager).engine(engines[i], &out.data));
      r.images.push_back(out);
    }
    // The status is taken after the pixels were pulled, so an error while reading them shows up in
    // code as well.
    CIP_Status status(&manager);
    manager.terminate(status);
    r.code = static_cast<uint32_t>(status.code());
    r.text = status.text();
  }
  return r;
}

// A 1-bit image as 8- or 16-bit samples, one_value for every 1 bit.
Image widen_bits(const Image& in, uint16_t bits, uint32_t one_value) {
  // The image starts out all zero, so only the 1 bits need writing.
  Image out = filled(in.width, in.height, bits, 1, 0);
  for (uint64_t y = 0; y < in.height; ++y)
    for (uint64_t x = 0; x < in.width; ++x)
      if (in.data[y * in.line_bytes() + x / 8] & (0x80 >> (x % 8))) {
        // At 16 bits, pixel x starts at byte 2x of its line, low byte first; at 8 bits, at byte x.
        uint8_t* p = out.data.data() + y * out.line_bytes() + x * bits / 8;
        p[0] = static_cast<uint8_t>(one_value);
        if (bits == 16) p[1] = static_cast<uint8_t>(one_value >> 8);
      }
  return out;
}

// Doubling the byte maps the full range onto the full range: 0 stays 0, 0x12 becomes 0x1212 and
// 255 becomes 65535. The data can be walked without regard to lines because neither depth has pad
// bits.
Image widen_bytes(const Image& in) {
  Image out{in.width, in.height, 16, in.samples, {}};
  for (uint8_t v : in.data) {
    out.data.push_back(v);  // v * 257 in little-endian order
    out.data.push_back(v);
  }
  return out;
}

// Comparing engine pointers shows that no conversion was put in front of inputs that already
// agree.
TEST(Unify, EqualAttributesLeaveEveryInputAsItIs) {
  Image a = random_image(9, 3, 1, 1, 1), b = random_image(9, 3, 1, 1, 2);
  Unified r = unify({a, b}, false);
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.unchanged, (std::vector<bool>{true, true}));
  EXPECT_EQ(r.images[0], a);
  EXPECT_EQ(r.images[1], b);
  EXPECT_EQ(r.leaked, 0u);
}

// The deepest input sets the target and must come through unaltered, whichever slot it is in. The
// last case has an empty slot between the two images, which stays empty and doesn't affect the
// depth.
TEST(Unify, WidensShallowerInputsToTheDeepest) {
  Image one = random_image(11, 4, 1, 1, 3);
  Image eight = random_image(11, 4, 8, 1, 4);
  Image sixteen = random_image(11, 4, 16, 1, 5);
  const struct {
    std::vector<std::optional<Image>> in, out;
  } cases[] = {
      {{sixteen, eight}, {sixteen, widen_bytes(eight)}},
      {{one, sixteen}, {widen_bits(one, 16, 65535), sixteen}},
      {{eight, std::nullopt, one}, {eight, std::nullopt, widen_bits(one, 8, 255)}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Empty slots are allowed for all cases because the last one contains one.
    Unified r = unify(cases[i].in, true);
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.code, 0u) << r.text;
    EXPECT_EQ(r.images, cases[i].out);
    EXPECT_EQ(r.leaked, 0u);
  }
}

// Both inputs have 8 bits and one sample, so a comparison made before expansion would find them
// equal and let the indices through as gray values.
TEST(Unify, ExpandsPalettesBeforeComparingDepths) {
  // Input 0 holds indices into a 4-entry gray table, input 1 plain gray samples.
  const uint8_t table[] = {10, 20, 30, 40};
  std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1};
  Image plain = random_image(5, 2, 8, 1, 6);
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_Header header(&manager);
    cip_test::make_header(header, 5, 2, 8, 1);
    header.palette().bits = 8;
    header.palette().channels = 1;
    header.palette().entries = 4;
    // One channel of 8 bits and four entries take exactly the 4 bytes of the table.
    ASSERT_TRUE(header.palette().value(table, sizeof table));
    CIP_Vector<CIP_Engine*> engines(&manager);
    engines.push_back(CIP_ReadByteArray(&manager).engine(&header, indices.data(), indices.size()));
    CIP_Header plain_header(&manager);
    set_header(plain_header, plain);
    engines.push_back(CIP_ReadByteArray(&manager).engine(&plain_header, plain.data.data(), plain.data.size()));
    ASSERT_TRUE(CIP_UnifyAttributes(&manager).unify(engines, CIP_UnifyAttributesPolicy()));
    std::vector<uint8_t> out[2];
    for (int i = 0; i < 2; ++i) cip_test::pull(cip_test::TestSink(&manager).engine(engines[i], &out[i]));
    // Each index is replaced by its table entry: 0, 1, 2, 3 become 10, 20, 30, 40.
    EXPECT_EQ(out[0], (std::vector<uint8_t>{10, 20, 30, 40, 40, 30, 20, 10, 20, 20}));
    EXPECT_EQ(out[1], plain.data);
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
  }
  EXPECT_EQ(leaked, 0u);
}

// With no image at all there is nothing to compare, and that counts as success if empty slots are
// allowed.
TEST(Unify, OnlyEmptySlotsPassWhenAllowed) {
  Unified r = unify({std::nullopt, std::nullopt}, true);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.code, 0u);
}

// An empty list or a forbidden empty slot gives 0x80800000; attributes that can't be unified give
// 0x81000000. The last row shows that a single input is checked too, though it has no partner to
// differ from.
TEST(Unify, RefusesInputsItCannotBringTogether) {
  const struct {
    std::vector<std::optional<Image>> in;
    uint32_t code;
  } cases[] = {
      {{}, 0x80800000},
      {{random_image(5, 2, 8, 1, 1), std::nullopt}, 0x80800000},
      {{random_image(5, 2, 8, 1, 1), random_image(5, 2, 32, 1, 1)}, 0x81000000},
      {{random_image(5, 2, 4, 1, 1), random_image(5, 2, 8, 1, 1)}, 0x81000000},
      {{random_image(5, 2, 1, 3, 1)}, 0x81000000},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Unified r = unify(cases[i].in, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, cases[i].code);
    EXPECT_EQ(r.text, "CIP_UnifyAttributes::check_src_condition()");
    EXPECT_EQ(r.leaked, 0u);
  }
  // A lone signed 16-bit input. Unsigned samples of that depth are accepted above, so the sign is
  // what causes the refusal.
  cip_test::TestManager manager;
  CIP_Header header(&manager);
  cip_test::make_header(header, 5, 3, 16, 1);
  header.data_type(CIP_DataType_s_integer::instance());
  CIP_Vector<CIP_Engine*> engines(&manager);
  engines.push_back(cip_test::TestGenerate(&manager).engine(&header));
  EXPECT_FALSE(CIP_UnifyAttributes(&manager).unify(engines, CIP_UnifyAttributesPolicy()));
  EXPECT_STATUS(manager, 0x81000000u, "CIP_UnifyAttributes::check_src_condition()");
}

}  // namespace
