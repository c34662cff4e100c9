// The USB printer settings page driven headless: the printer-name rules of
// the page (60 characters at most) as a table, the typing limit, the
// proposals made unique against the spooler's printers (made with its tool)
// with the driver tag, the share name without blanks, a share name taken,
// no share controls for a network path, and the page without a prepared
// row; its pictures in English and Japanese against their goldens
// (PEL_RECORD_GOLDEN=1 records them), ImageMagick reading each golden's size
// and the page band's teal.
#include "pages/usbinstallprinterdlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "discoverytest.h"
#include "shelltest.h"

namespace usbprinter {

using namespace discoverytest;

// Runs the USB printer settings page as a real dialog and checks the names, shares and install
// rows it hands on. A test puts the found device into theApp, Drive takes the page through a
// script, and an optional callback reads or changes the controls at a chosen turn. Where existing
// printers matter, Drivers and Spool first fill the spooler under the test's own root. Spool gives
// the tool's exit status, or -1 when it did not exit normally; its arguments pass through a shell,
// so names with blanks need quotes.
int Spool(const Pages& pages, const std::string& args) {
  const std::string command = "PEL_ROOT='" + pages.dir.path() + "/root' '" + PEL_PELSPOOL + "' " + args;
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

using shelltest::Shell;

std::u16string Text16(HWND w) {
  char16_t text[600] = {};
  ::GetWindowTextW(w, text, 600);
  return text;
}

WIZARD_TARGET Found(const std::u16string& model, const std::u16string& unc = u"") {
  WIZARD_TARGET t{};
  CopyToField(t.szModel, 255, model);
  CopyToField(t.szPortName, 512, u"USB001");
  CopyToField(t.szUncName, 512, unc);
  return t;
}

class UsbPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2000}});
    gINIFile->m_strSupportManufacturer = u"PEL";
    theApp.m_vecDriverKinds.assign(1, 0x2000);
    theApp.m_nInstallMode = 1;
    theApp.m_bNotDefaultPrinter = FALSE;
    theApp.m_vecShareNames.clear();
    theApp.m_strInstallModel.clear();
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_nInstallMode = 1;
    theApp.m_vecShareNames.clear();
    theApp.m_strShareName.clear();
    theApp.m_bSharePrinter = FALSE;
    theApp.m_wUILanguage = 1033;
  }
  // Must run before a test adds printers, since add-printer refers to the driver PEL Wide
  // registered here. The three files hold just their own names. A failed ASSERT leaves this helper
  // but not the test that called it.
  void Drivers() {
    const std::string src = pages.dir.path() + "/driver";
    std::filesystem::create_directories(src);
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) pages.dir.Write(std::string("driver/") + f, f);
    ASSERT_EQ(Spool(pages, "add-driver 'PEL Wide' '" + src + "' --driver pelrm.so --data model.dat --config pelui.so"),
              0);
  }
  // Runs the steps; `act` works on the page before the step of turn `at`.
  std::string Drive(CUSBInstallPrinterDlg& page, const std::string& steps,
                    const std::function<void(CUSBInstallPrinterDlg&)>& act = nullptr, int at = 0) {
    int turn = 0;
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) {
      // Counts the page's own turns, so turns spent in a message box do not shift the moment; act
      // runs once, before the step of its turn.
      if (modal == page.m_hWnd && turn++ == at && act) act(page);
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  // Gives the text of the first box, from behind the 4 characters of "box " to the end of the
  // line, or an empty string if none came. Without a newline the length becomes huge, and substr
  // stops at the end of the text.
  static std::string Box(const std::string& seen) {
    const size_t at = seen.find("box ");
    return at == std::string::npos ? "" : seen.substr(at + 4, seen.find('\n', at) - at - 4);
  }
  Pages pages;
};

