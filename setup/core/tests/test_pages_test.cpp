// The fax hand-off after printers are made: the fax setup tool's settings
// file and arguments (through the pelfaxsetup stand-in) and the date job.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core_test_util.h"
#include "engine/target_printer.h"
#include "engine/test_pages.h"
#include "platform/spool_store.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

// One test machine: a root, a medium with the model INI and the fax tool, and an installed driver.
// The member order matters: cfg and tool are built from env, so env must come before them.
struct Machine {
  RootEnv env;
  coretest::FakeSystem system;
  std::string cfg = env.dir() / "medium/cfg";
  std::string tool = env.dir() / "medium/fax tool \"x\"";  // a folder whose name has quotes and a blank
  Machine() {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
    coretest::writeFile(cfg + "/pelmn.ini", coretest::modelIni());
    std::filesystem::create_directories(tool);
    std::filesystem::copy_file(PEL_FAXSETUP_PROGRAM, tool + "/pelfaxsetup");
    const std::string src = env.dir() / "driver-src";
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    // Only the driver is registered here. Printers are left to printer(), which names this driver,
    // so a test chooses which entries of its work list exist in the spooler.
    pel::SpoolDriver d;
    d.name = "PEL A PCL";
    d.driver_path = "pelrm.so";
    d.data_file = "model.dat";
    d.config_file = "pelui.so";
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  // A failed ASSERT here ends this helper but not the test that called it.
  void printer(const std::string& name) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "PEL A PCL";
    p.port = "FILE:";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
};

// A work list of two PCL printers (one not made) and a fax printer.
void workList(Machine& m, CTargetPrinter& engine) {
  std::vector<PhysicalPrinterInfo> p = {coretest::physical("Model A")};
  std::vector<LogicalPrinterInfo> l = {coretest::logical(PELSETUP_DRIVER_PCL, "Plotter"),
                                       coretest::logical(PELSETUP_DRIVER_FAX, "Fax"),
                                       coretest::logical(PELSETUP_DRIVER_PCL, "Not made")};
  ASSERT_TRUE(engine.InitializePrinterInfo(p, l, u16(m.cfg + "/pelmn.ini").c_str(), 0));
  // This call builds the work list, so it has to follow InitializePrinterInfo. It counts all three
  // records, "Not made" too: an entry needs no printer in the spooler to be listed.
  ASSERT_EQ(engine.GetInstallNumber(1), 3);
}

TEST(CoreTestPages, TheFaxToolGetsItsSettingsFileAndOneArgument) {
  struct Case {
    const char* what;
    std::vector<std::string> made;
    std::string ini;
  };
  const Case cases[] = {
      {"one fax printer made", {"Plotter", "Fax"}, "[Logical Printer Name]\\r1=Plotter\\rNumber=1\\r"},
      {"none made", {}, "[Logical Printer Name]\\rNumber=0\\r"},
  };
  for (const auto& c : cases) {
    Machine m;
    for (const auto& name : c.made) m.printer(name);
    CTargetPrinter engine(m.system);
    workList(m, engine);
    // The log is compared whole below, so this old text must be gone by the time the tool reads
    // the file.
    coretest::writeFile(m.tool + "/pelfaxsetup.ini", "an old settings file");
    // The second text carries quotes, blanks and something like an option. It must arrive as the
    // single argument 1, with /x not split off as an argument of its own.
    ASSERT_TRUE(CTestPages(engine).ExecuteFaxSetupTool(u16(m.tool), u"a\" /x \"b")) << c.what;
    const std::string log = read_file(m.env.root() + "/pelfaxsetup.log");
    EXPECT_EQ(log, "arg 0: pelfaxsetup\narg 1: /l:a\" /x \"b\nini: " + c.ini + "\n") << c.what;
  }
  // No tool in the folder: it did not run.
  Machine m;
  CTargetPrinter engine(m.system);
  workList(m, engine);
  // The cfg folder holds the INI but no pelfaxsetup, so there is nothing to start.
  EXPECT_FALSE(CTestPages(engine).ExecuteFaxSetupTool(u16(m.cfg), u"x"));
}

TEST(CoreTestPages, TheDateJobGoesToEachFaxPrinter) {
  Machine m;
  m.printer("Plotter");
  m.printer("Fax");
  CTargetPrinter engine(m.system);
  workList(m, engine);
  CTestPages(engine).SendFaxParams(u"DATE=20260105");
  const auto jobs = pel::SpoolStore::jobs();
  ASSERT_EQ(jobs.size(), 1u);  // FILE: holds it: no output file was named
  // Of the two printers in the spooler, the job goes to Plotter, the same entry the settings file
  // lists.
  EXPECT_EQ(jobs[0].printer, "Plotter");
  // The document name is compared letter for letter, so its spelling here has to stay the one the
  // engine sends.
  EXPECT_EQ(jobs[0].document, "Initilize date information for FAX");
  // The UTF-16 text reaches the job as 13 single bytes, with no terminating null and no line end.
  EXPECT_EQ(read_file(pel::SpoolStore::job_bytes_path(jobs[0].id)), "DATE=20260105");
}

}  // namespace
