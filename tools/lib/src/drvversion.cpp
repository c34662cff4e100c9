// The engine's driver version checks: the "FileVersion" of a driver file,
// read in place or, when it is compressed, from an expanded temporary copy,
// and the comparison of the media's driver with the installed ones.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/expand.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "platform/winsync.h"
#include "platform/winver.h"
#include "spoolenum.h"
#include "wide.h"

namespace {

// The longest version component read; the rest of a longer one is skipped.
constexpr size_t kComponentMax = 255;

// The length test guards the unsigned subtraction: a string shorter than the tail is simply no
// match.
bool ends_with_nocase(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && lu::same_nocase(s.substr(s.size() - tail.size()), tail);
}

// The C library's decimal reading: blanks, a sign, digits; saturated.
long long decimal(std::u16string_view s) {
  // Stops at the first character that is no digit, so " +12x" gives 12, while empty or non-numeric
  // text gives 0. CompareFileVersion relies on that 0 for components that are missing.
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long long v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    const int d = s[i] - u'0';
    // Tested before the multiplication, since signed overflow is undefined. With
    // 922337203685477580 read so far, a next digit 7 still fits and gives LLONG_MAX, while an 8 is
    // saturated.
    if (v > (LLONG_MAX - d) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

// The next component of `text` from `at`, which moves past its separator.
std::u16string_view component(std::u16string_view text, size_t& at) {
  // For "5.1,2600" successive calls give "5", "1" and "2600" and leave `at` at 2, 4 and 9. Past
  // the end the answer is empty, so a caller may go on asking after a shorter text has run out.
  if (at >= text.size()) return {};
  const size_t end = std::min(text.find_first_of(u".,", at), text.size());
  std::u16string_view c = text.substr(at, end - at);
  // Moves on by the full length before the component is cut, so the skipped rest of a long one is
  // not taken for the next.
  at = end + 1;
  return c.substr(0, std::min(c.size(), kComponentMax));
}

void split(const std::u16string& path, std::u16string& folder, std::u16string& name) {
  // Knows '/' alone, so paths must go through lu::slashed first. "a.dll" gives the folder ".",
  // "/a.dll" gives "/" and "/x/a.dll" gives "/x".
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) {
    folder = u".";
    name = path;
  } else {
    folder = slash == 0 ? u"/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// Whether an installed driver is of this OS kind's driver version and
// environment.
bool belongs(int os, const DRIVER_INFO_2W& d) {
  // Unlike IsDriverInfoForThisOS, this compares the environment with its case, and a kind not
  // listed matches no driver.
  const std::u16string_view env = lu::view(d.pEnvironment);
  switch (os) {
    case TZLU_OS_NT40: return d.cVersion == 2 && env == u"Windows NT x86";
    case TZLU_OS_WIN2000: return d.cVersion == 3 && env == u"Windows NT x86";
    case TZLU_OS_WIN64: return d.cVersion == 3 && env == u"Windows x64";
    case TZLU_OS_WIN95:
    case TZLU_OS_WIN98: return (d.cVersion == 0 || d.cVersion == 1024) && env == u"Windows 4.0";
    default: return false;
  }
}

// An exact comparison, case included, so model names must be spelled alike in the lists being
// matched.
bool listed(const CStringList& list, std::u16string_view name) {
  for (const auto& s : list)
    if (s == name) return true;
  return false;
}

// The file an installed driver's version is read from: its driver path, or
// for an iVqr family the file the INF installs as the driver, beside it.
std::u16string installed_driver_file(CTzLuInst& e, const DRIVER_INFO_2W& d) {
  // An empty answer means that the file could not be worked out, and callers in this file treat it
  // as a failure of the whole check, not as a driver to skip.
  const std::u16string path(lu::view(d.pDriverPath));
  if (!e.IsiVqrDriver(e.DrvKind)) return path;
  WCHAR name[TZLU_MAX_PATH] = {}, joined[TZLU_MAX_PATH] = {};
  if (!e.GetInstallDriverFileName_iVqr(e.InfPath, e.ModelName, name)) return {};
  std::u16string folder, ignored;
  split(lu::slashed(path), folder, ignored);
  const std::u16string mapped = TzLu_MapFileName(lu::trimmed(lu::view(name)));
  // The name comes from the INF and has to be a plain file name: one with a separator, or "..",
  // would lead out of the installed driver's folder.
  if (mapped.empty() || mapped.find_first_of(u"/\\") != std::u16string::npos || mapped == u"..") return {};
  if (!TzLu_PathCat(folder.c_str(), mapped.c_str(), joined)) return {};
  return std::u16string(lu::view(joined));
}

enum class Walk { kGo, kDone, kFailed };

// What CheckUplift and GetUpliftModels share: the installed drivers of the
// family that the medium can be compared with. kDone and kFailed end the
// call with result 1 and 0; `code` tells why.
Walk uplift_candidates(CTzLuInst& e, int family, const WCHAR* model, bool oneModel, int& code,
                       std::vector<std::u16string>& out) {
  if (!e.GetPrinterDriverList(nullptr)) {
    code = 4;
    return Walk::kFailed;
  }
  const CStringList& installed = *CTzLuInst::DriverList();
  CStringList supported;
  e.GetSupportModelList(family, supported);
  // Having nothing to compare is a finding, not an error. The test also guarantees that the
  // GetAt(0) below has an entry to return.
  if (installed.IsEmpty() || supported.IsEmpty()) {
    code = 5;
    return Walk::kDone;
  }
  // A medium of another family is no upgrade of this one.
  if (!listed(*e.GetModelNameList(), supported.GetAt(0))) {
    code = 4;
    return Walk::kDone;
  }
  if (oneModel) {
    // `model` is read in this branch alone, so it may be null otherwise. A model that is not both
    // installed and supported leaves `out` empty with kGo, and the caller's loop then runs zero
    // times.
    if (listed(installed, lu::view(model)) && listed(supported, lu::view(model))) out.emplace_back(lu::view(model));
  } else {
    for (const auto& name : installed)
      if (listed(supported, name)) out.push_back(name);
  }
  return Walk::kGo;
}

// The file that the engine's copy of `path` would read ("NAME.dll" is
// "NAME.so"), when it is there as it is (not compressed) and readable: it is
// read in place, since its temporary copy would hold the same bytes. Empty
// otherwise.
std::u16string readable_plain(const std::u16string& path) {
  std::u16string folder, name;
  split(path, folder, name);
  const std::u16string file = folder + u"/" + TzLu_MapFileName(name);
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  // The first few bytes are enough to recognise a compressed file by its signature, so the whole
  // file is not read.
  unsigned char head[8] = {};
  DWORD got = 0;
  const bool read = ReadFile(h, head, sizeof head, &got, nullptr) != FALSE;
  CloseHandle(h);
  const pel::setup::Packing p = pel::setup::packing_of(head, got);
  // An empty result sends the caller to the temporary copy, which covers both a compressed file
  // and one that could not be read.
  return read && p != pel::setup::Packing::szdd && p != pel::setup::Packing::kwaj ? file : std::u16string();
}

}  // namespace

int CTzLuInst::CompareFileVersion(const WCHAR* aW, const WCHAR* bW) {
  const std::u16string_view a = lu::view(aW), b = lu::view(bW);
  if (lu::same_nocase(a, b)) return 0;
  size_t i = 0, j = 0;
  // Runs until both texts are used up; each call of `component` moves its position forward while
  // text remains, so the loop ends.
  while (i < a.size() || j < b.size()) {
    const long long x = decimal(component(a, i)), y = decimal(component(b, j));
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

// Two answers: the result says whether the question could be settled, `flag` whether the file has
// a version to read. A file of another type gives result 1 with flag 0.
int CTzLuInst::CanIGetDriverVersion(const WCHAR* pathW, int* flag) {
  if (!pathW || !flag) return 0;
  *flag = 0;
  const std::u16string path = lu::slashed(lu::view(pathW));
  // These two types are taken to have a version by their extension alone; the file is not opened,
  // so a missing one is noticed later, in GetDriverVersion.
  if (ends_with_nocase(path, u".drv") || ends_with_nocase(path, u".exe")) {
    *flag = 1;
    return 1;
  }
  // A code library ("NAME.dll" is "NAME.so" here) carries one when its
  // expanded copy has a version resource.
  if (!ends_with_nocase(path, u".dll") && !ends_with_nocase(path, u".so")) return 1;
  DWORD handle = 0;
  const std::u16string plain = readable_plain(path);
  if (!plain.empty()) {
    *flag = GetFileVersionInfoSizeW(plain.c_str(), &handle) > 0 ? 1 : 0;
    return 1;
  }
  std::u16string folder, name;
  split(path, folder, name);
  // With no target folder given, Copy makes the temporary expanded file, which is removed below as
  // soon as its version size has been asked.
  const std::u16string copy = Copy(folder.c_str(), nullptr, name.c_str(), nullptr);
  if (copy.empty()) return 0;
  *flag = GetFileVersionInfoSizeW(copy.c_str(), &handle) > 0 ? 1 : 0;
  TzLu_RmFile(copy.c_str());
  return 1;
}

// Puts the "FileVersion" text of the file into `out`. On failure `out` is empty, and a missing
// version resource or string is reported with a message. Callers ask CanIGetDriverVersion first to
// avoid that message for files without a version.
int CTzLuInst::GetDriverVersion(const WCHAR* pathW, WCHAR* out) {
  if (!pathW || !out) return 0;
  out[0] = 0;
  const std::u16string path = lu::slashed(lu::view(pathW));
  const std::u16string plain = readable_plain(path);
  const bool inPlace = !plain.empty();
  std::u16string folder, name;
  split(path, folder, name);
  // From here `copy` names either the original file or a temporary one, and `inPlace` tells which.
  const std::u16string copy = inPlace ? plain : Copy(folder.c_str(), nullptr, name.c_str(), nullptr);
  if (copy.empty()) return 0;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(copy.c_str(), &handle);
  // At least one byte, so that the block is never empty even when the size request answered 0.
  std::vector<BYTE> block(size ? size : 1);
  const bool read = size && GetFileVersionInfoW(copy.c_str(), handle, size, block.data());
  // Taken before the temporary file is removed, since that removal may set an error of its own.
  const DWORD err = GetLastError();
  // When read in place, `copy` is the driver file itself and must not be deleted.
  if (!inPlace) TzLu_RmFile(copy.c_str());
  if (!read) {
    SetLastError(err);
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  void* p = nullptr;
  UINT n = 0;
  std::u16string version;
  bool found = false;
  // A translation entry is two 16-bit words, hence at least 4 bytes; the first entry is the one
  // used.
  if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &p, &n) && p && n >= 4) {
    const auto* pair = static_cast<const WORD*>(p);
    char id[9];
    // The language and code page become eight hexadecimal digits, the name of the string block:
    // 0x0409 and 0x04B0 give "040904B0". The ninth place in `id` is for the closing zero.
    std::snprintf(id, sizeof id, "%04X%04X", static_cast<unsigned>(pair[0]), static_cast<unsigned>(pair[1]));
    const std::u16string key = u"\\StringFileInfo\\" + std::u16string(id, id + 8) + u"\\FileVersion";
    if (VerQueryValueW(block.data(), key.c_str(), &p, &n) && p) {
      const auto* text = static_cast<const WCHAR*>(p);
      // The reported length may include the closing zero, which is dropped: "5.1" reported as 4
      // characters gives 3. A length of 0 gives an empty version that still counts as found.
      version.assign(text, n && !text[n - 1] ? n - 1 : n);
      found = true;
    }
  }
  if (!found) {
    const std::u16string t(lu::view(TzLu_GetResString(ResHandle, UserLangID, 13)));
    SilentMessageBox(TZLU_EXIT_SYSTEM, t.c_str());
    return 0;
  }
  lu::copy(out, version);
  return 1;
}

// Finds the selected model's driver file on the medium and reads its version. A result of 1 with
// an empty `out` means that the file carries no version; comparisons then treat it as 0.
int CTzLuInst::GetSourceDriverVersion(WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!ModelName[0]) return 0;
  // The media's driver file as the INF model names it.
  WCHAR file[TZLU_MAX_PATH] = {};
  // The three driver families name their file in different places, so the branch must match
  // DrvKind; the last one takes it from the model's data section.
  if (IsiVqrDriver(DrvKind)) {
    if (!GetSourceDriverFileName_iVqr(InfPath, ModelName, file)) return 0;
  } else if (IsVPDLDriver(DrvKind)) {
    if (!GetSourceDriverFileName_VPDL(InfPath, ModelName, file)) return 0;
  } else {
    _TZPRTINS_INFO info{};
    if (!GetDataSection(InfPath, ModelName, &info)) return 0;
    lu::copy(file, lu::view(info.DriverFile));
  }
  const std::u16string name = TzLu_MapFileName(lu::trimmed(lu::view(file)));
  // The INF's file name is joined to InfDir below and must stay inside it, so separators and ".."
  // are refused, as is an empty name.
  if (name.empty() || name.find_first_of(u"/\\") != std::u16string::npos || name == u"..") return 0;
  WCHAR path[TZLU_MAX_PATH];
  if (!TzLu_PathCat(InfDir, name.c_str(), path)) return 0;
  // Asked by the plain name: the copies find a file stored compressed.
  int flag = 0;
  if (!CanIGetDriverVersion(path, &flag)) return 0;
  if (!flag) return 1;
  return GetDriverVersion(path, out);
}

// Finds the highest version among the installed drivers of this model for the running system. When
// drivers are installed but none is this model, the result is 1 with an empty `out`.
int CTzLuInst::GetTargetDriverVersion(WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!ModelName[0]) return 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_drivers(nullptr, buffer, count) || count == 0) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  int result = 1;
  for (DWORD i = 0; i < count; ++i) {
    if (lu::view(d[i].pName) != lu::view(ModelName) || !belongs(OS, d[i])) continue;
    const std::u16string file = installed_driver_file(*this, d[i]);
    int flag = 0;
    // One matching driver whose file cannot be examined ends the search with 0, while a file
    // without a version is merely passed over.
    if (file.empty() || !CanIGetDriverVersion(file.c_str(), &flag)) return 0;
    if (!flag) continue;
    WCHAR v[TZLU_MAX_PATH];
    result = GetDriverVersion(file.c_str(), v);
    // `out` starts empty and compares as 0, so the first version above zero is taken and later
    // ones replace it only when higher.
    if (result && CompareFileVersion(v, out) > 0) lu::copy(out, lu::view(v));
  }
  return result;
}

// Finds the folder where the spooler keeps its own copies: ".../w32x86" becomes ".../w32x86/2" on
// NT 4.0 and ".../w32x86/3" on the two later kinds. Their colour folder has no such subfolder and
// is returned as it is.
void CTzLuInst::GetVersionCheckPath(const WCHAR* folder, WCHAR* out) {
  const std::u16string f = lu::slashed(lu::view(folder));
  std::u16string last = f;
  while (!last.empty() && last.back() == u'/') last.pop_back();
  // Trailing slashes are removed before the last part is taken, so "spool/color/" is still
  // recognised as the colour folder.
  last = lu::file_part(last);
  WCHAR joined[TZLU_MAX_PATH];
  if (OS == TZLU_OS_NT40 && TzLu_PathCat(f.c_str(), u"2", joined)) {
    lu::copy(out, lu::view(joined));
  } else if ((OS == TZLU_OS_WIN2000 || OS == TZLU_OS_WIN64) && !lu::same_nocase(last, u"color") &&
             TzLu_PathCat(f.c_str(), u"3", joined)) {
    lu::copy(out, lu::view(joined));
  } else {
    // Also reached when a join above fails, so the caller then checks the given folder itself.
    lu::copy(out, f);
  }
}

// Compares the same file name in two folders; a positive `comparison` means that folderA's file is
// newer. The result is 0, with `comparison` untouched, when either file is unreadable or has no
// version.
int CTzLuInst::GetDriverVersionComp(const WCHAR* folderA, const WCHAR* folderB, const WCHAR* name, int* comparison) {
  if (!comparison) return 0;
  WCHAR check[TZLU_MAX_PATH], a[TZLU_MAX_PATH], b[TZLU_MAX_PATH];
  // folderB is the installed side and is looked up in the spooler's version folder, while folderA
  // is used as given.
  GetVersionCheckPath(folderB, check);
  if (!TzLu_PathCat(folderA, name, a) || !TzLu_PathCat(check, name, b)) return 0;
  int hasA = 0, hasB = 0;
  if (!CanIGetDriverVersion(a, &hasA) || !CanIGetDriverVersion(b, &hasB) || !hasA || !hasB) return 0;
  WCHAR va[TZLU_MAX_PATH], vb[TZLU_MAX_PATH];
  if (!GetDriverVersion(a, va) || !GetDriverVersion(b, vb)) return 0;
  *comparison = CompareFileVersion(va, vb);
  return 1;
}

// Gives the medium's version and the installed version it would replace, looking at all models the
// family supports, not just the selected one. With nothing suitable installed the result is 1 and
// `installed` is empty.
int CTzLuInst::GetDriverVersionForUplift(WCHAR* media, WCHAR* installed) {
  if (!media || !installed) return 0;
  installed[0] = 0;
  if (!ModelName[0] || !GetSourceDriverVersion(media)) return 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_drivers(nullptr, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  CStringList supported;
  GetSupportModelList(DrvKind, supported);
  // The highest installed version still below the media's, this system's
  // drivers first.
  std::u16string mine, others;
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!listed(supported, lu::view(d[i].pName))) continue;
    const std::u16string file = installed_driver_file(*this, d[i]);
    int flag = 0;
    if (file.empty() || !CanIGetDriverVersion(file.c_str(), &flag)) return 0;
    WCHAR v[TZLU_MAX_PATH] = {};
    // A driver whose version is absent, unreadable or empty does not take part in the choice and
    // does not end it.
    if (!flag || !GetDriverVersion(file.c_str(), v) || !v[0]) continue;
    // A reference, so the assignment below updates whichever of the two running maxima this driver
    // belongs to.
    std::u16string& candidate = belongs(OS, d[i]) ? mine : others;
    // With a medium at 3.0 and drivers at 1.0, 2.5 and 3.1, the choice is 2.5: 3.1 is not below
    // the medium, and 2.5 is above 1.0.
    if (CompareFileVersion(v, candidate.c_str()) > 0 && CompareFileVersion(v, media) < 0) candidate = v;
  }
  // Drivers of other systems count only when this system has no candidate of its own, even if
  // theirs is higher.
  lu::copy(installed, mine.empty() ? others : mine);
  return 1;
}

