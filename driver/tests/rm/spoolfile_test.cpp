/*
 * Tests the spool file object, the purge of leftover temporary files and a growable array. The
 * spool tests work on real files in a folder of their own, limit the disk with
 * pel_fail_writes_after and answer the resulting message box through g_answer. The purge tests
 * create files, registry records and child processes, run the purge and then look at which files
 * and records remain. The write limit and the prompt globals are shared by the whole process, so
 * the fixture resets them around each of its tests.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "DrvIO.h"
#include "JobOut.h"
#include "TempName.h"
#include "cCom.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "platform/winsync.h"
#include "prompt_hook.h"
#include "rm_env.h"
#include "varArray.h"

int g_prompts = 0;
std::function<int()> g_answer;
unsigned g_promptType = MB_OKCANCEL;
std::u16string g_promptText;

// With the linker's wrap option, calls to MessageBoxW arrive at the __wrap_ name and __real_
// reaches the platform's function. Both names embed the mangled signature, so extern "C" must keep
// them from being mangled again, and a changed signature needs changed names.
extern "C" int __real__Z11MessageBoxWP6HWND__PKDsS2_j(HWND, LPCWSTR, LPCWSTR, UINT);
extern "C" int __wrap__Z11MessageBoxWP6HWND__PKDsS2_j(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  ++g_prompts;
  g_promptText = text ? text : u"";
  // Only the type bits are compared, so a prompt may add icon or other flags. A mismatch is
  // reported, but the box is still answered and the caller goes on.
  EXPECT_EQ(style & MB_TYPEMASK, g_promptType);
  // Unset: the platform's box answers, as for an unattended job.
  return g_answer ? g_answer() : __real__Z11MessageBoxWP6HWND__PKDsS2_j(owner, text, caption, style);
}

namespace {

std::string narrow(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(w, s);
  return s;
}

// Reads in binary mode so the comparison is byte for byte. A file that cannot be opened gives an
// empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record is a registry key named by the file's whole path. Backslashes separate keys, so the
// path has to use forward slashes to stay a single name; any failure to open the key counts as no
// record.
bool has_record(const std::string& path) {
  std::u16string w;
  pel::utf8_to_utf16(path, w);
  HKEY key = nullptr;
  std::u16string name = std::u16string(JOBOUT_TEMPFILE_KEY) + u"\\" + w;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Gives each test an open, empty spool file. The env member exists before SetUp runs and outlives
// TearDown, so the file is created and deleted while TMPDIR points at the test's own folder.
class SpoolFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_prompts = 0;
    g_answer = nullptr;
    JobOut_InitSpoolFile(&file, 0, nullptr);
    ASSERT_EQ(JobOut_CreateSpoolFile(&file), 0);
    // Kept as a copy because deleting the spool file clears file.path, and tests look for the file
    // afterwards.
    path = narrow(file.path);
  }
  void TearDown() override {
    // Lifts the write limit first, as it would otherwise carry over into the next test. The delete
    // result is ignored, since a test may already have deleted the file.
    pel_fail_writes_after(-1);
    g_answer = nullptr;
    JobOut_DeleteSpoolFile(&file);
  }
  RmEnv env;
  SPOOLFILE file{};
  std::string path;
};

TEST_F(SpoolFileTest, CreateNamesARecordedTzpFile) {
  // The last "TZP" in the path must start right after the last slash, so it begins the file name
  // and is not part of a folder.
  EXPECT_EQ(path.rfind("TZP"), path.find_last_of('/') + 1);
  EXPECT_TRUE(has_record(path));
  EXPECT_EQ(JobOut_IsSpoolFileOpen(&file), 1);
  EXPECT_EQ(JobOut_DeleteSpoolFile(&file), 0);
  EXPECT_FALSE(has_record(path));
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// The limit lets 3 of the 10 bytes through, so the file holds "head012" when the prompt appears.
// OK writes the remaining 7 and the call returns the full 10; Cancel leaves the partial data in
// place and makes the object unusable.
TEST_F(SpoolFileTest, DiskFullPrompt) {
  struct Case {
    const char* name;
    int answer;          // the user's button
    int result;          // of the write that hit the full disk
    const char* stored;  // the file afterwards
    int usableAfter;
  } cases[] = {
      {"retry after space was freed", IDOK, 10, "head0123456789", 1},
      {"cancel", IDCANCEL, -1, "head012", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(JobOut_CreateSpoolFile(&file), 0);
    // Read again, as the file just created can have another name than the one from SetUp.
    path = narrow(file.path);
    g_prompts = 0;
    ASSERT_EQ(JobOut_WriteSpoolFile(&file, "head", 4), 4);
    pel_fail_writes_after(3);
    // Space is freed for both answers, so after Cancel the failure comes from the answer and not
    // from a disk that is still full.
    g_answer = [&] {
      pel_fail_writes_after(-1);
      return c.answer;
    };
    EXPECT_EQ(JobOut_WriteSpoolFile(&file, "0123456789", 10), c.result);
    EXPECT_EQ(g_prompts, 1);
    EXPECT_EQ(contents(path), c.stored);
    EXPECT_EQ(JobOut_IsSpoolFileOpen(&file), c.usableAfter);
    if (c.usableAfter == 1) {
      EXPECT_EQ(JobOut_GetSpoolFileSize(&file), 14);
    } else {
      // Refused: nothing works any more until the owner deletes the object.
      char byte = 0;
      EXPECT_EQ(JobOut_WriteSpoolFile(&file, "x", 1), -1);
      // Reading 0 bytes works on a usable file even at its end, so -1 here shows that the object
      // itself refuses.
      EXPECT_EQ(JobOut_ReadSpoolFile(&file, &byte, 0), -1);
      EXPECT_EQ(JobOut_SeekSpoolFile(&file, 0), -1);
      EXPECT_EQ(JobOut_SeekSpoolFileEnd(&file), -1);
      EXPECT_EQ(JobOut_GetSpoolFileSize(&file), -1);
    }
    EXPECT_EQ(JobOut_DeleteSpoolFile(&file), 0);
  }
}

// With g_answer unset and no prepared answers in the environment, the platform's own box replies.
// That reply must count as giving up, or the write would retry on a full disk without end.
TEST_F(SpoolFileTest, UnattendedDiskFullGivesUp) {
  unsetenv("PEL_MSGBOX_ANSWERS");
  pel_fail_writes_after(0);
  EXPECT_EQ(JobOut_WriteSpoolFile(&file, "abc", 3), -1);
  EXPECT_EQ(g_prompts, 1);
  EXPECT_EQ(JobOut_IsSpoolFileOpen(&file), -1);
}

// The 16 bytes go out as "ab", "cde", "fgh" and, once the limit is lifted at the third prompt, the
// last 8. Each retry has to continue after the bytes already stored; starting over would repeat
// them in the file.
TEST_F(SpoolFileTest, RepeatedDiskFullWritesEachByteOnce) {
  pel_fail_writes_after(2);
  int round = 0;
  g_answer = [&] {
    // Space comes back a little at a time.
    pel_fail_writes_after(++round < 3 ? 3 : -1);
    return IDOK;
  };
  EXPECT_EQ(JobOut_WriteSpoolFile(&file, "abcdefghijklmnop", 16), 16);
  EXPECT_EQ(g_prompts, 3);
  EXPECT_EQ(contents(path), "abcdefghijklmnop");
}

// A read that would pass the size fails as a whole instead of returning fewer bytes: from 4, 6
// bytes reach the size of 10 and succeed, while 7 give -1.
TEST_F(SpoolFileTest, ReadsAndSeeksStayWithinTheSize) {
  ASSERT_EQ(JobOut_WriteSpoolFile(&file, "0123456789", 10), 10);
  char buf[16] = {};
  struct Case {
    LONG seek;
    DWORD n;
    int seekResult;
    int readResult;
  } cases[] = {
      {0, 10, 0, 10}, {0, 11, 0, -1}, {4, 6, 4, 6}, {4, 7, 4, -1}, {10, 0, 10, 0}, {10, 1, 10, -1},
      {11, 0, -1, 0},  // a seek past the size changes nothing: the position stays 10
      {-1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seek << "+" << c.n);
    EXPECT_EQ(JobOut_SeekSpoolFile(&file, c.seek), c.seekResult);
    EXPECT_EQ(JobOut_ReadSpoolFile(&file, buf, c.n), c.readResult);
    if (c.readResult > 0) {
      // Evaluated only for successful reads, where the seek is 0 or 4, so the pointer stays inside
      // the literal.
      EXPECT_EQ(std::memcmp(buf, "0123456789" + c.seek, c.n), 0);
    }
  }
  EXPECT_EQ(JobOut_ReadSpoolFile(&file, nullptr, 1), -1);
  EXPECT_EQ(JobOut_SeekSpoolFileEnd(&file), 10);
  // Writing 3 bytes at 8 replaces two and appends one, so the size becomes 11 and not 13.
  ASSERT_EQ(JobOut_SeekSpoolFile(&file, 8), 8);
  EXPECT_EQ(JobOut_WriteSpoolFile(&file, "XYZ", 3), 3);
  EXPECT_EQ(JobOut_GetSpoolFileSize(&file), 11);
  EXPECT_EQ(contents(path), "01234567XYZ");
}

// The delete reports the missing file, yet still resets the handle and path, so the object does
// not go on naming a file that is gone.
TEST_F(SpoolFileTest, DeletingAVanishedFileFailsAndResets) {
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(JobOut_DeleteSpoolFile(&file), -1);
  EXPECT_EQ(file.file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(file.path[0], 0);
  EXPECT_EQ(JobOut_IsSpoolFileOpen(&file), -1);
  EXPECT_EQ(JobOut_WriteSpoolFile(&file, "x", 1), -1);
}

TEST(SpoolFile, NullObjectAndSlashes) {
  EXPECT_EQ(JobOut_InitSpoolFile(nullptr, 0, nullptr), -1);
  EXPECT_EQ(JobOut_CreateSpoolFile(nullptr), -1);
  EXPECT_EQ(JobOut_IsSpoolFileOpen(nullptr), -1);
  EXPECT_EQ(JobOut_WriteSpoolFile(nullptr, "x", 1), -1);
  // A writable array, because the slashes are changed in place; the one that is already forward
  // stays.
  WCHAR p[] = u"a\\b\\c/d";
  JobOut_SlashPath(p);
  EXPECT_EQ(std::u16string(p), u"a/b/c/d");
}

// ---- purge of leftover files ----

std::string make_file(const std::string& path) {
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // the path is returned.
  std::ofstream(path) << "left over";
  return path;
}

// Adds the registry record that makes the purge consider a path. A failed ASSERT leaves only this
// helper, and the calling test runs on.
void record(const std::string& path) {
  std::u16string w;
  pel::utf8_to_utf16(path, w);
  ASSERT_EQ(JobOut_RecordTempFile(w.c_str()), 0);
}

// The purge works through the records: it deletes a file only if it is an unlocked regular file
// with a TZP name directly in the temporary folder. Records are dropped even where the file is
// kept, except for the locked one, whose job still needs it.
TEST(TempFilePurge, DeletesOnlyOwnUnlockedTzpFiles) {
  RmEnv env;
  SPOOLFILE live{};
  JobOut_InitSpoolFile(&live, 0, nullptr);
  ASSERT_EQ(JobOut_CreateSpoolFile(&live), 0);
  const std::string livePath = narrow(live.path);
  // Taken from a real spool path, slash included, so the cases use the very folder the driver
  // writes to.
  const std::string tmp = livePath.substr(0, livePath.find_last_of('/') + 1);
  const std::string target = make_file(env.outside() + "/TZPtarget.tmp");

  // The parent folder case begins with the temporary folder's path but leads out of it, so
  // comparing the start of the path is not enough.
  struct Case {
    const char* name;
    std::string path;
    bool fileKept;
    bool recordKept;
  } cases[] = {
      {"stale TZP file", make_file(tmp + "TZP1234.tmp"), false, false},
      {"outside the temporary folder", make_file(env.outside() + "/TZP9.tmp"), true, false},
      {"through a parent folder", make_file(tmp + "../TZPup.tmp"), true, false},
      {"a link", tmp + "TZPlink.tmp", true, false},
      {"not a TZP name", make_file(tmp + "notes.txt"), true, false},
      {"a TZP folder", tmp + "TZPdir", true, false},
      {"locked by a live job", livePath, true, true},
      {"already gone", tmp + "TZPgone.tmp", false, false},
  };
  ASSERT_EQ(symlink(target.c_str(), (tmp + "TZPlink.tmp").c_str()), 0);
  ASSERT_EQ(mkdir((tmp + "TZPdir").c_str(), 0700), 0);
  for (const Case& c : cases) record(c.path);

  EXPECT_EQ(JobOut_PurgeTempFiles(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report on the target.
    EXPECT_EQ(lstat(c.path.c_str(), &st) == 0, c.fileKept);
    EXPECT_EQ(has_record(c.path), c.recordKept);
  }
  EXPECT_EQ(contents(target), "left over");
  EXPECT_EQ(JobOut_DeleteSpoolFile(&live), 0);
}

// A process that dies mid-job leaves its files behind; the next purge takes
// them, by the process its names carry, and nothing of a live process.
TEST(TempFilePurge, TakesTheFilesOfProcessesThatAreGone) {
  RmEnv env;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The job's work file and spool file, then death without cleaning up.
    char work[MAX_PATH + 1] = {};
    WCHAR spool[MAX_PATH + 1] = {};
    std::string said;
    if (cCom_MakeTempFile(u"PRD", work) && DrvIO_MakeTempFileName(spool)) said = std::string(work) + "\n" + narrow(spool);
    (void)!write(fds[1], said.data(), said.size());
    // _exit skips destructors and exit handlers, so the files stay behind and the child does not
    // tear down the test environment it shares with the parent.
    _exit(0);
  }
  // The parent's copy of the write end must be closed, or the read loop below would wait for an
  // end of file that cannot come.
  close(fds[1]);
  std::string said;
  char buf[2 * MAX_PATH];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  // Waiting also reaps the child. Until then its pid still exists as a zombie and could pass for a
  // running process.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const size_t cut = said.find('\n');
  ASSERT_NE(cut, std::string::npos) << "the child made no files";
  const std::string deadWork = said.substr(0, cut), deadSpool = said.substr(cut + 1);
  const std::string dead = std::to_string(child);
  const std::string work = deadWork.substr(0, deadWork.find_last_of('/') + 1);
  char mine[MAX_PATH + 1] = {};
  ASSERT_TRUE(cCom_MakeTempFile(u"PJL", mine));
  const std::string target = make_file(env.outside() + "/kept.tmp");
  ASSERT_EQ(symlink(target.c_str(), (work + "PJL" + dead + "-0ABC.TMP").c_str()), 0);

  // A file goes only if its name has the full pattern, its pid belongs to no running process and
  // it is no link. Pid 1 stands for a foreign process that is alive.
  struct Case {
    const char* name;
    std::string path;
    bool kept;
  } cases[] = {
      {"work file of the dead job", deadWork, false},
      {"spool file of the dead job", deadSpool, false},
      {"a name for the dead pid", make_file(work + "MLT" + dead + "-1F2E.TMP"), false},
      {"a work file of this live process", mine, true},
      {"a name for a live pid (1)", make_file(work + "PRD1-0001.TMP"), true},
      {"a link named for the dead pid", work + "PJL" + dead + "-0ABC.TMP", true},
      {"another name", make_file(work + "PRD" + dead + "-0001.TXT"), true},
      {"a name without a pid", make_file(work + "PRD0001.TMP"), true},
  };
  EXPECT_NE(deadWork.find("PRD" + dead + "-"), std::string::npos) << deadWork;
  EXPECT_NE(deadSpool.find("TZP" + dead + "-"), std::string::npos) << deadSpool;
  // The result is not checked, because a purge that finds no records key returns -1; what counts
  // here is which files remain.
  JobOut_PurgeTempFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat st;
    EXPECT_EQ(lstat(c.path.c_str(), &st) == 0, c.kept) << c.path;
  }
  EXPECT_EQ(contents(target), "left over");
}

// A job lets go of its spool file's lock when it closes the file, before it
// deletes it: another job's purge in between took the file away (or held
// its lock while it looked), and the first job failed at its page's end. The
// file of a job that still runs stays, locked or not; once the job is gone
// the next purge takes it.
TEST(TempFilePurge, AnotherRunningJobsClosedFileStays) {
  RmEnv env;
  // The first pipe brings the path to the parent, the second keeps the child alive until the
  // parent closes its end.
  int said[2], done[2];
  ASSERT_EQ(pipe(said), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(said[0]);
    // If the child kept this write end open, its own read on the pipe would not see the end of
    // file that tells it to stop.
    close(done[1]);
    // The job's spool file, closed as the page's end closes it; the job goes
    // on until told to end.
    SPOOLFILE f{};
    JobOut_InitSpoolFile(&f, 0, nullptr);
    std::string path;
    // Closing the handle gives up the lock but leaves file and record. On failure the path stays
    // empty, which the parent checks.
    if (JobOut_CreateSpoolFile(&f) == 0 && CloseHandle(f.file)) path = narrow(f.path);
    (void)!write(said[1], path.data(), path.size());
    close(said[1]);
    char c;
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  close(said[1]);
  close(done[0]);
  std::string path;
  char buf[MAX_PATH];
  for (ssize_t n; (n = read(said[0], buf, sizeof buf)) > 0;) path.append(buf, size_t(n));
  close(said[0]);
  ASSERT_FALSE(path.empty()) << "the child made no spool file";
  EXPECT_EQ(JobOut_PurgeTempFiles(), 0);
  EXPECT_EQ(access(path.c_str(), F_OK), 0) << "a running job's file was taken";
  EXPECT_TRUE(has_record(path));
  // Ends the child's blocking read. Only after waitpid is its process gone, so the second purge
  // may take what the first had to leave.
  close(done[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(JobOut_PurgeTempFiles(), 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "the ended job's file stayed";
  EXPECT_FALSE(has_record(path));
}

// The accepted names have a three-letter prefix, a pid without leading zero, a dash, four
// upper-case hex digits and ".TMP", as in "PRD4242-00AF.TMP" for 4242. Everything else gives 0,
// including a pid too large for an int.
TEST(TempFilePurge, NamesCarryTheirProcess) {
  struct Case {
    const char* name;
    int pid;
  } cases[] = {
      {"PRD4242-00AF.TMP", 4242}, {"TZP1-FFFF.TMP", 1},     {"PRD4242-00af.TMP", 0}, {"PRD4242-00AF.tmp", 0},
      {"PRD-00AF.TMP", 0},        {"PRD042-00AF.TMP", 0},   {"PR4242-00AF.TMP", 0},  {"PRD42x2-00AF.TMP", 0},
      {"PRD4242-0AF.TMP", 0},     {"prd4242-00AF.TMP", 0},  {"PRD99999999999-0001.TMP", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TempName_OwnerOf(c.name), c.pid) << c.name;
}

// The file was made by this same process, whose being alive does not protect it once the handle is
// closed. Initialising with the purge flag set removes it, but opens no file for the new object.
TEST(TempFilePurge, InitWithPurgeRunsIt) {
  RmEnv env;
  SPOOLFILE f{};
  JobOut_InitSpoolFile(&f, 0, nullptr);
  ASSERT_EQ(JobOut_CreateSpoolFile(&f), 0);
  const std::string p = narrow(f.path);
  ASSERT_EQ(CloseHandle(f.file), TRUE);  // the job died: file and record stay behind
  SPOOLFILE next{};
  EXPECT_EQ(JobOut_InitSpoolFile(&next, 1, nullptr), 0);
  EXPECT_NE(access(p.c_str(), F_OK), 0);
  EXPECT_FALSE(has_record(p));
  EXPECT_EQ(next.file, INVALID_HANDLE_VALUE);
}

// In a fresh environment nothing has been recorded yet, so the purge returns -1 instead of
// treating the missing key as an empty list.
TEST(TempFilePurge, WithoutRecordsTheKeyIsMissing) {
  RmEnv env;
  EXPECT_EQ(JobOut_PurgeTempFiles(), -1);
}

// ---- growable array ----

TEST(VarArray, GrowKeepsElementsAndZeroesNewSlots) {
  // Each growth adds the initial 3 slots, giving 3, 6 and 9; doubling would end at 12. The count
  // covers all slots, whether set or not, so 8 is the last valid index and 9 is refused.
  VARARRAY a;
  VarArray_Init(&a);
  ASSERT_EQ(VarArray_Create(&a, 6, 3), 0);
  for (WORD i = 0; i < 3; ++i) {
    const char elem[6] = {'e', static_cast<char>('0' + i), 1, 2, 3, 4};
    ASSERT_EQ(VarArray_Set(&a, i, elem), 0);
  }
  ASSERT_EQ(VarArray_Grow(&a), 0);
  ASSERT_EQ(VarArray_Grow(&a), 0);
  EXPECT_EQ(VarArray_GetCount(&a), 9);
  EXPECT_EQ(VarArray_GetElementSize(&a), 6);
  for (WORD i = 0; i < 9; ++i) {
    char out[6];
    ASSERT_EQ(VarArray_Get(&a, i, out), 0);
    const char zero[6] = {};
    const char elem[6] = {'e', static_cast<char>('0' + i), 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(out, i < 3 ? elem : zero, 6), 0) << i;
  }
  EXPECT_EQ(VarArray_Clear(&a, 8, 0xAB), 0);
  EXPECT_EQ(VarArray_Clear(&a, 9, 0xAB), -1);
  EXPECT_EQ(VarArray_Free(&a), 0);
  EXPECT_EQ(VarArray_GetCount(&a), 0);
}

// The array is deliberately not initialised first: a refused create must itself leave a null
// pointer and a capacity of 0. For a null array the count is 0, while the calls that return a
// status give -1.
TEST(VarArray, RefusedCreates) {
  struct Case {
    WORD size, count;
  } cases[] = {{0, 4}, {4, 0}};
  for (const Case& c : cases) {
    VARARRAY a;
    EXPECT_EQ(VarArray_Create(&a, c.size, c.count), -1);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
  }
  EXPECT_EQ(VarArray_Create(nullptr, 4, 4), -1);
  EXPECT_EQ(VarArray_GetCount(nullptr), 0);
  EXPECT_EQ(VarArray_Grow(nullptr), -1);
}

}  // namespace
