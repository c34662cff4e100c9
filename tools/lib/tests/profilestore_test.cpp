// Colour profiles in the settings folder, through the device-data library's
// stand-in.
#include <sys/stat.h>
#include <utime.h>

#include "settingstore_test.h"

namespace {

using namespace store_test;

// Copies size() + 1 units so that the terminating zero goes along; the target needs room for that
// many.
void lu_put(WCHAR* out, const std::u16string& s) { std::copy(s.c_str(), s.c_str() + s.size() + 1, out); }

// Profiles Ghostscript's packages ship.
const std::string kIcc = "/usr/share/color/icc/ghostscript/";
const std::string kMonitorIcc = kIcc + "srgb.icc", kImageIcc = kIcc + "default_cmyk.icc",
                  kGrayIcc = kIcc + "default_gray.icc";

// The stand-in device-data library in the installed driver's version
// folders, and a printer whose device data names `monitor` and `image`.
struct ProfileLab : Lab {
  // Both version folders get the module before a test calls the store, so the library can be found
  // under /3 as well as /2.
  explicit ProfileLab(int os = TZLU_OS_WIN64) : Lab(Kind::Tiff, os) {
    WCHAR folder[TZLU_MAX_PATH] = {};
    DWORD needed = 0;
    // The call counts its buffer in bytes, not characters, hence sizeof of the whole array.
    EXPECT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder,
                                           &needed));
    for (const char* version : {"/3", "/2"}) {
      const std::string dir = n(folder) + version;
      std::filesystem::create_directories(dir);
      std::filesystem::copy_file(PEL_DEVDATA_MODULE, dir + "/peldevdata.so");
      ::chmod((dir + "/peldevdata.so").c_str(), 0755);
    }
    // The source profiles live apart from the settings folder and from the driver's profile
    // folders, so a test can tell which copy it is reading.
    profiles = env.dir() / "colour";
    std::filesystem::create_directories(profiles);
  }
  // A copy of one of Ghostscript's profiles under `name`.
  void profile(const std::string& name, const std::string& icc) const {
    std::filesystem::copy_file(icc, profiles / name, std::filesystem::copy_options::overwrite_existing);
  }
  // The items of the printer's default settings (kind 0) and, unless only
  // those are asked for, the same for its preference settings (kind 1).
  void named(const std::string& printer, DWORD mode, const std::string& monitor, const std::string& image,
             bool preferencesToo = true) {
    // The default settings come first, so the break at the key starting with P ends the loop with
    // just those written.
    for (const char* key : {"DeviceData", "PreferenceDeviceData"}) {
      if (!preferencesToo && key[0] == 'P') break;
      named_in(key, printer, mode, monitor, image);
    }
  }
  void named_in(const std::string& key, const std::string& printer, DWORD mode, const std::string& monitor,
                const std::string& image) {
    // Items 471 and 472 tell whether a monitor and an image profile are named, and 289 and 290
    // hold their paths. For a monitor "screen.icm" and an empty image, 471 is 1, 472 is 0, 289 is
    // written and 290 is left as it was.
    item(printer, "286", {REG_DWORD, le32(mode)}, key);
    item(printer, "471", {REG_DWORD, le32(monitor.empty() ? 0 : 1)}, key);
    item(printer, "472", {REG_DWORD, le32(image.empty() ? 0 : 1)}, key);
    // The value is the full path as plain bytes, without a terminating zero.
    if (!monitor.empty()) item(printer, "289", {REG_BINARY, (profiles / monitor).string()}, key);
    if (!image.empty()) item(printer, "290", {REG_BINARY, (profiles / image).string()}, key);
  }
  static void item(const std::string& printer, const std::string& name, const pel::SpoolValue& v,
                   const std::string& key = "DeviceData") {
    // A failed ASSERT returns from this function alone; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(pel::SpoolStore::set_printer_data(printer, key, name, v));
  }
  static std::string device_item(const std::string& printer, const std::string& name,
                                 const std::string& key = "DeviceData") {
    auto data = pel::SpoolStore::printer_data(printer);
    auto it = data[key].find(name);
    return it == data[key].end() ? "<none>" : it->second.bytes;
  }
  std::string defaults() const { return env.root() + "/Corvane/profile/Defaults/"; }
  std::string log() const { return read_file(env.root() + "/peldevdata.log"); }
  std::filesystem::path profiles;
};

