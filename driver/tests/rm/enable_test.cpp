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

TEST(EnableDriver, HandsOverTwentySixDistinctEntries) {
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  EXPECT_EQ(ded.iDriverVersion, 0x20000u);
  ASSERT_EQ(ded.c, 26u);
  std::set<ULONG> indexes;
  for (ULONG i = 0; i < ded.c; ++i) {
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr);
    indexes.insert(ded.pdrvfn[i].iFunc);
  }
  EXPECT_EQ(indexes.size(), 26u);
  EXPECT_EQ(ded.pdrvfn[0].iFunc, static_cast<ULONG>(INDEX_DrvEnablePDEV));
  EXPECT_EQ(ded.pdrvfn[25].iFunc, static_cast<ULONG>(INDEX_DrvNextBand));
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
      EXPECT_EQ(needed, 4u);
    }
    EXPECT_EQ(buffer, c.result ? 1u : 0u);
  }
}

TEST(DeviceRecord, BrokenSignatureFailsWithoutTouchingTheRecord) {
  auto pdev = std::make_unique<PDEV>();
  pdev->signature = PDEV_SIGNATURE;
  pdev->signatureEnd = PDEV_SIGNATURE ^ 1;
  SetLastError(0);
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<HDEV>(pdev.get()));
  EXPECT_EQ(pdev->hdev, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<DHPDEV>(pdev.get())));
  pdev->signatureEnd = PDEV_SIGNATURE;
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev.get()), reinterpret_cast<HDEV>(pdev.get()));
  EXPECT_EQ(pdev->hdev, reinterpret_cast<HDEV>(pdev.get()));
}

}  // namespace
