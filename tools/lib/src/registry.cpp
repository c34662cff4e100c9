// Registry values, recursive deletion and the driver settings' keys.
#include <string>
#include <vector>

#include "lu/registry.h"
#include "lu/state.h"
#include "platform/regtypes.h"
#include "platform/winerror.h"
#include "wide.h"

namespace {

int result(LONG rc) {
  if (rc == ERROR_SUCCESS) return 1;
  SetLastError(static_cast<DWORD>(rc));
  return 0;
}

// Closes a key and keeps the error of the step that failed before it.
void close_keeping_error(HKEY key) {
  DWORD err = GetLastError();
  RegCloseKey(key);
  SetLastError(err);
}

std::u16string with(const char16_t* format, std::u16string_view value) { return lu::format1(format, value); }

bool empty(const WCHAR* s) { return !s || !s[0]; }

// Opens (create: or creates) the subkey of a setter, or the root itself for
// an empty subkey.
LONG open_for_set(HKEY root, const WCHAR* subkey, HKEY* key, bool& own) {
  own = !empty(subkey);
  if (!own) {
    *key = root;
    return ERROR_SUCCESS;
  }
  return RegCreateKeyExW(root, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key, nullptr);
}

int set_value(HKEY root, const WCHAR* subkey, const WCHAR* name, DWORD type, const BYTE* data, DWORD bytes) {
  HKEY key = nullptr;
  bool own = false;
  LONG rc = open_for_set(root, subkey, &key, own);
  if (rc != ERROR_SUCCESS) return result(rc);
  rc = RegSetValueExW(key, name, 0, type, data, bytes);
  if (own) RegCloseKey(key);
  return result(rc);
}

int open_created(HKEY root, const std::u16string& path, HKEY* out) {
  return result(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, out, nullptr));
}

}  // namespace

const WCHAR* TzLu_GetEnvironment(int osKind) {
  switch (osKind) {
    case TZLU_OS_WIN95:
    case TZLU_OS_WIN98:
      return u"Windows 4.0\\Drivers";
    case TZLU_OS_NT40:
      return u"Windows NT x86\\Drivers\\Version-2";
    case TZLU_OS_WIN2000:
      return u"Windows NT x86\\Drivers\\Version-3";
    default:
      return u"Windows x64\\Drivers\\Version-3";
  }
}

