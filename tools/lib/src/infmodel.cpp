// The engine's readers of a driver INF: file lists and target folders, the
// core driver's sections and files, the data section, AddReg lines, the
// colour profile, catalogue, manufacturer and driver type. All reads go
// through the profile functions, so they share the platform's parse cache.
#include <filesystem>
#include <string>
#include <vector>

#include "lu/dll.h"
#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"
#include "wide.h"

namespace {

constexpr UINT kTextMissingFile = 3;

// A file or setting the medium lacks: exit code 2 with text 3; answers 0.
int missing_file(CTzLuInst& e) {
  e.SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(e.ResHandle, e.UserLangID, kTextMissingFile));
  return 0;
}
constexpr char16_t kSetupApiFunction[] = u"SetupGetInfDriverStoreLocationW";

// A WCHAR buffer of a given size.
struct Buffer {
  explicit Buffer(size_t n) : chars(n + 2, 0) {}
  WCHAR* data() { return chars.data(); }
  DWORD size() const { return static_cast<DWORD>(chars.size() - 2); }
  std::u16string text() const { return std::u16string(lu::view(chars.data())); }
  std::vector<WCHAR> chars;
};

std::u16string trim(std::u16string_view s) {
  std::vector<WCHAR> b(s.begin(), s.end());
  b.push_back(0);
  TzLu_TrimString(b.data());
  return std::u16string(lu::view(b.data()));
}

std::u16string blank_trim(std::u16string_view s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  size_t a = 0, e = s.size();
  while (a < e && blank(s[a])) ++a;
  while (e > a && blank(s[e - 1])) --e;
  return std::u16string(s.substr(a, e - a));
}

std::vector<std::u16string> split(std::u16string_view s, char16_t c) {
  std::vector<std::u16string> out;
  for (;;) {
    const size_t at = s.find(c);
    out.emplace_back(s.substr(0, at));
    if (at == std::u16string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// The entries of a double-terminated list.
std::vector<std::u16string> entries(const WCHAR* list, size_t size) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < size && list[i];) {
    std::u16string_view e(list + i);
    out.emplace_back(e);
    i += e.size() + 1;
  }
  return out;
}

// A media file name must stay a plain name: a separator or ".." would read
// outside the media or write outside the driver and colour folders.
bool plain_name(std::u16string_view name) {
  return name.find_first_of(u"/\\") == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

bool colour_destination(const WCHAR* inf, const std::u16string& section) {
  const UINT d = GetPrivateProfileIntW(u"DestinationDirs", section.c_str(), 0, inf);
  return d == 23 || d == 66003;
}

}  // namespace

int CTzLuInst::GetInstallSection(const WCHAR* inf, const WCHAR* model, WCHAR* out, DWORD size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  std::vector<WCHAR> b(size + 2, 0);
  const std::u16string key = u"\"" + std::u16string(lu::view(model)) + u"\"";
  if (GetModelSectionName(inf, key.c_str(), b.data(), size) == 0) return 0;
  const std::u16string text(lu::view(b.data()));
  lu::copy(out, blank_trim(text.substr(0, text.find(u','))), size);
  return out[0] ? 1 : 0;
}

namespace {

// The model's install section read into a buffer of `size`; empty when none.
std::u16string install_section(CTzLuInst& engine, const WCHAR* inf, const WCHAR* model, size_t size) {
  std::vector<WCHAR> b(size + 2, 0);
  engine.GetInstallSection(inf, model, b.data(), static_cast<DWORD>(size));
  return std::u16string(lu::view(b.data()));
}

}  // namespace

namespace {

// Folder queries of the file readers: false after the failure is reported.
bool target_folders(CTzLuInst& engine, std::u16string& driver, std::u16string& colour) {
  WCHAR buf[TZLU_MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buf), sizeof buf, &needed)) {
    engine.SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return false;
  }
  driver = lu::view(buf);
  colour.clear();
  if (engine.OS == TZLU_OS_WIN98 || engine.OS == TZLU_OS_WIN2000 || engine.OS == TZLU_OS_WIN64) {
    CDllCms cms;
    WCHAR c[TZLU_MAX_PATH] = {};
    DWORD size = sizeof c;
    if (!cms.GetColorDirectoryW(nullptr, c, &size)) {
      engine.SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return false;
    }
    colour = lu::view(c);
  }
  return true;
}

