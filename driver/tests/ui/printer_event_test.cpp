// What a printer keeps from its module's events: made by add-printer,
// removed by delete-printer, refreshed when the driver is replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CnstDEV.h"
#include "CrUsrReg.h"
#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TZUPDT.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "ddd_env.h"
#include "ui_env.h"

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Two custom paper slots (ids 262 and 263) beside the fixture's papers.
void AddCustomPapers(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']['10']\n"
      "for i,pid in ((5,262),(6,263)):\n"
      "  r.append({'id':i,'name':'User paper %d'%i,'attr':0,'A':4,'C':3,'B':2,'paperId':pid,'attr2':0,'attr3':0,'D':0})\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".py") << edit;
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

std::vector<BYTE> Value(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0;
  GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
  std::vector<BYTE> v(needed);
  if (needed && GetPrinterDataW(printer, name, &type, v.data(), needed, &needed) != ERROR_SUCCESS) v.clear();
  return v;
}

bool FormSize(HANDLE printer, const char16_t* name, SIZEL* size) {
  DWORD needed = 0;
  GetFormW(printer, name, 1, nullptr, 0, &needed);
  if (!needed) return false;
  std::vector<BYTE> buf(needed);
  if (!GetFormW(printer, name, 1, buf.data(), needed, &needed)) return false;
  *size = reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size;
  return true;
}

// Whether a key of that name is anywhere in the user's hive.
bool UserKeyNamed(const std::u16string& wanted) {
  std::vector<std::u16string> stack{u""};
  while (!stack.empty()) {
    const std::u16string path = stack.back();
    stack.pop_back();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    for (DWORD i = 0;; ++i) {
      WCHAR name[256];
      DWORD n = 256;
      if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      const std::u16string sub(name, n);
      if (sub == wanted) {
        RegCloseKey(key);
        return true;
      }
      stack.push_back(path.empty() ? sub : path + u"\\" + sub);
    }
    RegCloseKey(key);
  }
  return false;
}

TEST(UiPrinterEvents, AddDeleteAndDriverReplacementThroughPelspool) {
  DddFixture f("7905", AddCustomPapers);
  ASSERT_TRUE(f.ok());
  UiModule ui(f);
  FixturePrinter fixture(f, "PW7905.DDD", "Caps");
  ASSERT_TRUE(ui.ok() && fixture.ok());
  // A slot form that exists already keeps its size.
  FORM_INFO_1W kept{};
  kept.pName = const_cast<WCHAR*>(u"Custom Size1");
  kept.Size = {100000, 200000};
  kept.ImageableArea = {0, 0, 100000, 200000};
  ASSERT_TRUE(AddFormW(fixture.handle(), 1, reinterpret_cast<LPBYTE>(&kept)));
  const std::string spool = Quote(PEL_PELSPOOL);
  int rc = -1;
  Shell(spool + " add-printer Fresh --driver 'PEL Caps' --port FILE: 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  std::u16string fresh = u"Fresh";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(fresh.data(), &printer, nullptr));
  const std::vector<BYTE> id = Value(printer, u"PRNID");
  EXPECT_EQ(id.size(), 16u);
  // Initialised again: the identity stays.
  auto event = ui.get<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  ASSERT_TRUE(event);
  EXPECT_TRUE(event(fresh.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_EQ(Value(printer, u"PRNID"), id);
  struct {
    const char16_t* form;
    LONG width, height;
  } forms[] = {{u"Custom Size1", 100000, 200000}, {u"Custom Size2", 297000, 420000}};
  for (const auto& r : forms) {
    SIZEL size{};
    EXPECT_TRUE(FormSize(printer, r.form, &size));
    EXPECT_EQ(size.cx, r.width);
    EXPECT_EQ(size.cy, r.height);
  }
  SIZEL a0{};
  EXPECT_TRUE(FormSize(printer, u"A0", &a0));  // a paper of its own id gets its own form
  // The non-device settings: a 24-byte header and the 2072-byte job extension in pieces.
  const std::vector<BYTE> total = Value(printer, u"N_DevSize");
  ASSERT_EQ(total.size(), 4u);
  EXPECT_EQ(total[0] | total[1] << 8, 2096);
  EXPECT_EQ(Value(printer, u"N_Dev1").size(), 768u);
  EXPECT_EQ(Value(printer, u"N_Dev2").size(), 768u);
  EXPECT_EQ(Value(printer, u"N_Dev3").size(), 560u);
  EXPECT_TRUE(Value(printer, u"N_Dev4").empty());
  EXPECT_FALSE(Value(printer, u"FontSubTable1").empty());
  EXPECT_EQ(Value(printer, u"PrinterDataSize").size(), 4u);
  // The driver replaced: the upgrade keeps the stored printer data as it is.
  const std::vector<BYTE> data1 = Value(printer, u"PrinterData1");
  ASSERT_FALSE(data1.empty());
  const BYTE marker = static_cast<BYTE>(data1.back() ^ 0x5A);
  std::vector<BYTE> changed = data1;
  changed.back() = marker;
  ASSERT_EQ(SetPrinterDataW(printer, u"PrinterData1", REG_BINARY, changed.data(), static_cast<DWORD>(changed.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The font table missing: the upgrade makes it again.
  ASSERT_EQ(DeletePrinterDataW(printer, u"FontSubTableSize"), static_cast<DWORD>(ERROR_SUCCESS));
  Shell(spool + " add-driver 'PEL Caps' " + Quote(f.dir()) +
            " --driver pelrender.dll --data PW7905.DDD --config pelui.dll 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(Value(printer, u"PrinterData1"), changed);
  EXPECT_EQ(Value(printer, u"PRNID"), id);
  EXPECT_EQ(Value(printer, u"FontSubTableSize").size(), 4u);
  // The user's own key goes with the printer.
  const DWORD one = 1;
  ASSERT_TRUE(CrUsrReg_SetValue(printer, &one, 4, REG_DWORD, nullptr, u"Probe"));
  ClosePrinter(printer);
  std::u16string hex;
  for (BYTE b : id) {
    static const char digits[] = "0123456789ABCDEF";
    hex += static_cast<char16_t>(digits[b >> 4]);
    hex += static_cast<char16_t>(digits[b & 15]);
  }
  EXPECT_TRUE(UserKeyNamed(hex));
  Shell(spool + " delete-printer Fresh 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_FALSE(UserKeyNamed(hex));
}

// The stored block as the printer keeps it, empty when it cannot be read.
std::vector<BYTE> StoredBlock(HANDLE printer) {
  std::vector<BYTE> block(TZ_PRINTERDATA_BYTES);
  void* buffer = block.data();
  DWORD size = TZ_PRINTERDATA_BYTES;
  if (!tzRegdat_ReadChunkedValue(printer, &size, 2, &buffer, 1) || size != TZ_PRINTERDATA_BYTES) block.clear();
  return block;
}

BYTE DsValue(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0;
  BYTE v = 0xEE;
  if (GetPrinterDataExW(printer, u"DsDriver", name, &type, &v, 1, &needed) != ERROR_SUCCESS || type != REG_BINARY ||
      needed != 1)
    return 0xEE;
  return v;
}

// The printer properties' write-back: a block of a newer format that another
// driver stored meanwhile stays; what the directory publishes follows the
// sheet in every case; a user who may not change the printer writes nothing.
TEST(UiPrinterEvents, WriteBackKeepsANewerStoredBlock) {
  struct Row {
    const char* what;
    int storedAhead;  // the stored block's format version over the sheet's
    DWORD mayChange;
    bool sheetStored;
  } rows[] = {{"a newer stored block stays", 1, 1, false},
              {"the same format is replaced", 0, 1, true},
              {"an older one is replaced", -1, 1, true},
              {"without the right nothing is written", 0, 0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DddFixture f("7905");
    ASSERT_TRUE(f.ok());
    FixturePrinter fixture(f, "PW7905.DDD", "WriteBack");
    ASSERT_TRUE(fixture.ok());
    HANDLE printer = fixture.handle();
    PAGERECORD* context = TzUD_CreateSheet(printer, nullptr, 0);
    ASSERT_NE(context, nullptr);
    context->sheet->mayChange = r.mayChange;
    void* mine = context->current.printerData;
    const INT version = TzUD_GetNumber(nullptr, mine, 5403);
    ASSERT_GT(version, 1);
    // The sheet turned duplex and stapling on.
    ASSERT_TRUE(TzUD_SetNumber(nullptr, mine, 4103, 1) && TzUD_SetNumber(nullptr, mine, 4116, 1) &&
                TzUD_SetNumber(nullptr, mine, 4622, 1));
    // Meanwhile the printer holds a block with duplex off at another format.
    std::vector<BYTE> other(static_cast<BYTE*>(mine), static_cast<BYTE*>(mine) + TZ_PRINTERDATA_BYTES);
    ASSERT_TRUE(TzUD_SetNumber(nullptr, other.data(), 4103, 0) &&
                TzUD_SetNumber(nullptr, other.data(), 5403, static_cast<uint64_t>(version + r.storedAhead)));
    ASSERT_TRUE(tzRegdat_WriteChunkedValue(printer, other.data(), TZ_PRINTERDATA_BYTES, 2));
    EXPECT_EQ(TzUPDT_WriteBackDeviceSettings(context), 1);
    const std::vector<BYTE> stored = StoredBlock(printer);
    ASSERT_EQ(stored.size(), TZ_PRINTERDATA_BYTES);
    EXPECT_EQ(TzUD_GetNumber(nullptr, const_cast<BYTE*>(stored.data()), 4103), r.sheetStored ? 1 : 0);
    EXPECT_EQ(TzUD_GetNumber(nullptr, const_cast<BYTE*>(stored.data()), 5403),
              r.sheetStored ? version : version + r.storedAhead);
    EXPECT_EQ(DsValue(printer, u"printDuplexSupported"), 1);
    EXPECT_EQ(DsValue(printer, u"printStaplingSupported"), 1);
    TzUD_DestroySheet(context);
  }
  EXPECT_EQ(TzUPDT_WriteBackDeviceSettings(nullptr), 0);
}

// What the directory publishes: duplex from its option bit; stapling needs a
// stapling option of either kind and the stapling finisher.
TEST(UiPrinterEvents, DirectoryCapabilities) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter fixture(f, "PW7905.DDD", "Directory");
  ASSERT_TRUE(fixture.ok());
  CDDDFINFO* data = CdddFInf_OpenForPrinter(fixture.handle());
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> block(TZ_PRINTERDATA_BYTES);
  ASSERT_TRUE(TzPD_GetPrinterData(fixture.handle(), block.data(), data));
  CdddFInf_Close(data);
  struct Row {
    int duplex, staple, otherStaple, finisher;
    BYTE wantDuplex, wantStaple;
  } rows[] = {{1, 0, 0, 1, 1, 0}, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 0, 1}, {1, 1, 1, 2, 1, 0}, {0, 1, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.duplex << r.staple << r.otherStaple << r.finisher);
    ASSERT_TRUE(TzUD_SetNumber(nullptr, block.data(), 4103, r.duplex) &&
                TzUD_SetNumber(nullptr, block.data(), 4101, r.staple) &&
                TzUD_SetNumber(nullptr, block.data(), 4116, r.otherStaple) &&
                TzUD_SetNumber(nullptr, block.data(), 4622, r.finisher));
    EXPECT_EQ(CnstDEV_SetDsDriverCaps(fixture.handle(), block.data()), 1);
    EXPECT_EQ(DsValue(fixture.handle(), u"printDuplexSupported"), r.wantDuplex);
    EXPECT_EQ(DsValue(fixture.handle(), u"printStaplingSupported"), r.wantStaple);
  }
}

}  // namespace
