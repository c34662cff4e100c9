#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "lu/dll.h"
#include "lu_test.h"

namespace {

TEST(Dll, RecoveryStandInLogsItsCalls) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  ::setenv("PELRECOVER_LOG", (d / "recover.log").c_str(), 1);
  {
    CDllPDRecover recover;
    ASSERT_TRUE(recover.IsLoaded());
    EXPECT_EQ(recover.CheckAndRecover(1, 0, 0, 0x1234, u"Wide"), 1);
    EXPECT_EQ(recover.DeleteBackupReg(1, 2, 3, u"Wide"), 1);
  }
  ::unsetenv("PELRECOVER_LOG");
  EXPECT_EQ(read_file(d / "recover.log"), "CheckAndRecover\t1\t0\t0\t4660\tWide\nDeleteBackupReg\t1\t2\t3\tWide\n");
}

TEST(Dll, MissingOrUntrustedLibrariesStayUnloaded) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  {
    CDllDizev none(w(d / "peldevdata.dll").c_str());
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(none.Initialize(1, 2));
    WCHAR name[8] = u"x";
    EXPECT_FALSE(none.GetProfileName(false, name, 8));
  }
  // Another user's writable copy of a library is not loaded.
  std::filesystem::copy_file(bin_folder() + "/Pelrecover32.so", d / "peldevdata.so");
  ASSERT_EQ(::chmod((d / "peldevdata.so").c_str(), 0775), 0);
  CDllDizev writable(w(d / "peldevdata.dll").c_str());
  EXPECT_FALSE(writable.IsLoaded());
  ASSERT_EQ(::chmod((d / "peldevdata.so").c_str(), 0755), 0);
  CDllDizev trusted(w(d / "peldevdata.dll").c_str());
  EXPECT_TRUE(trusted.IsLoaded());
  EXPECT_FALSE(trusted.Initialize(1, 2));  // it has no device-data functions

  CDllSvrapi svrapi;
  EXPECT_FALSE(svrapi.IsLoaded());
  CDllWow64 wow;
  wow.Disable();
  wow.Revert();
  CDllSpooler spooler;
  EXPECT_NE(spooler.InstallPrinterDriverFromPackageW(nullptr, u"x.inf", u"d", u"e", 0), 0);
}

// The system libraries the tools bind by name are the platform's built-in
// modules: no file of theirs is needed, and a function the platform lacks
// fails the call rather than the load.
TEST(Dll, SystemLibrariesAreThePlatforms) {
  CDllSetupapi setupapi;
  EXPECT_TRUE(setupapi.IsLoaded());
  WCHAR name[TZLU_MAX_PATH] = u"";
  EXPECT_FALSE(setupapi.SetupCopyOEMInfW(u"/none.inf", nullptr, 1, 0, name, TZLU_MAX_PATH, nullptr, nullptr));
  CDllSpoolss spoolss;
  EXPECT_TRUE(spoolss.IsLoaded());
  EXPECT_NE(spoolss.InstallPrinterDriverFromPackageW(nullptr, u"x.inf", u"d", u"e", 0), 0);
  CDllCms mscms;
  EXPECT_TRUE(mscms.IsLoaded());
  CDllSvrapi svrapi;
  EXPECT_FALSE(svrapi.IsLoaded());
}

}  // namespace