struct FileRow {
  std::u16string source, folder, installed;
};

// One line of a file section, as the rows of the lists take it.
FileRow file_line(const std::u16string& line, const std::u16string& folder) {
  const size_t comma = line.find(u',');
  if (comma == std::u16string::npos) {
    const std::u16string name = trim(line);
    return {name, folder, name};
  }
  const std::u16string installed = line.substr(0, comma);
  std::u16string source = trim(split(std::u16string_view(line).substr(comma + 1), u',')[0]);
  if (source.empty()) source = installed;
  return {source, folder, installed};
}

}  // namespace

// The rows of a CopyFiles text: single files (at sign) and file sections.
// -1 when a section could not be read, -2 for a name that is not plain.
static int copy_rows(const std::u16string& copy, const WCHAR* inf, const std::u16string& driver,
                     const std::u16string& colour, bool core, std::vector<FileRow>& rows) {
  std::vector<std::u16string> sections;
  for (const std::u16string& raw : split(copy, u',')) {
    const std::u16string piece = trim(raw);
    if (piece.empty()) break;
    if (piece[0] == u'@') {
      const std::u16string name = piece.substr(1);
      if (!plain_name(name)) return -2;
      rows.push_back({name, driver, name});
    } else {
      sections.push_back(piece);
    }
  }
  for (const std::u16string& section : sections) {
    const std::u16string& folder = colour_destination(inf, section) ? colour : driver;
    std::vector<WCHAR> lines;
    if (core) {
      lines.assign(1024 + 2, 0);
      if (GetPrivateProfileSectionW(section.c_str(), lines.data(), 1024, inf) == 0) return -3;
    } else {
      DWORD count = 0;
      lines.assign(4096 + 2, 0);
      if (!TzLu_GetPrivateProfileSection(section.c_str(), lines.data(), 4096, inf, &count)) {
        lines.assign(8192 + 2, 0);
        if (!TzLu_GetPrivateProfileSection(section.c_str(), lines.data(), 8192, inf, &count)) return -1;
      }
    }
    for (const std::u16string& line : entries(lines.data(), lines.size() - 2)) {
      FileRow row = file_line(line, folder);
      if (!plain_name(row.source) || !plain_name(row.installed)) return -2;
      rows.push_back(std::move(row));
    }
  }
  return 0;
}

int CTzLuInst::GetCopyFiles(const WCHAR* inf, const WCHAR* model, CStringList& sources, CStringList& folders,
                            CStringList& installed) {
  std::u16string driver, colour;
  if (!target_folders(*this, driver, colour)) return 0;
  const auto missing = [this] { return missing_file(*this); };
  const std::u16string section = install_section(*this, inf, model, 4096);
  if (section.empty()) return missing();
  Buffer copy(4096);
  if (TzLu_GetPrivateProfileStringMultiKey(section.c_str(), u"CopyFiles", copy.data(), copy.size(), inf) == 0)
    return missing();
  std::vector<FileRow> rows;
  const int rc = copy_rows(copy.text(), inf, driver, colour, false, rows);
  for (const FileRow& r : rows) {
    sources.AddTail(r.source);
    folders.AddTail(r.folder);
    installed.AddTail(r.installed);
  }
  if (rc == -2) return missing();
  return rc == 0 ? 1 : 0;
}

