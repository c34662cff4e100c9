/*
 * Looks up models, driver names, INF paths and library paths in the setup INI file.
 * SetDriverIniPath comes first: it sets the file that Read uses and the folder against which
 * relative paths are resolved. Lookups build their key from a PDL name, taken from the driver
 * type, plus a suffix for the environment or the kind of entry. Loaded model and driver names, the
 * last driver folder and the library paths stay in the object, and a library path once found is
 * not read again.
 */
#include "engine/model_tables.h"

#include <algorithm>
#include <cstdint>

#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "system/paths.h"
#include "system/windows_version.h"

namespace setupcore {

namespace {

struct PdlCode {
  uint32_t code;
  const char16_t* name;
};

// Each code is a single bit, but lookups compare for equality, so a combination such as 0x3 has no
// name. The names are also INI keys and key prefixes, so changing one changes which entries are
// read.
constexpr PdlCode kPdls[] = {
    {0x1, u"PCL"},      {0x2, u"PS_COLOR"}, {0x4, u"FAX"},   {0x8, u"SCAN"},      {0x10, u"PCL_V4"},
    {0x20, u"PS_MONO"}, {0x40, u"ART_EX"},  {0x80, u"XPS"},  {0x100, u"HB"},      {0x200, u"PS_J2"},
    {0x400, u"PS_H2"},  {0x800, u"VPDL"},   {0x1000, u"PS_H3"}, {0x2000, u"TIFF"}, {0x4000, u"PS_J5"},
    {0x8000, u"UFAX"},
};

constexpr size_t kModelListLimit = 5200;

bool endsWithIniNoCase(const std::u16string& name) {
  if (name.size() < 4) return false;
  static const char16_t kIni[] = u".ini";
  for (size_t i = 0; i < 4; ++i) {
    char16_t c = name[name.size() - 4 + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != kIni[i]) return false;
  }
  return true;
}

}  // namespace

const char16_t* PdlName(uint32_t driverType, bool withScan) {
  // SCAN has a name just for callers that ask for it, as both GetDriverInfPath overloads do.
  if (driverType == 0x8 && !withScan) return nullptr;
  for (const PdlCode& p : kPdls)
    if (p.code == driverType) return p.name;
  return nullptr;
}

uint32_t DriverTypeOfPdl(const std::u16string& name) {
  for (const PdlCode& p : kPdls)
    if (name == p.name) return p.code;
  // No table entry has code 0, so callers can take 0 as an unknown name. The comparison is
  // case-sensitive.
  return 0;
}

std::vector<std::u16string> SplitList(const std::u16string& text, bool skipEmpty) {
  std::vector<std::u16string> pieces;
  size_t from = 0;
  // The bound includes text.size(), so the end of the text and the place after a trailing comma
  // are still looked at, as an empty piece.
  while (from <= text.size()) {
    size_t comma = text.find(u',', from);
    if (comma == std::u16string::npos) comma = text.size();
    std::u16string piece = text.substr(from, comma - from);
    // An overlong piece ends the list in both modes; the pieces before it are kept.
    if (piece.size() >= kMaxPath) break;
    if (piece.empty()) {
      // "A,,B" gives A and B when empty pieces are skipped, but just A when they are not, since
      // the first empty piece then ends the list.
      if (!skipEmpty) break;
    } else {
      pieces.push_back(std::move(piece));
    }
    from = comma + 1;
  }
  return pieces;
}

CModelTables::CModelTables(int environmentCode, int versionCode)
    : environmentCode_(environmentCode), versionCode_(versionCode) {}

void CModelTables::SetDriverIniPath(const std::u16string& path) {
  // A path that is too long is ignored, and the earlier path and folder stay in force.
  if (path.size() >= kMaxPath) return;
  iniPath_ = path;
  iniFolder_.clear();
  SplitPath(path, &iniFolder_, nullptr);
}

bool CModelTables::ReadFrom(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                            std::u16string* out, size_t limit) const {
  out->clear();
  if (file.empty()) return false;
  // One more than the limit: a value that fills it is too long, not cut.
  std::vector<WCHAR> buffer(limit + 1);
  DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer.data(),
                                     static_cast<DWORD>(buffer.size()), file.c_str());
  // With a limit of 10, nine characters pass, while ten or more make the call report 10 and are
  // refused. A missing key and an empty value both give 0, so callers cannot tell them apart, and
  // out is then empty.
  if (n == 0 || n >= limit) return false;
  out->assign(buffer.data(), n);
  return true;
}

bool CModelTables::Read(const std::u16string& section, const std::u16string& key, std::u16string* out,
                        size_t limit) const {
  return ReadFrom(iniPath_, section, key, out, limit);
}

