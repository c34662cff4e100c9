// The network utility library: bound from the host's ComDLL/SubDLL only
// when the file may be trusted, and our stand-in's answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/net_utility.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using probe::CNetUtilityBinding;

namespace {

TEST(NetUtility, BoundOnlyFromTheHostFolderWhenTrusted) {
  struct Row {
    const char* what;
    bool present;
    mode_t mode;
    bool loaded;
  };
  const Row rows[] = {{"present", true, 0755, true}, {"missing", false, 0, false}, {"others may change it", true, 0775, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    if (r.present) {
      fs::copy_file(PEL_NETAUX, dir / "setup/ComDLL/SubDLL/NetauxL.so");
      ::chmod((dir / "setup/ComDLL/SubDLL/NetauxL.so").c_str(), r.mode);
    }
    CNetUtilityBinding binding(probe::testutil::u16(dir / "setup/pelinstall"));
    EXPECT_EQ(binding.Loaded(), r.loaded);
    int result = -1;
    EXPECT_EQ(binding.GetIPInfo("169.254.1.2", "walnut", &result), r.loaded);
  }
}

TEST(NetUtility, StandInAnswersLinkLocalAndLogsNoCommunity) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  fs::create_directories(dir / "setup/ComDLL/SubDLL");
  fs::copy_file(PEL_NETAUX, dir / "setup/ComDLL/SubDLL/NetauxL.so");
  ::setenv("PEL_NETAUX_LOG", (dir / "calls").c_str(), 1);
  {
    CNetUtilityBinding binding(probe::testutil::u16(dir / "setup/pelinstall"));
    const std::pair<const char*, int> rows[] = {
        {"169.254.0.1", 32}, {"169.254.255.254", 32}, {"169.253.1.1", 0}, {"10.0.0.1", 0}, {"not an address", 0}};
    for (const auto& [address, want] : rows) {
      int result = -1;
      ASSERT_TRUE(binding.GetIPInfo(address, "walnut", &result));
      EXPECT_EQ(result, want) << address;
    }
  }
  ::unsetenv("PEL_NETAUX_LOG");
  std::stringstream calls;
  calls << std::ifstream(dir / "calls").rdbuf();
  EXPECT_EQ(calls.str(),
            "Netaux_GetIPInfo 169.254.0.1\nNetaux_GetIPInfo 169.254.255.254\nNetaux_GetIPInfo 169.253.1.1\n"
            "Netaux_GetIPInfo 10.0.0.1\nNetaux_GetIPInfo not an address\n");
}

TEST(NetUtility, FreeModuleCellClearsTheCell) {
  HMODULE module = LoadLibraryA(PEL_NETAUX);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(probe::FreeModuleCell(&module));
  EXPECT_EQ(module, nullptr);
  EXPECT_FALSE(probe::FreeModuleCell(&module));
}

}  // namespace