int CTzLuInst::GetCoreDriverSectionList(const WCHAR* inf, const WCHAR* model, CStringList& out) {
  const std::u16string section = install_section(*this, inf, model, 1024);
  if (section.empty()) return 0;
  Buffer joined(1024);
  if (TzLu_GetPrivateProfileStringMultiKey(section.c_str(), u"CoreDriverSections", joined.data(), joined.size(),
                                           inf) == 0)
    return 0;
  const std::u16string text = joined.text();
  for (size_t open = text.find(u'"'); open != std::u16string::npos;) {
    const size_t close = text.find(u'"', open + 1);
    if (close == std::u16string::npos) break;
    const std::vector<std::u16string> pieces = split(std::u16string_view(text).substr(open + 1, close - open - 1), u',');
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::u16string piece = trim(pieces[i]);
      if (!piece.empty() && piece[0] == u'{') {
        if (CheckGUID(piece.c_str())) continue;
        break;
      }
      if (piece.empty()) break;
      // The last piece goes in as written.
      out.AddTail(i + 1 == pieces.size() ? pieces[i] : piece);
    }
    open = text.find(u'"', close + 1);
  }
  return 1;
}

int CTzLuInst::GetCoreDrvInfFile(WCHAR* out) {
  if (!out) return 0;
  CDll setupapi;
  if (!setupapi.Load(u"SetupApi.dll")) return 0;
  using F = BOOL (*)(const WCHAR*, const void*, const WCHAR*, WCHAR*, DWORD, DWORD*);
  const std::string name = lu::utf8(kSetupApiFunction);
  auto* ask = reinterpret_cast<F>(setupapi.GetProc(name.c_str()));
  if (!ask) return 0;
  WCHAR path[TZLU_MAX_PATH] = {};
  if (!ask(u"NTPRINT.INF", nullptr, nullptr, path, TZLU_MAX_PATH, nullptr)) return 0;
  lu::copy(out, lu::view(path));
  return 1;
}

int CTzLuInst::GetSourceDisksPath(const WCHAR* file, WCHAR* out, const WCHAR* inf) {
  if (!file || !out || !inf) return 0;
  WCHAR disk[TZLU_MAX_PATH] = {};
  if (GetPrivateProfileStringW(u"SourceDisksFiles", file, u"", disk, TZLU_MAX_PATH, inf) == 0) return 0;
  WCHAR entry[TZLU_MAX_PATH] = {};
  const WCHAR* decorated = OS == TZLU_OS_WIN64 ? u"SourceDisksNames.amd64" : u"SourceDisksNames.x86";
  if (GetPrivateProfileStringW(decorated, disk, u"", entry, TZLU_MAX_PATH, inf) == 0 &&
      GetPrivateProfileStringW(u"SourceDisksNames", disk, u"", entry, TZLU_MAX_PATH, inf) == 0)
    return 0;
  const std::vector<std::u16string> fields = split(lu::view(entry), u',');
  std::u16string folder = trim(fields.back());
  if (fields.size() >= 4 && !trim(fields[3]).empty()) folder = trim(fields[3]);
  // The disk's folder stays inside the INF's folder.
  if (folder.find(u"..") != std::u16string::npos) return 0;
  WCHAR dir[TZLU_MAX_PATH] = {};
  if (!TzLu_SplitFullPath(inf, dir, nullptr)) return 0;
  return TzLu_PathCat(dir, folder.c_str(), out);
}

int CTzLuInst::GetCoreDriverFiles(const WCHAR* inf, const WCHAR* model, const WCHAR* staging, CStringList& sources,
                                  CStringList& installed, CStringList& folders) {
  std::u16string driver, colour;
  if (!target_folders(*this, driver, colour)) return 0;
  CStringList sections;
  WCHAR core[TZLU_MAX_PATH] = {};
  if (!GetCoreDriverSectionList(inf, model, sections) || !GetCoreDrvInfFile(core)) return 0;
  for (const std::u16string& section : sections) {
    Buffer copy(1024);
    if (TzLu_GetPrivateProfileStringMultiKey(section.c_str(), u"CopyFiles", copy.data(), copy.size(), core) == 0)
      continue;
    std::vector<FileRow> rows;
    const int rc = copy_rows(copy.text(), core, driver, colour, true, rows);
    if (rc == -3 || rc == -2) {
      missing_file(*this);
      return 0;
    }
    for (const FileRow& r : rows) {
      sources.AddTail(r.source);
      installed.AddTail(r.installed);
      folders.AddTail(r.folder);
      WCHAR from[TZLU_MAX_PATH] = {};
      if (!GetSourceDisksPath(r.source.c_str(), from, core)) return 0;
      // A file that cannot be staged shows when the staging is installed.
      Copy(from, staging, r.source.c_str(), nullptr);
    }
  }
  return 1;
}

