/*
 * Checks the ANSI calls that make temporary names and that move and delete files. Results are
 * confirmed through stat and by reading the files back, not just from what the calls return. Each
 * test works in a temporary folder of its own.
 */
#include "platform/winfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "platform/winerror.h"
#include "temp_dir.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(WinFile, TempFileNamesAreFreshPrivateAndShaped) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    char name[MAX_PATH];
    // The number 0 asks for a fresh name and also creates the file, which is why stat below must
    // find it, empty and open to its owner alone.
    UINT n = GetTempFileNameA(dir.path().c_str(), "TM2", 0, name);
    ASSERT_NE(n, 0u);
    std::string s(name);
    EXPECT_EQ(s.rfind(dir.path() + "/TM2", 0), 0u) << s;
    EXPECT_EQ(s.substr(s.size() - 4), ".TMP");
    struct stat st;
    ASSERT_EQ(stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    names.insert(s);
  }
  // A name handed out twice would shrink the set below 50.
  EXPECT_EQ(names.size(), 50u);
}

TEST(WinFile, TempFileNameFailures) {
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA("/nonexistent-folder-xyz", "TZ", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // 300 characters cannot fit into a name buffer of MAX_PATH, which is 260.
  std::string longdir(300, 'a');
  EXPECT_EQ(GetTempFileNameA(longdir.c_str(), "TZ", 0, name), 0u);
  EXPECT_EQ(GetTempFileNameA(nullptr, "TZ", 0, name), 0u);
  // A given number makes the name only.
  TempDir dir;
  // The number is returned as it came and written as four hexadecimal digits, 0x1a as 001A.
  EXPECT_EQ(GetTempFileNameA(dir.path().c_str(), "WHT", 0x1a, name), 0x1au);
  EXPECT_EQ(std::string(name), dir.path() + "/WHT001A.TMP");
  struct stat st;
  EXPECT_NE(stat(name, &st), 0);
}

TEST(WinFile, MoveRefusesAnExistingTargetUnlessAskedToReplace) {
  TempDir dir;
  std::ofstream(dir / "a") << "first";
  std::ofstream(dir / "b") << "second";
  EXPECT_FALSE(MoveFileA((dir / "a").c_str(), (dir / "b").c_str()));
  // After the refusal both files must still hold their own text.
  EXPECT_EQ(slurp(dir / "b"), "second");
  EXPECT_EQ(slurp(dir / "a"), "first");
  EXPECT_TRUE(MoveFileExA((dir / "a").c_str(), (dir / "b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(slurp(dir / "b"), "first");
  EXPECT_TRUE(MoveFileA((dir / "b").c_str(), (dir / "c").c_str()));
  EXPECT_EQ(slurp(dir / "c"), "first");
  EXPECT_TRUE(DeleteFileA((dir / "c").c_str()));
  EXPECT_FALSE(DeleteFileA((dir / "c").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
