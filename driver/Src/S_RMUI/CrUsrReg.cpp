#include "CrUsrReg.h"

#include <cstring>
#include <string>
#include <vector>

#include "PRNID.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzRegdat.h"
#include "TzSecret.h"
#include "platform/codepage.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

struct UserField {
  WORD item, type, offset, size;
};
// The printer-data items each user owns, at their place in USERSETTINGINFO.
constexpr UserField kFields[] = {
    {4638, 6, 396, 66}, {4650, 6, 462, 66}, {4636, 6, 528, 26}, {4653, 6, 554, 82}, {4655, 6, 636, 66},
    {4657, 8, 702, 1},  {4659, 1, 704, 4},  {4661, 1, 708, 4},  {4663, 1, 712, 4},  {4648, 3, 716, 2},
    {4664, 6, 718, 66}, {4665, 6, 784, 82}, {4666, 6, 866, 66},
};

CRUSRREG_MODELDATA g_model{};

BYTE* Bytes(USERSETTINGINFO* r) { return reinterpret_cast<BYTE*>(r); }
const BYTE* Bytes(const USERSETTINGINFO* r) { return reinterpret_cast<const BYTE*>(r); }

size_t WideLen(const WCHAR* s, size_t max = SIZE_MAX) {
  size_t n = 0;
  while (s && n < max && s[n]) ++n;
  return n;
}

// The key path of the printer with an optional sub-key; 1, 0 (no identity
// when create is false, or a failure) or -1 (no model data).
int PrinterKeyPath(HANDLE printer, const WCHAR* subKey, bool create, WCHAR* out, DWORD maxChars,
                   WCHAR* baseOut = nullptr) {
  if (!printer || !g_model.registryBase) return -1;
  WCHAR base[CRUSRREG_PATH_CHARS] = {};
  if (!g_model.registryBase(printer, base, CRUSRREG_PATH_CHARS)) return -1;
  base[CRUSRREG_PATH_CHARS - 1] = 0;
  BYTE id[16];
  if (!PRNID_Read(printer, id)) {
    if (!create || !PRNID_Create(printer, id) || !PRNID_Store(printer, id) || !PRNID_Read(printer, id)) return 0;
  }
  if (baseOut) memcpy(baseOut, base, sizeof base);
  return CrUsrReg_MakeKeyPath(base, id, subKey, out, maxChars);
}

bool ReadStamp(HKEY key, DWORD* stamp) {
  DWORD type = 0, bytes = sizeof *stamp;
  return RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(stamp), &bytes) == ERROR_SUCCESS &&
         bytes == sizeof *stamp;
}

