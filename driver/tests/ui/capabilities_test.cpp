// The module's answers to the printing system's queries without a window:
// capabilities (straight and through the host's DeviceCapabilitiesW), the
// colour profile, the printer data block, device-mode checks and conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "UiEntry.h"
#include "ddd_env.h"
#include "platform/winerror.h"
#include "ui_env.h"

namespace {

constexpr LONG kNo = -1;
constexpr short kLandscape = 2;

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
      // The longest the model takes: the end of its ranges, not a roll's mark.
      {5, 18928 << 16 | 9140, 18928 << 16 | 9140, kNo, kNo},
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

TEST(UiQueries, ColourProfileNameFitsOrTellsItsSize) {
  Printers p;
  ASSERT_TRUE(p.f.ok() && p.withData.ok() && p.ui.ok());
  auto query = p.ui.get<BOOL (*)(HANDLE, DEVMODEW*, ULONG, void*, ULONG*, ULONG*)>("DrvQueryColorProfile");
  ASSERT_TRUE(query);
  DEVMODEW dm{};
  // Table 13's first string names the profile: "PEL" and its terminator.
  const ULONG exact = 4 * sizeof(WCHAR);
  struct {
    HANDLE printer;
    ULONG mode, size;
    BOOL ok;
    ULONG sizeAfter;
    DWORD error;
  } rows[] = {
      {p.withData.handle(), 0, exact, TRUE, exact, 0},
      {p.withData.handle(), 0, exact - 1, FALSE, exact, ERROR_INSUFFICIENT_BUFFER},
      {p.withData.handle(), 1, exact, FALSE, exact, 0},      // only the device profile is asked
      {p.withoutData.handle(), 0, exact, FALSE, exact, 0},  // no data file, no name
  };
  for (const auto& r : rows) {
    std::vector<WCHAR> name(8, u'#');
    ULONG size = r.size;
    ULONG flags = 0;
    SetLastError(0);
    EXPECT_EQ(query(r.printer, &dm, r.mode, name.data(), &size, &flags), r.ok) << r.size;
    EXPECT_EQ(size, r.sizeAfter);
    EXPECT_EQ(GetLastError(), r.error);
    if (r.ok) {
      EXPECT_EQ(std::u16string(name.data()), u"PEL");
      EXPECT_EQ(flags, 2u);
    } else {
      EXPECT_EQ(name[0], u'#');
    }
  }
  ULONG size = exact;
  ULONG flags = 0;
  EXPECT_FALSE(query(p.withData.handle(), &dm, 0, nullptr, &size, &flags));  // no size-only query
}

TEST(UiQueries, PrinterDataBlockSizeAndCopy) {
  Printers p;
  ASSERT_TRUE(p.f.ok() && p.withData.ok() && p.ui.ok());
  auto get = p.ui.get<BOOL (*)(HANDLE, BYTE*, DWORD*)>("GetUpgradedPrinterData");
  ASSERT_TRUE(get);
  std::vector<BYTE> block(TZ_PRINTERDATA_BYTES + 1, 0xEE);
  struct {
    HANDLE printer;
    bool buffer;
    DWORD size;
    BOOL ok;
    DWORD sizeAfter;
  } rows[] = {
      {p.withData.handle(), false, 0, TRUE, TZ_PRINTERDATA_BYTES},
      {p.withData.handle(), false, 100, FALSE, 100},
      {p.withData.handle(), true, TZ_PRINTERDATA_BYTES - 1, FALSE, TZ_PRINTERDATA_BYTES - 1},
      {p.withoutData.handle(), true, TZ_PRINTERDATA_BYTES, FALSE, TZ_PRINTERDATA_BYTES},
      {p.withData.handle(), true, TZ_PRINTERDATA_BYTES, TRUE, TZ_PRINTERDATA_BYTES},
  };
  for (const auto& r : rows) {
    DWORD size = r.size;
    EXPECT_EQ(get(r.printer, r.buffer ? block.data() : nullptr, &size), r.ok) << r.size;
    EXPECT_EQ(size, r.sizeAfter);
  }
  EXPECT_FALSE(get(p.withData.handle(), block.data(), nullptr));
  // The block was written, and not a byte past it.
  EXPECT_NE(std::vector<BYTE>(block.begin(), block.end() - 1), std::vector<BYTE>(TZ_PRINTERDATA_BYTES, 0xEE));
  EXPECT_EQ(block.back(), 0xEE);
}

TEST(UiQueries, DevQueryPrintRefusesAnUnreadableDeviceModeWithItsText) {
  Printers p;
  ASSERT_TRUE(p.f.ok() && p.withData.ok() && p.ui.ok());
  auto check = p.ui.get<BOOL (*)(DEVQUERYPRINT_INFO*)>("DevQueryPrintEx");
  auto convert = p.ui.get<BOOL (*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD)>("DrvConvertDevMode");
  ASSERT_TRUE(check && convert);
  std::vector<BYTE> own(TZ_DEVMODE_BYTES);
  LONG size = static_cast<LONG>(own.size());
  std::u16string name = u"Caps";
  ASSERT_TRUE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(own.data()), &size, 4));
  std::vector<BYTE> shortDm = ShortDevmode();
  // A standard device mode without a driver part: the driver-part item
  // is checked on zeros, never read past the caller's block.
  std::vector<BYTE> plain(sizeof(DEVMODEW));
  std::memcpy(plain.data(), own.data(), plain.size());
  reinterpret_cast<DEVMODEW*>(plain.data())->dmDriverExtra = 0;
  EXPECT_FALSE(check(nullptr));
  struct {
    BYTE* dm;
    DWORD chars;
    BOOL ok;
    std::u16string text;
  } rows[] = {
      {nullptr, 10, TRUE, u""},
      {own.data(), 10, TRUE, u""},
      {shortDm.data(), 10, FALSE, u"Invalid D"},
      {shortDm.data(), 64, FALSE, u"Invalid DEVMODE structure."},
      {plain.data(), 64, FALSE, u"Invalid DEVMODE structure."},
  };
  for (const auto& r : rows) {
    std::vector<WCHAR> text(r.chars + 1, u'#');
    text[r.chars] = u'!';
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.hPrinter = p.withData.handle();
    info.pDevMode = reinterpret_cast<DEVMODEW*>(r.dm);
    info.pszErrorStr = text.data();
    info.cchErrorStr = r.chars;
    EXPECT_EQ(check(&info), r.ok) << r.chars;
    if (r.ok) continue;
    EXPECT_EQ(std::u16string(text.data()), r.text);
    EXPECT_EQ(info.cchNeeded, 27u);
    EXPECT_EQ(text[r.chars], u'!');
  }
}

