#include "CrUsrReg.h"

#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "PrnId.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "TzRegdat.h"
#include "TzSecret.h"
#include "platform/codepage.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

constexpr size_t kPathChars = 260;

const CRUSRFIELD kFields[] = {{4638, 6, 396, 66}, {4650, 6, 462, 66}, {4636, 6, 528, 26}, {4653, 6, 554, 82},
                              {4655, 6, 636, 66}, {4657, 8, 702, 1},  {4659, 1, 704, 4},  {4661, 1, 708, 4},
                              {4663, 1, 712, 4},  {4648, 3, 716, 2},  {4664, 6, 718, 66}, {4665, 6, 784, 82},
                              {4666, 6, 866, 66}, {0, 0, 0, 0}};

void Put16(USERSETTINGINFO* r, size_t at, WORD v) { std::memcpy(r->bytes + at, &v, 2); }
WORD Get16(const USERSETTINGINFO* r, size_t at) {
  WORD v;
  std::memcpy(&v, r->bytes + at, 2);
  return v;
}

// The model's registry base and the printer's identity (made and stored
// when the printer has none and `create` is set).
struct Where {
  std::u16string base;
  BYTE id[16] = {};
  bool haveId = false;
};

int Locate(HANDLE printer, Where* w, bool create) {
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return -1;
  WCHAR* base = nullptr;
  const WORD rc = DAccess_GetRegistryText(data->main, 1, &base);
  CdddFInf_Close(data);
  if (rc != DF_OK || !base) return -1;
  w->base = base;
  psmem_memfree(base, __FILE__, __LINE__);
  w->haveId = PRNID_Read(printer, w->id) == 1;
  if (!w->haveId && create) w->haveId = PRNID_Create(printer, w->id) && PRNID_Store(printer, w->id);
  return 0;
}

std::u16string KeyPath(const Where& w, const WCHAR* subKey) {
  WCHAR path[kPathChars] = {};
  CrUsrReg_MakeKeyPath(w.base.c_str(), w.id, subKey, path, kPathChars);
  return path;
}

DWORD PrinterAttributes(HANDLE printer) {
  if (auto* p4 = static_cast<PRINTER_INFO_4W*>(tzRegdat_GetPrinterInfo(printer, 4))) {
    const DWORD a = p4->Attributes;
    tzRegdat_FreeBuffer(p4);
    return a;
  }
  if (auto* p5 = static_cast<PRINTER_INFO_5W*>(tzRegdat_GetPrinterInfo(printer, 5))) {
    const DWORD a = p5->Attributes;
    tzRegdat_FreeBuffer(p5);
    return a;
  }
  return 0;
}

int DeleteTree(HKEY parent, const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  for (;;) {
    WCHAR sub[256] = {};
    DWORD n = 256;
    if (RegEnumKeyExW(key, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!DeleteTree(key, sub)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS ? 1 : 0;
}

bool StampedLocal(HKEY parent, const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD stamp = 0, type = 0, size = 4;
  const bool ok = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&stamp), &size) ==
                      ERROR_SUCCESS &&
                  size == 4;
  RegCloseKey(key);
  return ok && (stamp & PRINTER_ATTRIBUTE_LOCAL);
}

void PutText(USERSETTINGINFO* r, size_t at, size_t bytes, const WCHAR* t) {
  std::memset(r->bytes + at, 0, bytes);
  size_t n = 0;
  while (t && t[n] && (n + 1) * 2 < bytes) ++n;
  if (n) std::memcpy(r->bytes + at, t, n * 2);
}

}  // namespace

const CRUSRFIELD* CrUsrReg_GetFieldList() { return kFields; }

