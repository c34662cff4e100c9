// Device modes at levels 2, 8 and 9, and who may change the printer: the
// owner of the spool root, asked of the registry, never tried with a write.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "spool_fixture.h"

namespace {

// Sets and reads device modes through handles with different access, and checks which mode each
// level answers and which changes are refused. The modes differ in their copies count, so reading
// that one number back tells whose mode was answered. The first test walks an ordered table with
// an administering and a using handle of the same user. The second forks, gives up root in the
// child, and has the child send its results through a pipe as text that the parent compares.
std::string devmode_with_copies(short copies) {
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmSpecVersion = 0x401;
  dm.dmFields = 0x100;  // DM_COPIES
  dm.dmCopies = copies;
  return std::string(reinterpret_cast<const char*>(&dm), sizeof dm);
}

// The copies of the device mode a level answers; -1 when it has none.
int copies_at(HANDLE h, DWORD level) {
  std::vector<BYTE> buf(4096);
  DWORD needed = 0;
  // A failed call gets a number of its own, so it is not taken for a level without a device mode.
  if (!GetPrinterW(h, level, buf.data(), static_cast<DWORD>(buf.size()), &needed)) return -2;
  DEVMODEW* dm = nullptr;
  if (level == 2) dm = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode;
  else std::memcpy(&dm, buf.data(), sizeof dm);  // levels 8 and 9 are one pointer
  // 0 is a real answer too: with nothing set, levels 2 and 8 still give a device mode, one with a
  // copies count of 0.
  return dm ? dm->dmCopies : -1;
}

BOOL set_devmode(HANDLE h, DWORD level, std::string& bytes) {
  // An empty string becomes a null pointer, which removes the device mode. Levels 8 and 9 both
  // take a struct of one pointer, so this one serves for either.
  PRINTER_INFO_9W in{bytes.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(bytes.data())};
  return SetPrinterW(h, level, reinterpret_cast<LPBYTE>(&in), 0);
}

HANDLE open_with(const char16_t* name, DWORD access) {
  PRINTER_DEFAULTSW d{nullptr, nullptr, access};
  HANDLE h = nullptr;
  return OpenPrinterW(name, &h, &d) ? h : nullptr;
}

using RightsTest = SpoolTest;

TEST_F(RightsTest, EachLevelAnswersItsOwnDeviceMode) {
  HANDLE admin = open_with(u"Plotter A", PRINTER_ALL_ACCESS);
  ASSERT_NE(admin, nullptr) << "the root's owner administers its printers";
  HANDLE use = open_with(u"Plotter A", PRINTER_ACCESS_USE);
  ASSERT_NE(use, nullptr);
  std::string printerDefault = devmode_with_copies(2), mine = devmode_with_copies(3), none;
  // Each row makes one change and then states what all three levels answer. With 2 set for the
  // printer and 3 for the user, level 2 gives 3, level 8 gives 2 and level 9 gives 3.
  struct Step {
    const char* what;
    HANDLE h;
    DWORD level;
    std::string* devmode;
    DWORD error;  // 0: succeeds
    int level2, level8, level9;
  } steps[] = {
      {"nothing set", nullptr, 0, nullptr, 0, 0, 0, -1},
      {"a use handle may not set the printer's default", use, 8, &printerDefault, ERROR_ACCESS_DENIED, 0, 0, -1},
      {"the administrator sets it", admin, 8, &printerDefault, 0, 2, 2, -1},
      {"the user's own comes first at level 2", use, 9, &mine, 0, 3, 2, 3},
      {"the user's removed", use, 9, &none, 0, 2, 2, -1},
      {"the printer's removed", admin, 8, &none, 0, 0, 0, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The first row has no handle and only checks the starting state.
    if (s.h) {
      EXPECT_EQ(set_devmode(s.h, s.level, *s.devmode), s.error == 0);
      if (s.error) {
        EXPECT_EQ(GetLastError(), s.error);
      }
    }
    // All reads go through the use handle, so a default set by the administrator must be visible
    // there too.
    EXPECT_EQ(copies_at(use, 2), s.level2);
    EXPECT_EQ(copies_at(use, 8), s.level8);
    EXPECT_EQ(copies_at(use, 9), s.level9);
  }
  ClosePrinter(use);
  ClosePrinter(admin);
}

// A second user against a root another owns: full access, the printer's
// default, forms and printer data are refused, the user's own device mode is
// not, and the machine hive is the same bytes afterwards.
TEST_F(RightsTest, ASecondUserMayNotChangeTheMachine) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  // Opens the folders from the root up to the test's own folder, so that the second user can reach
  // and read the hive; without it a refusal could come from the folders.
  for (std::string p = root_; p.size() > 1; p = p.substr(0, p.find_last_of('/'))) {
    chmod(p.c_str(), 0755);
    if (p == dir_.path()) break;
  }
  const std::string hive = root_ + "/registry/HKLM.reg";
  const std::string before = read_all(hive);
  // Guards the last comparison, which would pass without meaning if both reads came back empty.
  ASSERT_FALSE(before.empty());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Groups and group id go first, because after setuid the process no longer has the right to
    // change them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    std::string out;
    // Reads the last error of the call made in its own argument, so no other call may come between
    // the two.
    auto note = [&](const char* what, bool ok) {
      out += std::string(what) + "=" + (ok ? "ok" : std::to_string(GetLastError())) + "\n";
    };
    HANDLE full = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    note("open_all", OpenPrinterW(u"Plotter A", &full, &all));
    HANDLE use = open_with(u"Plotter A", PRINTER_ACCESS_USE);
    note("open_use", use != nullptr);
    std::string two = devmode_with_copies(2), three = devmode_with_copies(3);
    note("level8", set_devmode(use, 8, two));
    note("level9", set_devmode(use, 9, three));
    out += "level2_copies=" + std::to_string(copies_at(use, 2)) + "\n";
    FORM_INFO_1W form{0, const_cast<LPWSTR>(u"Banner"), {100000, 200000}, {0, 0, 100000, 200000}};
    note("add_form", AddFormW(use, 1, reinterpret_cast<LPBYTE>(&form)));
    DWORD v = 1;
    // This call returns its error code instead of setting the last error, so note() does not fit
    // it.
    const DWORD data = SetPrinterDataW(use, u"Probe", REG_DWORD, reinterpret_cast<LPBYTE>(&v), sizeof v);
    out += "printer_data=" + (data == ERROR_SUCCESS ? std::string("ok") : std::to_string(data)) + "\n";
    ClosePrinter(use);
    (void)!write(fds[1], out.data(), out.size());
    _exit(0);
  }
  // The parent must close its writing end, or the read loop would never see the end of the pipe.
  close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting, so a child blocked on a full pipe cannot hold up the test.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string denied = std::to_string(ERROR_ACCESS_DENIED);
  EXPECT_EQ(out, "open_all=" + denied + "\nopen_use=ok\nlevel8=" + denied +
                     "\nlevel9=ok\nlevel2_copies=3\nadd_form=" + denied + "\nprinter_data=" + denied + "\n");
  EXPECT_EQ(read_all(hive), before) << "the machine hive changed";
}

}  // namespace
