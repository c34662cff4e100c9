// The all-users Documents folder: where callers look for logging markers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/utf.h"
#include "platform/winknownfolder.h"
#include "root_env.h"

namespace {

std::string utf8(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(std::u16string(w), s);
  return s;
}

// Both calls run on the same root in each case. The known folder call comes first, so in the
// "made" case it creates the folders and SHGetFolderPathW finds them present.
TEST(KnownFolder, PublicDocumentsLiesBelowTheRoot) {
  struct Case {
    const char* what;
    bool exists, create;
    HRESULT hr;
  } cases[] = {
      {"missing, only asked", false, false, PEL_E_FILE_NOT_FOUND},
      {"missing, made", false, true, S_OK},
      {"present", true, false, S_OK},
      {"present, made again", true, true, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RootEnv env;
    const std::string folder = env.root() + "/users/Public/Documents";
    if (c.exists) std::filesystem::create_directories(folder);
    ::umask(0077);
    WCHAR* known = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_PublicDocuments, c.create ? KF_FLAG_CREATE : 0, nullptr, &known), c.hr);
    // Starts non-empty, so the check after a failure shows that the call itself wrote the
    // terminator.
    WCHAR buffer[260] = {u'x'};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS | (c.create ? CSIDL_FLAG_CREATE : 0), nullptr,
                               SHGFP_TYPE_CURRENT, buffer),
              c.hr);
    ::umask(0022);
    if (c.hr != S_OK) {
      EXPECT_EQ(known, nullptr);
      EXPECT_EQ(buffer[0], 0);
      // Asking without the create flag must not leave even the topmost level behind.
      EXPECT_FALSE(std::filesystem::exists(env.root() + "/users"));
      continue;
    }
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(utf8(known), folder);
    EXPECT_EQ(utf8(buffer), folder);
    // The path was allocated for the caller, who has to release it; the failing cases get null and
    // have nothing to free.
    CoTaskMemFree(known);
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Only levels made by the calls are checked. With umask 0077 a plain mkdir asking for 0755
    // would end up as 0700.
    if (!c.exists)
      for (const std::string& level : {env.root() + "/users", env.root() + "/users/Public", folder}) {
        ASSERT_EQ(::stat(level.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << level;  // whatever the umask
        EXPECT_EQ(st.st_uid, ::geteuid());
      }
  }
}

TEST(KnownFolder, ProgramFilesLiesBelowTheRoot) {
  RootEnv env;
  WCHAR buffer[260];
  // The order matters: this lookup fails on an empty root, the next one creates the folder, and
  // the third succeeds without a create flag because of it.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, buffer), PEL_E_FILE_NOT_FOUND);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(utf8(buffer), env.root() + "/Program Files");
  WCHAR* known = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &known), S_OK);
  EXPECT_EQ(utf8(known), env.root() + "/Program Files");
  CoTaskMemFree(known);
}

TEST(KnownFolder, OtherFoldersAndTokensAreRefused) {
  RootEnv env;
  // A non-null start value shows that a refusal resets the output pointer.
  WCHAR* known = reinterpret_cast<WCHAR*>(1);
  const KNOWNFOLDERID other = {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
  EXPECT_EQ(SHGetKnownFolderPath(other, KF_FLAG_CREATE, nullptr, &known), E_INVALIDARG);
  EXPECT_EQ(known, nullptr);
  // The folder id is a supported one here, so the token alone causes the refusal.
  EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_PublicDocuments, KF_FLAG_CREATE, reinterpret_cast<HANDLE>(4), &known),
            E_INVALIDARG);
  WCHAR buffer[260];
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0000 /* desktop */, nullptr, 0, buffer), E_INVALIDARG);
  // Both refused known folder calls carried the create flag, so this shows they were turned down
  // before anything was made.
  EXPECT_FALSE(std::filesystem::exists(env.root() + "/users"));
}

}  // namespace
