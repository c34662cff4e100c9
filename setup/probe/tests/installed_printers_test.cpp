// The installed printers as the printer list sees them: driver names
// compared per type and through the device's ports, the existence checks,
// and the printer objects found for a device on USB, LPT, WSD and TCP/IP
// ports of the spooler stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "platform/wintime.h"
#include "printers/installed_printers.h"
#include "printers/printer.h"
#include "probe_test_util.h"
#include "root_env.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

// One model file; a second model that names no driver, and one of unknown make.
struct Models {
  TempDir dir;
  // Each line of drivers must end in a newline. The loop takes the text before '=' as a key and
  // jumps past the next newline, so "PCL=Drv PCL\nPCL_V4=Drv V4\n" gives PDL=PCL,PCL_V4. Without
  // the last newline, find returns npos, npos + 1 wraps to 0 and the loop starts over without end.
  explicit Models(const std::string& drivers) {
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    std::string pdl;
    for (size_t at = 0; at < drivers.size();) {
      const size_t eq = drivers.find('=', at), end = drivers.find('\n', at);
      pdl += (pdl.empty() ? "" : ",") + drivers.substr(at, eq - at);
      at = end + 1;
    }
    // Printer lists the ids A and U, and the lines after it give each id its model name. The
    // driver lines go unchanged into [Model A], below the PDL list made from their keys; their
    // closing newline also puts [Other] on a line of its own.
    writeFile(dir / "pelmn.ini", "[Setting]\nPrinter=A,U\nA=Model A\nU=Other\n[Model A]\nOID_PRINTER=1.2.3\nPDL=" + pdl +
                                     "\n" + drivers + "[Other]\nOID_PRINTER=1.2.4\nPDL=PCL\nPCL=\n");
  }
  std::u16string host() const { return u16(dir / "setup/pelinstall"); }
};

// A failed ASSERT_TRUE returns from this helper only. The calling test is marked as failed but
// carries on with a printer that has no models.
void loadModels(CPrinter& p, const Models& m) { ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u"")); }

TEST(InstalledPrinters, DriverNamesByTypeAndPort) {
  struct Row {
    const char* what;
    std::string drivers;
    std::u16string driver, port;
    uint32_t type;
    BOOL result;
    uint32_t copied;  // m_dwDriverCopied afterwards (1 before)
  };
  // On port IP_9, which is not among the device's ports, only the name test for the type decides
  // the result. On USB001, in either case, the result is TRUE for whatever driver is there, and
  // the name only decides the new copied value: 0x10 for the PCL_V4 name, 0x2 for the PS_MONO
  // name, 0 for a name the model lacks.
  const Row rows[] = {
      {"PS colour name", "PS_COLOR=Drv PS\nPS_MONO=Drv Mono\n", u"drv ps", u"IP_9", 0x2, TRUE, 1},
      {"PS mono name", "PS_COLOR=Drv PS\nPS_MONO=Drv Mono\n", u"Drv Mono", u"IP_9", 0x2, TRUE, 1},
      // Empty names are no drivers: an unrelated printer is not the device's.
      {"empty PS mono matches nothing", "PS_COLOR=Drv PS\nPS_MONO=\n", u"Unrelated", u"IP_9", 0x2, FALSE, 1},
      {"empty VPDL matches nothing", "VPDL=\n", u"Unrelated", u"IP_9", 0x800, FALSE, 1},
      {"empty VPDL, empty driver", "VPDL=\n", u"", u"IP_9", 0x800, FALSE, 1},
      {"a type without a test", "PCL=Drv PCL\n", u"Drv PCL", u"IP_9", 0x8, FALSE, 1},
      {"device port, the model's V4 driver", "PCL=Drv PCL\nPCL_V4=Drv V4\n", u"DRV V4", u"usb001", 0x1, TRUE, 0x10},
      {"device port, the mono PostScript driver", "PS_MONO=Drv Mono\n", u"Drv Mono", u"USB001", 0x1, TRUE, 0x2},
      {"device port, a driver the model does not name", "PCL=Drv PCL\n", u"Foreign", u"USB001", 0x1, TRUE, 0},
      {"device port, empty names stay unmatched", "PCL=Drv PCL\nVPDL=\n", u"", u"USB001", 0x800, TRUE, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Models m(r.drivers);
    CPrinter p(m.host());
    loadModels(p, m);
    p.PortNames() = {u"USB001"};
    // Starting from 1 tells an untouched value from one that was written: the rows decided by name
    // leave it at 1, while a port match overwrites it, with 0 if no name fits.
    p.SetDriverCopied(1);
    CInstalledPrinters installed(p);
    EXPECT_EQ(installed.CompareDriverName(u"Model A", r.driver, r.port, r.type), r.result);
    EXPECT_EQ(p.DriverCopied(), r.copied);
  }
  Models m("PCL=Drv PCL\n");
  CPrinter p(m.host());
  loadModels(p, m);
  // Drv PCL is a driver of Model A, but Model Z is not in the model file, so there are no names to
  // compare with. No port names are set on this printer either, so the port test cannot answer in
  // its place.
  EXPECT_FALSE(CInstalledPrinters(p).CompareDriverName(u"Model Z", u"Drv PCL", u"X", 0x1));
}

// The stand-in's printers: a driver per name, a port per printer.
class InstalledOnStandIn : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env_.ok()); }
  // One dummy file serves as driver, data and config file. It is written to a source directory of
  // its own per driver name, which add_driver is then given.
  void driver(const std::string& name) {
    pel::SpoolDriver d;
    d.name = name;
    const std::string src = env_.dir() / ("src-" + name);
    writeFile(src + "/rm.so", "x");
    d.driver_path = d.data_file = d.config_file = "rm.so";
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  // The prefix of the port name picks the kind: "IP_" makes a tcp port with a fixed host, and any
  // other name goes in as a local port. The port is added before the printer that refers to it,
  // and the tests call driver() first for the same reason.
  void printer(const std::string& name, const std::string& port, const std::string& driverName, bool shared = false) {
    std::string error;
    if (port.rfind("IP_", 0) == 0) {
      pel::SpoolPort tcp;
      tcp.name = port;
      tcp.kind = "tcp";
      tcp.host = "192.0.2.5";
      ASSERT_TRUE(pel::SpoolStore::add_port(tcp, &error)) << error;
    } else {
      ASSERT_EQ(pel::SpoolStore::add_local_port(port), 0u) << port;
    }
    pel::SpoolPrinter p;
    p.name = name;
    p.port = port;
    p.driver = driverName;
    if (shared) {
      // The share name is cut to eight characters. "Lab USB" has seven and stays whole, which is
      // why the device test expects the same text for name and share.
      p.share_name = name.substr(0, 8);
      p.attributes = PRINTER_ATTRIBUTE_SHARED;
    }
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
  }
  RootEnv env_;
};