LONG DeleteTree(HKEY parent, const WCHAR* name) {
  HKEY key = nullptr;
  LONG r = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  for (;;) {
    WCHAR sub[CRUSRREG_PATH_CHARS];
    DWORD chars = CRUSRREG_PATH_CHARS;
    if (RegEnumKeyExW(key, 0, sub, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (DeleteTree(key, sub) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name);
}

std::u16string TrimSlash(const WCHAR* base) {
  std::u16string b(base);
  while (!b.empty() && b.back() == u'\\') b.pop_back();
  return b;
}

}  // namespace

void CrUsrReg_SetModelData(const CRUSRREG_MODELDATA* data) { g_model = data ? *data : CRUSRREG_MODELDATA{}; }

int CrUsrReg_MakeKeyPath(const WCHAR* base, const BYTE id[16], const WCHAR* subKey, WCHAR* out, DWORD maxChars) {
  if (!base || !id || !out || maxChars == 0) return 0;
  std::u16string path(base);
  if (path.size() < 227) {
    WCHAR hex[33];
    PRNID_ToHex(id, hex, 33);
    path += hex;
    if (subKey) {
      std::u16string withSub = path + u"\\" + subKey;
      if (withSub.size() < CRUSRREG_PATH_CHARS) path = withSub;
    }
  }
  if (path.size() >= maxChars || path.size() >= CRUSRREG_PATH_CHARS) return 0;
  memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

int CrUsrReg_GetKeyPath(HANDLE printer, WCHAR* out, DWORD maxChars) {
  return PrinterKeyPath(printer, nullptr, false, out, maxChars) == 1;
}

int CrUsrReg_QueryValue(HANDLE printer, void* buffer, DWORD* size, DWORD* type, const WCHAR* subKey,
                        const WCHAR* name) {
  if (!buffer || !size) return 1;
  WCHAR path[CRUSRREG_PATH_CHARS];
  const int p = PrinterKeyPath(printer, subKey, false, path, CRUSRREG_PATH_CHARS);
  if (p < 0) return -1;
  if (p == 0) return 1;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  DWORD t = 0, bytes = *size;
  const LONG r = RegQueryValueExW(key, name, nullptr, &t, static_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return 1;  // missing, or larger than the caller's buffer
  *size = bytes;
  if (type) *type = t;
  return 0;
}

int CrUsrReg_HasUserSettings(HANDLE printer) {
  USERSETTINGINFO record;
  DWORD size = sizeof record;
  return CrUsrReg_QueryValue(printer, &record, &size, nullptr, nullptr, u"UserSettingInfo") == 0;
}

int CrUsrReg_SetValue(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* subKey,
                      const WCHAR* name) {
  if (!printer || (!data && size)) return 0;
  WCHAR path[CRUSRREG_PATH_CHARS], base[CRUSRREG_PATH_CHARS];
  if (PrinterKeyPath(printer, subKey, true, path, CRUSRREG_PATH_CHARS, base) != 1) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return 0;
    CrUsrReg_PurgeKeys(nullptr, base);
  }
  const LONG r = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return 0;

  WCHAR own[CRUSRREG_PATH_CHARS];
  if (PrinterKeyPath(printer, nullptr, false, own, CRUSRREG_PATH_CHARS) != 1) return 0;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, own, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  DWORD stamp = 0;
  int ok = ReadStamp(key, &stamp);
  if (!ok) {
    void* info = tzRegdat_GetPrinterInfo(printer, 4);
    if (info) stamp = static_cast<PRINTER_INFO_4W*>(info)->Attributes;
    else if ((info = tzRegdat_GetPrinterInfo(printer, 5))) stamp = static_cast<PRINTER_INFO_5W*>(info)->Attributes;
    ok = info && RegSetValueExW(key, u"", 0, REG_BINARY, reinterpret_cast<BYTE*>(&stamp), 4) == ERROR_SUCCESS;
    tzRegdat_FreeBuffer(info);
  }
  RegCloseKey(key);
  return ok;
}

int CrUsrReg_InitUserSettingInfo(USERSETTINGINFO* record) {
  if (!record) return 0;
  record->sizeA = 320;
  record->sizeB = 536;
  BYTE* b = Bytes(record);
  for (const UserField& f : kFields) {
    if (f.type == 6) memset(b + f.offset, 0, f.size);
  }
  WCHAR text[33] = {};
  HMODULE res = TzPD_GetResourceModule();
  if (res) LoadStringW(res, 5052, text, 33);
  memcpy(b + 396, text, sizeof text);
  b[702] = 0;
  const DWORD one = 1;
  for (WORD off : {704, 708, 712}) memcpy(b + off, &one, 4);
  const WORD zero = 0;
  memcpy(b + 716, &zero, 2);
  return 1;
}

int CrUsrReg_DefaultsFromDataFile(HANDLE printer, USERSETTINGINFO* out) {
  if (!printer || !out || !g_model.itemDefault) return 0;
  out->sizeA = 320;
  out->sizeB = 536;
  BYTE* b = Bytes(out);
  for (const UserField& f : kFields) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    const WORD r = g_model.itemDefault(printer, f.item, &type, &size, &cell);
    if (r == 2) continue;
    if (r != 0) return 0;
    if (f.type == 6) {
      const WCHAR* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
      const size_t chars = f.size / sizeof(WCHAR);
      const size_t n = WideLen(text, chars - 1);
      memset(b + f.offset, 0, f.size);
      if (n) memcpy(b + f.offset, text, n * sizeof(WCHAR));
    } else {
      memcpy(b + f.offset, &cell, f.size);
    }
  }
  return 1;
}

int CrUsrReg_UpgradeUserSettingInfo(const USERSETTINGINFO* stored, USERSETTINGINFO* out) {
  if (!stored || !out) return 0;
  if (stored->version != 1 && stored->version != 2) return 0;
  memcpy(out, stored, sizeof *out);
  if (stored->version == 2) return 1;
  WCHAR plain[41] = {};
  memcpy(plain, Bytes(stored) + 554, 80);
  if (!plain[0]) return 1;  // no secret: nothing to encode, nothing to lose
  WCHAR* encoded = nullptr;
  if (!tzLib_ConvertSecretText(1, plain, &encoded)) return 0;
  const size_t n = WideLen(encoded);
  // An encoded text that does not fit is dropped rather than cut or kept in
  // the clear; the rest of the user's settings still comes through.
  memset(Bytes(out) + 554, 0, 82);
  if (n < 41) memcpy(Bytes(out) + 554, encoded, n * sizeof(WCHAR));
  psmem_memfree(encoded, __FILE__, __LINE__);
  return 1;
}

int CrUsrReg_GetUserSettingInfo(HANDLE printer, USERSETTINGINFO* out) {
  if (!out) return 0;
  USERSETTINGINFO stored{};
  DWORD size = sizeof stored;
  const int r = CrUsrReg_QueryValue(printer, &stored, &size, nullptr, nullptr, u"UserSettingInfo");
  if (r < 0) return 0;
  CrUsrReg_InitUserSettingInfo(out);
  if (r == 0 && (size != sizeof stored || !CrUsrReg_UpgradeUserSettingInfo(&stored, out)))
    CrUsrReg_InitUserSettingInfo(out);
  return 1;
}

int CrUsrReg_SaveUserSettingInfo(HANDLE printer, USERSETTINGINFO* record, int mode) {
  if (!printer || !record || mode < 0 || mode > 2) return 0;
  if (mode != 0) {
    USERSETTINGINFO stored{};
    DWORD size = sizeof stored;
    const int r = CrUsrReg_QueryValue(printer, &stored, &size, nullptr, nullptr, u"UserSettingInfo");
    if (r < 0) return 0;
    if (r == 0 && stored.version != 2) {
      USERSETTINGINFO defaults{};
      if (!CrUsrReg_DefaultsFromDataFile(printer, &defaults)) return 0;
    } else if (r == 0 && size == sizeof stored) {
      if (mode == 1) {
        const size_t a = record->sizeA <= sizeof record->sectionA ? record->sizeA : sizeof record->sectionA;
        memcpy(record->sectionA, stored.sectionA, a);
        memcpy(Bytes(record) + 718, Bytes(&stored) + 718, 932 - 718);
      } else {
        const size_t b = record->sizeB <= sizeof record->sectionB ? record->sizeB : sizeof record->sectionB;
        memcpy(record->sectionB, stored.sectionB, b);
      }
    }
  }
  return CrUsrReg_SetValue(printer, record, sizeof *record, REG_BINARY, nullptr, u"UserSettingInfo");
}

int CrUsrReg_BuildUserSettingInfo(HANDLE printer, void* printerData, USERSETTINGINFO* out) {
  if (!printerData || !out) return 0;
  memset(out, 0, sizeof *out);
  out->version = 2;
  BYTE* b = Bytes(out);
  const WORD heads[3] = {5394, 5403, 4625};
  for (int i = 0; i < 3; ++i) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(heads[i], nullptr, printerData, &type, &size, &cell) != DMITEM_OK) return 0;
    const WORD v = static_cast<WORD>(cell);
    memcpy(b + 2 + 2 * i, &v, 2);
  }
  for (const UserField& f : kFields) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(f.item, nullptr, printerData, &type, &size, &cell) != DMITEM_OK) return 0;
    if (f.type == 6) {
      const WCHAR* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
      const size_t n = WideLen(text, f.size / sizeof(WCHAR) - 1);
      if (n) memcpy(b + f.offset, text, n * sizeof(WCHAR));
    } else {
      memcpy(b + f.offset, &cell, f.size);
    }
  }
  WCHAR name[32] = {};
  if (!printer || !g_model.modelName || !g_model.modelName(printer, name)) return 0;
  name[31] = 0;
  memcpy(out->modelName, name, sizeof name);
  return 1;
}

