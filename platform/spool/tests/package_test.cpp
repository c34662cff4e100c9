// Drivers installed from driver packages: plain, compressed by mscompress
// and in a gcab cabinet; the driver folders must equal what msexpand and
// cabextract make of the same package.
#include <gtest/gtest.h>

#include "package_builder.h"
#include "platform/driver_store.h"
#include "platform/expand.h"
#include "platform/setupapi.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"

namespace fs = std::filesystem;
namespace sa = setupapi_test;

namespace {

// Builds small driver packages, installs them through the winspool package calls under a temporary
// root, and compares the resulting driver folders byte for byte with the reference folders that
// come with each package. The fixture points PEL_ROOT at that root, so the winspool calls, the
// SpoolStore queries and the separate pelprintui process all work on one store. Results are read
// back through the driver directory, the list of registered drivers and the files themselves.
// Tests that need a particular state create it by the order of their installs, so that order
// matters.
const char16_t* const kModel = u"PEL Wide 7905";

// Widens byte by byte, which is right only for ASCII text such as the paths and names used here.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// A null field becomes an empty string, so a missing value shows up as a failed comparison and not
// as a crash.
std::string utf8(const WCHAR* w) { return pel::setup::to_utf8(w ? w : u""); }

class PackageTest : public ::testing::Test {
 protected:
  // PEL_ROOT is set before the tools are looked for; TearDown runs after a skip as well, so the
  // variable is cleared either way.
  void SetUp() override {
    root_ = dir_ / "root";
    fs::create_directories(root_);
    setenv("PEL_ROOT", root_.c_str(), 1);
    if (!sa::have_tool("mscompress") || !sa::have_tool("gcab") || !sa::have_tool("cabextract"))
      GTEST_SKIP() << "mscompress, gcab or cabextract missing";
  }
  void TearDown() override { unsetenv("PEL_ROOT"); }

  // Asks twice: the first call has no buffer and only fills in the size in bytes, so its result is
  // ignored. The environment is copied into a string because the call takes a non-const pointer.
  std::string driver_dir(const char16_t* env) {
    DWORD need = 0;
    std::u16string e = env;
    GetPrinterDriverDirectoryW(nullptr, e.data(), 1, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, e.data(), 1, buf.data(), need, &need));
    return utf8(reinterpret_cast<WCHAR*>(buf.data()));
  }
  // Each file of the driver folder equals the expected one, and nothing else is there.
  void expect_folder(const std::string& folder, const std::string& expected) {
    // The listings catch missing and surplus files; the loop below walks the expected names only,
    // so it would not notice a surplus one.
    EXPECT_EQ(sa::listing(folder), sa::listing(expected));
    for (const auto& f : sa::listing(expected))
      EXPECT_EQ(sa::run("cmp -s '" + folder + "/" + f + "' '" + expected + "/" + f + "'"), 0) << f;
  }
  // Gives each registered driver as "name|environment", in the order the spooler lists them.
  std::vector<std::string> registered(const char16_t* env) {
    DWORD need = 0, count = 0;
    std::u16string e = env;
    EnumPrinterDriversW(nullptr, e.data(), 2, nullptr, 0, &need, &count);
    // With no driver registered the size is 0; the extra byte still gives the second call a real
    // buffer, while the size passed stays the true one.
    std::vector<BYTE> buf(need + 1);
    EXPECT_TRUE(EnumPrinterDriversW(nullptr, e.data(), 2, buf.data(), need, &need, &count));
    std::vector<std::string> out;
    for (DWORD i = 0; i < count; ++i) {
      const auto* d = reinterpret_cast<DRIVER_INFO_2W*>(buf.data()) + i;
      out.push_back(utf8(d->pName) + "|" + utf8(d->pEnvironment));
    }
    return out;
  }

  sa::TempFolder dir_;
  std::string root_;
};

