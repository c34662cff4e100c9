// Replacing files that others use: copies land whole by rename, share modes
// keep a second writer out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"
#include "root_env.h"

namespace {

// Widens byte by byte without decoding, so the paths passed in must be plain ASCII.
std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Sorted, because a directory is listed in no fixed order. The tests compare the whole list, which
// also reveals any temporary file a copy left behind.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReplace, AModuleInUseIsReplacedWholeAndTheNextLoadGetsTheNewOne) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string module = dir / "pelmod.so";
  std::filesystem::copy_file(program_folder() + "/pel_testmod.so", module);
  ChildProcess printing;
  ASSERT_EQ(printing.ask("load " + module), "1");
  // "answer 1" is 8 characters, plus 1 + 1; the next version adds 1000.
  ASSERT_EQ(printing.ask("call 1"), "10");
  // The module is loaded in the other process while it is replaced. A rename gives the name to a
  // new file and leaves the old one to those who have it mapped; writing into the old file could
  // change code that is running.
  ASSERT_TRUE(CopyFileW(w(program_folder() + "/pel_testmod_next.so").c_str(), w(module).c_str(), FALSE));
  // The running process still calls into the module it loaded.
  EXPECT_EQ(printing.ask("call 1"), "10");
  // 8 + 1 + 2, still without the 1000 of the next version, while a process started now gets 1010
  // for "call 1".
  EXPECT_EQ(printing.ask("call 2"), "11");
  ChildProcess next;
  ASSERT_EQ(next.ask("load " + module), "1");
  EXPECT_EQ(next.ask("call 1"), "1010");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"pelmod.so"});
  struct stat st;
  ASSERT_EQ(::stat(module.c_str(), &st), 0);
  struct stat source;
  ASSERT_EQ(::stat((program_folder() + "/pel_testmod_next.so").c_str(), &source), 0);
  // The replaced file takes its permission bits from the source of the copy.
  EXPECT_EQ(st.st_mode & 0777, source.st_mode & 0777);
}

TEST(FileReplace, CopyRefusesAndKeepsTheTargetWhenItMustNotReplaceIt) {
  // Lies outside the share modes used here; 0 could not mark "no handle", because it is a real
  // mode that shares nothing.
  constexpr DWORD kNone = 0xFFFF;
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  write_file(dir / "new", "new bytes");
  struct Case {
    const char* what;
    BOOL failIfExists;
    DWORD share;  // of a handle the target is held open with; kNone for none
    DWORD error;
  } cases[] = {
      {"exists, must not replace", TRUE, kNone, ERROR_FILE_EXISTS},
      {"held with share mode 0", FALSE, 0, ERROR_SHARING_VIOLATION},
      {"held by a writer that shares reading only", FALSE, FILE_SHARE_READ, ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "target", "old bytes");
    // The handle is held by this same process, so the share modes must count between handles and
    // not just between processes.
    HANDLE held = c.share == kNone ? INVALID_HANDLE_VALUE
                               : CreateFileW(w(dir / "target").c_str(), GENERIC_WRITE, c.share, nullptr,
                                             OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(CopyFileW(w(dir / "new").c_str(), w(dir / "target").c_str(), c.failIfExists));
    // Read before CloseHandle and the file helpers run, since later calls may set another error.
    EXPECT_EQ(GetLastError(), c.error);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(read_file(dir / "target"), "old bytes");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"new", "target"}));
  }
  // The folder is what is missing, so the error speaks of the path.
  EXPECT_FALSE(CopyFileW(w(dir / "new").c_str(), w(dir / "no/folder").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Forbidding replacement does no harm when the target does not exist yet.
  ASSERT_TRUE(CopyFileW(w(dir / "new").c_str(), w(dir / "fresh").c_str(), TRUE));
  EXPECT_EQ(read_file(dir / "fresh"), "new bytes");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fresh", "new", "target"}));
}

TEST(ShareMode, AWriterThatSharesOnlyReadingRefusesASecondWriter) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::u16string path = w(dir / "log.txt");
  write_file(dir / "log.txt", "x");
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // Two opens fit together when each one's access is covered by the other's share mode. With W/SR
  // then R/SR the first allows the second to read, but the second does not allow the first to
  // write, so it fails. R/SRW then W/SRW passes both ways.
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  } cases[] = {
      {W, SR, W, SRW, false}, {W, SR, W, SR, false},   {R, SR, W, SR, false}, {W, SR, R, SR, false},
      {R, SR, R, SR, true},   {R, SRW, R, SRW, true},  {W, SRW, W, SRW, true}, {R, SRW, W, SRW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/"
                                    << c.secondShare);
    HANDLE first = CreateFileW(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = CreateFileW(path.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second != INVALID_HANDLE_VALUE)
      CloseHandle(second);
    else
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Must be closed in each round, or its share mode would decide the next case as well.
    CloseHandle(first);
  }
}

}  // namespace
