// The add-printer pages driven headless: the checks of addresses, port
// names and network paths with their messages, a port name taken by a
// printer added by hand or by a standard port of the spooler, the target
// each port type hands to the discovery page, the port name following the
// address, the port type kept when chosen again, the silent run, and the
// two-level model lists.
#include "pages/addprinterdlg.h"

#include <gtest/gtest.h>

#include "config/commoninifile.h"
#include "discoverytest.h"
#include "pages/addprintermmdlg.h"
#include "platform/tcpxcv.h"

namespace {

using namespace discoverytest;

std::u16string Text16(HWND w) {
  char16_t text[512] = {};
  ::GetWindowTextW(w, text, 512);
  return text;
}

void ChoosePortType(CAddPrinterTemplateDlg& page, int type) {
  HWND list = ::GetDlgItem(page.m_hWnd, kAddPortTypeId);
  const LRESULT n = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == type)
      ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kAddPortTypeId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// A standard TCP/IP port of the spooler made through its port monitor.
DWORD AddStandardPort(const std::u16string& name, const std::u16string& host) {
  PORT_DATA_2 d{};
  std::copy(name.begin(), name.end(), d.sztPortName);
  d.dwVersion = 2;
  d.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  d.cbSize = sizeof d;
  std::copy(host.begin(), host.end(), d.sztHostAddress);
  d.dwPortNumber = 9100;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &h, &admin)) return ~0u;
  DWORD needed = 0, status = ~0u;
  const BOOL ok = XcvDataW(h, u"AddPort", reinterpret_cast<BYTE*>(&d), sizeof d, nullptr, 0, &needed, &status);
  ClosePrinter(h);
  return ok ? status : ~0u;
}

class AddPrinterPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2000}});
    CModelSetting& model = gINIFile->m_mapModels.begin()->second;
    model.m_bSupportUNC = TRUE;
    model.m_bSupportLPT = TRUE;
    model.m_strDefaultName = u"PEL Wide 7905";
    gINIFile->m_strSupportManufacturer = u"PEL";
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    delete gCommonINIFile;
    gCommonINIFile = nullptr;
    ResetRoad();
    theApp.m_bSilentMode = FALSE;
    theApp.m_commandLine = WizardCommandLine{};
    theApp.m_nResultCode = 0;
  }
  // Fills the page's fields for a port type, presses Next and answers the
  // box that may come; what was seen.
  std::string Attempt(CAddPrinterTemplateDlg& page, int type, const std::u16string& address,
                      const std::u16string& port) {
    int turn = 0;
    wizscript::Script script("wait;click 1027;key 13;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0) {
        ChoosePortType(page, type);
        // Texts over the typing limits, as a paste or another program may leave them.
        for (int id : {kAddAddressId, kAddPortId}) ::SendMessageW(::GetDlgItem(page.m_hWnd, id), EM_LIMITTEXT, 0, 0);
        if (type == kPortTypeTcp) ::SetWindowTextW(::GetDlgItem(page.m_hWnd, kAddAddressId), address.c_str());
        if (type != kPortTypeLpt) ::SetWindowTextW(::GetDlgItem(page.m_hWnd, kAddPortId), port.c_str());
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  static std::string Box(const std::string& seen) {
    const size_t at = seen.find("box ");
    return at == std::string::npos ? "" : seen.substr(at + 4, seen.find('\n', at) - at - 4);
  }
  Pages pages;
};

TEST_F(AddPrinterPageTest, ChecksAddressesPortNamesAndNetworkPaths) {
  const std::string ip = "Incorrect IP Address.", port = "Incorrect Port Name.", path = "Incorrect Network Path.";
  struct Row {
    int type;
    std::u16string address, port;
    std::string box;  // empty: accepted
  } rows[] = {
      {kPortTypeTcp, u"", u"P1", ip},
      {kPortTypeTcp, u"0.0.0.0", u"P1", ip},
      {kPortTypeTcp, u"0.0.0.0  ", u"P1", ip},
      {kPortTypeTcp, u"255.255.255.255", u"P1", ip},
      {kPortTypeTcp, std::u16string(129, u'a'), u"P1", ip},
      {kPortTypeTcp, std::u16string(128, u'a'), u"P1", ""},
      {kPortTypeTcp, u"fe80::1", u"P1", ""},
      {kPortTypeTcp, u"printer-1.lab", u"P1", ""},
      {kPortTypeTcp, u"my_printer{2}", u"P1", ""},
      {kPortTypeTcp, u"10.0.0.5 ", u"P1", ""},
      {kPortTypeTcp, u" 10.0.0.5", u"P1", ip},
      {kPortTypeTcp, u"a,b", u"P1", ip},
      {kPortTypeTcp, u"a b", u"P1", ip},
      {kPortTypeTcp, u"a/b", u"P1", ip},
      {kPortTypeTcp, u"10.0.0.5", std::u16string(41, u'p'), port},
      {kPortTypeTcp, u"10.0.0.5", std::u16string(40, u'p'), ""},
      {kPortTypeTcp, u"10.0.0.5", u"\\", port},
      {kPortTypeTcp, u"10.0.0.5", u",", port},
      {kPortTypeTcp, u"10.0.0.5", u"", port},
      {kPortTypeUnc, u"", u"\\\\s\\q", ""},
      {kPortTypeUnc, u"", u"\\\\s\\", path},
      {kPortTypeUnc, u"", u"\\\\s", path},
      {kPortTypeUnc, u"", u"\\s\\q", path},
      {kPortTypeUnc, u"", u"\\\\s\\q,r", path},
      {kPortTypeUnc, u"", u"\\\\s\\" + std::u16string(237, u'q'), path},
      {kPortTypeUnc, u"", u"\\\\s\\" + std::u16string(236, u'q'), ""},
      {kPortTypeLpt, u"", u"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.address) + " | " + Narrow(row.port) + " | type " + std::to_string(row.type));
    ResetRoad();
    CAddPrinterDlg page;
    const std::string seen = Attempt(page, row.type, row.address, row.port);
    EXPECT_EQ(Box(seen), row.box) << seen;
    EXPECT_EQ(theApp.m_vecFoundTargets.size(), row.box.empty() ? 1u : 0u);
    if (row.box.empty()) {
      EXPECT_EQ(page.m_nNextDlg, PAGE_PRINTER_DISCOVERY);
    } else {
      // The field at fault has the focus and all its text selected.
      HWND focus = ::GetDlgItem(page.m_hWnd, row.box == ip ? kAddAddressId : kAddPortId);
      EXPECT_EQ(::GetFocus(), focus);
      const LRESULT selection = ::SendMessageW(focus, EM_GETSEL, 0, 0);
      EXPECT_EQ(LOWORD(selection), 0);
      EXPECT_EQ(HIWORD(selection), Text16(focus).size());
    }
  }
}

TEST_F(AddPrinterPageTest, EachPortTypeHandsItsTargetToTheDiscoveryPage) {
  struct Row {
    int type;
    std::u16string address, port;
    std::string portField, ip, unc, existing;
  } rows[] = {
      {kPortTypeTcp, u"10.0.0.5", u"Lab printer", "Lab printer/Manual/Qpu", "10.0.0.5", "", ""},
      {kPortTypeUnc, u"", u"\\\\srv\\wide", "\\\\srv\\wide/Manual/UNC", "", "\\\\srv\\wide/Manual/UNC", ""},
      {kPortTypeLpt, u"", u"", "LPT1:/Manual/LPT", "", "", "LPT1:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.portField);
    ResetRoad();
    // One hit of the search is in the list already.
    theApp.m_vecFoundTargets.resize(1);
    theApp.m_mapListChecks[0] = 0;
    CAddPrinterDlg page;
    EXPECT_EQ(Box(Attempt(page, row.type, row.address, row.port)), "");
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 2u);
    ASSERT_EQ(theApp.m_vecManualTargets.size(), 1u);
    const WIZARD_TARGET& t = theApp.m_vecFoundTargets[1];
    EXPECT_EQ(Field(t.szModel), "PEL Wide 7905");
    EXPECT_EQ(Field(t.szPortName), row.portField);
    EXPECT_EQ(Field(t.szIPv4Address), row.ip);
    EXPECT_EQ(Field(t.szUncName), row.unc);
    EXPECT_EQ(Field(t.szExistPortName), row.existing);
    EXPECT_EQ(Field(theApp.m_vecManualTargets[0].szPortName), row.portField);
    EXPECT_EQ(theApp.m_mapListChecks[1], 1);
    EXPECT_FALSE(theApp.m_bBackPressed);
    EXPECT_TRUE(theApp.m_bKeepListChecks);
  }
}

TEST_F(AddPrinterPageTest, APortNameTakenWithAnotherAddressIsRefusedInBothModes) {
  ASSERT_EQ(AddStandardPort(u"IP_10.0.0.9", u"10.0.0.9"), 0u);
  WIZARD_TARGET manual{};
  CopyToField(manual.szPortName, 512, u"Hand/Manual/Qpu");
  CopyToField(manual.szIPv4Address, 255, u"10.0.0.7");
  struct Row {
    const char* what;
    std::u16string address, port;
    bool refused;
  } rows[] = {
      {"a hand-added printer's port, another address", u"10.0.0.5", u"hand", true},
      {"a hand-added printer's port, its address", u"10.0.0.7", u"Hand", false},
      {"a spooler port, another address", u"10.0.0.5", u"ip_10.0.0.9", true},
      {"a spooler port, its address", u"10.0.0.9", u"IP_10.0.0.9", false},
      {"a name of no port", u"10.0.0.5", u"IP_10.0.0.5", false},
  };
  for (const Row& row : rows) {
    for (BOOL silent : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(row.what) + (silent ? ", silent" : ""));
      ResetRoad();
      theApp.m_vecFoundTargets = {manual};
      theApp.m_nResultCode = 0;
      theApp.m_bSilentMode = silent;
      CAddPrinterDlg page;
      if (silent) {
        theApp.m_commandLine.ipAddress = row.address;
        theApp.m_commandLine.portName = row.port;
        pages.Run(page, "end");
        EXPECT_EQ(page.m_nNextDlg, row.refused ? PAGE_NONE : PAGE_PRINTER_DISCOVERY);
        EXPECT_EQ(theApp.m_nResultCode, row.refused ? 87 : 0);
      } else {
        const std::string seen = Attempt(page, kPortTypeTcp, row.address, row.port);
        EXPECT_EQ(Box(seen), row.refused ? "This Port Name already exists. Use another name." : "") << seen;
      }
      // A refused silent run ends the wizard whatever it added.
      if (!silent || !row.refused) {
        EXPECT_EQ(theApp.m_vecFoundTargets.size(), row.refused ? 1u : 2u);
      }
    }
  }
  theApp.m_bSilentMode = FALSE;
}

TEST_F(AddPrinterPageTest, ThePortNameFollowsTheAddressUntilEdited) {
  CAddPrinterDlg page;
  std::vector<std::string> ports;
  wizscript::Script script("wait;click 1076;text 192.168.0.10;wait;text " + std::string(38, '7') +
                           ";wait;click 1082;key 35;key 8;text x;wait;click 1076;text 5;wait");
  int turn = 0;
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd && (turn == 3 || turn == 5 || turn == 10 || turn == 13))
      ports.push_back(Narrow(Text16(::GetDlgItem(page.m_hWnd, kAddPortId))));
    ++turn;
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  const std::string fifty = "192.168.0.10" + std::string(38, '7');
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[0], "192.168.0.10");
  EXPECT_EQ(ports[1], fifty.substr(0, 40));
  EXPECT_EQ(ports[2], fifty.substr(0, 39) + "x");
  EXPECT_EQ(ports[3], fifty.substr(0, 39) + "x");
}