int CrUsrReg_MakeKeyPath(const WCHAR* base, const BYTE* id, const WCHAR* subKey, WCHAR* out, size_t maximum) {
  if (!base || !id || !out || maximum == 0) return 0;
  std::u16string path(base);
  if (path.size() < 227) {
    WCHAR hex[33] = {};
    PRNID_ToHex(id, hex, 33);
    path += hex;
    if (subKey && path.size() + 1 + std::char_traits<char16_t>::length(subKey) < kPathChars)
      path += u"\\" + std::u16string(subKey);
  }
  if (path.size() + 1 > maximum) return 0;
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

int CrUsrReg_QueryValue(HANDLE printer, void* buffer, DWORD* size, DWORD* type, const WCHAR* subKey,
                        const WCHAR* name) {
  Where w;
  if (Locate(printer, &w, false) != 0) return -1;
  if (!w.haveId) return 1;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(w, subKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  DWORD capacity = size ? *size : 0;
  const LONG rc = RegQueryValueExW(key, name, nullptr, type, static_cast<BYTE*>(buffer), &capacity);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 1;  // missing, or larger than the caller's buffer
  if (size) *size = capacity;
  return 0;
}

int CrUsrReg_HasUserSettings(HANDLE printer) {
  USERSETTINGINFO r{};
  DWORD size = sizeof r, type = 0;
  return CrUsrReg_QueryValue(printer, &r, &size, &type, nullptr, u"UserSettingInfo") == 0 ? 1 : 0;
}

int CrUsrReg_SetValue(HANDLE printer, const void* data, DWORD size, DWORD type, const WCHAR* subKey,
                      const WCHAR* name) {
  Where w;
  if (Locate(printer, &w, true) != 0 || !w.haveId) return 0;
  const std::u16string path = KeyPath(w, subKey);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return 0;
    CrUsrReg_PurgeOrphanKeys(w.base.c_str());
  }
  const LONG set = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  if (set != ERROR_SUCCESS) return 0;
  HKEY own = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(w, nullptr).c_str(), 0, KEY_ALL_ACCESS, &own) != ERROR_SUCCESS)
    return 0;
  DWORD stampType = 0, stampSize = 0;
  int ok = 1;
  if (RegQueryValueExW(own, nullptr, nullptr, &stampType, nullptr, &stampSize) != ERROR_SUCCESS) {
    const DWORD stamp = PrinterAttributes(printer);
    ok = RegSetValueExW(own, nullptr, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stamp), 4) == ERROR_SUCCESS;
  }
  RegCloseKey(own);
  return ok;
}

int CrUsrReg_InitUserSettingInfo(USERSETTINGINFO* r) {
  if (!r) return 0;
  Put16(r, 72, 320);
  Put16(r, 394, 536);
  WCHAR name[33] = {};
  if (HMODULE res = TzPD_GetResourceModule()) LoadStringW(res, 5052, name, 33);
  PutText(r, 396, 66, name);
  for (WORD at : {462, 528, 554, 636, 718, 784, 866})
    for (const CRUSRFIELD* f = kFields; f->item; ++f)
      if (f->offset == at) std::memset(r->bytes + at, 0, f->size);
  r->bytes[702] = 0;
  const DWORD one = 1;
  for (WORD at : {704, 708, 712}) std::memcpy(r->bytes + at, &one, 4);
  Put16(r, 716, 0);
  return 1;
}

int CrUsrReg_UpgradeUserSettingInfo(const USERSETTINGINFO* stored, USERSETTINGINFO* r) {
  if (!stored || !r) return 0;
  const WORD version = Get16(stored, 0);
  if (version != 1 && version != 2) return 0;
  *r = *stored;
  if (version == 2) return 1;
  WCHAR plain[42] = {};
  std::memcpy(plain, r->bytes + 554, 82);
  plain[40] = 0;
  WCHAR* encoded = nullptr;
  if (tzLib_ConvertSecretText(1, plain, &encoded) != 1 || !encoded) return 0;
  const size_t n = std::char_traits<char16_t>::length(encoded);
  const bool fits = n < 41;
  if (fits) PutText(r, 554, 82, encoded);
  psmem_memfree(encoded, __FILE__, __LINE__);
  return fits ? 1 : 0;
}

int CrUsrReg_GetUserSettingInfo(HANDLE printer, USERSETTINGINFO* r) {
  if (!r) return 0;
  USERSETTINGINFO stored{};
  DWORD size = sizeof stored, type = 0;
  const int q = CrUsrReg_QueryValue(printer, &stored, &size, &type, nullptr, u"UserSettingInfo");
  if (q == -1) return 0;
  CrUsrReg_InitUserSettingInfo(r);
  if (q == 0 && !CrUsrReg_UpgradeUserSettingInfo(&stored, r)) CrUsrReg_InitUserSettingInfo(r);
  return 1;
}

int CrUsrReg_DefaultsFromDataFile(HANDLE printer, USERSETTINGINFO* r) {
  if (!r) return 0;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return 0;
  Put16(r, 72, 320);
  Put16(r, 394, 536);
  int ok = 1;
  for (const CRUSRFIELD* f = kFields; f->item && ok; ++f) {
    uint64_t cell = 0;
    WORD type = 0, st = 0;
    if (!CdddFInf_GetItemDefault(data, f->item, &cell, &type, &st)) {
      if (st != 2) ok = 0;
      continue;
    }
    if (type == 6) {
      WCHAR* t = nullptr;
      std::memcpy(&t, &cell, sizeof t);
      PutText(r, f->offset, f->size, t);
      CdddFInf_FreeDefaultValue(t, 6);
    } else {
      std::memcpy(r->bytes + f->offset, &cell, f->size);
    }
  }
  CdddFInf_Close(data);
  return ok;
}

