// Colour values: their checks and their conversion into another colour type.
#include <gtest/gtest.h>

#include "core/colorvalue/cip_colorvalue.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;

namespace {

// Exercises a colour value through its two ways of changing: set(), which takes a depth, a type
// and values, and transform_to(), which converts the values into another type. Both have to be all
// or nothing, so the tests give each value a known state first and compare it after a refusal.
// Errors are read from the manager that the value was built with. The last test repeats one
// conversion with memory failing at successive points.
const CIP_ColorType* GRAY = CIP_ColorType_gray::instance();
const CIP_ColorType* GRAYREV = CIP_ColorType_gray_reverse::instance();
const CIP_ColorType* RGB = CIP_ColorType_s_rgb::instance();
const CIP_ColorType* CMY = CIP_ColorType_cmy::instance();
const CIP_ColorType* CMYK = CIP_ColorType_cmyk::instance();

CIP_Vector<unsigned int> vec(CIP_Manager* m, std::initializer_list<unsigned int> values) {
  CIP_Vector<unsigned int> v(m);
  for (unsigned int x : values) v.push_back(x);
  return v;
}

// Copies the values into a standard vector, so that they can be compared with a list and printed
// by a failing check.
std::vector<unsigned int> plain(const CIP_ColorValue& value) {
  return std::vector<unsigned int>(value.values.begin(), value.values.end());
}

// A refused set() must leave depth, type and values as they were, so each case starts from a valid
// 8-bit gray 17 and checks that it is still there after a failure.
TEST(ColorValue, SetChecksEveryValue) {
  struct Case {
    const char* what;
    uint16_t bits;
    const CIP_ColorType* type;
    std::initializer_list<unsigned int> values;
    bool ok;
  };
  // Surplus values are range-checked before they are dropped: 300 in fourth place fails an 8-bit
  // s_rgb value, although that type has three channels. With 9 in that place the call succeeds and
  // keeps 255, 0, 7. Too few values are refused, and the limit follows the depth: 1 for 1 bit,
  // 65535 for 16 bits.
  const Case cases[] = {
      {"a value beyond the channels out of range", 8, RGB, {255, 0, 0, 300}, false},
      {"four values in range, three kept", 8, RGB, {255, 0, 7, 9}, true},
      {"4 bits", 4, GRAY, {3}, false},
      {"type none", 8, CIP_ColorType_none::instance(), {3}, false},
      {"type unknown", 8, CIP_ColorType_unknown::instance(), {3}, false},
      {"no type", 8, nullptr, {3}, false},
      {"fewer values than channels", 16, CMYK, {1, 2, 3}, false},
      {"1 bit of 2", 1, GRAY, {2}, false},
      {"1 bit", 1, GRAY, {1}, true},
      {"16 bits at the top", 16, RGB, {65535, 0, 65535}, true},
      {"16 bits beyond", 16, RGB, {65536, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cip_test::TestManager manager;
    CIP_ColorValue value(&manager, 8, GRAY, vec(&manager, {17}));
    EXPECT_EQ(value.set(c.bits, c.type, vec(&manager, c.values)), c.ok);
    if (c.ok) {
      EXPECT_NO_STATUS(manager);
      EXPECT_EQ(value.bits_per_sample, c.bits);
      EXPECT_EQ(value.color_type, c.type);
      EXPECT_EQ(value.channels, c.type->channels());
      EXPECT_EQ(plain(value), std::vector<unsigned int>(c.values.begin(), c.values.begin() + c.type->channels()));
    } else {
      EXPECT_STATUS(manager, 0x80800000u, "CIP_ColorValue::set()");
      EXPECT_EQ(value.bits_per_sample, 8);
      EXPECT_EQ(value.color_type, GRAY);
      EXPECT_EQ(plain(value), std::vector<unsigned int>{17});
    }
  }
}

// The constructor reports its failure under the name of set(). Having no earlier state to keep,
// the value ends up with depth 0, type none and no values, the same state that transform_to()
// later refuses as not set.
TEST(ColorValue, RefusedConstructionLeavesAnEmptyValue) {
  cip_test::TestManager manager;
  CIP_ColorValue value(&manager, 8, RGB, vec(&manager, {1, 2}));
  EXPECT_EQ(value.bits_per_sample, 0);
  EXPECT_EQ(value.color_type, CIP_ColorType_none::instance());
  EXPECT_TRUE(value.values.empty());
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ColorValue::set()");
}

// The depth stays the same throughout, and the channel count follows the target. Inversion runs
// over the full range of the depth: 1 becomes 0 at 1 bit, 0 becomes 255 at 8 bits and 1000 becomes
// 64535 at 16 bits.
TEST(ColorValue, TransformTo) {
  struct Case {
    const char* what;
    uint16_t bits;
    const CIP_ColorType* from;
    std::initializer_list<unsigned int> values;
    const CIP_ColorType* to;
    std::vector<unsigned int> expected;
  };
  const Case cases[] = {
      {"own type", 8, RGB, {1, 2, 3}, RGB, {1, 2, 3}},
      {"1-bit gray 1 to gray_reverse", 1, GRAY, {1}, GRAYREV, {0}},
      {"1-bit gray 0 to gray_reverse", 1, GRAY, {0}, GRAYREV, {1}},
      {"8-bit gray 0 to gray_reverse", 8, GRAY, {0}, GRAYREV, {255}},
      {"8-bit gray to s_rgb", 8, GRAY, {77}, RGB, {77, 77, 77}},
      {"16-bit s_rgb to cmy", 16, RGB, {0, 1000, 65535}, CMY, {65535, 64535, 0}},
      {"8-bit s_rgb to cmyk", 8, RGB, {255, 0, 0}, CMYK, {0, 255, 255, 0}},
      {"16-bit gray to s_rgb", 16, GRAY, {40000}, RGB, {40000, 40000, 40000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared outside the block because the manager reports into it; it is read once the value,
    // the status and the manager have all been destroyed.
    uint64_t leaked = 0;
    {
      cip_test::TestManager manager(&leaked);
      CIP_ColorValue value(&manager, c.bits, c.from, vec(&manager, c.values));
      EXPECT_TRUE(value.transform_to(c.to));
      EXPECT_NO_STATUS(manager);
      EXPECT_EQ(value.color_type, c.to);
      EXPECT_EQ(value.bits_per_sample, c.bits);
      EXPECT_EQ(value.channels, c.to->channels());
      EXPECT_EQ(plain(value), c.expected);
      CIP_Status status(&manager);
      EXPECT_TRUE(manager.terminate(status));
    }
    EXPECT_EQ(leaked, 0u);
  }
}

// Each case stops at a different stage: no attributes, no target, attributes that no longer hold,
// and a conversion that the colour space has no engine for. All of them must return false and
// leave type and values untouched.
TEST(ColorValue, TransformToFailures) {
  struct Case {
    const char* what;
    uint16_t bits;  // 0: a new, empty value
    std::initializer_list<unsigned int> values;
    bool tamper;  // a value changed behind the value's back
    const CIP_ColorType* target;
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"empty value", 0, {}, false, RGB, 0x80080000u, "CIP_ColorValue::transform_to() - attributes are not set!"},
      {"no target", 8, {5}, false, nullptr, 0x80800000u, "CIP_ColorValue::transform_to()"},
      {"no longer valid", 8, {5}, true, RGB, 0x80080000u, "CIP_ColorValue::transform_to() - attributes are not set!"},
      {"1 bit to three channels", 1, {1}, false, RGB, 0x81000000u, "CIP_ColorSpace::engine()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cip_test::TestManager manager;
    CIP_ColorValue value(&manager);
    if (c.bits) {
      ASSERT_TRUE(value.set(c.bits, GRAY, vec(&manager, c.values)));
    }
    // Writes past set() into the public vector. 256 does not fit 8 bits, so transform_to() can
    // refuse it only by checking the values again.
    if (c.tamper) value.values[0] = 256;
    // Taken after the change above, so in that case the out-of-range 256 itself is expected to
    // survive the refusal.
    const std::vector<unsigned int> before = plain(value);
    EXPECT_FALSE(value.transform_to(c.target));
    EXPECT_STATUS(manager, c.code, c.text);
    EXPECT_EQ(value.color_type, c.bits ? GRAY : CIP_ColorType_none::instance());
    EXPECT_EQ(plain(value), before);
  }
}

// Any allocation on the way may fail: false, the value unchanged, nothing leaked.
TEST(ColorValue, TransformToUnderFailingMemory) {
  bool succeeded = false;
  // Moves the failing allocation one further each round until a conversion gets through. The limit
  // of 100 ends the loop if none does, and the check after it then fails.
  for (uint64_t n = 1; n < 100 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    uint64_t leaked = 0;
    {
      cip_test::TestManager manager(&leaked);
      CIP_ColorValue value(&manager, 8, RGB, vec(&manager, {255, 0, 0}));
      // Armed once the value exists, so that the failure falls in the conversion and the value has
      // a state worth comparing.
      manager.memory_manager().fail_allocation(n);
      succeeded = value.transform_to(CMYK);
      if (succeeded) {
        EXPECT_EQ(plain(value), (std::vector<unsigned int>{0, 255, 255, 0}));
      } else {
        EXPECT_TRUE(manager.has_error());
        EXPECT_EQ(value.color_type, RGB);
        EXPECT_EQ(plain(value), (std::vector<unsigned int>{255, 0, 0}));
      }
      CIP_Status status(&manager);
      manager.terminate(status);
    }
    EXPECT_EQ(leaked, 0u);
  }
  EXPECT_TRUE(succeeded);
}

}  // namespace
