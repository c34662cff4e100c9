/*
 * Checks the Windows module calls (loading, freeing, finding a function, asking for a handle or
 * file name) against a real shared object, pel_testmod.so, that lies beside the test program. A
 * test takes a handle from LoadLibrary, uses it and gives it back with FreeLibrary. The load count
 * belongs to the whole process, so a load left behind would break ModuleHandleOnlyWhileLoaded,
 * which begins by expecting the module to be absent. Failures are told apart by GetLastError, read
 * right after the call it belongs to.
 */
#include "platform/winmodule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "temp_dir.h"

namespace {

using AnswerFn = int (*)(int);
// pel_testmod_answer(41): strlen("answer 41") + 41 + 1.
constexpr int kAnswer41 = 51;

// Cuts the program's path before its last '/': "/b/platform_tests" gives "/b". No slash is left at
// the end, so callers add their own.
std::string program_dir() {
  char buf[4096];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string exe(buf, n);
  return exe.substr(0, exe.find_last_of('/'));
}

// Works on its own copy, so the caller's path stays as it was: "/b/mod" becomes "\b\mod".
std::string backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// Proves that a handle leads to code that runs, not just that it is non-null. A function that is
// not found gives -1, which cannot be mistaken for kAnswer41.
int call_answer(HMODULE m) {
  auto fn = reinterpret_cast<AnswerFn>(GetProcAddress(m, "pel_testmod_answer"));
  return fn ? fn(41) : -1;
}

TEST(WinModule, ProgramFileNameIsTheTestBinary) {
  char buf[4096];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  std::string exe(buf, n);
  // The slash stays in the compared text, so a longer name that merely ends in "platform_tests"
  // would not pass.
  EXPECT_EQ(exe.substr(exe.find_last_of('/')), "/platform_tests");
  // The returned length leaves out the terminator, which must stand right after it.
  EXPECT_EQ(buf[n], '\0');
}

TEST(WinModule, LoadsTheSharedObjectForEachSpelling) {
  const std::string dir = program_dir();
  const std::string spellings[] = {
      dir + "/pel_testmod.dll",
      backslashed(dir) + "\\pel_testmod.DLL",
      dir + "/pel_testmod.Dll",
      dir + "/pel_testmod.so",
      dir + "/pel_testmod",
      "pel_testmod.dll",  // bare names are found beside the program
      "pel_testmod",
  };
  // Each round frees what it loaded, so the next spelling has to be found from its name again and
  // not through a load still open.
  for (const std::string& name : spellings) {
    SCOPED_TRACE(name);
    HMODULE m = LoadLibraryA(name.c_str());
    ASSERT_NE(m, nullptr) << pel_module_error_text();
    EXPECT_EQ(call_answer(m), kAnswer41);
    EXPECT_TRUE(FreeLibrary(m));
  }
}

TEST(WinModule, WideNameIsConvertedFromUtf16) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  const std::string sub = "mod\xC3\xBCl\xC3\xA9\xF0\x9F\x98\x80";  // "modülé😀"
  std::filesystem::create_directory(tmp / sub);
  std::filesystem::copy_file(program_dir() + "/pel_testmod.so", tmp / sub + "/pel_testmod.so");

  // Only ASCII bytes keep their value as single UTF-16 units. A byte of a longer UTF-8 sequence
  // would become a wrong character, so such a path skips the test.
  for (char c : tmp.path())
    if (static_cast<unsigned char>(c) >= 0x80) GTEST_SKIP() << "the test widens the temporary path byte by byte";
  std::u16string wide(tmp.path().begin(), tmp.path().end());
  // The last character lies above U+FFFF and takes two UTF-16 units, but four UTF-8 bytes in the
  // folder name made above. The name is found only if the pair is joined before it is converted.
  wide += u"\\mod\u00FCl\u00E9\U0001F600\\pel_testmod.dll";
  HMODULE m = LoadLibraryW(wide.c_str());
  ASSERT_NE(m, nullptr) << pel_module_error_text();
  EXPECT_EQ(call_answer(m), kAnswer41);

  char buf[4096];
  DWORD n = GetModuleFileNameA(m, buf, sizeof buf);
  // The module was asked for with '\' and ".dll"; the name that comes back is the real file's,
  // with '/' and ".so".
  EXPECT_EQ(std::string(buf, n), tmp / sub + "/pel_testmod.so");
  EXPECT_TRUE(FreeLibrary(m));

