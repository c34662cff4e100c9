#include "lu/tzluini.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "platform/winerror.h"
#include "platform/winprofile.h"
#include "wide.h"

namespace {

constexpr DWORD kValueChars = 1024;
constexpr DWORD kListChars = 1024;
constexpr size_t kNumberChars = 519;

const char16_t* const kFileInfoKeys[TZLU_FILESIZE_COUNT] = {
    u"DEVMODE",       u"PUBLICDEVMODE",      u"UNIDEVMODE",        u"OEMDEVMODE",        u"NONDEV",
    u"DEVMODE_USER",  u"PUBLICDEVMODE_USER", u"UNIDEVMODE_USER",   u"OEMDEVMODE_USER",   u"NONDEV_USER",
    u"PRINTERDATA",   u"FONT",               u"PRIVATEENV",        u"FAX",               u"USERINFO",
    u"USERINFO2",     u"STAMPS",             u"FAXSENDLIST",       u"PAPERMARGIN",       u"DEFINEPAPER",
    u"SENDERINFO",    u"FAVORITE",           u"CUSTOMSIZE",        u"USERSETTINGINFO",   u"TMBINFO",
    u"TMBINFOUSER",   u"PAPERMARGINARRAY",   u"SPECIALPAGE",       u"SPECIALPAGEUSER",   nullptr,
    u"CUSTOMFORMS",   u"DRIVERSETTINGS",     u"COMMON_CUSTOMFORMS", u"DRIVERSETTINGSUSER", u"MOPYING",
    u"PRESETDATA"};

// The order a new file lists them in.
const int kFileInfoOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                              18, 19, 20, 21, 23, 24, 25, 26, 22, 30, 31, 32, 27, 28, 33, 34, 35};

const char16_t* const kFavoriteKeys[4] = {u"FAVORITE", u"DEVMODE", u"PAPERMARGIN", u"SPECIALPAGE"};
const char16_t* const kUserSettingKeys[4] = {u"USERSETTING", u"DEVMODE", u"PRINTERDATA", u"FONT"};
const char16_t* const kProfileKeys[4] = {u"DefaultMonitor", u"DefaultImage", u"PreferenceMonitor",
                                         u"PreferenceImage"};

std::u16string numbered(const char* format, int index) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, index);
  return lu::wide(buf);
}

bool in_list(const std::vector<WCHAR>& list, DWORD n, std::u16string_view name) {
  for (size_t i = 0; i < n && list[i];) {
    std::u16string_view item(&list[i]);
    if (lu::same_nocase(item, name)) return true;
    i += item.size() + 1;
  }
  return false;
}

// Digits only: a sign, a blank or anything else makes it no number.
bool parse_number(std::u16string_view v, int& out) {
  if (v.size() > kNumberChars) return false;
  long long n = 0;
  for (char16_t c : v) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
    if (n > INT_MAX) return false;
  }
  out = static_cast<int>(n);
  return true;
}

}  // namespace

CTzLuIni::CTzLuIni() {
  folder_[0] = iniPath_[0] = 0;
  driver_[0] = portMonitor_[0] = port_[0] = comment_[0] = printerName_[0] = 0;
}

int CTzLuIni::SetDriverPath(const WCHAR* folder, const WCHAR* fileName) {
  if (!folder || !TzLu_IsExistDir(folder)) return 0;
  const WCHAR* name = fileName ? fileName : u"setup.ini";
  if (lu::ansi_length(lu::view(folder)) + lu::ansi_length(lu::view(name)) + 2 > 259) return 0;
  WCHAR path[TZLU_MAX_PATH];
  if (!TzLu_PathCat(folder, name, path)) return 0;
  lu::copy(folder_, lu::view(folder));
  lu::copy(iniPath_, lu::view(path));
  return 1;
}

int CTzLuIni::GetDriverPath(const WCHAR** out) const {
  if (!out || !folder_[0]) return 0;
  *out = folder_;
  return 1;
}

int CTzLuIni::GetIniFileName(const WCHAR** out) const {
  if (out) *out = u"setup.ini";
  return 1;
}

int CTzLuIni::IsExistIniFile() const { return iniPath_[0] ? TzLu_IsExistFile(iniPath_) : 0; }

int CTzLuIni::IsExistSection(const WCHAR* section) const {
  if (!section || !iniPath_[0]) return 0;
  std::vector<WCHAR> list(kListChars, 0);
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", list.data(), kListChars, iniPath_);
  return in_list(list, n, lu::view(section)) ? 1 : 0;
}

