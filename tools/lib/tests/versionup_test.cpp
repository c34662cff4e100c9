/*
 * Covers the version-up step and the detection of the system. The version-up tests hand
 * TzLu_VersionUp a catalogue whose command line starts a fixture program, then check the result,
 * the library's exit code and the arguments that arrived. The detection tests set a version for
 * each row and compare the kind or the predicates.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "lu/sutini.h"
#include "lu_test.h"

namespace {

// One family whose version-up command line the test chooses.
class OneFamily final : public ITzLuINIData, public ITzLuModelFamily {
 public:
  // One object serves as the catalogue and as its only family: GetFamily(0) returns the object
  // itself. It lives on the test's stack, so Terminate and Release have nothing to free.
  explicit OneFamily(std::u16string command) : command_(std::move(command)) {}
  int Initialize(int) override { return 1; }
  int AddInfModels(const WCHAR*, int, const WCHAR* const*, int, int) override { return 0; }
  int64_t GetFamilyCount() override { return 1; }
  int GetSpecialFamily() override { return -1; }
  ITzLuModelFamily* GetFamily(int family) override { return family == 0 ? this : nullptr; }
  void Terminate() override {}
  int GetFamilyInfo(TZLU_FAMILYINFO* info) override {
    info->Family = 0;
    // Points into this object's own string, so the information is valid only while the OneFamily
    // lives.
    info->VersionUp = command_.c_str();
    info->Name1 = info->Name2 = u"";
    return 1;
  }
  int GetOsVersions(const WCHAR**) override { return 0; }
  int IsQrl2() override { return 0; }
  int IsiVqr() override { return 0; }
  int IsTIFF() override { return 1; }
  int IsZelfax() override { return 0; }
  int IsVPDL() override { return 0; }
  int IsQwProduct() override { return 0; }
  int IsQKV() override { return 0; }
  int GetUserPaperForm() override { return 1; }
  int64_t GetEntryCount() override { return 0; }
  ITzLuModelEntry* GetEntry(int64_t) override { return nullptr; }
  void Release() override {}

 private:
  std::u16string command_;
};

TEST(VersionUp, SilentExitCodesAndArgumentsAsWritten) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  const std::string program = bin_folder() + "/lu_fixture_program";
  struct Row {
    // The number passed to the program is not always the exit code kept: 2 and 3 both become 7,
    // while 4 stays 4. Only 0 makes the call return 1.
    int code;
    int exitCode;
    int result;
  } rows[] = {{0, 0, 1}, {2, 7, 0}, {3, 7, 0}, {4, 4, 0}};
  for (const Row& r : rows) {
    const std::string out = d / ("args" + std::to_string(r.code));
    // Quotes group blanks, a backslash before a quote makes it literal, and semicolons are
    // ordinary characters. A shell would have split the last argument at its semicolon.
    std::string line = "\"" + program + "\" \"" + out + "\" " + std::to_string(r.code) +
                       " \"a  b\" \"x;y\" \"q\\\"q\" plain;semi";
    OneFamily family(w(line));
    // 99 is no expected result, so every row proves that the call sets the code, including the 0
    // of success.
    TzLu_SetExitCode(99);
    EXPECT_EQ(TzLu_VersionUp(TRUE, 0, nullptr, 1033, &family), r.result) << r.code;
    EXPECT_EQ(TzLu_GetExitCode(), r.exitCode) << r.code;
    EXPECT_EQ(read_file(out), "a  b\nx;y\nq\"q\nplain;semi\n") << r.code;
  }
}

TEST(VersionUp, ProgramThatCannotStartLeavesSeven) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  // The quotes keep the blank inside the program name, so the failure comes from the missing file
  // and not from a split name.
  OneFamily family(w("\"" + (d / "missing program") + "\""));
  TzLu_SetExitCode(0);
  EXPECT_EQ(TzLu_VersionUp(TRUE, 0, nullptr, 1033, &family), 0);
  EXPECT_EQ(TzLu_GetExitCode(), 7);
  // No family: nothing changes.
  TzLu_SetExitCode(0);
  // GetFamily(5) returns null here. The call fails but leaves the exit code at 0, unlike a program
  // that cannot start.
  EXPECT_EQ(TzLu_VersionUp(TRUE, 5, nullptr, 1033, &family), 0);
  EXPECT_EQ(TzLu_GetExitCode(), 0);
}

TEST(OsKind, FromTheVersionSetting) {
  struct Row {
    const char* version;
    int kind;
  } rows[] = {{"4.0", TZLU_OS_NT40},      {"5.0", TZLU_OS_WIN2000}, {"5.2", TZLU_OS_WIN64},
              {"5.3", TZLU_OS_UNKNOWN},   {"6.1", TZLU_OS_WIN64},   {"10.0", TZLU_OS_WIN64}};
  // The rows expecting the 64-bit kind hold only where the kernel reports a 64-bit machine.
  if (run("uname -m").find("64") == std::string::npos) GTEST_SKIP() << "not a 64-bit system";
  for (const Row& r : rows) {
    VersionEnv v(r.version);
    EXPECT_EQ(TzLu_GetOS(), r.kind) << r.version;
  }
}

// The width is the system's, not the build's: the same program under a
// 32-bit personality (the kernel then names an i686 machine) answers kind 3.
TEST(OsKind, SystemWidthFromTheKernel) {
  if (run("uname -m").find("64") == std::string::npos) GTEST_SKIP() << "not a 64-bit system";
  if (run("setarch linux32 uname -m") != "i686\n") GTEST_SKIP() << "no 32-bit personality here";
  const std::string pellu = quoted(bin_folder() + "/pellu");
  struct Row {
    const char* version;
    const char* personality;
    std::string kind;
  } rows[] = {{"6.1", "", "4\n"}, {"6.1", "setarch linux32 ", "3\n"}, {"10.0", "setarch linux32 ", "3\n"},
              {"4.0", "setarch linux32 ", "2\n"}};
  for (const Row& r : rows) {
    // A personality applies to a newly started process, so the question goes to the pellu tool and
    // not to this one. Version 6.1 gives 4 normally and 3 under linux32; 4.0 gives 2 even there.
    VersionEnv v(r.version);
    EXPECT_EQ(run(std::string(r.personality) + pellu + " os"), r.kind) << r.personality << r.version;
  }
}

}  // namespace

namespace {

TEST(OsKind, VersionPredicates) {
  struct Row {
    // A version, optionally followed by a ProductType line. Server and domain controller both turn
    // 6.0 or 6.1 into the server answer and switch off the Vista or Windows 7 one. 10.0 is later
    // than Vista but matches none of the exact predicates.
    const char* settings;
    int vistaOrLater, vista, win7, server2008;
  } rows[] = {
      {"5.1", 0, 0, 0, 0},
      {"6.0", 1, 1, 0, 0},
      {"6.0\nProductType=server", 1, 0, 0, 1},
      {"6.1", 1, 0, 1, 0},
      {"6.1\nProductType=domaincontroller", 1, 0, 0, 1},
      {"10.0", 1, 0, 0, 0},
  };
  for (const Row& r : rows) {
    VersionEnv v(r.settings);
    EXPECT_EQ(TzLu_IsWinVistaOrLater() ? 1 : 0, r.vistaOrLater) << r.settings;
    EXPECT_EQ(TzLu_IsWinVista(), r.vista) << r.settings;
    EXPECT_EQ(TzLu_IsWin7(), r.win7) << r.settings;
    EXPECT_EQ(TzLu_IsWinServer2008(), r.server2008) << r.settings;
  }
}

TEST(Administrator, OwnerOfTheMachineHive) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  EXPECT_EQ(TzLu_IsUserAdministrator(), 1);
}

}  // namespace
