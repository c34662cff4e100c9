// Driver versions: the comparison, the version folder, whether a staged
// file must replace the installed one, and the versions the upgrade decides
// by, on modules whose version resource objcopy rewrote.
#include <chrono>

#include "drv_test.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "media_test.h"
#include "platform/programpath.h"
#include "platform/spool_store.h"

namespace {

TEST(DriverVersion, CompareFileVersion) {
  const std::string zeros300 = std::string(299, '0') + "1";
  struct Row {
    std::string a, b;
    int want;
  } rows[] = {
      {"1.05", "1.5", 0},        {"4.00.1", "4.0.1.0", 0}, {"1,2,3", "1.2.4", -1}, {"A.1", "0.1", 0},
      {"V1", "V2", 0},           {"2.0", "2", 0},          {"3.1", "3.10", -1},    {"1.05", "1.4", 1},
      {"", "0.0.1", -1},         {"", "0", 0},             {"10.0", "9.99", 1},    {"1.2.3.4", "1.2.3.4", 0},
      // A component is read to its 255th character: the 1 beyond is not seen.
      {zeros300, "0", 0},        {"0." + zeros300, "0.0", 0},
      {std::string(255, '9') + ".1", std::string(255, '9') + ".2", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.a.substr(0, 20) + " / " + r.b.substr(0, 20));
    EXPECT_EQ(CTzLuInst::CompareFileVersion(w(r.a).c_str(), w(r.b).c_str()), r.want);
    EXPECT_EQ(CTzLuInst::CompareFileVersion(w(r.b).c_str(), w(r.a).c_str()), -r.want);
  }
}

TEST(DriverVersion, VersionCheckPath) {
  struct Row {
    int os;
    const char* folder;
    const char* want;
  } rows[] = {
      {TZLU_OS_WIN2000, "/r/spool/drivers/W32X86", "/r/spool/drivers/W32X86/3"},
      {TZLU_OS_WIN64, "/r/spool/drivers/x64", "/r/spool/drivers/x64/3"},
      {TZLU_OS_WIN2000, "/r/spool/drivers/COLOR", "/r/spool/drivers/COLOR"},
      {TZLU_OS_WIN64, "/r/spool/drivers/color/", "/r/spool/drivers/color/"},
      {TZLU_OS_NT40, "/r/spool/drivers/W32X86", "/r/spool/drivers/W32X86/2"},
      {TZLU_OS_WIN98, "/r/spool/drivers/W32X86", "/r/spool/drivers/W32X86"},
  };
  CTzLuInst engine;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder);
    engine.OS = r.os;
    WCHAR out[TZLU_MAX_PATH] = {};
    engine.GetVersionCheckPath(w(r.folder).c_str(), out);
    EXPECT_EQ(n(out), r.want);
  }
}

void set_age(const std::string& path, int hours) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours));
}

