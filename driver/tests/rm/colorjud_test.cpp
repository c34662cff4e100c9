/*
 * Checks how colours, pixel rows and palettes are judged gray or coloured, mostly against tables
 * of expected answers. The image results are 1 for colour, 2 for exact gray, 3 for gray within a
 * tolerance and 4 for not judged. The first three tests work on separate values per case, while
 * the last two depend on the order of their calls: one image marks the page in PDEV and so changes
 * how the next is treated, and a result stored in the judgement record can answer later calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ColorJud.h"
#include "Enable.h"
#include "UsedColors.h"

namespace {

// Red goes in the low byte, so rgb(255, 0, 0) is 0x000000FF. Values are not masked: one above 255
// would spill into the next colour.
constexpr DWORD rgb(int r, int g, int b) { return DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16; }

// 0xFFFFFFFF marks a list entry as unset. No colour from rgb() with values up to 255 can equal it,
// as the top byte stays 0; filling with 0 would make black match.
PLANEJUDGE reset_judge() {
  PLANEJUDGE j{0, 0, 255, 255, 0, 1, {}};
  for (DWORD& c : j.colorList) c = 0xFFFFFFFF;
  return j;
}

// The list is looked at first: a listed colour goes by listMode even when judging is off or its
// saturation says otherwise. After that come the switch and one of the two thresholds, which are
// inclusive. rgb(200, 100, 100) has the lightness-based saturation 100 * 255 / (510 - 300) =
// 121.4, kept as 121, so it meets 121 and misses 122.
TEST(ColorJudgement, PlaneOfAColour) {
  struct Case {
    const char* name;
    LONG enabled, byRed, saturation, red, listMode, listCount;
    DWORD listed;
    DWORD colour;
    int plane;
  } cases[] = {
      {"listed, mode 1: black plane though saturated", 1, 0, 255, 255, 1, 1, rgb(255, 0, 0), rgb(255, 0, 0), 0},
      {"listed, mode 0: colour plane though black", 1, 0, 255, 255, 0, 1, rgb(0, 0, 0), rgb(0, 0, 0), 1},
      {"listed, mode 2: colour plane though black", 0, 0, 255, 255, 2, 1, rgb(0, 0, 0), rgb(0, 0, 0), 1},
      {"judgement off, empty list", 0, 0, 0, 0, 0, 0, 0xFFFFFFFF, rgb(255, 0, 0), 0},
      {"full saturation at 255", 1, 0, 255, 255, 0, 0, 0xFFFFFFFF, rgb(255, 0, 0), 1},
      {"saturation 121 meets 121", 1, 0, 121, 255, 0, 0, 0xFFFFFFFF, rgb(200, 100, 100), 1},
      {"saturation 121 misses 122", 1, 0, 122, 255, 0, 0, 0xFFFFFFFF, rgb(200, 100, 100), 0},
      {"gray has no saturation", 1, 0, 1, 255, 0, 0, 0xFFFFFFFF, rgb(90, 90, 90), 0},
      {"red 128 at threshold 128", 1, 1, 255, 128, 0, 0, 0xFFFFFFFF, rgb(128, 0, 0), 1},
      {"red 127 at threshold 128", 1, 1, 255, 128, 0, 0, 0xFFFFFFFF, rgb(127, 255, 255), 0},
      {"by red, white is colour", 1, 1, 255, 128, 0, 0, 0xFFFFFFFF, rgb(255, 255, 255), 1},
      {"reset list matches nothing", 1, 0, 255, 255, 1, 1, 0xFFFFFFFF, rgb(0, 0, 255), 1},
  };
  for (const Case& c : cases) {
    PLANEJUDGE j = reset_judge();
    j.judgeEnabled = c.enabled;
    j.judgeByRed = c.byRed;
    j.saturationThreshold = c.saturation;
    j.redThreshold = c.red;
    j.listMode = c.listMode;
    j.listCount = c.listCount;
    j.colorList[0] = c.listed;
    EXPECT_EQ(CmdBnd_IsColorPlaneColorIn(&j, c.colour), c.plane) << c.name;
  }
}

// The tolerance depends on the mean: {119, 125, 131} has mean 125 and lies 6 off where 5 are
// allowed, while {200, 202, 201} stays within the 2 allowed at 201.
TEST(ColorJudgement, NearGrayPixels) {
  struct Case {
    BYTE a, b, c;
    int gray;
  } cases[] = {
      {120, 125, 130, 1},  // mean 125, tolerance 5
      {200, 205, 198, 0},  // mean 201, tolerance 2
      {200, 202, 201, 1}, {119, 125, 131, 0}, {7, 7, 7, 1}, {130, 120, 125, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorJud_IsNearGray(c.a, c.b, c.c), c.gray) << int(c.a) << "," << int(c.b);
}

TEST(ColorJudgement, ImagesAndPalettes) {
  const std::vector<BYTE> gray24 = {10, 10, 10, 120, 125, 130};
  const std::vector<BYTE> colour24 = {10, 10, 10, 200, 0, 0};
  const BYTE blackWhite[] = {0, 0, 0, 255, 255, 255};
  const BYTE withUnusedRed[] = {0, 0, 0, 255, 255, 255, 200, 0, 0, 90, 90, 90};  // entry 2 unused
  // Four bits a pixel, high half first: 0x01 0x30 reads 0, 1, 3 and leaves the reddish entry 2
  // out; 0x21 0x30 reads 2, 1, 3. With a palette cut to two entries, 2 and 3 lie past it and do
  // not count as colour.
  const BYTE bits4[] = {0x01, 0x30};  // pixels 0,1,3 (width 3)
  const BYTE bits4red[] = {0x21, 0x30};
  const BYTE bits1[] = {0xA0};
  struct Case {
    const char* name;
    int result;
    int got;
  } cases[] = {
      {"24-bit strict: near gray pixel is colour", 1, ColorJud_Judge24(gray24.data(), 2, 1, 1)},
      {"24-bit tolerant: near gray", 3, ColorJud_Judge24(gray24.data(), 2, 1, 2)},
      {"24-bit tolerant: colour", 1, ColorJud_Judge24(colour24.data(), 2, 1, 2)},
      {"24-bit no rows, strict", 2, ColorJud_Judge24(gray24.data(), 2, 0, 1)},
      {"24-bit no rows, tolerant", 3, ColorJud_Judge24(gray24.data(), 2, 0, 2)},
      {"24-bit other mode", 4, ColorJud_Judge24(gray24.data(), 2, 1, 3)},
      {"1-bit black and white palette, no pixel read", 2, ColorJud_JudgePalette(bits1, 3, 1, blackWhite, 2, 1, 1)},
      {"4-bit unused reddish entry, tolerant", 3, ColorJud_JudgePalette(bits4, 3, 1, withUnusedRed, 4, 4, 2)},
      {"4-bit used reddish entry, tolerant", 1, ColorJud_JudgePalette(bits4red, 3, 1, withUnusedRed, 4, 4, 2)},
      {"4-bit unused reddish entry, strict", 2, ColorJud_JudgePalette(bits4, 3, 1, withUnusedRed, 4, 4, 1)},
      {"2 bits per pixel", 4, ColorJud_JudgePalette(bits4, 3, 1, withUnusedRed, 4, 2, 1)},
      {"index past the palette", 3, ColorJud_JudgePalette(bits4red, 3, 1, withUnusedRed, 2, 4, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.result) << c.name;
}

TEST(ColorJudgement, JudgeImageMarksThePageAndFeedsTheCollector) {
  auto pdev = std::make_unique<PDEV>();
  pdev->jobState = 7;
  pdev->printerData = nullptr;
  USEDCOLORS uc;
  UsedColors_Start(&uc, 1, 15, 0);
  const BYTE red[] = {200, 0, 0};
  const BYTE blue[] = {0, 0, 200};
  struct Step {
    const BYTE* pixels;
    int kind, bpp;
    int rc;
    LONG result;
    LONG pageState;
    WORD colours;
  } steps[] = {
      {red, COLORJUD_KIND_24BIT, 24, 0, 1, 2, 1},
      // Already marked colour: not judged, but still counted.
      {blue, COLORJUD_KIND_24BIT, 24, 0, 4, 2, 2},
  };
  for (const Step& s : steps) {
    LONG result = 0;
    EXPECT_EQ(ColorJud_JudgeImage(&result, &uc, pdev.get(), s.pixels, 1, 1, nullptr, 0, s.kind, s.bpp), s.rc);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(pdev->pageColourState, s.pageState);
    EXPECT_EQ(uc.count, s.colours);
  }
  // An unsupported format on a page being judged: not judged, state unchanged.
  pdev->pageColourState = 0;
  LONG result = 0;
  EXPECT_EQ(ColorJud_JudgeImage(&result, nullptr, pdev.get(), red, 1, 1, nullptr, 0, 5, 24), -1);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(pdev->pageColourState, 0);
  EXPECT_EQ(ColorJud_JudgeImage(nullptr, nullptr, pdev.get(), red, 1, 1, nullptr, 0, 4, 24), -1);
}

TEST(ColorJudgement, RecordAndCache) {
  LONG* rec = nullptr;
  ASSERT_EQ(ColorJud_Create(&rec), 0);
  EXPECT_EQ(*rec, 0);
  const BYTE colour[] = {1, 2, 3};
  const BYTE gray[] = {4, 4, 4};
  EXPECT_EQ(ColorJud_GetCachedResult(rec, gray, 1, 1, 4, 24, 1), 2);
  EXPECT_EQ(ColorJud_GetCachedResult(rec, colour, 1, 1, 4, 24, 1), 2);  // a stored gray stays
  *rec = 1;
  // The last argument decides whether a stored result may answer: with 1 the stored colour is
  // given back for a gray pixel, with 0 the pixel is judged anew and gives 2.
  EXPECT_EQ(ColorJud_GetCachedResult(rec, gray, 1, 1, 4, 24, 1), 1);
  EXPECT_EQ(ColorJud_GetCachedResult(rec, gray, 1, 1, 4, 24, 0), 2);
  *rec = 0;
  EXPECT_EQ(ColorJud_GetCachedResult(rec, gray, 1, 1, 11, 8, 1), -1);
  EXPECT_EQ(ColorJud_Destroy(&rec), 0);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(ColorJud_Destroy(&rec), 0);
  EXPECT_EQ(ColorJud_Destroy(nullptr), -1);
}

}  // namespace
