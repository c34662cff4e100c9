// Module code is loaded only from files nobody but root or the caller could
// have replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/moduletrust.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "root_env.h"

namespace {

// Builds lib/mod.so anew for each case, sets modes and owners, then asks three questions about it:
// the reason for the native path, the yes or no for the Windows path, and the reason for the
// Windows path. The answers must agree with each other.
TEST(ModuleTrust, FileAndFolderMustBeRootsOrTheCallers) {
  struct Case {
    const char* what;
    mode_t fileMode, folderMode;
    uid_t fileOwner, folderOwner;  // 0: the caller
    enum { kFile, kLink, kFolder, kMissing } kind;
    bool trusted;
  } cases[] = {
      {"private file and folder", 0644, 0755, 0, 0, Case::kFile, true},
      {"read-only file", 0500, 0700, 0, 0, Case::kFile, true},
      {"group-writable file", 0664, 0755, 0, 0, Case::kFile, false},
      {"others-writable file", 0646, 0755, 0, 0, Case::kFile, false},
      {"group-writable folder", 0644, 0775, 0, 0, Case::kFile, false},
      {"shared folder with sticky bit", 0644, 01777, 0, 0, Case::kFile, false},
      {"another user's file", 0644, 0755, 4242, 0, Case::kFile, false},
      {"another user's folder", 0644, 0755, 0, 4242, Case::kFile, false},
      {"link to a trusted file", 0644, 0755, 0, 0, Case::kLink, false},
      {"a folder", 0755, 0755, 0, 0, Case::kFolder, false},
      {"missing", 0644, 0755, 0, 0, Case::kMissing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without root the two cases with a foreign owner are skipped, not failed.
    if ((c.fileOwner || c.folderOwner) && ::geteuid() != 0) continue;  // only root can give files away
    RootEnv env;
    const std::string folder = env.dir() / "lib";
    // Lies outside lib and serves as the target of the link case, so there the link itself must be
    // the ground for refusal.
    const std::string real = env.dir() / "real.so";
    const std::string file = folder + "/mod.so";
    std::filesystem::create_directory(folder);
    write_file(real, "x");
    switch (c.kind) {
      case Case::kFile: write_file(file, "x"); break;
      case Case::kLink: ASSERT_EQ(::symlink(real.c_str(), file.c_str()), 0); break;
      case Case::kFolder: std::filesystem::create_directory(file); break;
      case Case::kMissing: break;
    }
    // chmod follows links, so on the link it would change real.so, and on the missing file it
    // would fail.
    if (c.kind != Case::kMissing && c.kind != Case::kLink) {
      ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    }
    // Set after the file is in place, and by chmod because the umask would strip bits such as
    // group write from a mode given at creation.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.fileOwner) {
      ASSERT_EQ(::chown(file.c_str(), c.fileOwner, 0), 0);
    }
    if (c.folderOwner) {
      ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    }

    // An empty string means no objection; otherwise it holds the reason, which is printed if the
    // case fails.
    const std::string problem = pel::module_trust_problem(file);
    EXPECT_EQ(problem.empty(), c.trusted) << problem;
    std::u16string wide;
    pel::utf8_to_utf16(file, wide);
    // Turns /x/lib/mod.so into \x\lib\mod.so, the form a Windows caller would pass.
    std::replace(wide.begin(), wide.end(), u'/', u'\\');
    // Accepted files must end with ERROR_SUCCESS, so no older error may linger. The value is
    // fetched right after the call, before the next one can change it.
    SetLastError(0);
    EXPECT_EQ(PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(wide.c_str())), c.trusted ? TRUE : FALSE);
    const DWORD error = GetLastError();
    // The Windows path's reason is the native file's.
    EXPECT_EQ(pel::module_file_trust_problem(reinterpret_cast<const WCHAR*>(wide.c_str())), problem);
    EXPECT_EQ(error, c.trusted                   ? ERROR_SUCCESS
                              : c.kind == Case::kMissing ? ERROR_FILE_NOT_FOUND
                                                         : ERROR_ACCESS_DENIED);
    ::chmod(folder.c_str(), 0755);
  }
}

TEST(ModuleTrust, WindowsNamesAreCheckedAsTheLoaderOpensThem) {
  TempDir dir;
  write_file(dir / "mod.so", "x");
  ::chmod((dir / "mod.so").c_str(), 0755);
  ::chmod(dir.path().c_str(), 0755);
  // "mod.dll" and "mod" both lead to mod.so. "MOD.DLL" leads to MOD.so, which does not exist: the
  // extension is matched in any case, the stem is not.
  for (const char* name : {"mod.dll", "MOD.DLL", "mod"}) {
    SCOPED_TRACE(name);
    std::u16string wide;
    pel::utf8_to_utf16(dir.path() + "\\" + name, wide);
    EXPECT_EQ(PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(wide.c_str())),
              std::string(name) == "MOD.DLL" ? FALSE : TRUE);  // file names keep their case
    EXPECT_EQ(pel::module_file_trust_problem(reinterpret_cast<const WCHAR*>(wide.c_str())),
              std::string(name) == "MOD.DLL" ? dir.path() + "/MOD.so: no such file" : "");
  }
}

}  // namespace
