// The logical list: the printer objects made for each device, their names,
// share names, selection and the one default printer, and names no
// installed printer has.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "printers/printer.h"
#include "printers/printer_naming.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;
namespace fs = std::filesystem;

struct Medium {
  TempDir dir;
  // `drivers`: "KEY=driver" lines; the model's PDL list names each key.
  explicit Medium(const std::string& drivers) {
    fs::create_directories(dir / "setup/ComDLL/SubDLL");
    std::string pdl;
    for (size_t at = 0; at < drivers.size();) {
      const size_t eq = drivers.find('=', at), end = drivers.find('\n', at);
      pdl += (pdl.empty() ? "" : ",") + drivers.substr(at, eq - at);
      at = end + 1;
    }
    writeFile(dir / "pelmn.ini",
              "[Setting]\nPrinter=A\nA=Model A\n[Model A]\nOID_PRINTER=1.2.3\nPDL=" + pdl + "\n" + drivers);
  }
  std::u16string host() const { return u16(dir / "setup/pelinstall"); }
};

template <size_t N>
void put16(char16_t (&field)[N], const std::u16string& value) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, value.data(), std::min(value.size(), N - 1) * sizeof(char16_t));
}

// One physical record of a device of the given model and name.
void addDevice(CPrinter& p, const std::u16string& model, const std::u16string& name, uint32_t valid = 1) {
  FoundNetworkDevice hit;
  hit.address = "192.0.2.1";
  const size_t before = p.PhysicalList().size();
  ASSERT_EQ(p.EnumNetworkPrinterFromList(false, {hit}), before + 1);
  PhysicalPrinterInfo r = p.PhysicalList().back();
  put16(r.szModelName, model);
  put16(r.szDeviceName, name);
  r.bValid = valid;
  ASSERT_TRUE(p.SetPhysicalData(p.PhysicalList().size() - 1, r));
}

struct Want {
  uint32_t type;
  std::u16string name, share;
  uint32_t selected, isDefault;
};

