// The installer core binding, the installation flow and the update flows
// against a recording core library of the tests' own and the uninstall
// stand-in, laid out in a host's "ComDLL/SubDLL/" as the plug-in finds them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "install/driver_install.h"
#include "install/driver_remote_install.h"
#include "install/install.h"
#include "install/update.h"
#include "platform/spool_store.h"
#include "printers/printer.h"
#include "probe_trace.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// Matches by plain text, so a name is also counted inside a longer one: "InitializePrinterInfo" is
// found in "InitializePrinterInfoWithArray" too. Tests rely on this or add a trailing space to
// rule it out.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class InstallFlow : public ::testing::Test {
 protected:
  // The variables and the control file have to be in place before a test loads the core library.
  // An empty control file leaves the core's calls at success; a test writes lines such as
  // "InstallPrinterDriver=10" to change one result.
  void SetUp() override {
    subdll_ = trace_.setup + "/ComDLL/SubDLL";
    host_ = u16(trace_.setup + "/pelinstall");
    coreLog_ = trace_.env.dir() / "core.log";
    control_ = trace_.env.dir() / "core.ctl";
    setenv("PEL_FAKE_CORE_LOG", coreLog_.c_str(), 1);
    setenv("PEL_FAKE_CORE_CONTROL", control_.c_str(), 1);
    writeFile(control_, "");
    ini_ = trace_.env.dir() / "medium/pelmn.ini";
    writeFile(ini_,
              "[Setting]\nPrinter=P1\nP1=Model A\n"
              "[Model A]\nOID_PRINTER=1.3.6.1.4.1.99.1\nPRINTERNAME_NET=PEL A\nPDL=PCL,PS_COLOR\nPCL=PEL A PCL\n"
              "PS_COLOR=PEL A PS\nWSD_SEARCH_TIMEOUT=10000\n");
  }
  // Environment variables belong to the whole process and would otherwise reach the tests that run
  // later.
  void TearDown() override {
    unsetenv("PEL_FAKE_CORE_LOG");
    unsetenv("PEL_FAKE_CORE_CONTROL");
  }
  // The source decides what the library can do, the name which binding finds it. An earlier copy
  // is overwritten, so a test can change libraries between cases.
  void library(const char* from, const std::string& name) {
    fs::copy_file(from, subdll_ + "/" + name, fs::copy_options::overwrite_existing);
  }
  std::string coreLog() const { return read_file(coreLog_); }
  // One network device with its PCL and PS printer objects, both selected.
  void lists(CPrinter& printer) {
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(printer.LoadModelFile(u16(ini_), u""));
    printer.SetTraceLog(&trace_.trace);
    printer.CreatePhysicalList(u"Model A", u"IP_192.0.2.5", u"192.0.2.5", 1, 1, u"");
    // This is a copy, so the device name takes effect only when SetPhysicalData writes the record
    // back.
    PhysicalPrinterInfo device = printer.PhysicalList().at(0);
    // The size of the literal includes its terminator, so the field ends properly after the name.
    std::memcpy(device.szDeviceName, u"PEL A", sizeof u"PEL A");
    printer.SetPhysicalData(0, device);
    ASSERT_EQ(printer.CreateLogicalListEx(0x3), 2u);
  }

  Trace trace_;
  std::string subdll_, coreLog_, control_, ini_;
  std::u16string host_;
};

// The binding that loads the library first owns it. A second one uses the same module without
// owning it, so it must notice when the owner has unloaded it and make no call through the old
// pointers.
TEST_F(InstallFlow, TheOwnerUnloadsAndTheOtherBindingStopsCalling) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  // Held by pointer so that the owner can go away while the other binding is still alive.
  auto owner = std::make_unique<CDriverInstall>(host_);
  owner->Init();
  CDriverInstall other(host_);
  other.Init();
  other.SetTraceLog(&trace_.trace);
  EXPECT_TRUE(owner->LoadedHere());
  EXPECT_FALSE(other.LoadedHere());
  EXPECT_EQ(other.GetInstallNumber(), 0);
  owner.reset();
  EXPECT_EQ(countOf(coreLog(), "unload"), 1);
  // Through a released module nothing is called: start line, no end line.
  EXPECT_EQ(other.GetInstallNumber(), 0);
  // Two calls were made on the binding and one reached the library, the one before the unload.
  EXPECT_EQ(countOf(coreLog(), "GetInstallNumber"), 1);
  EXPECT_EQ(countOf(trace_.Text(), "CDriverInstall::GetInstallNumber start"), 2);
  EXPECT_EQ(countOf(trace_.Text(), "CDriverInstall::GetInstallNumber end"), 1);
}

