// Stand-in for the uninstall library the plug-in updates drivers through.
// IsExistPrinterDriver answers from the spooler's installed drivers: the
// driver the section names for the PDL is installed (value 1) or not (0).
// UpdatePrinterDriver changes nothing: each call is a line of
// "<root>/pelunsetup.log" and its result is the one "<root>/pelunsetup.ini"
// names for the PDL ("[Results]" PDL=NUMBER, decimal or 0x hexadecimal;
// "*" for any other PDL; none: 0).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winprofile.h"
#include "platform/winspool.h"

namespace {

std::string narrow(const WCHAR* text) {
  std::string out;
  if (text) pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

void log_call(const std::string& line) {
  const std::string path = pel::root_folder() + "/pelunsetup.log";
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::u16string profile(const WCHAR* section, const WCHAR* key, const std::u16string& file) {
  WCHAR buffer[1024];
  const DWORD n = GetPrivateProfileStringW(section, key, u"", buffer, 1024, file.c_str());
  return std::u16string(buffer, n);
}

LONG chosen_result(const WCHAR* pdl) {
  std::u16string file;
  pel::utf8_to_utf16(pel::root_folder() + "/pelunsetup.ini", file);
  std::u16string text = profile(u"Results", pdl && *pdl ? pdl : u"(empty)", file);
  if (text.empty()) text = profile(u"Results", u"*", file);
  std::string value;
  pel::utf16_to_utf8(text, value);
  if (value.empty()) return 0;
  return static_cast<LONG>(static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 0)));
}

bool driver_installed(const std::u16string& name) {
  DWORD needed = 0, count = 0;
  EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  const auto* drivers = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (drivers[i].pName && name == std::u16string(drivers[i].pName)) return true;
  return false;
}

}  // namespace

PEL_EXPORT BOOL IsExistPrinterDriver(LPCWSTR driverIni, LPCWSTR section, LPCWSTR pdl, int32_t* value) {
  if (!driverIni || !section || !pdl || !value) return FALSE;
  const std::u16string name = profile(section, pdl, driverIni);
  *value = !name.empty() && driver_installed(name) ? 1 : 0;
  log_call("IsExistPrinterDriver [" + narrow(section) + "] " + narrow(pdl) + " -> " + std::to_string(*value));
  return TRUE;
}

PEL_EXPORT LONG UpdatePrinterDriver(LPCWSTR driverIni, LPCWSTR section, LPCWSTR pdl, int32_t value, int32_t* out) {
  const LONG result = chosen_result(pdl);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
  log_call("UpdatePrinterDriver [" + narrow(section) + "] " + narrow(pdl) + " " + std::to_string(value) + " -> " +
           hex + (driverIni ? "" : " (no driver INI)"));
  if (out) *out = 0;
  return result;
}