TEST_F(UsbPrinterTest, PrinterNameRules) {
  const std::string bad = "Incorrect Printer Name.";
  struct Row {
    std::u16string model;
    std::string box;  // empty: accepted
  } rows[] = {
      {u"PEL Wide 7905", ""},
      {std::u16string(60, u'a'), ""},
      {std::u16string(61, u'a'), bad},
      {u"a/b", ""},
      {u" PEL", bad},
      {u"\u3000PEL", bad},
      {u"a=b", bad},
      {u"a\\b", bad},
      {u"a;b", bad},
      {u"a,b", bad},
      {u"a!b", bad},
      {u"a\uFF1Db", bad},
      {u"a\uFFE5b", bad},
      {u"a\uFF1Bb", bad},
      {u"a\u3001b", bad},
      {u"a\uFF01b", bad},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.model));
    ResetRoad();
    theApp.m_vecFoundTargets = {Found(row.model)};
    CUSBInstallPrinterDlg page;
    const std::string seen = Drive(page, "wait;click 1023;key 13;wait;ok");
    EXPECT_EQ(Box(seen), row.box) << seen;
    EXPECT_EQ(page.m_nNextDlg, row.box.empty() ? PAGE_PROGRESS : PAGE_NONE);
  }
}

TEST_F(UsbPrinterTest, TheNameEditTakesSixtyCharacters) {
  theApp.m_vecFoundTargets = {Found(u"P")};
  CUSBInstallPrinterDlg page;
  Drive(page, "wait;click 1894;text " + std::string(70, 'x') + ";click 1023;wait");
  EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
  EXPECT_EQ(theApp.m_strInstallModel.size(), 60u);
  ASSERT_EQ(theApp.m_vecInstallTargets.size(), 1u);
  EXPECT_EQ(std::u16string(theApp.m_vecInstallTargets[0].szModel).size(), 60u);
}