TEST(LogicalList, PrinterObjectsOfNewDevices) {
  const std::u16string longName(250, u'n');
  struct Row {
    const char* what;
    std::string drivers;
    std::u16string model, device;
    uint32_t valid, mask;
    std::vector<Want> want;
  };
  const Row rows[] = {
      {"PCL and PostScript, both selected", "PCL=d1\nPS_COLOR=d2\n", u"Model A", u"Office", 1, 0x3,
       {{0x1, u"Office", u"Office", 1, 1}, {0x2, u"Office PS", u"Office PS", 1, 0}}},
      {"PostScript alone selected", "PCL=d1\nPS_COLOR=d2\n", u"Model A", u"Office", 1, 0x2,
       {{0x1, u"Office", u"Office", 0, 1}, {0x2, u"Office PS", u"Office PS", 1, 1}}},
      {"a mono PostScript driver counts", "PS_MONO=d3\n", u"Model A", u"Office", 1, 0x2,
       {{0x2, u"Office PS", u"Office PS", 1, 1}}},
      {"TIFF share keeps 12 characters", "TIFF=d4\n", u"Model A", u"Drawing Office West", 1, 0x2000,
       {{0x2000, u"Drawing Office West", u"Drawing OffiPlot", 1, 1}}},
      {"long device names are cut", "PS_COLOR=d2\n", u"Model A", longName, 1, 0x2,
       {{0x2, longName.substr(0, 200) + u" PS", longName.substr(0, 70) + u" PS", 1, 1}}},
      {"unknown model: names unpatterned", "PS_COLOR=d2\nFAX=d5\n", u"Model Z", u"Office", 1, 0x6,
       {{0x2, u"Office", u"Office", 1, 1}, {0x4, u"Office", u"Office", 1, 0}}},
      {"types in their order", "UFAX=u\nHB=h\nTIFF=t\nPCL_V4=v\nPS_J5=j\nFAX=f\nPS_H3=h3\nVPDL=p\n", u"Model A", u"D", 1,
       0,
       {{0x1000, u"D PS H3", u"D PS H3", 0, 1},
        {0x4, u"D FAX", u"D FAX", 0, 1},
        {0x4000, u"D PS J5", u"D PS J5", 0, 1},
        {0x10, u"D V4", u"D V4", 0, 1},
        {0x800, u"D VPDL", u"D VPDL", 0, 1},
        {0x100, u"D", u"D", 0, 1},
        {0x2000, u"D", u"DPlot", 0, 1},
        {0x8000, u"D FAX", u"D FAX", 0, 1}}},
      {"an invalid device gives none", "PCL=d1\n", u"Model A", u"Office", 0, 0x1, {}},
      {"no model has a driver", "", u"Model A", u"Office", 1, 0x1, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Medium m(r.drivers);
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    addDevice(p, u"Model A", u"first");
    addDevice(p, r.model, r.device, r.valid);
    const size_t made = p.CreateLogicalListEx(r.mask);
    ASSERT_EQ(made, p.LogicalList().size());
    // The first device's records come first: count them off.
    size_t first = 0;
    while (first < made && p.LogicalList()[first].dwPhysicalIndex == 0) ++first;
    ASSERT_EQ(made - first, r.want.size());
    for (size_t i = 0; i < r.want.size(); ++i) {
      const LogicalPrinterInfo& l = p.LogicalList()[first + i];
      const Want& w = r.want[i];
      SCOPED_TRACE(w.type);
      EXPECT_EQ(l.dwDriverType, w.type);
      EXPECT_EQ(std::u16string(l.szPrinterName), w.name);
      EXPECT_EQ(std::u16string(l.szShareName), w.share);
      EXPECT_EQ(l.bSelected, w.selected);
      EXPECT_EQ(l.bDefault, w.isDefault);
      EXPECT_EQ(l.dwPhysicalIndex, 1u);
      EXPECT_EQ(l.dwDeviceDataMode, 1u);
      EXPECT_EQ(l.bExistingObject, 0u);
      EXPECT_EQ(l.bShared, 0u);
    }
  }
}

// A device entered with an existing port: its printer object's types found
// installed are existing records, named as the object.
TEST(LogicalList, ExistingPrinterObjects) {
  struct Row {
    uint32_t copied;
    std::vector<std::pair<std::u16string, uint32_t>> want;  // name, existing
  };
  const Row rows[] = {
      {1, {{u"Model A", 1}, {u"Model A PS", 0}}},
      {2, {{u"Model A", 0}, {u"Model A", 1}}},
      {0, {{u"Model A", 0}, {u"Model A PS", 0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.copied);
    Medium m("PCL=d1\nPS_COLOR=d2\n");
    CPrinter p(m.host());
    ASSERT_TRUE(p.LoadModelFile(u16(m.dir / "pelmn.ini"), u""));
    p.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
    p.CreatePhysicalList(u"Model A", u"USB001", u"", 4, 0, u"");
    p.SetDriverCopied(r.copied);
    ASSERT_EQ(p.CreateLogicalListEx(0x3), r.want.size());
    for (size_t i = 0; i < r.want.size(); ++i) {
      EXPECT_EQ(std::u16string(p.LogicalList()[i].szPrinterName), r.want[i].first);
      EXPECT_EQ(p.LogicalList()[i].bExistingObject, r.want[i].second);
    }
  }
}

// The default printer: each type with the types that outrank it, as the
// installer's rule lists them; every other single type leaves it default.
TEST(LogicalList, DefaultDriverType) {
  enum : uint32_t { PCL = 0x1, PS = 0x2, FAX = 0x4, V4 = 0x10, ART = 0x40, HB = 0x100, J2 = 0x200, H2 = 0x400,
                    VPDL = 0x800, H3 = 0x1000, TIFF = 0x2000, J5 = 0x4000, UFAX = 0x8000 };
  const std::map<uint32_t, std::vector<uint32_t>> outranked = {
      {PCL, {HB}},
      {PS, {PCL, ART, HB, VPDL, TIFF}},
      {FAX, {PCL, PS, V4, ART, HB, J2, H2, VPDL, H3, TIFF}},
      {V4, {PCL, PS, ART, HB, J2, H2, VPDL, H3, TIFF}},
      {ART, {VPDL, TIFF}},
      {J2, {PCL, PS, ART, HB, VPDL, TIFF}},
      {H2, {PCL, PS, ART, HB, J2, VPDL, TIFF}},
      {H3, {PCL, PS, ART, HB, J2, H2, VPDL, TIFF}},
      {TIFF, {HB, VPDL}},
      {J5, {PCL, PS, FAX, V4, ART, HB, J2, H2, VPDL, H3, TIFF}},
      {UFAX, {PCL, PS, FAX, V4, ART, HB, J2, H2, VPDL, H3, TIFF}},
      {HB, {}},
      {VPDL, {}},
  };
  for (const auto& [type, by] : outranked) {
    for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
      SCOPED_TRACE(std::to_string(type) + " with " + std::to_string(bit));
      const bool excluded = std::find(by.begin(), by.end(), bit) != by.end();
      EXPECT_EQ(IsDefaultDriverType(1, bit | type, type), excluded ? 0u : 1u);
    }
  }
  for (uint32_t other : {0x8u, 0x20u, 0x80u, 0x10000u}) {
    EXPECT_EQ(IsDefaultDriverType(1, 0xFFFF, other), 1u);
    EXPECT_EQ(IsDefaultDriverType(0, 0, other), 0u);
  }
  EXPECT_EQ(MakeShareName(u"a\\b,c/d"), u"abcd");
  EXPECT_EQ(MakeShareName(std::u16string(80, u'x')), std::u16string(70, u'x'));
}

// Names against the spooler stand-in's own printers.
TEST(LogicalList, UniqueNamesAgainstInstalledPrinters) {
  RootEnv env;
  ASSERT_TRUE(env.ok());
  pel::SpoolPort port;
  port.name = "IP_1";
  port.kind = "tcp";
  port.host = "127.0.0.1";
  pel::SpoolDriver d;
  d.name = "d0";
  const std::string src = env.dir() / "src";
  writeFile(src + "/rm.so", "x");
  d.driver_path = d.data_file = d.config_file = "rm.so";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_port(port, &error) && pel::SpoolStore::add_driver(d, src, &error)) << error;
  // The last printer is known to the network by its share name only.
  const std::pair<const char*, const char*> installed[] = {
      {"Office PS", ""}, {"office ps (1)", ""}, {"Lab FAX", ""}, {"Plotter 7", "Plot Room"}};
  for (const auto& [name, share] : installed) {
    pel::SpoolPrinter printer;
    printer.name = name;
    printer.share_name = share;
    if (*share) printer.attributes = PRINTER_ATTRIBUTE_SHARED;
    printer.port = "IP_1";
    printer.driver = "d0";
    ASSERT_TRUE(pel::SpoolStore::add_printer(printer, &error)) << error;
  }
  struct Row {
    const char* what;
    std::u16string base, model, current;
    bool store;
    uint32_t type;
    int32_t result;
    std::u16string out;
  };
  const Row rows[] = {
      {"numbered past the taken ones", u"Office PS", u"", u"", true, 0x2, 1, u"Office PS (2)"},
      {"with the model word", u"Office PS", u"M500", u"", true, 0x2, 1, u"Office PS (M500 1)"},
      {"the printer itself keeps its name", u"Office PS", u"", u"OFFICE PS", true, 0x2, 0, u"unchanged"},
      {"a free name", u"Lab", u"", u"", true, 0x1, 0, u"Lab"},
      {"only asked", u"Lab FAX", u"", u"", false, 0x4, 1, u"unchanged"},
      {"fax suffix", u"Lab FAX", u"", u"", true, 0x4, 1, u"Lab FAX (1)"},
      {"empty base", u"", u"", u"", true, 0x1, 0, u"unchanged"},
      {"a share name is taken too", u"plot room", u"", u"", true, 0x2000, 1, u"plot room (1)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::u16string out = u"unchanged";
    EXPECT_EQ(MakeUniquePrinterName(r.base, out, r.model, r.current, r.store, r.type), r.result);
    EXPECT_EQ(out, r.out);
  }
}

TEST(LogicalList, UniqueNameSearchEnds) {
  const InstalledPrinterSource everything = [](std::vector<InstalledPrinterName>*) { return true; };
  const InstalledPrinterSource allTaken = [](std::vector<InstalledPrinterName>* out) {
    out->push_back({u"X", u""});
    for (int n = 1; n < 5000; ++n) out->push_back({u"", u"X (" + u16(std::to_string(n)) + u")"});
    return true;
  };
  const InstalledPrinterSource failing = [](std::vector<InstalledPrinterName>*) { return false; };
  std::u16string out;
  EXPECT_EQ(MakeUniquePrinterName(u"X", out, u"", u"", true, 0x1, allTaken), 1);
  EXPECT_EQ(out, u"X (4999)");
  EXPECT_EQ(MakeUniquePrinterName(u"X", out, u"", u"", true, 0x1, failing), 0);
  EXPECT_EQ(out, u"X");
  EXPECT_EQ(MakeUniquePrinterName(u"Y", out, u"", u"", true, 0x1, everything), 0);
  EXPECT_EQ(out, u"Y");
}

}  // namespace