// A core library may export the array form, the plain form or both. The binding has to call
// exactly one of them, since two calls would hand over the printer lists twice.
TEST_F(InstallFlow, ArrayFormFirstPlainFormOnlyWithoutIt) {
  struct Case {
    const char* name;
    const char* module;
    const char* call;
  } cases[] = {{"both forms", PEL_FAKE_SETUPCORE, "InitializePrinterInfoWithArray physical=0 logical=0"},
               {"plain form only", PEL_FAKE_SETUPCORE_PLAIN, "InitializePrinterInfo physical=0 logical=0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows with each call, so it is removed to let each case count only its own.
    fs::remove(coreLog_);
    library(c.module, "pelsetupcore.so");
    // Lives inside the loop, so the library is released before the next case copies another one
    // over it.
    CDriverInstall core(host_);
    core.Init();
    EXPECT_TRUE(core.InitializePrinterInfo({}, {}, u"x.ini", 0));
    core.PrintTestPage({});
    const std::string log = coreLog();
    // The plain name is also part of the array form's name, so 1 means one call in all; falling
    // back to the plain form after the array form would give 2.
    EXPECT_EQ(countOf(log, "InitializePrinterInfo"), 1) << log;
    // The space after the plain name keeps that case from matching the array form.
    EXPECT_NE(log.find(c.call), std::string::npos) << log;
    EXPECT_EQ(countOf(log, "PrintTestPage"), 1) << log;
  }
}

// Callers cannot tell a missing library from a missing export: both give zero or FALSE. In the
// trace, such a call has its start line but no end line and no value.
TEST_F(InstallFlow, MissingLibraryOrExportGivesZeroAfterTheStartLine) {
  // Built before any library is copied in, so there is nothing to load.
  CDriverRemoteInstall absent(host_);
  EXPECT_EQ(absent.Module(), nullptr);
  // A library without any of the exports.
  library(PEL_REMOTE_STANDIN, "pelsetupcore.so");
  library(PEL_REMOTE_STANDIN, "pelremote.so");
  CDriverRemoteInstall present(host_);
  EXPECT_NE(present.Module(), nullptr);
  CDriverInstall core(host_);
  core.Init();
  core.SetTraceLog(&trace_.trace);
  std::u16string name = u"x";
  EXPECT_EQ(core.CreatePrinter(0), 0);
  EXPECT_FALSE(core.GetCreatePrinterName(0, name));
  EXPECT_FALSE(core.InitializePrinterInfo({}, {}, u"", 0));
  const std::string text = trace_.Text();
  EXPECT_NE(text.find("CDriverInstall::CreatePrinter start"), std::string::npos);
  EXPECT_EQ(text.find("CDriverInstall::CreatePrinter end"), std::string::npos);
  EXPECT_EQ(text.find("value:"), std::string::npos) << text;
}

// How result codes turn into success, restart or failure. 10, 0x10000000 and 0x10000010 are
// successes that ask for a restart; codes with the top bit set are failures that end the run.
TEST_F(InstallFlow, ResultRule) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  // The number after "CreatePrinter." picks the printer. With ".1" the second one asks for a
  // restart and both are still installed. With ".0" the first one fails, so CreatePrinter is
  // called once, the second printer is not tried, and none is kept for the test page. A failure of
  // InstallPrinterDriver comes before any CreatePrinter, hence 0 calls.
  struct Case {
    const char* name;
    std::string control;
    BOOL result;
    int32_t restart;
    int created;       // CreatePrinter calls
    int installed;     // printers kept for the test page
    const char* step;  // the failed step the trace names
  } cases[] = {
      {"success", "", TRUE, 0, 2, 2, nullptr},
      {"10 means restart", "InstallPrinterDriver=10\n", TRUE, 1, 2, 2, nullptr},
      {"0x10000010 restart", "InstallPrinterDriver=0x10000010\n", TRUE, 1, 2, 2, nullptr},
      {"0x10000000 restart", "CreatePrinter.1=0x10000000\n", TRUE, 1, 2, 2, nullptr},
      {"0x80000001 before any printer", "InstallPrinterDriver=0x80000001\n", FALSE, 0, 0, 0,
       "InstallPrinterDriver failed: 0x80000001"},
      {"failing CreatePrinter stops at it", "CreatePrinter.0=0x80020000\n", FALSE, 0, 1, 0,
       "CreatePrinter failed for \"PEL A\": 0x80020000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Control and log are set per case before the objects are made, so neither results nor counts
    // carry over from the row before.
    writeFile(control_, c.control);
    fs::remove(coreLog_);
    CPrinter printer(host_);
    lists(printer);
    CInstall install(host_);
    install.SetTraceLog(&trace_.trace);
    std::vector<std::u16string> defaults;
    CInstall::Machine machine;
    // Takes the place of the machine's own setting, so the test records the names and changes no
    // default printer on the host.
    machine.setDefaultPrinter = [&](const std::u16string& n) { return defaults.push_back(n), TRUE; };
    install.SetMachine(machine);
    int32_t restart = 0;
    EXPECT_EQ(install.MainLocalPrinterInstall(&restart, u16(ini_), 0, 0, printer), c.result);
    EXPECT_EQ(restart, c.restart);
    const std::string log = coreLog();
    // The trailing space keeps out longer names that begin with CreatePrinter.
    EXPECT_EQ(countOf(log, "CreatePrinter "), c.created) << log;
    EXPECT_EQ(static_cast<int>(install.InstalledPrinters().size()), c.installed);
    if (c.step) {
      EXPECT_NE(trace_.Text().find(c.step), std::string::npos) << trace_.Text();
    }
  }
}

// When both records are marked as default, the last call to set it must name the second one.
TEST_F(InstallFlow, TheLaterDefaultRecordIsTheDefaultPrinter) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  CPrinter printer(host_);
  lists(printer);
  for (size_t i = 0; i < 2; ++i) {
    // The list hands out records to read; a change has to go through SetLogicalData.
    LogicalPrinterInfo l = printer.LogicalList()[i];
    l.bDefault = 1;
    printer.SetLogicalData(i, l);
  }
  CInstall install(host_);
  std::vector<std::u16string> defaults;
  CInstall::Machine machine;
  machine.setDefaultPrinter = [&](const std::u16string& n) { return defaults.push_back(n), TRUE; };
  install.SetMachine(machine);
  int32_t restart = 0;
  ASSERT_TRUE(install.MainLocalPrinterInstall(&restart, u16(ini_), 0, 0, printer));
  // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(defaults.empty());
  EXPECT_EQ(defaults.back(), std::u16string(printer.LogicalList()[1].szPrinterName));
}

