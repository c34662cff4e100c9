// Colour profiles as printer installers put them in place and tie them to a
// printer.
#include <lcms2.h>
#include <sys/stat.h>

#include <vector>

#include "platform/icm.h"
#include "platform/regtypes.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "spool_fixture.h"

namespace {

class ColorProfiles : public SpoolTest {
 protected:
  // The value is a run of names, each ended by a zero unit, with an empty name closing the list:
  // "A.icm", 0, "B.icm", 0, 0 gives two entries. A failed query also gives an empty list, so an
  // empty result does not prove that the value exists.
  std::vector<std::string> associated(const char16_t* printer) {
    HANDLE h = open(printer);
    std::vector<std::string> names;
    DWORD type = 0, need = 0;
    std::vector<BYTE> data(4096);
    if (GetPrinterDataExW(h, u"ColorProfiles", u"Associated", &type, data.data(), 4096, &need) == ERROR_SUCCESS) {
      const auto* w = reinterpret_cast<const WCHAR*>(data.data());
      // `need` counts bytes, so half of it is the number of UTF-16 units.
      for (size_t at = 0; at < need / 2 && w[at];) {
        names.push_back(narrow(w + at));
        while (w[at]) ++at;
        ++at;
      }
    }
    ClosePrinter(h);
    return names;
  }
};

TEST_F(ColorProfiles, InstalledAssociatedAndTakenBack) {
  WCHAR folder[512];
  // Sizes here are in bytes: 4 leaves room for two UTF-16 units, too few for the folder's path.
  DWORD size = 4;
  EXPECT_FALSE(GetColorDirectoryW(nullptr, folder, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Set again because the size is an in-out argument. On success it holds the bytes used,
  // terminator included, as checked below.
  size = sizeof folder;
  ASSERT_TRUE(GetColorDirectoryW(nullptr, folder, &size));
  EXPECT_EQ(narrow(folder), root_ + "/spool/drivers/color");
  EXPECT_EQ(size, (narrow(folder).size() + 1) * 2);

  // A real profile, made by Little CMS itself; a file that is none is refused.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  ASSERT_TRUE(cmsSaveProfileToFile(srgb, (dir_ / "PelWide.icm").c_str()));
  cmsCloseProfile(srgb);
  // Kept so that the installed file can be compared byte for byte with its source.
  const std::string profile_bytes = read_all(dir_ / "PelWide.icm");
  write_all(dir_ / "Fake.icm", "profile bytes");
  EXPECT_FALSE(InstallColorProfileW(nullptr, wide(dir_ / "Fake.icm").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  const std::u16string source = wide(dir_ / "PelWide.icm");
  EXPECT_FALSE(AssociateColorProfileWithDeviceW(nullptr, u"PelWide.icm", u"Plotter A"));  // not installed yet
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(InstallColorProfileW(nullptr, source.c_str()));
  EXPECT_EQ(read_all(root_ + "/spool/drivers/color/PelWide.icm"), profile_bytes);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/spool/drivers/color/Fake.icm"));

  // The rows run in order on shared state, so each `after` builds on the rows before it. The third
  // shows that a failure for an unknown printer leaves Plotter A's list alone, and the fourth that
  // names match without regard to case.
  struct Step {
    bool add;
    const char16_t* profile;
    const char16_t* printer;
    bool ok;
    std::vector<std::string> after;  // on Plotter A
  } steps[] = {
      {true, u"PelWide.icm", u"Plotter A", true, {"PelWide.icm"}},
      {true, source.c_str(), u"Plotter A", true, {"PelWide.icm"}},  // a path names the same profile, once
      {true, u"PelWide.icm", u"No Such Plotter", false, {"PelWide.icm"}},
      {false, u"pelwide.ICM", u"Plotter A", true, {}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.add ? AssociateColorProfileWithDeviceW(nullptr, s.profile, s.printer)
                    : DisassociateColorProfileFromDeviceW(nullptr, s.profile, s.printer),
              s.ok ? TRUE : FALSE);
    EXPECT_EQ(associated(u"Plotter A"), s.after);
  }
  EXPECT_TRUE(associated(u"Plotter B").empty());

  // TRUE asks for the file to be deleted too, hence the check on disk. The repeated call then has
  // nothing left to find.
  EXPECT_TRUE(UninstallColorProfileW(nullptr, u"PelWide.icm", TRUE));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/spool/drivers/color/PelWide.icm"));
  EXPECT_FALSE(UninstallColorProfileW(nullptr, u"PelWide.icm", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(InstallColorProfileW(nullptr, wide(dir_.path()).c_str()));  // a folder
  EXPECT_FALSE(GetColorDirectoryW(u"\\\\server", folder, &size));
}

TEST_F(ColorProfiles, OnlyARegularFileLittleCmsOpensOpensAsAProfile) {
  write_all(dir_ / "Fake.icm", "profile bytes");
  const std::string fifo = dir_ / "pipe.icm";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // expected error therefore needs the file type to be checked before a plain open, or the test
  // would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    DWORD error;  // 0: opens
  };
  const Case cases[] = {{"/usr/share/color/icc/ghostscript/srgb.icc", 0},
                        {"/usr/share/color/icc/ghostscript/default_cmyk.icc", 0},
                        {dir_ / "Fake.icm", ERROR_INVALID_DATA},
                        {dir_.path(), ERROR_FILE_NOT_FOUND},
                        {fifo, ERROR_FILE_NOT_FOUND},
                        {dir_ / "none.icm", ERROR_FILE_NOT_FOUND}};
  for (const auto& c : cases) {
    // GTEST_SKIP returns from the whole test. The system profiles head the table, so if the first
    // is absent none of the later cases run either.
    if (c.error == 0 && !std::filesystem::exists(c.path)) GTEST_SKIP() << "Ghostscript's profiles are not installed";
    std::u16string path = wide(c.path);
    // The size is in bytes and includes the terminator: a path of 5 characters gives (5 + 1) * 2 =
    // 12. `path` is a non-const copy because the structure takes a mutable pointer.
    PROFILE p{PROFILE_FILENAME, path.data(), static_cast<DWORD>((path.size() + 1) * 2)};
    HPROFILE h = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_EQ(h != nullptr, c.error == 0) << c.path;
    if (h) EXPECT_TRUE(CloseColorProfile(h));
    else EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // This path opened with PROFILE_READ in the loop, so a missing or invalid file cannot explain
  // the failure. The expected error shows that read-write access is turned down as unsupported,
  // and not reported as a file that was not found.
  std::u16string path = wide(cases[0].path);
  PROFILE p{PROFILE_FILENAME, path.data(), 0};
  EXPECT_EQ(OpenColorProfileW(&p, PROFILE_READWRITE, 0, OPEN_EXISTING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

}  // namespace
