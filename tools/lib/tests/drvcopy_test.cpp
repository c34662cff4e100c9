// The engine's driver file copies against mscompress, msexpand and cmp,
// files held by another process, the restart that finishes what they put
// off, and a disk that fills up in the middle of a copy.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "drv_test.h"
#include "drvcopy.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winsync.h"

namespace {

// The number makes the texts differ between tests, and the repeating lines pack well.
std::string text_of_driver(int i) {
  std::string t;
  for (int k = 0; k < 4000; ++k) t += "driver " + std::to_string(i) + " line " + std::to_string(k % 89) + "\n";
  return t;
}

// The result is 0 for equal files. cmp gives another status for a missing file too, so a 0 also
// proves that both exist.
int cmp(const std::string& a, const std::string& b) {
  int status = -1;
  run("cmp -s " + quoted(a) + " " + quoted(b), &status);
  return status;
}

// The text of message boxes ends up in this log in the temporary folder, where a test can look for
// it.
std::string box_log(const DriverLab& lab) { return read_file(lab.temp() + "/msgbox.log"); }

TEST(DriverCopy, ExpandsAsMsexpandAndLeavesNoStagedCopy) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  put_file(media + "/a.so", text_of_driver(1));
  ms_compress(media + "/a.so", media + "/a.s_");
  int status = -1;
  run("msexpand < " + quoted(media + "/a.s_") + " > " + quoted(lab.dir() + "/peer.so"), &status);
  ASSERT_EQ(status, 0);
  // Without the plain file the engine has to take a.s_ when asked for a.so.
  std::filesystem::remove(media + "/a.so");
  std::filesystem::create_directories(dest);

  CTzLuInst engine;
  engine.SetSilentMode(1);
  EXPECT_EQ(n(engine.Copy(w(media).c_str(), w(dest).c_str(), u"a.so", nullptr).c_str()), dest + "/a.so");
  EXPECT_EQ(cmp(dest + "/a.so", lab.dir() + "/peer.so"), 0);
  EXPECT_FALSE(std::filesystem::exists(dest + "/a.s_"));
  // "NAME.dll" of an INF is "NAME.so" here.
  EXPECT_EQ(n(engine.Copy(w(media).c_str(), w(dest).c_str(), u"a.dll", u"c.dll").c_str()), dest + "/c.so");
  EXPECT_EQ(cmp(dest + "/c.so", lab.dir() + "/peer.so"), 0);
  EXPECT_EQ(entries(dest), 2u);

  // No target folder: a temporary file, and nothing else left there.
  const std::string temp = n(engine.Copy(w(media).c_str(), nullptr, u"a.so", nullptr).c_str());
  EXPECT_TRUE(std::regex_match(temp, std::regex(".*/Tz\\$[0-9A-F]{4}\\.TMP"))) << temp;
  EXPECT_EQ(cmp(temp, lab.dir() + "/peer.so"), 0);
  // The one entry is the temporary target itself, so the staged compressed copy is gone from here
  // as well.
  EXPECT_EQ(entries(lab.temp()), 1u);
}

// The 9x kinds copy through the LZ calls: the same result, and a copy that
// fails leaves no target the creation emptied.
TEST(DriverCopy, NineXKindsCopyThroughTheLZCalls) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  put_file(media + "/a.so", text_of_driver(3));
  ms_compress(media + "/a.so", media + "/a.s_");
  std::filesystem::rename(media + "/a.so", lab.dir() + "/original.so");
  std::filesystem::create_directories(dest);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  // The kind of system is set on the engine before the copy, which picks its way of copying by it.
  engine.OS = TZLU_OS_WIN98;
  EXPECT_EQ(n(engine.Copy(w(media).c_str(), w(dest).c_str(), u"a.so", nullptr).c_str()), dest + "/a.so");
  EXPECT_EQ(cmp(dest + "/a.so", lab.dir() + "/original.so"), 0);
  EXPECT_FALSE(std::filesystem::exists(dest + "/a.s_"));

  TzLu_SetExitCode(0);
  // A full 14-byte header is followed by a single byte of data, so the expansion starts, and the
  // target is created, before the input runs out. The explicit length keeps the zero bytes in the
  // string.
  put_file(media + "/cut.s_", std::string("SZDD\x88\xf0\x27\x33\x41o\x00\x10\x00\x00\xff", 15));
  EXPECT_TRUE(engine.Copy(w(media).c_str(), w(dest).c_str(), u"cut.so", u"b.so").empty());
  EXPECT_EQ(TzLu_GetExitCode(), 6);
  // What remains is a.so from the copy that worked.
  EXPECT_EQ(entries(dest), 1u);
}

