// Driver packages and their staging in the driver store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/driver_store.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"
#include "package_builder.h"

using namespace setupapi_test;
namespace fs = std::filesystem;

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so the result is right for ASCII text only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Each test has its own temporary folder with the spool root inside it, so the store starts empty
// and the first package gets "oem0.inf". Packages are built in dir_ beside the root, where state()
// does not look.
class StoreTest : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, but TearDown still runs, so PEL_ROOT is set
  // before the tools are looked for and unset either way.
  void SetUp() override {
    root_ = dir_ / "root";
    fs::create_directories(root_);
    setenv("PEL_ROOT", root_.c_str(), 1);
    if (!have_tool("mscompress") || !have_tool("gcab") || !have_tool("cabextract"))
      GTEST_SKIP() << "mscompress, gcab or cabextract missing";
  }
  void TearDown() override { unsetenv("PEL_ROOT"); }

  // SetupCopyOEMInfW as the installer calls it; the oemN name or the error.
  std::string copy_oem(const std::string& inf, DWORD style = 0, DWORD* error = nullptr) {
    WCHAR dest[260] = {};
    WCHAR* leaf = nullptr;
    DWORD need = 0;
    BOOL ok = SetupCopyOEMInfW(wide(inf).c_str(), nullptr, SPOST_PATH, style, dest, 260, &need, &leaf);
    // The last error is read straight after the call, before another call can change it.
    if (error) *error = ok ? 0 : GetLastError();
    if (!ok) return "";
    // `leaf` must point at the last part of the path in `dest`, so the folder and leaf put
    // together have to give the whole path again.
    EXPECT_EQ(pel::setup::to_utf8(dest), root_ + "/inf/" + pel::setup::to_utf8(leaf));
    return pel::setup::to_utf8(leaf);
  }
  // What the store and the INF folder hold, the lock aside.
  std::vector<std::string> state() {
    // Paths come back relative to the root, such as "/inf/oem0.inf", and folders are listed as
    // well as files. They are sorted because directory iteration has no fixed order. A folder that
    // does not exist sets `ec` and adds nothing, so an untouched root gives an empty list.
    std::vector<std::string> out;
    for (const char* f : {"/inf", "/spool/driverstore"}) {
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(root_ + f, ec))
        if (e.path().filename() != ".oem.lock") out.push_back(e.path().string().substr(root_.size()));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  TempFolder dir_;
  std::string root_;
};

TEST_F(StoreTest, PackagesModelsAndFiles) {
  ASSERT_TRUE(make_package(dir_ / "pkg", PackageKind::plain));
  pel::setup::DriverPackage p;
  std::string why;
  ASSERT_EQ(p.open(dir_ / "pkg/package.inf", &why), ERROR_SUCCESS) << why;
  // The lookup ignores case and gives null for an environment it does not know, as the IA64 check
  // below shows, so only a known name may be dereferenced like this.
  const auto& x64 = *pel::setup::driver_environment("windows X64");
  EXPECT_EQ(p.models(x64), std::vector<std::string>{"PEL Wide 7905"});
  EXPECT_EQ(pel::setup::driver_environment("Windows IA64"), nullptr);
  pel::setup::PackageDriver d;
  ASSERT_EQ(p.driver("pel wide 7905", x64, &d, &why), ERROR_SUCCESS) << why;
  EXPECT_EQ(d.driver_file, "h62pkg.dll");
  EXPECT_EQ(d.config_file, "h62pkg.dll");
  EXPECT_EQ(d.data_file, "PW7905.DDD");
  EXPECT_EQ(d.help_file, "");
  EXPECT_EQ(d.version, "1.10.0.0");
  EXPECT_EQ(d.date, "04/01/2013");
  std::vector<std::string> targets;
  for (const auto& f : d.files) targets.push_back(f.target);
  // The order is that of CopyFiles: the three names of the [PW7905_FILES] section, then pelmn.ini,
  // which the "@" names directly. The driver keeps its INF name "h62pkg.dll" here, though the disk
  // holds h62pkg.so and h62pkg.res.
  EXPECT_EQ(targets, (std::vector<std::string>{"h62pkg.dll", "PW7905.DDD", "PW7905.SUB", "pelmn.ini"}));
  EXPECT_EQ(p.driver("PEL Wide 9999", x64, &d, &why), ERROR_UNKNOWN_PRINTER_DRIVER);
  // One .dll name stands for two files on disk. The stem keeps the case it was given, while the
  // new extensions are lower case.
  EXPECT_EQ(pel::setup::real_file_names("H62PKG.DLL"), (std::vector<std::string>{"H62PKG.so", "H62PKG.res"}));
}

