// The engine's driver INF readers: file lists, core-driver sections, the
// data section, AddReg lines, driver types and the INF's family.
#include <gtest/gtest.h>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"

namespace {

// Sets silent mode in the constructor, so no test can forget it before its first call.
class Engine : public CTzLuInst {
 public:
  Engine() { SetSilentMode(1); }
};

// Writes parallel lists as "source|folder|installed name", parted by blanks. The real folders
// differ from run to run and are replaced by DRV and COL. An empty drv or col switches that
// replacement off; otherwise a row without a folder would be labelled as if it had one. The folder
// and name lists must be at least as long as the source list.
std::string rows_text(const CStringList& s, const CStringList& f, const CStringList& i, const std::string& drv,
                      const std::string& col) {
  std::string out;
  for (size_t k = 0; k < s.GetCount(); ++k) {
    std::string folder = n(f.GetAt(k).c_str());
    if (!drv.empty() && folder == drv) folder = "DRV";
    else if (!col.empty() && folder == col) folder = "COL";
    out += (k ? " " : "") + n(s.GetAt(k).c_str()) + "|" + folder + "|" + n(i.GetAt(k).c_str());
  }
  return out;
}

// An INF whose one model "M" has the install section INST.
std::string model_inf(const std::string& install, const std::string& rest) {
  // Both decorated model sections lead to the same INST, so the rows hold whichever platform
  // section the engine picks. The install text lands inside [INST]; rest may go on with more lines
  // or open sections of its own.
  return "[Version]\nSignature=\"$Windows NT$\"\nDriverVer=04/01/2026,1.0.0.0\n"
         "[Manufacturer]\nPEL=PEL,NTamd64,NTx86\n[PEL.NTamd64]\n\"M\" = INST, HWID\n[PEL.NTx86]\n\"M\" = INST\n"
         "[INST]\n" + install + "\n" + rest;
}

// Adds whole lines until the wanted size is reached, so the text may run over by part of a line
// but never ends inside one.
std::string lines_of(size_t bytes) {
  std::string s;
  for (int k = 0; s.size() < bytes; ++k) s += "file" + std::to_string(k) + ".gpd\n";
  return s;
}

}  // namespace

