// The engine's catalogue of the usable INFs of the driver folders, their
// model names and the selected model.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "lu/tzlupath.h"
#include "platform/inf_file.h"
#include "platform/winprofile.h"
#include "wide.h"

namespace {

constexpr UINT kTextNoDriverFolder = 1;
constexpr UINT kTextNoDriverIn = 2;

// One user-interface thread uses these (the tools have no other).
struct CatalogLists {
  CStringList infs, models, modelInfs;
};

CatalogLists& catalog() {
  static CatalogLists l;
  return l;
}

// Folders already searched, by device and inode: a link back up the tree
// must not make the search endless.
using Visited = std::set<std::pair<dev_t, ino_t>>;

std::u16string joined(const std::u16string& folder, std::u16string_view name) {
  std::u16string out = folder;
  if (out.empty() || out.back() != u'/') out += u'/';
  return out += name;
}

// The folder's entries (following links), in the order the system gives them.
std::vector<std::pair<std::string, bool>> list_folder(std::u16string_view folder) {
  std::vector<std::pair<std::string, bool>> out;
  const std::string native = lu::utf8(lu::slashed(folder));
  DIR* d = ::opendir(native.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::stat((native + "/" + name).c_str(), &st) != 0) continue;
    out.emplace_back(name, S_ISDIR(st.st_mode));
  }
  ::closedir(d);
  return out;
}