TEST_F(InstalledOnStandIn, ExistenceChecks) {
  Models m("PCL=Drv PCL\nTIFF=Drv TIFF\n");
  driver("Drv TIFF");
  printer("Plotter", "USB001", "Drv TIFF");
  CPrinter p(m.host());
  loadModels(p, m);
  // The matching port is second in the list and written in lower case, so mode 1 has to look past
  // the first entry and ignore case to find the printer on USB001.
  p.PortNames() = {u"LPT1:", u"usb001"};
  CInstalledPrinters installed(p);
  EXPECT_EQ(installed.EnumLocalPrinter(), 1u);
  // The TIFF driver is no printer driver of the model's...
  EXPECT_FALSE(installed.CheckExistPrinter(0));
  EXPECT_FALSE(installed.CheckExistPrinter(u"Model A", 0));
  // ...but any printer on the port counts in mode 1.
  EXPECT_TRUE(installed.CheckExistPrinter(1));
  EXPECT_TRUE(installed.CheckExistPrinter(u"Model A", 1));
  // The list is changed on p after installed was built, and the next check already follows it.
  // CInstalledPrinters must therefore keep working on the caller's printer and not on a copy of
  // its ports.
  p.PortNames() = {u"USB002"};
  EXPECT_FALSE(installed.CheckExistPrinter(1));
  EXPECT_FALSE(installed.CheckExistPrinter(u"Model Z", 1));
}

TEST(InstalledPrintersModels, UnspecifiedModelExistsAlways) {
  TempDir dir;
  fs::create_directories(dir / "setup/ComDLL/SubDLL");
  writeFile(dir / "pelmn.ini", "[Setting]\nPrinter=A\nA=Unspecified Model\n[Unspecified Model]\nPDL=PCL\nPCL=d\n");
  RootEnv env;
  CPrinter p(u16(dir / "setup/pelinstall"));
  ASSERT_TRUE(p.LoadModelFile(u16(dir / "pelmn.ini"), u""));
  // No printer is added and no port is set here, so in mode 0 the TRUE can only come from the
  // model's name.
  EXPECT_TRUE(CInstalledPrinters(p).CheckExistPrinter(u"Unspecified Model", 0));
}

