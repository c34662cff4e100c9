/*
 * Drives the wide and 16-bit file calls against a real disk and compares the outcome with plain
 * POSIX calls and streams. It covers opening, sharing, seeking, mapping, searching, temporary
 * folders, names beyond ASCII, moves and copies across file systems, and batches that sync many
 * files together. Each test builds its files in a temporary folder. A few change state of the
 * whole process, namely the current folder, TMPDIR and the write limit, and set it back before
 * they end. Tests that need a second file system or direct writes skip where there is none.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winsync.h"
#include "temp_dir.h"

namespace {

std::u16string w(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += static_cast<char16_t>(c);  // tests use ASCII paths
  return out;
}

// Turns a path into the Windows form, to show that the calls accept both separators.
std::string backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

HANDLE open_w(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(w(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Sets TMPDIR for one test and puts it back.
struct TmpDirEnv {
  std::string saved;
  // Tells a variable that was unset from one that was empty, so that the destructor restores the
  // right one of the two.
  bool had;
  explicit TmpDirEnv(const std::string& value) {
    const char* v = std::getenv("TMPDIR");
    had = v != nullptr;
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    if (v) saved = v;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpDirEnv() {
    if (had)
      ::setenv("TMPDIR", saved.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
};

TEST(WinFileIo, ReadWriteSeekAndSizeThroughBackslashedPaths) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string path = backslashed(dir / "data.bin");
  HANDLE h = open_w(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // Starts at a wrong value so that the check for 0 proves the call wrote to it.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  // The rows run in order and each starts where the last one ended: 3, then 3 + 2 = 5, then 10 - 4
  // = 6. The last would reach -1 and fails.
  struct Seek {
    LONG distance;
    DWORD method;
    DWORD expect;
  } seeks[] = {{3, FILE_BEGIN, 3}, {2, FILE_CURRENT, 5}, {-4, FILE_END, 6}, {-7, FILE_CURRENT, INVALID_SET_FILE_POINTER}};
  for (const Seek& s : seeks) EXPECT_EQ(SetFilePointer(h, s.distance, nullptr, s.method), s.expect) << s.distance;
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  // The failed seek left the pointer at 6, so the read gives the last four bytes even though the
  // buffer is larger.
  EXPECT_EQ(std::string(buf, n), "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);  // end of file is success with nothing read
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  struct Open {
    DWORD disposition;
    bool ok;
    // For a successful open this is still checked: OPEN_ALWAYS reports that the file was there,
    // and the others must leave 0 behind, not an older error.
    DWORD error;
    size_t sizeAfter;
  } opens[] = {{CREATE_NEW, false, ERROR_FILE_EXISTS, 10}, {OPEN_EXISTING, true, 0, 10},
               {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 10}, {TRUNCATE_EXISTING, true, 0, 0}};
  for (const Open& o : opens) {
    // Written anew each round, since TRUNCATE_EXISTING empties the file.
    std::ofstream(dir / "data.bin", std::ios::binary) << "0123456789";
    HANDLE g = open_w(path, GENERIC_WRITE, FILE_SHARE_READ, o.disposition);
    EXPECT_EQ(g != INVALID_HANDLE_VALUE, o.ok) << o.disposition;
    if (o.ok) {
      EXPECT_EQ(GetLastError(), o.error) << o.disposition;
      CloseHandle(g);
    } else {
      EXPECT_EQ(GetLastError(), o.error) << o.disposition;
    }
    EXPECT_EQ(slurp(dir / "data.bin").size(), o.sizeAfter) << o.disposition;
  }
  EXPECT_EQ(open_w(dir / "missing", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder on the way has an error of its own, apart from that of a missing file.
  EXPECT_EQ(open_w(dir / "nofolder/file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A folder cannot be opened like a file, though it exists.
  EXPECT_EQ(open_w(dir.path(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(WinFileIo, CurrentFolderRoundTrip) {
  WCHAR before[4096];
  // The current folder belongs to the whole process, so it is kept here and restored at the end of
  // the test.
  const DWORD n = GetCurrentDirectoryW(4096, before);
  ASSERT_GT(n, 0u);
  TempDir dir;
  std::u16string target;
  pel::utf8_to_utf16(dir.path(), target);
  for (char16_t& c : target)
    if (c == u'/') c = u'\\';
  ASSERT_TRUE(SetCurrentDirectoryW(target.c_str()));
  WCHAR now[4096];
  ASSERT_GT(GetCurrentDirectoryW(4096, now), 0u);
  std::string text;
  pel::utf16_to_utf8(std::u16string(now), text);
  // The system reports the path with links resolved, so the expected text has to be resolved as
  // well.
  EXPECT_EQ(text, std::filesystem::canonical(dir.path()).string());
  WCHAR small[2];
  // A buffer that is too small gives the size needed, terminator included, whereas a call that
  // fits returns the length without it.
  EXPECT_EQ(GetCurrentDirectoryW(2, small), text.size() + 1);
  EXPECT_FALSE(SetCurrentDirectoryW(u"/no/such/folder"));
  // Goes back before the temporary folder is removed, so the process does not stay in a deleted
  // folder.
  ASSERT_TRUE(SetCurrentDirectoryW(before));
}

TEST(WinFileIo, ShareModeZeroLocksOutOpenDeleteMoveAndCopy) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string spool = dir / "job.spl";
  std::ofstream(spool) << "spool data";
  // Share mode 0 lets nobody else in while this handle is open, not even for reading.
  HANDLE writer = open_w(spool, GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  struct Attempt {
    const char* what;
    std::function<BOOL()> call;
  } attempts[] = {
      {"open", [&] {
         HANDLE h = open_w(spool, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
         if (h == INVALID_HANDLE_VALUE) return FALSE;
         // An open that wrongly succeeds is closed again, so that it cannot disturb the attempts
         // after it.
         CloseHandle(h);
         return TRUE;
       }},
      {"create always", [&] {
         HANDLE h = open_w(spool, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
         if (h == INVALID_HANDLE_VALUE) return FALSE;
         CloseHandle(h);
         return TRUE;
       }},
      {"delete", [&] { return DeleteFileW(w(spool).c_str()); }},
      {"delete ansi", [&] { return DeleteFileA(spool.c_str()); }},
      {"move", [&] { return MoveFileExW(w(spool).c_str(), w(dir / "moved").c_str(), 0); }},
      {"copy", [&] { return CopyFileW(w(spool).c_str(), w(dir / "copy").c_str(), FALSE); }},
  };
  for (const Attempt& a : attempts) {
    // Cleared so that the error seen below comes from this attempt and not from the one before.
    SetLastError(0);
    EXPECT_FALSE(a.call()) << a.what;
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << a.what;
  }
  EXPECT_EQ(slurp(spool), "spool data");  // create-always did not truncate it
  EXPECT_TRUE(CloseHandle(writer));
  // The same copy that failed above works once the writer is closed, so the lock ends with the
  // handle.
  EXPECT_TRUE(CopyFileW(w(spool).c_str(), w(dir / "copy").c_str(), FALSE));
  // TRUE forbids replacing a target that exists; the call before has just made it.
  EXPECT_FALSE(CopyFileW(w(spool).c_str(), w(dir / "copy").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(slurp(dir / "copy"), "spool data");
  EXPECT_TRUE(DeleteFileW(w(spool).c_str()));
  EXPECT_FALSE(DeleteFileW(w(spool).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(WinFileIo, DiskFullHookStopsWritesAfterTheGivenBytes) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  HANDLE h = open_w(dir / "out", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The hook takes no handle, so the limit is not tied to this file. Six bytes are allowed: the
  // first write uses 4 and leaves 2.
  pel_fail_writes_after(6);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "abcd", 4, &n, nullptr));
  EXPECT_FALSE(WriteFile(h, "efgh", 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  // The failing write still stores what fits, "ef", and reports it in the count. A caller must not
  // take failure to mean that nothing was written.
  EXPECT_EQ(n, 2u);
  EXPECT_FALSE(WriteFile(h, "i", 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // A negative number lifts the limit. Left in place, it would make later writes fail too.
  pel_fail_writes_after(-1);
  EXPECT_TRUE(WriteFile(h, "i", 1, &n, nullptr));
  CloseHandle(h);
  // "abcd", then the two bytes that fitted, then "i" once the limit is gone.
  EXPECT_EQ(slurp(dir / "out"), "abcdefi");
}

TEST(WinFileIo, MappingsReadAndWriteTheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string page(8192, 'a');
  // The marker is the first byte of the second 4096-byte block, so a view at the wrong offset
  // would show an "a".
  page[4096] = 'B';
  std::ofstream(dir / "m", std::ios::binary) << page;
  HANDLE f = open_w(dir / "m", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(CloseHandle(f));  // the mapping keeps the file
  // A length of 0 maps from the offset to the end, here the last 4096 of 8192 bytes.
  auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 4096, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[0], 'B');
  view[1] = 'Z';
  // An offset has to be a multiple of the mapping granularity, which 100 is not.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  // One byte more than the 8192 that the mapping holds.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 8193), nullptr);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The view is already gone, so a second release is refused and not passed over.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(m));
  // "Z" was written through the view alone; finding it in the file shows that the view is shared
  // with it.
  EXPECT_EQ(slurp(dir / "m").substr(4096, 3), "BZa");
  // An empty file cannot be mapped without a size.
  std::ofstream(dir / "empty");
  HANDLE e = open_w(dir / "empty", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // Size 0 means the size of the file, which is 0 here and leaves nothing to map.
  EXPECT_EQ(CreateFileMappingW(e, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(e);
}

TEST(WinFileIo, FindMatchesWildcardsWithoutCase) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Each file holds its own name as text, which gives "readme" the size of 6 checked below.
  for (const char* name : {"TZ01A.TMP", "tz02b.tmp", "PJL1.TMP", "readme", "a.b.c"}) std::ofstream(dir / name) << name;
  ASSERT_TRUE(CreateDirectoryW(w(dir / "VELLGDI").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(w(dir / "VELLGDI").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // "*.*" matches every entry, even names without a dot and the two folder entries. "*.c" has to
  // let the star run over the first dot of "a.b.c". Sets are compared because the order of a
  // search is not fixed.
  struct Case {
    std::string pattern;
    std::set<std::string> names;
  } cases[] = {
      {"TZ*.tmp", {"TZ01A.TMP", "tz02b.tmp"}},
      {"tz0?a.*", {"TZ01A.TMP"}},
      {"*.TMP", {"TZ01A.TMP", "tz02b.tmp", "PJL1.TMP"}},
      {"*.*", {".", "..", "TZ01A.TMP", "tz02b.tmp", "PJL1.TMP", "readme", "a.b.c", "VELLGDI"}},
      {"vellgdi", {"VELLGDI"}},
      {"*.c", {"a.b.c"}},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(w(backslashed(dir / c.pattern)).c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
    std::set<std::string> found;
    do {
      std::string name;
      for (const char16_t* p = data.cFileName; *p; ++p) name += static_cast<char>(*p);
      found.insert(name);
      if (name == "VELLGDI") {
        EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
      }
      if (name == "readme") {
        EXPECT_EQ(data.nFileSizeLow, 6u);
      }
    } while (FindNextFileW(h, &data));
    // The loop also ends on a real failure; this error shows that the search simply ran out of
    // names.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(found, c.names) << c.pattern;
  }
  WIN32_FIND_DATAW data;
  // A pattern without a match in an existing folder counts as a missing file, one in a missing
  // folder as a missing path.
  EXPECT_EQ(FindFirstFileW(w(dir / "*.none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(w(dir / "nofolder/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // The attributes are compared whole, so no further bit may be set.
  EXPECT_EQ(GetFileAttributesW(w(dir / "VELLGDI").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(w(dir / "readme").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(w(dir / "gone").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WinFileIo, TempPathIsAPrivateFolderPerUser) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Puts the temporary path inside the test's folder, where the per-user folder does not exist yet
  // and has to be made by the call.
  TmpDirEnv env(dir.path());
  std::string expected = dir.path() + "/pel-" + std::to_string(::getuid()) + "/";
  WCHAR small[4];
  // Too small a buffer returns the size with the terminator; the call after it, which fits,
  // returns the length without.
  EXPECT_EQ(GetTempPathW(4, small), expected.size() + 1);
  WCHAR buf[MAX_PATH];
  ASSERT_EQ(GetTempPathW(MAX_PATH, buf), expected.size());
  EXPECT_EQ(std::u16string(buf), w(expected));
  struct stat st;
  // lstat does not follow links, so this is the mode of the entry itself, open to its owner alone.
  ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A temporary name inside it, given with backslashes.
  WCHAR name[MAX_PATH];
  UINT n = GetTempFileNameW(w(backslashed(expected)).c_str(), u"TZA", 0, name);
  ASSERT_NE(n, 0u);
  std::string got;
  for (const char16_t* p = name; *p; ++p) got += static_cast<char>(*p);
  // The folder was given with backslashes, but the name comes back with slashes, so stat can use
  // it directly.
  EXPECT_EQ(got.rfind(expected + "TZA", 0), 0u) << got;
  ASSERT_EQ(::stat(got.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WinFileIo, TempPathRefusesALinkOrAStrangersFolder) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  TmpDirEnv env(dir.path());
  std::string mine = dir.path() + "/pel-" + std::to_string(::getuid());
  ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0700), 0);
  // The link leads to a folder of the same user with the right mode, and still has to be refused
  // because it is a link.
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), mine.c_str()), 0);
  WCHAR buf[MAX_PATH];
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_EQ(::unlink(mine.c_str()), 0);
  // A loose folder of ours is tightened.
  ASSERT_EQ(::mkdir(mine.c_str(), 0777), 0);
  // The mode given to mkdir is reduced by the umask, so it is set again to be sure that the folder
  // starts out loose.
  ASSERT_EQ(::chmod(mine.c_str(), 0777), 0);
  EXPECT_NE(GetTempPathW(MAX_PATH, buf), 0u);
  struct stat st;
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Without root this last part is left out and the test ends with what it has already checked.
  if (::getuid() == 0) {
    // Only root can hand a folder to another user to show the refusal.
    ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
}

TEST(WinFileIo, SixteenBitCallsAppendOneFileToAnother) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::ofstream(dir / "target") << "head-";
  std::ofstream(dir / "source") << "tail";
  OFSTRUCT of;
  HFILE target = OpenFile(backslashed(dir / "target").c_str(), &of, OF_READWRITE);
  ASSERT_NE(target, HFILE_ERROR);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  // Has to be checked before the next OpenFile, which fills the same structure again.
  EXPECT_EQ(std::string(of.szPathName), dir / "target");
  HFILE source = OpenFile((dir / "source").c_str(), &of, OF_READ);
  ASSERT_NE(source, HFILE_ERROR);
  // The end of "head-" is position 5, and the write further down continues from there.
  EXPECT_EQ(_llseek(target, 0, FILE_END), 5);
  char buf[65532];
  UINT n = _lread(source, buf, sizeof buf);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(_lwrite(target, buf, n), 4u);
  EXPECT_EQ(_lclose(source), 0);
  EXPECT_EQ(_lclose(target), 0);
  // A handle that is already closed is reported as an error.
  EXPECT_EQ(_lclose(target), HFILE_ERROR);
  EXPECT_EQ(slurp(dir / "target"), "head-tail");
  // Success is 1 here. The three calls depend on their order: the file is there, is deleted, and
  // is then no longer found.
  EXPECT_EQ(OpenFile((dir / "target").c_str(), &of, OF_EXIST), 1);
  EXPECT_EQ(OpenFile((dir / "target").c_str(), &of, OF_DELETE), 1);
  EXPECT_EQ(OpenFile((dir / "target").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
}

}  // namespace

namespace {

TEST(WinFileIo, WideNamesAreUtf8OnDiskAndComeBackTheSame) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::u16string folder = w(dir.path());
  struct Case {
    std::u16string name;
    // The names take two, three and four bytes per character in UTF-8; the last one is a surrogate
    // pair in UTF-16. The first literal is split after \x9c because the "be" that follows are
    // hexadecimal digits and would be read as part of the escape.
    const char* onDisk;
  } cases[] = {
      {u"\u00dcbersicht.txt", "\xc3\x9c" "bersicht.txt"},
      {u"\u65e5\u672c\u8a9e.tif", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.tif"},
      {u"emoji\U0001F5A8.prn", "emoji\xf0\x9f\x96\xa8.prn"},
  };
  for (const Case& c : cases) {
    std::u16string full = folder + u"\\" + c.name;
    HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    struct stat st;
    // Looks the file up by its raw bytes, so a mistake that the wide calls make in both directions
    // would still be seen.
    EXPECT_EQ(::stat((dir.path() + "/" + c.onDisk).c_str(), &st), 0) << c.onDisk;
    WIN32_FIND_DATAW data;
    // A name without wildcards finds just that file, which makes the search a way to read the name
    // back.
    h = FindFirstFileW(full.c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), c.name);
    FindClose(h);
  }
  // A lone surrogate has no UTF-8 form: refused, nothing created.
  std::u16string bad = folder + u"/x\xD800y";
  EXPECT_EQ(CreateFileW(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

}  // namespace

namespace {

TEST(WinFileIo, MoveBetweenFileSystemsCopiesOnlyWhenAllowed) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  char other[] = "/dev/shm/pel-move-XXXXXX";
  struct stat a, b;
  if (!mkdtemp(other)) GTEST_SKIP() << "no second file system at /dev/shm";
  std::string otherDir = other;
  // Only differing device numbers make this a move between file systems; otherwise a plain rename
  // would do and the refusal below would not occur.
  bool differs = ::stat(dir.path().c_str(), &a) == 0 && ::stat(other, &b) == 0 && a.st_dev != b.st_dev;
  if (differs) {
    std::ofstream(dir / "job.prn", std::ios::binary) << "page data";
    ::chmod((dir / "job.prn").c_str(), 0640);
    std::string target = otherDir + "/job.prn";
    // A rename cannot cross file systems, and without leave to copy the call has to fail and keep
    // the source.
    EXPECT_FALSE(MoveFileExW(w(dir / "job.prn").c_str(), w(target).c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    EXPECT_TRUE(MoveFileExW(w(dir / "job.prn").c_str(), w(target).c_str(), MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(slurp(target), "page data");
    // The source has to be gone, or the move would have been a mere copy.
    EXPECT_EQ(::stat((dir / "job.prn").c_str(), &a), -1);
    EXPECT_EQ(::stat(target.c_str(), &b), 0);
    // The copy is a new file, so the mode of the source has to be carried over to it.
    EXPECT_EQ(b.st_mode & 0777, 0640u);
    ::unlink(target.c_str());
  }
  ::rmdir(other);
  // Skipping comes last so that the folder made above is removed first.
  if (!differs) GTEST_SKIP() << "/dev/shm is on the same file system";
}

// Copies within one file system and onto another (where the kernel cannot
// copy between them) come out byte for byte with the source's mode, at sizes
// around a block, around the size from which the copy bypasses the cache,
// and with a tail behind the last whole block.
TEST(WinFileIo, CopyWithinAndAcrossFileSystemsKeepsBytesAndMode) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::vector<std::string> folders = {dir.path()};
  char other[] = "/dev/shm/pel-copy-XXXXXX";
  // Without a second file system the test still runs within the first one.
  const bool shm = mkdtemp(other) != nullptr;
  if (shm) folders.push_back(other);
  for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), (size_t(1) << 20) - 1, size_t(1) << 20,
                      (size_t(1) << 20) + 1, size_t(2) << 20, (size_t(3) << 20) + 123}) {
    std::string bytes(size, '\0');
    // Spreads the bytes so that blocks that are swapped, repeated or left at zero would show up,
    // which a file of equal bytes would hide.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(dir / "pelmono.so", std::ios::binary | std::ios::trunc) << bytes;
    ::chmod((dir / "pelmono.so").c_str(), 0750);
    for (const auto& folder : folders) {
      const std::string to = folder + "/copy.so";
      // From the second size on the target already exists with the shorter content of the round
      // before and has to be replaced.
      ASSERT_TRUE(CopyFileW(w(dir / "pelmono.so").c_str(), w(to).c_str(), FALSE)) << to << " " << size;
      // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
      EXPECT_TRUE(slurp(to) == bytes) << to << " " << size;
      struct stat st;
      ASSERT_EQ(::stat(to.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0750u) << to;
      EXPECT_EQ(size_t(st.st_size), size) << to;
    }
  }
  if (shm) {
    ::unlink((std::string(other) + "/copy.so").c_str());
    ::rmdir(other);
  }
}

// A large copy goes to the disk, not into the page cache beside its source:
// after it, next to none of the copy's pages are cached. (Where the file
// system takes no direct write, or keeps files in memory, there is nothing
// to see.)
TEST(WinFileIo, LargeCopyLeavesNoSecondCopyInThePageCache) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  struct statfs fs;
  // O_DIRECT is refused at open by file systems that cannot do it, so a small trial file answers
  // the question.
  const int probe = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT | O_DIRECT, 0600);
  if (probe >= 0) ::close(probe);
  if (probe < 0 || ::statfs(dir.path().c_str(), &fs) != 0 || fs.f_type == TMPFS_MAGIC)
    GTEST_SKIP() << "the test folder's file system takes no direct write";
  // The 123 bytes behind 8 MiB cannot go out as a whole block, so the copy has to deal with a tail
  // too.
  const size_t size = (size_t(8) << 20) + 123;
  std::string bytes(size, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::ofstream(dir / "pelview", std::ios::binary) << bytes;
  ASSERT_TRUE(CopyFileW(w(dir / "pelview").c_str(), w(dir / "copy").c_str(), FALSE));
  const int fd = ::open((dir / "copy").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Mapping the file reads none of it in. The pages are counted before the bytes are compared,
  // since that comparison brings them all into the cache.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  ASSERT_NE(map, MAP_FAILED);
  // Rounded up for the partly filled last page: 2048 + 1 = 2049 pages.
  const size_t pages = (size + 4095) / 4096;
  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(::mincore(map, size, resident.data()), 0);
  size_t cached = 0;
  // The lowest bit of each entry says whether the page is in memory; the other bits carry no
  // promise.
  for (unsigned char r : resident) cached += r & 1;
  // Allows 2049 / 16 = 128 pages, as the tail and the system itself may leave a few behind.
  EXPECT_LE(cached, pages / 16) << cached << " of " << pages << " pages of the copy are cached";
  EXPECT_TRUE(std::memcmp(map, bytes.data(), size) == 0);
  ::munmap(map, size);
}

// A sync batch: files written while it is open land whole, Commit syncs
// them; a batch whose folder cannot be opened says so at Commit, and the
// writes made meanwhile are synced as always.
TEST(WinFileIo, SyncBatchCommitsItsFolderOrSaysWhyNot) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::ofstream(dir / "a.bin", std::ios::binary) << "driver bytes";
  {
    // The inner block ends the batch before the files are examined.
    PelSyncBatch batch(w(dir.path()).c_str());
    ASSERT_TRUE(CopyFileW(w(dir / "a.bin").c_str(), w(dir / "b.bin").c_str(), FALSE));
    ASSERT_TRUE(WritePrivateProfileStringW(u"DriverInfo", u"OS", u"16", w(dir / "setup.ini").c_str()));
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_EQ(slurp(dir / "b.bin"), "driver bytes");
  WCHAR value[8] = {};
  // The value "16" is two characters long, and the count leaves out the terminator.
  EXPECT_EQ(GetPrivateProfileStringW(u"DriverInfo", u"OS", u"", value, 8, w(dir / "setup.ini").c_str()), 2u);
  EXPECT_EQ(std::u16string(value), u"16");
  // After a commit no work file may be left under its temporary name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".peltmp"), std::string::npos) << entry.path();

  // The constructor cannot return an error, so a folder that does not exist is reported by Commit.
  PelSyncBatch missing(w(dir / "none").c_str());
  ASSERT_TRUE(CopyFileW(w(dir / "a.bin").c_str(), w(dir / "c.bin").c_str(), FALSE));
  EXPECT_FALSE(missing.Commit());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(slurp(dir / "c.bin"), "driver bytes");
}


// Descriptors the process has open.
size_t open_descriptors() {
  size_t n = 0;
  // The listing itself holds a descriptor open and counts it. That happens on each call, so two
  // counts can still be compared.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Every way a batch's files are written lands whole by Commit, in new
// folders too, past the number of files a batch holds at once, and with a
// name written twice holding the second bytes; the batch keeps no
// descriptor after it ends, committed or not.
TEST(WinFileIo, SyncBatchKeepsEveryFileItWrote) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::ofstream(dir / "a.bin", std::ios::binary) << "driver bytes";
  std::ofstream(dir / "b.bin", std::ios::binary) << "other bytes";
  // Taken before the first batch, to be compared once both rounds are over.
  const size_t before = open_descriptors();
  // The second round never commits. Its files must be whole all the same, because the end of the
  // batch may not lose what was written.
  for (const bool commit : {true, false}) {
    const std::string disk = dir / (commit ? "disk" : "dropped");
    ASSERT_TRUE(CreateDirectoryW(w(disk).c_str(), nullptr));
    std::vector<std::pair<std::string, std::string>> expected;
    {
      PelSyncBatch batch(w(disk).c_str());
      // This folder is made after the batch began and lies below the folder the batch was opened
      // on.
      ASSERT_TRUE(CreateDirectoryW(w(disk + "/LuInst").c_str(), nullptr));
      HANDLE h = open_w(disk + "/LuInst/setup.ini", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      // "[DriverInfo]" and the newline make 13 bytes. The profile call below then has to see this
      // section in the same file while the batch is still open.
      ASSERT_TRUE(WriteFile(h, "[DriverInfo]\n", 13, &written, nullptr));
      ASSERT_TRUE(CloseHandle(h));
      ASSERT_TRUE(WritePrivateProfileStringW(u"DriverInfo", u"OS", u"16", w(disk + "/LuInst/setup.ini").c_str()));
      // More files than the batch holds at once.
      for (int i = 0; i < 300; ++i) {
        const std::string to = disk + "/LuInst/f" + std::to_string(i) + ".bin";
        ASSERT_TRUE(CopyFileW(w(dir / "a.bin").c_str(), w(to).c_str(), FALSE)) << to;
        // Entry i belongs to file fi, which lets the lines below correct entries 7 and 9 by their
        // number.
        expected.push_back({to, "driver bytes"});
      }
      // f7 was written early, long before the last of the 300 files. The later bytes have to win
      // whatever the batch still holds of the first ones.
      ASSERT_TRUE(CopyFileW(w(dir / "b.bin").c_str(), w(disk + "/LuInst/f7.bin").c_str(), FALSE));
      expected[7].second = "other bytes";
      // Moved while the batch is open, so the batch must neither lose the file nor bring back its
      // old name.
      ASSERT_TRUE(MoveFileExW(w(disk + "/LuInst/f9.bin").c_str(), w(disk + "/moved.bin").c_str(), 0));
      expected[9].first = disk + "/moved.bin";
      if (commit) {
        EXPECT_TRUE(batch.Commit());
      }
    }
    // Read after the batch has ended, in both rounds.
    for (const auto& [path, bytes] : expected) EXPECT_EQ(slurp(path), bytes) << path;
    WCHAR value[8] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"DriverInfo", u"OS", u"", value, 8, w(disk + "/LuInst/setup.ini").c_str()), 2u);
    EXPECT_EQ(std::u16string(value), u"16");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disk))
      EXPECT_EQ(entry.path().filename().string().find(".peltmp"), std::string::npos) << entry.path();
  }
  // Covers the committed and the dropped batch together; a descriptor kept for any of the files
  // would raise the count.
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