// "@name" copies one file into the driver folder, while a plain name refers to a section whose
// lines read "installed name, source name". So "x.so,x.s_" gives x.s_|DRV|x.so, and a line without
// a source uses the one name for both. Names that would lead out of the medium or the target
// folder fail the whole call with exit code 2.
TEST(InfModel, CopyFilesRows) {
  LuMedia media;
  const std::string drv = media.driver_folder(), col = media.colour_folder();
  struct Row {
    const char* name;
    std::string install, rest;
    int os;
    int result, exit;
    std::string rows;
  } rows[] = {
      {"at sign and colour section", "CopyFiles=@a.dll,Sec1", "[DestinationDirs]\nSec1=66003\n[Sec1]\nb.icm\n",
       TZLU_OS_WIN64, 1, 0, "a.dll|DRV|a.dll b.icm|COL|b.icm"},
      {"kind 2 has no colour folder", "CopyFiles=@a.dll,Sec1", "[DestinationDirs]\nSec1=23\n[Sec1]\nb.icm\n",
       TZLU_OS_NT40, 1, 0, "a.dll|DRV|a.dll b.icm||b.icm"},
      {"compressed source", "CopyFiles=S", "[S]\nx.so,x.s_\ny.gpd,\nz.gpd,,,2\n w.gpd \n", TZLU_OS_WIN64, 1, 0,
       "x.s_|DRV|x.so y.gpd|DRV|y.gpd z.gpd|DRV|z.gpd w.gpd|DRV|w.gpd"},
      {"values of repeated keys joined", "CopyFiles=@a.gpd\nCopyFiles=@b.gpd", "", TZLU_OS_WIN64, 1, 0,
       "a.gpd|DRV|a.gpd b.gpd|DRV|b.gpd"},
      {"empty piece ends the list", "CopyFiles=@a.gpd,,@b.gpd", "", TZLU_OS_WIN64, 1, 0, "a.gpd|DRV|a.gpd"},
      {"section past 4096 read with 8192", "CopyFiles=S", "[S]\n" + lines_of(6000), TZLU_OS_WIN64, 1, 0, "*"},
      {"section past 8192 fails quietly", "CopyFiles=S", "[S]\n" + lines_of(9000), TZLU_OS_WIN64, 0, 0, "*"},
      {"no install section", "", "", TZLU_OS_WIN64, 0, 2, ""},
      {"no CopyFiles", "DataSection=D", "", TZLU_OS_WIN64, 0, 2, ""},
      {"source leaves the medium", "CopyFiles=S", "[S]\npasswd,../../etc/passwd\n", TZLU_OS_WIN64, 0, 2, ""},
      {"installed name leaves the folder", "CopyFiles=S", "[S]\n../x,x\n", TZLU_OS_WIN64, 0, 2, ""},
      {"backslash in a single file", "CopyFiles=@sub\\x.gpd", "", TZLU_OS_WIN64, 0, 2, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string inf = model_inf(r.install, r.rest);
    // An empty install text also renames the section, so the model points at an INST that does not
    // exist. The 6 is the length of "[INST]".
    if (r.install.empty()) inf.replace(inf.find("[INST]"), 6, "[OTHER]");
    const std::u16string path = w(media.put("t.inf", inf));
    Engine e;
    e.OS = r.os;
    // The exit code outlives the engine, so the 2 of one row would otherwise be seen by the next.
    TzLu_SetExitCode(0);
    CStringList s, f, i;
    EXPECT_EQ(e.GetCopyFiles(path.c_str(), u"M", s, f, i), r.result);
    EXPECT_EQ(TzLu_GetExitCode(), r.exit);
    // "*" marks rows that are about the section's size, where the long list of names is not
    // compared.
    if (r.rows != "*" && r.result) {
      EXPECT_EQ(rows_text(s, f, i, drv, col), r.rows);
    }
    // The lengths must agree after a failure too, because callers read the three lists by one
    // shared index.
    EXPECT_EQ(s.GetCount(), f.GetCount());
    EXPECT_EQ(s.GetCount(), i.GetCount());
  }
}

// The generated media: every row names a file that lies on the medium, plain
// or compressed, and the profile row goes to the colour folder.
TEST(InfModel, CopyFilesOfGeneratedMedia) {
  LuMedia media;
  for (const char* form : {"plain", "szdd", "mixed"}) {
    SCOPED_TRACE(form);
    const std::string disk = media.generate(form, form);
    ASSERT_FALSE(disk.empty());
    for (const auto& [model, inf] : media.models(disk)) {
      Engine e;
      e.OS = TZLU_OS_WIN64;
      CStringList s, f, i;
      ASSERT_EQ(e.GetCopyFiles(w(inf).c_str(), w(model).c_str(), s, f, i), 1) << model;
      size_t colour = 0;
      for (size_t k = 0; k < s.GetCount(); ++k) {
        // The row gives the name as the INF has it; mapping turns a ".dll" into the ".so" that
        // lies on the medium.
        const std::string name = n(TzLu_MapFileName(s.GetAt(k)).c_str());
        // A compressed file has "_" as its last letter, so either form of the name may be the one
        // present.
        std::string packed = name;
        packed.back() = '_';
        EXPECT_TRUE(std::filesystem::exists(disk + "/" + name) || std::filesystem::exists(disk + "/" + packed))
            << name;
        // Adds 1 for a row that goes to the colour folder; the profile has to be the single such
        // row.
        colour += n(f.GetAt(k).c_str()) == media.colour_folder();
      }
      EXPECT_EQ(colour, 1u) << model;
      EXPECT_EQ(s.GetCount(), model == "PEL Wide 7905" ? 7u : 6u) << model;
    }
  }
}

TEST(InfModel, CoreDriverSectionsAndFiles) {
  LuMedia media;
  const char* guid = "{D20EA372-DD35-4950-9ED8-A6335AFE79F0}";
  // A list led by the known GUID gives the names after it, and one led by another GUID gives
  // nothing, yet the call still succeeds. Names keep their blanks, and an empty piece ends its
  // quoted group: "C,,D" yields C but not D.
  struct Row {
    std::string value;
    std::vector<std::string> sections;
  } rows[] = {
      {std::string("\"") + guid + ",UNIDRV.OEM,UNIDRV_DATA\"", {"UNIDRV.OEM", "UNIDRV_DATA"}},
      {"\"{00000000-0000-0000-0000-000000000000},UNIDRV.OEM\"", {}},
      {"\"A, B\", \"C,,D\"", {"A", " B", "C"}},
  };
  for (const Row& r : rows) {
    const std::u16string inf = w(media.put("core.inf", model_inf("CoreDriverSections=" + r.value, "")));
    Engine e;
    CStringList got;
    ASSERT_EQ(e.GetCoreDriverSectionList(inf.c_str(), u"M", got), 1) << r.value;
    std::vector<std::string> names;
    for (const auto& s : got) names.push_back(n(s.c_str()));
    EXPECT_EQ(names, r.sections) << r.value;
  }

  // Without a staged core INF there is no core driver.
  Engine e;
  // The lookup fails until the core INF is staged, and the steps below build on the staged one.
  e.OS = TZLU_OS_WIN64;
  WCHAR core[TZLU_MAX_PATH] = {};
  EXPECT_EQ(e.GetCoreDrvInfFile(core), 0);
  const std::string staged = media.stage_core_inf();
  ASSERT_EQ(e.GetCoreDrvInfFile(core), 1);
  EXPECT_EQ(n(core), staged);

  const std::u16string inf =
      w(media.put("core.inf", model_inf(std::string("CoreDriverSections=\"") + guid + ",UNIDRV.OEM,UNIDRV_DATA\"\n"
                                                                                  "DataFile=M.GPD",
                                        "")));
  EXPECT_EQ(e.IsUseCoreDriverInf(u"M", inf.c_str()), 1);
  WCHAR data[TZLU_MAX_PATH] = {};
  ASSERT_EQ(e.GetCoreDriverDataSectionName(inf.c_str(), u"M", data), 1);
  // The data section is picked from the names listed in CoreDriverSections; UNIDRV.OEM stands
  // first but is not the answer.
  EXPECT_EQ(n(data), "UNIDRV_DATA");
  _TZPRTINS_INFO info{};
  ASSERT_EQ(e.GetDataSection(inf.c_str(), u"M", &info), 1);
  // The model's INF names neither DLL, so the driver and config files come from the core INF,
  // while DataFile comes from the model's own install section.
  EXPECT_EQ(n(info.DriverFile), "unidrv.dll");
  EXPECT_EQ(n(info.ConfigFile), "unidrvui.dll");
  EXPECT_EQ(n(info.DataFile), "M.GPD");

  const std::string staging = media.folder("staging");
  // GetCoreDriverFiles takes source, installed name and folder in this order, whereas GetCopyFiles
  // takes the folder second. All three have the same type, so the compiler would not notice a
  // swap.
  CStringList s, i, f;
  ASSERT_EQ(e.GetCoreDriverFiles(inf.c_str(), u"M", w(staging).c_str(), s, i, f), 1);
  EXPECT_EQ(rows_text(s, f, i, media.driver_folder(), ""), "unidrv.gpd|DRV|unidrv.gpd unires.ini|DRV|unires.ini");
  // The call does more than list the files: it also puts them into the staging folder.
  EXPECT_EQ(read_file(staging + "/unidrv.gpd"), "core unidrv.gpd\n");
  EXPECT_EQ(read_file(staging + "/unires.ini"), "core unires.ini\n");
}

// DataSection is required, and without it the call fails with exit code 2. DataFile keeps the part
// before the comma, so "m.ddd,x" gives m.ddd. LanguageMonitor needs both a name and a file; with
// the name alone, both fields stay empty.
TEST(InfModel, DataSection) {
  LuMedia media;
  struct Row {
    const char* install;
    int result, exit;
    const char* driver;
    const char* monitor;
    const char* monitorFile;
  } rows[] = {
      {"DataSection=D\nDataFile=m.ddd,x\nLanguageMonitor=\"PEL Monitor,pellm.dll\"", 1, 0, "pelrender.dll",
       "PEL Monitor", "pellm.dll"},
      {"DataSection=D\nLanguageMonitor=PEL Monitor", 1, 0, "pelrender.dll", "", ""},
      {"DataFile=m.ddd", 0, 2, "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.install);
    const std::u16string inf =
        w(media.put("d.inf", model_inf(r.install, "[D]\nDriverFile=pelrender.dll\nHelpFile=\n")));
    Engine e;
    TzLu_SetExitCode(0);
    _TZPRTINS_INFO info{};
    EXPECT_EQ(e.GetDataSection(inf.c_str(), u"M", &info), r.result);
    EXPECT_EQ(TzLu_GetExitCode(), r.exit);
    if (!r.result) continue;
    EXPECT_EQ(n(info.DriverFile), r.driver);
    EXPECT_EQ(n(info.ConfigFile), r.driver);  // defaults to the driver file
    // Without a DataFile line the name of the install section, INST, takes its place.
    EXPECT_EQ(n(info.DataFile), r.result && std::string(r.install).find("DataFile") != std::string::npos ? "m.ddd" : "INST");
    EXPECT_EQ(n(info.LanguageMonitorName), r.monitor);
    EXPECT_EQ(n(info.LanguageMonitorFile), r.monitorFile);
  }
}

// A line is root, subkey, value name, flag and text. The flag must be a number equal to zero: "00"
// passes, "1" and "x" do not. Roots are the short names in capitals, so "hklm" and the long HKEY_
// form are refused. Quotes and outer blanks come off, and an empty text is allowed.
TEST(InfModel, AddRegSplit) {
  struct Row {
    const char* line;
    int result;
    HKEY root;
    const char *subkey, *name, *value;
  } rows[] = {
      {"HKLM,Software\\A,Value,0,\"Text\"", 1, HKEY_LOCAL_MACHINE, "Software\\A", "Value", "Text"},
      {"HKCU, \"Software\\B\", \"Name\", 0, Plain", 1, HKEY_CURRENT_USER, "Software\\B", "Name", "Plain"},
      {"HKU,S,N,0,", 1, HKEY_USERS, "S", "N", ""},
      {"HKCR,S,N,00,v", 1, HKEY_CLASSES_ROOT, "S", "N", "v"},
      {"HKLM,Software\\A,Value,1,\"Text\"", 0, nullptr, "", "", ""},
      {"HKEY_LOCAL_MACHINE,Software\\A,Value,0,\"Text\"", 0, nullptr, "", "", ""},
      {"hklm,Software\\A,Value,0,Text", 0, nullptr, "", "", ""},
      {"Software\\A,Value,0,Text", 0, nullptr, "", "", ""},
      {"HKLM,S,N,x,v", 0, nullptr, "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    HKEY root = nullptr;
    WCHAR subkey[TZLU_MAX_PATH] = {}, name[TZLU_MAX_PATH] = {}, value[TZLU_MAX_PATH] = {};
    EXPECT_EQ(CTzLuInst::SplitAddRegistry(w(r.line).c_str(), &root, subkey, name, value), r.result);
    // The outputs are compared for accepted lines alone.
    if (!r.result) continue;
    EXPECT_EQ(root, r.root);
    EXPECT_EQ(n(subkey), r.subkey);
    EXPECT_EQ(n(name), r.name);
    EXPECT_EQ(n(value), r.value);
  }
  // The lines of the model's AddReg section, trimmed.
  LuMedia media;
  const std::u16string inf = w(media.put("r.inf", model_inf("AddReg=R", "[R]\n HKLM,S,N,0,v ; note\nHKCU,T,N,0,w\n")));
  Engine e;
  CStringList lines;
  ASSERT_EQ(e.GetAddRegistry(inf.c_str(), u"M", lines), 1);
  ASSERT_EQ(lines.GetCount(), 2u);
  // The leading blank and the trailing comment are gone, so the line can go straight to
  // SplitAddRegistry.
  EXPECT_EQ(n(lines.GetAt(0).c_str()), "HKLM,S,N,0,v");
  CStringList none;
  // The same file is written again with an empty install section: no AddReg is a failure, not an
  // empty list.
  EXPECT_EQ(e.GetAddRegistry(w(media.put("r.inf", model_inf("", ""))).c_str(), u"M", none), 0);
}

TEST(InfModel, DriverTypes) {
  LuMedia media;
  struct Row {
    const char* ver;
    const char* resource;  // a "*.xrs" file's string 17, or null
    bool compressed;
    bool result;
    int type;
  } rows[] = {
      {"04/01/2026,3.1.0.0", nullptr, false, true, 6},
      {"04/01/2026,4.0", nullptr, false, false, -7},
      {"04/01/2026,1.10.0.0", nullptr, false, true, 5},
      {"04/01/2026, 6.0", nullptr, false, true, 1},
      {"04/01/2026,7.2", nullptr, false, true, 1},
      {"04/01/2026,2.0.0.0", "1041", false, true, 2},
      {"04/01/2026,2.0.0.0", "1041", true, true, 2},
      {"04/01/2026,2.0.0.0", "1033", false, true, 3},
      {"04/01/2026,2.0.0.0", nullptr, false, true, 3},
      {"2.0.0.0", nullptr, false, false, -7},
  };
  // The resource file is looked for beside the INF, so a row gets a folder of its own; a file left
  // by an earlier row would change the answer.
  int k = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.ver) + (r.resource ? std::string(" ") + r.resource : "") + (r.compressed ? " packed" : ""));
    const std::string folder = media.folder("type" + std::to_string(k++));
    const std::string inf = folder + "/t.inf";
    put_file(inf, std::string("[Version]\nDriverVer=") + r.ver + "\n");
    if (r.resource) {
      // mscompress mangles files of a few bytes: the comment keeps it longer.
      put_file(folder + "/pelres.xrs", std::string("# the driver's resource data\n17\t") + r.resource + "\n");
      if (r.compressed) {
        // mscompress adds "_" to the full name, so pelres.xrs_ is renamed to pelres.xr_. The plain
        // file is then removed, or the row would not show that the packed one is read.
        ASSERT_EQ(std::system(("mscompress " + quoted(folder + "/pelres.xrs")).c_str()), 0);
        std::filesystem::rename(folder + "/pelres.xrs_", folder + "/pelres.xr_");
        std::filesystem::remove(folder + "/pelres.xrs");
      }
    }
    Engine e;
    // The -7 is no driver type. Rows that fail expect it back, which shows that the output is left
    // alone on failure.
    int type = -7;
    EXPECT_EQ(e.GetDriverType(w(inf).c_str(), &type), r.result);
    EXPECT_EQ(type, r.type);
  }
}

