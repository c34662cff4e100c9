// Printer objects: unique names, the printer on its driver and port, shared
// when asked, its colour profile, and a failure table where each failure
// leaves nothing half-made.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>

#include "core_test_util.h"
#include "engine/printer_objects.h"
#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "platform/wintime.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::setText;
using coretest::textOf;
using coretest::u16;

// Gives the tests a store with one driver and one LPR port, a driver INI with a section per
// profile case, and real profiles in and around the colour folder. make() then succeeds with its
// defaults, and a test changes just the argument it is about.
class PrinterObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    const std::string src = env_.root() + "/driver-src";
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    pel::SpoolDriver d;
    d.name = "PEL Wide TIFF";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    pel::SpoolPort port;
    port.name = "IP_10.0.0.5";
    port.kind = "lpr";
    port.host = "10.0.0.5";
    port.port = 515;
    ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
    coretest::writeFile(env_.root() + "/driver.ini",
                        "[PEL Wide 7905]\nPrnICMName=PelWide.icm\n"
                        "[PEL Wide 2817]\nPrnICMName=noiccprofile\n"
                        "[PEL Wide Bad]\nPrnICMName=../PelWide.icm\n"
                        "[PEL Wide Sub]\nPrnICMName=sub/PelWide.icm\n"
                        "[PEL Wide Bare]\n");
    // The path must be set before make() is called, because the profile name is looked up in this
    // INI by model.
    tables_.SetDriverIniPath(u16(env_.root() + "/driver.ini"));
    // The driver installation puts the profile into the colour folder.
    const std::string color = env_.root() + "/spool/drivers/color";
    // This also makes spool/drivers, which the copy saved one level up needs.
    std::filesystem::create_directories(color);
    // The same valid profile is saved at three places. The names "../PelWide.icm" and
    // "sub/PelWide.icm" therefore point to files that exist, and a refusal must come from the name
    // and not from a missing file.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Profiles outside it too, which a name from the INI file must not reach.
    std::filesystem::create_directories(color + "/sub");
    for (const char* at : {"/PelWide.icm", "/../PelWide.icm", "/sub/PelWide.icm"})
      ASSERT_TRUE(cmsSaveProfileToFile(srgb, (color + at).c_str()));
    cmsCloseProfile(srgb);
  }
  // The variable belongs to the whole process, so a fake time left behind would reach later tests.
  void TearDown() override { ::unsetenv("PEL_FAKE_TIME"); }

  // The logical record is returned with the result because AddPrinterObject gets it by pointer and
  // writes the final printer and share names into it.
  struct Made {
    LONG result;
    LogicalPrinterInfo logical;
  };
  // The defaults describe a plain success: the driver and port from SetUp, connection type 1, and
  // version 61, with which no wait is expected. A share name that is not empty also sets bShared.
  Made make(const std::string& model, const std::string& name, uint32_t type = PELSETUP_DRIVER_TIFF,
            const std::string& share = "", int version = 61, uint32_t connection = 1,
            const std::string& port = "IP_10.0.0.5", const std::string& driver = "PEL Wide TIFF") {
    PhysicalPrinterInfo p = coretest::physical(model);
    p.dwConnectionType = connection;
    LogicalPrinterInfo l = coretest::logical(type, name);
    // The driver name reaches AddPrinterObject in szReserved, so a wrong name here is how the
    // table below makes AddPrinterW fail.
    setText(l.szReserved, driver);
    l.bShared = share.empty() ? 0 : 1;
    setText(l.szShareName, share);
    CPrinterObjects objects(version, 6, tables_, trace_);
    const LONG r = objects.AddPrinterObject(p, &l, u16(port));
    return {r, l};
  }

  RootEnv env_;
  // The order of these members counts: trace_ is built from a buffer inside tables_, so tables_
  // must be constructed before it and destroyed after it.
  CModelTables tables_{6, 100};
  CTraceLog trace_{tables_.DriverIniPathBuffer()};
};