int TzLu_GetRegString(HKEY root, const WCHAR* subkey, const WCHAR* name, WCHAR* out, DWORD size) {
  if (!out || size < sizeof(WCHAR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return result(rc);
  DWORD bytes = size, type = 0;
  rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return result(rc);
  // A value that fills the buffer without a terminator of its own is too
  // long for it: callers would read past its end.
  size_t chars = bytes / sizeof(WCHAR);
  if (chars > 0 && out[chars - 1] == 0) return 1;
  if (chars < size / sizeof(WCHAR)) {
    out[chars] = 0;
    return 1;
  }
  out[size / sizeof(WCHAR) - 1] = 0;
  SetLastError(ERROR_MORE_DATA);
  return 0;
}

int TzLu_GetRegDword(HKEY root, const WCHAR* subkey, const WCHAR* name, DWORD* out) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return result(rc);
  DWORD bytes = sizeof(DWORD), type = 0;
  rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
  RegCloseKey(key);
  return result(rc);
}

int TzLu_SetRegData(HKEY root, const WCHAR* subkey, const WCHAR* name, const BYTE* data, DWORD count) {
  return set_value(root, subkey, name, REG_BINARY, data, count);
}

int TzLu_SetRegString(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* text) {
  DWORD bytes = static_cast<DWORD>((lu::len(text) + 1) * sizeof(WCHAR));
  return set_value(root, subkey, name, REG_SZ, reinterpret_cast<const BYTE*>(text ? text : u""), bytes);
}

int TzLu_SetRegDword(HKEY root, const WCHAR* subkey, const WCHAR* name, DWORD value) {
  return set_value(root, subkey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

int TzLu_IsExistRegKey(HKEY root, const WCHAR* subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  RegCloseKey(key);
  return 1;
}

int TzLu_IsExistReg(HKEY root, const WCHAR* subkey) {
  if (!root || empty(subkey)) return 0;
  return TzLu_IsExistRegKey(root, subkey);
}

int TzLu_IsExistRegValue(HKEY root, const WCHAR* subkey, const WCHAR* name) {
  HKEY key = nullptr;
  if (!name || RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
    return 0;
  int found = 0;
  for (DWORD i = 0; !found; ++i) {
    WCHAR value[TZLU_MAX_PATH];
    DWORD chars = TZLU_MAX_PATH;
    if (RegEnumValueW(key, i, value, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    found = lu::same_nocase(std::u16string_view(value, chars), lu::view(name)) ? 1 : 0;
  }
  RegCloseKey(key);
  return found;
}

int TzLu_DelRegValue(HKEY root, const WCHAR* subkey, const WCHAR* name) {
  if (!TzLu_IsExistRegValue(root, subkey, name)) return 1;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key);
  if (rc != ERROR_SUCCESS) return result(rc);
  rc = RegDeleteValueW(key, name);
  RegCloseKey(key);
  return result(rc);
}

int TzLu_DelRegKey(HKEY root, const WCHAR* subkey) {
  if (!TzLu_IsExistRegKey(root, subkey)) return 1;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, subkey, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key);
  if (rc != ERROR_SUCCESS) return result(rc);
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    WCHAR name[TZLU_MAX_PATH];
    DWORD chars = TZLU_MAX_PATH;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, chars);
  }
  for (const auto& child : children) {
    if (!TzLu_DelRegKey(key, child.c_str())) {
      close_keeping_error(key);
      return 0;
    }
  }
  RegCloseKey(key);
  return result(RegDeleteKeyW(root, subkey));
}

int TzLu_OpenRegDriver(const WCHAR* subkey, HKEY* out, int) {
  if (!out) return 0;
  *out = nullptr;
  HKEY env = nullptr;
  std::u16string path = with(TZLU_REG_ENVIRONMENTS, TzLu_GetEnvironment(TzLu_GetOS()));
  LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &env);
  if (rc != ERROR_SUCCESS) return result(rc);
  rc = RegOpenKeyExW(env, subkey, 0, KEY_ALL_ACCESS, out);
  close_keeping_error(env);
  return result(rc);
}

int TzLu_OpenRegCurrentPrinter(HKEY* out) {
  if (!out) return 0;
  *out = nullptr;
  return result(RegOpenKeyExW(HKEY_CURRENT_USER, TZLU_REG_DEVMODEPERUSER, 0, KEY_ALL_ACCESS, out));
}

int TzLu_OpenRegTzDriver(HKEY root, const WCHAR* name, HKEY* out) {
  return TzLu_OpenRegTzDriver(root, name, out, 0);
}

int TzLu_OpenRegTzDriver(HKEY root, const WCHAR* name, HKEY* out, int partnerBrand) {
  if (!out || !name) return 0;
  return open_created(root, with(partnerBrand ? TZLU_REG_PARTNER_PRODUCT : TZLU_REG_MAKER_PRODUCT, lu::view(name)), out);
}

int TzLu_OpenRegQrl2Driver(const WCHAR* subkey, HKEY* out, int partnerBrand) {
  if (!out) return 0;
  *out = nullptr;
  HKEY base = nullptr;
  if (!open_created(HKEY_LOCAL_MACHINE, partnerBrand ? TZLU_REG_QRL2_PARTNER : TZLU_REG_QRL2_MAKER, &base)) return 0;
  int ok = open_created(base, std::u16string(lu::view(subkey)), out);
  close_keeping_error(base);
  return ok;
}

int TzLu_OpenRegPrinter(const WCHAR* printer, HKEY* out) {
  if (!out) return 0;
  *out = nullptr;
  if (empty(printer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The spooler keys a connection name with commas for its backslashes.
  std::u16string name(lu::view(printer));
  for (auto& c : name)
    if (c == u'\\') c = u',';
  HKEY printers = nullptr;
  LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, TZLU_REG_PRINTERS, 0, KEY_ALL_ACCESS, &printers);
  if (rc != ERROR_SUCCESS) return result(rc);
  rc = RegOpenKeyExW(printers, name.c_str(), 0, KEY_ALL_ACCESS, out);
  close_keeping_error(printers);
  return result(rc);
}

int TzLu_OpenRegPrinterDriverData(const WCHAR* printer, HKEY* out) {
  if (!out) return 0;
  *out = nullptr;
  HKEY key = nullptr;
  if (!TzLu_OpenRegPrinter(printer, &key)) return 0;
  LONG rc = RegOpenKeyExW(key, TZLU_REG_PRINTERDRIVERDATA, 0, KEY_ALL_ACCESS, out);
  close_keeping_error(key);
  return result(rc);
}

int TzLu_OpenRegPrinterCustomSize(const WCHAR*, HKEY* out) {
  if (!out) return 0;
  *out = nullptr;
  return result(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TZLU_REG_FORMS, 0, KEY_ALL_ACCESS, out));
}

int TzLu_GetPrnID(const WCHAR* printer, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  HKEY key = nullptr;
  if (!TzLu_OpenRegPrinterDriverData(printer, &key)) return 1;
  DWORD bytes = 0, type = 0;
  LONG rc = RegQueryValueExW(key, TZLU_VAL_PRNID, nullptr, &type, nullptr, &bytes);
  if (rc == ERROR_FILE_NOT_FOUND) {
    RegCloseKey(key);
    return 1;
  }
  // Two characters a byte must fit the caller's path buffer.
  std::vector<BYTE> data(bytes);
  if (rc == ERROR_SUCCESS && bytes * 2 < static_cast<DWORD>(TZLU_MAX_PATH))
    rc = RegQueryValueExW(key, TZLU_VAL_PRNID, nullptr, &type, data.data(), &bytes);
  else if (rc == ERROR_SUCCESS)
    rc = ERROR_MORE_DATA;
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return result(rc);
  static const char16_t hex[] = u"0123456789ABCDEF";
  for (DWORD i = 0; i < bytes; ++i) {
    out[2 * i] = hex[data[i] >> 4];
    out[2 * i + 1] = hex[data[i] & 15];
  }
  out[2 * bytes] = 0;
  return 1;
}

int TzLu_GetPrnIDReg(const WCHAR* printer, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  HKEY key = nullptr;
  if (!TzLu_OpenRegPrinterDriverData(printer, &key)) return 1;
  int ok = TzLu_GetRegString(key, u"", TZLU_VAL_USERENTRYSUBPATH, out, TZLU_MAX_PATH * sizeof(WCHAR));
  DWORD err = GetLastError();
  RegCloseKey(key);
  if (!ok && err == ERROR_FILE_NOT_FOUND) {
    out[0] = 0;
    return 1;
  }
  SetLastError(err);
  return ok;
}

namespace {

int open_prnid(const WCHAR* printer, HKEY* out, const char16_t* format) {
  if (!out) return 0;
  *out = nullptr;
  WCHAR id[TZLU_MAX_PATH];
  if (!TzLu_GetPrnID(printer, id) || !id[0]) return 0;
  return open_created(HKEY_CURRENT_USER, with(format, lu::view(id)), out);
}

}  // namespace

int TzLu_OpenRegPrnID(const WCHAR* printer, HKEY* out, int partnerBrand) {
  return open_prnid(printer, out, partnerBrand ? TZLU_REG_PRNID_PARTNER : TZLU_REG_PRNID_MAKER);
}

int TzLu_OpenRegPrnID_Zelfax(const WCHAR* printer, HKEY* out, int partnerBrand) {
  return open_prnid(printer, out, partnerBrand ? TZLU_REG_ZELFAX_PARTNER : TZLU_REG_ZELFAX_MAKER);
}

int TzLu_OpenRegPrnID_iVqr(const WCHAR* printer, HKEY* out, int) {
  if (!out) return 0;
  *out = nullptr;
  WCHAR path[TZLU_MAX_PATH];
  if (!TzLu_GetPrnIDReg(printer, path) || !path[0]) return 0;
  return open_created(HKEY_CURRENT_USER, std::u16string(lu::view(path)), out);
}

int TzLu_OpenRegUser_iVqr(HKEY* out, int partnerBrand) {
  if (!out) return 0;
  *out = nullptr;
  return open_created(HKEY_CURRENT_USER, partnerBrand ? TZLU_REG_IVQR_PARTNER : TZLU_REG_IVQR_MAKER, out);
}
