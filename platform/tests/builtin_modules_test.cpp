// System libraries bound by name are the platform's own: no file of their
// names is ever loaded, and their functions are the platform's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/iphlpapi.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winsock.h"
#include "platform/winwow64.h"
#include "root_env.h"

namespace {

// Rows spell the library names in different ways: bare, upper or mixed case, with .dll, or as a
// full Windows path. The expected address comes from the platform itself, directly or through a
// pel_*_proc lookup, so a match shows that GetProcAddress gave out that very function.
TEST(BuiltinModules, NamesInAnyFormGiveThePlatformsFunctions) {
  struct Case {
    const char* name;
    const char* function;
    FARPROC expected;
  } cases[] = {
      {"kernel32", "IsWow64Process", reinterpret_cast<FARPROC>(&IsWow64Process)},
      {"KERNEL32.DLL", "Wow64DisableWow64FsRedirection", reinterpret_cast<FARPROC>(&Wow64DisableWow64FsRedirection)},
      {"C:\\Windows\\System32\\Kernel32.dll", "GetProcAddress", reinterpret_cast<FARPROC>(&GetProcAddress)},
      {"ws2_32", "recvfrom", pel_winsock_proc("recvfrom")},
      {"WS2_32.DLL", "WSAStartup", pel_winsock_proc("WSAStartup")},
      {"Iphlpapi.dll", "GetAdaptersAddresses", pel_iphlpapi_proc("GetAdaptersAddresses")},
      {"IPHLPAPI", "ResolveIpNetEntry2", pel_iphlpapi_proc("ResolveIpNetEntry2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null here would equal a failed GetProcAddress below and let the comparison pass with
    // nothing found.
    ASSERT_NE(c.expected, nullptr);
    HMODULE m = LoadLibraryA(c.name);
    ASSERT_NE(m, nullptr) << pel_module_error_text();
    EXPECT_EQ(GetProcAddress(m, c.function), c.expected);
    // Cleared first, so the code read after the failed lookup must come from that lookup.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(m));
    // Still there after its last free.
    EXPECT_EQ(GetProcAddress(m, c.function), c.expected);
  }
  std::u16string wide = u"KeRnEl32.DlL";
  HMODULE k = LoadLibraryW(reinterpret_cast<const WCHAR*>(wide.c_str()));
  // Narrow and wide names in different case must give the same handle, not just one that works
  // alike.
  EXPECT_EQ(k, LoadLibraryA("kernel32"));
}

TEST(BuiltinModules, NoFileOfTheirNamesIsLoaded) {
  RootEnv env;
  // A module file named like a system library, and one whose name only
  // starts like one.
  const std::filesystem::path lib = env.dir() / "lib";
  std::filesystem::create_directories(lib);
  const std::filesystem::path testmod = program_folder() + "/pel_testmod.so";
  // All three are copies of one module that exports pel_testmod_answer, so whether that name
  // resolves tells a loaded file from a built-in.
  for (const char* copy : {"kernel32.so", "ws2_32.so", "kernel32x.so"})
    std::filesystem::copy_file(testmod, lib / copy);
  for (const char* name : {"kernel32.dll", "ws2_32", "kernel32"}) {
    SCOPED_TRACE(name);
    HMODULE m = LoadLibraryA((lib / name).c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetProcAddress(m, "pel_testmod_answer"), nullptr);
  }
  // The counter-check: this copy does load from the same folder, so the nulls above come from the
  // library names and not from an unusable module.
  HMODULE other = LoadLibraryA((lib / "kernel32x.dll").c_str());
  ASSERT_NE(other, nullptr) << pel_module_error_text();
  EXPECT_NE(GetProcAddress(other, "pel_testmod_answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(other));

  char path[4096];
  DWORD n = GetModuleFileNameA(LoadLibraryA("KERNEL32"), path, sizeof path);
  EXPECT_EQ(std::string(path, n), env.root() + "/kernel32.dll");
}

TEST(BuiltinModules, MadeUpHandlesAreRefused) {
  HMODULE k = LoadLibraryA("kernel32");
  ASSERT_NE(k, nullptr);
  // Next to a real built-in handle, but none.
  HMODULE bogus = reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(k) + 8);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(bogus, "IsWow64Process"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(FreeLibrary(bogus));
  WCHAR text[8];
  // The handle is good but has no string 1, so the error differs from the one the bad handle gave.
  // The 8 counts characters, not bytes.
  EXPECT_EQ(LoadStringW(k, 1, text, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

}  // namespace
