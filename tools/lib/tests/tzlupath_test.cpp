/*
 * Checks how CTzLuPath reads PATH.INI beside the program: the language picks the section, the kind
 * of system picks the key, and the value is a comma-separated list of driver folders. The folders
 * found are appended to the caller's list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lu/tzlupath.h"
#include "lu_test.h"
#include "platform/programpath.h"
#include "platform/winmodule.h"

namespace {

struct ProgramIn {
  // The path points into a "setup" subfolder, so that a relative ".." has a parent to reach.
  explicit ProgramIn(const std::string& folder) : path(folder + "/setup/tool") { pel_set_program_path(path.c_str()); }
  ~ProgramIn() { pel_set_program_path(nullptr); }
  std::string path;
};

std::vector<std::string> folders(WORD lang, int* result) {
  CTzLuPath p;
  CStringList list;
  // This first entry shows that results are added behind what the list already holds.
  list.AddTail(u"kept");
  *result = p.GetDriverPathList(&list, lang);
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(n(s.c_str()));
  return out;
}

TEST(PathIni, FoldersForLanguageAndKind) {
  VersionEnv kind3("5.1");
  TempDir d;
  ASSERT_TRUE(d.ok());
  std::filesystem::create_directories(d / "setup");
  ProgramIn program(d.path());
  int r = -1;
  EXPECT_EQ(folders(1041, &r), std::vector<std::string>{"kept"});
  EXPECT_EQ(r, 0);  // no PATH.INI
  // Blanks are trimmed, the empty item and the one starting with a semicolon are skipped, and ".."
  // is resolved against the program's folder. Version 5.1 selects WIN2000, so x64 is ignored. The
  // listed folders need not exist.
  put_file(d / "setup/PATH.INI",
           "[Japanese]\r\nWIN2000= .\\JP\\W2K, ;old,,..\\common \r\nWIN64=x64\r\n"
           "[SC]\r\nWIN2000=sc\r\n[English]\r\nWIN2000=\r\n");
  const std::string setup = d / "setup";
  struct Row {
    WORD lang;
    int result;
    std::vector<std::string> list;
  } rows[] = {
      {1041, 1, {"kept", setup + "/JP/W2K", d.path() + "/common"}},
      {2052, 1, {"kept", setup + "/sc"}},
      {4100, 0, {"kept"}},  // Chinese of Singapore has no section name
      {1033, 1, {"kept"}},  // the key is there, its value empty
      {1031, 0, {"kept"}},  // German: no section in the file
  };
  for (const Row& row : rows) {
    EXPECT_EQ(folders(row.lang, &r), row.list) << row.lang;
    EXPECT_EQ(r, row.result) << row.lang;
  }
  CTzLuPath p;
  EXPECT_TRUE(p.IsExistPathFile());
}

TEST(PathIni, SectionAndKeyNames) {
  struct Row {
    WORD lang;
    const char* section;
  } rows[] = {{1028, "TC"}, {3076, "TC"}, {2052, "SC"},   {4100, nullptr}, {1046, "Brazilian_Portuguese"},
              {2070, nullptr}, {1066, "Vietnamese"}, {2057, "English"}, {1041, "Japanese"}};
  for (const Row& r : rows) {
    const WCHAR* s = CTzLuPath::SectionOf(r.lang);
    EXPECT_EQ(s ? n(s) : std::string("<none>"), r.section ? r.section : "<none>") << r.lang;
  }
  // Kind 4 is the 64-bit one; a kind outside the table gives null, not a default key.
  EXPECT_EQ(n(CTzLuPath::KeyOf(4)), "WIN64");
  EXPECT_EQ(CTzLuPath::KeyOf(-1), nullptr);
}

}  // namespace
