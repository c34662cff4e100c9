// The counting exports: installed printers of the listed models, by their
// driver names.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/printer_counting.h"
#include "engine/target_printer.h"
#include "platform/spool_store.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

// Both models name the same PCL driver, so one printer on it can match twice. FAX has a value in
// Model A and is present but empty in Model B, and HB stands in neither. The counts expected below
// rest on these differences, so a change here must be carried into the case table.
const char kIni[] =
    "[Setting]\nPrinter=P1,P2\nP1=Model A\nP2=Model B\n"
    "[Model A]\nPCL=PEL Shared PCL\nFAX=PEL A FAX\n"
    "[Model B]\nPCL=PEL Shared PCL\nFAX=\n";

// env is declared first because the initializer of ini calls env.dir().
struct Machine {
  RootEnv env;
  coretest::FakeSystem system;
  std::string ini = env.dir() / "cfg/pelmn.ini";
  Machine() {
    coretest::writeFile(env.root() + "/config/platform.ini", "[System]\nVersion=10.0\n");
    coretest::writeFile(ini, kIni);
  }
  // The driver is registered on first use and reused afterwards, so several printers may name the
  // same one. The ASSERT lines leave just this helper: the calling test runs on with the failure
  // recorded.
  void printer(const std::string& name, const std::string& driver) {
    const std::string src = env.dir() / ("src-" + driver);
    for (const char* f : {"pelrm.so", "pelui.so", "model.dat"}) coretest::writeFile(src + "/" + f, f);
    std::string error;
    if (!pel::SpoolStore::driver(driver)) {
      pel::SpoolDriver d;
      d.name = driver;
      d.driver_path = "pelrm.so";
      d.data_file = "model.dat";
      d.config_file = "pelui.so";
      ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
    }
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = driver;
    p.port = "FILE:";
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
};

TEST(CorePrinterCounting, PrintersOfTheListedModelsByDriverName) {
  Machine m;
  CTargetPrinter engine(m.system);
  CPrinterCounter counter(engine);
  const std::u16string ini = u16(m.ini);
  // No printers at all: 0 in all three.
  EXPECT_EQ(counter.GetPrinterNumber(ini.c_str(), u"PCL", TRUE), 0);
  EXPECT_EQ(counter.GetExistPrinterNumber(ini.c_str(), u"PCL", TRUE, 0), 0);
  EXPECT_EQ(counter.GetExistScannerNumber(ini.c_str(), u"SCAN"), 0);
  m.printer("Shared one", "pel shared pcl");  // the driver name in another case
  m.printer("Other", "Other Driver");
  struct Case {
    const char* what;
    const char16_t* key;
    BOOL tolerant;
    int count;
  };
  // With "Shared one" on the shared driver, PCL matches for Model A and again for Model B, which
  // gives 2; "Other" adds nothing. The empty FAX of Model B turns the answer into -1, not 0, while
  // the missing HB gives a plain 0.
  const Case cases[] = {{"two models of one driver count twice", u"PCL", TRUE, 2},
                        {"the same strictly", u"PCL", FALSE, 2},
                        {"an empty value", u"FAX", TRUE, -1},
                        {"a missing key", u"HB", FALSE, 0}};
  for (const auto& c : cases) EXPECT_EQ(counter.GetPrinterNumber(ini.c_str(), c.key, c.tolerant), c.count) << c.what;
  // The strict existing-printer count stops at the missing key too.
  EXPECT_EQ(counter.GetExistPrinterNumber(ini.c_str(), u"HB", FALSE, 1), 0);
  EXPECT_EQ(counter.GetExistPrinterNumber(ini.c_str(), u"FAX", FALSE, 1), -1);
  // The engine keeps the path given last.
  const std::u16string other = u16(m.env.dir() / "cfg/other.ini");
  coretest::writeFile(coretest::u8(other), kIni);
  // The count itself is ignored; the call is made for the path it leaves in the engine's tables.
  counter.GetPrinterNumber(other.c_str(), u"PCL", TRUE);
  EXPECT_EQ(engine.Tables().DriverIniPath(), other);
}

}  // namespace