bool CModelTables::LoadModelNames() {
  std::u16string value;
  // A non-empty UFAX entry in this section makes it the sole name added, and the Printer list is
  // not read.
  if (Read(u"Unspecified Model", u"UFAX", &value, kModelListLimit)) {
    models_.push_back(u"Unspecified Model");
    return true;
  }
  std::u16string keys;
  if (!Read(u"Setting", u"Printer", &keys, kModelListLimit)) return false;
  // Tolerant form: empty pieces and keys without a value are passed over, whereas
  // LoadModelNamesStrict fails on the first key it cannot read.
  for (const std::u16string& key : SplitList(keys, true))
    if (Read(u"Setting", key, &value)) models_.push_back(value);
  return true;
}

bool CModelTables::LoadModelNamesStrict() {
  std::u16string keys, value;
  if (!Read(u"Setting", u"Printer", &keys)) return false;
  for (const std::u16string& key : SplitList(keys, false)) {
    if (!Read(u"Setting", key, &value)) return false;
    models_.push_back(value);
  }
  return true;
}

bool CModelTables::ReadModelPdlList(const std::u16string& model, std::vector<std::u16string>* list) const {
  std::u16string value;
  if (!Read(model, u"PDL", &value)) return false;
  for (std::u16string& pdl : SplitList(value, false)) list->push_back(std::move(pdl));
  return true;
}

bool CModelTables::LoadModelDriverNames(bool tolerant) {
  // The names are loaded just when there are none yet, because both loaders append to models_ and
  // a second load would double the entries.
  if (models_.empty() && !(tolerant ? LoadModelNames() : LoadModelNamesStrict())) return false;
  for (const std::u16string& model : models_) {
    std::vector<std::u16string> pdls;
    if (!ReadModelPdlList(model, &pdls)) return false;
    std::u16string driver;
    // A PDL without a driver name is skipped, but a model without a PDL list fails the whole call.
    // Names are appended in model order, then in PDL order.
    for (const std::u16string& pdl : pdls)
      if (Read(model, pdl, &driver)) driverNames_.push_back(driver);
  }
  return true;
}

bool CModelTables::IsKnownModel(const std::u16string& model) const {
  for (const std::u16string& m : models_)
    if (m == model) return true;
  return false;
}

bool CModelTables::GetModelDriverName(const PhysicalPrinterInfo& physical, LogicalPrinterInfo* logical) const {
  // Clearing the field first leaves it empty on each failing return and keeps no tail of a longer
  // earlier name.
  std::fill(std::begin(logical->szReserved), std::end(logical->szReserved), u'\0');
  const char16_t* pdl = PdlName(logical->dwDriverType, false);
  if (!pdl) return false;
  std::u16string driver;
  if (!Read(std::u16string(physical.szModelName, std::char_traits<char16_t>::length(physical.szModelName)), pdl,
            &driver))
    return false;
  std::copy(driver.begin(), driver.end(), logical->szReserved);
  return true;
}

bool CModelTables::GetModelPclDriverName(const std::u16string& section, std::u16string* out) const {
  return Read(section, u"PCL", out);
}

std::u16string CModelTables::GetDeviceOptionSetting(const std::u16string& model, uint32_t driverType) const {
  const char16_t* pdl = PdlName(driverType, false);
  if (!pdl) return {};
  std::u16string value;
  // An error left by an earlier call would otherwise be taken for one from this read in the
  // version 61 check below.
  SetLastError(0);
  Read(model, std::u16string(pdl) + u"SETTING", &value);
  // Windows 7 counted a value only when the read left no error.
  if (versionCode_ == 61 && GetLastError() != 0) return {};
  // An empty answer means that the driver type has no name here or that the check above rejected
  // the read; a missing or empty setting gives "NONE" instead.
  return value.empty() ? std::u16string(u"NONE") : value;
}

bool CModelTables::resolveInf(const std::u16string& file, const std::u16string& section, const std::u16string& pdl,
                              const char16_t* suffix, std::u16string* out) {
  const std::u16string key = pdl + suffix;
  std::u16string folder, inf;
  if (!ReadFrom(file, section, key, &folder)) return false;
  // The base is the folder of the main INI, even when the entry was read from another file.
  const std::u16string resolved = AppendRelativePath(iniFolder_, folder);
  if (resolved.size() >= kMaxPath) return false;
  // Set before the INF name is read, so driverFolder_ can change although the call then returns
  // false.
  driverFolder_ = resolved;
  if (!ReadFrom(file, section, key + u"INF", &inf)) return false;
  // The name is what stands before the first comma, or the whole value when there is none:
  // "a.inf,x" and "a.inf" both give "a.inf".
  const std::u16string name = inf.substr(0, inf.find(u','));
  if (name.empty()) return false;
  auto joined = JoinPath(driverFolder_, name);
  if (!joined) return false;
  *out = *joined;
  return true;
}

