// Installing a model's driver from a generated setup medium over the spooler
// stand-in: what lands where at each system version, and failures that
// leave nothing half-made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "media_test.h"
#include "platform/spool_store.h"
#include "platform/winfile.h"
#include "platform/winreg.h"
#include "platform/winspool.h"
#include "platform/winsync.h"

namespace {

namespace fs = std::filesystem;

// A root at a platform version, a temporary folder of its own, a generated
// medium and a silent engine of one family that supports both models.
class InstallLab {
 public:
  // The constructor fixes an order: TMPDIR is moved first, so staging files land where leftovers()
  // looks; the version file and the medium are written next, and the engine is made last, over a
  // finished root. The text in more goes to the generator unquoted, so it may hold an option and
  // its value.
  explicit InstallLab(const std::string& version, const std::string& form = "plain", const std::string& more = "") {
    const char* old = std::getenv("TMPDIR");
    // The value is copied before setenv below replaces it, and hadTmp_ tells an unset variable
    // from an empty one.
    if (old) oldTmp_ = old, hadTmp_ = true;
    fs::create_directories(env.dir() / "tmp");
    ::setenv("TMPDIR", (env.dir() / "tmp").c_str(), 1);
    put_file(env.root() + "/config/platform.ini", "[System]\nVersion=" + version + "\n");
    disk = env.dir() / "disk";
    int status = -1;
    run("python3 " + ::quoted(PEL_LU_MEDIA) + " " + ::quoted(disk) + " --form " + form + " " + more + " 2>&1", &status);
    // A constructor cannot hold gtest's fatal assertions, so a failed generator is recorded here
    // and the test body still runs.
    EXPECT_EQ(status, 0);
    // The exit code belongs to the process rather than to an engine, so what an earlier lab left
    // must be cleared.
    TzLu_SetExitCode(0);
    e = std::make_unique<CTzLuInst>();
    e->SetSilentMode(1);
    e->SetSUTINIDataIntercace(&families);
    e->SetDrvKind(0);
  }
  // This body runs before the members are destroyed. A test that stopped at an ASSERT may still
  // have the write limit armed; -1 lifts it, so it cannot reach the next lab.
  ~InstallLab() {
    pel_fail_writes_after(-1);
    if (hadTmp_) ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  // Needed before InstallDriver, which takes no arguments and works on the model and INF path set
  // here.
  void select(const std::string& model) { lu_select(*e, model, disk + "/pelwide.inf"); }
  std::string drivers() const { return env.root() + "/spool/drivers/x64"; }
  // What lies below a folder, as relative paths.
  static std::set<std::string> tree(const std::string& folder) {
    std::set<std::string> out;
    // The error code covers opening the folder, so a folder that does not exist gives an empty set
    // instead of an exception. Only files are listed: /r/a/b.txt below /r gives a/b.txt, and an
    // empty folder adds nothing.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
      if (!it->is_directory()) out.insert(fs::relative(it->path(), folder).string());
    return out;
  }
  // The staging folders and files the engine left in the temporary folder.
  std::set<std::string> leftovers() const {
    // The mark is searched in the whole relative path, so a file with an ordinary name inside a
    // staging folder counts too.
    std::set<std::string> out;
    for (const auto& p : tree(env.dir() / "tmp"))
      if (p.find("Tz$") != std::string::npos) out.insert(p);
    return out;
  }

  RootEnv env;
  std::string disk;
  // The engine is given this object's address. Members are destroyed in reverse order, so it must
  // stay declared before e to outlive it.
  LuFamilies families{1};
  std::unique_ptr<CTzLuInst> e;

 private:
  bool hadTmp_ = false;
  std::string oldTmp_;
};

// The order matters: the first model brings a language monitor and the second has none, and the
// tests choose by index.
const char* const kModels[] = {"PEL Wide 7905", "PEL Wide 2817"};

// The expanded bytes of a medium file, by msexpand for a compressed one.
std::string medium_bytes(const std::string& disk, const std::string& name, const std::string& scratch) {
  if (fs::exists(disk + "/" + name)) return read_file(disk + "/" + name);
  // A compressed file has its last letter replaced by an underscore: pelrender.so lies on the
  // medium as pelrender.s_.
  const std::string packed = disk + "/" + name.substr(0, name.size() - 1) + "_";
  run("msexpand < " + ::quoted(packed) + " > " + ::quoted(scratch) + " 2>/dev/null");
  return read_file(scratch);
}

// Both forms are held to the same expectations, so a compressed medium must end in the same
// expanded files and the same record as a plain one.
TEST(InstallDriver, LevelThreeFromBothMediaForms) {
  for (const char* form : {"plain", "szdd"}) {
    for (const char* model : kModels) {
      SCOPED_TRACE(std::string(form) + " " + model);
      InstallLab lab("5.1", form);
      lab.select(model);
      ASSERT_EQ(lab.e->InstallDriver(), 1) << TzLu_GetExitCode();
      auto d = pel::SpoolStore::driver(model, "Windows NT x86");
      // The record is dereferenced below, so a missing one has to stop the test here.
      ASSERT_TRUE(d);
      // At 5.1 the files go into a folder of the model's own below W32X86/3, so two models with
      // equal file names do not overwrite each other.
      const std::string version = lab.env.root() + "/spool/drivers/W32X86/3/" + model;
      for (const std::string& f : {std::string("pelrender.so"), std::string("pelui.so"), std::string("pelmn.ini")})
        EXPECT_EQ(read_file(version + "/" + f), medium_bytes(lab.disk, f, lab.env.dir() / "x")) << f;
      // The record keeps the Windows name while the file on disk has the platform's: pelrender.dll
      // here, pelrender.so in the folder read above.
      EXPECT_EQ(fs::path(d->driver_path).filename(), "pelrender.dll");
      // The engine's own copies are gone from the driver folder; the INF is kept.
      for (const auto& left : InstallLab::tree(lab.drivers())) EXPECT_EQ(left.find('.'), std::string::npos) << left;
      EXPECT_EQ(read_file(lab.env.root() + "/inf/pelwide.inf"), read_file(lab.disk + "/pelwide.inf"));
      EXPECT_TRUE(lab.leftovers().empty());
      const bool monitor = std::string(model) == kModels[0];
      // The monitor has to show in three places together or in none: the record's monitor name,
      // its dependent files and the module in the root.
      EXPECT_EQ(d->monitor, monitor ? "PEL Language Monitor" : "");
      bool listed = false;
      for (const auto& f : d->dependent_files) listed = listed || fs::path(f).filename() == "pellm.dll";
      EXPECT_EQ(listed, monitor);
      EXPECT_EQ(fs::exists(lab.env.root() + "/pellm.so"), monitor);
    }
  }
}

// Which installed drivers belong to the running system, by kind.
TEST(InstallDriver, DriverInfoOfThisSystem) {
  // The version and the environment must both fit the system. The 9x rows accept 0 and 1024 but
  // not 3, NT 4.0 accepts 2, and the 2000 and 64-bit rows accept 3. The environment is compared
  // without regard to case, and an unknown system owns no driver.
  struct Row {
    int os;
    DWORD version;
    const char16_t* environment;
    int mine;
  } rows[] = {
      {TZLU_OS_WIN95, 0, u"Windows 4.0", 1},      {TZLU_OS_WIN98, 1024, u"windows 4.0", 1},
      {TZLU_OS_WIN98, 3, u"Windows 4.0", 0},      {TZLU_OS_NT40, 2, u"Windows NT x86", 1},
      {TZLU_OS_NT40, 3, u"Windows NT x86", 0},    {TZLU_OS_WIN2000, 3, u"WINDOWS NT X86", 1},
      {TZLU_OS_WIN2000, 3, u"Windows x64", 0},    {TZLU_OS_WIN64, 3, u"Windows x64", 1},
      {TZLU_OS_WIN64, 3, u"Windows NT x86", 0},   {TZLU_OS_UNKNOWN, 3, u"Windows x64", 0},
  };
  CTzLuInst engine;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.os) + " " + std::to_string(r.version) + " " + n(r.environment));
    // The field is overwritten for each row, so one engine plays every system whatever the test
    // runs on.
    engine.OS = r.os;
    EXPECT_EQ(engine.IsDriverInfoForThisOS(r.version, r.environment), r.mine);
  }
}

