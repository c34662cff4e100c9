// The plug-in's string table as a host's loader reads it beside pelprobe.so.
#include <gtest/gtest.h>

#include <string>

#include "platform/winmodule.h"
#include "probe_test_util.h"

namespace {

using namespace probe::testutil;

TEST(PluginStrings, InstallerLibraryNames) {
  const std::u16string module = u16(PEL_PROBE_MODULE_DIR "/pelprobe.dll");
  HMODULE strings = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(strings, nullptr);
  struct Case {
    UINT id;
    std::u16string text;
  } cases[] = {{665, u"pelsetupcore.dll"}, {666, u"pelunsetup.dll"}};
  for (const Case& c : cases) {
    WCHAR buffer[64];
    int n = LoadStringW(strings, c.id, buffer, 64);
    EXPECT_EQ(std::u16string(buffer, n > 0 ? n : 0), c.text) << c.id;
  }
  FreeLibrary(strings);
}

}  // namespace