int CrUsrReg_SaveUserSettingInfo(HANDLE printer, USERSETTINGINFO* r, int mode) {
  if (!r || mode < 0 || mode > 2) return 0;
  if (mode == 1 || mode == 2) {
    USERSETTINGINFO stored{};
    DWORD size = sizeof stored, type = 0;
    const int q = CrUsrReg_QueryValue(printer, &stored, &size, &type, nullptr, u"UserSettingInfo");
    if (q == -1) return 0;
    if (q == 0 && Get16(&stored, 0) != 2) {
      USERSETTINGINFO defaults = *r;
      if (!CrUsrReg_DefaultsFromDataFile(printer, &defaults)) return 0;
    } else if (q == 0 && mode == 1) {
      const WORD a = std::min<WORD>(Get16(r, 72), 320);
      std::memcpy(r->bytes + 74, stored.bytes + 74, a);
      std::memcpy(r->bytes + 718, stored.bytes + 718, 932 - 718);
    } else if (q == 0) {
      const WORD b = std::min<WORD>(Get16(r, 394), 536);
      std::memcpy(r->bytes + 396, stored.bytes + 396, b);
    }
  }
  return CrUsrReg_SetValue(printer, r, sizeof *r, REG_BINARY, nullptr, u"UserSettingInfo");
}

int CrUsrReg_BuildUserSettingInfo(HANDLE printer, void* printerData, USERSETTINGINFO* r) {
  if (!r || !printerData) return 0;
  std::memset(r, 0, sizeof *r);
  Put16(r, 0, 2);
  const WORD heads[3] = {5394, 5403, 4625};
  for (int i = 0; i < 3; ++i) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    if (TzDM_GetItem(heads[i], nullptr, printerData, &type, &size, &cell) != DMITEM_OK) return 0;
    Put16(r, 2 + 2 * i, static_cast<WORD>(cell));
  }
  for (const CRUSRFIELD* f = kFields; f->item; ++f) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    if (TzDM_GetItem(f->item, nullptr, printerData, &type, &size, &cell) != DMITEM_OK) return 0;
    if (f->type == 6) {
      const WCHAR* t = nullptr;
      std::memcpy(&t, &cell, sizeof t);
      PutText(r, f->offset, f->size, t);
    } else {
      std::memcpy(r->bytes + f->offset, &cell, f->size);
    }
  }
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return 0;
  WORD st = 0;
  WCHAR* model = CdddFInf_GetModelName(data, &st);
  CdddFInf_Close(data);
  if (!model) return 0;
  PutText(r, 8, 64, model);
  psmem_memfree(model, __FILE__, __LINE__);
  return 1;
}

int CrUsrReg_ApplyUserSettingInfo(void* printerData, const USERSETTINGINFO* r) {
  if (!printerData || !r) return 0;
  for (const CRUSRFIELD* f = kFields; f->item; ++f) {
    WORD rc;
    if (f->type == 6) {
      WCHAR text[42] = {};
      std::memcpy(text, r->bytes + f->offset, f->size);
      text[f->size / 2 - 1] = 0;  // a stored text always ends inside its field
      const WCHAR* p = text;
      rc = TzDM_SetItem(f->item, nullptr, printerData, 6, f->size, &p);
    } else {
      uint64_t cell = 0;
      std::memcpy(&cell, r->bytes + f->offset, f->size);
      rc = TzDM_SetItem(f->item, nullptr, printerData, f->type, f->size, &cell);
    }
    if (rc != DMITEM_OK) return 0;
  }
  return 1;
}

int CrUsrReg_GetStampsKeyPath(HANDLE printer, WCHAR* out, size_t maximum, int which) {
  if (!out || (which != 0 && which != 1)) return 0;
  Where w;
  if (Locate(printer, &w, false) != 0 || !w.haveId) return 0;
  return CrUsrReg_MakeKeyPath(w.base.c_str(), w.id, which == 0 ? u"Stamps" : u"Stamps\\Others", out, maximum);
}