TEST_F(AddPrinterPageTest, ThePortTypeChosenAgainKeepsWhatWasTyped) {
  struct Row {
    const char* what;
    std::vector<int> types;
    std::string path;
  } rows[] = {{"UNC twice", {kPortTypeUnc, kPortTypeUnc}, "\\\\srv\\q"},
              {"UNC, TCP/IP, UNC", {kPortTypeUnc, kPortTypeTcp, kPortTypeUnc}, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CAddPrinterDlg page;
    std::string path = "<none>";
    int turn = 0;
    wizscript::Script script("wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn == 0) {
        ChoosePortType(page, row.types[0]);
        ::SetWindowTextW(::GetDlgItem(page.m_hWnd, kAddPortId), u"\\\\srv\\q");
      }
      if (modal == page.m_hWnd && turn == 1) {
        for (size_t i = 1; i < row.types.size(); ++i) ChoosePortType(page, row.types[i]);
        path = Narrow(Text16(::GetDlgItem(page.m_hWnd, kAddPortId)));
      }
      ++turn;
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(path, row.path);
  }
}

TEST_F(AddPrinterPageTest, SilentRunTakesTheCommandLine) {
  Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
  gINIFile->m_strSupportManufacturer = u"PEL";
  struct Row {
    const char* what;
    std::u16string model, address, unc, port;
    int next;
    std::string portField, model0;
  } rows[] = {
      {"a model and an address", u"pel wide 2817", u"192.0.2.10", u"", u"", PAGE_PRINTER_DISCOVERY,
       "192.0.2.10/Manual/Qpu", "PEL Wide 2817"},
      {"no model: the first", u"", u"192.0.2.10", u"", u"Lab", PAGE_PRINTER_DISCOVERY, "Lab/Manual/Qpu",
       "PEL Wide 2817"},
      {"a network path", u"PEL Wide 7905", u"", u"\\\\srv\\q", u"", PAGE_PRINTER_DISCOVERY, "\\\\srv\\q/Manual/UNC",
       "PEL Wide 7905"},
      {"an unknown model", u"PEL Wide 1", u"192.0.2.10", u"", u"", PAGE_NONE, "", ""},
      {"a bad address", u"PEL Wide 7905", u"192.0.2.10/24", u"", u"", PAGE_NONE, "", ""},
      {"an address of 129 characters", u"PEL Wide 7905", std::u16string(129, u'a'), u"", u"p", PAGE_NONE, "", ""},
      {"a bad network path", u"PEL Wide 7905", u"", u"\\\\srv", u"", PAGE_NONE, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_nResultCode = 0;
    theApp.m_bSilentMode = TRUE;
    theApp.m_commandLine = WizardCommandLine{};
    theApp.m_commandLine.modelName = row.model;
    theApp.m_commandLine.ipAddress = row.address;
    theApp.m_commandLine.uncPath = row.unc;
    theApp.m_commandLine.portName = row.port;
    CAddPrinterDlg page;
    const std::string seen = pages.Run(page, "end");
    EXPECT_EQ(seen, "");  // never visible
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_nResultCode, row.next == PAGE_NONE ? 87 : 0);
    if (row.next == PAGE_NONE) continue;
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szPortName), row.portField);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szModel), row.model0);
  }
  theApp.m_bSilentMode = FALSE;
}