TEST_F(PackageTest, DriverFoldersEqualTheToolsOutput) {
  // All three kinds go into the same root, so the second and third rounds install over the driver
  // of the round before.
  for (auto kind : {sa::PackageKind::plain, sa::PackageKind::szdd, sa::PackageKind::cabinet}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::string pkg = dir_ / ("pkg" + std::to_string(static_cast<int>(kind)));
    ASSERT_TRUE(sa::make_package(pkg, kind));
    // 64-bit: the store path, as Windows 10 installs.
    WCHAR dest[260];
    // Counts characters, not bytes: 260 going in, and the length of the stored path with its NUL
    // coming out.
    ULONG room = 260;
    ASSERT_EQ(UploadPrinterDriverPackageW(nullptr, wide(pkg + "/package.inf").c_str(), u"Windows x64",
                                          UPDP_UPLOAD_ALWAYS, nullptr, dest, &room),
              S_OK);
    EXPECT_EQ(room, utf8(dest).size() + 1);
    // Installs from the path the upload returned, not from the package folder, so the upload has
    // to come first.
    ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, dest, kModel, u"Windows x64", 0), S_OK);
    // 32-bit, the sharing driver: staged by SetupCopyOEMInfW, found in the store by name.
    ASSERT_TRUE(SetupCopyOEMInfW(wide(pkg + "/package.inf").c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr,
                                 nullptr));
    ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, kModel, u"Windows NT x86", 0), S_OK);

    expect_folder(driver_dir(u"Windows x64") + "/3/PEL Wide 7905", pkg + "/expected/amd64");
    expect_folder(driver_dir(u"Windows NT x86") + "/3/PEL Wide 7905", pkg + "/expected/x86");
    // The driver's own folder must be the only entry, so a temporary folder left beside it by the
    // install fails here.
    EXPECT_EQ(sa::listing(driver_dir(u"Windows x64") + "/3"), std::vector<std::string>{"PEL Wide 7905"});
  }
  // Three installs leave one entry: installing again replaces the registration and does not add to
  // it.
  EXPECT_EQ(registered(u"Windows x64"), std::vector<std::string>{"PEL Wide 7905|Windows x64"});
  std::u16string all = u"all";
  EXPECT_EQ(registered(all.c_str()),
            (std::vector<std::string>{"PEL Wide 7905|Windows x64", "PEL Wide 7905|Windows NT x86"}));
  EXPECT_EQ(driver_dir(u"Windows x64"), root_ + "/spool/drivers/x64");
  // The folder is called W32X86 and cannot be derived from the environment's name.
  EXPECT_EQ(driver_dir(u"Windows NT x86"), root_ + "/spool/drivers/W32X86");
}

// The 32-bit driver goes in first and alone, so that the first add_printer meets a driver of the
// right name but the wrong environment. Swapping the two installs would make that check fail.
TEST_F(PackageTest, PrintersUseTheX64DriverOnly) {
  ASSERT_TRUE(sa::make_package(dir_ / "pkg", sa::PackageKind::cabinet));
  const std::u16string inf = wide(dir_ / "pkg/package.inf");
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, inf.c_str(), kModel, u"Windows NT x86", 0), S_OK);
  pel::SpoolPrinter p;
  p.name = "Wide";
  p.driver = "PEL Wide 7905";
  p.port = "FILE:";
  std::string error;
  EXPECT_FALSE(pel::SpoolStore::add_printer(p, &error)) << "a 32-bit driver is never loaded";
  // A null environment stands for x64, which is why the same add_printer call now succeeds.
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, inf.c_str(), kModel, nullptr, 0), S_OK);
  ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;

  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Wide", &h, nullptr));
  const std::string x64 = root_ + "/spool/drivers/x64/3/PEL Wide 7905/";
  const std::string x86 = root_ + "/spool/drivers/W32X86/3/PEL Wide 7905/";
  struct Case {
    const char16_t* env;
    std::string folder;
  } cases[] = {{nullptr, x64}, {u"Windows x64", x64}, {u"Windows NT x86", x86}};
  for (const auto& c : cases) {
    DWORD need = 0;
    GetPrinterDriverW(h, c.env, 3, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinterDriverW(h, c.env, 3, buf.data(), need, &need));
    const auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
    // "h62pkg.dll" as the INF lists it; loading it opens h62pkg.so beside it.
    EXPECT_EQ(utf8(d->pDriverPath), c.folder + "h62pkg.dll");
    EXPECT_EQ(utf8(d->pConfigFile), c.folder + "h62pkg.dll");
    EXPECT_EQ(utf8(d->pDataFile), c.folder + "PW7905.DDD");
    EXPECT_EQ(utf8(d->pDependentFiles), c.folder + "PW7905.SUB");
    // The dependent files are a list of NUL-terminated strings, so the second one starts one
    // character past the end of the first.
    EXPECT_EQ(utf8(d->pDependentFiles + utf8(d->pDependentFiles).size() + 1), c.folder + "pelmn.ini");
  }
  DWORD need = 0;
  // A size query for a known environment fails too, so the error code is what tells the two apart.
  // It is read before ClosePrinter, which could change it.
  EXPECT_FALSE(GetPrinterDriverW(h, u"Windows IA64", 2, nullptr, 0, &need));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  ClosePrinter(h);
  auto d = pel::SpoolStore::driver("PEL Wide 7905");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->version, "1.10.0.0");
  EXPECT_EQ(d->date, "04/01/2013");
}

