// The setup-disk dialogs before the writer: the facade, the main dialog,
// the settings dialog, the port choosers, the folder browser and the About
// box, driven through the window layer as a user would.
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <sched.h>
#include <unistd.h>

#include "cwait.h"
#include "platform/present.h"
#include "platform/winspool.h"
#include "ui_lab.h"
#include "uidiskwrightdlg.h"
#include "uidiskwrightmaindlg.h"
#include "uidwrightversiondlg.h"
#include "uiseldirdlg.h"
#include "uiselportmonitordlg.h"
#include "uiselprinterdlg.h"
#include "uispecifydirdlg.h"

namespace {
// The port whose description the spooler's answer leaves empty, as a third
// party's monitor may; none when empty.
std::u16string g_noDescription;
}  // namespace

// The test program's EnumPortsW comes before the spooler's for every module
// of the process; it passes the spooler's answer on.
extern "C" BOOL EnumPortsW(LPWSTR name, DWORD level, LPBYTE out, DWORD size, LPDWORD needed, LPDWORD count) {
  using Fn = BOOL (*)(LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
  static const Fn spooler = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "EnumPortsW"));
  if (!spooler) return FALSE;
  const BOOL ok = spooler(name, level, out, size, needed, count);
  static char16_t empty[1] = {};
  if (ok && level == 2 && out && count && !g_noDescription.empty())
    for (DWORD i = 0; i < *count; ++i) {
      auto& p = reinterpret_cast<PORT_INFO_2W*>(out)[i];
      if (p.pPortName && g_noDescription == p.pPortName) p.pDescription = empty;
    }
  return ok;
}

namespace {

using namespace uilab;

TEST(LuUIFacade, LifetimesAndActivityReport) {
  Lab lab;
  {
    // Two null texts are empty ones.
    CTzLuUI ui;
    ui.SetVersionInfo(nullptr, nullptr);
    // A main dialog created and never run is deleted without a window.
    CUIDiskwrightMainDlg* dialog = ui.CreateDiskwrightDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_hWnd, nullptr);
    // The report: visible at once, its text empty until OpenActReport.
    CWait* wait = ui.CreateActReport(nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(IsWindowVisible(wait->m_hWnd));
    EXPECT_EQ(n(wait->m_strText.c_str()), "");
    WCHAR cls[32] = {};
    GetClassNameW(wait->m_hWnd, cls, 32);
    EXPECT_EQ(n(cls), "TZLUAPP_WAITING");
    ui.CloseActReport();
    EXPECT_EQ(ui.m_pWait, nullptr);
    EXPECT_EQ(FindWindowW(u"TZLUAPP_WAITING", nullptr), nullptr);
    ui.CreateActReport(nullptr);
    EXPECT_EQ(ui.OpenActReport(), 1);
    ui.SetActReportInfo(u"Writing");
    EXPECT_EQ(n(ui.m_pWait->m_strText.c_str()), "Writing");
  }
  // The facade's end took the report's window and the dialog.
  EXPECT_EQ(FindWindowW(u"TZLUAPP_WAITING", nullptr), nullptr);
}

// The main dialog lists only printers of supported models; Create follows
// the selection; an installed driver of another version than the medium's
// is refused with 152.
TEST(SetupDiskMainDialog, SupportedPrintersAndTheVersionCheck) {
  Lab lab;
  // A printer of a driver the medium's INFs do not list.
  const std::string other = lab.env.dir() / "other";
  fs::create_directories(other + "/drivers");
  int status = -1;
  const std::string out = run("cp -al " + ::quoted(bin_folder() + "/../medium/drivers/PW2817") + " " +
                                  ::quoted(other + "/drivers/") + " && bash " + ::quoted(PEL_MEDIUM_TOOLS) + " " +
                                  ::quoted(bin_folder()) + " " + ::quoted(other) + " --driver-version 0.9.0.0 2>&1",
                              &status);
  ASSERT_EQ(status, 0) << out;
  lab.tool("pellu", "install " + ::quoted(other) + " 'PEL Wide 2817'", &status);
  ASSERT_EQ(status, 0);
  lab.tool("pellu", "create-printer Other FILE: '' " + ::quoted(other) + " 'PEL Wide 2817'", &status);
  ASSERT_EQ(status, 0);
  Host host;
  CUIDiskwrightMainDlg main;
  main.SetResHandle(host.inst.GetResHandle(), 1033);
  g_steps.push_back([](HWND h) {
    note(title(h));
    for (const auto& p : list_items(h, 1059)) note("listed: " + p);
    note(enabled(h, IDOK) ? "Create enabled" : "Create disabled");
    pick(h, 1059, "Demo");
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(enabled(h, IDOK) ? "Create enabled" : "Create disabled");
    click(h, IDOK);
  });
  // The settings dialog opens for Demo: Back.
  g_steps.push_back([](HWND h) {
    note(title(h) + ": " + item(h, 1065) + ", " + item(h, 1042));
    click(h, IDCANCEL);
    next(GetWindow(h, GW_OWNER));
  });
  g_steps.push_back([](HWND h) { click(h, IDCANCEL); });
  EXPECT_EQ(main.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Creating Setup Disk", "listed: Demo", "Create disabled", "Create enabled",
                                                "Setup Disk Settings: PEL Wide 7905, Demo"}));
}

