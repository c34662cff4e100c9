// The setup-disk writer: its checks, the disk's layout and setup.ini, and
// what a failure leaves.
#include <sys/stat.h>

#include "ui_lab.h"
#include "platform/winfile.h"
#include "uispecifydirdlg.h"

namespace {

using namespace uilab;

// The writer of printer "Demo" for a printer "Copy" on the same port.
struct Writer {
  explicit Writer(Host& host, const std::string& port) {
    int family = -1;
    EXPECT_EQ(host.model.GetModelNoByInfModel(u"PEL Wide 7905", &family), 0);
    host.model.SetModelNo(family);
    dialog.SetResHandle(host.inst.GetResHandle(), host.inst.GetUserLangID());
    dialog.m_strExistPrinter = u"Demo";
    dialog.m_strComment = u"A copy\r\nof the demo printer";
    dialog.m_strPort = w(port);
    WCHAR monitor[TZLU_MAX_PATH] = {};
    host.inst.GetPortMonitorUsedPort(w(port).c_str(), monitor);
    dialog.m_strPortMonitor = monitor;
    dialog.m_strPrinterName = u"Copy";
  }
  CUISpecifyDirDlg dialog;
};

// Types the destination and presses OK; `more` runs before OK.
void write_to(const std::string& destination, std::function<void(HWND)> more = nullptr) {
  g_steps.push_back([=](HWND h) {
    note(title(h) + (enabled(h, IDOK) ? " [OK]" : " [OK disabled]"));
    type(h, 1028, destination);
    if (more) more(h);
    next(h);
  });
  g_steps.push_back([](HWND h) {
    note(enabled(h, 1077) ? "general users allowed" : "general users not allowed");
    click(h, IDOK);
    next(h);
  });
  // After a refusal the dialog is still there: Cancel it.
  g_steps.push_back([](HWND h) {
    note(std::string("after OK: ") + title(h) + (IsWindowEnabled(h) ? "" : " (disabled)"));
    click(h, IDCANCEL);
  });
}

std::string xxd28(const std::string& path) {
  return run("head -c 28 " + ::quoted(path) + " | xxd -p | tr -d '\\n'");
}

TEST(SetupDiskWriter, WritesTheDiskLayoutAndSetupIni) {
  Lab lab;
  Host host;
  Writer writer(host, lab.port);
  const std::string dest = lab.env.dir() / "disk";
  write_to(dest);
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Setup Disk Folder [OK disabled]", "general users allowed",
                                                "box: The folder " + dest + " does not exist. Create it? = Yes",
                                                "box: The setup disk was written."}))
      << ::testing::PrintToString(g_trace);
  // At kind 4 the disk lies in LuInst, the runner and its data at the top.
  for (const char* f : {"setup", "UserSetup"}) EXPECT_EQ(fs::exists(dest + "/" + f), std::string(f) == "setup") << f;
  EXPECT_TRUE(fs::exists(dest + "/setup.dat"));
  const std::string disk = dest + "/LuInst";
  for (const char* f : {"setup.ini", "setup", "LuRes.res", "LuSUTINI.so", "SUT.INI", "pelwide.inf", "DEVMODE"})
    EXPECT_TRUE(fs::exists(disk + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(disk + "/uplift"));
  // The setup program is the built one, expanded.
  EXPECT_EQ(file_bytes(disk + "/setup"), file_bytes(bin_folder() + "/lusetup"));
  const std::string ini = disk + "/setup.ini";
  EXPECT_EQ(xxd28(ini), "fffe5b0044007200690076006500720049006e0066006f005d000000");
  // The header's U+0000 makes `file` call the whole "data"; without that one
  // character it is UTF-16 little-endian text, and iconv reads it all.
  EXPECT_EQ(run("file -b " + ::quoted(ini)), "data\n");
  EXPECT_NE(run("{ head -c 26 " + ::quoted(ini) + "; tail -c +29 " + ::quoted(ini) + "; } | file -b -")
                .find("UTF-16, little-endian"),
            std::string::npos);
  int iconv = -1;
  run("iconv -f UTF-16LE -t UTF-8 " + ::quoted(ini) + " >/dev/null", &iconv);
  EXPECT_EQ(iconv, 0);
  CTzLuIni back;
  ASSERT_TRUE(back.SetDriverPath(w(disk).c_str()));
  int os = 0, silent = -1, def = -1;
  EXPECT_TRUE(back.GetOS(&os));
  EXPECT_EQ(os, 16);
  EXPECT_TRUE(back.GetSilent(&silent));
  EXPECT_EQ(silent, 0);
  EXPECT_TRUE(back.GetDefaultPrinterW(&def));
  const WCHAR* text = nullptr;
  EXPECT_TRUE(back.GetPrinterName(&text));
  EXPECT_EQ(n(text), "Copy");
  EXPECT_TRUE(back.GetDriver(&text));
  EXPECT_EQ(n(text), "PEL Wide 7905");
  EXPECT_TRUE(back.GetPort(&text));
  EXPECT_EQ(n(text), lab.port);
  _TZLU_TCPIP_INFO tcpip{};
  EXPECT_TRUE(back.GetTcpipInfo(&tcpip));
  EXPECT_EQ(n(tcpip.IPAddress), "127.0.0.1");
  // Each count of [FileInfo] is its file's size (stat's).
  const std::string fileInfo = run("iconv -f UTF-16LE -t UTF-8 " + ::quoted(ini) +
                                   " | tr -d '\\r' | sed -n '/^\\[FileInfo\\]/,/^\\[/p' | grep =");
  ASSERT_FALSE(fileInfo.empty());
  size_t counted = 0;
  std::istringstream lines(fileInfo);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = line.substr(0, line.find('=')), value = line.substr(line.find('=') + 1);
    const std::string size = run("stat -c %s " + ::quoted(disk + "/" + name));
    EXPECT_EQ(value + "\n", size) << name;
    ++counted;
  }
  EXPECT_GT(counted, 0u);
}
}  // namespace
