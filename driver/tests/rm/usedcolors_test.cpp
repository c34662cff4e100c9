/*
 * Checks a collector of distinct colours: UsedColors_Start sets it up, then single colours,
 * bitmaps or another collector's list are added, and the tests read its count, collecting and
 * colors fields directly. Each scenario starts the collector anew, because the count and the
 * stopped state carry over from one add to the next. UsedColors_GetModeCode finally turns the
 * result into one byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UsedColors.h"

namespace {

constexpr DWORD kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlue = 0x0000FF, kGreen = 0x00FF00;

// The first colour beyond the limit raises count to limit + 1 and clears collecting, but is not
// stored: with limit 2, red, blue and green leave count 3 and slots red, blue, white. White fills
// unused slots, and mode 0 does not count it as a colour.
struct AddCase {
  const char* name;
  WORD limit;
  LONG mode;
  std::vector<DWORD> colours;
  WORD count;
  LONG collecting;
  std::vector<DWORD> slots;  // the first slots afterwards
};

TEST(UsedColors, Adding) {
  const AddCase cases[] = {
      {"limit 2 stops at the third colour", 2, 0, {kRed, kWhite, kBlue, kRed, kGreen}, 3, 0, {kRed, kBlue, kWhite}},
      {"mode 1 counts white", 2, 1, {kWhite, kRed}, 2, 1, {kWhite, kRed}},
      {"repeats count once", 15, 0, {kGreen, kGreen, kBlue, kGreen}, 2, 1, {kGreen, kBlue, kWhite}},
      {"limit 0 stops at once", 0, 0, {kRed, kBlue}, 1, 0, {kWhite}},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    USEDCOLORS uc;
    ASSERT_EQ(UsedColors_Start(&uc, 1, c.limit, c.mode), 0);
    for (DWORD colour : c.colours) EXPECT_EQ(UsedColors_Add(&uc, colour), 0);
    EXPECT_EQ(uc.count, c.count);
    EXPECT_EQ(uc.collecting, c.collecting);
    for (size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(uc.colors[i], c.slots[i]) << i;
  }
}

TEST(UsedColors, RefusalsAndModeCodes) {
  USEDCOLORS uc;
  EXPECT_EQ(UsedColors_Start(&uc, 1, 16, 0), -1);
  EXPECT_EQ(UsedColors_Start(nullptr, 1, 2, 0), -1);
  // Start accepts mode 3; the refusal comes only with the Add.
  ASSERT_EQ(UsedColors_Start(&uc, 1, 15, 3), 0);
  EXPECT_EQ(UsedColors_Add(&uc, kRed), -1);
  ASSERT_EQ(UsedColors_Start(&uc, 0, 15, 0), 0);
  EXPECT_EQ(UsedColors_Add(&uc, kRed), 0);
  EXPECT_EQ(uc.count, 0);

  // In mode 2 the high nibble carries the colour count and the low nibble the mode, so three
  // colours give 0x32. Modes 1 and 0 give the bare mode.
  struct Code {
    int collect;
    int colours;
    int mode;
    BYTE code;
  } codes[] = {{1, 3, 2, 0x32}, {1, 0, 2, 0x02}, {0, 0, 2, 2}, {1, 3, 1, 1}, {1, 3, 0, 0}};
  for (const Code& c : codes) {
    ASSERT_EQ(UsedColors_Start(&uc, c.collect, 15, 0), 0);
    for (int i = 0; i < c.colours; ++i) UsedColors_Add(&uc, static_cast<DWORD>(i + 1));
    BYTE out = 0xEE;
    EXPECT_EQ(UsedColors_GetModeCode(&uc, c.mode, &out), 0);
    EXPECT_EQ(out, c.code);
  }
  EXPECT_EQ(UsedColors_GetModeCode(nullptr, 2, nullptr), -1);
}

TEST(UsedColors, Bitmaps) {
  const BYTE rgbPalette[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0x40, 0x40, 0x40};
  // red, blue, green, white, dark gray
  const BYTE grayPalette[] = {0x00, 0x80};
  // At 4 bits the high nibble comes first, so 0x12 0x04 at width 3 gives indexes 1, 2, 0. At 24
  // bits a colour pixel is three bytes, red first, and a gray pixel is one byte repeated in all
  // channels.
  struct Case {
    const char* name;
    std::vector<BYTE> bits;
    DWORD width, rows;
    int bpp, colourFlag;
    const BYTE* palette;
    int result;
    std::vector<DWORD> colours;
  } cases[] = {
      {"1 bit, rows unpadded", {0x80, 0x00}, 9, 1, 1, 1, rgbPalette, 0, {kBlue, kRed}},
      {"4 bits, odd width skips the last low nibble", {0x12, 0x04}, 3, 1, 4, 1, rgbPalette, 0, {kBlue, kGreen, kRed}},
      {"8 bits gray palette", {1, 0, 1}, 3, 1, 8, 0, grayPalette, 0, {0x808080, 0}},
      {"24 bits colour", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 2, 1, 24, 1, nullptr, 0, {kBlue}},
      {"24 bits gray", {0x10, 0x20}, 1, 2, 24, 0, nullptr, 0, {0x101010, 0x202020}},
      {"other depth", {0}, 1, 1, 16, 1, nullptr, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    USEDCOLORS uc;
    ASSERT_EQ(UsedColors_Start(&uc, 1, 15, 0), 0);
    EXPECT_EQ(UsedColors_AddBitmap(&uc, c.bits.data(), c.width, c.rows, c.bpp, c.colourFlag, c.palette), c.result);
    ASSERT_EQ(uc.count, c.colours.size());
    for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(uc.colors[i], c.colours[i]) << i;
  }
  USEDCOLORS stopped;
  UsedColors_Start(&stopped, 0, 15, 0);
  // A collector that is off refuses a bitmap, though it answers a single Add with 0.
  const BYTE bits[] = {0};
  EXPECT_EQ(UsedColors_AddBitmap(&stopped, bits, 1, 1, 8, 0, grayPalette), -1);
}

TEST(UsedColors, AddListMergesInOrderUntilTheLimit) {
  USEDCOLORS a, b;
  UsedColors_Start(&a, 1, 2, 0);
  UsedColors_Start(&b, 1, 15, 0);
  for (DWORD c : {kGreen, kRed, kBlue}) UsedColors_Add(&b, c);
  UsedColors_Add(&a, kRed);
  // Green is taken, red is a repeat, and blue is the third colour under a limit of 2, so it ends
  // the collecting.
  EXPECT_EQ(UsedColors_AddList(&a, &b), 0);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.collecting, 0);
  EXPECT_EQ(a.colors[0], kRed);
  EXPECT_EQ(a.colors[1], kGreen);
  EXPECT_EQ(UsedColors_AddList(&a, nullptr), -1);
}

}  // namespace