int CTzLuIni::IsExistSectionKey(const WCHAR* section, const WCHAR* key) const {
  if (!section || !key || !iniPath_[0]) return 0;
  std::vector<WCHAR> list(kListChars, 0);
  DWORD n = GetPrivateProfileStringW(section, nullptr, u"", list.data(), kListChars, iniPath_);
  return in_list(list, n, lu::view(key)) ? 1 : 0;
}

int CTzLuIni::write(const WCHAR* section, const WCHAR* key, const WCHAR* value) {
  return WritePrivateProfileStringW(section, key, value, iniPath_) ? 1 : 0;
}

int CTzLuIni::write_number(const WCHAR* section, const WCHAR* key, long long value) {
  return write(section, key, lu::number(value).c_str());
}

int CTzLuIni::read(const WCHAR* section, const WCHAR* key, WCHAR* value) const {
  if (!IsExistSectionKey(section, key)) return 0;
  GetPrivateProfileStringW(section, key, u"", value, kValueChars, iniPath_);
  return 1;
}

int CTzLuIni::read_text(const WCHAR* section, const WCHAR* key, WCHAR* out, int chars) const {
  std::vector<WCHAR> value(kValueChars, 0);
  if (!read(section, key, value.data())) return 0;
  lu::copy(out, lu::view(value.data()), static_cast<size_t>(chars));
  return 1;
}

int CTzLuIni::read_number(const WCHAR* section, const WCHAR* key, int* out) const {
  std::vector<WCHAR> value(kValueChars, 0);
  if (!out || !read(section, key, value.data())) return 0;
  *out = -1;
  if (!value[0]) return 1;
  int n = 0;
  if (!parse_number(lu::view(value.data()), n)) return 0;
  *out = n;
  return 1;
}

int CTzLuIni::SetSilent(int value) { return write_number(u"DriverInfo", u"Silent", value); }
int CTzLuIni::GetSilent(int* out) { return read_number(u"DriverInfo", u"Silent", out); }
int CTzLuIni::SetOS(int value) { return write_number(u"DriverInfo", u"OS", value); }
int CTzLuIni::GetOS(int* out) { return read_number(u"DriverInfo", u"OS", out); }
int CTzLuIni::SetDefaultPrinterW(int value) { return write_number(u"DriverInfo", u"DefaultPrinter", value); }
int CTzLuIni::GetDefaultPrinterW(int* out) { return read_number(u"DriverInfo", u"DefaultPrinter", out); }
int CTzLuIni::SetDriver(const WCHAR* text) { return write(u"DriverInfo", u"Driver", text ? text : u""); }
int CTzLuIni::SetPortMonitor(const WCHAR* text) { return write(u"DriverInfo", u"PortMonitor", text ? text : u""); }
int CTzLuIni::SetPortW(const WCHAR* text) { return write(u"DriverInfo", u"OutPort", text ? text : u""); }
int CTzLuIni::SetPrinterName(const WCHAR* text) { return write(u"DriverInfo", u"PrinterName", text ? text : u""); }

namespace {
template <size_t N>
int hand_out(int ok, WCHAR (&buffer)[N], const WCHAR** out) {
  if (ok && out) *out = buffer;
  return ok;
}
}  // namespace

int CTzLuIni::GetDriver(const WCHAR** out) {
  return hand_out(read_text(u"DriverInfo", u"Driver", driver_, kTextChars), driver_, out);
}
int CTzLuIni::GetPortMonitor(const WCHAR** out) {
  return hand_out(read_text(u"DriverInfo", u"PortMonitor", portMonitor_, kTextChars), portMonitor_, out);
}
int CTzLuIni::GetPort(const WCHAR** out) {
  return hand_out(read_text(u"DriverInfo", u"OutPort", port_, kTextChars), port_, out);
}
int CTzLuIni::GetPrinterName(const WCHAR** out) {
  return hand_out(read_text(u"DriverInfo", u"PrinterName", printerName_, kPrinterNameChars), printerName_, out);
}

int CTzLuIni::SetComment(const WCHAR* text) {
  // A profile value is one line: line breaks are kept as the text "\r\n".
  std::u16string s(lu::view(text));
  for (size_t at = 0; (at = s.find(u"\r\n", at)) != std::u16string::npos; at += 4) s.replace(at, 2, u"\\r\\n");
  return write(u"DriverInfo", u"Comment", s.c_str());
}