namespace {
// Windows keeps keys at most 512 levels deep; a deeper tree is damaged or
// hostile and would run the copy out of stack.
constexpr int kMaxKeyDepth = 512;

int CopyTree(HKEY destination, HKEY source, int depth) {
  if (!destination || !source || depth > kMaxKeyDepth) return 0;
  // Value names may be 16383 characters: their buffer is not on the stack.
  std::vector<WCHAR> name(16384);
  for (DWORD i = 0;; ++i) {
    DWORD nameChars = 16384, type = 0, bytes = 0;
    LONG rc = RegEnumValueW(source, i, name.data(), &nameChars, nullptr, &type, nullptr, &bytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return 0;
    std::vector<BYTE> data(bytes ? bytes : 1);
    nameChars = 16384;
    if (RegEnumValueW(source, i, name.data(), &nameChars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS ||
        RegSetValueExW(destination, nameChars ? name.data() : nullptr, 0, type, data.data(), bytes) != ERROR_SUCCESS)
      return 0;
  }
  for (DWORD i = 0;; ++i) {
    WCHAR key[256];
    DWORD n = 256;
    LONG rc = RegEnumKeyExW(source, i, key, &n, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return 0;
    HKEY from = nullptr, to = nullptr;
    if (RegOpenKeyExW(source, key, 0, KEY_READ, &from) != ERROR_SUCCESS) return 0;
    if (RegCreateKeyExW(destination, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to,
                        nullptr) != ERROR_SUCCESS) {
      RegCloseKey(from);
      return 0;
    }
    const int ok = CopyTree(to, from, depth + 1);
    RegCloseKey(from);
    RegCloseKey(to);
    if (!ok) return 0;
  }
  return 1;
}
}  // namespace

int CrUsrReg_CopyKeyTree(HKEY destination, HKEY source) { return CopyTree(destination, source, 0); }

int CrUsrReg_PurgeOrphanKeys(const WCHAR* base) {
  if (!base) return 0;
  std::vector<std::u16string> live;
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) {
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      HANDLE h = nullptr;
      if (!OpenPrinterW(printers[i].pPrinterName, &h, nullptr)) continue;
      BYTE id[16];
      WCHAR hex[33] = {};
      if (PRNID_Read(h, id) && PRNID_ToHex(id, hex, 33)) live.emplace_back(hex);
      ClosePrinter(h);
    }
  }
  std::u16string folder(base);
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();  // the base ends where the ids begin
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, folder.c_str(), 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return 0;
  std::vector<std::u16string> orphans;
  for (DWORD i = 0;; ++i) {
    WCHAR name[67];
    DWORD n = 67;
    if (RegEnumKeyExW(root, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string s(name, n);
    bool found = false;
    for (const auto& l : live) found = found || l == s;
    if (!found) orphans.push_back(s);
  }
  int deleted = 0;
  for (const auto& o : orphans)
    if (StampedLocal(root, o)) deleted += DeleteTree(root, o);
  RegCloseKey(root);
  return deleted;
}

int CrUsrReg_PurgeKeys(HANDLE printer, void*) {
  if (!printer) return 0;
  Where w;
  if (Locate(printer, &w, false) != 0 || !w.haveId) return 0;
  const std::u16string path = KeyPath(w, nullptr);
  return StampedLocal(HKEY_CURRENT_USER, path) ? DeleteTree(HKEY_CURRENT_USER, path) : 0;
}

int CrUsrReg_AnsiToWide(WCHAR* out, const char* text, int length) {
  if (!out || !text) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, length < 1 ? -1 : length, out, length < 1 ? 4096 : length);
  if (length >= 1) out[length - 1] = 0;
  return n;
}

int CrUsrReg_MultiByteToWide(UINT codePage, WCHAR* out, const char* text, int maximum) {
  if (!text) return 0;
  const UINT cp = codePage ? codePage : CP_ACP;
  int chars = 0, bytes = 0;
  while (text[bytes]) {
    bytes += IsDBCSLeadByteEx(cp == CP_ACP ? GetACP() : cp, static_cast<BYTE>(text[bytes])) && text[bytes + 1] ? 2 : 1;
    ++chars;
  }
  if (maximum > 0 && out) {
    const int n = std::min(chars, maximum - 1);
    int used = 0, c = 0;
    while (c < n) {
      used += IsDBCSLeadByteEx(cp == CP_ACP ? GetACP() : cp, static_cast<BYTE>(text[used])) && text[used + 1] ? 2 : 1;
      ++c;
    }
    MultiByteToWideChar(cp, 0, text, used, out, maximum);
    out[n] = 0;
  }
  return chars;
}

int CrUsrReg_AnsiToWideBytes(WCHAR* out, DWORD bytes, DWORD* outBytes, const char* text, int textBytes) {
  if (!out || !text) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, textBytes, out, static_cast<int>(bytes / 2));
  if (outBytes) *outBytes = static_cast<DWORD>(n) * 2;
  return n * 2;
}

void CrUsrReg_CopyWideBounded(WCHAR* destination, const WCHAR* source, size_t n) {
  if (!destination || n == 0) return;
  size_t i = 0;
  while (source && i + 1 < n && source[i]) {
    destination[i] = source[i];
    ++i;
  }
  for (; i < n; ++i) destination[i] = 0;
}
