// The spooler enumerations while another process changes the lists.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "spoolenum.h"

namespace {

// A list whose size grows by `growth` bytes on each of its first `changes`
// fetches, as when printers are added between the size query and the fetch.
struct GrowingList {
  DWORD size;
  DWORD growth;
  int changes;
  DWORD errors_after = ERROR_INSUFFICIENT_BUFFER;
  int calls = 0;

  BOOL operator()(BYTE* b, DWORD cb, DWORD* needed, DWORD* n) {
    ++calls;
    if (b && changes > 0) {
      --changes;
      size += growth;
    }
    *needed = size;
    if (!b || cb < size) {
      *n = 0;
      SetLastError(b ? errors_after : ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    for (DWORD i = 0; i < size; ++i) b[i] = static_cast<BYTE>(i);
    *n = size / 8;
    return TRUE;
  }
};

TEST(SpoolEnum, AListThatGrowsBetweenSizeAndFetchIsFetchedAgain) {
  struct Case {
    int changes;
    DWORD expected_calls;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{5, 7}}) {
    GrowingList list{64, 16, c.changes};
    std::vector<BYTE> buffer;
    DWORD count = 0;
    ASSERT_TRUE(lu::enumerate(std::ref(list), buffer, count)) << c.changes;
    EXPECT_EQ(static_cast<DWORD>(list.calls), c.expected_calls) << c.changes;
    EXPECT_EQ(count, list.size / 8) << c.changes;
    EXPECT_GE(buffer.size(), list.size) << c.changes;
  }
}

TEST(SpoolEnum, AnotherFailureEndsTheEnumeration) {
  GrowingList list{64, 16, 1, ERROR_INVALID_HANDLE};
  std::vector<BYTE> buffer;
  DWORD count = 7;
  EXPECT_FALSE(lu::enumerate(std::ref(list), buffer, count));
  EXPECT_EQ(list.calls, 2);
  EXPECT_EQ(count, 0u);
}

TEST(SpoolEnum, AListThatNeverSettlesFailsInsteadOfLooping) {
  GrowingList list{64, 16, 1000000};
  std::vector<BYTE> buffer;
  DWORD count = 0;
  EXPECT_FALSE(lu::enumerate(std::ref(list), buffer, count));
  EXPECT_LT(list.calls, 1000);
}

}  // namespace
