/*
 * Calls driver entry points directly, with no print job, and checks their results, what they write
 * and the last error they leave. DrvEnableDriver is tried just outside its limits, then its
 * function table is compared position by position, so a reordered table fails. The last test uses
 * a device record made in memory, whose two signature fields decide whether an entry point accepts
 * it. Wherever a last error is checked it is first set to 0, so a stale value cannot pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "DrvEntries.h"
#include "ESCAPE.h"
#include "Enable.h"
#include "JobGeometry.h"
#include "platform/winerror.h"

namespace {

TEST(EnableDriver, RefusesOldEngineOrShortBuffer) {
  // Each case breaks one limit and keeps the other: 0x1FFFF is one below the accepted 0x20000, and
  // 15 bytes is one short of the structure on a 64-bit build.
  struct Case {
    ULONG version;
    ULONG size;
  } cases[] = {{0x1FFFF, 16}, {0x20000, 15}};
  for (const Case& c : cases) {
    DRVENABLEDATA ded{};
    SetLastError(0);
    EXPECT_FALSE(DrvEnableDriver(c.version, c.size, &ded));
    EXPECT_EQ(GetLastError(), 119u);
  }
}

TEST(EnableDriver, HandsOverTheTableInOrder) {
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  EXPECT_EQ(ded.iDriverVersion, 0x20000u);
  struct Entry {
    ULONG index;
    PFN fn;
  } const want[] = {
      {0, reinterpret_cast<PFN>(DrvEnablePDEV)},          {7, reinterpret_cast<PFN>(DrvResetPDEV)},
      {1, reinterpret_cast<PFN>(DrvCompletePDEV)},        {2, reinterpret_cast<PFN>(DrvDisablePDEV)},
      {3, reinterpret_cast<PFN>(DrvEnableSurface)},       {4, reinterpret_cast<PFN>(DrvDisableSurface)},
      {18, reinterpret_cast<PFN>(DrvBitBlt)},             {20, reinterpret_cast<PFN>(DrvStretchBlt)},
      {19, reinterpret_cast<PFN>(DrvCopyBits)},           {23, reinterpret_cast<PFN>(DrvTextOut)},
      {26, reinterpret_cast<PFN>(DrvQueryFont)},          {27, reinterpret_cast<PFN>(DrvQueryFontTree)},
      {28, reinterpret_cast<PFN>(DrvQueryFontData)},      {53, reinterpret_cast<PFN>(DrvQueryAdvanceWidths)},
      {32, reinterpret_cast<PFN>(DrvSendPage)},           {14, reinterpret_cast<PFN>(DrvStrokePath)},
      {15, reinterpret_cast<PFN>(DrvFillPath)},           {16, reinterpret_cast<PFN>(DrvStrokeAndFillPath)},
      {12, reinterpret_cast<PFN>(DrvRealizeBrush)},       {33, reinterpret_cast<PFN>(DrvStartPage)},
      {35, reinterpret_cast<PFN>(DrvStartDoc)},           {24, reinterpret_cast<PFN>(DrvEscape)},
      {34, reinterpret_cast<PFN>(DrvEndDoc)},             {37, reinterpret_cast<PFN>(DrvGetGlyphMode)},
      {57, reinterpret_cast<PFN>(DrvStartBanding)},       {58, reinterpret_cast<PFN>(DrvNextBand)},
  };
  // This must end the test on a mismatch: the loop below runs to ded.c, and a longer table would
  // index past the end of want.
  ASSERT_EQ(ded.c, 26u);
  for (ULONG i = 0; i < ded.c; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, want[i].index) << "entry " << i + 1;
    EXPECT_EQ(ded.pdrvfn[i].pfn, want[i].fn) << "entry " << i + 1;
  }
  DrvDisableDriver();
}

TEST(QueryDriverInfo, SizesAndModes) {
  struct Case {
    DWORD mode;
    DWORD size;
    BOOL result;
    DWORD error;
  } cases[] = {{1, 4, TRUE, 0}, {1, 3, FALSE, ERROR_INSUFFICIENT_BUFFER}, {2, 4, FALSE, ERROR_INVALID_PARAMETER}};
  for (const Case& c : cases) {
    DWORD buffer = 0, needed = 0;
    SetLastError(0);
    EXPECT_EQ(DrvQueryDriverInfo(c.mode, &buffer, c.size, &needed), c.result) << c.mode << "/" << c.size;
    EXPECT_EQ(GetLastError(), c.error);
    if (c.mode == 1) {
      // The needed size is reported even when the 3-byte buffer is refused. For mode 2 nothing is
      // asserted about it.
      EXPECT_EQ(needed, 4u);
    }
    EXPECT_EQ(buffer, c.result ? 1u : 0u);
  }
}

TEST(DeviceRecord, BrokenSignatureFailsWithoutTouchingTheRecord) {
  auto pdev = std::make_unique<PDEV>();
  pdev->signature = PDEV_SIGNATURE;
  // DrvCompletePDEV returns nothing, so its refusal shows in hdev, still null from make_unique,
  // and in the last error.
  pdev->signatureEnd = PDEV_SIGNATURE ^ 1;
  SetLastError(0);
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<HDEV>(pdev.get()));
  EXPECT_EQ(pdev->hdev, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<DHPDEV>(pdev.get())));
  // Repairing this one field makes the same call succeed, so nothing else in the record caused the
  // refusal.
  pdev->signatureEnd = PDEV_SIGNATURE;
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<HDEV>(pdev.get()));
  EXPECT_EQ(pdev->hdev, reinterpret_cast<HDEV>(pdev.get()));
}

}  // namespace