int CrUsrReg_ApplyUserSettingInfo(void* printerData, const USERSETTINGINFO* record) {
  if (!printerData || !record) return 0;
  const BYTE* b = Bytes(record);
  for (const UserField& f : kFields) {
    WORD r;
    if (f.type == 6) {
      WCHAR text[41] = {};
      memcpy(text, b + f.offset, f.size);
      text[f.size / 2 - 1] = 0;
      const WCHAR* p = text;
      r = TzDM_SetItem(f.item, nullptr, printerData, f.type, f.size, &p);
    } else {
      uint64_t cell = 0;
      memcpy(&cell, b + f.offset, f.size);
      r = TzDM_SetItem(f.item, nullptr, printerData, f.type, f.size, &cell);
    }
    if (r != DMITEM_OK) return 0;
  }
  return 1;
}

int CrUsrReg_GetStampsKeyPath(HANDLE printer, WCHAR* out, DWORD maxChars, int which) {
  if (!out || (which != 0 && which != 1)) return 0;
  return PrinterKeyPath(printer, which ? u"Stamps\\Others" : u"Stamps", false, out, maxChars) == 1;
}

int CrUsrReg_CopyKeyTree(HKEY destination, HKEY source) {
  if (!destination || !source) return 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[CRUSRREG_PATH_CHARS];
    DWORD chars = CRUSRREG_PATH_CHARS, type = 0, bytes = 0;
    LONG r = RegEnumValueW(source, i, name, &chars, nullptr, &type, nullptr, &bytes);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) return 0;
    std::vector<BYTE> data(bytes ? bytes : 1);
    if (RegQueryValueExW(source, name, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS ||
        RegSetValueExW(destination, name, 0, type, data.data(), bytes) != ERROR_SUCCESS)
      return 0;
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[CRUSRREG_PATH_CHARS];
    DWORD chars = CRUSRREG_PATH_CHARS;
    LONG r = RegEnumKeyExW(source, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) return 0;
    HKEY from = nullptr, to = nullptr;
    int ok = RegOpenKeyExW(source, name, 0, KEY_READ, &from) == ERROR_SUCCESS &&
             RegCreateKeyExW(destination, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &to, nullptr) ==
                 ERROR_SUCCESS &&
             CrUsrReg_CopyKeyTree(to, from);
    if (from) RegCloseKey(from);
    if (to) RegCloseKey(to);
    if (!ok) return 0;
  }
  return 1;
}