TEST_F(StoreTest, SamePackageKeepsItsOemName) {
  // The three rounds share one root, so the oem names build up. The enum values 0, 1 and 2 name
  // the folders pkg0, pkg1 and pkg2.
  for (PackageKind kind : {PackageKind::plain, PackageKind::szdd, PackageKind::cabinet}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::string pkg = dir_ / ("pkg" + std::to_string(static_cast<int>(kind)));
    ASSERT_TRUE(make_package(pkg, kind));
    const std::string first = copy_oem(pkg + "/package.inf");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(copy_oem(pkg + "/package.inf"), first);
    EXPECT_EQ(read_all(root_ + "/inf/" + first), read_all(pkg + "/package.inf"));
    DWORD error = 0;
    // SP_COPY_NOOVERWRITE turns the repeat that succeeded above into a refusal.
    EXPECT_EQ(copy_oem(pkg + "/package.inf", SP_COPY_NOOVERWRITE, &error), "");
    EXPECT_EQ(error, ERROR_FILE_EXISTS);
    // The store keeps the package as it lies: INF, folders, compressed files, cabinets.
    std::string stored, oem;
    // Staging the same package again gives the path of the stored INF. `oem` is a full path here,
    // where copy_oem returns the leaf alone.
    ASSERT_EQ(pel::setup::stage_package(pkg + "/package.inf", false, &stored, &oem), ERROR_SUCCESS);
    EXPECT_EQ(root_ + "/inf/" + first, oem);
    const std::string folder = fs::path(stored).parent_path().string();
    for (const char* platform : {"amd64", "x86"}) {
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(pkg + "/" + platform, ec)) {
        if (!e.is_regular_file()) continue;
        // `rel` keeps its leading slash: "<pkg>/amd64/data/PW7905.DDD" becomes
        // "/amd64/data/PW7905.DDD", which is appended to the store folder. The walk goes over the
        // source, so it finds files lost or changed in the store, but not extra ones.
        const std::string rel = e.path().string().substr(pkg.size());
        EXPECT_EQ(run("cmp -s '" + e.path().string() + "' '" + folder + rel + "'"), 0) << rel;
      }
    }
    // Later rounds stage the same model again, and the lookup must answer with the INF of the
    // round at hand.
    EXPECT_EQ(pel::setup::find_staged_driver("PEL WIDE 7905", *pel::setup::driver_environment("Windows x64")),
              stored);
  }
  // The plain and the compressed package have the same INF, so one name;
  // another package (a new version) gets the next.
  ASSERT_TRUE(make_package(dir_ / "newer", PackageKind::plain, "1.11.0.0"));
  // The plain and compressed packages share oem0.inf. The cabinet's INF names h62pkg.cab, so it
  // differs and takes oem1.inf, which leaves oem2.inf for this one.
  EXPECT_EQ(copy_oem(dir_ / "newer/package.inf"), "oem2.inf");
  EXPECT_EQ(copy_oem(dir_ / "pkg0/package.inf"), "oem0.inf");
}