// The error text's formatter: each directive, a missing string's blank
// (shown, not counted), and output cut at the buffer while the needed
// length counts everything.
TEST(UiQueries, ErrorTextFormatter) {
  struct Row {
    const char* what;
    DWORD chars;
    std::function<int(WCHAR*, DWORD*)> format;
    std::u16string text;
    DWORD needed;
  } rows[] = {
      {"numbers", 64,
       [](WCHAR* b, DWORD* n) {
         return DevQuery_FormatMessage(nullptr, b, 64, n, u"%d %u %x %X", -5, 4000000000u, 0xabcu, 0xabcu);
       },
       u"-5 4000000000 abc ABC", 22},
      {"a character, a string and a plain one after %", 64,
       [](WCHAR* b, DWORD* n) { return DevQuery_FormatMessage(nullptr, b, 64, n, u"%c%s%%%q", u'A', u"bc"); },
       u"Abc%q", 6},
      {"a missing string", 64,
       [](WCHAR* b, DWORD* n) {
         return DevQuery_FormatMessage(nullptr, b, 64, n, u"[%s]", static_cast<const WCHAR*>(nullptr));
       },
       u"[ ]", 3},
      {"cut at the buffer", 4,
       [](WCHAR* b, DWORD* n) { return DevQuery_FormatMessage(nullptr, b, 4, n, u"%s", u"abcdef"); }, u"abc", 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<WCHAR> out(r.chars + 1, u'#');
    DWORD needed = 0;
    EXPECT_EQ(r.format(out.data(), &needed), static_cast<int>(r.text.size()));
    EXPECT_EQ(std::u16string(out.data()), r.text);
    EXPECT_EQ(needed, r.needed);
    EXPECT_EQ(out[r.chars], u'#');
  }
}

TEST(UiQueries, ConvertDevModeDefaultsConversionAndShortSize) {
  Printers p;
  ASSERT_TRUE(p.f.ok() && p.withData.ok() && p.ui.ok());
  auto convert = p.ui.get<BOOL (*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD)>("DrvConvertDevMode");
  ASSERT_TRUE(convert);
  std::u16string name = u"Caps";
  std::vector<BYTE> defaults(TZ_DEVMODE_BYTES), converted(TZ_DEVMODE_BYTES);
  LONG size = static_cast<LONG>(TZ_DEVMODE_BYTES);
  ASSERT_TRUE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(defaults.data()), &size, 4));
  EXPECT_EQ(size, static_cast<LONG>(TZ_DEVMODE_BYTES));
  const auto* dm = reinterpret_cast<const DEVMODEW*>(defaults.data());
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, TZ_DEVMODE_BYTES);
  EXPECT_EQ(std::u16string(dm->dmDeviceName), u"Caps");
  // The driver's own device mode with a change comes out as it went in; one
  // without the driver part comes out as the defaults.
  std::vector<BYTE> changed = defaults;
  reinterpret_cast<DEVMODEW*>(changed.data())->dmOrientation = kLandscape;
  DEVMODEW plain = *dm;
  plain.dmDriverExtra = 0;
  plain.dmOrientation = kLandscape;
  struct {
    DEVMODEW* in;
    const std::vector<BYTE>& want;
  } rows[] = {{reinterpret_cast<DEVMODEW*>(changed.data()), changed}, {&plain, defaults}};
  for (const auto& r : rows) {
    size = static_cast<LONG>(TZ_DEVMODE_BYTES);
    std::fill(converted.begin(), converted.end(), 0xEE);
    ASSERT_TRUE(convert(name.data(), r.in, reinterpret_cast<DEVMODEW*>(converted.data()), &size, 1));
    EXPECT_EQ(size, static_cast<LONG>(TZ_DEVMODE_BYTES));
    EXPECT_EQ(converted, r.want);
  }
  // Too small: the size needed and the error, nothing written.
  struct {
    LONG size;
    DWORD mode;
  } shortRows[] = {{static_cast<LONG>(TZ_DEVMODE_BYTES) - 1, 4}, {0, 1}, {static_cast<LONG>(sizeof(DEVMODEW)), 4}};
  for (const auto& r : shortRows) {
    std::vector<BYTE> untouched(TZ_DEVMODE_BYTES, 0xEE);
    size = r.size;
    SetLastError(0);
    EXPECT_FALSE(convert(name.data(), &plain, reinterpret_cast<DEVMODEW*>(untouched.data()), &size, r.mode));
    EXPECT_EQ(size, static_cast<LONG>(TZ_DEVMODE_BYTES));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(untouched, std::vector<BYTE>(TZ_DEVMODE_BYTES, 0xEE));
  }
  size = static_cast<LONG>(TZ_DEVMODE_BYTES);
  SetLastError(0);
  EXPECT_FALSE(convert(nullptr, &plain, reinterpret_cast<DEVMODEW*>(converted.data()), &size, 1));
  EXPECT_FALSE(convert(name.data(), &plain, reinterpret_cast<DEVMODEW*>(converted.data()), nullptr, 1));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(converted.data()), &size, 2));
}

}  // namespace
