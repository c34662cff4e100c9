// The bounds-checked little-endian cursor of the data-file readers.
#include <gtest/gtest.h>

#include "DFile.h"
#include "DFileCursor.h"

namespace {
const BYTE kBytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB};

// The constructor loads kBytes and the destructor closes the reader, so each Loaded starts at
// cursor 0 with 7 bytes to read.
struct Loaded {
  DFILEREADER r{};
  Loaded() { EXPECT_EQ(DFile_LoadBuffer(kBytes, sizeof kBytes, &r, nullptr), DF_OK); }
  ~Loaded() { DFile_Close(&r); }
};
}  // namespace

TEST(DFileCursor, ReadsInOrderAndStopsAtTheEnd) {
  using namespace dfile_cursor;
  Loaded f;
  WORD w = 0;
  DWORD d = 0;
  BYTE b = 0;
  ASSERT_TRUE(U16(&f.r, &w));
  EXPECT_EQ(w, 0x1234);
  ASSERT_TRUE(U32(&f.r, &d));
  EXPECT_EQ(d, 0x12345678u);
  EXPECT_EQ(Remaining(&f.r), 1u);
  // Too long for what is left: nothing read, the cursor stays.
  EXPECT_FALSE(U16(&f.r, &w));
  EXPECT_FALSE(U32(&f.r, &d));
  EXPECT_FALSE(Skip(&f.r, 2));
  EXPECT_EQ(f.r.cursor, 6u);
  ASSERT_TRUE(U8(&f.r, &b));
  EXPECT_EQ(b, 0xAB);
  EXPECT_FALSE(U8(&f.r, &b));
  EXPECT_EQ(Remaining(&f.r), 0u);
}

TEST(DFileCursor, CursorPastTheEndOrNoImage) {
  using namespace dfile_cursor;
  // A zero-length take succeeds at the end (7, 0) but not past it (8, 0), and 3 + 5 asks for one
  // byte more than there is. In the last two cases cursor + n wraps to 0 in 32 bits, so a check on
  // the plain sum would let them pass.
  struct Case {
    DWORD cursor;
    DWORD n;
    bool ok;
  } cases[] = {{0, 7, true}, {7, 0, true}, {3, 5, false}, {8, 0, false}, {0xFFFFFFFFu, 1, false}, {1, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    Loaded f;
    f.r.cursor = c.cursor;
    BYTE out[8] = {};
    EXPECT_EQ(Take(&f.r, c.n <= sizeof out ? out : nullptr, c.n), c.ok) << c.cursor << " " << c.n;
    EXPECT_EQ(f.r.cursor, c.ok ? c.cursor + c.n : c.cursor);
  }
  DFILEREADER closed{};
  WORD w = 0;
  EXPECT_FALSE(U16(&closed, &w));
  // Even a take of nothing fails without a reader.
  EXPECT_FALSE(Take(nullptr, nullptr, 0));
}