int CTzLuIni::GetComment(const WCHAR** out) {
  std::vector<WCHAR> value(kValueChars, 0);
  if (!read(u"DriverInfo", u"Comment", value.data())) return 0;
  std::u16string s(lu::view(value.data()));
  for (size_t at = 0; (at = s.find(u"\\r\\n", at)) != std::u16string::npos; at += 2) s.replace(at, 4, u"\r\n");
  lu::copy(comment_, s, kTextChars);
  if (out) *out = comment_;
  return 1;
}

int CTzLuIni::SetTcpipInfo(const _TZLU_TCPIP_INFO* info) {
  if (!info) return 0;
  const WCHAR* s = u"TCP/IP";
  int kind = TzLu_GetOS();
  if (kind == TZLU_OS_WIN95 || kind == TZLU_OS_WIN98) {
    if (!write(s, u"IPAddress", info->IPAddress)) return 0;
    if (info->Protocol != 1 && !write_number(s, u"Protocol", info->Protocol)) return 0;
    if (info->PortNumber != 9100 && !write_number(s, u"SvrPort", info->PortNumber)) return 0;
    if (info->Queue[0] && !write(s, u"PrtQName", info->Queue)) return 0;
    return 1;
  }
  if (kind != TZLU_OS_WIN2000 && kind != TZLU_OS_WIN64) return 0;
  if (info->IPAddress[0] && !write(s, u"IPAddress", info->IPAddress)) return 0;
  if (info->HostName[0] && !write(s, u"HostName", info->HostName)) return 0;
  if (info->Protocol != 2 && !write_number(s, u"Protocol", info->Protocol)) return 0;
  if (info->PortNumber != 515 && !write_number(s, u"PortNumber", info->PortNumber)) return 0;
  if (lu::view(info->Queue) != u"lp" && !write(s, u"Queue", info->Queue)) return 0;
  if (info->DoubleSpool != 1 && !write_number(s, u"Double Spool", info->DoubleSpool)) return 0;
  if (info->SNMPEnabled != 1 && !write_number(s, u"SNMP Enabled", info->SNMPEnabled)) return 0;
  // No community is implied: one that is given is always written.
  if (info->SNMPCommunity[0] && !write(s, u"SNMP Community", info->SNMPCommunity)) return 0;
  if (info->SNMPIndex != 1 && !write_number(s, u"SNMP Index", info->SNMPIndex)) return 0;
  if (info->HWAddress[0] && !write(s, u"HWAddress", info->HWAddress)) return 0;
  return 1;
}

int CTzLuIni::GetTcpipInfo(_TZLU_TCPIP_INFO* info) {
  if (!info) return 0;
  const WCHAR* s = u"TCP/IP";
  int kind = TzLu_GetOS();
  auto number = [&](const WCHAR* key, int32_t def, int32_t emptyValue, int32_t* out) {
    int v = 0;
    if (!read_number(s, key, &v)) v = def;
    else if (v == -1) v = emptyValue;
    *out = v;
  };
  auto text = [&](const WCHAR* key, const char16_t* def, WCHAR* out) {
    if (!read_text(s, key, out, TZLU_MAX_PATH)) lu::copy(out, def);
  };
  if (kind == TZLU_OS_WIN95 || kind == TZLU_OS_WIN98) {
    if (!read_text(s, u"IPAddress", info->IPAddress, TZLU_MAX_PATH)) return 0;
    number(u"Protocol", 1, 1, &info->Protocol);
    number(u"SvrPort", 9100, 9100, &info->PortNumber);
    text(u"PrtQName", u"", info->Queue);
    return 1;
  }
  if (kind != TZLU_OS_WIN2000 && kind != TZLU_OS_WIN64) return 0;
  text(u"IPAddress", u"", info->IPAddress);
  text(u"HostName", u"", info->HostName);
  number(u"Protocol", 2, -1, &info->Protocol);
  number(u"PortNumber", 515, -1, &info->PortNumber);
  text(u"Queue", u"lp", info->Queue);
  number(u"Double Spool", 1, -1, &info->DoubleSpool);
  number(u"SNMP Enabled", 1, -1, &info->SNMPEnabled);
  text(u"SNMP Community", u"", info->SNMPCommunity);
  number(u"SNMP Index", 1, -1, &info->SNMPIndex);
  text(u"HWAddress", u"", info->HWAddress);
  return info->IPAddress[0] || info->HostName[0] ? 1 : 0;
}