int CrUsrReg_PurgeOrphanKeys(const WCHAR* base) {
  if (!base) return 0;
  std::vector<std::u16string> live;
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> list(needed);
  if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, list.data(), needed, &needed, &count)) {
    auto* printers = reinterpret_cast<PRINTER_INFO_4W*>(list.data());
    for (DWORD i = 0; i < count; ++i) {
      HANDLE h = nullptr;
      if (!OpenPrinterW(printers[i].pPrinterName, &h, nullptr)) continue;
      BYTE id[16];
      WCHAR hex[33];
      if (PRNID_Read(h, id) && PRNID_ToHex(id, hex, 33)) live.emplace_back(hex);
      ClosePrinter(h);
    }
  }
  const std::u16string parent = TrimSlash(base);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, parent.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  std::vector<std::u16string> orphans;
  for (DWORD i = 0;; ++i) {
    WCHAR name[67];
    DWORD chars = 67;
    LONG r = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) continue;  // a longer name is no printer key
    bool known = false;
    for (const auto& l : live) known = known || l == name;
    if (!known) orphans.emplace_back(name);
  }
  int deleted = 0;
  for (const auto& name : orphans) {
    HKEY sub = nullptr;
    DWORD stamp = 0;
    bool local = false;
    if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      local = ReadStamp(sub, &stamp) && (stamp & PRINTER_ATTRIBUTE_LOCAL);
      RegCloseKey(sub);
    }
    if (local && DeleteTree(key, name.c_str()) == ERROR_SUCCESS) ++deleted;
  }
  RegCloseKey(key);
  return deleted;
}

int CrUsrReg_PurgeKeys(HANDLE printer, const WCHAR* base) {
  if (!printer) return CrUsrReg_PurgeOrphanKeys(base);
  WCHAR path[CRUSRREG_PATH_CHARS];
  if (PrinterKeyPath(printer, nullptr, false, path, CRUSRREG_PATH_CHARS) != 1) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD stamp = 0;
  const bool local = ReadStamp(key, &stamp) && (stamp & PRINTER_ATTRIBUTE_LOCAL);
  RegCloseKey(key);
  return local && DeleteTree(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
}

int CrUsrReg_AnsiToWide(WCHAR* out, const char* text, int length) {
  if (!out || !text) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return 0;
  if (length < 1) return MultiByteToWideChar(CP_ACP, 0, text, -1, out, n);
  std::vector<WCHAR> all(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, all.data(), n);
  const int keep = n < length ? n : length;
  memcpy(out, all.data(), static_cast<size_t>(keep) * sizeof(WCHAR));
  out[length - 1] = 0;
  return keep;
}

int CrUsrReg_MultiByteToWide(UINT codePage, WCHAR* out, const char* text, int maximum) {
  if (!text) return 0;
  const UINT cp = codePage ? codePage : CP_ACP;
  int chars = 0, bytes = 0;
  while (text[bytes]) {
    if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(text[bytes])) && text[bytes + 1]) ++bytes;
    ++bytes;
    ++chars;
  }
  if (maximum > 0 && out) {
    const int need = bytes ? MultiByteToWideChar(cp, 0, text, bytes, nullptr, 0) : 0;
    std::vector<WCHAR> all(static_cast<size_t>(need > 0 ? need : 1));
    const int done = need > 0 ? MultiByteToWideChar(cp, 0, text, bytes, all.data(), need) : 0;
    const int keep = done < maximum ? done : maximum - 1;
    if (keep > 0) memcpy(out, all.data(), static_cast<size_t>(keep) * sizeof(WCHAR));
    out[keep > 0 ? keep : 0] = 0;
  }
  return chars;
}

int CrUsrReg_AnsiToWideBytes(WCHAR* out, int bytes, int* outBytes, const char* text, int textBytes) {
  if (!out || bytes < 2 || !text) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, textBytes, out, bytes / 2);
  const int result = n > 0 ? n * 2 : 0;
  if (outBytes) *outBytes = result;
  return result;
}

void CrUsrReg_CopyWideBounded(WCHAR* destination, const WCHAR* source, int n) {
  if (!destination || n <= 0) return;
  int i = 0;
  for (; source && i < n - 1 && source[i]; ++i) destination[i] = source[i];
  for (; i < n; ++i) destination[i] = 0;
}