TEST_F(PrinterObjectsTest, NamesAreMadeUniqueAndThePrinterSharedWithItsProfile) {
  Made first = make("PEL Wide 7905", "Wide", PELSETUP_DRIVER_TIFF, "WIDE");
  ASSERT_EQ(first.result, 0);
  auto p = pel::SpoolStore::printer("Wide");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->share_name, "WIDE");
  // The mask limits the check to these three bits, so other attributes may be set without failing
  // it.
  EXPECT_EQ(p->attributes & (PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST | PRINTER_ATTRIBUTE_ENABLE_BIDI),
            PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST | PRINTER_ATTRIBUTE_ENABLE_BIDI);
  auto data = pel::SpoolStore::printer_data("Wide");
  ASSERT_TRUE(data.count("ColorProfiles"));
  // The value is UTF-16 and ends in two NUL characters, as a list of strings does: 11 characters
  // and 2 terminators of 2 bytes make 26.
  EXPECT_EQ(data["ColorProfiles"]["Associated"].bytes, std::string("P\0e\0l\0W\0i\0d\0e\0.\0i\0c\0m\0\0\0\0\0", 26));

  struct Case {
    const char* what;
    std::string name, share;
    std::string nameAfter, shareAfter;
  };
  // The rows build on each other and must keep their order. "Wide" is taken by the first printer,
  // giving "Wide (1)", and the share "wide" clashes with "WIDE", giving "wide.1". "WIDE" then
  // meets both "Wide" and "Wide (1)", as case is ignored, and becomes "WIDE (2)". The last row
  // asks for a printer name that is by now a share name.
  const Case cases[] = {{"a printer's name", "Wide", "wide", "Wide (1)", "wide.1"},
                        {"another case of it", "WIDE", "", "WIDE (2)", ""},
                        {"a share name", "wide.1", "", "wide.1 (1)", ""}};
  for (const auto& c : cases) {
    // This model has "noiccprofile" as its profile name, so no profile file is needed and the rows
    // test names alone.
    Made m = make("PEL Wide 2817", c.name, PELSETUP_DRIVER_TIFF, c.share);
    EXPECT_EQ(m.result, 0) << c.what;
    EXPECT_EQ(textOf(m.logical.szPrinterName), c.nameAfter) << c.what;
    EXPECT_EQ(textOf(m.logical.szShareName), c.share.empty() ? "" : c.shareAfter) << c.what;
    EXPECT_TRUE(pel::SpoolStore::printer(c.nameAfter)) << c.what;
  }
  // A printer reached through another computer's share has no bidirectional support.
  ASSERT_EQ(make("PEL Wide 2817", "Shared", PELSETUP_DRIVER_TIFF, "", 61, 2).result, 0);
  EXPECT_FALSE(pel::SpoolStore::printer("Shared")->attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI);
}

TEST_F(PrinterObjectsTest, EachFailureIsClearAndLeavesNothingHalfMade) {
  struct Case {
    const char* what;
    std::string model;
    uint32_t type;
    std::string share;
    int version;
    std::string port, driver;
    LONG result;
    bool printerLeft;
    int64_t waitedMs;
  };
  const std::string longShare(230, 's');
  // Version 100 waits in steps of 3000 ms before it looks for the port: a port that is there from
  // the start still costs one step, and one that never appears costs 19, or 57000 ms. The rows
  // with version 61 do not wait. The last row uses the same bare section as the "no profile key"
  // row, so the driver type alone makes the difference.
  const Case cases[] = {
      {"the port never listed", "PEL Wide 7905", PELSETUP_DRIVER_TIFF, "", 100, "IP_10.9.9.9", "PEL Wide TIFF",
       CPrinterObjects::kPortNotListed, false, 19 * 3000},
      {"the port listed after the first wait", "PEL Wide 2817", PELSETUP_DRIVER_TIFF, "", 100, "IP_10.0.0.5",
       "PEL Wide TIFF", 0, true, 3000},
      {"AddPrinterW refused (no such driver)", "PEL Wide 7905", PELSETUP_DRIVER_TIFF, "", 61, "IP_10.0.0.5",
       "No Driver", CPrinterObjects::kPrinterFailed, false, 0},
      {"SetPrinterW refused (share name too long)", "PEL Wide 7905", PELSETUP_DRIVER_TIFF, longShare, 61,
       "IP_10.0.0.5", "PEL Wide TIFF", CPrinterObjects::kPrinterFailed, false, 0},
      {"no profile key", "PEL Wide Bare", PELSETUP_DRIVER_TIFF, "", 61, "IP_10.0.0.5", "PEL Wide TIFF",
       CPrinterObjects::kProfileKeyMissing, false, 0},
      {"a profile name stepping up", "PEL Wide Bad", PELSETUP_DRIVER_TIFF, "", 61, "IP_10.0.0.5", "PEL Wide TIFF",
       CPrinterObjects::kProfileFailed, false, 0},
      {"a profile name with a separator", "PEL Wide Sub", PELSETUP_DRIVER_TIFF, "", 61, "IP_10.0.0.5",
       "PEL Wide TIFF", CPrinterObjects::kProfileFailed, false, 0},
      {"PS_COLOR has no profile", "PEL Wide Bare", PELSETUP_DRIVER_PS_COLOR, "", 61, "IP_10.0.0.5", "PEL Wide TIFF",
       0, true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A name of its own keeps a row from being renamed, so the lookup by name below finds the
    // right printer. The numbers start at 1, which makes 6 and 7 the two rows with bad profile
    // names; a row put in before them shifts the numbers used after the loop.
    const std::string name = "Failure " + std::to_string(++n);
    // Comparing exact milliseconds works because the clock is held by PEL_FAKE_TIME and moves by
    // the waits of the tested code, not by the time the test takes.
    const int64_t before = pel_clock_unix_ms();
    Made m = make(c.model, name, c.type, c.share, c.version, 1, c.port, c.driver);
    EXPECT_EQ(m.result, c.result) << c.what;
    EXPECT_EQ(pel_clock_unix_ms() - before, c.waitedMs) << c.what;
    EXPECT_EQ(pel::SpoolStore::printer(name).has_value(), c.printerLeft) << c.what;
  }
  // The port of a printer deleted again stays.
  EXPECT_TRUE(pel::SpoolStore::port("IP_10.0.0.5"));
  // Nothing from outside the colour folder was associated.
  EXPECT_FALSE(pel::SpoolStore::printer_data("Failure 6").count("ColorProfiles"));
  EXPECT_FALSE(pel::SpoolStore::printer_data("Failure 7").count("ColorProfiles"));
}

}  // namespace