int CTzLuInst::IsUseCoreDriverInf(const WCHAR* model, const WCHAR* inf) {
  const std::u16string section = install_section(*this, inf, model, 260);
  if (section.empty()) return 0;
  WCHAR joined[TZLU_MAX_PATH] = {};
  return TzLu_GetPrivateProfileStringMultiKey(section.c_str(), u"CoreDriverSections", joined, TZLU_MAX_PATH, inf) > 0
             ? 1
             : 0;
}

int CTzLuInst::GetCoreDriverDataSectionName(const WCHAR* inf, const WCHAR* model, WCHAR* out) {
  CStringList sections;
  WCHAR core[TZLU_MAX_PATH] = {};
  if (!out || !GetCoreDriverSectionList(inf, model, sections) || !GetCoreDrvInfFile(core)) return 0;
  for (const std::u16string& s : sections) {
    WCHAR file[TZLU_MAX_PATH] = {};
    if (TzLu_GetPrivateProfileString(s.c_str(), u"DriverFile", u"", file, TZLU_MAX_PATH, core) > 0) {
      lu::copy(out, s);
      return 1;
    }
  }
  missing_file(*this);
  return 0;
}

int CTzLuInst::GetDataSection(const WCHAR* inf, const WCHAR* model, _TZPRTINS_INFO* info) {
  if (!info) return 0;
  const auto missing = [this] { return missing_file(*this); };
  const std::u16string section = install_section(*this, inf, model, 260);
  if (section.empty()) return missing();
  WCHAR value[TZLU_MAX_PATH] = {};
  TzLu_GetPrivateProfileString(section.c_str(), u"DataFile", u"", value, TZLU_MAX_PATH, inf);
  const std::u16string data = split(lu::view(value), u',')[0];
  lu::copy(info->DataFile, data.empty() ? section : data);
  std::u16string dataSection;
  WCHAR dataInf[TZLU_MAX_PATH] = {};
  if (IsUseCoreDriverInf(model, inf)) {
    WCHAR name[TZLU_MAX_PATH] = {};
    if (!GetCoreDriverDataSectionName(inf, model, name) || !GetCoreDrvInfFile(dataInf)) return 0;
    dataSection = lu::view(name);
  } else {
    WCHAR monitor[TZLU_MAX_PATH] = {};
    TzLu_GetPrivateProfileString(section.c_str(), u"LanguageMonitor", u"", monitor, TZLU_MAX_PATH, inf);
    const std::u16string m(lu::view(monitor));
    const size_t comma = m.find(u',');
    lu::copy(info->LanguageMonitorName, comma == std::u16string::npos ? u"" : m.substr(0, comma));
    lu::copy(info->LanguageMonitorFile, comma == std::u16string::npos ? u"" : m.substr(comma + 1));
    WCHAR ds[TZLU_MAX_PATH] = {};
    if (TzLu_GetPrivateProfileString(section.c_str(), u"DataSection", u"", ds, TZLU_MAX_PATH, inf) == 0)
      return missing();
    dataSection = lu::view(ds);
    lu::copy(dataInf, lu::view(inf));
  }
  const auto read = [&](const WCHAR* key, WCHAR* out, std::u16string_view fallback) {
    if (TzLu_GetPrivateProfileString(dataSection.c_str(), key, u"", out, TZLU_MAX_PATH, dataInf) == 0)
      lu::copy(out, fallback);
  };
  read(u"DriverFile", info->DriverFile, section);
  read(u"ConfigFile", info->ConfigFile, lu::view(info->DriverFile));
  read(u"HelpFile", info->HelpFile, u"");
  read(u"DefaultDataType", info->DefaultDataType, u"");
  return 1;
}

