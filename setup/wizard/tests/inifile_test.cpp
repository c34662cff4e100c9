#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/inifile.h"
#include "testdir.h"

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[1024];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// The file is written by crudini, as an editor of the medium would.
std::string WriteIni(const TestDir& dir, const std::string& text) {
  std::string input = dir.Write("input.ini", text);
  std::string ini = dir.path() + "/pelsetup.ini";
  std::filesystem::remove(ini);
  EXPECT_EQ(std::system(("crudini --merge " + ini + " < " + input).c_str()), 0);
  std::filesystem::remove(input);
  return ini;
}

struct Case {
  const char* what;
  std::string ini;
  std::vector<std::string> present;  // blocks of whole lines
  std::vector<std::string> absent;
  std::string keep = "";             // "--keep ..." when the plug-in lists models
};

const char kOneModel[] = "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\n";

TEST(ConfigModel, LoadsAsTheFileSays) {
  const Case cases[] = {
      {"reading stops at the first absent model", "[General Setting]\nSUPPORT_NUM=3\nSUPPORT_0=A\nSUPPORT_2=C\n"
                                                 "[A]\nPDL=PCL\n[C]\nPDL=PCL\n",
       {"support_models=A\n", "model  A\n"}, {"model  C\n"}},
      {"a language that is no number is skipped", "[General Setting]\nSUPPORT_UTIL_LANG_NUM=2\nUTIL_LANG_0=abc\nUTIL_LANG_1=1041\n",
       {"util_lang=1041\n"}, {}},
      {"an empty language ends the list", "[General Setting]\nSUPPORT_UTIL_LANG_NUM=2\nUTIL_LANG_0=\nUTIL_LANG_1=1041\n",
       {"util_lang=\n"}, {}},
      {"a variant without the plain key", "[General Setting]\nLicensePath.1041=license\\ja.rtf\n",
       {"license=0:,1041:license\\ja.rtf\n"}, {}},
      {"both licence keys", "[General Setting]\nLicensePath=en.rtf\nLicensePath.1041=ja.rtf\nLicensePath.1036=\n",
       {"license=0:en.rtf,1041:ja.rtf\n"}, {}},
      {"USB installation by default, search 120 s", "[General Setting]\nVERSION=1\n",
       {"usb_installation=1\n", "search_timeout=120\n"}, {}},
      {"USB on in small letters", "[General Setting]\nUSBInstallation = on \n", {"usb_installation=1\n"}, {}},
      {"USB off in mixed case", "[General Setting]\nUSBInstallation = oFf \n", {"usb_installation=0\n"}, {}},
      {"version 1 leaves WSD alone", "[General Setting]\nVERSION=1\n[Using WSD]\nClientOS=ON\nServerOS=ON\n",
       {"wsd_mode=1\n"}, {}},
      {"version 2 reads WSD", "[General Setting]\nVERSION=2\n[Using WSD]\nClientOS=ON\nServerOS=ON\n",
       {"wsd_mode=0\n"}, {}},
      {"a package without models and a fax driver",
       "[General Setting]\nSUPPORT_NUM=0\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=2\nDRIVER_0=\nDRIVER_1=D\n"
       "[D]\nPATH=drv\nLanguage=1041,x,1033\nPDL=UFAX,PCL\n[Unspecified Model]\nPDL=PCL\n",
       {"support_models=Unspecified Model\n", "webpack_valid=1\n", "webpack_mask=0x8000\nwebpack_multi=0\nunspecified=1\n",
        "model Unspecified Model\n  key=Unspecified Model default= Unspecified Model mask=0x8001"},
       {}, "--keep"},
      {"a package without models takes a fax driver only first",
       "[General Setting]\nSUPPORT_NUM=0\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=1\nDRIVER_0=D\n"
       "[D]\nPATH=drv\nLanguage=1033\nPDL=PCL,UFAX\n",
       {"webpack_mask=0x0000\n"}, {}},
      {"a driver entry within the cap", "[General Setting]\nSUPPORT_NUM=0\nWebPack=1\n[WebPackInfo]\n"
       "DRIVER_NUM=2000000\nDRIVER_1023=D\n[D]\nPATH=drv\nLanguage=1033\n",
       {"webpack_valid=1\n"}, {}},
      {"a driver entry past the cap is not read", "[General Setting]\nSUPPORT_NUM=0\nWebPack=1\n[WebPackInfo]\n"
       "DRIVER_NUM=2000000\nDRIVER_1024=D\n[D]\nPATH=drv\nLanguage=1033\n",
       {"webpack_valid=0\n"}, {}},
      {"a package whose driver folder is missing",
       "[General Setting]\nSUPPORT_NUM=0\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=1\nDRIVER_0=D\n[D]\nPATH=nothing\nLanguage=1033\n",
       {"webpack_valid=0\n"}, {}},
      {"a package of two drivers",
       "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=1\nDRIVER_0=D\n"
       "[D]\nPATH=drv\nLanguage=1033\nPDL=PCL,PS_H2\n[M]\nPDL=TIFF\n",
       {"webpack_mask=0x0401\nwebpack_multi=1\n", "mask=0x0401 qs_mask=0x0001 drivers=2"}, {}},
      {"a package of the V4 driver alone",
       "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=1\nDRIVER_0=D\n"
       "[D]\nPATH=drv\nLanguage=1033\nPDL=PCL_V4\n[M]\nPDL=PCL\n",
       {"webpack_mask=0x0010\nwebpack_multi=0\n"}, {}},
      {"an empty plug-in list removes every model", std::string(kOneModel) + "[M]\nPDL=PCL\n", {"support_models=M\n"},
       {"model  M\n"}, "--keep"},
      {"the plug-in's names, case aside, stay", "[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=M\nSUPPORT_1=N\n"
                                               "SUPPORT_MANUFACTURER=PEL\n[M]\nPDL=PCL\n[N]\nPDL=PCL\n",
       {"model PEL M\n"}, {"model PEL N\n"}, "--keep 'pel m'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir dir;
    std::filesystem::create_directory(dir.path() + "/drv");
    std::string out = Shell(std::string(PEL_PELWIZCAT) + " config " + WriteIni(dir, c.ini) + " " + c.keep);
    ASSERT_NE(out.find("loaded=1\n"), std::string::npos) << out;
    for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p << "\nin\n" << out;
    for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a << "\nin\n" << out;
  }
}

TEST(ConfigModel, ReadsModelSections) {
  const std::string iu = "  software IntergratedUtility paths=0:iu\n";
  const std::string rule4 = "  software Tmere paths=0:\n  software TIFFViewer paths=0:\n  software FaxPhonebook paths=0:\n"
                            "  software Linkway paths=0:\n  software ScanUtility paths=0:\n";
  const Case cases[] = {
      {"display name with the maker", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=X\nSUPPORT_MANUFACTURER=PEL\n[X]\nPDL=PCL\n",
       {"model PEL X\n  key=X default=PEL X "}, {}},
      {"display name from the full name", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=X\nSUPPORT_MANUFACTURER=PEL\n"
                                          "[X]\nPDL=PCL\nFullModelName=Full X\nDefaultName=Queue\n",
       {"model Full X\n  key=X default=Queue "}, {}},
      {"a section without keys is skipped", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=X\n[X]\n", {}, {"\nmodel "}},
      {"unknown drivers take no position", std::string(kOneModel) + "[M]\nPDL=PS_H2,x,PCL\nQS_PDL=2\n",
       {"mask=0x0401 qs_mask=0x0001 drivers=2 "}, {}},
      {"the first driver is the quick choice", std::string(kOneModel) + "[M]\nPDL=x,PS_H2,PCL\n",
       {"mask=0x0401 qs_mask=0x0400 drivers=2 "}, {}},
      {"all-in-one brings the scan driver", std::string(kOneModel) + "AIO=1\n[M]\nPDL=PCL\n",
       {"mask=0x0009 qs_mask=0x0009 drivers=2 scan_connection=0 "}, {}},
      {"scan not chosen for quick set-up", std::string(kOneModel) + "AIO=1\n[M]\nPDL=PCL\nQS_Scan=0\n",
       {"mask=0x0009 qs_mask=0x0001 drivers=2 "}, {}},
      {"scan chosen without a scan driver", std::string(kOneModel) + "[M]\nPDL=PCL\nSupportScan=maybe\nQS_Scan=1\n",
       {"mask=0x0001 qs_mask=0x0009 drivers=1 "}, {}},
      {"scan over the network", std::string(kOneModel) + "[M]\nSupportScan=net\n",
       {"mask=0x0008 qs_mask=0x0008 drivers=1 scan_connection=1 "}, {}},
      {"software without choices", std::string(kOneModel) + "[M]\nSoftwareList=ScanUtility,StampTool\nScanUtilityPath=s\n"
                                                           "ScanUtilityPath.1041=sj\n",
       {"  qs_software 7=ScanUtility\n  software ScanUtility paths=0:s,1041:sj\n  software StampTool paths=0:\n"},
       {"qs_software 8"}},
      {"software chosen by position", std::string(kOneModel) + "[M]\nSoftwareList=ScanUtility,StampTool\nQS_Software=2\n",
       {"  qs_software 8=StampTool\n"}, {"qs_software 7"}},
      {"a list clears the no-list flag", std::string(kOneModel) + "[M]\nSoftwareList=Nothing\nQS_Enable=0\n",
       {"quick_setup=0\nno_software_list=0\n"}, {}},
      {"stock watch whose files are missing", std::string(kOneModel) + "[M]\nSoftwareList=Stockwatch\nStockwatchPath=sw\\x.exe\n",
       {"  qs_software 9=Stockwatch\n"}, {"software Stockwatch"}},
      {"stock watch whose file is there", std::string(kOneModel) + "[M]\nSoftwareList=Stockwatch\nStockwatchPath=drv\n"
                                                                "StockwatchPath.1041=none\n",
       {"  software Stockwatch paths=0:drv\n"}, {}},
      {"package type 0 over two all-in-one models",
       "[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=A\nSUPPORT_1=B\nPACK_TYPE=0\nAIO=1\n[A]\nPDL=PCL\nIntergratedUtilityPath=iu\n"
       "[B]\nPDL=PCL\n",
       {"model  A\n  key=A default= A mask=0x0009 qs_mask=0x0009 drivers=2 scan_connection=0 net_check=1\n"
        "  qs_software 1=IntergratedUtility\n  qs_software 7=ScanUtility\n" + iu + "  software AddrBook paths=0:\n" + rule4 +
            "model  B\n  key=B default= B mask=0x0001 qs_mask=0x0001 drivers=1 scan_connection=0 net_check=1\n"
            "  qs_software 7=ScanUtility\n" + rule4 + "groups",
        "aio=0\n"},
       {}},
      {"no .NET check when switched off", std::string(kOneModel) + "[M]\nPDL=PCL\nCHECK_NET_FRAMEWORK_7=off\n"
                                                                 "CHECK_NET_FRAMEWORK_VISTA_SERVER=OFF\n",
       {"net_check=0\n"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir dir;
    std::filesystem::create_directory(dir.path() + "/drv");
    std::string out = Shell(std::string(PEL_PELWIZCAT) + " config " + WriteIni(dir, c.ini) + " " + c.keep);
    ASSERT_NE(out.find("loaded=1\n"), std::string::npos) << out;
    for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p << "\nin\n" << out;
    for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a << "\nin\n" << out;
  }
}

TEST(ConfigModel, GroupsModelsByPrefix) {
  const std::string levels = "[DRIVERNAME_LEVEL1]\nLEVEL1_NAME_NUM=2\nLEVEL1_NAME_1=A1\nLEVEL1_NAME_2=A10\n";
  const Case cases[] = {
      {"the longer prefix wins, groups keep key order",
       "[General Setting]\nSUPPORT_NUM=3\nSUPPORT_0=A10 X\nSUPPORT_1=A1 Y\nSUPPORT_2=Z\n" + levels,
       {"groups code=0\ngroup A1 order=1 members= Y\ngroup A10 order=2 members= X\ngroup Other Models order=3 members=Z\n"}, {}},
      {"a model named as its level", "[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=A1\nSUPPORT_1=A1 A1\n" + levels,
       {"group A1 order=1 members=(Standard)| \n"}, {}},
      {"an extra level key", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=A3 Q\n" + levels + "LEVEL1_NAME_3=A3\n",
       {"groups code=5\ngroup Other Models order=3 members=A3 Q\n"}, {}},
      {"no level section", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=A1 Q\n", {"groups code=7\n"}, {"group "}},
      {"a repeated model", "[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=A1 Q\nSUPPORT_1=a1 q\n" + levels,
       {"groups code=2\ngroup A1 order=1 members= Q\n"}, {}},
      {"every unlisted member goes",
       "[General Setting]\nSUPPORT_MANUFACTURER=PEL\nSUPPORT_NUM=4\nSUPPORT_0=A1 A\nSUPPORT_1=A1 B\nSUPPORT_2=A1 C\n"
       "SUPPORT_3=A10 D\n" + levels,
       {"groups code=0\ngroup A1 order=1 members=B\n"}, {"group A10"}, "--keep 'PEL A1B'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir dir;
    std::string out = Shell(std::string(PEL_PELWIZCAT) + " config " + WriteIni(dir, c.ini) + " " + c.keep);
    for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p << "\nin\n" << out;
    for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a << "\nin\n" << out;
  }
}

// The shipped settings offer what the driver model file holds, read by crudini.
TEST(ConfigModel, ShippedSettingsMatchTheDriverModels) {
  const std::string medium = PEL_MEDIUM_DIR;
  std::string out = Shell(std::string(PEL_PELWIZCAT) + " config " + medium + "/setup/pelsetup.ini");
  ASSERT_NE(out.find("loaded=1\n"), std::string::npos) << out;
  for (const char* line : {"util_lang=1033,1041\n", "log_enabled=0\n", "usb_installation=1\n", "search_timeout=60\n",
                           "no_software_list=1\n", "mutex=PELSetupWizard\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_NE(out.find("license=0:license\\license_en.rtf,1041:license\\license_ja.rtf\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(medium + "/setup/license/license_en.rtf"));
  EXPECT_TRUE(std::filesystem::is_regular_file(medium + "/setup/license/license_ja.rtf"));
  const std::string pelmn = medium + "/pelmn.ini";
  std::string printers = Shell("crudini --get " + pelmn + " Setting Printer");
  ASSERT_FALSE(printers.empty());
  size_t models = 0;
  for (size_t start = 0; start < printers.size();) {
    size_t end = printers.find_first_of(",\n", start);
    std::string key = printers.substr(start, end - start);
    start = end + 1;
    if (key.empty()) continue;
    std::string name = Shell("crudini --get " + pelmn + " Setting " + key);
    name.pop_back();
    std::string pdl = Shell("crudini --get " + pelmn + " '" + name + "' PDL");
    pdl.pop_back();
    ++models;
    SCOPED_TRACE(name);
    ASSERT_EQ(pdl, "TIFF");  // the one driver kind this family has
    EXPECT_NE(out.find("model " + name + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("model " + name + "\n  key="), std::string::npos);
    EXPECT_NE(out.find(" mask=0x2000 qs_mask=0x2000 drivers=1 "), std::string::npos) << out;
  }
  // The names the plug-in lists its models under.
  const std::string probeIni = medium + "/setup/ComDLL/pelprobe.ini";
  std::string count = Shell("crudini --get " + probeIni + " Setting MODEL_NAME_NUM");
  ASSERT_FALSE(count.empty());
  for (int i = 0; i < std::stoi(count); ++i) {
    std::string name = Shell("crudini --get " + probeIni + " Setting MODEL_NAME_" + std::to_string(i));
    name.pop_back();
    EXPECT_NE(out.find("\nmodel " + name + "\n"), std::string::npos) << name;
  }
  size_t offered = 0;
  for (size_t at = out.find("\nmodel "); at != std::string::npos; at = out.find("\nmodel ", at + 1)) ++offered;
  EXPECT_EQ(offered, models);
}

}  // namespace

namespace {

TEST(ConfigModel, AnswersWhichDriversAModelHas) {
  TestDir dir;
  std::filesystem::create_directory(dir.path() + "/drv");
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::u16string> pdls;
    BOOL supported;
    DWORD psType;
  } cases[] = {
      {"a driver of the model, named in small letters",
       "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nSUPPORT_MANUFACTURER=PEL\n[M]\nPDL=PCL,TIFF\n", {u"PS_H2", u"tiff"},
       TRUE, 0x0400},
      {"no driver of the model", "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nSUPPORT_MANUFACTURER=PEL\n[M]\nPDL=PCL\n",
       {u"PS_H2", u"UFAX"}, FALSE, 0x0400},
      {"an empty list is never supported",
       "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nSUPPORT_MANUFACTURER=PEL\n[M]\nPDL=PCL\n", {}, FALSE, 0x0400},
      {"a package's drivers, whatever the model",
       "[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\nWebPack=1\n[WebPackInfo]\nDRIVER_NUM=1\nDRIVER_0=D\n"
       "[D]\nPATH=drv\nLanguage=1033\nPDL=ps_j2,PCL\n[M]\nPDL=TIFF\n",
       {u"PCL"}, TRUE, 0x0200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CINIFile ini;
    gINIFile = &ini;
    std::string path = WriteIni(dir, c.ini);
    ASSERT_TRUE(ini.LoadFile(std::u16string(path.begin(), path.end())));
    EXPECT_EQ(ini.IsPDLSupported(u"pel m", c.pdls), c.supported);
    EXPECT_EQ(GetWebPackPSType(), c.psType);
    gINIFile = nullptr;
  }
}

}  // namespace