TEST_F(PackageTest, FailedInstallsLeaveNoDriverAndNoStagingFolder) {
  ASSERT_TRUE(sa::make_package(dir_ / "good", sa::PackageKind::cabinet));
  const std::string cab = sa::read_all(dir_ / "good/amd64/h62pkg.cab");
  // Makes a package from the good INF and the given cabinet bytes, and returns the path of its
  // INF.
  auto with_cab = [&](const std::string& name, const std::string& bytes) {
    const std::string pkg = dir_ / name;
    fs::create_directories(pkg + "/amd64");
    fs::copy_file(dir_ / "good/package.inf", pkg + "/package.inf", fs::copy_options::overwrite_existing);
    sa::write_all(pkg + "/amd64/h62pkg.cab", bytes);
    return pkg + "/package.inf";
  };
  std::string renamed = cab, bad_sum = cab;
  // Both names have nine characters, so every offset in the cabinet still holds and only the
  // member's target changes, to one folder up.
  renamed.replace(renamed.find("pelmn.ini"), 9, "../mn.ini");
  // The first folder entry of this cabinet starts at byte 36 with the offset of its first data
  // block, and a block begins with its checksum. Flipping one bit there leaves the data whole but
  // the sum wrong.
  const size_t data = sa::le32(bad_sum, 36);
  sa::put_le32(bad_sum, data, sa::le32(bad_sum, data) ^ 0x100);
  const std::string plain_inf = sa::package_inf(sa::PackageKind::plain);
  const std::string missing = dir_ / "missing";
  ASSERT_TRUE(sa::make_package(missing, sa::PackageKind::plain));
  // Removed after the package is built, so the INF still lists the file.
  fs::remove(missing + "/amd64/data/PW7905.SUB");
  struct Case {
    const char* what;
    std::string inf;
    HRESULT result;
  } cases[] = {
      {"member ../x", with_cab("renamed", renamed), HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME)},
      {"truncated cabinet", with_cab("short", cab.substr(0, cab.size() - 300)), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)},
      {"bad checksum", with_cab("sum", bad_sum), HRESULT_FROM_WIN32(ERROR_CRC)},
      {"missing source file", missing + "/package.inf", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"unknown model", dir_ / "good/package.inf", HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER)},
  };
  for (int round = 0; round < 2; ++round) {
    // First with no driver there, then over a good one, which must stay.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (round ? " over a driver" : ""));
      const char16_t* model = std::string(c.what) == "unknown model" ? u"PEL Wide 9999" : kModel;
      EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, wide(c.inf).c_str(), model, u"Windows x64", 0),
                c.result);
      if (round == 0) {
        // An empty listing rules out both the driver's folder and a staging folder beside it.
        EXPECT_EQ(sa::listing(root_ + "/spool/drivers/x64/3"), std::vector<std::string>{});
        EXPECT_EQ(registered(u"Windows x64"), std::vector<std::string>{});
      } else {
        EXPECT_EQ(sa::listing(root_ + "/spool/drivers/x64/3"), std::vector<std::string>{"PEL Wide 7905"});
        // Comparing the whole folder shows that a failed install did not swap even one file of the
        // working driver.
        expect_folder(root_ + "/spool/drivers/x64/3/PEL Wide 7905", dir_ / "good/expected/amd64");
      }
    }
    if (round == 0) {
      ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, wide(dir_ / "good/package.inf").c_str(), kModel,
                                                 u"Windows x64", 0),
                S_OK);
    }
  }
  // Nothing staged from a package the store never got.
  std::u16string env = u"Windows x64";
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"PEL Wide 9999", env.c_str(), 0),
            HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER));
  // The model is a known one here, so the error can come only from the environment.
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, kModel, u"Windows ARM64", 0),
            HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT));
}

}  // namespace

namespace {

// Does no escaping, so the text must not contain a single quote itself.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST_F(PackageTest, PrintuiInstallsTheSameDriverAsTheStore) {
  ASSERT_TRUE(sa::make_package(dir_ / "pkg", sa::PackageKind::cabinet));
  // The tool is looked for beside the running test program, so both must be built into the same
  // folder.
  const std::string tool = fs::read_symlink("/proc/self/exe").parent_path().string() + "/pelprintui";
  const std::string inf = dir_ / "pkg/package.inf";
  const std::string folder = root_ + "/spool/drivers/x64/3/PEL Wide 7905";
  struct Case {
    const char* what;
    std::string args;
    // The exit status is 0 for an installed driver, 1 when the install fails and 2 when the
    // command line is not accepted.
    int status;
    bool installed;
  } cases[] = {
      {"the installer's switches", "/ia /K /f " + quoted(inf) + " /h 'Windows x64' /v 3 /m 'PEL Wide 7905'", 0, true},
      {"values joined to switches", "/ia /f" + quoted(inf) + " /hx64 '/mPEL Wide 7905'", 0, true},
      {"an unknown model", "/ia /f " + quoted(inf) + " /h x64 /m 'PEL Wide 9999' /q", 1, false},
      {"a kernel-mode driver", "/ia /f " + quoted(inf) + " /v 2 /m 'PEL Wide 7905'", 2, false},
      {"no model", "/ia /f " + quoted(inf), 2, false},
      {"another action", "/dd /m 'PEL Wide 7905'", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before installed; otherwise a refused command would seem to have
    // installed the driver.
    fs::remove_all(folder);
    EXPECT_EQ(sa::run(quoted(tool) + " " + c.args + " 2>/dev/null"), c.status);
    EXPECT_EQ(fs::exists(folder), c.installed);
    if (c.installed) expect_folder(folder, dir_ / "pkg/expected/amd64");
  }
  // The 32-bit form by its number under /K.
  EXPECT_EQ(sa::run(quoted(tool) + " /ia /K /f " + quoted(inf) + " /h 2 /v 3 /m 'PEL Wide 7905'"), 0);
  expect_folder(root_ + "/spool/drivers/W32X86/3/PEL Wide 7905", dir_ / "pkg/expected/x86");
}

}  // namespace
