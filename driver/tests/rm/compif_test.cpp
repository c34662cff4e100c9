/*
 * Loads libraries by path through CompIf_Load and checks that a handle comes back only when the
 * whole library could be used. The second test then drives one loaded library in the order init,
 * compress, get, finish, free. Each of these calls answers 0 on success, and 1 when it is given a
 * null handle.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "COMPIF.h"
#include "platform/utf.h"

namespace {

std::u16string Wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

TEST(CompIf, BindsAllSixEntriesOrNothing) {
  struct Case {
    const char* path;
    bool refuse;
    bool bound;
  } cases[] = {{PEL_TZCMP_DOUBLE, false, true},
               {PEL_TZCMP_DOUBLE, true, false},  // no handle from the library
               {PEL_TZCMP_PARTIAL, false, false},
               {"/nonexistent/tzcmp.so", false, false}};
  for (const Case& c : cases) {
    // The variable is set for the load alone, so a refusal cannot carry over to the next case.
    if (c.refuse) setenv("TZCMP_DOUBLE_REFUSE", "1", 1);
    COMPIFLIB* lib = CompIf_Load(Wide(c.path).c_str());
    unsetenv("TZCMP_DOUBLE_REFUSE");
    EXPECT_EQ(lib != nullptr, c.bound) << c.path << " " << c.refuse;
    if (lib) {
      EXPECT_EQ(CompIf_Free(lib), 0);
    }
  }
}

TEST(CompIf, ForwardsToTheLibraryAndFailsWithoutOne) {
  COMPIFLIB* lib = CompIf_Load(Wide(PEL_TZCMP_DOUBLE).c_str());
  ASSERT_NE(lib, nullptr);
  BYTE bitmap[3 * 2] = {0xA1, 0, 0xB2, 0, 0xC3, 0};
  DWORD size = 0;
  ASSERT_EQ(CompIf_InitBitmap(lib, 1, 16, 3, 2), 0);
  ASSERT_EQ(CompIf_CompressBitmap(lib, bitmap, 3, &size), 0);
  EXPECT_EQ(size, 3u);
  ASSERT_EQ(CompIf_GetBitmap(lib, bitmap), 0);
  EXPECT_EQ(bitmap[0], 0xA1);
  // Offset 1 held 0 before, so 0xB2 here proves the buffer was overwritten.
  EXPECT_EQ(bitmap[1], 0xB2);
  EXPECT_EQ(bitmap[2], 0xC3);
  EXPECT_EQ(CompIf_FinishBitmap(lib), 0);
  EXPECT_EQ(CompIf_Free(lib), 0);

  EXPECT_EQ(CompIf_InitBitmap(nullptr, 1, 16, 3, 2), 1);
  EXPECT_EQ(CompIf_CompressBitmap(nullptr, bitmap, 3, &size), 1);
  EXPECT_EQ(CompIf_GetBitmap(nullptr, bitmap), 1);
  EXPECT_EQ(CompIf_FinishBitmap(nullptr), 1);
  EXPECT_EQ(CompIf_Free(nullptr), 1);
}

}  // namespace
