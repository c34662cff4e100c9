// The test job-monitor library installed machine-wide, as the maker's
// installer leaves it: the library in a folder of its own (owner and mode
// as the loader wants them) and that folder under both registry keys the
// loader reads. Its calls are logged to the file MONITOR_DOUBLE_LOG names.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/utf.h"
#include "platform/winreg.h"

inline void InstallMonitorDouble(const std::string& folder, const std::string& log) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(PEL_MONITOR_DOUBLE, folder + "/Quaylib64.so",
                             std::filesystem::copy_options::overwrite_existing);
  chmod((folder + "/Quaylib64.so").c_str(), 0755);
  std::u16string wide;
  pel::utf8_to_utf16(folder, wide);
  for (const auto& [key, value] : {std::pair<const char16_t*, const char16_t*>{u"SOFTWARE\\Corvane\\Relaydock",
                                                                                u"InstalledPath"},
                                   {u"SOFTWARE\\Corvane\\Trackmere\\Tmere", u"InstallDir"}}) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, key, &h), ERROR_SUCCESS);
    RegSetValueExW(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * 2));
    RegCloseKey(h);
  }
  setenv("MONITOR_DOUBLE_LOG", log.c_str(), 1);
}