TEST(DriverCopy, PlainCopiesRenamesAndReadOnlyTargets) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  put_file(media + "/a.so", "new driver");
  put_file(dest + "/old.so", "old driver");
  ASSERT_EQ(::chmod((dest + "/old.so").c_str(), 0444), 0);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  struct Row {
    const char* target;  // null: the source's name
    const char* landed;
  } rows[] = {{"b.so", "b.so"}, {"old.so", "old.so"}, {nullptr, "a.so"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.landed);
    // The string lives in a variable of its own so that the pointer passed below stays valid; a
    // null target is passed on as null, not as an empty name.
    const std::u16string target = r.target ? w(r.target) : std::u16string();
    const std::string got =
        n(engine.Copy(w(media).c_str(), w(dest).c_str(), u"a.so", r.target ? target.c_str() : nullptr).c_str());
    EXPECT_EQ(got, dest + "/" + r.landed);
    EXPECT_EQ(cmp(got, media + "/a.so"), 0);
  }
  // The staged copies of the renaming copies are gone; the last copy's is
  // the target itself.
  EXPECT_EQ(entries(dest), 3u);
}

TEST(DriverCopy, CopyExistFileKeepsTheCompressedForm) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  put_file(media + "/a.so", text_of_driver(2));
  ms_compress(media + "/a.so", media + "/a.s_");
  std::filesystem::remove(media + "/a.so");
  std::filesystem::create_directories(dest);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  TzLu_SetExitCode(0);
  // Unlike Copy, this takes the file over as it lies on the media: asked for a.so, it finds a.s_
  // and copies it unexpanded under that name.
  EXPECT_EQ(engine.CopyExistFile(u"a.so", w(media).c_str(), w(dest).c_str()), 1);
  EXPECT_EQ(cmp(dest + "/a.s_", media + "/a.s_"), 0);
  EXPECT_FALSE(std::filesystem::exists(dest + "/a.so"));
  EXPECT_EQ(engine.CopyExistFile(u"none.so", w(media).c_str(), w(dest).c_str()), 0);
  EXPECT_EQ(TzLu_GetExitCode(), 2);
}

// A compressed file that cannot be expanded leaves neither its staged copy
// nor a temporary target behind.
TEST(DriverCopy, FailedExpansionLeavesNoStagedCopy) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  put_file(media + "/cut.s_", std::string("SZDD\x88\xf0\x27\x33\x41o\x00\x10\x00\x00\xff", 15));
  std::filesystem::create_directories(dest);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  // The first round expands into the folder, the second has an empty folder name and so goes to a
  // temporary file. Both places are checked in each round, as the staged copy and the target may
  // lie in either.
  for (const char* target : {"dest", ""}) {
    SCOPED_TRACE(target);
    TzLu_SetExitCode(0);
    const std::u16string folder = *target ? w(dest) : u"";
    EXPECT_TRUE(engine.Copy(w(media).c_str(), folder.c_str(), u"cut.so", nullptr).empty());
    EXPECT_EQ(TzLu_GetExitCode(), 6);
    EXPECT_EQ(entries(dest), 0u);
    EXPECT_EQ(entries(lab.temp()), 0u);
  }
  EXPECT_TRUE(std::filesystem::exists(media + "/cut.s_"));
}

