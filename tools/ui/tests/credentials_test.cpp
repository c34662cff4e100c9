// The administrator's details and the credential library's step: what the
// dialog accepts, that no typed password reaches a file, and the runner's
// checks before it runs the setup program.
#include <fstream>

#include "ui_lab.h"
#include "uiadminsettingdlg.h"
#include "uispecifydirdlg.h"

namespace {

using namespace uilab;

constexpr int kUser = 1083, kDomain = 1084, kPassword = 1085, kConfirm = 1086;

TEST(AdministratorDetails, OkChecksNameAndConfirmation) {
  struct Case {
    const char* name;
    const char *user, *password, *confirm;
    bool ok;
    std::vector<std::string> trace;
  } cases[] = {
      {"539 though the passwords match", "", "pw", "pw", false, {"box: Type the administrator's name."}},
      {"540", "admin", "pw", "wp", false, {"box: The password and its confirmation differ."}},
      {"two empty passwords match", "admin", "", "", true, {}},
  };
  Lab lab;
  Host host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_trace.clear();
    CUIAdminSettingDlg dialog(u"given", u"dom", u"old");
    dialog.SetResHandle(host.inst.GetResHandle(), 1033);
    const Case* k = &c;
    g_steps.push_back([k](HWND h) {
      EXPECT_EQ(item(h, kUser), "given");
      EXPECT_EQ(item(h, kConfirm), "old");
      type(h, kUser, k->user);
      type(h, kPassword, k->password);
      type(h, kConfirm, k->confirm);
      click(h, IDOK);
      next(h);
    });
    g_steps.push_back([](HWND h) { click(h, IDCANCEL); });
    const INT_PTR result = dialog.DoModal(nullptr);
    g_steps.clear();
    EXPECT_EQ(result, c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(g_trace, c.trace);
    // After Cancel the values are those the dialog was given.
    EXPECT_EQ(n(dialog.GetUserName().c_str()), c.ok ? c.user : "given");
    EXPECT_EQ(n(dialog.GetPassword().c_str()), c.ok ? c.password : "old");
    EXPECT_EQ(n(dialog.GetDomain().c_str()), "dom");
  }
}

constexpr const char* kSecret = "Zq7-Secret-Pw-4711";

struct Disk {
  std::string dest;
};

// A disk of printer "Demo" written through the writer; with `generalUsers`
// the details dialog gets an administrator and kSecret.
Disk write_disk(Lab& lab, Host& host, bool generalUsers) {
  int family = -1;
  host.model.GetModelNoByInfModel(u"PEL Wide 7905", &family);
  host.model.SetModelNo(family);
  CUISpecifyDirDlg writer;
  writer.SetResHandle(host.inst.GetResHandle(), 1033);
  writer.m_strExistPrinter = u"Demo";
  writer.m_strPort = w(lab.port);
  writer.m_strPrinterName = u"Copy";
  Disk disk{lab.env.dir() / "disk"};
  fs::create_directories(disk.dest);
  const std::string dest = disk.dest;
  g_steps.push_back([=](HWND h) {
    type(h, 1028, dest);
    if (generalUsers) check(h, 1077);
    else click(h, IDOK);
  });
  if (generalUsers) {
    g_steps.push_back([](HWND h) {
      type(h, kUser, "admin");
      type(h, kDomain, "WORKGROUP");
      type(h, kPassword, kSecret);
      type(h, kConfirm, kSecret);
      click(h, IDOK);
      next(GetWindow(h, GW_OWNER));
    });
    g_steps.push_back([](HWND h) {
      note(enabled(h, 1075) ? "details enabled" : "details disabled");
      click(h, IDOK);
    });
  }
  EXPECT_EQ(writer.DoModal(nullptr), IDOK) << ::testing::PrintToString(g_trace);
  return disk;
}

// The files below `folders` that hold kSecret in UTF-8 or UTF-16, by a
// scan outside this program.
std::string secret_in(const std::vector<std::string>& folders) {
  std::string args;
  for (const auto& f : folders) args += " " + ::quoted(f);
  return run(std::string("python3 -c 'import mmap, os, sys\n"
                         "s = sys.argv[1].encode()\n"
                         "for top in sys.argv[2:]:\n"
                         " for d, _, fs in os.walk(top):\n"
                         "  for f in fs:\n"
                         "   p = os.path.join(d, f)\n"
                         "   if os.path.islink(p) or not os.path.isfile(p) or os.path.getsize(p) == 0: continue\n"
                         "   with open(p, \"rb\") as h, mmap.mmap(h.fileno(), 0, access=mmap.ACCESS_READ) as m:\n"
                         "    if m.find(s) >= 0 or m.find(s.decode().encode(\"utf-16-le\")) >= 0: print(p)\n' ") +
             ::quoted(kSecret) + args);
}

TEST(SetupDiskCredentials, GeneralUsersDiskKeepsNoPassword) {
  Lab lab;
  Host host;
  const Disk disk = write_disk(lab, host, true);
  EXPECT_EQ(g_trace.front(), "details enabled");
  EXPECT_TRUE(fs::exists(disk.dest + "/UserSetup"));
  EXPECT_FALSE(fs::exists(disk.dest + "/setup"));
  EXPECT_TRUE(same_bytes(disk.dest + "/UserSetup", bin_folder() + "/Elevrun"));
  // The data file: the setup program's path, the flags and its check code,
  // the first 20 bytes of its SHA-256 (sha256sum's).
  const std::string sum = run("sha256sum " + ::quoted(disk.dest + "/LuInst/setup") + " | cut -c1-40");
  EXPECT_EQ(read_file(disk.dest + "/UserSetup.dat"), "Path=LuInst/setup\nSilent=0\nElevate=1\nCheck=" + sum);
  // Neither as the tools keep texts (UTF-16) nor in UTF-8, anywhere below
  // the disk, the machine's root (its registry, logs and driver store) or
  // the temporary folder.
  EXPECT_EQ(secret_in({disk.dest, lab.env.root(), lab.tmp}), "");
  // The scan finds what it looks for.
  const std::string control = lab.env.dir() / "control/file";
  std::u16string wide = w(kSecret);
  put_file(control, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
  EXPECT_EQ(secret_in({lab.env.dir() / "control"}), control + "\n");
}

// The runner at the disk's top level, run by another process; its status
// and what it said.
int run_runner(const std::string& runner, const std::string& root, bool asNobody, std::string* said) {
  int status = -1;
  const std::string who = asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  *said = run(who + "env LD_LIBRARY_PATH=" + ::quoted(bin_folder()) + " PEL_ROOT=" + ::quoted(root) + " " +
                  ::quoted(runner) + " 2>&1",
              &status);
  return status;
}

std::string tree_sums(const std::string& folder) {
  // OpenSSL's digest: coreutils' sha256sum takes four times as long over a
  // root of sanitizer-built modules.
  return run("cd " + ::quoted(folder) + " && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 openssl dgst -sha256 -r");
}

TEST(SetupDiskRunner, RefusesAChangedSetupProgram) {
  Lab lab;
  Host host;
  const Disk disk = write_disk(lab, host, true);
  {
    std::ofstream(disk.dest + "/LuInst/setup", std::ios::app) << '\0';
  }
  const std::string before = tree_sums(lab.env.root());
  std::string said;
  EXPECT_EQ(run_runner(disk.dest + "/UserSetup", lab.env.root(), false, &said), 2);
  EXPECT_NE(said.find("is not the one this setup disk was made with"), std::string::npos) << said;
  EXPECT_EQ(tree_sums(lab.env.root()), before);
}

// A disk made without the general-users option: anyone but root is refused
// with exit status 10, and the machine is as it was.
TEST(SetupDiskRunner, AnotherUserWithoutElevationIsRefused) {
  Lab lab;
  Host host;
  const Disk disk = write_disk(lab, host, false);
  EXPECT_EQ(read_file(disk.dest + "/setup.dat").find("Elevate=0\n"), std::string("Path=LuInst/setup\nSilent=0\n").size());
  // The other user reaches the disk and the tools, nothing else.
  for (fs::path p = disk.dest; p != p.root_path() && p.string().size() > 4; p = p.parent_path())
    if (p.string().rfind(lab.env.dir().path(), 0) == 0) fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  run("chmod -R a+rX " + ::quoted(disk.dest));
  const std::string before = tree_sums(lab.env.root());
  std::string said;
  EXPECT_EQ(run_runner(disk.dest + "/setup", lab.env.root(), true, &said), 10);
  EXPECT_NE(said.find("Only an administrator can run this setup"), std::string::npos) << said;
  // The setup program itself, started directly, refuses the same way.
  EXPECT_EQ(run_runner(disk.dest + "/LuInst/setup", lab.env.root(), true, &said), 10) << said;
  EXPECT_EQ(tree_sums(lab.env.root()), before);
}

// A disk for general users run by another user where polkit is not running
// (no system bus): pkexec finds no authority, and the runner says so itself
// and refuses with exit status 10; the machine is as it was.
TEST(SetupDiskRunner, WithoutPolkitAnotherUserIsRefusedWithTen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  if (fs::exists("/run/dbus/system_bus_socket")) GTEST_SKIP() << "a system bus runs here";
  if (!fs::exists("/usr/bin/pkexec")) GTEST_SKIP() << "no pkexec";
  Lab lab;
  Host host;
  const Disk disk = write_disk(lab, host, true);
  for (fs::path p = disk.dest; p != p.root_path() && p.string().size() > 4; p = p.parent_path())
    if (p.string().rfind(lab.env.dir().path(), 0) == 0) fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  run("chmod -R a+rX " + ::quoted(disk.dest));
  const std::string before = tree_sums(lab.env.root());
  std::string said;
  EXPECT_EQ(run_runner(disk.dest + "/UserSetup", lab.env.root(), true, &said), 10) << said;
  EXPECT_NE(said.find("No administrator allowed this setup to run. Ask an administrator to run " + disk.dest +
                      "/UserSetup."),
            std::string::npos)
      << said;
  EXPECT_EQ(tree_sums(lab.env.root()), before);
}

// A disk for general users run by another user: a real polkitd on a
// private system bus decides. Where its rule allows that user exactly the
// disk's setup program, pkexec runs it as root and the printer is made;
// where it allows only someone else, pkexec finds no one to authenticate
// and nothing changes. (Skipped, and said so, where the namespaces, pkexec
// or polkitd are not there.)
TEST(SetupDiskRunner, PolkitDecidesWhetherPkexecRunsTheSetupProgram) {
  Lab lab;
  Host host;
  const Disk disk = write_disk(lab, host, true);
  for (fs::path p = disk.dest; p != p.root_path() && p.string().size() > 4; p = p.parent_path())
    if (p.string().rfind(lab.env.dir().path(), 0) == 0) fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
  run("chmod -R a+rX " + ::quoted(disk.dest));
  const auto lab_run = [&](const std::string& allowed, int* status) {
    return run("bash " + ::quoted(PEL_POLKIT_LAB) + " " + ::quoted(disk.dest + "/UserSetup") + " " +
                   ::quoted(lab.env.root()) + " " + ::quoted(bin_folder()) + " " + ::quoted(lab.env.dir() / "polkit") +
                   " " + allowed + " 2>&1",
               status);
  };
  const std::string before = tree_sums(lab.env.root());
  int status = -1;
  std::string said = lab_run("daemon", &status);
  if (status == 77) GTEST_SKIP() << said;
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("status 10\n"), std::string::npos) << said;
  EXPECT_NE(said.find("No administrator allowed this setup to run"), std::string::npos) << said;
  EXPECT_EQ(tree_sums(lab.env.root()), before);
  said = lab_run("nobody", &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_NE(said.find("status 0\n"), std::string::npos) << said;
  EXPECT_NE(lab.tool("pelspool", "list printers").find("Copy"), std::string::npos) << said;
}

}  // namespace