bool CModelTables::GetDriverInfPath(const std::u16string& model, uint32_t driverType, std::u16string* out) {
  const char16_t* pdl = PdlName(driverType, true);
  if (!pdl) return false;
  // Only a model whose options the installer reads over SNMP needs the
  // management library; its time-out may be missing.
  if (GetDeviceOptionSetting(model, driverType) == u"INSTALLERSIDE_1" && managementPath_.empty()) {
    GetManagementLibraryPath(model);
    // The path is tested, not the call's answer: without a DEVICE_INIT_TIMEOUT entry the call
    // returns false although managementPath_ is already set.
    if (managementPath_.empty()) return false;
  }
  return resolveInf(iniPath_, model, pdl, EnvironmentSuffix(environmentCode_), out);
}

// Works on the INI file and environment it is given, and leaves out the management library check
// of the other overload.
bool CModelTables::GetDriverInfPath(const std::u16string& section, uint32_t driverType, std::u16string* out,
                                    int environmentCode, const std::u16string& iniFile) {
  const char16_t* pdl = PdlName(driverType, true);
  if (!pdl) return false;
  return resolveInf(iniFile, section, pdl, EnvironmentSuffix(environmentCode), out);
}

bool CModelTables::SetDriverEntryInfPath(DriverEntry* entry, int environmentCode) {
  const char16_t* pdl = PdlName(entry->driverType, false);
  if (!pdl) return false;
  const std::u16string key = std::u16string(pdl) + EnvironmentSuffix(environmentCode);
  std::u16string folder, inf;
  if (!Read(entry->modelName, key, &folder) || !Read(entry->modelName, key + u"INF", &inf)) return false;
  const size_t comma = inf.find(u',');
  // Stricter than resolveInf: "a.inf" without a comma fails here, as does a value that starts with
  // one.
  if (comma == std::u16string::npos || comma == 0) return false;
  const std::u16string resolved = AppendRelativePath(iniFolder_, folder);
  if (resolved.size() >= kMaxPath) return false;
  auto joined = JoinPath(resolved, inf.substr(0, comma));
  if (!joined) return false;
  // The folder and the entry change once nothing can fail any more, so a false return leaves both
  // as they were.
  driverFolder_ = resolved;
  entry->infPath = *joined;
  return true;
}

bool CModelTables::ListIniFiles() {
  iniNames_.clear();
  if (iniPath_.empty()) return false;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(iniPath_.c_str(), &found);
  // Finding no match is a success with an empty list; other errors, such as a missing folder,
  // fail.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::u16string name(found.cFileName);
    // The search result is filtered by its last four characters, in either case, so "SETUP.INI" is
    // kept.
    if (endsWithIniNoCase(name)) iniNames_.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return true;
}

bool CModelTables::GetManagementLibraryPath(const std::u16string& model) {
  if (!managementPath_.empty()) return true;
  std::u16string value;
  // The Tvq section wins; the model's own entry is read just when that one gives no value.
  if (!Read(u"Tvq", u"DLLPATH", &value) && !Read(model, u"DLLPATH", &value)) return false;
  auto joined = JoinPath(iniFolder_, value);
  if (!joined) return false;
  managementPath_ = *joined;
  std::u16string timeout;
  // The path stays set on this return, so a later call answers true at once without trying the
  // time-out again.
  if (!Read(model, u"DEVICE_INIT_TIMEOUT", &timeout)) return false;
  // A decimal number up to its first other character; negative ones (and
  // ones past 32 bits) leave the time-out as it was.
  size_t at = 0;
  // Read refuses empty values, so there is a first character to look at.
  const bool negative = timeout[0] == u'-';
  if (negative || timeout[0] == u'+') ++at;
  int64_t number = 0;
  // The range test before each digit keeps number below 21474836480, well inside 64 bits. "3000ms"
  // gives 3000, a text without leading digits gives 0, and "2147483648" is read but not stored.
  for (; at < timeout.size() && timeout[at] >= u'0' && timeout[at] <= u'9' && number <= INT32_MAX; ++at)
    number = number * 10 + (timeout[at] - u'0');
  if (!negative && number <= INT32_MAX) deviceTimeout_ = static_cast<int32_t>(number);
  return true;
}

bool CModelTables::GetDevdataLibraryPath() {
  // A path found once is kept for the life of the object, even if SetDriverIniPath is called again
  // with another file.
  if (!devdataPath_.empty()) return true;
  std::u16string value;
  if (!Read(u"DEVDATALINK", u"DLLPATH", &value)) return false;
  auto joined = JoinPath(iniFolder_, value);
  if (!joined) return false;
  devdataPath_ = *joined;
  return true;
}

}  // namespace setupcore
