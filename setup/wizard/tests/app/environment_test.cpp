// The environment checks, the single-instance lock and the wizard's log,
// against a temporary state root and temporary folder.
#include "app/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/setuputilityapp.h"
#include "config/inifile.h"
#include "platform/regtypes.h"
#include "platform/winerror.h"
#include "platform/winreg.h"
#include "apptest.h"
#include "testdir.h"

namespace {

// A state root and temporary folder of the test's own, a configuration of
// its own, and the application's log and switches as they were.
class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PEL_ROOT", (dir.path() + "/root").c_str(), 1);
    setenv("TMPDIR", dir.path().c_str(), 1);
    std::filesystem::create_directories(dir.path() + "/root");
    gINIFile = &ini;
    saved_ = {theApp.m_strLogPath, theApp.m_strMarkerLogPath, theApp.m_strModuleDir, theApp.m_strExeName};
  }
  void TearDown() override {
    gINIFile = nullptr;
    theApp.m_strLogPath = saved_[0];
    theApp.m_strMarkerLogPath = saved_[1];
    theApp.m_strModuleDir = saved_[2];
    theApp.m_strExeName = saved_[3];
    theApp.m_bMarkerLog = theApp.m_bCmdLineLog = FALSE;
    theApp.m_nResultCode = 0;
    unsetenv("PEL_ROOT");
    unsetenv("TMPDIR");
  }
  void SetDword(const char16_t* key, const char16_t* name, DWORD value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(key), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, reinterpret_cast<LPCWSTR>(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }

  TestDir dir;
  CINIFile ini;
  std::vector<std::u16string> saved_;
};

TEST_F(Environment, OneInstancePerUserAndName) {
  EXPECT_EQ(Narrow(InstanceLockFileName(u"Global\\Pel Setup/x")), "Global_Pel_Setup_x.lock");
  EXPECT_EQ(Narrow(InstanceLockFileName(u"..")), "...lock");

  CInstanceLock first = CreateSingleInstanceMutex(u"PelSetup", 26);
  ASSERT_TRUE(first);
  const std::string folder = dir.path() + "/root/users/" + std::to_string(geteuid());
  std::string file;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) file = entry.path();
  EXPECT_TRUE(file.ends_with("PelSetup.lock")) << file;
  struct stat st;
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(CreateSingleInstanceMutex(u"PelSetup", 26));  // the same name is held
  // Another temporary folder is the same user and session all the same.
  for (const std::string& other : {dir.path() + "/other", std::string("/tmp")}) {
    std::filesystem::create_directories(other);
    setenv("TMPDIR", other.c_str(), 1);
    EXPECT_FALSE(CreateSingleInstanceMutex(u"PelSetup", 26)) << other;
  }
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_TRUE(CreateSingleInstanceMutex(u"Other", 26));       // another name is not
  EXPECT_FALSE(CreateSingleInstanceMutex(u"Other2", 0));      // no OS code, no lock
  first.Release();
  EXPECT_TRUE(CreateSingleInstanceMutex(u"PelSetup", 26));

  // A link in the lock's place is never followed.
  const std::string link = file.substr(0, file.size() - std::string("PelSetup.lock").size()) + "Linked.lock";
  std::filesystem::create_symlink(dir.path() + "/elsewhere", link);
  EXPECT_FALSE(CreateSingleInstanceMutex(u"Linked", 26));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/elsewhere"));
}

