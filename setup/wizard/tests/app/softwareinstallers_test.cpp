// The model software's installer runners against the stand-in installers of
// the test medium: the exit codes and the Stockwatch result file they judge,
// the restart they report, the command lines, the language's installer,
// and the private folders they run in and leave nothing of.
#include "pages/softwareinstallers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/setuputilityapp.h"
#include "apptest.h"
#include "config/inifile.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "testdir.h"

namespace softwareinstallers {

namespace fs = std::filesystem;

class InstallersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    medium = dir.path() + "/medium/setup";
    fs::create_directories(dir.path() + "/medium");
    fs::copy(PEL_TEST_MEDIUM, medium, fs::copy_options::recursive);
    fs::create_directories(dir.path() + "/tmp");
    fs::create_directories(dir.path() + "/root/config");
    ::setenv("TMPDIR", (dir.path() + "/tmp").c_str(), 1);
    ::setenv("PEL_ROOT", (dir.path() + "/root").c_str(), 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    savedModuleDir = theApp.m_strModuleDir;
    // The module folder carries its trailing slash; the relative INI paths below, such as
    // ScanUtility\setup, are found under it, in the copy and not in the shared medium.
    theApp.m_strModuleDir = Wide(medium + "/");
    // Deleting null does nothing, so this works whether or not an earlier test left a
    // configuration behind.
    delete gINIFile;
    gINIFile = new CINIFile;
    CModelSetting& m = gINIFile->m_mapModels[u"PEL Wide 7905"];
    // Pairs of language id and path; id 0 serves a language that has no entry of its own.
    m.m_vecScanUtilityQSPath = {{0, u"ScanUtility\\setup"}};
    m.m_vecStockwatchQSPath = {{0, u"Stockwatch\\setup"}};
    gINIFile->m_vecIntergratedUtilitySource = {{0, u"IntegratedUtility"}};
    gINIFile->m_strIntergratedUtilityInstaller = u"IUSetup";
  }
  void TearDown() override {
    delete gINIFile;
    // Without the reset the next SetUp would delete the same object a second time.
    gINIFile = nullptr;
    theApp.m_strModuleDir = savedModuleDir;
    ::unsetenv("TMPDIR");
    ::unsetenv("PEL_ROOT");
  }
  // The stand-in's settings in one folder of the medium; it records its runs.
  void Behave(const std::string& folder, const std::string& settings) {
    // Opening the stream truncates the file, so a new call replaces the folder's earlier settings.
    // Non-empty settings must end in a newline, or the record= key would be glued to their last
    // line.
    std::ofstream(medium + "/" + folder + "/fakeinstaller.ini") << settings << "record=" << Record() << "\n";
  }
  std::string Record() const { return dir.path() + "/record.txt"; }
  // The per-user temporary folder, as the platform names it (inside this
  // test's own TMPDIR).
  static std::string UserTemp() {
    WCHAR temp[260] = {};
    // The call returns the length without the terminator, the needed size when the buffer is too
    // small, or 0 on failure. Outside 1 to 259 the result therefore stays empty.
    const DWORD n = GetTempPathW(260, temp);
    std::string out;
    if (n > 0 && n < 260) pel::utf16_to_utf8(std::u16string(temp, n), out);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
  }
  // What is left in the per-user temporary folder.
  std::vector<std::string> TempLeft() const {
    std::vector<std::string> left;
    const std::string temp = UserTemp();
    std::error_code ec;
    // With the error code a folder that does not exist yields an empty range instead of an
    // exception, so a temporary folder that was never made counts as clean.
    for (const auto& e : fs::directory_iterator(temp, ec)) left.push_back(e.path().filename().string());
    return left;
  }
  TestDir dir;
  std::string medium;
  std::u16string savedModuleDir;
};