TEST_F(AddPrinterPageTest, OneModelHidesTheModelRow) {
  CAddPrinterDlg page;
  bool seen = false;
  wizscript::Script script("wait");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd && !seen) {
      seen = true;
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, kAddModelId)));
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, kAddModelLabelId)));
      RECT r{};
      ::GetWindowRect(::GetDlgItem(page.m_hWnd, kAddPortTypeId), &r);
      POINT at{r.left, r.top};
      ::ScreenToClient(page.m_hWnd, &at);
      EXPECT_EQ(at.y, 200);
      // TCP/IP, UNC and LPT for a model that takes all three.
      EXPECT_EQ(::SendMessageW(::GetDlgItem(page.m_hWnd, kAddPortTypeId), CB_GETCOUNT, 0, 0), 3);
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_TRUE(seen);
}

TEST_F(AddPrinterPageTest, TwoLevelListsNameTheModel) {
  Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}, {"PEL Jet 10", 0x1}});
  gINIFile->m_strSupportManufacturer = u"PEL";
  gINIFile->m_mapModels[u"PEL Wide 7905"].m_bSupportUNC = TRUE;
  gINIFile->m_mapModels[u"PEL Wide 2817"].m_bSupportUNC = TRUE;
  gCommonINIFile = new CCommonINIFile;
  gCommonINIFile->m_strOtherModelText = u"Other";
  gCommonINIFile->m_strModelNoneText = u"None";
  gCommonINIFile->m_vecGroups = {{u"Wide ", {u"7905", u"2817"}, 1}, {u"Jet 10", {u"None"}, 2}, {u"Other", {u"Wide 7905"}, 3}};
  struct Row {
    const char* what;
    int level1, level2;
    std::string box, model;
  } rows[] = {
      {"no family", 0, 0, "Select a model.", ""},
      {"a family, no model", 1, 0, "Select a model.", ""},
      {"family and model", 1, 2, "", "PEL Wide 2817"},
      {"the second-level marker", 2, 1, "", "PEL Jet 10"},
      {"the first-level marker", 3, 1, "", "PEL Wide 7905"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    CAddPrinterMMDlg page;
    std::string second;
    int turn = 0;
    wizscript::Script script("wait;click 1027;key 13;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0) {
        HWND first = ::GetDlgItem(page.m_hWnd, kAddModelId), level2 = ::GetDlgItem(page.m_hWnd, kAddModel2Id);
        ::SendMessageW(first, CB_SETCURSEL, static_cast<WPARAM>(row.level1), 0);
        ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kAddModelId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(first));
        for (LRESULT i = 0; i < ::SendMessageW(level2, CB_GETCOUNT, 0, 0); ++i) {
          char16_t text[64] = {};
          ::SendMessageW(level2, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          second += "[" + Narrow(text) + "]";
        }
        ::SendMessageW(level2, CB_SETCURSEL, static_cast<WPARAM>(row.level2), 0);
        ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kAddModel2Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(level2));
        ::SetWindowTextW(::GetDlgItem(page.m_hWnd, kAddAddressId), u"10.0.0.5");
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    const char* lists[] = {"[]", "[][7905][2817]", "[][None]", "[][Wide 7905]"};
    EXPECT_EQ(second, lists[row.level1]);
    if (!row.box.empty()) {
      EXPECT_EQ(Box(script.seen), row.box) << script.seen;
      EXPECT_TRUE(theApp.m_vecFoundTargets.empty());
      continue;
    }
    ASSERT_EQ(theApp.m_vecFoundTargets.size(), 1u) << script.seen;
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szModel), row.model);
    EXPECT_EQ(Field(theApp.m_vecFoundTargets[0].szPortName), "10.0.0.5/Manual/Qpu");
  }
}

