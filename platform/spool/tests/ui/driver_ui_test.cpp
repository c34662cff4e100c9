// The spooler calling a printer's configuration module: sheets through the
// common host, capabilities, printer events and driver upgrades, against a
// fake module that records every call.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/wincommdlg.h"
#include "platform/winddiui.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "platform/winuser.h"
#include "spool_fixture.h"

namespace {

namespace fs = std::filesystem;

class DriverUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    root_ = dir_ / "root";
    fs::create_directories(root_);
    setenv("PEL_ROOT", root_.c_str(), 1);
    trace_ = dir_ / "trace.txt";
    setenv("PEL_FAKEUI_TRACE", trace_.c_str(), 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    src_ = dir_ / "src";
    fs::create_directories(src_);
    fs::path module = PEL_FAKEUI;
    fs::copy_file(module, src_ + "/fakeui.so");
    fs::copy_file(module.replace_extension(".res"), src_ + "/fakeui.res");
    write_all(src_ + "/render.so", "render module");
    ASSERT_TRUE(add_driver(u"Fake Driver", u"fakeui.so"));
  }
  void TearDown() override {
    unsetenv("PEL_ROOT");
    unsetenv("PEL_FAKEUI_TRACE");
  }

  bool add_driver(const char16_t* name, const char16_t* config) {
    std::u16string driverPath = wide(src_ + "/render.so"), configPath = wide(src_ + "/") + config;
    std::u16string deps = wide(src_ + "/fakeui.res") + u'\0' + u'\0';
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = const_cast<LPWSTR>(name);
    d.pDriverPath = driverPath.data();
    d.pConfigFile = configPath.data();
    d.pDataFile = driverPath.data();
    d.pDependentFiles = deps.data();
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  }
  HANDLE add_printer(const char16_t* name, const char16_t* driver = u"Fake Driver") {
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name);
    p.pDriverName = const_cast<LPWSTR>(driver);
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  }
  // The module's lines since the last call.
  std::string calls() {
    std::string t = read_all(trace_);
    std::filesystem::remove(trace_);
    return t;
  }

  TempFolder dir_;
  std::string root_, trace_, src_;
};

// Each idle call of the sheet's modal loop runs the next step.
void script(std::vector<std::function<void(HWND)>> steps) {
  static std::vector<std::function<void(HWND)>> held;
  static size_t next;
  held = std::move(steps);
  next = 0;
  pel_set_idle_script([](HWND modal) {
    if (next >= held.size()) return false;
    held[next++](modal);
    return true;
  });
}

void click(HWND sheet, int id) {
  RECT r, d;
  GetWindowRect(GetDlgItem(sheet, id), &r);
  GetWindowRect(sheet, &d);
  int x = (r.left + r.right) / 2 - d.left, y = (r.top + r.bottom) / 2 - d.top;
  pel_input_mouse(sheet, WM_LBUTTONDOWN, x, y);
  pel_input_mouse(sheet, WM_LBUTTONUP, x, y);
}

TEST_F(DriverUi, DocumentPropertiesWithPromptRunsTheModulesSheet) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  calls();
  DEVMODEW out{};
  auto ctrlTab = [](HWND) {
    pel_input_key(VK_CONTROL, true);
    pel_input_key(VK_TAB, true);
  };
  auto release = [](HWND) {
    pel_input_key(VK_TAB, false);
    pel_input_key(VK_CONTROL, false);
  };
  // The sheet as pelprops_xvfb sees it on the X server: page 1 at first,
  // page 2 once "3" was typed.
  auto picture = [this](const char* name) {
    return [this, name](HWND s) {
      PelFrame f;
      ASSERT_TRUE(pel_render(s, f));
      const std::string mine = dir_ / name, golden = std::string(PEL_SPOOL_UI_TESTDATA) + "/" + name;
      ASSERT_TRUE(pel_write_png(f, mine));
      const char* update = std::getenv("PEL_UPDATE_GOLDEN");
      if (update && *update == '1') write_all(golden, read_all(mine));
      EXPECT_EQ(read_all(mine), read_all(golden)) << name << " differs from the golden PNG";
    };
  };
  // An empty copies field keeps page 1; typed, it lets page 2 show.
  script({picture("fake_sheet-1.png"), ctrlTab, release, [](HWND) { pel_input_text(u"3"); }, ctrlTab, release,
          picture("fake_sheet-2.png"), [](HWND s) { click(s, ID_APPLY_NOW); }, [](HWND s) { click(s, IDOK); }});
  LONG r = DocumentPropertiesW(nullptr, h, nullptr, &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(r, 1);  // IDOK
  EXPECT_EQ(out.dmCopies, 3);
  EXPECT_TRUE(out.dmFields & DM_COPIES);
  std::string golden = std::string(PEL_SPOOL_UI_TESTDATA) + "/document_properties.trace";
  std::string got = calls();
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') write_all(golden, got);
  EXPECT_EQ(got, read_all(golden));

  script({[](HWND) { pel_input_text(u"4"); }, [](HWND s) { click(s, IDCANCEL); }});
  DEVMODEW untouched{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &untouched, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 2);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(untouched.dmCopies, 0);
  EXPECT_NE(calls().find("page 1 PSN_RESET\nDrvDocumentPropertySheets DESTROY 0\n"), std::string::npos);
  ClosePrinter(h);
}

