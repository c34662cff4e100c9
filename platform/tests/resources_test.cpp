/*
 * Checks the string resource reader from its parser up to the module calls that use it. The first
 * test feeds text straight to the parser; the others load modules by their .dll name and read
 * strings back from the .res file of the same name beside them. Handles pass from LoadLibraryEx to
 * LoadString and end in FreeLibrary, after which a handle must be refused. Files made for a test
 * live in a temporary folder, while the shipped strings are read from the folder of the test
 * program.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/resfile.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "root_env.h"

namespace {

std::u16string w(const std::string& utf8) {
  std::u16string out;
  pel::utf8_to_utf16(utf8, out);
  return out;
}

// The string is built from the returned count, so an id that is not there gives an empty string.
// The tests below rely on that to tell a present string from a missing one.
std::u16string load_string(HMODULE m, UINT id) {
  WCHAR buf[256];
  int n = LoadStringW(m, id, buf, 256);
  return std::u16string(buf, static_cast<size_t>(n));
}

TEST(ResourceFile, StringLinesEscapesAndOtherKinds) {
  std::map<UINT, std::u16string> s;
  std::string why;
  ASSERT_TRUE(pel::parse_res_strings("\xEF\xBB\xBF# comment\n12\tCustom Size\r\n\n"
                                     "dialog\t100\tnot a string\n"
                                     "5\ta\\nb\\tc\\\\d\n0\t\n65535\t\xe6\x97\xa5\n",
                                     s, &why))
      << why;
  // The byte order mark, the comment, the blank line and the dialog line leave no entry. Id 0 with
  // empty text does leave one, and the carriage return after "Custom Size" is dropped. In the
  // file, id 5 holds backslash sequences, which come back as a newline, a tab and a single
  // backslash.
  EXPECT_EQ(s, (std::map<UINT, std::u16string>{{0, u""}, {5, u"a\nb\tc\\d"}, {12, u"Custom Size"}, {65535, u"\u65e5"}}));
  struct Bad {
    const char* text;
    const char* why;
  };
  const Bad bad[] = {
      {"12 Custom Size\n", "line 1: string without a tab"},
      {"1\tok\n2\tbad \\q\n", "line 2: unknown escape"},
      {"1\tends \\", "line 1: escape at the end of the line"},
      {"1\ta\n1\tb\n", "line 2: repeated id"},
      {"65536\tbig\n", "line 1: id beyond 65535"},
      {"1234567\tbig\n", "line 1: id beyond 65535"},
      {"1\t\xff\xfe\n", "line 1: text is not UTF-8"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(pel::parse_res_strings(b.text, s, &why)) << b.text;
    EXPECT_EQ(why, b.why);
  }
}

TEST(ResourceFile, ShippedModuleHoldsTheDriverStrings) {
  HMODULE m = LoadLibraryExW(u"pelres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr) << pel_module_error_text();
  EXPECT_EQ(load_string(m, 12), u"Custom Size");
  EXPECT_FALSE(load_string(m, 426).empty());
  EXPECT_FALSE(load_string(m, 5052).empty());
  EXPECT_LE(load_string(m, 5052).size(), 32u);
  for (UINT id = 1760; id <= 1789; ++id) EXPECT_FALSE(load_string(m, id).empty()) << id;
  WCHAR path[4096];
  DWORD n = GetModuleFileNameW(m, path, 4096);
  // The module was asked for as pelres.dll, but its file name is that of the resource file it was
  // read from.
  EXPECT_EQ(std::u16string(path, n), w(program_folder() + "/pelres.res"));
  EXPECT_EQ(GetProcAddress(m, "anything"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Id 4 has no string in this module; the path buffer serves as scratch space here.
  EXPECT_EQ(LoadStringW(m, 4, path, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(m));
  // One load allows one free. The second fails, and the stale handle then finds no module.
  EXPECT_FALSE(FreeLibrary(m));
  EXPECT_EQ(LoadStringW(m, 12, path, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ResourceFile, DataModulesNeverLoadCode) {
  TempDir dir;
  // A private copy of the library gives it a path that nothing else in this process has loaded,
  // which the RTLD_NOLOAD question below depends on.
  const std::string so = dir / "pel_testmod.so";
  std::filesystem::copy_file(program_folder() + "/pel_testmod.so", so);
  // A code module without a resource file is no data module.
  EXPECT_EQ(LoadLibraryExW(w(dir / "pel_testmod.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  write_file(dir / "pel_testmod.res", "32767\tpelres.dll\n32766\tsecond\n");
  // The extension is in capitals here and the file on disk ends in .res, so the extension must be
  // replaced whatever its case.
  HMODULE data = LoadLibraryExW(w(dir / "pel_testmod.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(load_string(data, 32767), u"pelres.dll");
  // RTLD_NOLOAD returns a handle just for a library that is already loaded. This has to come
  // before the LoadLibraryW below, which does load it.
  EXPECT_EQ(dlopen(so.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);  // the .so was never opened
  // The same module loaded as code finds its strings beside it.
  HMODULE code = LoadLibraryW(w(dir / "pel_testmod.dll").c_str());
  ASSERT_NE(code, nullptr) << pel_module_error_text();
  EXPECT_NE(code, data);
  EXPECT_EQ(load_string(code, 32766), u"second");
  const WCHAR* direct = nullptr;
  // With a buffer size of 0 the call stores a pointer to the module's own text in place of a copy.
  // The text is taken by its length of 10, as no terminator is promised there.
  EXPECT_EQ(LoadStringW(code, 32767, reinterpret_cast<WCHAR*>(&direct), 0), 10);
  EXPECT_EQ(std::u16string(direct, 10), u"pelres.dll");
  WCHAR cut[4];
  // Four units hold three characters and the terminator, so "pelres.dll" is cut to "pel".
  EXPECT_EQ(LoadStringW(code, 32767, cut, 4), 3);
  EXPECT_EQ(std::u16string(cut), u"pel");
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_TRUE(FreeLibrary(data));
}

TEST(ResourceFile, MalformedFilesAndAnsiStrings) {
  RootEnv env;  // ANSI code page 932
  TempDir dir;
  write_file(dir / "bad.res", "1\tfine\n2 no tab\n");
  EXPECT_EQ(LoadLibraryExA((dir / "bad.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  EXPECT_NE(std::string(pel_module_error_text()).find("line 2"), std::string::npos);
  // A missing folder is told apart from a missing module, which gives ERROR_MOD_NOT_FOUND in the
  // test above.
  EXPECT_EQ(LoadLibraryExA((dir / "missing/x.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  write_file(dir / "jp.res", "7\t\xe6\x97\xa5\xe6\x9c\xac\n");
  HMODULE m = LoadLibraryExA((dir / "jp").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  char a[8];
  // Two characters at two bytes each in code page 932 make 4.
  EXPECT_EQ(LoadStringA(m, 7, a, 8), 4);
  EXPECT_EQ(std::string(a), "\x93\xfa\x96\x7b");
  // Four bytes leave room for three and the terminator. The second character would need bytes 3
  // and 4, so the text stops after the first.
  EXPECT_EQ(LoadStringA(m, 7, a, 4), 2);  // no half character
  EXPECT_EQ(std::string(a), "\x93\xfa");
  EXPECT_TRUE(FreeLibrary(m));
}

}  // namespace