// An installed driver older than the medium's blocks the settings dialog.
TEST(SetupDiskMainDialog, AnotherInstalledVersionGives152) {
  Lab lab;
  // The medium now newer than what the lab installed.
  int status = -1;
  const std::string out = run("bash " + ::quoted(PEL_MEDIUM_TOOLS) + " " + ::quoted(bin_folder()) + " " +
                                  ::quoted(lab.medium) + " --driver-version 1.20.0.0 2>&1 && bash " +
                                  ::quoted(PEL_MEDIUM_CATALOG) + " " + ::quoted(lab.medium) + " 2>&1",
                              &status);
  ASSERT_EQ(status, 0) << out;
  Host host;
  CUIDiskwrightMainDlg main;
  main.SetResHandle(host.inst.GetResHandle(), 1033);
  g_steps.push_back([](HWND h) {
    pick(h, 1059, "Demo");
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(std::string("after Create: ") + title(h) + (enabled(h, 1040) ? "" : " (folder disabled)"));
    click(h, IDCANCEL);
  });
  EXPECT_EQ(main.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"box: The printer's installed driver is not the version of this "
                                                "program's driver. Install this program's driver version first.",
                                                "after Create: Creating Setup Disk"}));
}

// Comment lengths in ANSI bytes (UTF-8 here), not characters: up to 259 at
// kind 2 (then 147) and 255 at kinds 3 and 4 (then 158). A comment within
// the limit goes on to the version check, which the spooler stand-in's
// 64-bit drivers cannot pass at these kinds (152). The printers are made at
// kind 4; the medium's folder list names the driver for kind 2 too. Printer
// names cannot reach the name limits: the spooler takes at most 220
// characters, and the engine reads at most 259 of a comment.
TEST(SetupDiskMainDialog, CommentLimitsAtKindsTwoAndThree) {
  struct Case {
    const char* version;
    size_t commentBytes;  // two-byte characters, one "c" for an odd count
    std::string after;    // what Create led to
  };
  const std::string passed = "box: The printer's installed driver is not the version of this program's driver. "
                             "Install this program's driver version first.";
  const Case cases[] = {
      {"4.0", 259, passed},
      {"4.0", 260, "box: The printer's comment is too long."},
      {"5.0", 255, passed},
      {"5.0", 256, "box: The printer's comment is too long."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.commentBytes));
    Lab lab;
    std::string comment;
    for (size_t i = 0; i < c.commentBytes / 2; ++i) comment += "\xC3\xA9";
    if (c.commentBytes % 2) comment += "c";
    lab.add_printer("Long", comment);
    const std::string pathIni = lab.medium + "/PATH.INI", folders = "drivers/PW2817/amd64,drivers/PW7905/amd64";
    fs::remove(pathIni);
    put_file(pathIni, "[English]\nNT40=" + folders + "\nWIN2000=" + folders + "\nWIN64=" + folders + "\n");
    put_file(lab.env.root() + "/config/platform.ini", std::string("[System]\nVersion=") + c.version + "\n");
    Host host;
    CUIDiskwrightMainDlg main;
    main.SetResHandle(host.inst.GetResHandle(), 1033);
    g_steps.push_back([](HWND h) {
      pick(h, 1059, "Long");
      click(h, IDOK);
      next(h);
    });
    g_steps.push_back([](HWND h) {
      note(title(h));
      click(h, IDCANCEL);
      if (GetWindow(h, GW_OWNER)) next(GetWindow(h, GW_OWNER));
    });
    g_steps.push_back([](HWND h) { click(h, IDCANCEL); });
    EXPECT_EQ(main.DoModal(nullptr), IDCANCEL);
    ASSERT_FALSE(g_trace.empty());
    EXPECT_EQ(g_trace[0], c.after);
  }
}

