// pellu save / pellu load: a printer's settings, its favourites, user
// settings and colour profiles into a settings folder and back, with the
// byte counts and profile names in the folder's setup.ini as a setup disk
// keeps them.
//   pellu save PRINTER FOLDER [--model MODEL]
//   pellu load PRINTER FOLDER [--model MODEL]
// The model (by default the printer's driver name) selects the family from
// the model catalogue.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "lu/files.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluini.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"
#include "platform/utf.h"
#include "platform/winprofile.h"

int pellu_settings(int argc, char** argv);

namespace {

std::u16string wide_text(const char* s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

int settings_usage() {
  std::fprintf(stderr,
               "usage: pellu save PRINTER FOLDER [--model MODEL]\n"
               "       pellu load PRINTER FOLDER [--model MODEL]\n");
  return 2;
}

int failed(const char* what, const char* printer) {
  std::fprintf(stderr, "pellu: the settings of \"%s\" were not %s (exit code %d)\n", printer, what,
               TzLu_GetExitCode());
  if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
  return TzLu_GetExitCode() & 0xFF;
}

// The counts of an earlier save into the folder go with its files.
void clear_counts(CTzLuIni& ini) {
  const WCHAR* path = nullptr;
  ini.GetIniFileName(&path);
  int favorites = 0, settings = 0;
  ini.GetFavoriteInfoNum(&favorites);
  ini.GetUserSettingInfoNum(&settings);
  WritePrivateProfileStringW(u"FileInfo", nullptr, nullptr, path);
  WritePrivateProfileStringW(u"ProfileInfo", nullptr, nullptr, path);
  for (const auto& [format, count] : {std::pair{"Favorite%02d", favorites}, std::pair{"UserSetting%02d", settings}}) {
    for (int n = 1; n <= count; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, format, n);
      WritePrivateProfileStringW(wide_text(name).c_str(), nullptr, nullptr, path);
    }
  }
}

// The model's INF as the installed driver came with it (the driver store's
// copy it was installed from): the user settings of a Qrl2 driver are kept
// under the version of the data file that INF names. False when the driver
// has none recorded.
bool select_installed_inf(CTzLuInst& engine, const std::u16string& model) {
  HKEY key = nullptr;
  if (!TzLu_OpenRegDriver(model.c_str(), &key, 0) || !key) return false;
  WCHAR inf[TZLU_MAX_PATH] = {};
  DWORD bytes = sizeof inf - sizeof(WCHAR), type = 0;
  const LONG rc = RegQueryValueExW(key, u"InfPath", nullptr, &type, reinterpret_cast<BYTE*>(inf), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ || !inf[0] || !TzLu_IsExistFile(inf)) return false;
  WCHAR dir[TZLU_MAX_PATH] = {}, name[TZLU_MAX_PATH] = {};
  if (!TzLu_SplitFullPath(inf, dir, name)) return false;
  std::memcpy(engine.InfPath, inf, sizeof inf);
  std::memcpy(engine.InfDir, dir, sizeof dir);
  std::memcpy(engine.InfFileName, name, sizeof name);
  return true;
}

namespace fs = std::filesystem;

// A folder named relative to the current directory, as a shell user means
// it; Windows-style names are left to the platform.
std::string absolute_folder(const std::string& folder) {
  if (folder.empty() || folder[0] == '/' || folder.find_first_of("\\:") != std::string::npos) return folder;
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  if (ec) return folder;
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// A save is written into a folder beside the settings folder and only put in
// its place whole, so a save that fails half way (a full disk) leaves the
// earlier save, or no folder, never a part.
struct Staging {
  fs::path target, stage;
  bool made = false;

  bool begin(const std::string& folder) {
    target = fs::path(folder);
    if (!target.is_absolute() || target.filename().empty()) return false;
    std::error_code ec;
    if (fs::exists(target, ec) && !fs::is_directory(target, ec)) return false;
    fs::create_directories(target.parent_path(), ec);
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".saving-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return false;
    stage = pattern;
    made = true;
    // The earlier setup.ini's other sections stay; the save rewrites its own.
    if (fs::exists(target / "setup.ini", ec)) fs::copy_file(target / "setup.ini", stage / "setup.ini", ec);
    return !ec;
  }
  // Puts the staged save in place: an atomic exchange with an earlier
  // folder, whose files that the save did not write then move over.
  bool commit() {
    std::error_code ec;
    if (!fs::exists(target, ec)) {
      fs::rename(stage, target, ec);
      if (!ec) made = false;
      return !ec;
    }
    if (::renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
    for (const fs::directory_entry& e : fs::directory_iterator(stage, ec)) {
      std::error_code skip;
      if (!fs::exists(fs::symlink_status(target / e.path().filename(), skip))) fs::rename(e.path(), target / e.path().filename(), skip);
    }
    return true;
  }
  ~Staging() {
    if (!made) return;
    std::error_code ec;
    fs::remove_all(stage, ec);
  }
};

}  // namespace

int pellu_settings(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--model") == 0)) return settings_usage();
  const bool save = std::strcmp(argv[1], "save") == 0;
  const std::string named = absolute_folder(argv[3]);
  const std::u16string printer = wide_text(argv[2]);
  if (printer.empty() || named.empty()) return settings_usage();
  Staging staging;
  if (save && !staging.begin(named)) {
    std::fprintf(stderr, "pellu: cannot write beside the settings folder %s\n", named.c_str());
    return TZLU_EXIT_SYSTEM & 0xFF;
  }
  const std::u16string folder = wide_text(save ? staging.stage.c_str() : named.c_str());
  if (folder.size() >= TZLU_MAX_PATH) {
    std::fprintf(stderr, "pellu: the settings folder's name is too long: %s\n", named.c_str());
    return TZLU_EXIT_SYSTEM & 0xFF;
  }

  CTzLuModel catalogue;
  CTzLuInst engine;
  engine.SetSilentMode(1);
  engine.SetSUTINIDataIntercace(catalogue.GetSUTINIData());
  engine.OS = TzLu_GetOS();
  std::u16string model = argc == 6 ? wide_text(argv[5]) : engine.GetDriverName(printer.c_str());
  int family = -1;
  if (model.empty() || catalogue.GetModelNoByInfModel(model.c_str(), &family) != 0 ||
      catalogue.SetModelNo(family) != 0) {
    std::fprintf(stderr, "pellu: no model \"%s\" in the model catalogue\n", argc == 6 ? argv[5] : argv[2]);
    return TZLU_EXIT_MISSING_FILE;
  }
  engine.SetDrvKind(family);
  WCHAR form[TZLU_MAX_PATH] = {};
  if (catalogue.GetFormName(form) == 0) engine.SetFormName(form);
  std::memcpy(engine.ModelName, model.c_str(), std::min<size_t>(model.size(), TZLU_MAX_PATH - 1) * sizeof(WCHAR));
  const bool inf = select_installed_inf(engine, model);
  if (!inf && engine.IsQrl2Driver(family))
    std::fprintf(stderr, "pellu: the driver of \"%s\" names no INF: its user settings stay\n", argv[2]);

  CTzLuIni ini;
  if (!ini.SetDriverPath(folder.c_str())) {
    std::fprintf(stderr, "pellu: no settings folder %s\n", named.c_str());
    return TZLU_EXIT_MISSING_FILE;
  }
  _TZLU_FILESIZE_INFO info{};
  if (save) {
    // The engine goes on past a file it could not write; such a save is no
    // save.
    TzLu_ResetWriteFailures();
    engine.SaveProperties(printer.c_str(), folder.c_str(), &info);
    if (TzLu_GetWriteFailures() != 0) return failed("saved", argv[2]);
    clear_counts(ini);
    if (!ini.SetFileSizeInfo(&info)) return failed("saved", argv[2]);
    // Then the favourites, the user settings and the colour profiles, as a
    // setup disk holds them; the first that fails ends the save.
    DWORD count = 0;
    engine.GetFavoriteNum(printer.c_str(), &count);
    for (DWORD n = 0; n < count; ++n) {
      TZLU_FAVORITE_INFO favorite{};
      if (!engine.SaveFavorite(printer.c_str(), static_cast<int>(n), folder.c_str(), &favorite) ||
          !ini.SetFavoriteInfo(static_cast<int>(n), &favorite))
        return failed("saved", argv[2]);
    }
    count = 0;
    if (engine.GetUserSettingNum(&count)) {
      for (DWORD n = 0; n < count; ++n) {
        TZLU_USERSETTING_INFO setting{};
        if (!engine.SaveUserSetting(static_cast<int>(n), folder.c_str(), &setting) ||
            !ini.SetUserSettingInfo(static_cast<int>(n), &setting))
          return failed("saved", argv[2]);
      }
    }
    _TZLU_PROFILE_INFO profiles{};
    if (!engine.SaveProfile(printer.c_str(), folder.c_str(), &profiles) || !ini.SetProfileInfo(&profiles) ||
        TzLu_GetWriteFailures() != 0)
      return failed("saved", argv[2]);
    if (!staging.commit()) {
      std::fprintf(stderr, "pellu: the save could not be put in place as %s\n", named.c_str());
      return TZLU_EXIT_SYSTEM & 0xFF;
    }
    return 0;
  }
  if (!ini.IsExistIniFile()) {
    std::fprintf(stderr, "pellu: no setup.ini in %s\n", named.c_str());
    return TZLU_EXIT_MISSING_FILE;
  }
  ini.GetFileSizeInfo(&info);
  if (!engine.SaveCurrentLocalDevMode(printer.c_str()) || !engine.LoadProperties(printer.c_str(), folder.c_str(), &info))
    return failed("loaded", argv[2]);
  int favorites = 0, settings = 0;
  ini.GetFavoriteInfoNum(&favorites);
  for (int n = 0; n < favorites; ++n) {
    TZLU_FAVORITE_INFO favorite{};
    ini.GetFavoriteInfo(n, &favorite);
    if (!engine.LoadFavorite(printer.c_str(), n, folder.c_str(), &favorite)) return failed("loaded", argv[2]);
  }
  ini.GetUserSettingInfoNum(&settings);
  for (int n = 0; n < settings; ++n) {
    TZLU_USERSETTING_INFO setting{};
    ini.GetUserSettingInfo(n, &setting);
    if (!engine.LoadUserSetting(n, folder.c_str(), &setting)) return failed("loaded", argv[2]);
  }
  _TZLU_PROFILE_INFO profiles{};
  ini.GetProfileInfo(&profiles);
  if (!engine.SetProfile(printer.c_str(), folder.c_str(), &profiles)) return failed("loaded", argv[2]);
  return 0;
}
