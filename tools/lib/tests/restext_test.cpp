/*
 * Checks how a text is fetched from a resource module by language and id. One test compiles a
 * small module from a script written on the spot and reads it through a table of cases; the other
 * reads the shipped LuRes.dll. Both load their module as a data file and free it once the texts
 * are compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "lu_test.h"
#include "platform/winmodule.h"

namespace {

// A resource module of the test's own, compiled by pelrc.
HMODULE compile(const TempDir& d, const std::string& rc) {
  put_file(d / "Fix.rc", rc);
  // Starts as a failure, so only a status of 0 from the compiler lets the module be loaded.
  int status = -1;
  run(std::string(PEL_PELRC) + " " + quoted(d / "Fix.rc") + " " + quoted(d / "Fix.res"), &status);
  if (status != 0) return nullptr;
  return LoadLibraryExW(w(d / "Fix.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

TEST(ResString, ByIdLanguageAndLength) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string longText(300, 'x');
  // LANGUAGE 9, 1 is 1 * 1024 + 9 = 1033 and LANGUAGE 17, 1 is 1041. The code page line makes the
  // script's UTF-8 text readable. String tables are stored in blocks of 16: 37 is entry 5 of block
  // 3, and 53 is entry 5 of block 4, so a mix-up of blocks would show.
  HMODULE m = compile(d, "#pragma code_page(65001)\n"
                         "LANGUAGE 9, 1\nSTRINGTABLE\nBEGIN\n 36 \"thirty-six\"\n 37 \"" + longText +
                         "\"\n 38 \"only English\"\n 53 \"fifty-three\"\nEND\n"
                         "LANGUAGE 17, 1\nSTRINGTABLE\nBEGIN\n 36 \"三十六\"\n 37 \"三十七\"\nEND\n");
  ASSERT_NE(m, nullptr);
  struct Row {
    WORD lang;
    UINT id;
    std::string text;
  } rows[] = {
      {1033, 37, std::string(254, 'x')},  // block 3, entry 5; cut to 254
      {1033, 36, "thirty-six"},           {1041, 36, "三十六"},
      {1041, 37, "三十七"},                {1041, 38, "only English"},
      {1033, 53, "fifty-three"},          {1033, 39, ""},
  };
  // Id 38 has no Japanese text and falls back to English; 39 exists in neither language and gives
  // an empty text.
  for (const Row& r : rows) EXPECT_EQ(n(TzLu_GetResString(m, r.lang, r.id)), r.text) << r.lang << " " << r.id;
  EXPECT_EQ(n(TzLu_GetResString(nullptr, 1033, 36)), "");
  FreeLibrary(m);
}

// Every text the library shows exists in both languages, and the format
// texts take their one file name.
TEST(ResString, ShippedTextsInBothLanguages) {
  HMODULE m = LoadLibraryExW(w(bin_folder() + "/LuRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  for (UINT id : {9u, 10u, 14u, 17u, 18u, 19u, 20u, 287u}) {
    std::string en = n(TzLu_GetResString(m, 1033, id)), ja = n(TzLu_GetResString(m, 1041, id));
    EXPECT_FALSE(en.empty()) << id;
    EXPECT_FALSE(ja.empty()) << id;
    // A missing Japanese text would come back as the English one, so being non-empty is not
    // enough.
    EXPECT_NE(en, ja) << id;
    bool format = id == 14 || id == 17;
    EXPECT_EQ(en.find("%s") != std::string::npos, format) << id;
    EXPECT_EQ(ja.find("%s") != std::string::npos, format) << id;
  }
  FreeLibrary(m);
}

}  // namespace