// The calls an application makes without a sheet, and what the module hears.
TEST_F(DriverUi, CallsWithoutASheet) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(calls(), "DrvPrinterEvent Fake Printer INITIALIZE 0\n");

  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEW)));
  EXPECT_EQ(calls(), "DrvDocumentPropertySheets null fMode=0\n");

  DEVMODEW in{};
  in.dmSize = sizeof in;
  in.dmFields = DM_COPIES;
  in.dmCopies = 5;
  DEVMODEW out{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmCopies, 5);
  EXPECT_EQ(calls(), "DrvDocumentPropertySheets null fMode=0\nDrvDocumentPropertySheets null fMode=10\n");

  EXPECT_EQ(DeviceCapabilitiesW(u"Fake Printer", u"FILE:", 18, nullptr, nullptr), 7);
  EXPECT_EQ(calls(), "DrvDeviceCapabilities Fake Printer 18 size\n");
  EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", u"FILE:", 18, nullptr, nullptr), -1);

  ASSERT_NE(add_printer(u"Second Printer"), nullptr);
  calls();
  // Replacing the driver upgrades each printer that uses it.
  ASSERT_TRUE(add_driver(u"Fake Driver", u"fakeui.so"));
  std::string upgraded = calls();
  EXPECT_NE(upgraded.find("DrvUpgradePrinter 1 Fake Printer with old folder\n"), std::string::npos) << upgraded;
  EXPECT_NE(upgraded.find("DrvUpgradePrinter 1 Second Printer with old folder\n"), std::string::npos) << upgraded;
  EXPECT_EQ(std::count(upgraded.begin(), upgraded.end(), '\n'), 2);

  EXPECT_TRUE(DeletePrinter(h));
  EXPECT_EQ(calls(), "DrvPrinterEvent Fake Printer DELETE 0\n");
  ClosePrinter(h);
}

