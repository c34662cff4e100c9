// The setup-disk writer: its checks, the disk's layout and setup.ini, and
// what a failure leaves.
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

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
  EXPECT_TRUE(same_bytes(disk + "/setup", bin_folder() + "/lusetup"));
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

// The platform's libraries beside the setup program: one the driver's files
// carry too lands on the disk once, as the driver's file; one the driver
// lacks comes from beside the program. Landings are the renames into the
// disk's folder, as inotify reports them.
TEST(SetupDiskWriter, EachLibraryLandsOnceTheDriversFileWinning) {
  Lab lab;
  Host host;
  Writer writer(host, lab.port);
  const std::string driver = lab.medium + "/drivers/PW7905/amd64";
  // The driver without libpelspooler.so: its INF names it no more.
  const std::string inf = driver + "/pelwide.inf";
  int status = -1;
  run("grep -v '^libpelspooler\\.so' " + ::quoted(inf) + " > " + ::quoted(inf + ".new") + " && mv -f " +
          ::quoted(inf + ".new") + " " + ::quoted(inf),
      &status);
  ASSERT_EQ(status, 0);
  struct Case {
    const char* name;
    bool drivers;  // the driver's copy is the disk's
  } cases[] = {{"libpelplatform.so", true}, {"libpelspooler.so", false}, {"libpelgdi.so", true},
               {"libpeluser.so", true}, {"pelpresent_gtk.so", true}};
  for (const Case& c : cases) {
    fs::remove(lab.medium + "/" + c.name);  // never written through a link
    put_file(lab.medium + "/" + c.name, std::string("beside the program: ") + c.name);
    if (c.drivers && !fs::exists(driver + "/" + c.name)) put_file(driver + "/" + c.name, c.name);
  }
  const std::string dest = lab.env.dir() / "disk";
  const std::string disk = dest + "/LuInst";
  fs::create_directories(disk);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, disk.c_str(), IN_MOVED_TO), 0);
  write_to(dest);
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
  std::map<std::string, int> landed;
  alignas(inotify_event) char events[65536];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      ++landed[reinterpret_cast<inotify_event*>(at)->name];
  ::close(watch);
  for (const Case& c : cases) {
    EXPECT_TRUE(same_bytes(disk + "/" + c.name, (c.drivers ? driver : lab.medium) + "/" + c.name)) << c.name;
    EXPECT_EQ(landed[c.name], 1) << c.name;
  }
}

// The checks before writing, each refusing with its text and leaving the
// dialog open; nothing is written.
TEST(SetupDiskWriter, ChecksRefuseAndStay) {
  struct Case {
    const char* name;
    const char* destination;  // below the lab's folder
    const char* existing;     // a file made there first, "" for none
    std::vector<int> answers;
    const char* box;          // the refusal's text, %s the destination
  } cases[] = {
      {"120 No", "missing", "", {IDNO}, "The folder %s does not exist. Create it?"},
      {"121", "file/sub", "file", {IDYES}, "The folder %s could not be created."},
      {"131 setup", "disk", "disk/setup", {}, "A setup program already lies in %s. Choose another folder."},
      {"131 UserSetup", "disk", "disk/UserSetup", {}, "A setup program already lies in %s. Choose another folder."},
  };
  Lab lab;
  Host host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer writer(host, lab.port);
    const std::string dest = lab.env.dir() / c.destination;
    if (*c.existing) put_file(lab.env.dir() / c.existing, "x");
    g_trace.clear();
    g_answers.assign(c.answers.begin(), c.answers.end());
    write_to(dest);
    EXPECT_EQ(writer.dialog.DoModal(nullptr), IDCANCEL);
    std::string box = c.box;
    box.replace(box.find("%s"), 2, dest);
    if (!c.answers.empty() && c.answers[0] == IDNO) box += " = No";
    if (std::string(c.name) == "121") box = "box: The folder " + dest + " does not exist. Create it? = Yes\nbox: " + box;
    else box = "box: " + box;
    std::string got;
    for (size_t i = 2; i + 1 < g_trace.size(); ++i) got += (got.empty() ? "" : "\n") + g_trace[i];
    EXPECT_EQ(got, box);
    EXPECT_EQ(g_trace.back(), "after OK: Setup Disk Folder");
    EXPECT_FALSE(fs::exists(dest + "/LuInst/setup.ini"));
    fs::remove_all(lab.env.dir() / "disk");
  }
}