// The settings dialog's checks: a blank name (138), a name with "!" (133),
// the placeholder port (137) and the placeholder's removal.
TEST(SetupDiskSettingsDialog, NamePortAndPlaceholder) {
  Lab lab;
  Host host;
  int family = -1;
  host.model.GetModelNoByInfModel(u"PEL Wide 7905", &family);
  CUIDiskwrightDlg settings;
  settings.SetResHandle(host.inst.GetResHandle(), 1033);
  settings.m_nOS = TzLu_GetOS();
  settings.m_nModelNo = family;
  settings.m_strExistPrinter = u"Demo";
  g_steps.push_back([](HWND h) {
    const auto ports = list_items(h, 1046, true);
    note("first port item: " + (ports.empty() ? std::string() : ports[0]));
    note("comment: " + item(h, 1067));
    type(h, 1042, "   ");
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    type(h, 1042, "A!B");
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    type(h, 1042, "  Copy  ");
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    // A real port chosen: the placeholder goes.
    SendDlgItemMessageW(h, 1046, CB_SETCURSEL, 1, 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1046, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1046)));
    next(h);
  });
  g_steps.push_back([](HWND h) {
    const auto ports = list_items(h, 1046, true);
    for (const auto& p : ports) note("port item: " + p);
    click(h, IDCANCEL);
  });
  EXPECT_EQ(settings.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"first port item: (Choose a port)", "comment: The demo printer",
                                      "box: Type the name of the printer.",
                                      "box: A printer name may not contain !, \\ or ,.",
                                      "box: Choose the port of the printer.", "port item: FILE: (Print to File)",
                                      "port item: " + lab.port + " (Standard TCP/IP Port)"}));
}

// A port without description: in the settings dialog its bare name, which
// the writer gets; in "Browse for Printer" its name and "()", answered as
// the bare name.
TEST(SetupDiskPorts, PortWithoutDescription) {
  Lab lab;
  Host host;
  g_noDescription = u"FILE:";
  struct Restore {
    ~Restore() { g_noDescription.clear(); }
  } restore;
  int family = -1;
  host.model.GetModelNoByInfModel(u"PEL Wide 7905", &family);
  CUIDiskwrightDlg settings;
  settings.SetResHandle(host.inst.GetResHandle(), 1033);
  settings.m_nOS = TzLu_GetOS();
  settings.m_nModelNo = family;
  settings.m_strExistPrinter = u"Demo";
  g_steps.push_back([](HWND h) {
    for (const auto& p : list_items(h, 1046, true)) note("port item: " + p);
    SendDlgItemMessageW(h, 1046, CB_SETCURSEL, 1, 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1046, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1046)));
    type(h, 1042, "Copy");
    click(h, IDOK);
  });
  // The writer's dialog: what it was handed.
  g_steps.push_back([](HWND h) {
    auto* writer = dynamic_cast<CUISpecifyDirDlg*>(reinterpret_cast<CUIDialog*>(GetWindowLongPtrW(h, GWLP_USERDATA)));
    if (writer) note("writer port: " + n(writer->m_strPort.c_str()) + ", monitor: " + n(writer->m_strPortMonitor.c_str()));
    click(h, IDCANCEL);
    next(GetWindow(h, GW_OWNER));
  });
  g_steps.push_back([](HWND h) { click(h, IDCANCEL); });
  EXPECT_EQ(settings.DoModal(nullptr), IDCANCEL);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"port item: (Choose a port)", "port item: FILE:",
                                                "port item: " + lab.port + " (Standard TCP/IP Port)",
                                                "writer port: FILE:, monitor: Local Port"}));
  g_trace.clear();
  CUISelPrinterDlg browse;
  browse.SetResHandle(host.inst.GetResHandle(), 1033);
  browse.SetPortFilter(0);
  g_steps.push_back([](HWND h) {
    note(list_items(h, 1035).at(0));
    SendDlgItemMessageW(h, 1035, LB_SETCURSEL, 0, 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1035, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1035)));
    click(h, IDOK);
  });
  EXPECT_EQ(browse.DoModal(nullptr), IDOK);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"FILE: ()"}));
  EXPECT_EQ(n(browse.GetPortName().c_str()), "FILE:");
}