// The core library keeps its list of printers from one batch to the next. ResetInstall unloads it,
// so the second batch starts from nothing: each batch counts 2 printers, where without the reset
// the second would count 4.
TEST_F(InstallFlow, AResetInstallsOnlyTheSecondBatch) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  CPrinter printer(host_);
  lists(printer);
  CInstall install(host_);
  install.SetMachine({});
  // The update object's binding does not own the library.
  CUpdate update(host_, {}, 20);
  // The install object loaded the library first, so the update object only shares it.
  EXPECT_FALSE(update.Core().LoadedHere());
  int32_t restart = 0;
  ASSERT_TRUE(install.MainLocalPrinterInstall(&restart, u16(ini_), 0, 0, printer));
  install.ResetInstall();
  ASSERT_TRUE(install.MainLocalPrinterInstall(&restart, u16(ini_), 0, 0, printer));
  const std::string log = coreLog();
  EXPECT_EQ(countOf(log, "GetInstallNumber 1 -> 2"), 2) << log;
  EXPECT_EQ(countOf(log, "-> 4"), 0) << log;
  // The count is read while the install object is still alive, so the one unload is the reset's.
  EXPECT_EQ(countOf(log, "unload"), 1);
  // The other binding reaches the library loaded again.
  EXPECT_FALSE(update.IsPrinterDriverInstalled(u16(ini_), u"Model A"));
  EXPECT_EQ(countOf(coreLog(), "GetExistPrinterNumber PCL 1 1"), 1);
}