// From Windows 2000 on (kinds 3 and 4) the disk lies in "LuInst", the
// runner and its data beside it; at kind 2 (NT 4.0) in the destination
// itself, without them.
TEST(SetupDiskWriter, LuInstFromKindThreeOn) {
  for (const char* version : {"4.0", "5.0", "10.0"}) {
    SCOPED_TRACE(version);
    Lab lab;
    // The spooler stand-in makes printers of the 64-bit environment only:
    // the printer is made at kind 4, the disk at the kind under test; the
    // medium's folder list names the driver for kind 2 too.
    put_file(lab.env.root() + "/config/platform.ini", std::string("[System]\nVersion=") + version + "\n");
    const std::string pathIni = lab.medium + "/PATH.INI", folders = "drivers/PW2817/amd64,drivers/PW7905/amd64";
    fs::remove(pathIni);
    put_file(pathIni, "[English]\nNT40=" + folders + "\nWIN2000=" + folders + "\nWIN64=" + folders + "\n");
    if (std::string(version) == "4.0") {
      Host host;
      Writer writer(host, lab.port);
      const std::string dest = lab.env.dir() / "disk";
      fs::create_directories(dest);
      write_to(dest);
      EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
      EXPECT_EQ(g_trace[1], "general users not allowed");
      EXPECT_TRUE(fs::exists(dest + "/setup.ini"));
      EXPECT_TRUE(fs::exists(dest + "/setup"));
      EXPECT_FALSE(fs::exists(dest + "/LuInst"));
      EXPECT_FALSE(fs::exists(dest + "/setup.dat"));
      CTzLuIni back;
      ASSERT_TRUE(back.SetDriverPath(w(dest).c_str()));
      int os = 0;
      EXPECT_TRUE(back.GetOS(&os));
      EXPECT_EQ(os, 4);
      continue;
    }
    Host host;
    Writer writer(host, lab.port);
    const std::string dest = lab.env.dir() / "disk";
    fs::create_directories(dest);
    write_to(dest);
    EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
    const bool kind3 = std::string(version) == "5.0";
    EXPECT_EQ(g_trace[1], "general users allowed");
    EXPECT_TRUE(fs::exists(dest + "/LuInst/setup.ini"));
    EXPECT_FALSE(fs::exists(dest + "/setup.ini"));
    EXPECT_TRUE(fs::exists(dest + "/setup.dat"));
    CTzLuIni back;
    ASSERT_TRUE(back.SetDriverPath(w(dest + "/LuInst").c_str()));
    int os = 0;
    EXPECT_TRUE(back.GetOS(&os));
    EXPECT_EQ(os, kind3 ? 8 : 16);
  }
}

// Without LuRes.res, LuSUTINI.so or SUT.INI beside the program the disk is
// written without it; Silent and Upgrade reach the disk.
TEST(SetupDiskWriter, MissingToolFilesAreSkipped) {
  Lab lab;
  Host host;
  // The host has its texts and model data; the writer's program folder
  // holds the rest only.
  const std::string other = lab.env.dir() / "tools";
  fs::create_directories(other);
  for (const char* f : {"setu_", "Elevrun", "Credvault.so", "uplift"}) fs::copy_file(lab.medium + "/" + f, other + "/" + f);
  pel_set_program_path((other + "/diskwright").c_str());
  Writer writer(host, lab.port);
  const std::string dest = lab.env.dir() / "disk";
  fs::create_directories(dest);
  write_to(dest, [](HWND h) {
    CheckDlgButton(h, 1076, BST_CHECKED);
    CheckDlgButton(h, 1069, BST_CHECKED);
  });
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
  for (const char* f : {"LuRes.res", "LuSUTINI.so", "SUT.INI"}) EXPECT_FALSE(fs::exists(dest + "/LuInst/" + f)) << f;
  EXPECT_TRUE(fs::exists(dest + "/LuInst/setup.ini"));
  EXPECT_TRUE(same_bytes(dest + "/LuInst/uplift", other + "/uplift"));
  CTzLuIni back;
  ASSERT_TRUE(back.SetDriverPath(w(dest + "/LuInst").c_str()));
  int silent = 0;
  EXPECT_TRUE(back.GetSilent(&silent));
  EXPECT_EQ(silent, 1);
}

// A disk that fills up: the failing copy's own text, the progress window
// closed, the dialog enabled again, and no setup.ini left to look complete.
TEST(SetupDiskWriter, DiskFullLeavesNoSetupIni) {
  Lab lab;
  Host host;
  Writer writer(host, lab.port);
  const std::string dest = lab.env.dir() / "disk";
  fs::create_directories(dest);
  // Room for setup.ini and the settings, not for the setup program (whose
  // size check expands it in memory and writes nothing).
  const int64_t room = 256 * 1024;
  ASSERT_GT(static_cast<int64_t>(fs::file_size(bin_folder() + "/lusetup")), room);
  write_to(dest, [room](HWND) { pel_fail_writes_after(room); });
  bool progressGone = false;
  g_steps.insert(g_steps.begin() + 2, [&](HWND h) {
    progressGone = FindWindowW(u"TZLUAPP_WAITING", nullptr) == nullptr;
    next(h);
  });
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDCANCEL);
  pel_fail_writes_after(-1);
  ASSERT_GE(g_trace.size(), 3u);
  // The copy that found the disk full says so (text 17 with its file).
  EXPECT_EQ(g_trace[2].rfind("box: The file ", 0), 0u) << g_trace[2];
  EXPECT_NE(g_trace[2].find(" could not be copied or expanded."), std::string::npos) << g_trace[2];
  EXPECT_EQ(g_trace.back(), "after OK: Setup Disk Folder");
  EXPECT_TRUE(progressGone);
  EXPECT_FALSE(fs::exists(dest + "/LuInst/setup.ini"));
  // What was written before stays, as a failure leaves it.
  EXPECT_TRUE(fs::exists(dest + "/LuInst/DEVMODE"));
}