TEST(DriverVersion, NeedCopy) {
  struct Row {
    const char* what;
    const char* name;
    const char* staged;     // its FileVersion; "" a file without one
    const char* installed;  // null: none installed
    bool stagedNewer;       // last-write times
    DWORD want;
  } rows[] = {
      {"nothing installed", "a.so", "1.0", nullptr, false, 1},
      {"newer version, older time", "a.so", "2.0", "1.0", false, 1},
      {"older version, newer time", "a.so", "1.0", "2.0", true, 0},
      {"equal versions, older time", "a.so", "1.0.0.0", "1.0", false, 0},
      {"equal versions, newer time", "a.so", "1.0", "1.0", true, 1},
      {"no version resource, newer", "a.dat", "", "", true, 1},
      {"no version resource, older", "a.dat", "", "", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DriverLab lab;
    const std::string staging = lab.dir() + "/staging", target = lab.root() + "/spool/drivers/x64";
    const std::string staged = staging + "/" + r.name, installed = target + "/3/" + r.name;
    if (*r.staged) versioned_module(staged, r.staged);
    else put_file(staged, "staged data");
    if (r.installed && *r.installed) versioned_module(installed, r.installed);
    else if (r.installed) put_file(installed, "installed data");
    set_age(staged, r.stagedNewer ? 1 : 3);
    if (r.installed) set_age(installed, 2);
    CTzLuInst engine;
    engine.SetSilentMode(1);
    engine.OS = TZLU_OS_WIN64;
    DWORD need = 7;
    const std::u16string name = w(r.name);
    EXPECT_EQ(engine.GetNeedDriverFileCopy(w(staging).c_str(), w(target).c_str(), name.c_str(), name.c_str(), &need), 1);
    EXPECT_EQ(need, r.want);
  }
}

// A file of a folder against the one in another folder's version folder:
// only two files that both carry a version compare.
TEST(DriverVersion, VersionComparisonAcrossFolders) {
  DriverLab lab;
  const std::string a = lab.dir() + "/a", b = lab.dir() + "/b";
  versioned_module(a + "/new.so", "2.0");
  versioned_module(b + "/3/new.so", "1.10");
  versioned_module(a + "/old.so", "1.9");
  versioned_module(b + "/3/old.so", "1.10");
  put_file(a + "/data.so", "no version");
  versioned_module(b + "/3/data.so", "1.0");
  struct Row {
    const char* name;
    int result, comparison;
  } rows[] = {{"new.so", 1, 1}, {"old.so", 1, -1}, {"data.so", 0, 9}};
  CTzLuInst engine;
  engine.SetSilentMode(1);
  engine.OS = TZLU_OS_WIN64;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int comparison = 9;
    EXPECT_EQ(engine.GetDriverVersionComp(w(a).c_str(), w(b).c_str(), w(r.name).c_str(), &comparison), r.result);
    EXPECT_EQ(comparison, r.comparison);
  }
}

// A driver file stored only compressed is read from an expanded copy that
// does not stay; the plain one beside it in place: both give their version.
TEST(DriverVersion, CompressedFileReadFromAnExpandedCopy) {
  DriverLab lab;
  const std::string a = lab.dir() + "/a", b = lab.dir() + "/b";
  versioned_module(a + "/new.so", "2.0");
  versioned_module(b + "/3/new.so", "1.10");
  int status = -1;
  run("mscompress " + quoted(a + "/new.so") + " && mv " + quoted(a + "/new.so_") + " " + quoted(a + "/new.s_") +
          " && rm " + quoted(a + "/new.so"),
      &status);
  ASSERT_EQ(status, 0);
  CTzLuInst engine;
  engine.SetSilentMode(1);
  engine.OS = TZLU_OS_WIN64;
  int comparison = 9;
  EXPECT_EQ(engine.GetDriverVersionComp(w(a).c_str(), w(b).c_str(), u"new.so", &comparison), 1);
  EXPECT_EQ(comparison, 1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(lab.dir()))
    EXPECT_EQ(entry.path().filename().string().find("Tz$"), std::string::npos) << entry.path();
}