int CTzLuInst::GetAddRegistry(const WCHAR* inf, const WCHAR* model, CStringList& lines) {
  const std::u16string section = install_section(*this, inf, model, 1024);
  if (section.empty()) return 0;
  WCHAR reg[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(section.c_str(), u"AddReg", u"", reg, TZLU_MAX_PATH, inf) == 0) return 0;
  std::vector<WCHAR> all(1024 + 2, 0);
  GetPrivateProfileSectionW(reg, all.data(), 1024, inf);
  bool first = false;
  for (const std::u16string& e : entries(all.data(), 1024)) {
    const std::u16string line = trim(e);
    if (line.empty()) break;
    first = first || lines.IsEmpty();
    lines.AddTail(line);
  }
  return first ? 1 : 0;
}

int CTzLuInst::SplitAddRegistry(const WCHAR* lineW, HKEY* root, WCHAR* subkey, WCHAR* name, WCHAR* value) {
  if (!lineW || !root || !subkey || !name || !value) return 0;
  std::u16string rest(lu::view(lineW));
  // The field after the last comma; false when there is no comma left.
  const auto take = [&](std::u16string& field) {
    const size_t comma = rest.rfind(u',');
    if (comma == std::u16string::npos) return false;
    field = blank_trim(std::u16string_view(rest).substr(comma + 1));
    rest.erase(comma);
    return true;
  };
  std::u16string v, flags, n, k;
  if (!take(v) || !take(flags) || !take(n) || !take(k)) return 0;
  if (flags.empty() || flags.find_first_not_of(u"0") != std::u16string::npos) return 0;
  const std::u16string r = blank_trim(rest);
  if (r == u"HKCR") *root = HKEY_CLASSES_ROOT;
  else if (r == u"HKCU") *root = HKEY_CURRENT_USER;
  else if (r == u"HKLM") *root = HKEY_LOCAL_MACHINE;
  else if (r == u"HKU") *root = HKEY_USERS;
  else return 0;
  const auto unquote = [](const std::u16string& in, WCHAR* out) {
    std::vector<WCHAR> b(in.begin(), in.end());
    b.push_back(0);
    TzLu_DeleteDouble(b.data(), b.data());
    lu::copy(out, lu::view(b.data()));
  };
  unquote(v, value);
  unquote(n, name);
  unquote(k, subkey);
  return 1;
}

void CTzLuInst::GetInfDrvKind(const WCHAR* inf, int* kind) {
  if (!kind) return;
  *kind = -1;
  Buffer names(10000);
  if (GetModelSectionName(inf, nullptr, names.data(), names.size()) == 0) return;
  const int families = INIData ? static_cast<int>(INIData->GetFamilyCount()) : 0;
  std::vector<CStringList> supported(static_cast<size_t>(families > 0 ? families : 0));
  for (int f = 0; f < families; ++f) GetSupportModelList(f, supported[static_cast<size_t>(f)]);
  for (const std::u16string& raw : entries(names.data(), names.size())) {
    const std::u16string name = trim(raw);
    if (name.empty()) break;
    for (int f = 0; f < families; ++f) {
      const CStringList& list = supported[static_cast<size_t>(f)];
      bool found = false;
      for (const auto& m : list) found = found || m == name;
      if (found) {
        *kind = f;
        break;
      }
    }
  }
}

// The first line of a profile section, trimmed; empty when there is none.
static std::u16string first_line(const std::u16string& section, const WCHAR* inf) {
  std::vector<WCHAR> all(4096 + 2, 0);
  GetPrivateProfileSectionW(section.c_str(), all.data(), 4096, inf);
  return trim(lu::view(all.data()));
}

// What both profile readers start with: the selected model's install
// section, or their answer (1 with no profile on the 9x and NT 4.0 kinds).
static int profile_section(CTzLuInst& e, WCHAR* out, std::u16string& section) {
  if (!out) return 0;
  out[0] = 0;
  if (e.OS == TZLU_OS_WIN95 || e.OS == TZLU_OS_NT40) return 1;
  section = install_section(e, e.InfPath, e.ModelName, 260);
  return section.empty() ? missing_file(e) : -1;
}