TEST_F(InstallersTest, ExitCodesAndResultFiles) {
  using Runner = BOOL (*)(BOOL*);
  struct Row {
    const char* what;
    Runner runner;
    const char* folder;
    std::string settings;
    BOOL ok, restart;  // restart stays 7 when the runner fails
  } rows[] = {
      {"scan utility installed", &InstallScanUtility, "ScanUtility", "exit=0\n", TRUE, FALSE},
      {"scan utility wants a restart (3010 as 194)", &InstallScanUtility, "ScanUtility", "exit=194\n", TRUE, TRUE},
      {"scan utility fails", &InstallScanUtility, "ScanUtility", "exit=5\n", FALSE, 7},
      {"integrated utility installed", &InstallIntegratedUtility, "IntegratedUtility", "exit=0\n", TRUE, FALSE},
      {"integrated utility wants a restart", &InstallIntegratedUtility, "IntegratedUtility", "exit=194\n", TRUE, TRUE},
      {"integrated utility fails", &InstallIntegratedUtility, "IntegratedUtility", "exit=5\n", FALSE, 7},
      {"Stockwatch result 0", &InstallStockwatch, "Stockwatch", "exit=5\nresult_file=setup.log\nresult_code=0\n", TRUE,
       FALSE},
      {"Stockwatch exits 0 with result 5", &InstallStockwatch, "Stockwatch",
       "exit=0\nresult_file=setup.log\nresult_code=5\n", FALSE, 7},
      {"Stockwatch exits 0 without a result file", &InstallStockwatch, "Stockwatch", "exit=0\n", FALSE, 7},
      {"Stockwatch result that is no number", &InstallStockwatch, "Stockwatch",
       "exit=0\nresult_file=setup.log\nresult_code=Error\n", FALSE, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A record left from the previous row would hide an installer that never started.
    fs::remove(Record());
    Behave(row.folder, row.settings);
    // 7 is neither TRUE nor FALSE, so the comparison below also proves that a failing runner
    // leaves the flag alone.
    BOOL restart = 7;
    EXPECT_EQ(row.runner(&restart), row.ok);
    EXPECT_EQ(restart, row.restart);
    const std::string record = ReadFile(Record());
    EXPECT_NE(record.find("folder="), std::string::npos) << "the installer did not run";
    // Integrated utility and Stockwatch run from a fresh folder of their own,
    // gone afterwards; the scan utility runs from the medium.
    if (std::string(row.folder) == "ScanUtility") {
      EXPECT_NE(record.find("folder=" + medium + "/ScanUtility\n"), std::string::npos) << record;
    } else {
      const std::string prefix = std::string(row.folder) == "Stockwatch" ? "__Stockwatch." : "__IntergratedUtility.";
      // The folder name has to continue after the fixed prefix and its dot, below a folder that
      // bears the user's id.
      EXPECT_NE(record.find("/pel-" + std::to_string(::getuid()) + "/" + prefix), std::string::npos) << record;
    }
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
  }
}

// The record joins the arguments with '|', which shows where the command line was split: the
// quoted "a b" arrives as one argument. The first row sees the built-in parameters because it runs
// before the second row sets its own; such settings stay for the rest of the test.
TEST_F(InstallersTest, CommandLines) {
  struct Row {
    std::function<void()> before;
    BOOL (*runner)(BOOL*);
    const char* folder;
    std::string args;
  } rows[] = {
      {[] {}, &InstallScanUtility, "ScanUtility", "args=/s|/v /qn REBOOT=R\n"},
      {[] { gINIFile->m_mapModels.begin()->second.m_strScanUtilityQSParameter = u"/quiet \"a b\""; }, &InstallScanUtility,
       "ScanUtility", "args=/quiet|a b\n"},
      {[] {}, &InstallIntegratedUtility, "IntegratedUtility", "args=/silent|/norestart|ModeSilent=1\n"},
      {[] { gINIFile->m_mapModels.begin()->second.m_strStockwatchQSParameter = u"-s -f2\"x\""; }, &InstallStockwatch,
       "Stockwatch", "args=-s|-f2x\n"},
  };
  for (const Row& row : rows) {
    fs::remove(Record());
    Behave(row.folder, "exit=0\nresult_file=setup.log\nresult_code=0\n");
    row.before();
    BOOL restart = 0;
    row.runner(&restart);
    const std::string record = ReadFile(Record());
    EXPECT_NE(record.find(row.args), std::string::npos) << record;
  }
}

TEST_F(InstallersTest, TheUsersLanguageChoosesTheInstaller) {
  fs::create_directories(medium + "/ScanUtilityJa");
  fs::copy_file(medium + "/ScanUtility/setup", medium + "/ScanUtilityJa/setup");
  // 1041 is Japanese. The ja_JP pass must pick that entry, while de_DE has none and falls back to
  // language 0.
  gINIFile->m_mapModels.begin()->second.m_vecScanUtilityQSPath = {{0, u"ScanUtility\\setup"},
                                                                  {1041, u"ScanUtilityJa\\setup"}};
  Behave("ScanUtility", "exit=0\n");
  Behave("ScanUtilityJa", "exit=0\n");
  for (const char* lang : {"ja_JP.UTF-8", "de_DE.UTF-8"}) {
    fs::remove(Record());
    ::setenv("LANG", lang, 1);
    BOOL restart = 0;
    EXPECT_TRUE(InstallScanUtility(&restart));
    const std::string expected = std::string(lang)[0] == 'j' ? "/ScanUtilityJa\n" : "/ScanUtility\n";
    EXPECT_NE(ReadFile(Record()).find(expected), std::string::npos) << lang;
  }
}

TEST_F(InstallersTest, AFolderOfTheFixedNameIsNeitherUsedNorTouched) {
  // Someone else's folder of the old fixed name, holding a program that
  // would report success.
  const std::string temp = UserTemp();
  // The test plants folders and programs under this path, so it stops here unless the path starts
  // with the test's own folder.
  ASSERT_EQ(temp.rfind(dir.path(), 0), 0u) << temp;
  BOOL restart = 0;
  InstallScanUtility(&restart);  // makes the per-user folder
  for (const char* fixed : {"__IntergratedUtility", "__Stockwatch"}) {
    fs::create_directories(temp + "/" + fixed);
    fs::copy_file(medium + "/ScanUtility/setup", temp + "/" + fixed + "/IUSetup");
    std::ofstream(temp + "/" + fixed + "/fakeinstaller.ini") << "exit=0\nresult_file=setup.log\nresult_code=0\n";
    fs::copy_file(medium + "/ScanUtility/setup", temp + "/" + fixed + "/setup");
  }
  // The genuine installers are set to fail, by exit code 5 and by a missing result file, so a TRUE
  // below could only come from a planted program.
  Behave("IntegratedUtility", "exit=5\n");
  Behave("Stockwatch", "exit=0\n");
  EXPECT_FALSE(InstallIntegratedUtility(&restart));
  EXPECT_FALSE(InstallStockwatch(&restart));
  std::vector<std::string> left = TempLeft();
  // Directory iteration has no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"__IntergratedUtility", "__Stockwatch"}));
  EXPECT_TRUE(fs::exists(temp + "/__IntergratedUtility/IUSetup"));
}

TEST_F(InstallersTest, MissingInstallersFailAndLeaveNothing) {
  fs::remove(medium + "/IntegratedUtility/IUSetup");
  fs::remove(medium + "/Stockwatch/setup");
  fs::remove(medium + "/ScanUtility/setup");
  BOOL restart = 7;
  EXPECT_FALSE(InstallScanUtility(&restart));
  EXPECT_FALSE(InstallIntegratedUtility(&restart));
  EXPECT_FALSE(InstallStockwatch(&restart));
  // Here the source folder itself is absent, where the earlier calls lacked just the program
  // inside it.
  gINIFile->m_vecIntergratedUtilitySource = {{0, u"NoSuchFolder"}};
  EXPECT_FALSE(InstallIntegratedUtility(&restart));
  EXPECT_EQ(restart, 7);
  EXPECT_EQ(TempLeft(), std::vector<std::string>{});
  // With no configuration loaded the runners must return FALSE before they look up a model.
  // TearDown then deletes null, which does nothing.
  delete gINIFile;
  gINIFile = nullptr;
  EXPECT_FALSE(InstallScanUtility(&restart));
  EXPECT_FALSE(InstallIntegratedUtility(&restart));
  EXPECT_FALSE(InstallStockwatch(&restart));
}

}  // namespace softwareinstallers
