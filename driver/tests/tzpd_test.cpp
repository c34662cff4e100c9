#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TraceLog.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzLibSvc.h"
#include "TzRegdat.h"
#include "platform/utf.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "psmem.h"
#include "test_env.h"

namespace {

// A spooler with one driver and one printer under a fresh root.
class PrinterRoot : public TestRoot {
 public:
  PrinterRoot() {
    const std::string src = root() + "/../driver-src";
    std::filesystem::create_directories(src);
    for (const char* f : {"pelrender.so", "pelui.so", "model.ddd"}) std::ofstream(src + "/" + f) << f;
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrender.so";
    d.data_file = "model.ddd";
    d.config_file = "pelui.so";
    std::string error;
    ok_ = pel::SpoolStore::add_driver(d, src, &error);
    pel::SpoolPrinter p;
    p.name = "Plotter A";
    p.driver = "PEL Wide";
    p.port = "FILE:";
    ok_ = ok_ && pel::SpoolStore::add_printer(p, &error);
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(TzRegdat, PrinterAndDriverInfo) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Plotter A", &h, nullptr));
  const LONG live = psmem_GetLiveCount();
  auto* p2 = static_cast<PRINTER_INFO_2W*>(tzRegdat_GetPrinterInfo(h, 2));
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(std::u16string(p2->pPrinterName), u"Plotter A");
  EXPECT_EQ(std::u16string(p2->pDriverName), u"PEL Wide");
  auto* d2 = static_cast<DRIVER_INFO_2W*>(tzRegdat_GetDriverInfo(h, 2));
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(std::u16string(d2->pName), u"PEL Wide");
  EXPECT_EQ(psmem_GetLiveCount(), live + 2);
  tzRegdat_FreeBuffer(p2);
  tzRegdat_FreeBuffer(d2);
  tzRegdat_FreeBuffer(nullptr);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  EXPECT_EQ(tzRegdat_GetPrinterInfo(h, 77), nullptr);
  EXPECT_EQ(tzRegdat_GetPrinterInfo(nullptr, 2), nullptr);
  ClosePrinter(h);
}

TEST(TzRegdat, LeakReportFollowsModeBit) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  TraceLog_Reset();
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Plotter A", &h, nullptr));
  const std::string log = root.root() + "/DEBUG_LOG/VELLGDI/DDI_RM_TRACE_LOG.txt";
  struct {
    bool set;
    DWORD mode;
    int open;
    bool reported;
  } rows[] = {{false, 0, 0, false}, {true, 3, 0, false}, {true, 4, 0, true}, {true, 4, 2, true}};
  std::string expect;
  for (auto& r : rows) {
    if (r.set) {
      DWORD mode = r.mode;
      ASSERT_EQ(SetPrinterDataW(h, u"MODE", REG_DWORD, reinterpret_cast<LPBYTE>(&mode), 4), ERROR_SUCCESS);
    }
    EXPECT_EQ(psmem_InitLeakCheck(h), 1);
    EXPECT_EQ(psmem_ReportLeaks(r.open), 1);
    if (r.reported) {
      const std::string n = std::to_string(psmem_GetLiveCount());
      expect += r.open ? "Memory leak count = " + n + " (Caused by application = " + std::to_string(7 * r.open) + ")\n"
                       : "Memory Leak Count = " + n + "\n";
    }
  }
  EXPECT_EQ(ReadAll(log), expect);
  psmem_InitLeakCheck(nullptr);
  ClosePrinter(h);
  TraceLog_Reset();
}

TEST(TzPD, FolderAndSettingsLibraryCount) {
  TestRoot root;
  TzPD_InitModulePaths(nullptr, nullptr);  // a program has no module file of its own here
  WCHAR small[100];
  EXPECT_EQ(TzPD_CopyModuleFolder(small, sizeof small), 0);
  WCHAR folder[260] = {};
  ASSERT_EQ(TzPD_CopyModuleFolder(folder, sizeof folder), 1);
  const std::u16string f(folder);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), u'/');
  // A null module cannot name the library: the count still rises.
  EXPECT_EQ(TzDM_LoadDmaLibrary(nullptr), 0);
  EXPECT_EQ(TzDM_LoadDmaLibrary(nullptr), 1);
  TzDM_ReleaseDmaLibrary();
  TzDM_ReleaseDmaLibrary();
  TzDM_ReleaseDmaLibrary();  // below zero: nothing
  EXPECT_EQ(TzDM_GetDmaLibrary(), nullptr);
  EXPECT_EQ(TzDM_LoadDmaLibrary(nullptr), 0);  // the first caller again
  TzDM_ReleaseDmaLibrary();
  TzPD_ReleaseModulePaths();
  EXPECT_EQ(TzPD_GetModuleHandle(), nullptr);
}

// The resource module is named by string 32767 of the driver module and
// lies in its folder; its string 12 is the base of custom paper names.
TEST(TzPD, ResourceModuleNamesCustomPapers) {
  TestRoot root;
  struct {
    const char* string12;  // null: the resource module lacks it
    int slot;
    std::u16string want;
  } rows[] = {{"Roll Size", 2, u"Roll Size3"},
              {"Rollenformat mit einer sehr langen Bezeichnung", 0, u"Rollenformat mit einer sehr lan"},
              {nullptr, 4, u"Custom Size5"}};
  int n = 0;
  for (auto& r : rows) {
    const std::string dir = root.root() + "/driver" + std::to_string(n++);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/pelrender.res") << "32767\tpelres.dll\n";
    std::ofstream res(dir + "/pelres.res");
    if (r.string12) res << "12\t" << r.string12 << "\n";
    res << "13\tother\n";
    res.close();
    std::u16string self;
    pel::utf8_to_utf16(dir + "/pelrender.dll", self);
    HMODULE module = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    TzPD_InitModulePaths(module, self.c_str());
    ASSERT_NE(TzPD_GetResourceModule(), nullptr);
    WCHAR name[32] = {};
    EXPECT_EQ(tzLib_LoadCustomPaperName(r.slot, name), 1);
    EXPECT_EQ(std::u16string(name), r.want);
    // Freed whatever the count: later names fall back to the built-in text.
    TzPD_InitModulePaths(module, self.c_str());
    TzPD_FreeResourceModule();
    EXPECT_EQ(TzPD_GetResourceModule(), nullptr);
    EXPECT_EQ(tzLib_LoadCustomPaperName(0, name), 1);
    EXPECT_EQ(std::u16string(name), u"Custom Size1");
    FreeLibrary(module);
  }
}

TEST(TzDM, ClearSettingsZeroesOneBlock) {
  struct {
    int kind;
    size_t bytes;
  } rows[] = {{1, 2932}, {0, 5004}, {2, 5004}};
  for (auto& r : rows) {
    std::string block(6000, '\xAA');
    TzDM_ClearSettings(block.data(), r.kind);
    EXPECT_EQ(block.find_first_not_of('\0'), r.bytes) << r.kind;
    EXPECT_EQ(block.find_first_not_of('\xAA', r.bytes), std::string::npos) << r.kind;
  }
  TzDM_ClearSettings(nullptr, 1);
}

}  // namespace