// Reports through `code` how the medium compares with the installed drivers: 1 newer, 2 equal or
// no candidate, 3 older, 4 not comparable, 5 nothing installed or supported. The result is 0 when
// a check failed and 1 when `code` is a finding.
int CTzLuInst::CheckUplift(int family, int* code, const WCHAR* model) {
  if (!code) return 0;
  *code = 2;
  std::vector<std::u16string> candidates;
  // The search is narrowed to one model only for an iVqr family with a model given; otherwise all
  // installed models of the family are compared.
  const Walk walk = uplift_candidates(*this, family, model, model && IsiVqrDriver(family), *code, candidates);
  if (walk != Walk::kGo) return walk == Walk::kDone ? 1 : 0;
  WCHAR media[TZLU_MAX_PATH] = {};
  for (const std::u16string& name : candidates) {
    // A supported model the medium lacks cannot be compared.
    if (!SelectModelName(name.c_str())) {
      *code = 4;
      return 1;
    }
    // The medium's version is read for the first candidate and then kept for the rest, so the
    // models are all measured against that one version.
    if (!media[0] && !GetSourceDriverVersion(media)) {
      *code = 4;
      return 1;
    }
    WCHAR installed[TZLU_MAX_PATH] = {};
    if (!GetTargetDriverVersion(installed)) {
      *code = 4;
      return 0;
    }
    const int order = CompareFileVersion(media, installed);
    // Once one model has an upgrade the answer stays 1. Otherwise the last model decides: equal
    // followed by older gives 3, newer followed by older still gives 1.
    if (order > 0) *code = 1;
    else if (*code != 1) *code = order == 0 ? 2 : 3;
    // A model that is newer on this system needs no files from the medium, so its file check is
    // skipped; an equal one is still checked.
    if (order < 0) continue;
    // An upgrade needs every driver file on the medium, plain or compressed.
    CStringList sources, folders, names;
    if (!GetCopyFiles(InfPath, ModelName, sources, folders, names)) {
      const std::u16string t(lu::view(TzLu_GetResString(ResHandle, UserLangID, 560)));
      SilentMessageBox(TZLU_EXIT_MISSING_FILE, t.c_str());
      *code = 4;
      return 0;
    }
    for (const auto& source : sources) {
      WCHAR path[TZLU_MAX_PATH] = {};
      const std::u16string mapped = TzLu_MapFileName(source);
      // One file found neither under its plain nor its compressed name turns the answer into 4,
      // even if an earlier model had already set it to 1.
      if (!TzLu_PathCat(InfDir, mapped.c_str(), path) ||
          (!TzLu_IsExistFile(path) && !TzLu_IsExistFile(TzLu_GetCompressedName(path)))) {
        *code = 4;
        return 1;
      }
    }
  }
  return 1;
}

