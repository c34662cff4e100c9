/*
 * Checks the path, folder, file and profile helpers against real files in temporary folders. Small
 * tables drive the pure path functions, while the folder and file tests build a tree, call a
 * helper and then look at the disk through the standard library, so a helper is not judged by its
 * own answer alone. Results come back as wide strings in caller buffers and are narrowed with n()
 * for comparing; w() goes the other way for arguments. The restart test also reads the platform's
 * record of pending renames.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/pendingrename.h"
#include "platform/winfile.h"

namespace {

// Turns a refused join into the text "<fail>", so that good and refused joins compare in the same
// way.
std::string cat(const char16_t* dir, const char16_t* rel) {
  WCHAR out[TZLU_MAX_PATH];
  return TzLu_PathCat(dir, rel, out) ? n(out) : "<fail>";
}

TEST(Paths, JoinSplitAndValidity) {
  struct Join {
    const char16_t *dir, *rel;
    const char* out;
  } joins[] = {
      {u"/setup/", u".\\data\\a.inf", "/setup/data/a.inf"}, {u"/setup", u"..\\x", "/x"},
      {u"/a/b", u"../../c", "/c"},                         {u"/a/", u"\\x", "/a/x"},
      {u"/a", u"../../c", "/a/../../c"},                   {u"\\setup\\disk", u"a.inf", "/setup/disk/a.inf"},
  };
  // Both slash kinds are taken and come out as "/". "/a/b" with "../../c" uses up b and then a,
  // giving "/c"; "/a" with the same text would climb above the root, so the two parts are joined
  // unresolved.
  for (const Join& j : joins) EXPECT_EQ(cat(j.dir, j.rel), j.out) << n(j.dir) << " + " << n(j.rel);
  // An overlong name has to be refused, not cut to what fits.
  EXPECT_EQ(cat(u"/a", std::u16string(300, u'x').c_str()), "<fail>");

  struct Split {
    const char16_t* path;
    const char *dir, *name;
  } splits[] = {{u"/dir/file.ext", "/dir", "file.ext"}, {u"/file", "/", "file"}, {u"\\d\\e\\f", "/d/e", "f"}};
  for (const Split& s : splits) {
    WCHAR dir[TZLU_MAX_PATH], name[TZLU_MAX_PATH];
    ASSERT_TRUE(TzLu_SplitFullPath(s.path, dir, name));
    EXPECT_EQ(n(dir), s.dir);
    EXPECT_EQ(n(name), s.name);
  }

  // A level made of blanks or tabs alone is invalid, but a blank before other letters (" b") is
  // fine. Doubled slashes pass; a relative or an empty path does not.
  struct Valid {
    const char16_t* path;
    int valid;
  } valids[] = {{u"/a/ /b", 0},         {u"/a/\t/b", 0}, {u"/a//b", 1}, {u"a/b", 0},
                {u"//server/share", 1}, {u"/", 1},       {u"", 0},      {u"/a/ b/c", 1}};
  for (const Valid& v : valids) EXPECT_EQ(TzLu_IsValidDir(v.path), v.valid) << n(v.path);
  EXPECT_EQ(n(TzLu_GetCompressedName(u"/m/pelrender.so")), "/m/pelrender.s_");
  // The ending is matched without case: ".exe" is dropped and ".DLL" becomes ".so". LuRes.dll is
  // the exception that turns into ".res", and other names pass unchanged.
  EXPECT_EQ(n(TzLu_MapFileName(u"setup.exe").c_str()), "setup");
  EXPECT_EQ(n(TzLu_MapFileName(u"pelrender.DLL").c_str()), "pelrender.so");
  EXPECT_EQ(n(TzLu_MapFileName(u"LuRes.dll").c_str()), "LuRes.res");
  EXPECT_EQ(n(TzLu_MapFileName(u"SUT.INI").c_str()), "SUT.INI");
}

TEST(Paths, TrimAnyLengthWithinTheBuffer) {
  struct Row {
    std::u16string in;
    std::u16string out;
  } rows[] = {
      {u"  \"" + std::u16string(1000, u'v') + u"\" ; note", std::u16string(1000, u'v')},
      {u"  plain value  ", u"plain value"},
      {u"\"open", u"open"},
      {u";all comment", u""},
  };
  for (const Row& r : rows) {
    // The trim works in place, so it needs a writable copy, and the terminator has to be added by
    // hand because the iterator range does not include one.
    std::vector<WCHAR> buf(r.in.begin(), r.in.end());
    buf.push_back(0);
    ASSERT_TRUE(TzLu_TrimString(buf.data()));
    EXPECT_EQ(std::u16string(buf.data()), r.out);
  }
}

TEST(Folders, MkDirMakesEveryLevel) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string deep = d / "a/b c/d";
  EXPECT_TRUE(TzLu_MkDir(w(deep).c_str()));
  EXPECT_TRUE(TzLu_IsExistDir(w(deep).c_str()));
  EXPECT_TRUE(TzLu_MkDir(w(deep + "/").c_str()));
  EXPECT_FALSE(TzLu_MkDir(u"relative/dir"));
  // The blank level is found before anything is made: the valid parent "x" must not be left
  // behind.
  EXPECT_FALSE(TzLu_MkDir(w(d / "x/ /y").c_str()));
  EXPECT_FALSE(std::filesystem::exists(d / "x"));
  EXPECT_TRUE(TzLu_RmDir(w(deep).c_str()));
  EXPECT_FALSE(std::filesystem::exists(deep));
  // Removing a folder that is already gone counts as success.
  EXPECT_TRUE(TzLu_RmDir(w(deep).c_str()));
}

TEST(Folders, TempDirsAreNewAndPrivate) {
  WCHAR a[TZLU_MAX_PATH], b[TZLU_MAX_PATH];
  ASSERT_TRUE(TzLu_GetTempDir(a));
  ASSERT_TRUE(TzLu_GetTempDir(b));
  EXPECT_NE(n(a), n(b));
  struct stat st;
  ASSERT_EQ(::stat(n(a).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits, leaving the permissions: full access for the owner and none
  // for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(n(a).find("/TzL"), std::string::npos);
  TzLu_RmDir(a);
  TzLu_RmDir(b);
}

TEST(Files, ExistenceSizesAndListing) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "Setup.INF", std::string(1025, 'x'));
  put_file(d / "empty", "");
  std::filesystem::create_directories(d / "sub");
  EXPECT_TRUE(TzLu_IsExistFile(w(d / "Setup.INF").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "setup.inf").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "*.INF").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "sub").c_str()));
  // Links count as what they name; a dangling one is a file, as a folder
  // listing shows it.
  std::filesystem::create_symlink(d / "Setup.INF", d / "linked.inf");
  std::filesystem::create_symlink(d / "sub", d / "linked");
  std::filesystem::create_symlink(d / "gone", d / "dangling");
  EXPECT_TRUE(TzLu_IsExistFile(w(d / "linked.inf").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "linked").c_str()));
  EXPECT_TRUE(TzLu_IsExistFile(w(d / "dangling").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "missing.inf").c_str()));
  EXPECT_FALSE(TzLu_IsExistFile(w(d / "missing/Setup.INF").c_str()));
  // The links go before the listings below, which expect exactly the two plain files.
  std::filesystem::remove(d / "linked.inf");
  std::filesystem::remove(d / "linked");
  std::filesystem::remove(d / "dangling");
  // Starts at a value no row expects, so the 0 for the empty file must really have been written.
  // Sizes round up to whole KiB: 1025 bytes give 2.
  DWORD kib = 99;
  EXPECT_TRUE(TzLu_GetFileSize(w(d / "Setup.INF").c_str(), &kib, nullptr, 1033));
  EXPECT_EQ(kib, 2u);
  EXPECT_TRUE(TzLu_GetFileSize(w(d / "empty").c_str(), &kib, nullptr, 1033));
  EXPECT_EQ(kib, 0u);
  CStringList* names = nullptr;
  std::vector<DWORD>* sizes = nullptr;
  ASSERT_TRUE(TzLu_GetDirectoryFileInfo(w(d.path()).c_str(), &names, &sizes, nullptr, 1033));
  ASSERT_EQ(names->GetCount(), 2u);
  // The two lists run in parallel, and the order of the names is left open because the file system
  // decides it.
  for (size_t i = 0; i < names->GetCount(); ++i)
    EXPECT_EQ((*sizes)[i], names->GetAt(i) == u"Setup.INF" ? 2u : 0u);
  CStringList* files = nullptr;
  ASSERT_TRUE(TzLu_GetDirectoryFiles(w(d.path()).c_str(), &files));
  EXPECT_EQ(files->GetCount(), 2u);
  // A failed listing must leave an empty list, not the two names of the call before.
  EXPECT_FALSE(TzLu_GetDirectoryFiles(w(d / "missing").c_str(), &files));
  EXPECT_TRUE(files->IsEmpty());
}

TEST(Files, ReadAnswersOneOnlyForEveryByte) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "ten", "0123456789");
  HANDLE h = TzLu_OpenFile(w(d / "ten").c_str(), FALSE, FALSE);
  ASSERT_NE(h, nullptr);
  char buf[20];
  EXPECT_EQ(TzLu_ReadFile(h, buf, 20), 0);
  // All ten bytes arrive from the start, so the short read before must have left the file position
  // at 0.
  EXPECT_EQ(TzLu_ReadFile(h, buf, 10), 1);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_TRUE(TzLu_CloseFile(h));
  EXPECT_EQ(TzLu_ReadFile(nullptr, buf, 1), 0);
  HANDLE a = TzLu_OpenFile(w(d / "ten").c_str(), FALSE, TRUE);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(TzLu_WriteFile(a, "ab", 2));
  TzLu_CloseFile(a);
  EXPECT_EQ(read_file(d / "ten"), "0123456789ab");
}

TEST(Files, DeletionAtRestartIsRecorded) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  const std::string file = env.dir() / "old.so";
  put_file(file, "x");
  ASSERT_TRUE(TzLu_RmFileOnReboot(w(file).c_str()));
  EXPECT_FALSE(std::filesystem::exists(file));
  std::vector<pel::PendingRename> ops;
  ASSERT_EQ(pel::pending_renames(ops), 0u);
  ASSERT_EQ(ops.size(), 1u);
  // The file is moved aside at once under its old name plus a dot and eight more characters, which
  // makes nine. The empty target in the record means deletion, and the renamed file stays on disk
  // until then.
  EXPECT_EQ(ops[0].from.rfind(file + ".", 0), 0u);
  EXPECT_EQ(ops[0].from.size(), file.size() + 9);
  EXPECT_TRUE(ops[0].to.empty());
  EXPECT_TRUE(std::filesystem::exists(ops[0].from));
  EXPECT_TRUE(TzLu_RmFileOnReboot(w(env.dir() / "missing").c_str()));
}

TEST(Profile, TrimmedValuesSectionsAndRepeatedKeys) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "s.ini", "[S]\r\na=1\r\nb=2 ; two\r\nA=3\r\nnoequals\r\n[T]\r\nq=\"quoted\" ;c\r\n");
  const std::u16string file = w(d / "s.ini");
  WCHAR out[64];
  // Keys match without case, so a=1 and A=3 both answer, joined by a comma.
  EXPECT_EQ(TzLu_GetPrivateProfileStringMultiKey(u"S", u"a", out, 64, file.c_str()), 3u);
  EXPECT_EQ(n(out), "1,3");
  // A null key joins the values of the whole section; the line without "=" adds nothing. Comments
  // stay in here, unlike in the single-value call below: "1,2 ; two,3" is 11 characters.
  EXPECT_EQ(TzLu_GetPrivateProfileStringMultiKey(u"S", nullptr, out, 64, file.c_str()), 11u);
  EXPECT_EQ(n(out), "1,2 ; two,3");
  EXPECT_EQ(TzLu_GetPrivateProfileStringMultiKey(u"none", u"a", out, 64, file.c_str()), 0u);
  EXPECT_EQ(TzLu_GetPrivateProfileString(u"T", u"q", u"", out, 64, file.c_str()), 6u);
  EXPECT_EQ(n(out), "quoted");
  DWORD count = 0;
  EXPECT_TRUE(TzLu_GetPrivateProfileSection(u"S", out, 64, file.c_str(), &count));
  EXPECT_FALSE(TzLu_GetPrivateProfileSection(u"S", out, 8, file.c_str(), &count));
  EXPECT_FALSE(TzLu_GetPrivateProfileSection(u"S", out, 0, file.c_str(), &count));
}

}  // namespace