// A later known model overrides an earlier one, but an unknown one does not clear the result:
// "Two", "Unknown" stays 2. Names are compared with case, so "two" is unknown and the answer is
// -1.
TEST(InfModel, InfFamilyIsTheLastModelsFamily) {
  LuMedia media;
  LuFamilies families(6);
  struct Row {
    std::vector<std::string> models;
    int kind;
  } rows[] = {
      {{"Two", "Five"}, 5},
      {{"Five", "Two"}, 2},
      {{"Two", "Unknown"}, 2},
      {{"Unknown", "two"}, -1},
  };
  for (const Row& r : rows) {
    std::string models;
    for (const auto& m : r.models) models += "\"" + m + "\" = INST\n";
    const std::u16string inf =
        w(media.put("k.inf", "[Manufacturer]\nPEL=PEL\n[PEL]\n" + models + "[INST]\nCopyFiles=@a.gpd\n"));
    Engine e;
    lu_two_and_five(e, &families);
    // Starts at neither a family nor -1, so the -1 of the last row must come from the call.
    int kind = 0;
    e.GetInfDrvKind(inf.c_str(), &kind);
    EXPECT_EQ(kind, r.kind) << r.models[0];
  }
}

TEST(InfModel, CatalogueManufacturerAndProfile) {
  LuMedia media;
  const std::string disk = media.generate("plain", "plain");
  ASSERT_FALSE(disk.empty());
  const std::string inf = media.models(disk)[0].second;
  Engine e;
  e.OS = TZLU_OS_WIN64;
  lu_select(e, "PEL Wide 7905", inf);
  // The buffer starts with other text and is used again below, so each answer has to replace what
  // was there.
  WCHAR out[TZLU_MAX_PATH] = u"kept";
  e.GetCatalogFile(out);
  EXPECT_EQ(n(out), "pelwide0.cat");
  e.GetManufacturer(out);
  EXPECT_EQ(n(out), "PEL");
  ASSERT_EQ(e.GetColorProfile(out), 1);
  EXPECT_EQ(n(out), "PW7905.icm");
  // On this system the call succeeds with an empty name. The INF path does not exist, which shows
  // that the answer does not depend on reading it.
  e.OS = TZLU_OS_WIN95;
  lu_select(e, "PEL Wide 7905", "/nonexistent/x.inf");
  ASSERT_EQ(e.GetColorProfile(out), 1);
  EXPECT_EQ(n(out), "");
}