// Disk full in the middle of a copy, on a small tmpfs of a mount namespace
// of the test's own: an empty result, exit code 6, and no part of any file.
TEST(DriverCopy, DiskFullMidCopyLeavesNothing) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media", dest = lab.dir() + "/dest";
  std::string big;
  // A row is 38 bytes, so the text has 380,000, nearly three times the 131,072 bytes of the small
  // disk.
  for (int i = 0; i < 10000; ++i) big += "row " + std::to_string(i % 7) + " of a driver that fills the disk\n";
  put_file(media + "/big.so", big);  // about 400 KB, packing to less than half the disk
  ms_compress(media + "/big.so", media + "/packed.s_");
  put_file(media + "/plain.so", big);
  std::filesystem::create_directories(dest);
  // The packed file must fit on the disk with room to spare, or the failure would come while
  // staging it and not in the expansion.
  ASSERT_LT(std::filesystem::file_size(media + "/packed.s_"), 64u * 1024);

  // The mount is made in a child so that it vanishes with the child and the test process keeps its
  // own view of the folders.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Making the mounts private keeps the tmpfs from spreading back to the parent's namespace.
    // Status 77 stands for a system that does not allow this, and the parent turns it into a skip.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dest.c_str(), "tmpfs", 0, "size=128k") != 0)
      _exit(77);
    CTzLuInst engine;
    engine.SetSilentMode(1);
    int failures = 0;
    // Expansion past the disk, then a copy that cannot even be staged.
    for (const char16_t* name : {u"packed.so", u"plain.so"}) {
      TzLu_SetExitCode(0);
      const std::u16string got = engine.Copy(w(media).c_str(), w(dest).c_str(), name, u"big.so");
      // A failed check inside the child would not reach the parent's test result, so failures are
      // counted and handed over as the exit status.
      if (!got.empty() || TzLu_GetExitCode() != 6 || entries(dest) != 0) ++failures;
    }
    // _exit leaves without running destructors, so the child does not tear down the folders and
    // settings that the parent still uses.
    _exit(failures);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace with a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A file that another process holds with share mode 0 is "in use": it is