// The settings dialog by OS kind: the name's and the comment's limits, and
// the port as a list (kinds 2 to 4) or as a text with Network and Others
// (kinds 0 and 1), where Browse is "Browse..." instead of "Add Port...".
TEST(SetupDiskSettingsDialog, FieldsByKind) {
  Lab lab;
  Host host;
  int family = -1;
  host.model.GetModelNoByInfModel(u"PEL Wide 7905", &family);
  for (int kind : {0, 1, 2, 3, 4}) {
    CUIDiskwrightDlg settings;
    settings.SetResHandle(host.inst.GetResHandle(), 1033);
    settings.m_nOS = kind;
    settings.m_nModelNo = family;
    settings.m_strExistPrinter = u"Demo";
    g_steps.push_back([kind](HWND h) {
      const auto limit = [h](int id) { return std::to_string(SendDlgItemMessageW(h, id, EM_GETLIMITTEXT, 0, 0)); };
      const auto shown = [h](int id) { return IsWindowVisible(GetDlgItem(h, id)) ? "shown" : "hidden"; };
      note(std::to_string(kind) + ": name " + limit(1042) + ", comment " + limit(1067) + ", list " + shown(1046) +
           ", text " + shown(1037) + ", radios " + shown(1038) + ", " + item(h, 1048));
      click(h, IDCANCEL);
    });
    EXPECT_EQ(settings.DoModal(nullptr), IDCANCEL);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{
                         "0: name 31, comment 255, list hidden, text shown, radios shown, Bro&wse...",
                         "1: name 31, comment 255, list hidden, text shown, radios shown, Bro&wse...",
                         "2: name 256, comment 259, list shown, text hidden, radios hidden, &Add Port...",
                         "3: name 220, comment 255, list shown, text hidden, radios hidden, &Add Port...",
                         "4: name 220, comment 255, list shown, text hidden, radios hidden, &Add Port..."}));
}

// "Add Port": a path of blanks keeps OK disabled; an existing port in other
// letter case is refused with 144; a new network path becomes a local port,
// found by comparison with the ports before.
TEST(SetupDiskAddPort, NetworkPaths) {
  Lab lab;
  Host host;
  CUISelPortMonitorDlg add;
  add.SetResHandle(host.inst.GetResHandle(), 1033);
  g_steps.push_back([](HWND h) {
    note(IsDlgButtonChecked(h, 1038) == BST_CHECKED ? "Network" : "Others");
    for (const auto& m : list_items(h, 1027)) note("monitor: " + m);
    type(h, 1070, "   ");
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    type(h, 1070, "file:");
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    type(h, 1070, "//printhost/queue");
    click(h, IDOK);
  });
  EXPECT_EQ(add.DoModal(nullptr), IDOK);
  WCHAR port[255] = {}, description[255] = {};
  add.GetPortInfo(port, description);
  EXPECT_EQ(n(port), "//printhost/queue");
  EXPECT_EQ(n(description), "Local Port");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Network", "monitor: LPR Port", "monitor: Local Port",
                                                "monitor: Standard TCP/IP Port", "OK disabled",
                                                "box: The port file: exists already."}));
  EXPECT_NE(lab.tool("pelspool", "list ports").find("//printhost/queue"), std::string::npos);
}