// iVqr drivers name their driver file in the data INI beside the INF (here
// compressed), VPDL drivers in the data section; the source name is the row
// of the file lists that installs it.
TEST(InfModel, DriverFileNamesOfiVqrAndVpdl) {
  LuMedia media;
  const std::string inf = media.put(
      "v.inf", model_inf("CopyFiles=S\nDataFile=model.ddd,x\nDataSection=D",
                         "[S]\nPELDRV.DLL,peldrv.dl_\nother.gpd\n[D]\nDriverFile=other.gpd\n"));
  // mscompress mangles files of a few bytes: the comment keeps it longer.
  put_file(media.folder("") + "model.INI", "; the model's data\r\n[OEMFiles]\r\nOEMDriverFile1=peldrv.dll\r\n");
  // Packs model.INI, which shares its stem with the DataFile model.ddd, and leaves just model.IN_,
  // so the reader has to unpack it.
  ASSERT_EQ(std::system(("mscompress " + quoted(media.folder("") + "model.INI")).c_str()), 0);
  std::filesystem::rename(media.folder("") + "model.INI_", media.folder("") + "model.IN_");
  std::filesystem::remove(media.folder("") + "model.INI");
  Engine e;
  e.OS = TZLU_OS_WIN64;
  lu_select(e, "M", inf);
  WCHAR out[TZLU_MAX_PATH] = {};
  ASSERT_EQ(e.GetInstallDriverFileName_iVqr(w(inf).c_str(), u"M", out), 1);
  EXPECT_EQ(n(out), "peldrv.dll");
  ASSERT_EQ(e.GetSourceDriverFileName_iVqr(w(inf).c_str(), u"M", out), 1);
  // "peldrv.dll" from the INI finds the row "PELDRV.DLL,peldrv.dl_" without regard to case, and
  // the row's second name is the source.
  EXPECT_EQ(n(out), "peldrv.dl_");
  ASSERT_EQ(e.GetSourceDriverFileName_VPDL(w(inf).c_str(), u"M", out), 1);
  // The data section names a different file than the INI, so a mix-up of the two lookups would
  // show. Its row has no second name, so the source is the name itself.
  EXPECT_EQ(n(out), "other.gpd");
}

