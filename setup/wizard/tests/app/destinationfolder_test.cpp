// The destination folder: the folders the check refuses and takes, over a
// temporary tree, a tmpfs of its own (in a mount namespace) and the real
// system; as the unprivileged user `nobody` (through setpriv) the folders
// it may not write, with the levels the check made removed again; and the
// page headless: the path box's limit, Apply and the refusal message.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "discoverytest.h"
#include "pages/destinationfolderex.h"
#include "pages/destinationfolderuns.h"
#include "shelltest.h"

namespace destinationfolder {

using namespace discoverytest;

int Validate(const std::string& path) {
  int code = 99;
  const BOOL ok = CDestinationFolderEx::ValidateInstallFolder(Wide(path), code, nullptr);
  EXPECT_EQ(ok != FALSE, code == 0) << path;
  return code;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using shelltest::Shell;

// Run in a child process: validates each path of PEL_DEST_PATHS ('|'
// between them) and prints its code and whether the folder exists after.
TEST(DestinationFolderChild, Validate) {
  const char* paths = std::getenv("PEL_DEST_PATHS");
  if (!paths) GTEST_SKIP() << "run by the other tests in a child process";
  std::stringstream in(paths);
  for (std::string path; std::getline(in, path, '|');) {
    const int code = Validate(path);
    std::printf("CODE %d %d %s\n", code, IsFolder(path) ? 1 : 0, path.c_str());
    // Into the pipe at once: a child that dies on its way out (a sanitizer
    // report it cannot write) still gives its codes.
    std::fflush(stdout);
  }
}

// The child's lines for `paths`, started through `wrapper`.
std::string InChild(const std::string& wrapper, const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& p : paths) joined += (joined.empty() ? "" : "|") + p;
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  ::setenv("PEL_DEST_PATHS", joined.c_str(), 1);
  const std::string all = Shell("ASAN_OPTIONS=detect_leaks=0 " + wrapper + " '" + std::string(self, n) +
                                "' --gtest_filter=DestinationFolderChild.Validate 2>&1");
  ::unsetenv("PEL_DEST_PATHS");
  std::string out;
  std::stringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("CODE ", 0) == 0) out += line + "\n";
  // A child that gave no codes says why in the test's output.
  if (out.empty()) std::fprintf(stderr, "the child's output:\n%s\n", all.c_str());
  return out;
}

// The script notes a message's first line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class DestinationFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pages.ok); }
  void TearDown() override { theApp.m_strProgramFilesDir = u"/opt"; }
  Pages pages;
};

