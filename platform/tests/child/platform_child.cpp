// Child process for the platform tests: runs one registry job in a process
// of its own and prints what each call answered.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winreg.h"

namespace {

std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// add KEY NAME COUNT: adds 1 to the DWORD value COUNT times, each a fresh
// open, read and write as separate processes would do it.
int add(const char* keyName, const char* valueName, int count) {
  const std::u16string key = wide(keyName), name = wide(valueName);
  for (int i = 0; i < count; ++i) {
    HKEY k;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
      return 2;
    DWORD v = 0, size = sizeof v;
    LONG r = RegQueryValueExW(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) return 3;
    ++v;
    if (RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) != ERROR_SUCCESS)
      return 4;
    RegCloseKey(k);
  }
  return 0;
}

// probe KEY: what a user who does not own the machine hive may do.
int probe(const char* keyName) {
  const std::u16string key = wide(keyName);
  HKEY k = nullptr;
  std::printf("open_read=%ld\n", static_cast<long>(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k)));
  DWORD v = 0, size = sizeof v;
  std::printf("query=%ld\n", static_cast<long>(RegQueryValueExW(k, u"Value", nullptr, nullptr,
                                                                reinterpret_cast<BYTE*>(&v), &size)));
  std::printf("set_read_handle=%ld\n",
              static_cast<long>(RegSetValueExW(k, u"Value", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4)));
  RegCloseKey(k);
  HKEY w = nullptr;
  std::printf("open_write=%ld\n", static_cast<long>(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_WRITE, &w)));
  std::printf("create=%ld\n", static_cast<long>(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Other", 0, nullptr, 0,
                                                                KEY_ALL_ACCESS, nullptr, &w, nullptr)));
  std::printf("set_root=%ld\n", static_cast<long>(RegSetValueExW(HKEY_LOCAL_MACHINE, u"X", 0, REG_DWORD,
                                                                 reinterpret_cast<BYTE*>(&v), 4)));
  std::printf("delete=%ld\n", static_cast<long>(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str())));
  HKEY u = nullptr;
  std::printf("user_create=%ld\n", static_cast<long>(RegCreateKeyExW(HKEY_CURRENT_USER, u"Mine", 0, nullptr, 0,
                                                                     KEY_ALL_ACCESS, nullptr, &u, nullptr)));
  std::printf("user_set=%ld\n",
              static_cast<long>(RegSetValueExW(u, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4)));
  RegCloseKey(u);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "add") == 0) return add(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 3 && std::strcmp(argv[1], "probe") == 0) return probe(argv[2]);
  std::fprintf(stderr, "usage: platform_child add KEY NAME COUNT | probe KEY\n");
  return 64;
}