// The medium carries the same driver version in all three cases, so any difference in the record
// comes from the platform version alone: only 6.2 records it, and only 5.2 keeps a copy of the
// INF.
TEST(InstallDriver, VersionsDecideTheLevelAndTheInfCopy) {
  struct Case {
    const char* version;
    const char* environment;
    const char* driverVersion;
    bool infCopy;
  } cases[] = {
      {"6.1", "Windows x64", "", false},
      {"6.2", "Windows x64", "1.2.3.4", false},
      {"5.2", "Windows x64", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    InstallLab lab(c.version, "plain", "--driver-ver 04/01/2026,1.2.3.4");
    lab.select(kModels[0]);
    ASSERT_EQ(lab.e->InstallDriver(), 1) << TzLu_GetExitCode();
    auto d = pel::SpoolStore::driver(kModels[0], c.environment);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, c.driverVersion);
    // Level 6 keeps the 64-bit version as Windows does.
    HKEY key = nullptr;
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\" + w(c.environment) +
                                u"\\Drivers\\Version-3\\" + w(kModels[0]);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // The size goes in as the room in the buffer and comes back as the bytes stored, so it must be
    // set before the query.
    DWORD type = 0, size = sizeof(uint64_t);
    uint64_t version = 0;
    const LONG got = RegQueryValueExW(key, u"DriverVersion", nullptr, &type, reinterpret_cast<BYTE*>(&version), &size);
    RegCloseKey(key);
    if (c.driverVersion[0]) {
      EXPECT_EQ(got, ERROR_SUCCESS);
      EXPECT_EQ(type, REG_QWORD);
      EXPECT_EQ(version, 0x0001000200030004u);
    } else {
      // Without a recorded version the value must be absent altogether, not present as zero.
      EXPECT_EQ(got, ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(fs::exists(lab.env.root() + "/inf/pelwide.inf"), c.infCopy);
  }
}

// The first block installs with the single InstallDriver call, the second through the driver
// store, where the test makes each further step itself. The records are copied out because each
// lab's root ends with its block.
TEST(InstallDriver, TheDriverStoreRoadEndsInTheSameRecord) {
  pel::SpoolDriver mine, store;
  {
    InstallLab lab("6.2", "plain");
    lab.select(kModels[0]);
    ASSERT_EQ(lab.e->InstallDriver(), 1) << TzLu_GetExitCode();
    mine = *pel::SpoolStore::driver(kModels[0]);
  }
  {
    InstallLab lab("10.0", "plain");
    lab.select(kModels[0]);
    CTzLuInst& e = *lab.e;
    // Staging has to come first, since the package registered here is the one the next call
    // installs.
    ASSERT_TRUE(e.RegisterDriverOnDriverStore()) << TzLu_GetExitCode();
    ASSERT_TRUE(e.InstallDriverFromPackage());
    ASSERT_TRUE(e.AddRegistry() && e.InstallLM()) << TzLu_GetExitCode();
    ASSERT_TRUE(e.InstallAndAssociateColorProfile()) << TzLu_GetExitCode();
    ASSERT_TRUE(e.SetUrl()) << TzLu_GetExitCode();
    store = *pel::SpoolStore::driver(kModels[0]);
  }
  // The two labs have different roots, so only the file names can be compared.
  const auto leaf = [](const std::string& p) { return fs::path(p).filename().string(); };
  EXPECT_EQ(leaf(mine.driver_path), leaf(store.driver_path));
  EXPECT_EQ(leaf(mine.data_file), leaf(store.data_file));
  EXPECT_EQ(leaf(mine.config_file), leaf(store.config_file));
  EXPECT_EQ(mine.version, store.version);
  std::set<std::string> a, b;
  for (const auto& f : mine.dependent_files) a.insert(leaf(f));
  for (const auto& f : store.dependent_files) b.insert(leaf(f));
  // The store's list may also name the driver and data files, which the record holds in fields of
  // their own. Erasing a name that is not in the set does nothing.
  b.erase(leaf(store.driver_path));
  a.erase(leaf(mine.data_file));
  b.erase(leaf(store.data_file));
  // The check runs one way: each name from the store must be known to the direct road, colour
  // profiles excepted. The length test comes first because size() - 4 would wrap round for a
  // shorter name and substr would throw.
  for (const auto& f : b)
    if (f.size() < 4 || f.substr(f.size() - 4) != ".icm") {
      EXPECT_TRUE(a.count(f)) << f;
    }
}

// Each case damages one thing and expects its own exit code, while the checks at the end are
// shared: no driver record, no staging files, an unchanged spool folder and no monitor module.
TEST(InstallDriver, FailuresLeaveNothingHalfMade) {
  struct Case {
    const char* what;
    const char* form;
    int exitCode;
  } cases[] = {
      {"disk full at the third file", "plain", TZLU_EXIT_COPY},
      {"no Manufacturer", "plain", TZLU_EXIT_MISSING_FILE},
      {"INF cut mid-section", "plain", TZLU_EXIT_MISSING_FILE},
      {"truncated SZDD file", "szdd", TZLU_EXIT_COPY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallLab lab("5.1", c.form);
    // The model is selected while the INF is still whole; the damage below comes afterwards, so it
    // is the installation that meets it.
    lab.select(kModels[0]);
    const std::string inf = lab.disk + "/pelwide.inf", what = c.what;
    if (what == "disk full at the third file") {
      // The first two files staged, then nothing more fits.
      CStringList sources, folders, installed;
      ASSERT_TRUE(lab.e->GetCopyFiles(lab.e->InfPath, lab.e->ModelName, sources, folders, installed));
      // The budget is in bytes: the sizes of the first two files and ten more. With files of 100
      // and 200 bytes it is 310, so the third file fails after at most ten bytes. The listed names
      // are mapped first because the medium uses the platform's names.
      uintmax_t budget = 10;
      for (size_t i = 0; i < 2; ++i) budget += fs::file_size(lab.disk + "/" + n(TzLu_MapFileName(sources.GetAt(i)).c_str()));
      pel_fail_writes_after(static_cast<int64_t>(budget));
    } else if (what == "no Manufacturer") {
      std::string text = read_file(inf);
      // 14 is the length of [Manufacturer] with its brackets, so the whole header is replaced and
      // its lines now belong to a section of another name.
      text.replace(text.find("[Manufacturer]"), 14, "[Makers]");
      put_file(inf, text);
    } else if (what == "INF cut mid-section") {
      // Three characters of the match are kept, so the text ends in _FI without a closing bracket.
      const std::string text = read_file(inf);
      // Inside a section's header: the INF reader refuses the rest.
      put_file(inf, text.substr(0, text.find("_FILES]") + 3));
    } else {
      const std::string packed = lab.disk + "/pelrender.s_";
      fs::resize_file(packed, fs::file_size(packed) / 2);
    }
    // Taken after the damage and just before the installation, so it holds what the installation
    // itself must leave alone.
    const auto before = InstallLab::tree(lab.env.root() + "/spool");
    if (what == "INF cut mid-section") {
      // As a tool finds its models: the INF is not usable, so the model is missing.
      int status = -1;
      // The tool runs as a process of its own and its status is the exit code. It inherits TMPDIR,
      // so the check for leftovers covers it as well.
      run(::quoted(bin_folder() + "/pellu") + " install " + ::quoted(lab.disk) + " 'PEL Wide 7905' 2>/dev/null", &status);
      EXPECT_EQ(status, c.exitCode);
    } else {
      EXPECT_EQ(lab.e->InstallDriver(), 0);
      pel_fail_writes_after(-1);
      EXPECT_EQ(TzLu_GetExitCode(), c.exitCode);
    }
    EXPECT_FALSE(pel::SpoolStore::driver(kModels[0], "Windows NT x86"));
    // The streamed part is evaluated only when the check fails, so begin() is not dereferenced on
    // an empty set.
    EXPECT_TRUE(lab.leftovers().empty()) << *lab.leftovers().begin();
    EXPECT_EQ(InstallLab::tree(lab.env.root() + "/spool"), before);
    EXPECT_FALSE(fs::exists(lab.env.root() + "/pellm.so"));
  }
}

// Undoing a failed installation takes the monitor away only when no other driver names it. Both
// runs differ in nothing but that other driver.
TEST(InstallDriver, AFailedCopyKeepsAMonitorAnotherDriverUses) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "another driver names the monitor" : "no other driver does");
    InstallLab lab("5.2");
    lab.select(kModels[0]);
    // The monitor of an earlier installation, and maybe another driver of it.
    ASSERT_EQ(pel::SpoolStore::add_monitor("PEL Language Monitor", "pellm.dll"), 0u);
    if (shared) {
      put_file(lab.env.root() + "/other/other.so", "other");
      pel::SpoolDriver other;
      other.name = "Other";
      other.driver_path = other.config_file = other.data_file = "other.so";
      other.monitor = "PEL Language Monitor";
      std::string error;
      ASSERT_TRUE(pel::SpoolStore::add_driver(other, lab.env.root() + "/other", &error)) << error;
    }
    // Everything staged, then the disk is full: the first copy into place fails.
    CStringList sources, folders, installed;
    ASSERT_TRUE(lab.e->GetCopyFiles(lab.e->InfPath, lab.e->ModelName, sources, folders, installed));
    // The monitor's module is not among the listed sources, so its size is added by hand. The sum
    // is exactly what staging writes, and the next byte is refused.
    uintmax_t staged = fs::file_size(lab.disk + "/pellm.so");
    for (const auto& f : sources) staged += fs::file_size(lab.disk + "/" + n(TzLu_MapFileName(f).c_str()));
    pel_fail_writes_after(static_cast<int64_t>(staged));
    EXPECT_EQ(lab.e->InstallDriver(), 0);
    pel_fail_writes_after(-1);
    // This code differs from the one for a full disk during staging, which shows that the failure
    // came at the copy into place.
    EXPECT_EQ(TzLu_GetExitCode(), TZLU_EXIT_DRIVER_COPY);
    bool kept = false;
    for (const auto& m : pel::SpoolStore::monitors()) kept = kept || m.name == "PEL Language Monitor";
    EXPECT_EQ(kept, shared);
    EXPECT_TRUE(lab.leftovers().empty());
  }
}

