// Copies of a model's or a family's driver files to a setup folder as they
// lie on the medium, and the space they take.
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "wide.h"

namespace {

constexpr UINT kTextNoFileList = 560;

// An exact comparison, so names that differ only in case count as two files.
bool noted(const std::vector<std::u16string>& done, const std::u16string& name) {
  for (const auto& d : done)
    if (d == name) return true;
  return false;
}

}  // namespace

bool CTzLuInst::CopyCatalogFile(const WCHAR* folder) {
  WCHAR name[TZLU_MAX_PATH] = {};
  GetCatalogFile(name);
  return CopyExistFile(name, InfDir, folder) != 0;
}

// Copies the INF, then the files it lists for the selected model, then the language monitor if one
// is named. The first failure ends it, and files already copied stay in the folder.
int CTzLuInst::CopyDriverFiles(const WCHAR* folder) {
  if (!InfPath[0] || !CopyExistFile(InfFileName, InfDir, folder)) return 0;
  CStringList sources, folders, installed;
  if (!GetCopyFiles(InfPath, ModelName, sources, folders, installed)) return 0;
  for (const auto& s : sources)
    if (!CopyExistFile(s.c_str(), InfDir, folder)) return 0;
  _TZPRTINS_INFO info{};
  if (!GetDataSection(InfPath, ModelName, &info)) return 0;
  if (info.LanguageMonitorFile[0] && !CopyExistFile(info.LanguageMonitorFile, InfDir, folder)) return 0;
  return 1;
}

int CTzLuInst::CopyAllDriverFiles(const WCHAR* folder) {
  CStringList written;
  return CopyAllDriverFiles(folder, written);
}

// All models share one target folder, so done goes by bare name: a file that two models list is
// copied once, from the first model's folder. written gains a target after each successful copy,
// so on failure it still tells what was placed; the catalog file is not entered in it.
int CTzLuInst::CopyAllDriverFiles(const WCHAR* folder, CStringList& written) {
  if (!CopyCatalogFile(folder)) return 0;
  CStringList models;
  GetSupportModelList(DrvKind, models);
  std::vector<std::u16string> done;
  // The selected model's data section, the same for every model: read once.
  _TZPRTINS_INFO info{};
  bool infoRead = false;
  for (const auto& model : models) {
    WCHAR inf[TZLU_MAX_PATH] = {}, dir[TZLU_MAX_PATH] = {}, file[TZLU_MAX_PATH] = {};
    // A model without an INF is passed over and does not fail the whole copy.
    if (!GetInfByModelName(model.c_str(), inf, dir, file)) continue;
    std::u16string target;
    if (!noted(done, file)) {
      if (!CopyExistFile(file, dir, folder, &target)) return 0;
      written.AddTail(target);
      done.emplace_back(file);
    }
    CStringList sources, folders, installed;
    if (!GetCopyFiles(inf, model.c_str(), sources, folders, installed)) return 0;
    for (const auto& s : sources) {
      if (noted(done, s)) continue;
      if (!CopyExistFile(s.c_str(), dir, folder, &target)) return 0;
      written.AddTail(target);
      done.push_back(s);
    }
    // Read when the first model gets this far; later turns skip the call because infoRead is set.
    if (!infoRead && !GetDataSection(InfPath, ModelName, &info)) return 0;
    infoRead = true;
    const std::u16string monitor(lu::view(info.LanguageMonitorFile));
    if (!monitor.empty() && !noted(done, monitor)) {
      if (!CopyExistFile(monitor.c_str(), InfDir, folder, &target)) return 0;
      written.AddTail(target);
      done.push_back(monitor);
    }
  }
  return 1;
}

namespace {

// The KiB of a medium file in its plain or compressed form; false with
// nothing added when it is in neither, or when its size cannot be read.
bool add_size(const CTzLuInst& e, const std::u16string& folder, const std::u16string& name, DWORD& sum,
              bool* failed) {
  std::u16string path = folder + u"/" + TzLu_MapFileName(name);
  if (!TzLu_IsExistFile(path.c_str())) {
    // The compressed name is derived from the mapped one: "unidrv.dll" is looked for as
    // "unidrv.so" and then as "unidrv.s_". The result lies in a shared buffer, so it is copied
    // into path at once.
    path = lu::view(TzLu_GetCompressedName(path.c_str()));
    if (!TzLu_IsExistFile(path.c_str())) return false;
  }
  DWORD kib = 0;
  // The flag separates a size that cannot be read, which ends the caller's sum, from a file that
  // is merely absent.
  if (!TzLu_GetFileSize(path.c_str(), &kib, e.ResHandle, e.UserLangID)) {
    *failed = true;
    return false;
  }
  sum += kib;
  return true;
}

}  // namespace

// The caller's value stays 0 on every failure and is set only when the sum is complete. The INF
// itself must be present in one of its two forms.
int CTzLuInst::GetDriverFilesSize(DWORD* kib) {
  *kib = 0;
  if (!InfPath[0]) return 0;
  DWORD sum = 0;
  bool failed = false;
  if (!add_size(*this, std::u16string(lu::view(InfDir)), std::u16string(lu::view(InfFileName)), sum, &failed))
    return 0;
  CStringList sources, folders, installed;
  if (!GetCopyFiles(InfPath, ModelName, sources, folders, installed)) {
    SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(ResHandle, UserLangID, kTextNoFileList));
    return 0;
  }
  for (const auto& s : sources) {
    add_size(*this, std::u16string(lu::view(InfDir)), s, sum, &failed);  // one in neither form is left out
    if (failed) return 0;
  }
  *kib = sum;
  return 1;
}

// Adds up the INF and the listed files of each supported model, each name once, as the copy does.
int CTzLuInst::GetAllDriverFilesSize(DWORD* kib) {
  *kib = 0;
  CStringList models;
  GetSupportModelList(DrvKind, models);
  std::vector<std::u16string> done;
  DWORD sum = 0;
  bool failed = false;
  for (const auto& model : models) {
    WCHAR inf[TZLU_MAX_PATH] = {}, dir[TZLU_MAX_PATH] = {}, file[TZLU_MAX_PATH] = {};
    if (!GetInfByModelName(model.c_str(), inf, dir, file)) continue;
    if (!noted(done, file)) {
      if (!add_size(*this, dir, file, sum, &failed)) return 0;
      done.emplace_back(file);
    }
    CStringList sources, folders, installed;
    if (!GetCopyFiles(inf, model.c_str(), sources, folders, installed)) {
      SilentMessageBox(TZLU_EXIT_MISSING_FILE, TzLu_GetResString(ResHandle, UserLangID, kTextNoFileList));
      return 0;
    }
    for (const auto& s : sources) {
      if (noted(done, s)) continue;
      add_size(*this, dir, s, sum, &failed);
      if (failed) return 0;
      // Noted even when the file was in neither form, so a later model that lists the same name
      // does not look for it again.
      done.push_back(s);
    }
  }
  *kib = sum;
  return 1;
}