TEST_F(DestinationFolderTest, RefusedAndTakenFolders) {
  const std::string t = pages.dir.path();
  ASSERT_EQ(::mkdir((t + "/ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod((t + "/ro").c_str(), 0555), 0);
  pages.dir.Write("file", "x");
  ASSERT_EQ(::symlink("/etc", (t + "/to-etc").c_str()), 0);
  const char* root = std::getenv("PEL_ROOT");
  ASSERT_NE(root, nullptr);
  struct Row {
    std::string path;
    int code;
    bool exists;  // afterwards
  } rows[] = {
      {"/", -2, true},
      {"/usr/local/x", -2, false},
      {"/etc", -2, true},
      {"/var/lib/x", -2, false},
      {"/etc/../etc/pel", -2, false},
      {t + "/to-etc/pel", -2, false},
      {std::string(root) + "/x", -2, false},
      {"", -3, false},
      {"opt/x", -3, false},
      {t + "/file/x", -3, false},
      {t + "/ro", -3, true},
      {t + "/a/b", 0, true},
      {t + "/c/", 0, true},
      // Whole components: a name that only starts like the state root is not inside it.
      {std::string(root) + "x/y", 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(Validate(row.path), row.code);
    if (!row.path.empty()) {
      EXPECT_EQ(IsFolder(row.path), row.exists);
    }
  }
  std::filesystem::remove_all(std::string(root) + "x");
}

TEST_F(DestinationFolderTest, OnATmpfsTheMissingLevelsAreMadeAndTaken) {
  if (::geteuid() != 0 || Shell("command -v unshare").empty()) GTEST_SKIP() << "needs root and unshare for a mount";
  const std::string mnt = pages.dir.path() + "/tmpfs";
  ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
  const std::string out =
      InChild("unshare -m sh -c 'mount -t tmpfs pel " + mnt + " && [ \"$(stat -f -c %T " + mnt +
                  ")\" = tmpfs ] && exec \"$0\" \"$@\"'",
              {mnt, mnt + "/x/y"});
  if (out.empty()) GTEST_SKIP() << "no tmpfs could be mounted here";
  EXPECT_EQ(out, "CODE 0 1 " + mnt + "\nCODE 0 1 " + mnt + "/x/y\n");
}

// A file system mounted below /media is a removable one: refused before
// any level is made.
TEST_F(DestinationFolderTest, BelowMediaIsRemovable) {
  if (::geteuid() != 0 || Shell("command -v unshare").empty()) GTEST_SKIP() << "needs root and unshare for a mount";
  const std::string out = InChild(
      "unshare -m sh -c 'mount -t tmpfs pel /media && mkdir /media/stick && mount -t tmpfs pel /media/stick && "
      "exec \"$0\" \"$@\"'",
      {"/media/stick", "/media/stick/x/y", "/media"});
  if (out.empty()) GTEST_SKIP() << "no tmpfs could be mounted here";
  EXPECT_EQ(out, "CODE -1 1 /media/stick\nCODE -1 0 /media/stick/x/y\nCODE 0 1 /media\n");
}

TEST_F(DestinationFolderTest, AsAnotherUserWithoutWriteAccess) {
  if (::geteuid() != 0 || Shell("command -v setpriv").empty()) GTEST_SKIP() << "needs root and setpriv";
  const std::string t = pages.dir.path();
  ASSERT_EQ(::chmod(t.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((t + "/theirs").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((t + "/open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((t + "/open").c_str(), 0777), 0);
  // nobody must reach this program and the folder: a tree checked out or
  // built under a folder closed to others (a home folder, umask 077) is not.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string reach = Shell("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'test -x \"$0\" && test -r \"$0\" "
                                  "&& test -x \"$1\" && echo reached' '" + self + "' '" + t + "' 2>&1");
  if (reach != "reached\n") GTEST_SKIP() << "nobody cannot reach " << self << " or " << t << ": " << reach;
  // With this mask the folders the check makes cannot be written.
  const std::string out = InChild("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'umask 0222; exec \"$0\" \"$@\"'",
                                  {t + "/theirs", t + "/theirs/x", t + "/open/new"});
  ASSERT_FALSE(out.empty()) << "the child did not run as nobody";
  EXPECT_EQ(out, "CODE -4 1 " + t + "/theirs\nCODE -3 0 " + t + "/theirs/x\nCODE -4 0 " + t + "/open/new\n");
  EXPECT_FALSE(IsFolder(t + "/open/new"));
}

TEST_F(DestinationFolderTest, NetworkOrFuseMounts) {
  std::ifstream mounts("/proc/mounts");
  std::string point;
  for (std::string device, at, type; mounts >> device >> at >> type;) {
    std::string rest;
    std::getline(mounts, rest);
    if (type.rfind("fuse", 0) == 0 || type.rfind("nfs", 0) == 0 || type == "cifs" || type == "smb3") {
      point = at;
      break;
    }
  }
  if (!point.empty()) {
    const std::string path = point + "/pel-destination-" + std::to_string(::getpid());
    EXPECT_EQ(Validate(path), -1);
    EXPECT_FALSE(IsFolder(path));
    return;
  }
  // None here: a FUSE mount of the test's own, in a mount namespace.
  if (::geteuid() != 0 || Shell("command -v unshare").empty() || Shell("command -v bindfs").empty())
    GTEST_SKIP() << "this machine has no FUSE, NFS or SMB mount, and no bindfs (or root) to make one";
  const std::string source = pages.dir.path() + "/fuse-source", mnt = pages.dir.path() + "/fuse";
  ASSERT_EQ(::mkdir(source.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
  // bindfs returns once the file system is mounted; unmounted, it ends.
  const std::string out = InChild("unshare -m sh -c 'bindfs " + source + " " + mnt + " && [ \"$(stat -f -c %t " + mnt +
                                      ")\" = 65735546 ] || exit 0; \"$0\" \"$@\"; umount " + mnt + "'",
                                  {mnt, mnt + "/x/y"});
  if (out.empty()) GTEST_SKIP() << "no FUSE file system could be mounted here";
  EXPECT_EQ(out, "CODE -1 1 " + mnt + "\nCODE -1 0 " + mnt + "/x/y\n");
  EXPECT_FALSE(IsFolder(source + "/x"));
}

TEST_F(DestinationFolderTest, ThePage) {
  const std::string t = pages.dir.path();
  ASSERT_EQ(::mkdir((t + "/pick").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((t + "/pick/here").c_str(), 0755), 0);
  struct Row {
    const char* what;
    std::string initial, steps;
    int next, result;
    std::string folder, box;
  } rows[] = {
      {"the initial folder selected in the tree, Apply", t + "/pick/here", "wait;click 1010", PAGE_SOFTWARE, IDOK,
       t + "/pick/here", ""},
      {"a system folder refused, then Escape", "/etc", "wait;click 1010;wait;ok;wait;key 27", PAGE_NONE, 1012, "/etc",
       FirstLine(Narrow(GetLocalizedString(u"SELECT_ERROR_INSTFOLDER", 1725, 1033)))},
      {"Cancel", t, "wait;click 1012", PAGE_SOFTWARE, IDOK, "/etc", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    theApp.m_strProgramFilesDir = Wide(row.initial);
    if (std::string(row.what) == "Cancel") theApp.m_strProgramFilesDir = u"/etc";
    CDestinationFolderEx page;
    if (std::string(row.what) == "Cancel") page.m_strInitialFolder = Wide(row.initial);
    std::string edit;
    wizscript::Script script(row.steps);
    bool read = false;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !read) {
        read = true;
        char16_t text[256] = {};
        ::GetWindowTextW(::GetDlgItem(page.m_hWnd, kDestEditId), text, 256);
        edit = Narrow(text);
      }
      return script.Turn(modal);
    });
    const INT_PTR result = page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(edit, row.initial);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(Narrow(theApp.m_strProgramFilesDir), row.folder);
    const size_t box = script.seen.find("box ");
    EXPECT_EQ(box == std::string::npos ? "" : script.seen.substr(box + 4, script.seen.find('\n', box) - box - 4),
              row.box);
  }
}

TEST_F(DestinationFolderTest, ThePathBoxTakesAHundredCharactersAndApplyNeedsOne) {
  theApp.m_strProgramFilesDir = u"/opt";
  CDestinationFolderEx page;
  size_t length = 0;
  BOOL applyEmpty = TRUE, applyFull = FALSE;
  int turn = 0;
  wizscript::Script script("wait;wait;text " + std::string(101, 'a') + ";wait");
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd) {
      HWND edit = ::GetDlgItem(page.m_hWnd, kDestEditId);
      if (turn == 0) ::SetWindowTextW(edit, u"");
      if (turn == 1) applyEmpty = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, kDestApplyId));
      if (turn == 3) {
        length = static_cast<size_t>(::GetWindowTextLengthW(edit));
        applyFull = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, kDestApplyId));
      }
      ++turn;
    }
    return script.Turn(modal);
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  EXPECT_FALSE(applyEmpty);
  EXPECT_EQ(length, 100u);
  EXPECT_TRUE(applyFull);
}

TEST_F(DestinationFolderTest, TheUncPageOnlyCloses) {
  struct Row {
    const char* steps;
    INT_PTR result;  // -1: still open when the steps ran out
  } rows[] = {{"wait;click 1010;wait", -1}, {"wait;click 1012;wait", 1012}, {"wait;click 1015;wait", 1012}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    CDestinationFolderUns page;
    wizscript::Script script(row.steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    const INT_PTR result = page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  }
}

}  // namespace destinationfolder