TEST(ProfileStore, ProfilesTravelIntoTheProfileFolders) {
  ProfileLab lab;
  lab.printer("P", devmode(40, 20));
  lab.printer("Q", devmode(40, 20), "\x34\xCD");
  lab.profile("screen.icm", kMonitorIcc);
  lab.profile("photo.icc", kImageIcc);
  lab.profile("gray.icc", kGrayIcc);
  // The two kinds of settings name different monitor profiles, so a save that mixed them up would
  // show in the names and in the file contents.
  lab.named("P", 2, "screen.icm", "photo.icc", false);
  lab.named_in("PreferenceDeviceData", "P", 2, "gray.icc", "photo.icc");
  _TZLU_PROFILE_INFO info{};
  // The save splits what it finds: the contents go into the settings folder under fixed names such
  // as DEFAULTMONITOR, and the profiles' own file names go into info. SetProfile needs both halves
  // to put a file back under its own name.
  ASSERT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(n(info.DefaultMonitor), "screen.icm");
  EXPECT_EQ(n(info.DefaultImage), "photo.icc");
  EXPECT_EQ(n(info.PreferenceMonitor), "gray.icc");
  EXPECT_EQ(lab.file("DEFAULTMONITOR"), read_file(kMonitorIcc));
  EXPECT_EQ(lab.file("PREFERENCEMONITOR"), read_file(kGrayIcc));
  EXPECT_EQ(lab.file("PREFERENCEIMAGE"), read_file(kImageIcc));

  ASSERT_EQ(lab.e.SetProfile(u"Q", lab.dir(), &info), 1);
  EXPECT_EQ(read_file(lab.defaults() + "screen.icm"), read_file(kMonitorIcc));
  const std::string preferences = lab.env.root() + "/Corvane/profile/Preferences/";
  EXPECT_EQ(read_file(preferences + "gray.icc"), read_file(kGrayIcc));
  EXPECT_EQ(read_file(preferences + "photo.icc"), read_file(kImageIcc));
  // After the restore the item must point into the driver's profile folder, not at the folder the
  // profile was first taken from.
  const std::string item = ProfileLab::device_item("Q", "289");
  EXPECT_NE(item.find("Corvane"), std::string::npos) << item;
  // "screen.icm" is 10 characters long and "gray.icc" below is 8; comparing just the ending leaves
  // the rest of the path open.
  EXPECT_EQ(item.substr(item.size() - 10), "screen.icm");
  const std::string preference = ProfileLab::device_item("Q", "289", "PreferenceDeviceData");
  EXPECT_NE(preference.find("Preferences"), std::string::npos) << preference;
  EXPECT_EQ(preference.substr(preference.size() - 8), "gray.icc");
}

