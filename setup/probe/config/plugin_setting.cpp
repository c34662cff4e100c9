#include "config/plugin_setting.h"

#include "config/profile_section.h"
#include "config/text_util.h"
#include "config/trace_log.h"
#include "device/lang_id.h"
#include "platform/codepage.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "platform/winsysinfo.h"
#include "search/os_version.h"

namespace probe {

namespace {

constexpr size_t kStrictField = 259;
constexpr size_t kTitleField = 511;
constexpr size_t kDescriptionField = 2049;
constexpr size_t kPinField = 51;
// A numbered list's count: absent keys still make entries, so a count from
// the file is cut here before it makes a list the file never held.
constexpr int32_t kMaxListCount = 1024;


std::u16string decimal(long long v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Leading digits as a number (after blanks and a sign); 0 when none.
int32_t leadingNumber(const std::u16string& t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  long long v = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
    v = v * 10 + (t[i] - u'0');
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  v = negative ? -v : v;
  if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
  return static_cast<int32_t>(v);
}

// A whole decimal number, or false.
bool wholeNumber(const std::u16string& t, long long* out) {
  if (t.empty() || t.size() > 18) return false;
  long long v = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  *out = v;
  return true;
}

std::u16string fileOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// The module's name with its extension replaced.
std::u16string withExtension(const std::u16string& name, const std::u16string& ext) {
  size_t dot = name.find_last_of(u'.');
  size_t slash = name.find_last_of(u"\\/");
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

}  // namespace

CPluginSetting::CPluginSetting(std::u16string modulePath)
    : moduleFile_(fileOf(modulePath)), iniPath_(withExtension(modulePath, u".ini")) {
  moduleLogName = withExtension(moduleFile_, u".log");
}

void CPluginSetting::SetIniFolder(const std::u16string& folder) {
  if (folder.empty()) return;
  iniFolder_ = folder;
  iniPath_ = folder + withExtension(moduleFile_, u".ini");
}

bool CPluginSetting::iniExists() const {
  DWORD a = GetFileAttributesW(iniPath_.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void CPluginSetting::traceMissing(const std::u16string& section, const std::u16string& key) const {
  if (!log_) return;
  log_->SetIniFolder(iniFolder_);
  log_->Refresh();
  TraceStream s = log_->OpenStream();
  log_->WriteLine(s, true, u"Error: Cannot get value from key \"%s\", section \"%s\"", key, section);
}

void CPluginSetting::traceCut(const std::u16string& section, const std::u16string& key, size_t length,
                              size_t field) const {
  if (!log_) return;
  log_->SetIniFolder(iniFolder_);
  log_->Refresh();
  TraceStream s = log_->OpenStream();
  log_->WriteLine(s, true, u"Warning: value of key \"%s\", section \"%s\" has %u characters, cut to %u", key,
                  section, static_cast<uint32_t>(length), static_cast<uint32_t>(field));
}

int32_t CPluginSetting::count(const ProfileSection& in, const std::u16string& section, const std::u16string& key,
                              int32_t def) const {
  const int32_t n = in.GetInt(key, def);
  if (n <= kMaxListCount) return n;
  if (log_) {
    log_->SetIniFolder(iniFolder_);
    log_->Refresh();
    TraceStream s = log_->OpenStream();
    log_->WriteLine(s, true, u"Warning: count of key \"%s\", section \"%s\" is %d, cut to %d", key, section, n,
                    kMaxListCount);
  }
  return kMaxListCount;
}

std::u16string CPluginSetting::text(const std::u16string& section, const std::u16string& key,
                                    const std::u16string& def, size_t field) const {
  std::u16string v = ProfileSection(iniPath_, section).GetText(key, def);
  if (field && v.size() > field) {
    traceCut(section, key, v.size(), field);
    v.resize(field);
  }
  return v;
}

BOOL CPluginSetting::GetString(const std::u16string& section, const std::u16string& key, bool logMissing,
                               std::u16string* value) const {
  std::u16string v = text(section, key, u"", kStrictField);
  if (v.empty()) {
    if (logMissing) traceMissing(section, key);
    return FALSE;
  }
  *value = std::move(v);
  return TRUE;
}

BOOL CPluginSetting::GetInt(const std::u16string& section, const std::u16string& key, int32_t* value,
                            bool logMissing) const {
  std::u16string v;
  if (!GetString(section, key, logMissing, &v)) return FALSE;
  *value = leadingNumber(v);
  return TRUE;
}

BOOL CPluginSetting::ReadInt(const std::u16string& section, const std::u16string& key, int32_t* value) const {
  return GetInt(section, key, value, true);
}

BOOL CPluginSetting::GetStringList(const std::u16string& section, const std::u16string& key, char16_t separator,
                                   bool logMissing, std::vector<std::u16string>* list) const {
  list->clear();
  std::u16string v;
  if (!GetString(section, key, false, &v)) {
    if (logMissing) traceMissing(section, key);
    return FALSE;
  }
  size_t start = 0;
  while (start <= v.size()) {
    size_t at = v.find(separator, start);
    std::u16string piece = v.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start);
    if (!piece.empty()) list->push_back(piece);
    if (at == std::u16string::npos) break;
    start = at + 1;
  }
  return !list->empty();
}

BOOL CPluginSetting::GetNumberedList(const std::u16string& section, const std::u16string& countKey,
                                     const std::u16string& keyPrefix, std::vector<std::u16string>* list,
                                     bool logMissing) const {
  if (!list) return FALSE;
  list->clear();
  int32_t count = static_cast<int32_t>(GetPrivateProfileIntW(section.c_str(), countKey.c_str(), 0, iniPath_.c_str()));
  if (count <= 0) {
    // A maker's file without models may leave the list out.
    if (manufacturer.empty() || modelCount != 0) {
      if (logMissing) traceMissing(section, countKey);
      return FALSE;
    }
    return TRUE;
  }
  for (int32_t n = 0; n < count; ++n) {
    const std::u16string key = keyPrefix + decimal(n);
    std::u16string v;
    if (!GetString(section, key, false, &v)) {
      if (logMissing) traceMissing(section, key);
      return FALSE;
    }
    list->push_back(v);
  }
  return TRUE;
}

BOOL CPluginSetting::LoadGeneralSetting() {
  if (log_) {
    log_->SetIniFolder(iniFolder_);
    log_->Refresh();
  }
  if (!iniExists()) return FALSE;
  ProfileSection general(iniPath_, u"General Setting");
  pjlVerification = EqualsNoCase(general.GetText(u"SEND_PJL_VERIFICATION", u""), u"OFF") ? 0 : 1;
  const std::u16string net = general.GetText(u"NET_TYPE", u"");
  netType = EqualsNoCase(net, u"WIRED") ? 0 : EqualsNoCase(net, u"WIRELESS") ? 1 : 2;

  ProfileSection setting(iniPath_, u"Setting");
  modelCount = count(setting, u"Setting", u"MODEL_NAME_NUM", 0);
  for (int32_t n = 0; n < modelCount; ++n)
    modelNames.push_back(text(u"Setting", u"MODEL_NAME_" + decimal(n), u"", kStrictField));
  if (modelCount == 0) {
    singleModel = 1;
    std::u16string one = text(u"Setting", u"ModelName", u"", kStrictField);
    modelNames.push_back(one.empty() ? u"Unspecified Model" : one);
  }
  const int32_t fullCount = count(setting, u"Setting", u"FULL_MODEL_NAME_NUM", 0);
  for (int32_t n = 0; n < fullCount; ++n)
    fullModelNames.push_back(text(u"Setting", u"FULL_MODEL_NAME_" + decimal(n), u"", kStrictField));
  manufacturer = text(u"Setting", u"SUPPORT_MANUFACTURER", u"", kStrictField);
  const int32_t defaultCount = count(setting, u"Setting", u"DEFAULT_NAME_NUM", 0);
  for (int32_t n = 0; n < defaultCount; ++n)
    defaultNames.push_back(text(u"Setting", u"DEFAULT_NAME_" + decimal(n), u"", kStrictField));
  if (defaultCount == 0) {
    std::u16string one = text(u"Setting", u"DefaultName", u"", kStrictField);
    if (!one.empty()) defaultNames.push_back(one);
  }
  searchTimeout = setting.GetInt(u"SearchTimeOut", -1000);
  pinDummy.clear();
  const std::u16string pin = setting.GetText(u"PinDummy", u"");
  if (!pin.empty() && pin.size() < 50) {
    std::string bytes;
    pel::wide_to_multibyte(CP_ACP, Trimmed(pin), bytes);
    if (bytes.size() > kPinField) {
      traceCut(u"Setting", u"PinDummy", bytes.size(), kPinField);
      bytes.resize(kPinField);
    }
    pinDummy = bytes;
  }
  webPack = setting.GetInt(u"WebPack", -1000) > 0 ? 1 : 0;

  ProfileSection usb(iniPath_, u"USB Prn Search");
  struct UsbList {
    const char16_t *count, *prefix;
    std::vector<std::u16string>* list;
  } usbLists[] = {{u"LOCATION_INFO_NUM", u"LOCATION_INFO_", &usbLocations}, {u"USB_ID_NUM", u"USB_ID_", &usbIds}};
  for (const UsbList& l : usbLists) {
    const int32_t listCount = count(usb, u"USB Prn Search", l.count, -1000);
    for (int32_t n = 0; n < listCount; ++n) {
      const std::u16string key = l.prefix + decimal(n);
      std::u16string v = text(u"USB Prn Search", key, u"NULL", kStrictField);
      if (v.empty()) {
        traceMissing(u"USB Prn Search", key);
        return FALSE;
      }
      l.list->push_back(v);
    }
  }

  ProfileSection language(iniPath_, u"LANGUAGE");
  for (int32_t n = 1;; ++n) {
    std::u16string v = language.GetText(u"lan" + decimal(n), u"");
    if (v.empty()) break;
    long long id;
    if (wholeNumber(Trimmed(v), &id) && id > 0 && id <= 0x7FFFFFFF) languages.push_back(static_cast<int32_t>(id));
  }

  const int32_t os = GetOSVersion();
  softwareOsCode = scanOsCode = os;
  scanSoftware.clear();
  scanSoftwareUsb.clear();
  scanSoftwareUpdates.clear();
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  const bool workstation =
      GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v)) && v.wProductType == VER_NT_WORKSTATION;
  std::u16string installSection, scanSection;
  if (os >= 20 && workstation) {
    installSection = u"Install Software Win7";
    scanSection = u"SCAN  Win7";
  } else if (os == 18 || (!workstation && os >= 19)) {
    installSection = u"Install Software Vista_Server";
    scanSection = u"SCAN Vista_Server";
  }
  if (!installSection.empty()) {
    LoadSoftwareTitles(installSection, NormalizeLangId(systemLangId_));
    ProfileSection install(iniPath_, installSection);
    softwareCount = count(install, installSection, u"Count", -1000);
    for (int32_t n = 0; n < softwareCount; ++n) {
      const std::u16string key = u"Software_" + decimal(n);
      std::u16string sw = text(installSection, key, u"NULL", kStrictField);
      if (sw.empty()) {
        traceMissing(installSection, key);
        return FALSE;
      }
      software.push_back(sw);
      std::u16string update = text(installSection, u"Software_UPDATE_" + decimal(n), u"NULL", kStrictField);
      if (!update.empty()) softwareUpdates.push_back(update);
    }
    ProfileSection scan(iniPath_, scanSection);
    scanCount = count(scan, scanSection, u"Count", -1000);
    struct ScanList {
      const char16_t* prefix;
      std::vector<std::u16string>* list;
    } scanLists[] = {{u"ScanSoftware_", &scanSoftware},
                     {u"ScanSoftwareUSB_", &scanSoftwareUsb},
                     {u"ScanSoftware_UPDATE_", &scanSoftwareUpdates}};
    for (int32_t n = 0; n < scanCount; ++n)
      for (const ScanList& l : scanLists) {
        std::u16string item = text(scanSection, l.prefix + decimal(n), u"NULL", kStrictField);
        if (!item.empty()) l.list->push_back(item);
      }
  }
  return TRUE;
}

BOOL CPluginSetting::LoadSoftwareTitles(const std::u16string& section, uint16_t langId) {
  if (!iniExists()) return FALSE;
  const int32_t titles = count(ProfileSection(iniPath_, section), section, u"Count", -1000);
  auto find = [&](const std::u16string& name, int32_t n, size_t field, std::u16string* out) {
    std::u16string v = text(section, name + u"_" + decimal(n) + u"." + decimal(langId), u"NULL", field);
    if (v == u"NULL") v = text(section, name + u"_" + decimal(n), u"NULL", field);
    if (v == u"NULL") return false;
    *out = v;
    return true;
  };
  for (int32_t n = 0; n < titles; ++n) {
    SoftwareEntry e;
    if (!find(u"Software_title", n, kTitleField, &e.title)) return FALSE;
    find(u"Software_desc", n, kDescriptionField, &e.description);
    e.index = n;
    softwareTitles.push_back(e);
  }
  return TRUE;
}

BOOL CPluginSetting::LoadLogging() {
  if (!iniExists()) return FALSE;
  ProfileSection logging(iniPath_, u"Logging");
  logEnabled = EqualsNoCase(logging.GetText(u"LogEnabled", u"OFF"), u"ON") ? 1 : 0;
  logFile = logging.GetText(u"LogFile", u"log\\prb001.log");
  return TRUE;
}

BOOL CPluginSetting::LoadSWDiscovery() {
  if (!iniExists()) return FALSE;
  wsdProgram = EqualsNoCase(ProfileSection(iniPath_, u"SW Discovery").GetText(u"WSD_EXE", u"OFF"), u"ON") ? 1 : 0;
  return TRUE;
}

}  // namespace probe