// A given name can serve only one printer object. With two PDLs, or with kind 4, the names are
// generated and the given one is not used.
TEST_F(InstallFlow, NamesAndShareNamesByTheDriverTypes) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  struct Case {
    const char* name;
    uint32_t types;
    int32_t kind;
    std::u16string printer0;  // the PCL object's name
  } cases[] = {
      {"one PDL takes the given name", 0x1, 2, u"Given"},
      {"two PDLs generate the names", 0x3, 2, u"PEL A"},
      {"the WPS kind generates it", 0x1, 4, u"PEL A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrinter printer(host_);
    lists(printer);
    CInstall install(host_);
    InstallInfo info;
    info.driverTypes = c.types;
    info.printerName = u"Given";
    info.shareName = u"GivenShare";
    ASSERT_TRUE(install.SetPrinterConfig(printer, u"Model A", &info, c.kind));
    EXPECT_EQ(std::u16string(printer.LogicalList()[0].szPrinterName), c.printer0);
    // Both objects were selected by lists(), so the rows with 0x1 also show that SetPrinterConfig
    // takes the selection away from the PS object.
    EXPECT_EQ(printer.LogicalList()[1].bSelected, (c.types & 0x2) ? 1u : 0u);
  }
}

// A network search that finds what the row says, every time it is asked.
struct ScriptedSearch : INetworkPrinterSearch {
  // What the test says can be found, and what the searches since the last fresh start have
  // returned.
  std::vector<FoundNetworkDevice> hits, kept;
  uint32_t count = 0;
  void SetModelData(const CPrinterInfo&) override {}
  void SetRequestOptions(const SearchRequestOptions&) override {}
  // A count of 0 found so far starts a new search and drops the kept devices; any other count adds
  // to them. Protocol 1 returns the hits marked 1, every other protocol those marked 5. The result
  // counts this pass only, not all the devices kept.
  uint32_t EnumNetworkPrinter_Protocol(int32_t protocol, uint32_t found) override {
    if (found == 0) kept.clear();
    uint32_t n = 0;
    for (const FoundNetworkDevice& h : hits)
      if (h.protocol == (protocol == 1 ? 1 : 5)) kept.push_back(h), ++n;
    return n;
  }
  void SetDeviceCount(uint32_t c) override { count = c; }
  // The number last set by the caller, which need not be the size of the kept list.
  uint32_t DeviceCount() const override { return count; }
  const std::vector<FoundNetworkDevice>& Devices() const override { return kept; }
};