// Collects the installed models of the family that are strictly older than the medium. It shares
// its search with CheckUplift but drops the reason code, so a result of 1 with an empty list does
// not say why.
int CTzLuInst::GetUpliftModels(int family, CStringList& list) {
  int code = 2;
  std::vector<std::u16string> candidates;
  const Walk walk = uplift_candidates(*this, family, nullptr, false, code, candidates);
  if (walk != Walk::kGo) return walk == Walk::kDone ? 1 : 0;
  WCHAR media[TZLU_MAX_PATH] = {};
  for (const std::u16string& name : candidates) {
    // A model that cannot be selected or has no readable version on the medium ends the search,
    // and the models found so far remain in the list.
    if (!SelectModelName(name.c_str()) || (!media[0] && !GetSourceDriverVersion(media))) return 1;
    WCHAR installed[TZLU_MAX_PATH] = {};
    if (!GetTargetDriverVersion(installed)) return 0;
    if (CompareFileVersion(media, installed) > 0) list.AddTail(name);
  }
  return 1;
}

// Answers 1 when a driver of the selected model, installed for another system's version or
// environment, is older than the medium's. A 0 stands for both "none found" and "could not be
// checked".
int CTzLuInst::IsReplaceDriverOlderInstDriver() {
  if (!IsiVqrDriver(DrvKind)) return 0;
  WCHAR media[TZLU_MAX_PATH] = {};
  if (!GetSourceDriverVersion(media)) return 0;
  for (const WCHAR* environment : {u"Windows 4.0", u"Windows NT x86", u"Windows x64"}) {
    std::vector<BYTE> buffer;
    DWORD count = 0;
    if (!lu::enum_drivers(environment, buffer, count)) {
      // A system need not know all three environments; one it rejects as invalid has no drivers to
      // look at and is passed over.
      if (GetLastError() == ERROR_INVALID_ENVIRONMENT) continue;
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return 0;
    }
    const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      // Drivers belonging to the running system are skipped here, since the question is about
      // those kept for other systems.
      if (lu::view(d[i].pName) != lu::view(ModelName) || belongs(OS, d[i])) continue;
      int flag = 0;
      WCHAR v[TZLU_MAX_PATH] = {};
      if (CanIGetDriverVersion(d[i].pDriverPath, &flag) && flag && GetDriverVersion(d[i].pDriverPath, v) &&
          CompareFileVersion(v, media) < 0)
        return 1;
    }
  }
  return 0;
}