TEST_F(AddPrinterPageTest, WebPackageWithoutModelsSearchesForTheTypedAddress) {
  Configure({{"Unspecified Model", 0x1}});
  gINIFile->m_bUnspecifiedModel = TRUE;
  gINIFile->m_bWebPack = TRUE;
  gINIFile->m_mapModels.begin()->second.m_strFullModelName = u"PEL Printer";
  struct Row {
    const char* what;
    BOOL silent, untick;
    size_t found;  // targets in the found list (and the install list when silent)
  } rows[] = {{"ticked", FALSE, FALSE, 0}, {"unticked", FALSE, TRUE, 1}, {"silent", TRUE, FALSE, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetRoad();
    theApp.m_bSilentMode = row.silent;
    theApp.m_commandLine = WizardCommandLine{};
    theApp.m_commandLine.ipAddress = u"10.0.0.5";
    CAddPrinterDlg page;
    std::string help;
    int turn = 0;
    // A silent run takes no input: the page moves on by itself.
    wizscript::Script script(row.silent   ? "end"
                             : row.untick ? "wait;click 1896;click 1076;text 10.0.0.5;click 1027;wait"
                                          : "wait;click 1076;text 10.0.0.5;click 1027;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0 && !row.silent) {
        HWND box = ::GetDlgItem(page.m_hWnd, kAddAddressInfoId), tip = ::GetDlgItem(page.m_hWnd, kAddHelpId);
        EXPECT_TRUE(::IsWindowVisible(box));
        EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
        RECT r{};
        ::GetWindowRect(tip, &r);
        POINT at{r.left, r.top};
        ::ScreenToClient(page.m_hWnd, &at);
        help = (::IsWindowVisible(tip) ? "shown " : "hidden ") + std::to_string(at.x) + "," + std::to_string(at.y);
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    if (!row.silent) {
      EXPECT_EQ(help, "shown 515,315");
    }
    EXPECT_EQ(page.m_nNextDlg, PAGE_PRINTER_DISCOVERY);
    EXPECT_EQ(theApp.m_bManualAddressSearch, !row.untick);
    EXPECT_EQ(theApp.m_vecFoundTargets.size(), row.found);
    EXPECT_EQ(theApp.m_vecInstallTargets.size(), row.silent ? 1u : 0u);
    const WIZARD_TARGET& t = row.found ? theApp.m_vecFoundTargets[0] : theApp.m_manualTarget;
    EXPECT_EQ(Field(t.szModel), "PEL Printer");
    EXPECT_EQ(Field(t.szPortName), "10.0.0.5/Manual/Qpu");
    EXPECT_EQ(Field(theApp.m_manualTarget.szIPv4Address), row.untick ? "" : "10.0.0.5");
  }
  theApp.m_bSilentMode = FALSE;
}

TEST_F(AddPrinterPageTest, BackAddsNothing) {
  theApp.m_bManualAddressSearch = TRUE;
  CAddPrinterDlg page;
  pages.Run(page, "wait;click 1076;text 10.0.0.5;click 1011;wait");
  EXPECT_EQ(page.m_nNextDlg, PAGE_PRINTER_DISCOVERY);
  EXPECT_TRUE(theApp.m_vecFoundTargets.empty());
  EXPECT_TRUE(theApp.m_bBackPressed);
  EXPECT_FALSE(theApp.m_bKeepListChecks);
  EXPECT_FALSE(theApp.m_bManualAddressSearch);
}

TEST_F(AddPrinterPageTest, AModelChangeKeepsThePortTypeTheModelTakes) {
  Configure({{"PEL Wide 2817", 0x1}, {"PEL Wide 7905", 0x2000}, {"PEL Wide 9000", 0x2000}});
  for (auto& [key, model] : gINIFile->m_mapModels) {
    model.m_strDefaultName = key;
    model.m_bSupportUNC = key != u"PEL Wide 9000";
  }
  struct Row {
    int model;
    int type;  // after the change
  } rows[] = {{1, kPortTypeUnc}, {2, kPortTypeTcp}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    CAddPrinterDlg page;
    int type = -2, turn = 0;
    wizscript::Script script("wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0) {
        ChoosePortType(page, kPortTypeUnc);
        HWND list = ::GetDlgItem(page.m_hWnd, kAddModelId);
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(row.model), 0);
        ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kAddModelId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        type = page.CurrentPortType();
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(type, row.type);
  }
}

}  // namespace