// The UTF-16LE form of an ASCII text, as it lies in a version block.
std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(DriverVersion, CommandLineReadsWhatObjcopyPutIn) {
  DriverLab lab;
  versioned_module(lab.dir() + "/pelrm.so", "7.8.9.10");
  put_file(lab.dir() + "/packed/pelrm.so", read_file(lab.dir() + "/pelrm.so"));
  ms_compress(lab.dir() + "/packed/pelrm.so", lab.dir() + "/packed/pelrm.s_");
  std::filesystem::remove(lab.dir() + "/packed/pelrm.so");
  put_file(lab.dir() + "/model.dat", "no version here");
  int status = -1;
  // objcopy's own view of the section holds the text.
  run("objcopy --dump-section .pelversion=" + quoted(lab.dir() + "/section.bin") + " " +
          quoted(lab.dir() + "/pelrm.so") + " " + quoted(lab.dir() + "/dumped.so"),
      &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(read_file(lab.dir() + "/section.bin").find(utf16le("7.8.9.10")), std::string::npos);

  const std::string pellu = quoted(bin_folder() + "/pellu") + " version ";
  struct Row {
    std::string file, out;
    int status;
  } rows[] = {
      {lab.dir() + "/pelrm.so", "7.8.9.10\n", 0},
      {lab.dir() + "/packed/pelrm.so", "7.8.9.10\n", 0},  // found compressed and expanded
      {lab.dir() + "/model.dat", "", 255},
      {lab.dir() + "/none.so", "", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_EQ(run(pellu + quoted(r.file) + " 2>/dev/null", &status), r.out);
    EXPECT_EQ(status, r.status);
  }
  // Nothing of the temporary copies stays.
  EXPECT_EQ(entries(lab.temp()), 0u);
}

void put_text(WCHAR* out, const std::u16string& s) {
  std::copy(s.c_str(), s.c_str() + s.size() + 1, out);
}

// The model selected as SelectModelName leaves it.
void lu_select(CTzLuInst& e, const std::u16string& model, const std::string& media) {
  put_text(e.ModelName, model);
  put_text(e.InfPath, w(media + "/pelwide.inf"));
  put_text(e.InfDir, w(media));
}

// A driver of that name on the spooler stand-in whose driver file `file`
// carries `version`.
void install_driver(const DriverLab& lab, const std::string& name, const std::string& version,
                    const std::string& file = "pelrender.so", const std::string& environment = "Windows x64") {
  const std::string src = lab.dir() + "/installed/" + environment + "/" + name;
  versioned_module(src + "/" + file, version);
  put_file(src + "/model.dat", "data");
  pel::SpoolDriver d;
  d.name = name;
  d.environment = environment;
  d.driver_path = file;
  d.data_file = "model.dat";
  d.config_file = file;
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
}

// A silent 64-bit engine whose family 0 is the two fixture models.
void wide_family_engine(CTzLuInst& engine) {
  engine.SetSilentMode(1);
  engine.OS = TZLU_OS_WIN64;
  CStringList family;
  family.AddTail(u"PEL Wide 7905");
  family.AddTail(u"PEL Wide 2817");
  engine.SetSupportModelList(0, family);
}

// Installed drivers of the family at 1.0 and 2.0, one outside it at 1.2,
// and the media's at 1.5, stored compressed.
TEST(DriverVersion, VersionsForTheUpgrade) {
  DriverLab lab;
  const std::string media = lab.dir() + "/media";
  put_file(media + "/pelwide.inf",
           "[Version]\nSignature=\"$Windows NT$\"\nDriverVer=01/01/2026,1.5.0.0\n"
           "[Manufacturer]\nPEL=Models\n[Models]\n\"PEL Wide 7905\"=PEL7905,USBPRINT\\PEL7905\n"
           "\"PEL Wide 2817\"=PEL7905\n"
           "[PEL7905]\nCopyFiles=@pelrm.dll\nDataSection=PEL_DATA\n[PEL_DATA]\nDriverFile=pelrm.dll\n");
  versioned_module(media + "/pelrm.so", "1.5");
  ms_compress(media + "/pelrm.so", media + "/pelrm.s_");
  std::filesystem::remove(media + "/pelrm.so");
  struct Installed {
    const char* name;
    const char* version;
  } installed[] = {{"PEL Wide 7905", "1.0"}, {"PEL Wide 2817", "2.0"}, {"Other 1", "1.2"}};
  for (const Installed& i : installed) install_driver(lab, i.name, i.version, "pelrm.so");

  CTzLuInst engine;
  wide_family_engine(engine);
  engine.SetDrvKind(0);
  WCHAR mediaVersion[TZLU_MAX_PATH] = {}, installedVersion[TZLU_MAX_PATH] = {};
  EXPECT_EQ(engine.GetDriverVersionForUplift(mediaVersion, installedVersion), 0);  // no model selected

  lu_select(engine, u"PEL Wide 7905", media);
  ASSERT_EQ(engine.GetDriverVersionForUplift(mediaVersion, installedVersion), 1);
  EXPECT_EQ(n(mediaVersion), "1.5");
  EXPECT_EQ(n(installedVersion), "1.0");
  ASSERT_EQ(engine.GetTargetDriverVersion(installedVersion), 1);
  EXPECT_EQ(n(installedVersion), "1.0");

  lu_select(engine, u"PEL Wide 2817", media);
  ASSERT_EQ(engine.GetTargetDriverVersion(installedVersion), 1);
  EXPECT_EQ(n(installedVersion), "2.0");
  EXPECT_EQ(entries(lab.temp()), 0u);
}

// A medium of the two fixture models made by the generator, its driver file
// carrying `version`: plain, or every file compressed. Empty on failure.
std::string uplift_medium(const DriverLab& lab, const std::string& form, const std::string& version) {
  const std::string out = lab.dir() + "/medium-" + form;
  int status = -1;
  const std::string log = run("python3 " + quoted(PEL_LU_MEDIA) + " " + quoted(out) + " --form " + form +
                                  " --driver-ver 04/01/2026," + version + " 2>&1",
                              &status);
  EXPECT_EQ(status, 0) << log;
  if (status != 0) return {};
  // The generator's modules carry no version resource: the driver gets one.
  std::filesystem::remove(out + "/pelrender.so");
  std::filesystem::remove(out + "/pelrender.s_");
  versioned_module(out + "/pelrender.so", version);
  if (form == "szdd") {
    ms_compress(out + "/pelrender.so", out + "/pelrender.s_");
    std::filesystem::remove(out + "/pelrender.so");
  }
  return out;
}

// `pellu check` against a generated medium at 1.5. The spooler lists the
// drivers by name, so "PEL Wide 2817" is the first candidate.
TEST(DriverVersion, CheckUplift) {
  struct Row {
    const char* what;
    const char* form;
    const char* first;   // installed "PEL Wide 2817"; null: none
    const char* second;  // installed "PEL Wide 7905"; null: none
    bool other;           // a driver of no family installed too
    const char* missing;  // a file taken off the medium
    std::string out;
  } rows[] = {
      {"first older, second newer", "plain", "1.0", "2.0", false, nullptr, "1\n"},
      {"first older, second equal", "plain", "1.0", "1.5", false, nullptr, "1\n"},
      {"first newer, second equal", "plain", "2.0", "1.5", false, nullptr, "2\n"},
      {"first equal, second newer: the last decides", "plain", "1.5", "2.0", false, nullptr, "3\n"},
      {"files present only compressed", "szdd", "1.0", nullptr, false, nullptr, "1\n"},
      {"equal, compressed", "szdd", "1.5", "1.5", false, nullptr, "2\n"},
      {"no driver of the family", "plain", nullptr, nullptr, true, nullptr, "2\n"},
      {"no driver at all", "plain", nullptr, nullptr, false, nullptr, "5\n"},
      {"a listed file missing", "plain", "1.0", nullptr, false, "pelui.so", "4\n"},
      {"a file missing, the medium older", "plain", "2.0", nullptr, false, "pelui.so", "3\n"},
  };
  DriverLab shared;
  const std::string plain = uplift_medium(shared, "plain", "1.5"), packed = uplift_medium(shared, "szdd", "1.5");
  ASSERT_FALSE(plain.empty() || packed.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DriverLab lab;
    std::string medium = std::string(r.form) == "szdd" ? packed : plain;
    if (r.missing) {
      std::filesystem::copy(medium, lab.dir() + "/medium", std::filesystem::copy_options::recursive);
      medium = lab.dir() + "/medium";
      std::filesystem::remove(medium + "/" + r.missing);
    }
    if (r.first) install_driver(lab, "PEL Wide 2817", r.first);
    if (r.second) install_driver(lab, "PEL Wide 7905", r.second);
    if (r.other) install_driver(lab, "Other 1", "1.0");
    int status = -1;
    EXPECT_EQ(run(quoted(bin_folder() + "/pellu") + " check 0 " + ::quoted(medium), &status), r.out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries(lab.temp()), 0u);
  }
}

// The models the upgrade offers: newer on the medium only, appended.
TEST(DriverVersion, UpliftModels) {
  DriverLab lab;
  const std::string medium = uplift_medium(lab, "plain", "1.5");
  ASSERT_FALSE(medium.empty());
  install_driver(lab, "PEL Wide 2817", "1.0");
  install_driver(lab, "PEL Wide 7905", "2.0");
  install_driver(lab, "Other 1", "1.0");
  pel_set_program_path((medium + "/pellu").c_str());
  CTzLuInst engine;
  wide_family_engine(engine);
  LuFamilies families{1};
  engine.SetSUTINIDataIntercace(&families);
  DWORD used = 0;
  ASSERT_EQ(engine.SetDriverPath(0, &used), 1);
  CStringList list;
  list.AddTail(u"kept");
  EXPECT_EQ(engine.GetUpliftModels(0, list), 1);
  pel_set_program_path(nullptr);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetAt(0), u"kept");
  EXPECT_EQ(list.GetAt(1), u"PEL Wide 2817");
  // Not an iVqr family: no replacement of other systems' drivers.
  EXPECT_EQ(engine.IsReplaceDriverOlderInstDriver(), 0);
}

// An iVqr model's drivers for other systems: one below the medium's version
// asks for their replacement; this system's own drivers do not count.
TEST(DriverVersion, ReplaceOlderDriversOfOtherSystems) {
  struct Row {
    const char* what;
    const char* environment;
    const char* version;
    int want;
  } rows[] = {
      {"older, other system", "Windows NT x86", "1.0", 1},
      {"newer, other system", "Windows NT x86", "2.0", 0},
      {"equal, other system", "Windows NT x86", "1.5", 0},
      {"older, this system", "Windows x64", "1.0", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DriverLab lab;
    const std::string media = lab.dir() + "/media";
    put_file(media + "/pelq.inf",
             "[Version]\nSignature=\"$Windows NT$\"\n[Manufacturer]\nPEL=Models\n[Models]\n\"PEL Q 1\"=Q1\n"
             "[Q1]\nCopyFiles=Q1_FILES\nDataFile=q1.dat\nDataSection=Q_DATA\n[Q1_FILES]\npelq.dll\nq1.dat\n"
             "[Q_DATA]\nDriverFile=pelq.dll\n[DestinationDirs]\nDefaultDestDir=66000\n");
    put_file(media + "/q1.INI", "[OEMFiles]\nOEMDriverFile1=pelq.dll\n");
    put_file(media + "/q1.dat", "data");
    versioned_module(media + "/pelq.so", "1.5");
    install_driver(lab, "PEL Q 1", r.version, "pelq.so", r.environment);

    CTzLuInst engine;
    engine.SetSilentMode(1);
    engine.OS = TZLU_OS_WIN64;
    LuFamilies families{1, 0};
    engine.SetSUTINIDataIntercace(&families);
    engine.SetDrvKind(0);
    lu_select(engine, u"PEL Q 1", media);
    put_text(engine.InfPath, w(media + "/pelq.inf"));
    EXPECT_EQ(engine.IsReplaceDriverOlderInstDriver(), r.want);
    // A TIFF family never replaces.
    LuFamilies tiff{1};
    engine.SetSUTINIDataIntercace(&tiff);
    EXPECT_EQ(engine.IsReplaceDriverOlderInstDriver(), 0);
    EXPECT_EQ(entries(lab.temp()), 0u);
  }
}

}  // namespace