void search(CTzLuInst& engine, const std::u16string& folder, CStringList& list, Visited& visited) {
  struct stat st;
  if (::stat(lu::utf8(lu::slashed(folder)).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (!visited.insert({st.st_dev, st.st_ino}).second) return;
  engine.GetFileInDirectory(folder.c_str(), u"*.inf", list);
  CStringList subfolders;
  engine.GetDirectoryInDirectory(folder.c_str(), subfolders);
  for (const auto& sub : subfolders) {
    const std::u16string path = joined(folder, sub);
    // A path the buffers cannot hold ends the descent, and with it the depth.
    if (lu::ansi_length(path) >= TZLU_MAX_PATH) continue;
    search(engine, path, list, visited);
  }
}

bool is_inf(const std::u16string& path) {
  return path.size() >= 4 && lu::same_nocase(std::u16string_view(path).substr(path.size() - 4), u".INF");
}

std::u16string profile_text(const WCHAR* section, const WCHAR* key, const std::u16string& file, const WCHAR* def = u"") {
  WCHAR buf[TZLU_MAX_PATH] = {};
  TzLu_GetPrivateProfileString(section, key, def, buf, TZLU_MAX_PATH, file.c_str());
  return std::u16string(lu::view(buf));
}

// An INF the system's own reader refuses (a header without ']', a line past
// its limit, an unclosed quote, text not in its encoding) cannot be installed
// from: it is no usable INF, whatever the profile reads make of it.
bool readable(const std::u16string& inf) {
  pel::setup::InfFile file;
  return file.load(lu::utf8(lu::slashed(inf))) == ERROR_SUCCESS;
}

bool signature_fits(int os, const std::u16string& inf) {
  const std::u16string sig = profile_text(u"Version", u"signature", inf);
  if (os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64) return sig == u"$Windows NT$";
  if (os == TZLU_OS_WIN95 || os == TZLU_OS_WIN98) return sig == u"$CHICAGO$";
  return false;
}

// The driver folders: PATH.INI's for the language, or the program folder.
// False when the program folder cannot be found.
bool driver_folders(WORD lang, bool ignorePathIni, CStringList& folders, bool& usedPathIni) {
  usedPathIni = false;
  CTzLuPath pathIni;
  if (!ignorePathIni && pathIni.IsExistPathFile()) {
    pathIni.GetDriverPathList(&folders, lang);
    usedPathIni = true;
    return true;
  }
  WCHAR dir[TZLU_MAX_PATH] = {};
  if (!TzLu_GetProgramDir(dir)) return false;
  folders.AddTail(lu::view(dir));
  return true;
}

std::u16string without_trailing_slashes(std::u16string s) {
  while (s.size() > 1 && (s.back() == u'\\' || s.back() == u'/')) s.pop_back();
  return s;
}

}  // namespace

CStringList* CTzLuInst::InfList() { return &catalog().infs; }
CStringList* CTzLuInst::ModelNameList() { return &catalog().models; }
CStringList* CTzLuInst::ModelInfList() { return &catalog().modelInfs; }

void CTzLuInst::ClearInfCatalog() {
  catalog().infs.RemoveAll();
  catalog().models.RemoveAll();
  catalog().modelInfs.RemoveAll();
}

void CTzLuInst::GetFileInDirectory(const WCHAR* folder, const WCHAR* pattern, CStringList& list) {
  if (!folder || !pattern) return;
  WCHAR searchPath[TZLU_MAX_PATH * 2] = {};
  if (!TzLu_PathCat(folder, pattern, searchPath) || lu::ansi_length(lu::view(searchPath)) > TZLU_MAX_PATH) return;
  const std::string glob = lu::utf8(lu::view(pattern));
  for (const auto& [name, isFolder] : list_folder(lu::view(folder))) {
    if (isFolder || ::fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    list.AddTail(joined(std::u16string(lu::view(folder)), lu::wide(name)));
  }
}

void CTzLuInst::GetDirectoryInDirectory(const WCHAR* folder, CStringList& list) {
  if (!folder) return;
  for (const auto& [name, isFolder] : list_folder(lu::view(folder)))
    if (isFolder) list.AddTail(lu::wide(name));
}

void CTzLuInst::GetTargetDirectoryInfFiles(const WCHAR* folder, CStringList& list) {
  if (!folder) return;
  Visited visited;
  search(*this, std::u16string(lu::view(folder)), list, visited);
}

int CTzLuInst::SetDriverPath(DWORD ignorePathIni, DWORD* used) {
  catalog().infs.RemoveAll();
  CStringList folders;
  bool usedPathIni = false;
  if (!driver_folders(UserLangID, ignorePathIni != 0, folders, usedPathIni)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  if (folders.IsEmpty()) {
    SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(ResHandle, UserLangID, kTextNoDriverFolder));
    return 0;
  }
  for (const auto& folder : folders) {
    CStringList found;
    GetTargetDirectoryInfFiles(without_trailing_slashes(folder).c_str(), found);
    for (const auto& inf : found) {
      if (!is_inf(inf) || !signature_fits(OS, inf) || !readable(inf)) continue;
      int kind = -1;
      GetInfDrvKind(inf.c_str(), &kind);
      if (kind == -1 || (DrvKind != -1 && kind != DrvKind)) continue;
      WCHAR devmode[256] = {};
      const WCHAR* absent = u"\x01";
      TzLu_GetPrivateProfileString(u"DEVMODE", u"Version", absent, devmode, 256, inf.c_str());
      if (lu::view(devmode) != absent) {
        ITzLuModelFamily* family = INIData ? INIData->GetFamily(kind) : nullptr;
        if (!family) continue;
        const WCHAR* versions[5] = {};
        family->GetOsVersions(versions);
        const bool fits = OS >= 0 && OS < 5 && versions[OS] && lu::view(versions[OS]) == lu::view(devmode);
        family->Release();
        if (!fits) continue;
      }
      catalog().infs.AddTail(inf);
    }
  }
  if (!catalog().infs.IsEmpty()) {
    if (used) *used = usedPathIni ? 1 : 0;
    return 1;
  }
  if (usedPathIni) {
    SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(ResHandle, UserLangID, kTextNoDriverFolder));
  } else {
    const std::u16string text =
        lu::format1(lu::view(TzLu_GetResString(ResHandle, UserLangID, kTextNoDriverIn)), folders.GetAt(0));
    SilentMessageBox(TZLU_EXIT_MISSING_FILE, text.c_str());
  }
  return 0;
}

bool CTzLuInst::GetDrvInfList(CStringList& list) {
  CStringList folders;
  bool usedPathIni = false;
  if (!driver_folders(UserLangID, false, folders, usedPathIni)) return false;
  for (const auto& folder : folders) {
    CStringList found;
    GetTargetDirectoryInfFiles(without_trailing_slashes(folder).c_str(), found);
    for (const auto& inf : found) {
      if (!is_inf(inf) || !signature_fits(OS, inf)) continue;
      bool known = false;
      for (const auto& l : list) known = known || l == inf;
      if (!known) list.AddTail(inf);
    }
  }
  return !list.IsEmpty();
}

int CTzLuInst::GetModelNameListFromINF(const WCHAR* inf, CStringList& list) {
  std::vector<WCHAR> names(10000 + 2, 0);
  if (!inf || GetModelSectionName(inf, nullptr, names.data(), 10000) == 0) return 0;
  for (size_t i = 0; i < 10000 && names[i];) {
    std::vector<WCHAR> name(names.begin() + static_cast<long>(i), names.end());
    i += lu::len(&names[i]) + 1;
    TzLu_TrimString(name.data());
    if (name[0]) list.AddTail(lu::view(name.data()));
  }
  return 1;
}

CStringList* CTzLuInst::GetModelNameList() {
  catalog().models.RemoveAll();
  catalog().modelInfs.RemoveAll();
  for (const auto& inf : catalog().infs) {
    CStringList names;
    if (!GetModelNameListFromINF(inf.c_str(), names)) break;
    for (const auto& name : names) {
      catalog().models.AddTail(name);
      catalog().modelInfs.AddTail(inf);
    }
  }
  return &catalog().models;
}

int CTzLuInst::GetInfByModelName(const WCHAR* name, WCHAR* inf, WCHAR* dir, WCHAR* file) {
  const CatalogLists& c = catalog();
  for (size_t i = 0; name && i < c.models.GetCount() && i < c.modelInfs.GetCount(); ++i) {
    if (c.models.GetAt(i) != lu::view(name)) continue;
    const std::u16string& path = c.modelInfs.GetAt(i);
    if (inf) lu::copy(inf, path);
    if (dir || file) TzLu_SplitFullPath(path.c_str(), dir, file);
    return 1;
  }
  for (WCHAR* out : {inf, dir, file})
    if (out) out[0] = 0;
  return 0;
}

int CTzLuInst::SelectModelName(const WCHAR* name) {
  if (!GetInfByModelName(name, InfPath, InfDir, InfFileName)) return 0;
  lu::copy(ModelName, lu::view(name));
  GetInfDrvKind(InfPath, &DrvKind);
  return 1;
}