// This thread in a network namespace of its own with nothing but a loopback
// that is down, as a machine without a network; the old one back at the end.
class NoNetwork {
 public:
  NoNetwork() {
    old_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    made_ = old_ >= 0 && ::unshare(CLONE_NEWNET) == 0;
  }
  ~NoNetwork() {
    if (made_) {
      EXPECT_EQ(::setns(old_, CLONE_NEWNET), 0);
    }
    if (old_ >= 0) ::close(old_);
  }
  NoNetwork(const NoNetwork&) = delete;
  NoNetwork& operator=(const NoNetwork&) = delete;
  bool made() const { return made_; }

 private:
  int old_ = -1;
  bool made_ = false;
};

// Without a network "Add Port" starts at Others with Network disabled; a
// monitor's own dialog adds the port: Cancel there keeps "Add Port" open,
// and the port it adds is found by comparison with the ports before, though
// it is not the last one listed.
TEST(SetupDiskAddPort, WithoutNetworkOthersAddsThroughTheMonitorsDialog) {
  Lab lab;
  Host host;
  NoNetwork offline;
  if (!offline.made()) GTEST_SKIP() << "no network namespace can be made here (unshare CLONE_NEWNET)";
  ASSERT_EQ(TzLu_CheckNetworkAvailable(), 0);
  CUISelPortMonitorDlg add;
  add.SetResHandle(host.inst.GetResHandle(), 1033);
  g_steps.push_back([](HWND h) {
    note(IsDlgButtonChecked(h, 1039) == BST_CHECKED ? "Others" : "Network");
    note(enabled(h, 1038) ? "Network enabled" : "Network disabled");
    note(enabled(h, 1027) ? "list enabled" : "list disabled");
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    pick(h, 1027, "Local Port");
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    click(h, IDOK);
  });
  // The monitor's dialog, cancelled.
  g_steps.push_back([](HWND h) {
    note("monitor: " + title(h));
    click(h, IDCANCEL);
    next(GetWindow(h, GW_OWNER));
  });
  g_steps.push_back([](HWND h) {
    note("back: " + title(h));
    click(h, IDOK);
  });
  // Again, with a name: local ports are listed before network ones.
  g_steps.push_back([](HWND h) {
    type(h, 1001, "PLOTTER1:");
    click(h, IDOK);
  });
  EXPECT_EQ(add.DoModal(nullptr), IDOK);
  WCHAR port[255] = {}, description[255] = {};
  add.GetPortInfo(port, description);
  EXPECT_EQ(n(port), "PLOTTER1:");
  EXPECT_EQ(n(description), "Local Port");
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Others", "Network disabled", "list enabled", "OK disabled", "OK enabled",
                                                "monitor: Port Name", "back: Add Port"}));
  CStringList ports, descriptions;
  ASSERT_TRUE(host.inst.GetPortList(0, ports, descriptions));
  EXPECT_NE(ports.GetAt(ports.GetCount() - 1), u"PLOTTER1:") << "the new port is not the last one listed";
}

// "Browse for Printer": every port as "PORT (DESCRIPTION)", OK only with a
// selection, the bare port name as the answer; the shell's printer browser
// has nothing to browse and answers cancelled.
TEST(SetupDiskBrowsePrinter, PortsAndTheShellBrowser) {
  Lab lab;
  Host host;
  CUISelPrinterDlg browse;
  browse.SetResHandle(host.inst.GetResHandle(), 1033);
  browse.SetPortFilter(0);
  const std::string port = lab.port;
  g_steps.push_back([port](HWND h) {
    for (const auto& p : list_items(h, 1035)) note(p);
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    const auto items = list_items(h, 1035);
    SendDlgItemMessageW(h, 1035, LB_SETCURSEL, 1, 0);
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(1035, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 1035)));
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    click(h, IDOK);
  });
  EXPECT_EQ(browse.DoModal(nullptr), IDOK);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"FILE: (Print to File)", port + " (Standard TCP/IP Port)", "OK disabled",
                                                "OK enabled"}));
  EXPECT_EQ(n(browse.GetPortName().c_str()), port);
  std::u16string path = u"kept";
  EXPECT_FALSE(browse.BrowsePrinter(nullptr, path));
  EXPECT_TRUE(path.empty());
}