// The printing system's document events reach the module in the order the
// graphics engine sends them, with its answers, its device mode and its
// refusals; the module stays loaded for the DC.
TEST_F(DriverUi, DocumentEventsReachTheModule) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  calls();
  auto dc = reinterpret_cast<PelGdiDc*>(uintptr_t{0x1000});
  DEVMODEW* handed = nullptr;
  struct Step {
    int event;
    bool withDc;
    const char* fail;  // the event the module refuses
    int answer;
    const char* line;
  } steps[] = {
      {DOCUMENTEVENT_CREATEDCPRE, false, "", DOCUMENTEVENT_SUCCESS, "CREATEDCPRE no dc in=0 out=8"},
      {DOCUMENTEVENT_CREATEDCPOST, true, "", DOCUMENTEVENT_SUCCESS, "CREATEDCPOST dc in=8 out=0"},
      {DOCUMENTEVENT_STARTDOC, true, "STARTDOC", DOCUMENTEVENT_FAILURE, "STARTDOC dc in=0 out=0"},
      {DOCUMENTEVENT_STARTDOC, true, "", DOCUMENTEVENT_SUCCESS, "STARTDOC dc in=0 out=0"},
      {DOCUMENTEVENT_STARTDOCPOST, true, "", DOCUMENTEVENT_SUCCESS, "STARTDOCPOST dc in=0 out=0"},
      {DOCUMENTEVENT_STARTPAGE, true, "", DOCUMENTEVENT_SUCCESS, "STARTPAGE dc in=0 out=0"},
      {DOCUMENTEVENT_ENDPAGE, true, "", DOCUMENTEVENT_SUCCESS, "ENDPAGE dc in=0 out=0"},
      {DOCUMENTEVENT_ENDDOC, true, "", DOCUMENTEVENT_SUCCESS, "ENDDOC dc in=0 out=0"},
      {DOCUMENTEVENT_ENDDOCPOST, true, "", DOCUMENTEVENT_SUCCESS, "ENDDOCPOST dc in=0 out=0"},
      {DOCUMENTEVENT_DELETEDC, true, "", DOCUMENTEVENT_SUCCESS, "DELETEDC dc in=0 out=0"},
  };
  setenv("PEL_FAKEUI_HAND_BACK", "1", 1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    setenv("PEL_FAKEUI_FAIL_EVENT", s.fail, 1);
    const bool pre = s.event == DOCUMENTEVENT_CREATEDCPRE, post = s.event == DOCUMENTEVENT_CREATEDCPOST;
    int answer = DocumentEvent(h, s.withDc ? dc : nullptr, s.event, post ? sizeof handed : 0, post ? &handed : nullptr,
                               pre ? sizeof handed : 0, pre ? &handed : nullptr);
    EXPECT_EQ(answer, s.answer);
    EXPECT_EQ(calls(), std::string("DrvDocumentEvent ") + s.line + "\n");
    if (pre) {
      ASSERT_NE(handed, nullptr) << "CREATEDCPRE hands back the module's device mode";
      EXPECT_EQ(handed->dmCopies, 4);
    }
    if (post) {
      EXPECT_EQ(handed->dmCopies, 4) << "still loaded: what CREATEDCPRE handed back is alive";
    }
  }
  unsetenv("PEL_FAKEUI_FAIL_EVENT");
  unsetenv("PEL_FAKEUI_HAND_BACK");
  ClosePrinter(h);
}

// A DC that was never made has no DELETEDC to come: CREATEDCPOST without a
// DC lets the module go, so a later printer handle of the same value does
// not meet it.
TEST_F(DriverUi, ModuleGoesWithTheDcNeverMade) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  auto loaded = [] { return read_all("/proc/self/maps").find("/fakeui.so") != std::string::npos; };
  ASSERT_FALSE(loaded());
  DEVMODEW* handed = nullptr;
  EXPECT_EQ(DocumentEvent(h, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, sizeof handed, &handed),
            DOCUMENTEVENT_SUCCESS);
  EXPECT_TRUE(loaded());
  EXPECT_EQ(DocumentEvent(h, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof handed, &handed, 0, nullptr),
            DOCUMENTEVENT_SUCCESS);
  EXPECT_FALSE(loaded());
  ClosePrinter(h);
}

// pelspool adds and deletes printers as any program does: the module hears
// INITIALIZE and DELETE, and a printer it refuses is not kept.
TEST_F(DriverUi, PelspoolTellsTheModule) {
  // The module's window libraries are beside the programs, not in the driver folder.
  const std::string tool = "LD_LIBRARY_PATH='" + fs::path(PEL_PELSPOOL).parent_path().string() + "' PEL_ROOT='" +
                           root_ + "' '" + PEL_PELSPOOL + "' ";
  struct Step {
    std::string args;
    const char* refuse;  // PEL_FAKEUI_REFUSE_INITIALIZE
    int status;
    std::string trace;
    bool exists;
  } steps[] = {
      {"add-printer 'Fake One' --driver 'Fake Driver' --port FILE:", "", 0,
       "DrvPrinterEvent Fake One INITIALIZE 0\n", true},
      {"add-printer 'Fake Two' --driver 'Fake Driver' --port FILE:", "1", 1,
       "DrvPrinterEvent Fake Two INITIALIZE 0\n", false},
      {"delete-printer 'Fake One'", "", 0, "DrvPrinterEvent Fake One DELETE 0\n", false},
      {"delete-printer 'Fake One'", "", 1, "", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args);
    EXPECT_EQ(run("PEL_FAKEUI_REFUSE_INITIALIZE='" + std::string(s.refuse) + "' " + tool + s.args + " 2>/dev/null"),
              s.status);
    EXPECT_EQ(calls(), s.trace);
    const std::string name = s.args.substr(s.args.find('\'') + 1, 8);
    EXPECT_EQ(pel::SpoolStore::printer(name).has_value(), s.exists) << name;
  }
}

