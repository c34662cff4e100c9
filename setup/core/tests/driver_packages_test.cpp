// The machine's two ways of installing a driver package, the driver store
// and the printer user-interface program, give the same driver folder, equal
// to what cabextract makes of the package.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>

#include "engine/core_system.h"
#include "engine/target_printer.h"
#include "platform/winerror.h"
#include "package_builder.h"

namespace fs = std::filesystem;
namespace sa = setupapi_test;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class CoreDriverPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sa::have_tool("gcab") || !sa::have_tool("cabextract")) GTEST_SKIP() << "gcab or cabextract missing";
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_TRUE(sa::make_package(dir_ / "pkg", sa::PackageKind::cabinet));
    entry_.driverName = u"PEL Wide 7905";
    entry_.infPath = wide(dir_ / "pkg/package.inf");
  }
  void TearDown() override { unsetenv("PEL_ROOT"); }
  // A spool root of its own for each way.
  std::string fresh_root(const std::string& name) {
    const std::string root = dir_ / name;
    fs::create_directories(root);
    setenv("PEL_ROOT", root.c_str(), 1);
    return root;
  }
  void expect_folder(const std::string& folder, const std::string& expected) {
    EXPECT_EQ(sa::listing(folder), sa::listing(expected));
    for (const auto& f : sa::listing(expected))
      EXPECT_EQ(sa::run("cmp -s '" + folder + "/" + f + "' '" + expected + "/" + f + "'"), 0) << f;
  }

  sa::TempFolder dir_;
  setupcore::DriverEntry entry_;
};

TEST_F(CoreDriverPackages, StoreAndPrintUiInstallTheSameDriver) {
  setupcore::CoreSystem& machine = setupcore::MachineCoreSystem();
  const std::string x64 = "/spool/drivers/x64/3/PEL Wide 7905", x86 = "/spool/drivers/W32X86/3/PEL Wide 7905";

  std::string root = fresh_root("store");
  EXPECT_EQ(machine.InstallFromDriverStore(entry_, false), 0);
  expect_folder(root + x64, dir_ / "pkg/expected/amd64");
  // The share's 32-bit driver goes up through the package upload.
  EXPECT_EQ(machine.InstallFromDriverStore(entry_, true), 0);
  expect_folder(root + x86, dir_ / "pkg/expected/x86");

  root = fresh_root("printui");
  EXPECT_EQ(machine.InstallByPrintUi(entry_, u"Windows x64"), 0);
  expect_folder(root + x64, dir_ / "pkg/expected/amd64");
  EXPECT_EQ(machine.InstallByPrintUi(entry_, u"Windows NT x86"), 0);
  expect_folder(root + x86, dir_ / "pkg/expected/x86");
}

// A run that fails, or a package without the driver, installs nothing and
// says so in the two ways' own failure codes.
TEST_F(CoreDriverPackages, FailuresAreReportedAndLeaveNoDriver) {
  setupcore::CoreSystem& machine = setupcore::MachineCoreSystem();
  const std::string root = fresh_root("failures");
  setupcore::DriverEntry unknown = entry_;
  unknown.driverName = u"PEL Wide 9999";
  EXPECT_EQ(machine.InstallByPrintUi(unknown, u"Windows x64"), static_cast<LONG>(0x88000000u));
  EXPECT_EQ(machine.InstallFromDriverStore(unknown, false), static_cast<LONG>(0x80000100u));
  setupcore::DriverEntry missing = entry_;
  missing.infPath = wide(dir_ / "none/package.inf");
  EXPECT_EQ(machine.InstallFromDriverStore(missing, false), static_cast<LONG>(0x80000100u));
  EXPECT_FALSE(fs::exists(root + "/spool/drivers/x64/3/PEL Wide 9999"));
  EXPECT_TRUE(machine.InstalledDrivers().empty());
}

// A package the spooler refuses does not stay staged, and the refusal's
// cause is left for the message; one staged before the call stays.
TEST_F(CoreDriverPackages, ARefusedPackageIsUnstagedWithItsCause) {
  setupcore::CoreSystem& machine = setupcore::MachineCoreSystem();
  const std::string root = fresh_root("refused");
  const auto staged = [&] {
    std::vector<std::string> found;
    for (const char* folder : {"/inf", "/spool/driverstore"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(root + folder, ec))
        if (e.path().extension() != ".lock") found.push_back(e.path().string());  // the store's lock stays
    }
    return found;
  };
  setupcore::DriverEntry unknown = entry_;
  unknown.driverName = u"PEL Wide 9999";
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(machine.InstallFromDriverStore(unknown, false), static_cast<LONG>(0x80000100u));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  EXPECT_TRUE(staged().empty()) << staged().front();

  ASSERT_EQ(machine.InstallFromDriverStore(entry_, false), 0);
  const std::vector<std::string> before = staged();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(machine.InstallFromDriverStore(unknown, false), static_cast<LONG>(0x80000100u));
  EXPECT_EQ(staged(), before);
}

// Staging a killed installation left goes when the next one starts, before
// it stages anything; a running process's staging stays.
TEST_F(CoreDriverPackages, AStartRemovesTheStagingOfKilledRuns) {
  const std::string root = fresh_root("killed");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string dead = std::to_string(child) + "-abcdef", live = std::to_string(::getppid()) + "-abcdef";
  const std::vector<std::string> killed = {root + "/spool/driverstore/.stage-" + dead,
                                           root + "/spool/drivers/x64/3/.staging-" + dead,
                                           root + "/spool/drivers/W32X86/3/.staging-" + dead};
  const std::vector<std::string> running = {root + "/spool/driverstore/.stage-" + live,
                                            root + "/spool/drivers/x64/3/.staging-" + live};
  for (const auto* list : {&killed, &running})
    for (const std::string& f : *list) {
      fs::create_directories(f);
      std::ofstream(f + "/package.inf") << "left";
    }
  fs::create_directories(dir_ / "host");
  setupcore::CTargetPrinter engine(setupcore::MachineCoreSystem(), wide(dir_ / "host/pelinstall"));
  std::vector<PhysicalPrinterInfo> physical;
  std::vector<LogicalPrinterInfo> logical;
  engine.InitializePrinterInfo(physical, logical, wide(dir_ / "pkg/none.ini").c_str(), 0);
  for (const std::string& f : killed) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : running) EXPECT_TRUE(fs::exists(f)) << f;
}

}  // namespace
