// The libraries the installer core binds at run time: what a missing,
// incomplete or unsafe library gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "bindings/devdata_dll.h"
#include "bindings/dll_cms.h"
#include "bindings/tvq_dll.h"
#include "core_test_util.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

// Forms the path only and does not look for the file, so a name such as "none.so" can serve as the
// missing library.
std::string module(const std::string& name) { return std::string(PEL_SETUPCORE_TEST_MODULES) + "/" + name; }

// A copy of a test library in a folder of the test's own, with the mode given.
std::string copyWithMode(const TempDir& dir, const std::string& name, mode_t mode) {
  // `name` may hold a subfolder, which must already exist, while the source is found by its file
  // name alone: "open/setupcore_vdm.so" is copied from the module "setupcore_vdm.so".
  const std::string to = dir / name;
  std::filesystem::copy_file(module(std::filesystem::path(name).filename()), to,
                             std::filesystem::copy_options::overwrite_existing);
  // Set explicitly, as chmod is not subject to the umask and the mode arrives whole, group write
  // bit included.
  chmod(to.c_str(), mode);
  return to;
}

// A loaded library shows by the 0 from init and refresh; the command string is expected to give -1
// in all three rows.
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
  // Put down as ".so" while the second row asks for ".dll" behind a backslash, so a successful
  // load shows that the Windows name was translated.
  copyWithMode(dir, "setupcore_vdm.so", 0755);
  std::filesystem::create_directories(dir / "open");
  // The group's write bit is what sets this copy apart from the 0755 one, which must load. The
  // path is filled in here because the table was built before the copy existed.
  cases[2].path = copyWithMode(dir, "open/setupcore_vdm.so", 0775);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTvqDll tvq(u16(c.path));
    VDMHANDLE handle = nullptr;
    EXPECT_EQ(tvq.VDMInit(&handle), c.init);
    // The calls go on after a failed init, so that each must answer for itself when no library is
    // bound.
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
    // Called for unbound rows too, where it must return zero and leave `value` at 0. When bound,
    // 1673 is expected to give 1674, so the answer can only have come from the library.
    EXPECT_EQ(devdata.GetValue(devdata.InitializeExW(u"P", 0), 1673, &value) != FALSE, c.bound);
    EXPECT_EQ(value, c.bound ? 1674u : 0u);
  }
}

TEST(CoreBindings, ColourManagementThroughTheBuiltInModule) {
  // "MSCMS" is the platform's own module: bound without any file.
  CDllCms cms;
  WCHAR folder[260];
  // GetColorDirectoryW takes the size in bytes, not characters.
  DWORD size = sizeof folder;
  EXPECT_TRUE(cms.IsLoaded());
  // ASSERT rather than EXPECT: `folder` is uninitialised and must not be read when the call fails.
  ASSERT_TRUE(cms.GetColorDirectoryW(nullptr, folder, &size));
  const std::u16string path(reinterpret_cast<const char16_t*>(folder));
  EXPECT_TRUE(path.ends_with(u"/spool/drivers/color")) << std::string(path.begin(), path.end());
  EXPECT_FALSE(cms.AssociateColorProfileWithDeviceW(nullptr, u"p.icm", u"No Such Printer"));
}

// A library the driver INI names that fails the trust check leaves a trace
// line with its path and the reason; a trusted one leaves none.
TEST(CoreBindings, RefusedLibrariesAreTracedWithTheReason) {
  // In `why`, '@' stands for the test's temporary folder, whose path is known only inside the loop
  // and is put in before the comparison.
  struct Case {
    const char* name;
    bool devdata;     // else the management library
    const char* file;  // below the test's folder
    std::string why;   // empty: loaded, nothing traced
  } cases[] = {
      {"management library in a folder others may write", false, "open/setupcore_vdm.so",
       "folder @/open is writable by group or others"},
      {"management library writable by its group", false, "own/setupcore_vdm.so",
       "@/own/setupcore_vdm.so: is writable by group or others"},
      {"device-data library through a link", true, "link/setupcore_devdata_full.so",
       "@/link/setupcore_devdata_full.so: not a regular file"},
      {"a trusted device-data library", true, "safe/setupcore_devdata_full.so", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so the log read at the end holds no lines of an earlier one.
    TempDir dir;
    std::filesystem::create_directories(dir / "host");
    coretest::writeFile(dir / "pelmn.ini", "[Logging]\nLogEnabled=ON\n");
    std::u16string ini = u16(dir / "pelmn.ini");
    // The trace is looked for beside this program path: "host/pelinstall" leads to
    // "host/log/sclg.log".
    CTraceLog trace(&ini, u16(dir / "host/pelinstall"));
    const std::string folder = std::filesystem::path(dir / c.file).parent_path();
    std::filesystem::create_directories(folder);
    // The first part of the path picks the set-up: "link/" makes a symbolic link to the built
    // module, "own/" a copy with mode 0775, "open/" and "safe/" a copy with mode 0755.
    if (std::string(c.file).rfind("link/", 0) == 0) {
      std::filesystem::create_symlink(module("setupcore_devdata_full.so"), dir / c.file);
    } else {
      copyWithMode(dir, c.file, std::string(c.file).rfind("own/", 0) == 0 ? 0775 : 0755);
    }
    // Here the folder, not the file, is writable by others. It takes a chmod, since the umask can
    // hold those bits back when a folder is created.
    if (std::string(c.file).rfind("open/", 0) == 0) chmod(folder.c_str(), 0777);
    // The INI names the library by its Windows name.
    const std::u16string path = u16(folder + "\\" + std::filesystem::path(c.file).stem().string() + ".dll");
    bool loaded = false;
    if (c.devdata) {
      CDevdataDll devdata(&trace);
      loaded = devdata.Load(path);
    } else {
      CTvqDll tvq(path, &trace);
      loaded = tvq.Load();
    }
    EXPECT_EQ(loaded, c.why.empty());
    const std::string log = read_file(dir / "host/log/sclg.log");
    if (c.why.empty()) {
      EXPECT_EQ(log, "");
      // Must leave before the replacement below: an empty `why` has no '@', and replace() at npos
      // would throw.
      continue;
    }
    std::string why = c.why;
    why.replace(why.find('@'), 1, dir.path());
    // The line names the library as it was asked for, ending in ".dll", while a reason that names
    // the file has the ".so" actually examined. Searching for a part leaves room for whatever else
    // the log line holds.
    EXPECT_NE(log.find(coretest::u8(path) + " is not loaded: " + why + "\r\n"), std::string::npos) << log;
  }
}

}  // namespace