  // 0xD800 is the first half of a pair and '.' cannot be its second half. Such a name has no UTF-8
  // form and must be refused, not loaded under a substitute name.
  const WCHAR loneSurrogate[] = {u'a', 0xD800, u'.', u'd', u'l', u'l', 0};
  EXPECT_EQ(LoadLibraryW(loneSurrogate), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinModule, OnlyMarkedFunctionsAreFound) {
  HMODULE m = LoadLibraryA("pel_testmod.dll");
  ASSERT_NE(m, nullptr) << pel_module_error_text();
  // An unmarked C function, and functions of the libraries the module uses.
  for (const char* name : {"pel_testmod_hidden", "malloc", "strlen", ""}) {
    SCOPED_TRACE(name);
    // Clears the error of the round before, which would otherwise satisfy the check below by
    // itself.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetProcAddress(m, name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // Windows passes an ordinal as a small number in place of the name pointer. It has to be refused
  // without being read as text, since address 1 holds no string.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<const char*>(uintptr_t{1})), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_NE(GetProcAddress(m, "pel_testmod_answer"), nullptr);
  // The failed lookup above left ERROR_PROC_NOT_FOUND, so this shows that a successful one resets
  // the error.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(WinModule, LoadsAreCountedUntilFreed) {
  HMODULE a = LoadLibraryA("pel_testmod.dll");
  HMODULE b = LoadLibraryA((program_dir() + "/pel_testmod.so").c_str());
  ASSERT_NE(a, nullptr);
  // Two spellings of one file give one handle with a count of two: the first FreeLibrary leaves it
  // usable, the second unloads it.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(call_answer(b), kAnswer41);
  EXPECT_TRUE(FreeLibrary(b));

  // The handle value is now stale. Every call has to notice that from the value alone, as the
  // module behind it is gone.
  EXPECT_FALSE(FreeLibrary(b));
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(b, "pel_testmod_answer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  char buf[64];
  EXPECT_EQ(GetModuleFileNameA(b, buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(WinModule, ModuleHandleOnlyWhileLoaded) {
  const std::string path = program_dir() + "/pel_testmod.dll";
  // Holds only if no earlier test in this process kept the module loaded.
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  HMODULE m = LoadLibraryA(path.c_str());
  ASSERT_NE(m, nullptr);
  // Asking counts no load: one FreeLibrary unloads it.
  EXPECT_EQ(GetModuleHandleA((backslashed(program_dir()) + "\\pel_testmod.DLL").c_str()), m);
  EXPECT_EQ(GetModuleHandleW(u"pel_testmod.dll"), m);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
  // On Windows a null name means the program itself; here it gives no handle.
  EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
}

TEST(WinModule, BadHandlesAreRefused) {
  // The address of a local variable is a valid pointer but no module, so a non-null handle is not
  // enough to be accepted.
  int notAModule = 0;
  HMODULE bogus = reinterpret_cast<HMODULE>(&notAModule);
  EXPECT_FALSE(FreeLibrary(bogus));
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(bogus, "pel_testmod_answer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(nullptr));
  // Null gets ERROR_INVALID_PARAMETER, while an unknown non-null handle gets ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetProcAddress(nullptr, "pel_testmod_answer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinModule, FailedLoadsSetTheLastError) {
  TempDir tmp;
  ASSERT_TRUE(tmp.ok());
  std::ofstream(tmp / "notamodule.so") << "plain text";

  struct Case {
    std::string name;
    DWORD error;
  };
  // A missing folder, or a plain file standing where a folder should be, is a path error; a
  // missing file in an existing folder is a module error. "notamodule.dll" leads to the text file
  // written above, which exists but cannot be loaded, and counts as a missing module too.
  const Case cases[] = {
      {tmp / "missing.dll", ERROR_MOD_NOT_FOUND},
      {tmp / "nofolder/missing.dll", ERROR_PATH_NOT_FOUND},
      {tmp / "notamodule.so/x.dll", ERROR_PATH_NOT_FOUND},
      {tmp / "notamodule.dll", ERROR_MOD_NOT_FOUND},
      {"pel_no_such_module.dll", ERROR_MOD_NOT_FOUND},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Fails once more on a file that exists, so the text read next belongs to a load that got as far
  // as that file.
  EXPECT_EQ(LoadLibraryA((tmp / "notamodule.dll").c_str()), nullptr);
  EXPECT_NE(std::string(pel_module_error_text()), "");
}

TEST(WinModule, FileNameTruncatesLikeWindows) {
  HMODULE m = LoadLibraryA("pel_testmod.dll");
  ASSERT_NE(m, nullptr);
  const std::string full = program_dir() + "/pel_testmod.so";
  const DWORD len = static_cast<DWORD>(full.size());

  struct Case {
    DWORD size;
    DWORD answer;
    DWORD error;
  };
  // With size len the answer is len, the same as for a whole name in len + 1, so the last error is
  // what tells a cut name from a full one.
  const Case cases[] = {
      {len + 1, len, ERROR_SUCCESS},
      {len, len, ERROR_INSUFFICIENT_BUFFER},
      {5, 5, ERROR_INSUFFICIENT_BUFFER},
      {1, 1, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // One '#' more than the size handed over, to show a write past the end.
    std::string buf(c.size + 1, '#');
    EXPECT_EQ(GetModuleFileNameA(m, buf.data(), c.size), c.answer);
    EXPECT_EQ(GetLastError(), c.error);
    // One place goes to the terminator: size 5 keeps 4 characters and size 1 keeps none. Size 0
    // would wrap around here, so it is tested apart below.
    const size_t kept = std::min<size_t>(c.size - 1, full.size());
    EXPECT_EQ(std::string(buf.c_str()), full.substr(0, kept));
    EXPECT_EQ(buf[c.size], '#');  // nothing written past the given size
  }
  char one = '#';
  EXPECT_EQ(GetModuleFileNameA(m, &one, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(one, '#');
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(WinError, LastErrorIsPerThread) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  // Starts as something other than ERROR_SUCCESS, so the check fails if the thread never stored
  // its answer.
  DWORD seen = 1;
  std::thread([&] {
    seen = GetLastError();
    SetLastError(ERROR_INVALID_PARAMETER);
  }).join();
  // A new thread starts without an error, and the one it sets stays its own.
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

}  // namespace