TEST_F(InstalledOnStandIn, PrinterObjectsOfTheDeviceByPortKind) {
  Models m("PCL=Drv PCL\n");
  driver("Drv PCL");
  printer("Lab USB", "USB001", "Drv PCL", true);
  printer("Lab LPT", "LPT1:", "Drv PCL");
  printer("Lab WSD", "WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", "Drv PCL");
  printer("Lab TCP", "IP_192.0.2.5", "Drv PCL");
  struct Row {
    std::u16string port;
    size_t objects;
    uint32_t connection;
    std::u16string name, share;
  };
  const Row rows[] = {
      {u"usb001", 1, 4, u"Lab USB", u"Lab USB"},
      {u"LPT1:", 1, 3, u"Lab LPT", u""},
      {u"WSD-6c1b2f0e-8d35-4f6a-9b7e-2a61d0c0ff61", 1, 5, u"Lab WSD", u""},
      // A network port never gives a device of its own.
      {u"IP_192.0.2.5", 0, 0, u"", u""},
  };
  // All four printers use the same driver, so a count of 1 shows that the port picks the printer
  // and that a matching driver alone is not enough.
  for (const Row& r : rows) {
    SCOPED_TRACE(u8(r.port));
    CPrinter p(m.host());
    loadModels(p, m);
    p.SetCurrentModel(u"Model A");
    p.PortNames() = {r.port};
    // The address is set for LPT1: in every row, though only the row with connection 3 may show
    // it. The USB and WSD rows must leave szIPv4Address empty.
    p.PortAddressMap()[u"LPT1:"] = u"192.0.2.9";
    ASSERT_EQ(CInstalledPrinters(p).EnumPrinterObject(0x1, 0), r.objects);
    // The TCP printer has both the right driver and a port from the device's list and still gives
    // no object. The checks below read element 0 of the lists, so this row has to stop here.
    if (r.objects == 0) {
      EXPECT_TRUE(p.PhysicalList().empty());
      continue;
    }
    const LogicalPrinterInfo& l = p.ExistingObjectList()[0];
    EXPECT_EQ(std::u16string(l.szPrinterName), r.name);
    EXPECT_EQ(std::u16string(l.szShareName), r.share);
    EXPECT_EQ(l.bShared, r.share.empty() ? 0u : 1u);
    EXPECT_EQ(l.bExistingObject, 1u);
    ASSERT_EQ(p.PhysicalList().size(), 1u);
    // Both l and d refer to elements of p's lists. The second search below replaces those
    // elements, so neither reference may be used after it.
    const PhysicalPrinterInfo& d = p.PhysicalList()[0];
    EXPECT_EQ(d.dwConnectionType, r.connection);
    EXPECT_EQ(d.bUseObjectList, 1u);
    EXPECT_EQ(std::u16string(d.szDeviceName), r.name);
    EXPECT_EQ(std::u16string(d.szIPv4Address), r.connection == 3 ? u"192.0.2.9" : u"");
    // A second search replaces the first one's device.
    ASSERT_EQ(CInstalledPrinters(p).EnumPrinterObject(0x1, 0), 1u);
    EXPECT_EQ(p.PhysicalList().size(), 1u);
  }
}

TEST_F(InstalledOnStandIn, VersionFourPrinterIsAskedForFourTimes) {
  Models m("PCL=Drv PCL\nPCL_V4=Drv V4\n");
  driver("Drv V4");
  printer("Lab V4", "USB001", "Drv V4");
  // The waits are compared to the exact millisecond below, so the clock must not run on by itself
  // while a row is being tested.
  setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
  struct Row {
    const char* what;
    uint32_t flags;
    bool renamed;
    DWORD waited;
    std::u16string name;
  };
  // Each pass that is followed by a wait costs 5000 ms, so four passes give 20000. In the renamed
  // row the first pass sees the old name and waits once, and the second sees the new name and ends
  // the search at 5000.
  const Row rows[] = {
      {"four passes, each followed by a wait", 0x40, false, 20000, u"Lab V4"},
      {"without the flag, one pass", 0, false, 0, u"Lab V4"},
      {"renamed in between: the new name at once", 0x40, true, 5000, u"Lab V4 renamed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CPrinter p(m.host());
    loadModels(p, m);
    p.SetCurrentModel(u"Model A");
    p.PortNames() = {u"USB001"};
    CInstalledPrinters installed(p);
    int passes = 0;
    if (r.renamed)
      installed.SetSource([&](std::vector<InstalledPrinter>* out) {
        // This source stands in for the spooler's list. The first call reports the old name and
        // all later calls the new one; passes is declared inside the loop, so each row counts from
        // 0.
        out->push_back({passes++ == 0 ? u"Lab V4" : u"Lab V4 renamed", u"", u"USB001", u"Drv V4", 0});
        return true;
      });
    const DWORD start = GetTickCount();
    // Found through the port test, which marks the version 4 driver.
    ASSERT_EQ(installed.EnumPrinterObject(0x1, r.flags), 1u);
    EXPECT_EQ(GetTickCount() - start, r.waited);
    EXPECT_EQ(std::u16string(p.ExistingObjectList()[0].szPrinterName), r.name);
    EXPECT_EQ(p.PhysicalList().size(), 1u);
  }
  unsetenv("PEL_FAKE_TIME");
}

// The kind comes from the start of the name, in either case: 3 for LPT, 4 for USB, 5 for WSD and 6
// for anything else. "US" is too short for the USB prefix and falls to 6. The kinds 3 to 5 are the
// same numbers the device test expects in dwConnectionType.
TEST(InstalledPrinters, PortKinds) {
  EXPECT_EQ(GetPortKind(u"lpt2:"), 3u);
  EXPECT_EQ(GetPortKind(u"USB003"), 4u);
  EXPECT_EQ(GetPortKind(u"wsd-1"), 5u);
  EXPECT_EQ(GetPortKind(u"IP_1"), 6u);
  EXPECT_EQ(GetPortKind(u"US"), 6u);
}

}  // namespace
