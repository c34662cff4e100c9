// The driver model file over small files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/printer_info.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace {

using namespace probe;
using namespace probe::testutil;

// Writes driver model text to a temporary file, loads it through CPrinterInfo and checks the
// resulting map of models. Both tests go through the helper here, which sets the path before it
// loads and returns the map by value, since the folder and the object end with the call. The first
// test looks at which sections become models and what their display names are, the second at the
// values read from each model's own section.
std::map<std::u16string, DriverModelEntry> load(const std::string& text, const std::u16string& strip = u"") {
  TempDir dir;
  writeFile(dir / "drvmn.ini", text);
  CPrinterInfo info;
  info.SetIniPath(u16(dir / "drvmn.ini"));
  info.Load(strip);
  return info.Models();
}

TEST(CPrinterInfo, ModelListAndDisplayNames) {
  struct Case {
    const char* name;
    std::string ini;
    std::u16string strip;
    std::vector<std::u16string> sections, displays;
  } cases[] = {
      {"two commas end the list", "[Setting]\nPrinter=A,,B\nA=Sec A\nB=Sec B\n", u"", {u"Sec A"}, {u"Sec A"}},
      {"one section named twice", "[Setting]\nPrinter=A,B\nA=Same\nB=Same\n", u"", {u"Same"}, {u"Same"}},
      {"strip by character set", "[Setting]\nPrinter=M\nM=ABBA 40\n", u"ABC", {u"ABBA 40"}, {u"40"}},
      {"strip is case-sensitive", "[Setting]\nPrinter=M\nM=abba 40\n", u"ABC", {u"abba 40"}, {u"abba 40"}},
      {"no printer list", "[Setting]\nA=Sec A\n", u"", {}, {}},
      {"empty file", "", u"", {}, {}},
      {"model without its key", "[Setting]\nPrinter=A,B\n", u"", {u""}, {u""}},
      {"web pack without list", "[Setting]\nWebPack=1\n", u"", {u"Unspecified Model"}, {u"Unspecified Model"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto models = load(c.ini, c.strip);
    std::vector<std::u16string> sections, displays;
    // The map runs in ascending section name, so the expected vectors follow that order, not the
    // order of the Printer list. Two models that share a section give one entry. In the strip case
    // the set ABC takes the letters of "ABBA 40" one by one; the blank after them goes too, which
    // leaves "40".
    for (const auto& [key, e] : models) {
      sections.push_back(key);
      displays.push_back(e.displayName);
    }
    EXPECT_EQ(sections, c.sections);
    EXPECT_EQ(displays, c.displays);
  }
}

TEST(CPrinterInfo, ModelKeys) {
  auto models = load(
      "[Setting]\nPrinter=M,N\nM=Model M\nN=Model N\n"
      "[Model M]\nPDL=PCL_V4,PS_COLOR\nPCL_V4=Drv V4\nPS_COLOR=Drv PS\nTIFF=Drv TIFF\n"
      "ClientOS_Forced_WSD_PORT=on\nDLLPATH=setup\\pelmgmt.so\nOID_PRINTER_2=1.3.6.1.4.1.99.2\n"
      "PRT_PNPKEY=KEY\nLOCATION_INFO=LOC\n"
      "[Model N]\nPDL=TIFF\nPCL=Drv PCL\nTIFF=" + std::string(300, 'T') + "\nClientOS_Forced_WSD_PORT=yes\n"
      "WSD_SEARCH_TIMEOUT=5\n");
  // An ASSERT, so that a wrong count ends the test before at() throws for a missing section.
  ASSERT_EQ(models.size(), 2u);
  const DriverModelEntry& m = models.at(u"Model M");
  const DriverModelEntry& n = models.at(u"Model N");
  struct Case {
    const char* what;
    std::u16string got, expected;
  } texts[] = {
      // "PCL" is found inside "PCL_V4"; its key is absent.
      {"M PCL", m.drivers[kPCL], u""},
      {"M PCL_V4", m.drivers[kPCL_V4], u"Drv V4"},
      {"M PS_COLOR", m.drivers[kPS_COLOR], u"Drv PS"},
      {"M TIFF not named", m.drivers[kTIFF], u""},
      {"M DLLPATH", m.dllPath, u"setup\\pelmgmt.so"},
      {"M OID 2", m.oids[1], u"1.3.6.1.4.1.99.2"},
      {"M PnP key", m.pnpKey, u"KEY"},
      {"M location", m.locationInfo, u"LOC"},
      {"N PCL not named", n.drivers[kPCL], u""},
      {"N TIFF cut", n.drivers[kTIFF], std::u16string(259, u'T')},
  };
  // A driver name is read just for the kinds its PDL line names: N has a PCL key but lists TIFF
  // alone, so PCL stays empty. The 300 letters of its TIFF name come back as 259.
  for (const Case& c : texts) EXPECT_EQ(c.got, c.expected) << c.what;
  struct NumberCase {
    const char* what;
    int32_t got, expected;
  } numbers[] = {
      {"M forced WSD on", m.forcedWsdPort, 1},   {"N forced WSD yes", n.forcedWsdPort, 0},
      {"M WSD time-out", m.wsdSearchTimeout, 60000}, {"N WSD time-out", n.wsdSearchTimeout, 5},
  };
  for (const NumberCase& c : numbers) EXPECT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