// The printer chosen earlier is searched for again and matched by address before it is set up. If
// it no longer answers, the call fails and leaves no printer selected.
TEST_F(InstallFlow, TheNetworkPrinterIsFoundAgainByItsAddress) {
  library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
  // The zone suffix after "%" names an interface of the local machine and may differ between
  // searches, so it is left out of the comparison: fe80::5%3 matches fe80::5%2 by fe80::5. The
  // record then keeps the target's address with its %2, not the one the search returned.
  struct Case {
    const char* name;
    std::vector<std::string> found;  // addresses the search finds
    std::u16string target;
    BOOL result;
    const char* traced;
    std::u16string address;  // the chosen record's address, the port's host
  } cases[] = {
      {"found again", {"192.0.2.5"}, u"192.0.2.5", TRUE, "Target IPAddr: 192.0.2.5", u"192.0.2.5"},
      {"vanished after the search", {}, u"192.0.2.5", FALSE, "Target IPAddr: 192.0.2.5", u""},
      {"another printer only", {"192.0.2.6"}, u"192.0.2.5", FALSE, "Target Printer not found", u""},
      {"zone suffixes differ", {"fe80::5%3"}, u"fe80::5%2", TRUE, "Printer IPTemp: fe80::5", u"fe80::5%2"},
      {"the search kept no zone", {"fe80::5"}, u"fe80::5%2", TRUE, "Printer IPTemp: fe80::5", u"fe80::5%2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrinter printer(host_);
    ASSERT_TRUE(printer.LoadModelFile(u16(ini_), u""));
    printer.SetTraceLog(&trace_.trace);
    printer.SetOSVersion(18);
    ScriptedSearch search;
    for (const std::string& a : c.found) {
      FoundNetworkDevice h;
      h.address = a;
      // A colon marks an IPv6 address, which the scripted search returns under 5; IPv4 goes under
      // 1.
      h.protocol = a.find(':') == std::string::npos ? 1 : 5;
      // The same as OID_PRINTER in the fixture's model file, so the device can be recognised as
      // Model A.
      h.sysObjectId = "1.3.6.1.4.1.99.1";
      h.macAddress = "00AA00BB00CC";
      search.hits.push_back(h);
    }
    printer.SetNetworkSearch(&search);
    CInstall install(host_);
    install.SetTraceLog(&trace_.trace);
    install.SetMachine({});
    EXPECT_EQ(install.CreatePrinterListFromNetWork(printer, u16(ini_), c.target, u"", u"", 0x1), c.result);
    EXPECT_NE(trace_.Text().find(c.traced), std::string::npos) << trace_.Text();
    if (!c.result) {
      for (const LogicalPrinterInfo& l : printer.LogicalList()) EXPECT_EQ(l.bSelected, 0u);
    }
    // The field named for IPv4 holds the IPv6 target as well, with its zone.
    for (const PhysicalPrinterInfo& r : printer.PhysicalList())
      if (r.bValid) {
        EXPECT_EQ(std::u16string(r.szIPv4Address), c.address);
      }
  }
  // Nothing reached the core library: no printer, no port.
  EXPECT_EQ(coreLog().find("InitializePrinterInfo"), std::string::npos);
}

class UpdateFlow : public InstallFlow {
 protected:
  void SetUp() override {
    // Has to come first, as it sets the folder that library() copies into.
    InstallFlow::SetUp();
    library(PEL_FAKE_SETUPCORE, "pelsetupcore.so");
    library(PEL_UNSETUP_STANDIN, "pelunsetup.so");
    fs::create_directories(trace_.env.root());
  }
  std::string unsetupLog() const { return read_file(trace_.env.root() + "/pelunsetup.log"); }
  // Replaces the whole file, so a result set earlier is gone and its PDL succeeds again.
  void results(const std::string& lines) { writeFile(trace_.env.root() + "/pelunsetup.ini", "[Results]\n" + lines); }
  // Registers a driver with the spool store from one small file that serves as driver, data and
  // configuration. The name must equal the one the model file gives for the PDL, such as "PEL A
  // PCL", for the driver to count as installed.
  void installedDriver(const std::string& name) {
    pel::SpoolDriver d;
    d.name = name;
    const std::string src = trace_.env.dir() / ("src-" + name);
    writeFile(src + "/rm.so", "x");
    d.driver_path = d.data_file = d.config_file = "rm.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  // Replaces the fixture's model file, so only the PDLs listed here are visited, in this order.
  void pdl(const std::string& list) {
    writeFile(ini_, "[Model A]\nPDL=" + list + "\nPCL=PEL A PCL\nPS=PEL A PS\nTIFF=PEL A TIFF\n");
  }
};

// The install path does not ask whether a driver is installed: none is here, and each PDL is still
// updated. A failure does not stop it either; the PS update follows the failed PCL and the result
// stays TRUE.
TEST_F(UpdateFlow, InstallPathUpdatesEveryPdl) {
  // "TIFF," splits into TIFF and an empty part, and the empty part is passed on too, which is why
  // the logged line has two spaces after the model. Only 0x10000000 asks for a restart; 0x10000001
  // differs in its last digit and is plain success.
  struct Case {
    const char* name;
    std::string pdl, results;
    BOOL result;
    int32_t restart;
    const char* logged;
  } cases[] = {
      {"trailing comma gives an empty PDL", "TIFF,", "", TRUE, 0, "[Model A]  0 -> 0x00000000"},
      {"0x10000000 means restart", "TIFF", "TIFF=0x10000000\n", TRUE, 1, "TIFF 0 -> 0x10000000"},
      {"0x10000001 is plain success", "TIFF", "TIFF=0x10000001\n", TRUE, 0, "TIFF 0 -> 0x10000001"},
      {"a failure is only traced", "PCL,PS", "PCL=-5\n", TRUE, 0, "PS 0 -> 0x00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pdl(c.pdl);
    results(c.results);
    fs::remove(trace_.env.root() + "/pelunsetup.log");
    CUpdate update(host_, {}, 20);
    update.SetTraceLog(&trace_.trace);
    int32_t restart = 0;
    EXPECT_EQ(update.MainLocalDriverInstall(u16(ini_), u"Model A", &restart), c.result);
    EXPECT_EQ(restart, c.restart);
    EXPECT_NE(unsetupLog().find(c.logged), std::string::npos) << unsetupLog();
  }
  // The trace is the only place where the failed PCL update shows.
  EXPECT_NE(trace_.Text().find("Update error(-5)"), std::string::npos);
}

// Unlike the install path, the update action first asks whether each driver is installed, skips
// those that are not, and ends with FALSE at the first failure. The log shows 1 after the PDL
// here, where the install path has 0.
TEST_F(UpdateFlow, UpdateActionStopsAtTheFirstFailure) {
  installedDriver("PEL A PCL");
  installedDriver("PEL A PS");
  pdl("TIFF,PCL,PS");
  results("PCL=0x80000002\n");
  CUpdate update(host_, {}, 20);
  int32_t restart = 0;
  EXPECT_FALSE(update.MainUpdatePrinterDriver(u16(ini_), u"Model A", &restart));
  const std::string log = unsetupLog();
  EXPECT_NE(log.find("UpdatePrinterDriver [Model A] PCL 1"), std::string::npos) << log;
  // TIFF is not installed, PS comes after the failure.
  EXPECT_NE(log.find("IsExistPrinterDriver [Model A] TIFF -> 0"), std::string::npos) << log;
  // PS is not even asked about once PCL has failed.
  EXPECT_EQ(log.find("PS"), std::string::npos) << log;

  // The new file no longer fails PCL, so the run now gets as far as PS, whose code asks for the
  // restart.
  results("PS=0x10000000\n");
  EXPECT_TRUE(update.MainUpdatePrinterDriver(u16(ini_), u"Model A", &restart));
  EXPECT_EQ(restart, 1);
  // An old system answers no whatever is installed.
  CUpdate old(host_, {}, 16);
  // The library now reports a PCL printer, so the two answers below differ only because of the
  // version given to each object, 16 against 20.
  writeFile(control_, "GetExistPrinterNumber.PCL=1\n");
  EXPECT_FALSE(old.IsPrinterDriverInstalled(u16(ini_), u"Model A"));
  EXPECT_TRUE(update.IsPrinterDriverInstalled(u16(ini_), u"Model A"));
}

// Empty text gives no parts at all, but a comma always separates two, so "PCL," ends in an empty
// part. Spaces are kept: "A, B" gives " B", which would not match a PDL name.
TEST(SplitAtComma, Table) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> parts;
  } cases[] = {{u"", {}}, {u"PCL", {u"PCL"}}, {u"PCL,", {u"PCL", u""}}, {u"A,,B", {u"A", u"", u"B"}},
               {u"A, B", {u"A", u" B"}}};
  for (const Case& c : cases) EXPECT_EQ(SplitAtComma(c.text), c.parts);
}

}  // namespace