// neither writable nor deletable now, and its deletion or replacement is
// done by the restart.
TEST(DriverCopy, FilesInUseAreHandledAtTheRestart) {
  if (geteuid() != 0) GTEST_SKIP() << "the machine hive's owner is root here";
  DriverLab lab;
  const std::string media = lab.dir() + "/media", drivers = lab.dir() + "/drivers";
  put_file(drivers + "/held.so", "in use");
  put_file(drivers + "/busy.so", "old");
  put_file(media + "/busy.so", "new");
  // Two pipes keep the processes in step: the child reports on the first that it holds the files,
  // and waits on the second until the parent has finished its checks.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Share mode 0 lets nobody else open the file while the handle lives. The handles are never
    // closed explicitly; they last until the child exits.
    HANDLE a = CreateFileW(w(drivers + "/held.so").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileW(w(drivers + "/busy.so").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char c = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    if (::read(done[0], &c, 1) < 0) _exit(1);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  char c = 0;
  // Waiting for the answer here makes sure the files are held before the engine touches them.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  CTzLuInst engine;
  engine.SetSilentMode(1);
  EXPECT_EQ(engine.IsDriverFileWritable(w(drivers).c_str(), u"held.so"), 0);
  // The result is 1 although the file is still there: a deletion put off to the restart counts as
  // done. The same goes for the replacement in the next call.
  EXPECT_EQ(engine.DeleteExistFile(w(drivers + "/held.so").c_str()), 1);
  EXPECT_EQ(engine.CopyOnReboot(w(media).c_str(), w(drivers).c_str(), u"busy.so", nullptr), 1);
  EXPECT_EQ(read_file(drivers + "/held.so"), "in use");
  EXPECT_EQ(read_file(drivers + "/busy.so"), "old");

  ASSERT_EQ(::write(done[1], "x", 1), 1);
  int status = 0;
  // The child must have ended, and its handles with it, before the restart is played, or the files
  // would still be in use.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  // This plays the restart, which carries out the pending operations.
  run(quoted(bin_folder() + "/pelplat") + " boot", &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(drivers + "/held.so"));
  EXPECT_EQ(read_file(drivers + "/busy.so"), "new");
  // Only busy.so is left, so the new version that waited beside it was moved and not copied.
  EXPECT_EQ(entries(drivers), 1u);
}

// Whoever may not put off a replacement gets 0 and no file left behind.
TEST(DriverCopy, ReplacementRefusedLeavesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  DriverLab lab;
  const std::string media = lab.dir() + "/media", drivers = lab.dir() + "/drivers";
  put_file(media + "/busy.so", "new");
  put_file(drivers + "/busy.so", "old");
  // Every folder is open to the other user, so the refusal cannot come from a folder that user may
  // not write in.
  for (const std::string& d : {lab.dir(), lab.dir() + "/tmp", media, drivers})
    ASSERT_EQ(::chmod(d.c_str(), 0777), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Groups go first and the user last, because after setuid the process no longer has the right
    // to change its groups. Status 70 keeps a failed change apart from the engine's own 0.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(70);
    CTzLuInst engine;
    engine.SetSilentMode(1);
    // The engine's result travels as the exit status: 0 is the refusal the parent expects, 1 would
    // mean the replacement was put off.
    _exit(engine.CopyOnReboot(w(media).c_str(), w(drivers).c_str(), u"busy.so", nullptr));
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The one entry is the old file; the new version staged for the restart has been removed.
  EXPECT_EQ(entries(drivers), 1u);
  EXPECT_EQ(read_file(drivers + "/busy.so"), "old");
}

TEST(DriverCopy, DeleteExistDirWithASubfolderGivesText16) {
  DriverLab lab;
  const std::string folder = lab.dir() + "/Tz$0A1B";
  put_file(folder + "/a.so", "a");
  put_file(folder + "/b.ini", "b");
  std::filesystem::create_directories(folder + "/sub");
  CTzLuInst engine;
  // Silent mode is not set here because the box is what is checked, and language 1033 makes its
  // text English.
  engine.SetUserLangID(1033);
  EXPECT_EQ(engine.DeleteExistDir(w(folder).c_str()), 0);
  EXPECT_NE(box_log(lab).find("The folder " + folder + " cannot be deleted."), std::string::npos) << box_log(lab);
  // The two files are deleted before the subfolder stops the work, so a refused deletion still
  // empties the folder of its files.
  EXPECT_EQ(entries(folder), 1u);
  std::filesystem::remove(folder + "/sub");
  EXPECT_EQ(engine.DeleteExistDir(w(folder).c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(DriverCopy, TemporaryFoldersAndTheirCleanUp) {
  DriverLab lab;
  CTzLuInst engine;
  WCHAR out[TZLU_MAX_PATH] = {};
  ASSERT_EQ(engine.CreateTempDir(out), 1);
  const std::string folder = n(out);
  EXPECT_EQ(std::filesystem::path(folder).parent_path(), lab.temp());
  EXPECT_TRUE(std::regex_match(std::filesystem::path(folder).filename().string(), std::regex("Tz\\$[0-9A-F]{4}")))
      << folder;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const std::string file = n(engine.MakeTempFile().c_str());
  put_file(lab.temp() + "/keep.txt", "k");
  // The pattern fits both the folder and the file made above, but the folder stays, since the
  // clean-up takes files alone.
  engine.DeleteTempFiles(u"Tz$*");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::exists(lab.temp() + "/keep.txt"));
}

// The rename test moves a file away and back; when the way back fails it is
// tried again, and a file that stays away is reported where it is.
int g_backFailures = 0;
int g_moves = 0;
// The first move, away from the original name, goes through. Later ones fail while g_backFailures
// is not 0: a positive count runs down, a negative one lasts. With 1, the first move works, the
// second fails and brings the count to 0, and the third succeeds.
BOOL failing_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (g_moves++ > 0 && g_backFailures != 0) {
    if (g_backFailures > 0) --g_backFailures;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return MoveFileExW(from, to, flags);
}

TEST(DriverCopy, RenameTestBringsTheFileBackOrSaysWhereItIs) {
  struct Row {
    const char* what;
    int backFailures;  // -1: every time
    int result;
    bool inPlace;
  } rows[] = {
      {"both moves work", 0, 1, true},
      {"the way back fails once", 1, 1, true},
      {"the way back keeps failing", -1, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DriverLab lab;
    const std::string color = lab.dir() + "/color";
    put_file(color + "/pel.icm", "profile");
    CTzLuInst engine;
    engine.SetUserLangID(1033);
    // Both counters are globals and start afresh for each row, or the first move of the next row
    // would be taken for a way back.
    g_moves = 0;
    g_backFailures = r.backFailures;
    const lu::MoveFileCall old = lu::set_rename_move(failing_move);
    EXPECT_EQ(engine.IsDriverFileWritable(w(color).c_str(), u"pel.icm"), r.result);
    // The real move is put back straight after the call, before any assertion that could leave the
    // test early and let the failing one reach other tests.
    lu::set_rename_move(old);
    EXPECT_EQ(std::filesystem::exists(color + "/pel.icm"), r.inPlace);
    const std::string log = box_log(lab);
    if (!r.inPlace) {
      std::smatch m;
      // The box names the temporary file that now holds the content. The path is taken from its
      // text and the file read, which shows that the profile is not lost.
      ASSERT_TRUE(std::regex_search(log, m, std::regex("The file (\\S+/Tz\\$[0-9A-F]{4}\\.TMP) cannot be deleted.")))
          << log;
      EXPECT_EQ(read_file(m[1].str()), "profile");
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

}  // namespace