int CTzLuInst::GetColorProfile(WCHAR* out) {
  const auto missing = [this] { return missing_file(*this); };
  std::u16string section;
  if (const int answer = profile_section(*this, out, section); answer >= 0) return answer;
  WCHAR copy[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(section.c_str(), u"CopyFiles", u"", copy, TZLU_MAX_PATH, InfPath) == 0)
    return missing();
  for (const std::u16string& raw : split(lu::view(copy), u',')) {
    const std::u16string piece = trim(raw);
    if (piece.empty()) return 1;
    if (piece[0] == u'@' || !colour_destination(InfPath, piece)) continue;
    const std::u16string name = first_line(piece, InfPath);
    if (name.empty() || !plain_name(name)) return missing();
    lu::copy(out, name);
    return 1;
  }
  return 1;
}

int CTzLuInst::GetColorProfile_iVqr(WCHAR* out) {
  const auto missing = [this] { return missing_file(*this); };
  std::u16string section;
  if (const int answer = profile_section(*this, out, section); answer >= 0) return answer;
  const std::u16string profile = u"Tz_" + section + u"_ICC";
  if (GetPrivateProfileIntW(u"DestinationDirs", profile.c_str(), 0, InfPath) != 66003) return 1;
  const std::u16string name = first_line(profile, InfPath);
  if (name.empty() || !plain_name(name)) return missing();
  lu::copy(out, name);
  return 1;
}

void CTzLuInst::GetCatalogFile(WCHAR* inout) {
  if (!inout) return;
  WCHAR value[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(u"Version", u"CatalogFile", u"", value, TZLU_MAX_PATH, InfPath) > 0)
    lu::copy(inout, lu::view(value));
}

void CTzLuInst::GetDefineString(const WCHAR* text, WCHAR* out) {
  if (!text || !out) return;
  const std::u16string t(lu::view(text));
  lu::copy(out, t);
  if (t.size() < 2 || t.front() != u'%' || t.back() != u'%') return;
  const std::u16string key = t.substr(1, t.size() - 2);
  WCHAR value[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(u"Strings", key.c_str(), u"", value, TZLU_MAX_PATH, InfPath) > 0)
    lu::copy(out, lu::view(value));
}

void CTzLuInst::GetManufacturer(WCHAR* out) {
  if (!out) return;
  out[0] = 0;
  WCHAR keys[1024 + 2] = {};
  if (GetPrivateProfileStringW(u"Manufacturer", nullptr, u"", keys, 1024, InfPath) == 0 || !keys[0]) return;
  GetDefineString(keys, out);
}

void CTzLuInst::GetOemUrl(const WCHAR* manufacturer, WCHAR* out) {
  if (!out) return;
  out[0] = 0;
  if (!manufacturer || !manufacturer[0]) return;
  Buffer keys(4096);
  GetPrivateProfileStringW(u"OEM URLS", nullptr, u"", keys.data(), keys.size(), InfPath);
  for (const std::u16string& key : entries(keys.data(), keys.size())) {
    WCHAR resolved[TZLU_MAX_PATH] = {};
    GetDefineString(key.c_str(), resolved);
    if (lu::view(resolved) != lu::view(manufacturer)) continue;
    TzLu_GetPrivateProfileString(u"OEM URLS", key.c_str(), u"", out, TZLU_MAX_PATH, InfPath);
    return;
  }
}

namespace {

// Whether the resource data file's string 17 is "1041".
bool declares_japanese(const std::u16string& path) {
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return false;
  WCHAR text[16] = {};
  const int n = LoadStringW(m, 17, text, 16);
  FreeLibrary(m);
  return n > 0 && lu::view(text) == u"1041";
}

}  // namespace