// A file in use does not fail the installation: InstallDriver still returns 1 and the new bytes
// wait for the next start.
TEST(InstallDriver, AHeldFileIsReplacedAtTheRestart) {
  InstallLab lab("5.1");
  lab.select(kModels[0]);
  const std::string held = lab.env.root() + "/pellm.so";
  put_file(held, "old monitor");
  // Share mode 0 refuses any other opening of the file for as long as this handle is open.
  HANDLE h = CreateFileW(w(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(lab.e->InstallDriver(), 1) << TzLu_GetExitCode();
  CloseHandle(h);
  // Closing the handle changes nothing by itself; the old bytes stay until the boot step below.
  EXPECT_EQ(read_file(held), "old monitor");
  int status = -1;
  run(::quoted(bin_folder() + "/pelplat") + " boot >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(held), read_file(lab.disk + "/pellm.so"));
}

}  // namespace

namespace {

// Every file below the root with its bytes' size, and both hives as
// pelplat exports them.
// Every file below the root but the stand-ins' own state, and every value
// of both hives as pelplat exports them.
std::string snapshot(const std::string& root) {
  std::string out;
  // rfind from position 0 matches only at the start of the path. The registry's own files are left
  // out because its values come in through the export below.
  for (const auto& f : InstallLab::tree(root))
    if (f.rfind("registry/", 0) != 0 && f != "spool/lock") out += f + "\n";
  const std::string hives = run(::quoted(bin_folder() + "/pelplat") + " reg export 2>&1");
  size_t at = 0;
  while (at < hives.size()) {
    size_t end = hives.find('\n', at);
    if (end == std::string::npos) end = hives.size();
    const std::string line = hives.substr(at, end - at);
    // Only lines with an equals sign are kept, which drops the key headers. A value therefore
    // appears without its key, and an empty key does not show at all.
    if (line.find('=') != std::string::npos) out += line + "\n";
    at = end + 1;
  }
  return out;
}

// As a set, the lines lose their order and their repeats, so two snapshots can be compared even if
// the export lists values in another order.
std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.insert(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TEST(InstallDriver, InstallThenRemoveLeavesOnlyTheInfCopy) {
  // 5.2 on this 64-bit system: the environment whose drivers print.
  InstallLab lab("5.2");
  lab.select(kModels[0]);
  // The spooler's own first records are made before the snapshot.
  ASSERT_EQ(pel::SpoolStore::add_local_port("LPT9:"), 0u);
  ASSERT_EQ(pel::SpoolStore::delete_port("LPT9:"), 0u);
  ASSERT_EQ(pel::SpoolStore::add_monitor("Warm-up", "warm.dll"), 0u);
  ASSERT_EQ(pel::SpoolStore::delete_monitor("Warm-up"), 0u);
  const std::string before = snapshot(lab.env.root());
  ASSERT_EQ(lab.e->InstallDriver(), 1) << TzLu_GetExitCode();
  // The printer is made and deleted before the driver goes, as Windows does not delete a driver
  // that a printer still uses.
  ASSERT_EQ(lab.e->CreatePrinter(u"PEL Demo", u"FILE:", u""), 1) << TzLu_GetExitCode();
  ASSERT_EQ(lab.e->DelPrinter(u"PEL Demo", 0), 1) << TzLu_GetExitCode();
  ASSERT_EQ(lab.e->DelPrinterDriver(w(kModels[0]).c_str(), 0, 0), 1) << TzLu_GetExitCode();
  // The sets are compared both ways: added holds what the round trip left behind, gone what it
  // took away that was there before.
  const std::set<std::string> a = lines_of(before), b = lines_of(snapshot(lab.env.root()));
  std::set<std::string> added, gone;
  for (const auto& l : b)
    if (!a.count(l)) added.insert(l);
  for (const auto& l : a)
    if (!b.count(l)) gone.insert(l);
  // Kept by the removal's own rules: the INF's AddReg values (only a Qrl2
  // family's driver data is deleted).
  added.erase("\"Model\"=\"PEL Wide 7905\"");
  EXPECT_EQ(added, (std::set<std::string>{"inf/pelwide.inf"}));
  EXPECT_TRUE(gone.empty()) << *gone.begin();
}

}  // namespace