TEST_F(StoreTest, HostilePackagesLeaveNothing) {
  ASSERT_TRUE(make_package(dir_ / "pkg", PackageKind::plain));
  const std::string inf = read_all(dir_ / "pkg/package.inf");
  // Only the first match is replaced, so `from` must be long enough to hit the intended place.
  // "PW7905.SUB" with a blank line after it, for example, matches the end of [PW7905_FILES] and
  // not the [SourceDisksFiles] line.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string s = inf;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // Each case carries a whole INF and the error it must give. The first two differ in one point:
  // "none.ini" has a source line but no file in the first, and no source line in the second. In
  // the third, "amd64\..\..\gen" climbs from the package folder to its parent, which is outside
  // the package.
  struct Case {
    const char* what;
    std::string inf;
    DWORD error;
    bool link = false;
  } cases[] = {
      {"a missing source file", edited("@pelmn.ini", "@pelmn.ini,@none.ini") + "[SourceDisksFiles]\r\nnone.ini=1\r\n",
       ERROR_FILE_NOT_FOUND},
      {"a file without a source line", edited("@pelmn.ini", "@pelmn.ini,@none.ini"), ERROR_FILE_NOT_FOUND},
      {"a folder that leaves the package", edited(",,\\amd64", ",,\\amd64\\..\\..\\gen"), ERROR_BAD_PATHNAME},
      {"a file name with a separator", edited("PW7905.SUB\r\n\r\n", "..\\PW7905.SUB\r\n\r\n"), ERROR_BAD_PATHNAME},
      {"a cabinet the disk lacks", edited("1 = %Disk%,,", "1 = %Disk%,none.cab,"), ERROR_FILE_NOT_FOUND},
      {"an unterminated quote", edited("Model=\"PEL Wide 7905\"", "Model=\"PEL Wide 7905"), ERROR_GENERAL_SYNTAX},
      {"a link in the package", inf, ERROR_FILE_NOT_FOUND, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A link inside the package is not followed.
    if (c.link) {
      // This changes the package on disk for good, so the link case has to stay last. Its INF is
      // the unedited one, which leaves the link as the only cause for refusal.
      fs::rename(dir_ / "pkg/amd64/pelmn.ini", dir_ / "pelmn.ini");
      fs::create_symlink(dir_ / "pelmn.ini", dir_ / "pkg/amd64/pelmn.ini");
    }
    // The INF lies beside "amd64" and "x86", so its source paths lead to the same files as
    // package.inf.
    write_all(dir_ / "pkg/hostile.inf", c.inf);
    DWORD error = 0;
    EXPECT_EQ(copy_oem(dir_ / "pkg/hostile.inf", 0, &error), "");
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(state(), std::vector<std::string>{}) << (state().empty() ? "" : state()[0]);
  }
}

TEST_F(StoreTest, ACatalogHoldsThePackageToItsDigests) {
  ASSERT_TRUE(make_package(dir_ / "pkg", PackageKind::plain));
  const std::string pkg = dir_ / "pkg";
  std::string inf = read_all(pkg + "/package.inf");
  // The line goes just before DriverVer, which puts it in the [Version] section. The INF must be
  // final before sha256sum runs, since the catalog lists the INF's own digest too.
  inf.insert(inf.find("DriverVer="), "CatalogFile=h62pkg.cat\r\n");
  write_all(pkg + "/cat.inf", inf);
  // sha256sum writes the catalog, as the build does.
  ASSERT_EQ(run("cd '" + pkg + "' && sha256sum cat.inf amd64/h62pkg.so amd64/data/PW7905.DDD x86/pelmn.ini"
                " > h62pkg.cat"), 0);
  const std::string catalog = read_all(pkg + "/h62pkg.cat");
  struct Case {
    const char* what;
    std::string catalog;
    std::string tamper;  // a file given one more byte
    DWORD error;
  } cases[] = {
      {"a digest that differs", catalog, "amd64/data/PW7905.DDD", ERROR_INVALID_DATA},
      {"a listed file that is not there", catalog + std::string(64, 'a') + "  amd64/none.so\n", "", ERROR_FILE_NOT_FOUND},
      {"a name that leaves the package", catalog + std::string(64, 'a') + "  ../pkg/cat.inf\n", "", ERROR_INVALID_DATA},
      {"a line that is no digest", catalog + "nothing here\n", "", ERROR_INVALID_DATA},
      // The first line is cat.inf's: the name past the NUL is not the file checked.
      {"a name with a NUL inside", catalog + catalog.substr(0, 64) + "  cat.inf" + std::string(1, '\0') + ".so\n", "",
       ERROR_INVALID_DATA},
      {"no catalog at all", "", "", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = c.tamper.empty() ? "" : read_all(pkg + "/" + c.tamper);
    // One more byte is enough to change the digest. The old content is kept and written back after
    // the checks, so the next case starts from an intact package.
    if (!c.tamper.empty()) write_all(pkg + "/" + c.tamper, kept + "x");
    // An empty catalog text means that the file is absent, not that it is empty.
    if (c.catalog.empty()) fs::remove(pkg + "/h62pkg.cat");
    else write_all(pkg + "/h62pkg.cat", c.catalog);
    DWORD error = 0;
    EXPECT_EQ(copy_oem(pkg + "/cat.inf", 0, &error), "");
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(state(), std::vector<std::string>{}) << (state().empty() ? "" : state()[0]);
    if (!c.tamper.empty()) write_all(pkg + "/" + c.tamper, kept);
  }
  // The last case removed the catalog, so it is written again. The install must then get oem0.inf,
  // which shows that the refused attempts used up no number.
  write_all(pkg + "/h62pkg.cat", catalog);
  DWORD error = 0;
  ASSERT_EQ(copy_oem(pkg + "/cat.inf", 0, &error), "oem0.inf") << error;
  // The store keeps the catalog with the package, and it still holds there.
  std::string stored;
  // "h62pkg.cat" has 10 characters, and the size test keeps the subtraction from wrapping round on
  // shorter paths.
  for (const auto& s : state())
    if (s.size() > 10 && s.substr(s.size() - 10) == "h62pkg.cat") stored = root_ + s;
  ASSERT_FALSE(stored.empty());
  // The catalog's names are relative, so the check runs inside the stored folder. It passes only
  // if the listed files, cat.inf among them, kept their names and bytes.
  EXPECT_EQ(run("cd '" + fs::path(stored).parent_path().string() + "' && sha256sum --quiet -c h62pkg.cat"), 0);
}

// The pid of a process that ran and is gone.
pid_t dead_pid() {
  // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
  // stdio buffers copied by the fork.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Until the parent waits for it, an ended child stays as a zombie and its pid still counts as
  // existing.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Driver store staging that a killed process left goes at the next staging.
TEST_F(StoreTest, StagingOfADeadProcessGoesAtTheNextStaging) {
  const std::string store = root_ + "/spool/driverstore/";
  const std::string dead = store + ".stage-" + std::to_string(dead_pid()) + "-abcdef";
  // The parent process is alive while the test runs and is not the process doing the staging. The
  // two folder names differ in the pid alone, so only that can decide which one goes.
  const std::string live = store + ".stage-" + std::to_string(::getppid()) + "-abcdef";
  for (const std::string& f : {dead, live}) {
    fs::create_directories(f);
    // A file inside means that the folder can't be removed as an empty one.
    std::ofstream(f + "/package.inf") << "left";
  }
  const std::string pkg = dir_ / "pkg";
  ASSERT_TRUE(make_package(pkg, PackageKind::plain));
  std::string stored, oem;
  ASSERT_EQ(pel::setup::stage_package(pkg + "/package.inf", false, &stored, &oem), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live + "/package.inf"));
}

}  // namespace

// The staged location's answer: the characters needed, the terminating null
// counted, and no partial path when the buffer is short.
TEST_F(StoreTest, DriverStoreLocationBufferSizes) {
  // The INF is put in place by hand, without staging, so its path and length are known exactly. It
  // is asked for below as "NTPRINT.INF", so the lookup must ignore case.
  const std::string inf = root_ + "/spool/driverstore/ntprint.inf_0c0re/ntprint.inf";
  fs::create_directories(fs::path(inf).parent_path());
  { std::ofstream(inf) << "[Version]\nSignature=\"$Windows NT$\"\n"; }
  const std::u16string want = wide(inf);
  // The length leaves out the null. A buffer of `length` characters is thus one too small, and
  // `length + 1` is the smallest that works.
  const DWORD length = static_cast<DWORD>(want.size());
  struct Row {
    const char* what;
    bool buffer;
    DWORD size;
    BOOL ok;
    DWORD error;
  } rows[] = {
      {"no buffer", false, 0, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {"no room for the null", true, length, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {"one short", true, length - 1, FALSE, ERROR_INSUFFICIENT_BUFFER},
      {"exact", true, length + 1, TRUE, ERROR_SUCCESS},
      {"larger", true, 260, TRUE, ERROR_SUCCESS},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The buffer is larger than the largest size passed and filled with "#", so a write into a
    // buffer reported as short shows up.
    std::vector<WCHAR> out(261, u'#');
    DWORD need = 0;
    // The last error is cleared so that the value checked below comes from this call and not from
    // an earlier row.
    SetLastError(0);
    const BOOL ok = SetupGetInfDriverStoreLocationW(u"NTPRINT.INF", nullptr, nullptr, r.buffer ? out.data() : nullptr,
                                                     r.size, &need);
    EXPECT_EQ(ok, r.ok);
    EXPECT_EQ(GetLastError(), r.error);
    // The size needed is the same in every row, on success as well.
    EXPECT_EQ(need, length + 1);
    if (ok) EXPECT_EQ(std::u16string(out.data()), want);
    else EXPECT_EQ(out[0], u'#');
  }
  DWORD need = 0;
  // A missing INF must give its own error even with no buffer, where a staged one gives
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(SetupGetInfDriverStoreLocationW(u"missing.inf", nullptr, nullptr, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
