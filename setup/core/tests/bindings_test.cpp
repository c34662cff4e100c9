// The libraries the installer core binds at run time: what a missing,
// incomplete or unsafe library gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "bindings/devdata_dll.h"
#include "bindings/dll_cms.h"
#include "bindings/tvq_dll.h"
#include "core_test_util.h"
#include "temp_dir.h"

namespace {

using namespace setupcore;
using coretest::u16;

std::string module(const std::string& name) { return std::string(PEL_SETUPCORE_TEST_MODULES) + "/" + name; }

// A copy of a test library in a folder of the test's own, with the mode given.
std::string copyWithMode(const TempDir& dir, const std::string& name, mode_t mode) {
  const std::string to = dir / name;
  std::filesystem::copy_file(module(std::filesystem::path(name).filename()), to,
                             std::filesystem::copy_options::overwrite_existing);
  chmod(to.c_str(), mode);
  return to;
}

TEST(CoreBindings, ManagementLibrary) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    const char* name;
    std::string path;
    int32_t init, refresh, command;
  } cases[] = {
      {"missing library: every call -1", dir / "none\\pelmgmt.dll", -1, -1, -1},
      {"the library by its Windows name", dir.path() + "\\" + "setupcore_vdm.dll", 0, 0, -1},
      {"a library others may write is not loaded", "", -1, -1, -1},
  };
  copyWithMode(dir, "setupcore_vdm.so", 0755);
  std::filesystem::create_directories(dir / "open");
  cases[2].path = copyWithMode(dir, "open/setupcore_vdm.so", 0775);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTvqDll tvq(u16(c.path));
    VDMHANDLE handle = nullptr;
    EXPECT_EQ(tvq.VDMInit(&handle), c.init);
    EXPECT_EQ(tvq.VDMRefreshOptions(handle), c.refresh);
    EXPECT_EQ(tvq.VDMCommandString(handle, "CmdSetCommunityGetOption", "public"), c.command);
    EXPECT_EQ(tvq.LastResult(), -1);
    tvq.VDMUnInit(handle);  // missing: nothing happens
  }
}

TEST(CoreBindings, DeviceDataLibraryAllOrNothing) {
  struct Case {
    const char* name;
    std::string path;
    bool bound;
  } cases[] = {
      {"all ten functions", module("setupcore_devdata_full.so"), true},
      {"without SaveDataForUser", module("setupcore_devdata_partial.so"), false},
      {"missing", module("none.so"), false},
      {"no path", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDevdataDll devdata;
    EXPECT_EQ(devdata.Load(u16(c.path)), c.bound);
    EXPECT_EQ(devdata.IsLoaded(), c.bound);
    DWORD value = 0;
    EXPECT_EQ(devdata.GetValue(devdata.InitializeExW(u"P", 0), 1673, &value) != FALSE, c.bound);
    EXPECT_EQ(value, c.bound ? 1674u : 0u);
  }
}

TEST(CoreBindings, ColourManagementThroughTheBuiltInModule) {
  // "MSCMS" is the platform's own module: bound without any file.
  CDllCms cms;
  WCHAR folder[260];
  DWORD size = sizeof folder;
  EXPECT_TRUE(cms.IsLoaded());
  ASSERT_TRUE(cms.GetColorDirectoryW(nullptr, folder, &size));
  const std::u16string path(reinterpret_cast<const char16_t*>(folder));
  EXPECT_TRUE(path.ends_with(u"/spool/color")) << std::string(path.begin(), path.end());
  EXPECT_FALSE(cms.AssociateColorProfileWithDeviceW(nullptr, u"p.icm", u"No Such Printer"));
}

}  // namespace