// The rows build on each other, as a printer added by one stays for the next. The third adds PEL
// Wide 7905, so the proposal gets (1); the fourth adds that name too, so the count goes on to (2).
// Driver mask 0x2 puts PS after the name.
TEST_F(UsbPrinterTest, ProposalsAreMadeUniqueAgainstTheSpoolersPrinters) {
  Drivers();
  struct Row {
    const char* add;  // a printer to add first, or null
    DWORD mask;
    std::string proposal;
  } rows[] = {
      {nullptr, 0x2000, "PEL Wide 7905"},
      {nullptr, 0x2, "PEL Wide 7905 PS"},
      {"PEL Wide 7905", 0x2000, "PEL Wide 7905 (1)"},
      {"PEL Wide 7905 (1)", 0x2000, "PEL Wide 7905 (2)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.proposal);
    if (row.add) {
      ASSERT_EQ(Spool(pages, std::string("add-printer '") + row.add + "' --driver 'PEL Wide' --port FILE:"), 0);
    }
    ResetRoad();
    theApp.m_vecDriverKinds.assign(1, row.mask);
    theApp.m_vecFoundTargets = {Found(u"PEL Wide 7905")};
    CUSBInstallPrinterDlg page;
    std::string shown;
    Drive(page, "wait;click 1023;wait",
          [&](CUSBInstallPrinterDlg& p) { shown = Narrow(Text16(p.m_editPrinterName.m_hWnd)); });
    EXPECT_EQ(shown, row.proposal);
    EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
    ASSERT_EQ(theApp.m_vecInstallTargets.size(), 1u);
    EXPECT_EQ(Field(theApp.m_vecInstallTargets[0].szModel), row.proposal);
  }
}

TEST_F(UsbPrinterTest, SharedUnderTheTypedNameWithoutBlanks) {
  theApp.m_vecFoundTargets = {Found(u"PEL Wide 7905")};
  CUSBInstallPrinterDlg page;
  // The callback works at turn 2, after turn 1 has ticked the share box and before turn 3 presses
  // Install. The typed name stays as it is in m_strShareName; the entry in m_vecShareNames loses
  // its blanks, Plot A B becoming PlotAB.
  Drive(page, "wait;click 1047;wait;click 1023;wait",
        [](CUSBInstallPrinterDlg& p) { ::SetWindowTextW(p.m_editShareName.m_hWnd, u"Plot A B"); }, 2);
  EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
  EXPECT_TRUE(theApp.m_bSharePrinter);
  EXPECT_EQ(Narrow(theApp.m_strShareName), "Plot A B");
  EXPECT_EQ(theApp.m_vecShareNames, (std::vector<std::u16string>{u"PlotAB"}));
}

TEST_F(UsbPrinterTest, AShareNameTakenIsRefused) {
  Drivers();
  ASSERT_EQ(Spool(pages, "add-printer 'Plotter A' --driver 'PEL Wide' --port FILE: --share PlotA"), 0);
  theApp.m_vecFoundTargets = {Found(u"PEL Wide 7905")};
  CUSBInstallPrinterDlg page;
  // Enter closes the box, and the page must still be open afterwards for the last step to end it.
  const std::string seen =
      Drive(page, "wait;click 1047;wait;click 1023;key 13;wait;ok",
            [](CUSBInstallPrinterDlg& p) { ::SetWindowTextW(p.m_editShareName.m_hWnd, u"PlotA"); }, 2);
  EXPECT_EQ(Box(seen), "This Share Name already exists. Use another name.") << seen;
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
}

// The share controls need three things together: a found device, install mode 1 and an empty
// network path. The last three rows each take one of them away, and Install must still lead to the
// progress page.
TEST_F(UsbPrinterTest, ShareControlsShowOnlyWithARowAndNoNetworkPath) {
  struct Row {
    const char* what;
    std::vector<WIZARD_TARGET> found;
    int mode;
    bool shareShown;
    std::string name;
  } rows[] = {
      {"a device on the cable", {Found(u"PEL Wide 7905")}, 1, true, "PEL Wide 7905"},
      {"a device behind a network path", {Found(u"PEL Wide 7905", u"\\\\srv\\wide")}, 1, false, "PEL Wide 7905"},
      // No row is prepared: the model's name stands in the edit and Install goes on with it.
      {"no device recorded", {}, 1, false, "PEL Wide 7905"},
      {"a mode left by another road", {Found(u"PEL Wide 7905 (USB)")}, 2, false, "PEL Wide 7905 (USB)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_nInstallMode = row.mode;
    // A share asked for before must not reach a page without share controls.
    theApp.m_bNotDefaultPrinter = TRUE;
    theApp.m_vecFoundTargets = row.found;
    CUSBInstallPrinterDlg page;
    bool shown = false;
    std::string name;
    Drive(page, "wait;click 1023;wait", [&](CUSBInstallPrinterDlg& p) {
      shown = ::IsWindowVisible(p.m_checkShare.m_hWnd) && ::IsWindowVisible(p.m_editShareName.m_hWnd);
      name = Narrow(Text16(p.m_editPrinterName.m_hWnd));
    });
    EXPECT_EQ(shown, row.shareShown);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(page.m_nNextDlg, PAGE_PROGRESS);
    if (row.found.empty() || row.mode == 2) {
      EXPECT_FALSE(theApp.m_bSharePrinter);
      EXPECT_EQ(Narrow(theApp.m_strInstallModel), row.name);
    }
  }
  // TearDown does not set this flag itself, so it is cleared here for the tests of other fixtures.
  theApp.m_bNotDefaultPrinter = FALSE;
}

// Back goes one step, to the USB page, and not to the launcher.
TEST_F(UsbPrinterTest, BackReturnsToTheUsbPage) {
  theApp.m_vecFoundTargets = {Found(u"PEL Wide 7905")};
  CUSBInstallPrinterDlg page;
  Drive(page, "wait;click 1011;wait");
  EXPECT_EQ(page.m_nNextDlg, PAGE_USB_INSTALL);
}

TEST_F(UsbPrinterTest, PageEqualsItsGoldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    const std::string name = language == 1041 ? "usbprinter_ja.png" : "usbprinter_en.png";
    SCOPED_TRACE(name);
    ResetRoad();
    theApp.m_wUILanguage = language;
    theApp.m_vecFoundTargets = {Found(u"PEL Wide 7905")};
    CUSBInstallPrinterDlg page;
    bool shot = false;
    Drive(page, "wait;wait;ok", [&](CUSBInstallPrinterDlg& p) {
      PelFrame frame;
      // A failed ASSERT leaves just this callback; shot then stays false, and the check after
      // Drive fails as well.
      ASSERT_TRUE(pel_render(p.m_hWnd, frame));
      const std::string made = pages.dir.path() + "/" + name;
      ASSERT_TRUE(pel_write_png(frame, made));
      const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
      if (std::getenv("PEL_RECORD_GOLDEN"))
        std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
      EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
      shot = true;
      if (Shell("command -v identify").empty()) return;
      EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600");
      EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
    }, 1);
    EXPECT_TRUE(shot);
  }
}

}  // namespace usbprinter