// The folder browser: no preset for a missing or a 246-byte starting
// folder; a typed 246-byte path disables OK; a missing typed folder is
// asked for (No keeps the browser open); the new-folder dialog refuses an
// existing folder (130) and, once it made one, the browser ends with it.
TEST(SetupDiskFolderBrowser, PresetTypedFoldersAndNewFolder) {
  Lab lab;
  Host host;
  const std::string base = lab.env.dir() / "dest";
  fs::create_directories(base);
  std::string deep = base + "/";
  deep += std::string(246 - deep.size(), 'd');
  fs::create_directories(deep);
  for (const std::string& start : {base + "/missing", deep}) {
    SCOPED_TRACE(start.size());
    CUISelDirDlg browser;
    browser.SetResHandle(host.inst.GetResHandle(), 1033);
    g_steps.push_back([](HWND h) {
      note("edit: " + item(h, 100));
      click(h, IDCANCEL);
    });
    EXPECT_EQ(browser.Run(nullptr, w(start)), 2);
  }
  EXPECT_EQ(g_trace, (std::vector<std::string>{"edit: ", "edit: "}));
  g_trace.clear();
  CUISelDirDlg browser;
  browser.SetResHandle(host.inst.GetResHandle(), 1033);
  const std::string missing = base + "/missing";
  // 245 characters, one of them two bytes long: 246 bytes.
  std::string typed = base + "/\xc3\xa9";
  typed += std::string(245 - w(typed).size(), 't');
  ASSERT_EQ(w(typed).size(), 245u);
  ASSERT_EQ(typed.size(), 246u);
  g_steps.push_back([typed](HWND h) {
    note(title(h) + ": " + item(h, 100));
    type(h, 100, typed);
    next(h);
  });
  g_steps.push_back([missing](HWND h) {
    note(enabled(h, IDOK) ? "OK enabled" : "OK disabled");
    type(h, 100, missing);
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([base](HWND h) {
    note(std::string("still open: ") + title(h));
    type(h, 100, base);
    click(h, 101);
  });
  // The new-folder dialog: an existing folder first, then a new one.
  const std::string made = base + "/made";
  g_steps.push_back([base, made](HWND h) {
    note(title(h) + ": " + item(h, 1028));
    click(h, IDOK);
    next(h);
  });
  g_steps.push_back([made](HWND h) {
    type(h, 1028, made);
    click(h, IDOK);
  });
  g_answers = {IDNO};
  EXPECT_EQ(browser.Run(nullptr, w(base)), 1);
  EXPECT_EQ(n(CUISelDirDlg::GetFolder().c_str()), made);
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Browse for Folder: " + base, "OK disabled",
                                                "box: The folder " + missing + " does not exist. Create it? = No",
                                                "still open: Browse for Folder", "Folder Creation: " + base,
                                                "box: The folder " + base + " exists already."}));
  EXPECT_FALSE(fs::exists(missing));
}

// The About box without a picture, as the window layer draws it (the golden
// PNG read back by libpng pixel for pixel), and with the version text.
TEST(SetupDiskAboutBox, PictureWithoutBitmap) {
  Lab lab;
  Host host;
  CUIDwrightVersionDlg about;
  about.SetResHandle(host.inst.GetResHandle(), 1033);
  std::string png = lab.env.dir() / "about.png";
  PelFrame frame;
  g_steps.push_back([&](HWND h) {
    note(title(h) + ": " + item(h, 1007));
    pel_render(h, frame);
    click(h, IDOK);
  });
  about.DoModal(nullptr);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"About this tool: Version 9.8.7"}));
  ASSERT_TRUE(pel_write_png(frame, png));
  const std::string golden = std::string(PEL_LUUI_TESTDATA) + "/about.png";
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(same_bytes(png, golden)) << "the About box differs from " << golden;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, golden.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  ASSERT_EQ(static_cast<int>(image.width), frame.width);
  ASSERT_EQ(static_cast<int>(image.height), frame.height);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t rgb = (uint32_t(pixels[3 * i]) << 16) | (uint32_t(pixels[3 * i + 1]) << 8) | pixels[3 * i + 2];
    ASSERT_EQ(rgb, frame.pixels[i] & 0xFFFFFF) << "pixel " << i;
  }
}

}  // namespace
