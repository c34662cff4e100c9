// Lookups in the driver INI file: models, driver names, settings, driver
// folders and INF files, library paths.
#include <gtest/gtest.h>

#include <functional>

#include "core_test_util.h"
#include "engine/model_tables.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;
using coretest::u8;

// Puts "|" only between names, so an empty list gives an empty text and A, B gives "A|B".
std::string join(const std::vector<std::u16string>& list) {
  std::string out;
  for (const std::u16string& s : list) out += (out.empty() ? "" : "|") + u8(s);
  return out;
}

// The step's result, then what it left behind.
template <typename F>
std::string seq(bool result, F&& after) {
  // The result is an argument and so is computed before the body runs; after() therefore sees the
  // state the step left. A failed step that left nothing reads "0:".
  return std::to_string(result) + ":" + after();
}

// Turns a refused lookup into a text no path can equal, so a case can expect the refusal like any
// other result.
std::string infPath(CModelTables& t, const char* model, uint32_t type) {
  std::u16string out;
  return t.GetDriverInfPath(u16(model), type, &out) ? u8(out) : "<none>";
}

// Each case runs one lookup on an INI of its own and compares a single text. The two model loaders
// differ at gaps: for "A,,B" the tolerant one skips the empty key and finds both models, while the
// strict one ends there with success and only Model A. At a key without a model, as C in "A,C,B",
// the strict one fails but keeps the Model A it had read.
TEST(CoreModelTables, IniLookups) {
  // 300 characters, more than the buffer for a driver name takes.
  const std::string longName(300, 'n');
  struct Case {
    const char* name;
    std::string ini;
    // The environment picks the INI keys: 6 reads PCLx643 and PCLx643INF, 3 reads PCLx863 and
    // PCLx863INF. The version decides what a missing setting gives, an empty text for 61 and NONE
    // for 100.
    int env, version;
    std::function<std::string(CModelTables&)> run;
    // An INF value counts up to its first comma: "oemsetup.inf,extra" gives oemsetup.inf, and ",x"
    // leaves no name, so the lookup is refused.
    std::string want;  // "@" stands for the driver INI's folder
  } cases[] = {
      {"UFAX makes the one tolerant model",
       "[Unspecified Model]\nUFAX=x\n[Setting]\nPrinter=P1\nP1=Model A\n", 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelNames(), [&] { return join(t.ModelList()); }); },
       "1:Unspecified Model"},
      {"the strict loader ignores UFAX", "[Unspecified Model]\nUFAX=x\n[Setting]\nPrinter=P1\nP1=Model A\n", 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelNamesStrict(), [&] { return join(t.ModelList()); }); },
       "1:Model A"},
      {"A,,B tolerant", "[Setting]\nPrinter=A,,B\nA=Model A\nB=Model B\n", 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelNames(), [&] { return join(t.ModelList()); }); },
       "1:Model A|Model B"},
      {"A,,B strict", "[Setting]\nPrinter=A,,B\nA=Model A\nB=Model B\n", 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelNamesStrict(), [&] { return join(t.ModelList()); }); },
       "1:Model A"},
      {"strict stops at a key without a model", "[Setting]\nPrinter=A,C,B\nA=Model A\nB=Model B\n", 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelNamesStrict(), [&] { return join(t.ModelList()); }); },
       "0:Model A"},
      {"driver names of every model's PDLs", coretest::modelIni(), 6, 100,
       [](CModelTables& t) { return seq(t.LoadModelDriverNames(true), [&] { return join(t.DriverNames()); }); },
       "1:PEL A PCL|PEL A FAX|PEL B PCL"},
      {"a model without PDL fails the load", "[Setting]\nPrinter=A\nA=Model A\n[Model A]\nPCL=x\n", 6, 100,
       [](CModelTables& t) { return std::to_string(t.LoadModelDriverNames(true)); }, "0"},
      {"SCAN has an INF path", "[M]\nSCANx643=scan\nSCANx643INF=scan.inf\nSCAN=Scanner\n", 6, 100,
       [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_SCAN); }, "@\\scan\\scan.inf"},
      {"SCAN has no driver name or setting", "[M]\nSCAN=Scanner\nSCANSETTING=NONE\n", 6, 100,
       [](CModelTables& t) {
         // The old text in the record shows whether a failed lookup clears it. The wanted "0::"
         // reads as failure, an emptied name and an empty setting, the last although the INI has
         // SCANSETTING=NONE.
         PhysicalPrinterInfo p = coretest::physical("M");
         LogicalPrinterInfo l = coretest::logical(PELSETUP_DRIVER_SCAN, "x");
         coretest::setText(l.szReserved, "stale");
         return seq(t.GetModelDriverName(p, &l), [&] {
           return coretest::textOf(l.szReserved) + ":" + u8(t.GetDeviceOptionSetting(u"M", PELSETUP_DRIVER_SCAN));
         });
       },
       "0::"},
      {"..\\..\\ climbs from the INI's folder", "[M]\nPCLx863=..\\..\\drv\\x86\nPCLx863INF=oemsetup.inf,extra\n", 3,
       100, [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_PCL); },
       "%\\drv\\x86\\oemsetup.inf"},
      {"the 32-bit keys on 32-bit Windows only", coretest::modelIni(), 6, 100,
       [](CModelTables& t) { return infPath(t, "Model A", PELSETUP_DRIVER_PCL); }, "&\\drv\\x64\\oemsetup.inf"},
      {"an empty INF name", "[M]\nPCLx643=d\nPCLx643INF=,x\n", 6, 100,
       [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_PCL); }, "<none>"},
      {"Windows 7: a missing setting is empty", "[M]\nPCL=x\n", 6, 61,
       [](CModelTables& t) { return "[" + u8(t.GetDeviceOptionSetting(u"M", PELSETUP_DRIVER_PCL)) + "]"; }, "[]"},
      {"Windows 10: a missing setting is NONE", "[M]\nPCL=x\n", 6, 100,
       [](CModelTables& t) { return u8(t.GetDeviceOptionSetting(u"M", PELSETUP_DRIVER_PCL)); }, "NONE"},
      {"Windows 7: a setting read counts", "[M]\nPCLSETTING=DRIVERSIDE\n", 6, 61,
       [](CModelTables& t) { return u8(t.GetDeviceOptionSetting(u"M", PELSETUP_DRIVER_PCL)); }, "DRIVERSIDE"},
      // Only a model whose options the installer reads needs the management
      // library, and a missing time-out never fails the lookup.
      {"NONE needs no management library", "[M]\nPCLSETTING=NONE\nPCLx643=d\nPCLx643INF=a.inf\n", 6, 100,
       [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_PCL); }, "@\\d\\a.inf"},
      {"DRIVERSIDE needs no management library", "[M]\nPCLSETTING=DRIVERSIDE\nPCLx643=d\nPCLx643INF=a.inf\n", 6,
       100, [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_PCL); }, "@\\d\\a.inf"},
      {"INSTALLERSIDE_1 without one fails", "[M]\nPCLSETTING=INSTALLERSIDE_1\nPCLx643=d\nPCLx643INF=a.inf\n", 6,
       100, [](CModelTables& t) { return infPath(t, "M", PELSETUP_DRIVER_PCL); }, "<none>"},
      {"INSTALLERSIDE_1 without a time-out, twice",
       "[M]\nPCLSETTING=INSTALLERSIDE_1\nDLLPATH=sub\\pelmgmt.dll\nPCLx643=d\nPCLx643INF=a.inf\n", 6, 100,
       [](CModelTables& t) {
         // A statement of its own, because the operands of + may be evaluated in any order: the
         // library path must have been looked up before ManagementLibraryPath is read below. The
         // second lookup then runs with the path already known and must give the same INF.
         const std::string first = infPath(t, "M", PELSETUP_DRIVER_PCL);
         return first + ";" + infPath(t, "M", PELSETUP_DRIVER_PCL) + ";" + u8(t.ManagementLibraryPath());
       },
       "@\\d\\a.inf;@\\d\\a.inf;@\\sub\\pelmgmt.dll"},
      {"Tvq's path first; a negative time-out is ignored",
       "[Tvq]\nDLLPATH=tvq.dll\n[M]\nDLLPATH=model.dll\nDEVICE_INIT_TIMEOUT=-5\n", 6, 100,
       [](CModelTables& t) {
         // Both sections name a library, and the one in [Tvq] wins over the model's. The time-out
         // of -5 is dropped, so the value stays 0 and the lookup still succeeds.
         return seq(t.GetManagementLibraryPath(u"M"),
                    [&] { return u8(t.ManagementLibraryPath()) + ":" + std::to_string(t.DeviceTimeout()); });
       },
       "1:@\\tvq.dll:0"},
      {"a time-out is read once with the path", "[M]\nDLLPATH=m.dll\nDEVICE_INIT_TIMEOUT=7000\n[N]\nDEVICE_INIT_TIMEOUT=9\n",
       6, 100,
       [](CModelTables& t) {
         t.GetManagementLibraryPath(u"M");
         // Model N has a time-out of 9, but the first call has already settled the path and the
         // time-out, so 7000 must remain.
         t.GetManagementLibraryPath(u"N");
         return std::to_string(t.DeviceTimeout());
       },
       "7000"},
      {"a value too long for its buffer is refused, not cut", "[M]\nPCL=" + longName + "\n", 6, 100,
       [](CModelTables& t) {
         PhysicalPrinterInfo p = coretest::physical("M");
         LogicalPrinterInfo l = coretest::logical(PELSETUP_DRIVER_PCL, "x");
         // The name must be missing altogether: a cut name would pass for a driver that does not
         // exist.
         return seq(t.GetModelDriverName(p, &l), [&] { return coretest::textOf(l.szReserved); });
       },
       "0:"},
      {"the 32-bit INF of an entry needs the comma", coretest::modelIni(), 6, 100,
       [](CModelTables& t) {
         // Both entries start with "old" as their INF path, which tells a replaced path from one
         // left alone.
         DriverEntry pcl{u"Model A", u"PEL A PCL", u"old", PELSETUP_DRIVER_PCL};
         DriverEntry fax{u"Model A", u"PEL A FAX", u"old", PELSETUP_DRIVER_FAX};
         // The PCL entry succeeds and gets the x86 INF. The FAX entry is refused and must keep
         // "old", hence "10:" at the start of the wanted text.
         const bool a = t.SetDriverEntryInfPath(&pcl, 3), b = t.SetDriverEntryInfPath(&fax, 6);
         return std::to_string(a) + std::to_string(b) + ":" + u8(pcl.infPath) + ":" + u8(fax.infPath);
       },
       "10:&\\drv\\x86\\oem32.inf:old"},
      {"the INI names are the driver INI's own", coretest::modelIni(), 6, 100,
       [](CModelTables& t) { return seq(t.ListIniFiles(), [&] { return join(t.IniNames()); }); }, "1:pelmn.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootEnv env;
    const std::string folder = env.dir() / "s/d/cfg";
    coretest::writeFile(folder + "/pelmn.ini", c.ini);
    // A second INI in the same folder, which ListIniFiles must not report.
    coretest::writeFile(folder + "/other.ini", "[x]\n");
    CModelTables tables(c.env, c.version);
    tables.SetDriverIniPath(u16(folder + "/pelmn.ini"));
    // @ the INI's folder, & the one above it, % the one above that.
    std::string want = c.want;
    // With the INI in s/d/cfg, a folder value of "..\\..\\drv\\x86" climbs past cfg and d, so its
    // result starts at s, the "%" place.
    const std::pair<char, std::string> places[] = {{'@', folder}, {'&', env.dir() / "s/d"}, {'%', env.dir() / "s"}};
    // Replaces every occurrence of a mark, as one wanted text can hold several paths; the case
    // that looks up twice has "@" three times.
    for (const auto& [mark, path] : places)
      for (size_t at = want.find(mark); at != std::string::npos; at = want.find(mark)) want.replace(at, 1, path);
    std::string got = c.run(tables);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