int CTzLuIni::SetFileSizeInfo(const _TZLU_FILESIZE_INFO* info) {
  if (!info) return 0;
  for (int entry : kFileInfoOrder) {
    DWORD v = info->Size[entry];
    if (v && !write_number(u"FileInfo", kFileInfoKeys[entry], v)) return 0;
  }
  return 1;
}

int CTzLuIni::GetFileSizeInfo(_TZLU_FILESIZE_INFO* info) {
  if (!info) return 0;
  for (int i = 0; i < TZLU_FILESIZE_COUNT; ++i) {
    if (!kFileInfoKeys[i]) continue;
    int v = 0;
    info->Size[i] = read_number(u"FileInfo", kFileInfoKeys[i], &v) && v > 0 ? static_cast<DWORD>(v) : 0;
  }
  return 1;
}

int CTzLuIni::SetProfileInfo(const _TZLU_PROFILE_INFO* info) {
  if (!info) return 0;
  const WCHAR* values[4] = {info->DefaultMonitor, info->DefaultImage, info->PreferenceMonitor, info->PreferenceImage};
  for (int i = 0; i < 4; ++i)
    if (values[i][0] && !write(u"ProfileInfo", kProfileKeys[i], values[i])) return 0;
  return 1;
}

int CTzLuIni::GetProfileInfo(_TZLU_PROFILE_INFO* info) {
  if (!info) return 0;
  WCHAR* values[4] = {info->DefaultMonitor, info->DefaultImage, info->PreferenceMonitor, info->PreferenceImage};
  for (int i = 0; i < 4; ++i)
    if (!read_text(u"ProfileInfo", kProfileKeys[i], values[i], TZLU_MAX_PATH)) values[i][0] = 0;
  return 1;
}

int CTzLuIni::SetFavoriteInfo(int index, const TZLU_FAVORITE_INFO* info) {
  if (!info || index < 0) return 0;
  std::u16string section = numbered("Favorite%02d", index + 1);
  const DWORD v[4] = {info->Favorite, info->DevMode, info->PaperMargin, info->SpecialPage};
  for (int i = 0; i < 4; ++i)
    if (v[i] && !write_number(section.c_str(), kFavoriteKeys[i], v[i])) return 0;
  return 1;
}

int CTzLuIni::GetFavoriteInfo(int index, TZLU_FAVORITE_INFO* info) {
  if (!info || index < 0) return 0;
  std::u16string section = numbered("Favorite%02d", index + 1);
  DWORD* v[4] = {&info->Favorite, &info->DevMode, &info->PaperMargin, &info->SpecialPage};
  for (int i = 0; i < 4; ++i) {
    int n = 0;
    *v[i] = read_number(section.c_str(), kFavoriteKeys[i], &n) && n > 0 ? static_cast<DWORD>(n) : 0;
  }
  return 1;
}

int CTzLuIni::SetUserSettingInfo(int index, const TZLU_USERSETTING_INFO* info) {
  if (!info || index < 0) return 0;
  std::u16string section = numbered("UserSetting%02d", index + 1);
  const DWORD v[4] = {info->UserSetting, info->DevMode, info->PrinterData, info->Font};
  for (int i = 0; i < 4; ++i)
    if (v[i] && !write_number(section.c_str(), kUserSettingKeys[i], v[i])) return 0;
  return 1;
}

int CTzLuIni::GetUserSettingInfo(int index, TZLU_USERSETTING_INFO* info) {
  if (!info || index < 0) return 0;
  std::u16string section = numbered("UserSetting%02d", index + 1);
  DWORD* v[4] = {&info->UserSetting, &info->DevMode, &info->PrinterData, &info->Font};
  for (int i = 0; i < 4; ++i) {
    int n = 0;
    *v[i] = read_number(section.c_str(), kUserSettingKeys[i], &n) && n > 0 ? static_cast<DWORD>(n) : 0;
  }
  return 1;
}

int CTzLuIni::count_sections(const WCHAR* format) const {
  std::string f = lu::utf8(lu::view(format));
  int n = 0;
  while (n < 99 && IsExistSection(numbered(f.c_str(), n + 1).c_str())) ++n;
  return n;
}

int CTzLuIni::GetFavoriteInfoNum(int* count) const {
  if (count) *count = count_sections(u"Favorite%02d");
  return 1;
}

int CTzLuIni::GetUserSettingInfoNum(int* count) const {
  if (count) *count = count_sections(u"UserSetting%02d");
  return 1;
}
