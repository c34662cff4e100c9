#include <strings.h>
#include <sys/stat.h>

#include <lcms2.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "platform/icm.h"
#include "platform/regtypes.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "service_gate.h"

// Little CMS opened at the first profile checked: the spooler's other users
// (every setup tool) never check one and need not map it.
#include "platform/lazylib.h"
#define cmsOpenProfileFromFile(...) PEL_LAZY("liblcms2.so.2", cmsOpenProfileFromFile)(__VA_ARGS__)
#define cmsOpenProfileFromMem(...) PEL_LAZY("liblcms2.so.2", cmsOpenProfileFromMem)(__VA_ARGS__)
#define cmsCloseProfile(...) PEL_LAZY("liblcms2.so.2", cmsCloseProfile)(__VA_ARGS__)

namespace {

constexpr const char16_t* kKey = u"ColorProfiles";
constexpr const char16_t* kValue = u"Associated";

BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

bool local(LPCWSTR machine) { return !machine || !machine[0]; }

std::string color_folder() { return pel::SpoolStore::folder() + "/drivers/color"; }

// Only a profile the colour engine can open is installed.
bool is_profile(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return false;
  cmsCloseProfile(profile);
  return true;
}

// The profile's file name: what follows the last separator.
bool profile_name(LPCWSTR profile, std::u16string& name) {
  if (!profile) return false;
  name = profile;
  const size_t cut = name.find_last_of(u"/\\");
  if (cut != std::u16string::npos) name.erase(0, cut + 1);
  return !name.empty() && name != u"." && name != u"..";
}

std::u16string installed_path(const std::u16string& name) {
  std::u16string folder;
  pel::utf8_to_utf16(color_folder(), folder);
  return folder + u"/" + name;
}

// The names a printer's data lists; false when the printer cannot be read.
bool associated(HANDLE printer, std::vector<std::u16string>& names) {
  names.clear();
  DWORD type = 0, need = 0;
  std::vector<BYTE> data(4096);
  DWORD rc = GetPrinterDataExW(printer, kKey, kValue, &type, data.data(), static_cast<DWORD>(data.size()), &need);
  if (rc == ERROR_MORE_DATA) {
    data.resize(need);
    rc = GetPrinterDataExW(printer, kKey, kValue, &type, data.data(), need, &need);
  }
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS || type != REG_MULTI_SZ) return false;
  std::u16string text(reinterpret_cast<const char16_t*>(data.data()), need / 2);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(u'\0', at);
    if (end == std::u16string::npos) end = text.size();
    if (end > at) names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool same_name(const std::u16string& a, const std::u16string& b) {
  std::string x, y;
  pel::utf16_to_utf8(a, x);
  pel::utf16_to_utf8(b, y);
  return strcasecmp(x.c_str(), y.c_str()) == 0;
}

BOOL change_association(LPCWSTR machine, LPCWSTR profile, LPCWSTR device, bool add) {
  if (!pel::spool::spooler_up()) return FALSE;
  std::u16string name;
  if (!local(machine) || !device || !profile_name(profile, name)) return fail(ERROR_INVALID_PARAMETER);
  if (add && GetFileAttributesW(reinterpret_cast<LPCWSTR>(installed_path(name).c_str())) == INVALID_FILE_ATTRIBUTES)
    return fail(ERROR_FILE_NOT_FOUND);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(device, &printer, &defaults)) return FALSE;
  std::vector<std::u16string> names;
  BOOL ok = associated(printer, names);
  if (ok) {
    std::vector<std::u16string> kept;
    for (const std::u16string& n : names)
      if (!same_name(n, name)) kept.push_back(n);
    if (add) kept.push_back(name);
    std::u16string text;
    for (const std::u16string& n : kept) text += n + u'\0';
    text += u'\0';
    DWORD rc = SetPrinterDataExW(printer, kKey, kValue, REG_MULTI_SZ,
                                 reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size() * 2));
    ok = rc == ERROR_SUCCESS ? TRUE : fail(rc);
  } else {
    SetLastError(ERROR_INVALID_DATA);
  }
  ClosePrinter(printer);
  return ok;
}

}  // namespace

BOOL GetColorDirectoryW(LPCWSTR machine, WCHAR* buffer, DWORD* size) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!local(machine) || !size) return fail(ERROR_INVALID_PARAMETER);
  std::u16string folder;
  pel::utf8_to_utf16(color_folder(), folder);
  // Always there on Windows: programs copy profiles into it unasked.
  std::error_code ec;
  std::filesystem::create_directories(color_folder(), ec);
  const DWORD need = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
  if (!buffer || *size < need) {
    *size = need;
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, folder.c_str(), need);
  *size = need;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profile) {
  if (!pel::spool::spooler_up()) return FALSE;
  std::u16string name;
  if (!local(machine) || !profile_name(profile, name)) return fail(ERROR_INVALID_PARAMETER);
  std::string source;
  pel::utf16_to_utf8(std::u16string(profile), source);
  for (char& c : source)
    if (c == '\\') c = '/';
  struct stat st;
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(ERROR_FILE_NOT_FOUND);
  if (!is_profile(source)) return fail(ERROR_INVALID_DATA);
  const std::string folder = color_folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return fail(ERROR_ACCESS_DENIED);
  const std::u16string target = installed_path(name);
  return CopyFileW(profile, reinterpret_cast<LPCWSTR>(target.c_str()), FALSE);
}

HPROFILE OpenColorProfileW(PROFILE* profile, DWORD access, DWORD, DWORD creation) {
  if (!profile || !profile->pProfileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((profile->dwType != PROFILE_FILENAME && profile->dwType != PROFILE_MEMBUFFER) || access != PROFILE_READ ||
      creation != OPEN_EXISTING) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (profile->dwType == PROFILE_MEMBUFFER) {
    cmsHPROFILE opened = cmsOpenProfileFromMem(profile->pProfileData, profile->cbDataSize);
    if (!opened) SetLastError(ERROR_INVALID_DATA);
    return opened;
  }
  std::string path;
  pel::utf16_to_utf8(std::u16string(static_cast<const char16_t*>(profile->pProfileData)), path);
  for (char& c : path)
    if (c == '\\') c = '/';
  // stat first: a FIFO or a device under the name is never opened.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  cmsHPROFILE opened = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!opened) SetLastError(ERROR_INVALID_DATA);
  return opened;
}

BOOL CloseColorProfile(HPROFILE profile) {
  if (!profile) return fail(ERROR_INVALID_HANDLE);
  return cmsCloseProfile(profile) ? TRUE : FALSE;
}

BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profile, BOOL remove) {
  if (!pel::spool::spooler_up()) return FALSE;
  std::u16string name;
  if (!local(machine) || !profile_name(profile, name)) return fail(ERROR_INVALID_PARAMETER);
  const std::u16string path = installed_path(name);
  if (GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) == INVALID_FILE_ATTRIBUTES)
    return fail(ERROR_FILE_NOT_FOUND);
  if (remove) return DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return change_association(machine, profile, device, true);
}

BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device) {
  return change_association(machine, profile, device, false);
}