// pelprops keeps the preferences as the user's own device mode and the
// printing defaults as the printer's, each at its level only.
TEST_F(DriverUi, PelpropsKeepsWhatTheSheetAnswers) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  calls();
  const std::string tool = "LD_LIBRARY_PATH='" + fs::path(PEL_PELPROPS).parent_path().string() + "' PEL_ROOT='" +
                           root_ + "' '" + PEL_PELPROPS + "' ";
  auto copies_at = [&](DWORD level) {
    std::vector<BYTE> buf(4096);
    DWORD needed = 0;
    if (!GetPrinterW(h, level, buf.data(), static_cast<DWORD>(buf.size()), &needed)) return -2;
    DEVMODEW* dm = nullptr;
    std::memcpy(&dm, buf.data(), sizeof dm);
    return dm ? static_cast<int>(dm->dmCopies) : -1;
  };
  struct Step {
    std::string args, copies;
    int status;
    const char* owner;  // the sheet's owner as the page saw it; null: not shown
    int level8, level9;
  } steps[] = {
      {"'Fake Printer'", "3", 0, "", 0, 3},
      {"--defaults 'Fake Printer'", "5", 0, "Fake Printer Printing Defaults", 5, 3},
      {"'No Printer'", "3", 1, nullptr, 5, 3},
      {"--bogus 'Fake Printer'", "3", 2, nullptr, 5, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args);
    EXPECT_EQ(run("PEL_FAKEUI_COPIES=" + s.copies + " " + tool + s.args + " 2>/dev/null"), s.status);
    const std::string trace = calls();
    if (s.owner) {
      EXPECT_NE(trace.find(std::string("owner \"") + s.owner + "\"\n"), std::string::npos) << trace;
    } else {
      EXPECT_EQ(trace, "");
    }
    EXPECT_EQ(copies_at(8), s.level8);
    EXPECT_EQ(copies_at(9), s.level9);
  }
  ClosePrinter(h);
}

// A module whose device mode claims more than the size it gave is refused,
// so no caller copies past the buffer it sized by that answer.
TEST_F(DriverUi, DeviceModeBeyondTheModulesSizeIsRefused) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  std::vector<BYTE> big(sizeof(DEVMODEW) + 64, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(big.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = 64;
  dm->dmFields = DM_COPIES;
  dm->dmCopies = 2;
  PRINTER_INFO_9W keep{dm};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&keep), 0));
  setenv("PEL_FAKEUI_SIZE", "220", 1);
  std::vector<BYTE> out(sizeof(DEVMODEW));
  SetLastError(0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), dm,
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  unsetenv("PEL_FAKEUI_SIZE");
  // pelprops through the sheet: refused, and the user keeps no device mode.
  const std::string tool = "LD_LIBRARY_PATH='" + fs::path(PEL_PELPROPS).parent_path().string() + "' PEL_ROOT='" +
                           root_ + "' '" + PEL_PELPROPS + "' ";
  EXPECT_EQ(run("PEL_FAKEUI_SIZE=220 PEL_FAKEUI_COPIES=3 " + tool + "'Fake Printer' 2>/dev/null"), 1);
  BYTE buf[4096];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(h, 9, buf, sizeof buf, &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf)->pDevMode, nullptr);
  ClosePrinter(h);
}

