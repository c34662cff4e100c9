// Regional variants fold into the languages the plug-in ships.
#include <gtest/gtest.h>

#include "device/lang_id.h"

namespace {

TEST(NormalizeLangId, FoldsByPrimaryLanguage) {
  struct Case {
    uint32_t in;
    uint16_t out;
  } cases[] = {
      {0x0804, 2052}, {0x1004, 2052}, {0x0404, 1028}, {0x0C04, 1028}, {0x1404, 1028}, {0x7C04, 0x7C04},
      {0x0809, 1033}, {0x0C0A, 3082}, {0x080C, 1036}, {0x0416, 1046}, {0x0816, 0x0816}, {0x0421, 0x0421},
      {0x0411, 1041}, {0x0441, 0x0441}, {0x00010407, 1031}, {0x0407, 1031},
  };
  for (const Case& c : cases) EXPECT_EQ(probe::NormalizeLangId(c.in), c.out) << std::hex << c.in;
}

}  // namespace