TEST(ProfileStore, NoNamedProfilesLeaveAnEmptyRecordAndTheLibraryUntouched) {
  ProfileLab lab;
  lab.printer("P", devmode(40, 20));
  put_file((lab.profiles / "screen.icm").string(), "m");
  // In mode 1 the named monitor is not carried, whereas the other tests use mode 2. The file holds
  // no real profile, yet the save returns 1, where mode 2 would refuse such a file.
  lab.named("P", 1, "screen.icm", "");
  _TZLU_PROFILE_INFO info{};
  // A leftover character shows that the save clears the record and does not merely leave it alone.
  info.DefaultMonitor[0] = u'x';
  ASSERT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(info.DefaultMonitor[0], 0);
  EXPECT_FALSE(lab.has("DEFAULTMONITOR"));
  const std::string before = lab.log();
  // With an empty record there is nothing to restore, so the call succeeds without an entry in the
  // library's log.
  EXPECT_EQ(lab.e.SetProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(lab.log(), before);
}

TEST(ProfileStore, ANewerCopyInTheProfileFolderStays) {
  ProfileLab lab;
  lab.printer("P", devmode(40, 20));
  // The saved file and the one already in the profile folder have different contents, so reading
  // the latter back tells which of them stayed.
  std::filesystem::copy_file(kMonitorIcc, lab.folder / "DEFAULTMONITOR");
  std::filesystem::create_directories(lab.defaults());
  std::filesystem::copy_file(kGrayIcc, lab.defaults() + "screen.icm");
  // Sets the saved file's access and modification times far into the past; the copy just made in
  // the profile folder is therefore the newer one.
  struct utimbuf old{1000000000, 1000000000};
  ASSERT_EQ(::utime((lab.folder / "DEFAULTMONITOR").c_str(), &old), 0);
  _TZLU_PROFILE_INFO info{};
  lu_put(info.DefaultMonitor, u"screen.icm");
  ASSERT_EQ(lab.e.SetProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(read_file(lab.defaults() + "screen.icm"), read_file(kGrayIcc));
  // Although no file was copied over, the printer is still pointed at the profile that stayed.
  EXPECT_NE(ProfileLab::device_item("P", "289").find("screen.icm"), std::string::npos);
}

TEST(ProfileStore, NtFourCarriesNoPreferencesAndNamesWithFoldersAreRefused) {
  ProfileLab lab(TZLU_OS_NT40);
  lab.printer("P", devmode(40, 20));
  lab.profile("screen.icm", kMonitorIcc);
  // This names the monitor in the preference settings too, so the empty preference name below
  // comes from the system being NT 4.0 and not from missing items.
  lab.named("P", 2, "screen.icm", "");
  _TZLU_PROFILE_INFO info{};
  ASSERT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(n(info.DefaultMonitor), "screen.icm");
  EXPECT_EQ(info.PreferenceMonitor[0], 0);
  EXPECT_FALSE(lab.has("PREFERENCEMONITOR"));

  // One name climbs out of the folder, one is the parent folder itself, and one uses the Windows
  // separator, which a check for forward slashes alone would miss.
  for (const char16_t* bad : {u"../evil.icm", u"..", u"sub\\x.icm"}) {
    _TZLU_PROFILE_INFO wrong{};
    lu_put(wrong.DefaultMonitor, bad);
    // Reset in each round, so that the -1 read below comes from this call and not from the
    // previous name.
    TzLu_SetExitCode(0);
    EXPECT_EQ(lab.e.SetProfile(u"P", lab.dir(), &wrong), 0) << n(bad);
    EXPECT_EQ(TzLu_GetExitCode(), -1);
  }
  // Joined to the Defaults folder, "../evil.icm" would have ended up here, one level higher.
  EXPECT_FALSE(std::filesystem::exists(lab.env.root() + "/Corvane/profile/evil.icm"));
}

TEST(ProfileStore, OnlyFilesTheColourEngineOpensAsProfilesTravel) {
  ProfileLab lab;
  lab.printer("P", devmode(40, 20));
  put_file((lab.profiles / "notes.icm").string(), "a private text");
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a save that
  // opened it in the plain way would hang the test.
  ASSERT_EQ(::mkfifo((lab.profiles / "pipe.icm").c_str(), 0600), 0);
  std::filesystem::create_directories(lab.profiles / "folder.icm");
  for (const char* named : {"notes.icm", "pipe.icm", "folder.icm"}) {
    lab.named("P", 2, named, "");
    _TZLU_PROFILE_INFO info{};
    EXPECT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 0) << named;
    EXPECT_FALSE(lab.has("DEFAULTMONITOR")) << named;
  }

  // A saved file that is no profile is not restored: text 559, nothing in
  // the profile folder, the library not told.
  put_file((lab.folder / "DEFAULTMONITOR").string(), "not a profile");
  _TZLU_PROFILE_INFO info{};
  lu_put(info.DefaultMonitor, u"screen.icm");
  // The last round of the loop left the path of folder.icm in this item, and a refused restore
  // must leave it there.
  const std::string before = ProfileLab::device_item("P", "289");
  TzLu_SetExitCode(0);
  EXPECT_EQ(lab.e.SetProfile(u"P", lab.dir(), &info), 0);
  EXPECT_EQ(TzLu_GetExitCode(), -1);
  EXPECT_FALSE(std::filesystem::exists(lab.defaults() + "screen.icm"));
  EXPECT_EQ(ProfileLab::device_item("P", "289"), before);
}

// The profile is checked and copied from one opening of the named file: a
// link in its place is never followed, whatever it points to.
TEST(ProfileStore, ALinkInTheProfilesPlaceIsNotFollowed) {
  ProfileLab lab;
  lab.printer("P", devmode(40, 20));
  lab.profile("real.icm", kMonitorIcc);
  struct Case {
    const char* name;
    std::string target;
  };
  // The first link leads to a good profile, so its refusal comes from its being a link and not
  // from the contents behind it.
  for (const Case& c : {Case{"linked.icm", (lab.profiles / "real.icm").string()}, Case{"shadow.icm", "/etc/shadow"},
                        Case{"hosts.icm", "/etc/hosts"}}) {
    std::filesystem::create_symlink(c.target, lab.profiles / c.name);
    lab.named("P", 2, c.name, "");
    _TZLU_PROFILE_INFO info{};
    EXPECT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 0) << c.name;
    EXPECT_FALSE(lab.has("DEFAULTMONITOR")) << c.name;
  }
  // The same profile under its own name is saved, which shows that the refusals above were not due
  // to the file or the settings.
  lab.named("P", 2, "real.icm", "");
  _TZLU_PROFILE_INFO info{};
  ASSERT_EQ(lab.e.SaveProfile(u"P", lab.dir(), &info), 1);
  EXPECT_EQ(lab.file("DEFAULTMONITOR"), read_file(kMonitorIcc));
}

}  // namespace