// The print dialog lists the spooler's printers, takes copies, and its
// "Properties..." changes the device mode of its answer only.
TEST_F(DriverUi, PrintDialogAnswersADeviceModeForOneJob) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  DEVMODEW mine{};
  mine.dmSize = sizeof mine;
  mine.dmFields = DM_COPIES;
  mine.dmCopies = 3;
  PRINTER_INFO_9W keep{&mine};
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&keep), 0));
  calls();
  auto type_copies = [](const char16_t* text) {
    return [text](HWND d) {
      SetDlgItemTextW(d, 1154, text);
    };
  };
  auto press = [](int id) { return [id](HWND d) { click(d, id); }; };
  struct Case {
    const char* name;
    DWORD flags;
    std::vector<std::function<void(HWND)>> steps;
    const char* sheetCopies;  // what the fake sheet types when shown
    BOOL result;
    DWORD error;
    int copies;  // of the answered device mode
  } cases[] = {
      {"the default without a dialog", PD_RETURNDEFAULT, {}, "", TRUE, 0, 3},
      {"copies typed", 0, {type_copies(u"2"), press(IDOK)}, "", TRUE, 0, 2},
      {"the printer's sheet", 0,
       {press(1025), [](HWND d) { EXPECT_TRUE(IsChild(d, GetFocus())) << "the keys' place after the sheet"; },
        press(IDOK)},
       "4", TRUE, 0, 4},
      {"no copies keeps the dialog", 0, {type_copies(u""), press(IDOK), press(IDCANCEL)}, "", FALSE, 0, -1},
      {"cancelled", 0, {press(IDCANCEL)}, "", FALSE, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("PEL_FAKEUI_COPIES", c.sheetCopies, 1);
    script(c.steps);
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = c.flags;
    EXPECT_EQ(PrintDlgW(&pd), c.result);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    if (c.copies >= 0) {
      ASSERT_NE(pd.hDevMode, nullptr);
      auto* dm = static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode));
      EXPECT_EQ(dm->dmCopies, c.copies);
      GlobalUnlock(pd.hDevMode);
      auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
      EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(dn) + dn->wDeviceOffset), u"Fake Printer");
      GlobalUnlock(pd.hDevNames);
      EXPECT_EQ(pd.nCopies, c.copies);
    }
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    // The user's own device mode is what it was.
    BYTE buf[4096];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 9, buf, sizeof buf, &needed));
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf)->pDevMode->dmCopies, 3);
  }
  unsetenv("PEL_FAKEUI_COPIES");
  pel_set_idle_script(nullptr);
  PRINTDLGW bad{};
  bad.lStructSize = 100;
  EXPECT_FALSE(PrintDlgW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  ClosePrinter(h);
}

// A module without the exports: Windows' failure answers, and nothing shown.
TEST_F(DriverUi, MissingExportsFail) {
  // A module with none of the configuration exports.
  write_all(src_ + "/bare.so", "");
  fs::copy_file(fs::path(PEL_FAKEUI).parent_path() / "compstui.so", src_ + "/bare.so",
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(add_driver(u"Bare Driver", u"bare.so"));
  HANDLE h = add_printer(u"Bare Printer", u"Bare Driver");
  ASSERT_NE(h, nullptr) << "a missing DrvPrinterEvent does not refuse the printer";
  DEVMODEW out{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, h, nullptr, &out, nullptr), 0);
  EXPECT_FALSE(PrinterPropertiesW(nullptr, h));
  EXPECT_EQ(DeviceCapabilitiesW(u"Bare Printer", u"FILE:", 18, nullptr, nullptr), -1);
  EXPECT_EQ(DocumentEvent(h, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), DOCUMENTEVENT_UNSUPPORTED);
  EXPECT_TRUE(DeletePrinter(h));
  EXPECT_EQ(calls(), "");
  ClosePrinter(h);
}

TEST_F(DriverUi, PrinterPropertiesTellsTheModuleWhetherItMayChange) {
  HANDLE h = add_printer(u"Fake Printer");
  ASSERT_NE(h, nullptr);
  calls();
  script({[](HWND s) { click(s, IDCANCEL); }});
  EXPECT_TRUE(PrinterPropertiesW(nullptr, h));
  pel_set_idle_script(nullptr);
  std::string got = calls();
  // The spool root is this user's own, so the machine-wide settings are writable.
  EXPECT_EQ(got.substr(0, got.find('\n')), "DrvDevicePropertySheets header Fake Printer may change");
  EXPECT_NE(got.find("DrvDevicePropertySheets DESTROY 0"), std::string::npos) << got;
  ClosePrinter(h);
}

}  // namespace