// "%name%" texts resolve through [Strings]; a manufacturer's web address is
// the first "OEM URLS" key that resolves to it, compared with case.
TEST(InfModel, DefineStringsAndOemUrls) {
  LuMedia media;
  const std::string inf = media.put("urls.inf", model_inf("CopyFiles=@a.gpd",
                                                          "[Strings]\nMaker=\"PEL Corp\"\nEmpty=\"\"\nOther=Zed\n"
                                                          "[OEM URLS]\n%Maker%=\"https://first.example\"\n"
                                                          "PEL Corp=https://second.example\n"
                                                          "%Gone%=https://gone.example\nZed=https://zed.example\n"));
  Engine e;
  // The calls below take no INF path; they read the one selected here.
  lu_select(e, "M", inf);
  struct Row {
    const char* call;  // "define" or "url"
    const char* in;
    const char* want;
  } rows[] = {
      {"define", "%Maker%", "PEL Corp"},
      {"define", "Maker", "Maker"},
      {"define", "%Missing%", "%Missing%"},
      {"define", "%Empty%", "%Empty%"},
      {"define", "%", "%"},
      {"define", "%Maker", "%Maker"},
      {"url", "PEL Corp", "https://first.example"},
      {"url", "pel corp", ""},
      {"url", "%Gone%", "https://gone.example"},
      {"url", "Zed", "https://zed.example"},
      {"url", "", ""},
      {"url", "Nobody", ""},
  };
  // A text is replaced when it stands between two percent signs and its string exists and is not
  // empty; otherwise it comes back whole, signs included. For "PEL Corp" both %Maker% and the
  // literal key fit, and the earlier line wins. %Gone% has no string, so it is found under its own
  // spelling.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.call) + " " + r.in);
    // The old text must be gone even when there is no address to give: those rows expect an empty
    // buffer.
    WCHAR out[TZLU_MAX_PATH] = u"stale";
    if (std::string(r.call) == "define") e.GetDefineString(w(r.in).c_str(), out);
    else e.GetOemUrl(w(r.in).c_str(), out);
    EXPECT_EQ(n(out), r.want);
  }
}
