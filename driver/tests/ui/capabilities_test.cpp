// The module's answers to the printing system's queries without a window:
// capabilities (straight and through the host's DeviceCapabilitiesW), the
// colour profile, the printer data block, device-mode checks and conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "ddd_env.h"
#include "platform/winerror.h"
#include "ui_env.h"

namespace {

constexpr LONG kNo = -1;

// A device mode whose header claims less than the fixed part: it cannot be merged.
std::vector<BYTE> ShortDevmode() {
  std::vector<BYTE> dm(sizeof(DEVMODEW), 0);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmSize = 10;
  return dm;
}

// Two printers of the fixture's driver folder, the module in it first:
// one with the model's data file, one whose data file cannot be read.
struct Printers {
  DddFixture f{"7905"};
  UiModule ui{f};
  bool broken = static_cast<bool>(std::ofstream(f.dir() + "/BROKEN.DDD") << "not a data file");
  FixturePrinter withData{f, "PW7905.DDD", "Caps"};
  FixturePrinter withoutData{f, "BROKEN.DDD", "NoData"};
};

TEST(UiCapabilities, TableOverEveryRowAndUnknownIndexes) {
  Printers p;
  ASSERT_TRUE(p.f.ok());
  ASSERT_TRUE(p.withData.ok());
  ASSERT_TRUE(p.withoutData.ok());
  ASSERT_TRUE(p.ui.ok()) << GetLastError();
  auto caps = p.ui.get<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
  auto convert = p.ui.get<BOOL (*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD)>("DrvConvertDevMode");
  ASSERT_TRUE(caps && convert);
  // The driver's own default device mode, handed back as a caller's.
  std::vector<BYTE> own(TZ_DEVMODE_BYTES);
  LONG size = static_cast<LONG>(own.size());
  std::u16string caps16 = u"Caps";
  ASSERT_TRUE(convert(caps16.data(), nullptr, reinterpret_cast<DEVMODEW*>(own.data()), &size, 4));
  std::vector<BYTE> shortDm = ShortDevmode();
  // Answers: with the data file (and the driver's own device mode handed
  // back, which announces the paper fields too), without a readable data
  // file, and with a caller's device mode that cannot be merged (no
  // settings then).
  struct Row {
    WORD index;
    LONG data, own, noData, unmerged;
  } rows[] = {
      {16, 3, 3, kNo, kNo},
      {3, 3, 3, kNo, kNo},
      {2, 3, 3, kNo, kNo},
      {6, 2, 2, kNo, kNo},
      {12, 2, 2, kNo, kNo},
      {13, 2, 2, kNo, 2},
      {15, 6, 6, 6, 6},
      {10, 1025, 1025, 1280, 1280},
      {11, 7169, 7169, 7169, 7169},
      {8, 220, 220, 220, 220},
      {9, 2712, 2712, 2712, 2712},
      {1, 0x781FF03, 0x781FF0F, 0x1FF13, 0x781FF1F},
      {18, 999, 999, 999, 999},
      {7, 0, 0, kNo, kNo},
      {17, 90, 90, 90, 90},
      {14, 0, 0, 0, 0},
      {4, 2970 << 16 | 2100, 2970 << 16 | 2100, kNo, kNo},
      {5, 10000 << 16 | 9140, 10000 << 16 | 9140, kNo, kNo},
      {32, 1, 1, kNo, 1},
      {29, 3, 3, kNo, 3},
      {26, 12, 12, kNo, 12},
      {31, 12, 12, kNo, 12},
      {27, 1, 1, 1, 1},
      {30, 0, 0, kNo, kNo},
      {22, 1, 1, 1, 1},
      // Indexes outside the table.
      {0, kNo, kNo, kNo, kNo},
      {19, kNo, kNo, kNo, kNo},
      {20, kNo, kNo, kNo, kNo},
      {21, kNo, kNo, kNo, kNo},
      {23, kNo, kNo, kNo, kNo},
      {24, kNo, kNo, kNo, kNo},
      {25, kNo, kNo, kNo, kNo},
      {28, kNo, kNo, kNo, kNo},
      {33, kNo, kNo, kNo, kNo},
      {35, kNo, kNo, kNo, kNo},
      {0xFFFF, kNo, kNo, kNo, kNo},
  };
  std::u16string nodata16 = u"NoData";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    const auto ask = [&](HANDLE h, const std::u16string& name, const std::vector<BYTE>* dm) {
      auto* mode = dm ? reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(dm->data())) : nullptr;
      const LONG direct = static_cast<LONG>(caps(h, const_cast<WCHAR*>(name.c_str()), r.index, nullptr, mode));
      // The host's call reaches the same module through the printer's driver.
      const LONG host = DeviceCapabilitiesW(name.c_str(), nullptr, r.index, nullptr, mode);
      EXPECT_EQ(host, direct);
      return direct;
    };
    EXPECT_EQ(ask(p.withData.handle(), caps16, nullptr), r.data);
    EXPECT_EQ(ask(p.withData.handle(), caps16, &own), r.own);
    EXPECT_EQ(ask(p.withoutData.handle(), nodata16, nullptr), r.noData);
    EXPECT_EQ(ask(p.withData.handle(), caps16, &shortDm), r.unmerged);
  }
}

}  // namespace