// After a failed write the keyboard still reaches the dialog: Escape
// cancels it.
TEST(SetupDiskWriter, AfterAFailedWriteEscapeStillCancels) {
  Lab lab;
  Host host;
  Writer writer(host, lab.port);
  const std::string dest = lab.env.dir() / "disk";
  fs::create_directories(dest);
  write_to(dest, [](HWND) { pel_fail_writes_after(256 * 1024); });
  g_steps.back() = [](HWND h) {
    HWND focus = GetFocus();
    const bool inside = focus && (focus == h || IsChild(h, focus));
    note(inside ? "focus in the dialog" : "focus lost");
    if (inside) PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    else click(h, IDCANCEL);
  };
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDCANCEL);
  pel_fail_writes_after(-1);
  EXPECT_EQ(g_trace.back(), "focus in the dialog");
  EXPECT_FALSE(fs::exists(dest + "/LuInst/setup.ini"));
}

// The free space of a small file system: 122, or 143 with the upgrade
// program; a "//" path is not asked. A 1 MiB tmpfs in a mount namespace of
// this process.
TEST(SetupDiskWriter, FreeSpaceOfASmallFileSystem) {
  Lab lab;
  const std::string mnt = lab.env.dir() / "small";
  fs::create_directories(mnt);
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no mount namespace with a small tmpfs can be made here";
  Host host;
  struct Case {
    bool upgrade;
    std::string destination;
    const char* box;
  } cases[] = {{false, mnt, "box: There is not enough free space for the setup disk."},
               {true, mnt, "box: There is not enough free space for the setup disk with the upgrade program."},
               {false, "/" + mnt, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination + (c.upgrade ? " upgrade" : ""));
    Writer writer(host, lab.port);
    g_trace.clear();
    const bool upgrade = c.upgrade;
    write_to(c.destination, [upgrade](HWND h) {
      if (upgrade) CheckDlgButton(h, 1069, BST_CHECKED);
    });
    writer.dialog.DoModal(nullptr);
    if (c.box) {
      ASSERT_GE(g_trace.size(), 3u);
      EXPECT_EQ(g_trace[2], c.box);
    } else {
      // Past the check: the copy itself finds the file system full.
      for (const auto& line : g_trace) EXPECT_EQ(line.find("not enough free space"), std::string::npos) << line;
    }
    g_steps.clear();
  }
  ::umount(mnt.c_str());
}

// The printer's port gone before the disk is written: setup.ini carries no
// TCP/IP record, and the disk's setup then installs the driver and ends
// with exit code 3 (the port cannot be made), no printer made at all.
TEST(SetupDiskWriter, APortGoneBeforeWritingEndsSetupWithThree) {
  Lab lab;
  lab.tool("pelplat", "reg delete 'HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" +
                          lab.port + "'");
  ASSERT_EQ(lab.tool("pellu", "tcpip " + lab.port).find("IPAddress="), std::string::npos);
  Host host;
  Writer writer(host, lab.port);
  const std::string dest = lab.env.dir() / "disk";
  fs::create_directories(dest);
  write_to(dest, [](HWND h) { CheckDlgButton(h, 1076, BST_CHECKED); });
  EXPECT_EQ(writer.dialog.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
  CTzLuIni back;
  ASSERT_TRUE(back.SetDriverPath(w(dest + "/LuInst").c_str()));
  _TZLU_TCPIP_INFO tcpip{};
  EXPECT_FALSE(back.GetTcpipInfo(&tcpip));
  RootEnv fresh;
  put_file(fresh.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
  int status = -1;
  const std::string said = run("env LD_LIBRARY_PATH=" + ::quoted(bin_folder()) + " PEL_ROOT=" + ::quoted(fresh.root()) +
                                   " TMPDIR=" + ::quoted(lab.tmp) + " " + ::quoted(dest + "/LuInst/setup") + " 2>&1",
                               &status);
  EXPECT_EQ(status, 3) << said;
  const std::string list = run("env PEL_ROOT=" + ::quoted(fresh.root()) + " " + ::quoted(bin_folder() + "/pelspool") +
                               " list drivers; env PEL_ROOT=" + ::quoted(fresh.root()) + " " +
                               ::quoted(bin_folder() + "/pelspool") + " list printers");
  EXPECT_EQ(list.rfind("PEL Wide 7905\t", 0), 0u) << list;
  EXPECT_EQ(list.find("Copy"), std::string::npos) << list;
}

}  // namespace