bool CTzLuInst::GetDriverType(const WCHAR* inf, int* type) {
  if (!inf || !type) return false;
  WCHAR ver[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(u"Version", u"DriverVer", u"", ver, TZLU_MAX_PATH, inf) == 0) return false;
  const std::u16string v(lu::view(ver));
  size_t at = v.find(u',');
  if (at == std::u16string::npos) return false;
  ++at;
  while (at < v.size() && (v[at] == u' ' || v[at] == u'\t')) ++at;
  const char16_t c = at < v.size() ? v[at] : 0;
  switch (c) {
    case u'1': *type = 5; return true;
    case u'3': *type = 6; return true;
    case u'6':
    case u'7': *type = 1; return true;
    case u'2': break;
    default: return false;
  }
  *type = 3;
  WCHAR dirW[TZLU_MAX_PATH] = {};
  if (!TzLu_SplitFullPath(inf, dirW, nullptr)) return false;
  namespace fs = std::filesystem;
  const fs::path dir(lu::utf8(lu::view(dirW)));
  std::vector<std::u16string> files, compressed;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || !e.is_regular_file(ec)) continue;
    const std::u16string ext = lu::wide(name.substr(name.size() - 4));
    if (lu::same_nocase(ext, u".xrs")) files.push_back(lu::wide(e.path().string()));
    else if (lu::same_nocase(ext, u".xr_")) compressed.push_back(lu::wide(e.path().string()));
  }
  WCHAR temp[TZLU_MAX_PATH] = {};
  if (!CreateTempDir(temp)) return false;
  std::vector<std::u16string> made;
  const auto cleanup = [&] {
    for (const auto& f : made) TzLu_RmFile(f.c_str());
    TzLu_RmDir(temp);
  };
  for (const std::u16string& z : compressed) {
    const std::u16string packed = lu::file_part(z);
    std::u16string name = packed;
    name.back() = u's';
    const std::u16string to = Copy(dirW, temp, packed.c_str(), name.c_str());
    if (to.empty()) {
      cleanup();
      return false;
    }
    made.push_back(to);
    files.push_back(to);
  }
  for (const std::u16string& f : files) {
    if (declares_japanese(f)) {
      *type = 2;
      break;
    }
  }
  cleanup();
  return true;
}

namespace {

// The source name whose installed name is `installed` (without case).
int source_of(CTzLuInst& e, const WCHAR* inf, const WCHAR* model, std::u16string_view installed, WCHAR* out) {
  CStringList sources, folders, names;
  if (!e.GetCopyFiles(inf, model, sources, folders, names)) return 0;
  for (size_t i = 0; i < names.GetCount(); ++i) {
    if (!lu::same_nocase(names.GetAt(i), installed)) continue;
    lu::copy(out, sources.GetAt(i));
    return 1;
  }
  return 0;
}

}  // namespace

int CTzLuInst::GetInstallDriverFileName_iVqr(const WCHAR* inf, const WCHAR* model, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  const auto missing = [this] { return missing_file(*this); };
  const std::u16string section = install_section(*this, inf, model, 260);
  if (section.empty()) return missing();
  WCHAR value[TZLU_MAX_PATH] = {};
  if (TzLu_GetPrivateProfileString(section.c_str(), u"DataFile", u"", value, TZLU_MAX_PATH, inf) == 0)
    return missing();
  // The data INI: the data file's base name with ".INI", beside the INF.
  std::u16string base = lu::file_part(lu::slashed(split(lu::view(value), u',')[0]));
  base = base.substr(0, base.find_last_of(u'.')) + u".INI";
  if (!plain_name(base)) return missing();
  // Copied first: the medium may hold it compressed.
  const std::u16string copy = Copy(InfDir, nullptr, base.c_str(), nullptr);
  if (copy.empty()) return 0;
  TzLu_GetPrivateProfileString(u"OEMFiles", u"OEMDriverFile1", u"", out, TZLU_MAX_PATH, copy.c_str());
  TzLu_RmFile(copy.c_str());
  return 1;
}

int CTzLuInst::GetSourceDriverFileName_iVqr(const WCHAR* inf, const WCHAR* model, WCHAR* out) {
  WCHAR installed[TZLU_MAX_PATH] = {};
  if (!out || !GetInstallDriverFileName_iVqr(inf, model, installed)) return 0;
  return source_of(*this, inf, model, lu::view(installed), out);
}

int CTzLuInst::GetSourceDriverFileName_VPDL(const WCHAR* inf, const WCHAR* model, WCHAR* out) {
  _TZPRTINS_INFO info{};
  if (!out || !GetDataSection(InfPath, ModelName, &info)) return 0;
  return source_of(*this, inf, model, lu::view(info.DriverFile), out);
}