// Another process of the same user is refused while the lock is held, and
// gets it once the application lets it go.
TEST_F(Environment, SecondInstanceWaitsForReleaseResources) {
  auto childGetsLock = [] {
    const pid_t child = fork();
    if (child == 0) _exit(CreateSingleInstanceMutex(u"PelSetup", 26) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  ini.m_strMutexName = u"PelSetup";
  theApp.ReacquireInstanceMutex();
  ASSERT_TRUE(theApp.m_hInstanceMutex);
  EXPECT_FALSE(childGetsLock());
  gINIFile = nullptr;  // ReleaseResources deletes the configuration: this one is the test's
  theApp.ReleaseResources();
  EXPECT_FALSE(theApp.m_hInstanceMutex);
  EXPECT_TRUE(childGetsLock());
}

TEST_F(Environment, WebPackSystemAndBitness) {
  // This system is 64-bit and later than Windows 8 to the checks.
  ASSERT_TRUE(IsWow64());
  const struct {
    DWORD mask;
    int osType;
    BOOL supported;
  } rows[] = {{0x1, 0, TRUE}, {0x1, 2, TRUE}, {0x1, 1, FALSE}, {0x10, 1, TRUE}, {0x11, 2, TRUE}};
  for (const auto& row : rows) {
    ini.m_dwWebPackDriverMask = row.mask;
    ini.m_nWebPackOSType = row.osType;
    EXPECT_EQ(IsWebPackEnvironmentSupported(), row.supported) << row.mask << " " << row.osType;
    EXPECT_EQ(theApp.m_vecDriverKinds.at(0), row.mask);
  }
}

TEST_F(Environment, NetFrameworkFromTheRegistryStandIn) {
  EXPECT_TRUE(theApp.IsNetFrameworkInstalled());  // no model
  ini.m_mapModels[u"Model A"].m_bCheckNetFramework = FALSE;
  EXPECT_TRUE(theApp.IsNetFrameworkInstalled());
  ini.m_mapModels[u"Model A"].m_bCheckNetFramework = TRUE;
  EXPECT_FALSE(theApp.IsNetFrameworkInstalled());  // nothing written
  const char16_t client[] = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
  const char16_t full[] = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full";
  SetDword(client, u"Install", 1);
  SetDword(client, u"Release", 379892);
  EXPECT_FALSE(theApp.IsNetFrameworkInstalled());
  SetDword(full, u"Install", 1);
  SetDword(full, u"Release", 379893);
  EXPECT_TRUE(theApp.IsNetFrameworkInstalled());
  EXPECT_EQ(Narrow(theApp.m_strNetFrameworkVersion), "4.5.2");

  // The integrated utility's INI raises the bar and names the version.
  theApp.m_strModuleDir = Wide(dir.path() + "/");
  dir.Write("util/tool.ini", "");
  std::filesystem::create_directories(dir.path() + "/util");
  dir.Write("util/tool.ini", "[NETFRAMEWORK]\nVersion=4.8\n[NETFRAMEWORKCHECK]\nNumber=528040\n");
  ini.m_vecIntergratedUtilitySource = {{0, u"util"}};
  ini.m_strIntergratedUtilityIniFileName = u"tool.ini";
  EXPECT_FALSE(theApp.IsNetFrameworkInstalled());
  EXPECT_EQ(Narrow(theApp.m_strNetFrameworkVersion), "4.8");
}

TEST_F(Environment, WirelessConfigurationSwitch) {
  EXPECT_FALSE(SetWcnDisableUPnP());  // no key
  EXPECT_FALSE(ClearWcnDisableUPnP());
  const char16_t key[] = u"SYSTEM\\CurrentControlSet\\services\\wcncsvc\\Parameters";
  SetDword(key, u"Other", 0);
  EXPECT_TRUE(ClearWcnDisableUPnP());  // absent is fine
  EXPECT_TRUE(SetWcnDisableUPnP());
  DWORD value = 0, size = sizeof value;
  EXPECT_TRUE(ReadRegistryValue32(key, u"DisableUPnP", nullptr, reinterpret_cast<BYTE*>(&value), &size));
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(ClearWcnDisableUPnP());
  EXPECT_FALSE(ReadRegistryValue32(key, u"DisableUPnP", nullptr, reinterpret_cast<BYTE*>(&value), &size));
}

TEST_F(Environment, MarkerFolderInPublicDocuments) {
  theApp.m_strExeName = u"pelsetup";
  const std::string marker = dir.path() + "/root/users/Public/Documents/pelsetup.logging";
  theApp.m_strMarkerLogPath = u"kept";
  EXPECT_EQ(theApp.GetMarkerLogPath(), u"");  // none
  EXPECT_EQ(theApp.m_strMarkerLogPath, u"kept");
  std::filesystem::create_directories(marker);
  chmod(marker.c_str(), 0777);
  EXPECT_EQ(theApp.GetMarkerLogPath(), u"");  // anyone could plant files there
  chmod(marker.c_str(), 0755);
  EXPECT_EQ(Narrow(theApp.GetMarkerLogPath()), marker + "/pelsetup.log");
  EXPECT_EQ(Narrow(theApp.m_strMarkerLogPath), marker + "/pelsetup.log");
}

TEST_F(Environment, ResultCodesAndLogLines) {
  theApp.m_strLogPath = Wide(dir.path() + "/wizard.log");
  // Logging off: WriteLog writes nothing, the result codes still do.
  pelsetup::TraceStream stream = theApp.OpenLog();
  EXPECT_FALSE(theApp.WriteLog(stream, TRUE, u"page %d", 8));
  theApp.SetResultCode(5);
  EXPECT_EQ(theApp.m_nResultCode, 5);
  theApp.SetResultCode(1603);
  theApp.SetResultCode(1618);
  ini.m_bLogEnabled = TRUE;
  EXPECT_TRUE(theApp.WriteLog(stream, FALSE, u"page %d", 8));
  // The command line's own line, in UTF-8, goes only to a log the command line named.
  EXPECT_FALSE(theApp.WriteCommandLineLog(stream, TRUE, u"Command line: %s ", u"x"));
  theApp.m_bCmdLineLog = TRUE;
  EXPECT_TRUE(theApp.WriteCommandLineLog(stream, FALSE, u"Command line: %s ", u"d\u00e9j\u00e0"));
  EXPECT_EQ(Unstamped(ReadFile(dir.path() + "/wizard.log")),
            "YYYY/MM/DD hh:mm:ss    Install fail: 1603\r\n"
            "YYYY/MM/DD hh:mm:ss    Install already running: 1618\r\n"
            "                       page 8\r\n"
            "                           Command line: d\xc3\xa9j\xc3\xa0  \r\n");
}

TEST_F(Environment, CommandLineLogLeavesTheCommunityOut) {
  const char* argv[] = {"pelsetup", "s", "cm", "pr1vate", "ip", "10.0.0.5", "na", "pr1vate-printer"};
  EXPECT_EQ(Narrow(CommandLineForLog(8, argv)), "pelsetup s cm  ip 10.0.0.5 na pr1vate-printer");
}

TEST_F(Environment, BitmapCacheKeepsAHundred) {
  CSetupUtilityApp::CachedBitmap saved[CSetupUtilityApp::kBitmapSlots];
  std::copy(std::begin(theApp.m_bitmapCache), std::end(theApp.m_bitmapCache), saved);
  HBITMAP fake = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(0x1000));
  for (int i = 0; i < CSetupUtilityApp::kBitmapSlots; ++i) theApp.m_bitmapCache[i] = {static_cast<UINT>(i + 1), fake};
  EXPECT_EQ(theApp.LoadCachedBitmap(100, 0, 0), fake);
  EXPECT_EQ(theApp.LoadCachedBitmap(101, 0, 0), nullptr);  // full: nothing is loaded
  std::copy(std::begin(saved), std::end(saved), theApp.m_bitmapCache);
  EXPECT_EQ(theApp.LoadCachedBitmap(1741, 0, 0), nullptr);  // no such resource here: no slot taken
  EXPECT_EQ(theApp.m_bitmapCache[0].id, 0u);
}

}  // namespace
