#include "CrUsrReg.h"

#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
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
  if (!CrUsrReg_CopyKeyValues(destination, source)) return 0;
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

int CrUsrReg_CopyKeyValues(HKEY destination, HKEY source) {
  if (!destination || !source) return 0;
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
  return 1;
}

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

// ---- favourites ---------------------------------------------------------

namespace {

constexpr const char16_t* kFavorite = u"Favorite";

// A stored value of exactly `size` bytes and that type; anything else is
// unreadable rather than half read.
bool ReadExact(HANDLE printer, const WCHAR* name, void* out, DWORD size, DWORD type) {
  DWORD got = size, stored = 0;
  return CrUsrReg_QueryValue(printer, out, &got, &stored, kFavorite, name) == 0 && got == size && stored == type;
}

// A REG_SZ that ends inside the caller's `chars`.
bool ReadText(HANDLE printer, const WCHAR* name, WCHAR* out, size_t chars) {
  std::vector<WCHAR> text(chars, 0);
  DWORD bytes = static_cast<DWORD>(chars * sizeof(WCHAR)), type = 0;
  if (CrUsrReg_QueryValue(printer, text.data(), &bytes, &type, kFavorite, name) != 0 || type != REG_SZ ||
      bytes % 2 != 0)
    return false;
  const size_t n = bytes / 2;
  size_t end = 0;
  while (end < n && text[end]) ++end;
  if (end == n) return false;
  std::memcpy(out, text.data(), (end + 1) * sizeof(WCHAR));
  return true;
}

bool WriteNamed(HANDLE printer, int n, const char16_t* suffix, const void* data, DWORD size, DWORD type) {
  WCHAR name[32];
  return CrUsrReg_FavoriteValueName(n, suffix, name, 32) &&
         CrUsrReg_SetValue(printer, data, size, type, kFavorite, name) == 1;
}

// At most `chars` - 1 characters, never half a surrogate pair.
std::u16string CutText(std::u16string_view t, size_t chars) {
  size_t n = std::min(t.size(), chars - 1);
  if (n < t.size() && n > 0 && t[n - 1] >= 0xD800 && t[n - 1] <= 0xDBFF) --n;
  return std::u16string(t.substr(0, n));
}

// One entry of a settings record into the settings; numbers go through a
// cell of their own so a short stored value is never read past.
bool ApplySetting(void* settings, WORD item, WORD size, WORD type, const void* value) {
  if (!value) return false;
  if (type == 6) {
    const WCHAR* text = static_cast<const WCHAR*>(value);
    return TzDM_SetItem(item, settings, nullptr, 6, size, &text) == DMITEM_OK;
  }
  uint64_t cell = 0;
  std::memcpy(&cell, value, std::min<size_t>(size, sizeof cell));
  return TzDM_SetItem(item, settings, nullptr, type, size, &cell) == DMITEM_OK;
}

// Preset n of the data file into favourite n.
bool MakePreset(HANDLE printer, CDDDFINFO* data, const void* defaults, WORD n, void* copy) {
  DREC_CHOICEINFO* choice = nullptr;
  WORD st = 0;
  if (!CdddFInf_ReadRecord(data, TZ_FAVORITE_ITEM, n, &choice, &st)) return false;
  const void* value = nullptr;
  const WCHAR* text = nullptr;
  WORD type = 0;
  CdddFInf_GetRecordParts(choice, &value, &text, &type, nullptr);
  WORD id = 0;
  const bool numbered = value && (type == 2 || type == 3) && choice->valueSize >= 2;
  if (numbered) std::memcpy(&id, value, 2);
  // A text without a line feed is all name; else the comment follows the last.
  const std::u16string_view all = text ? std::u16string_view(text) : std::u16string_view();
  const size_t feed = all.rfind(u'\n');
  const std::u16string name = CutText(all.substr(0, feed), TZ_FAVNAME_CHARS);
  const std::u16string comment =
      feed == std::u16string_view::npos ? std::u16string() : CutText(all.substr(feed + 1), TZ_FAVCOMMENT_CHARS);
  CdddFInf_FreeRecord(choice);
  if (!numbered) return false;
  void* record = nullptr;
  if (DAccess_LoadRecord(1, data->main, data->sub, 21, id, 0, &record) != DF_OK) return false;
  std::memcpy(copy, defaults, TZ_JOBSETTINGS_BYTES);
  WORD count = 0;
  bool ok = DAccess_GetSettingCount(record, &count) == DF_OK;
  for (WORD j = 1; ok && j <= count; ++j) {
    WORD item = 0, size = 0, kind = 0;
    const void* v = nullptr;
    ok = DAccess_GetSettingEntry(record, j, &item, &size, &kind, &v) == DF_OK && ApplySetting(copy, item, size, kind, v);
  }
  DAccess_FreeRecord(&record, -1);
  const DWORD zero = 0;
  return ok && CrUsrReg_WriteFavorite(printer, n, copy, name.c_str(), comment.c_str(), &zero);
}

// Item 259 (the settings' model name) of a block, bounded by its field.
std::u16string NameText(void* settings, void* printerData, bool* ok) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  *ok = TzDM_FindItem(259, &row, &kind) == DMITEM_OK && row &&
        TzDM_GetItem(259, settings, printerData, &type, &size, &cell) == DMITEM_OK && type == 6;
  if (!*ok) return {};
  const WCHAR* t = nullptr;
  std::memcpy(&t, &cell, sizeof t);
  size_t n = 0;
  while (t && n < row->size / 2 && t[n]) ++n;
  return std::u16string(t ? t : u"", n);
}

}  // namespace

int CrUsrReg_FavoriteValueName(int n, const char16_t* suffix, WCHAR* out, size_t maximum) {
  if (n < 1 || n > 99 || !suffix || !out) return 0;
  std::u16string name = u"User";
  name += n < 10 ? u' ' : static_cast<char16_t>(u'0' + n / 10);
  name += static_cast<char16_t>(u'0' + n % 10);
  name += suffix;
  if (name.size() + 1 > maximum) return 0;
  std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return 1;
}

int CrUsrReg_WriteFavorite(HANDLE printer, int n, const void* settings, const WCHAR* name, const WCHAR* comment,
                           const DWORD* flag) {
  if (!printer) return 0;
  auto textBytes = [](const WCHAR* t) {
    return static_cast<DWORD>((std::char_traits<char16_t>::length(t) + 1) * sizeof(WCHAR));
  };
  if (settings && !WriteNamed(printer, n, u"DEVMODE", settings, TZ_JOBSETTINGS_BYTES, REG_BINARY)) return 0;
  if (name && !WriteNamed(printer, n, u"SelName", name, textBytes(name), REG_SZ)) return 0;
  if (comment && !WriteNamed(printer, n, u"SelComment", comment, textBytes(comment), REG_SZ)) return 0;
  if (flag && !WriteNamed(printer, n, u"SelFlag", flag, sizeof *flag, REG_DWORD)) return 0;
  return 1;
}

int CrUsrReg_ReadFavorite(HANDLE printer, void* devmode, void* printerData, int n, void* settings, WCHAR* name,
                          WCHAR* comment, DWORD* flag) {
  WCHAR value[32];
  if (!printer) return 0;
  if (settings) {
    if (!devmode || !CrUsrReg_FavoriteValueName(n, u"DEVMODE", value, 32) ||
        !ReadExact(printer, value, settings, TZ_JOBSETTINGS_BYTES, REG_BINARY))
      return 0;
    bool okNow = false, okStored = false;
    const std::u16string now = NameText(devmode, printerData, &okNow);
    const std::u16string stored = NameText(settings, printerData, &okStored);
    if (!okNow || !okStored) return 0;
    if (now != stored) {
      // The user's own favourites belong to the model they were made for;
      // presets follow the printer's model.
      DWORD own = 1;
      if (!CrUsrReg_FavoriteValueName(n, u"SelFlag", value, 32) ||
          !ReadExact(printer, value, &own, sizeof own, REG_DWORD) || own != 0)
        return 0;
      CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
      if (!data) return 0;
      WORD list[TZ_FAVORITE_SLOTS] = {}, position = 0;
      CrUsrReg_RebuildFavorites(printer, data, now.c_str(), list, &position);
      CdddFInf_Close(data);
    }
  }
  if (name && (!CrUsrReg_FavoriteValueName(n, u"SelName", value, 32) ||
               !ReadText(printer, value, name, TZ_FAVNAME_CHARS)))
    return 0;
  if (comment && (!CrUsrReg_FavoriteValueName(n, u"SelComment", value, 32) ||
                  !ReadText(printer, value, comment, TZ_FAVCOMMENT_CHARS)))
    return 0;
  if (flag && (!CrUsrReg_FavoriteValueName(n, u"SelFlag", value, 32) ||
               !ReadExact(printer, value, flag, sizeof *flag, REG_DWORD)))
    return 0;
  return 1;
}

int CrUsrReg_GetFavoriteSelection(HANDLE printer, WORD* list, WORD* position) {
  if (!printer) return 0;
  if (list) {
    WORD stored[TZ_FAVORITE_SLOTS];
    // The list always ends in 0; one that does not is damaged.
    if (!ReadExact(printer, u"UserIndex", stored, sizeof stored, REG_BINARY) || stored[TZ_FAVORITE_SLOTS - 1] != 0)
      return 0;
    std::memcpy(list, stored, sizeof stored);
  }
  if (position) {
    DWORD p = 0;
    if (!ReadExact(printer, u"UserSelPosition", &p, sizeof p, REG_DWORD)) return 0;
    *position = static_cast<WORD>(p);
  }
  return 1;
}

int CrUsrReg_SetFavoriteSelection(HANDLE printer, const WORD* list, const WORD* position) {
  if (!printer) return 0;
  if (list && CrUsrReg_SetValue(printer, list, TZ_FAVORITE_SLOTS * sizeof(WORD), REG_BINARY, kFavorite,
                                u"UserIndex") != 1)
    return 0;
  const DWORD p = position ? *position : 0;
  if (position && CrUsrReg_SetValue(printer, &p, sizeof p, REG_DWORD, kFavorite, u"UserSelPosition") != 1) return 0;
  return 1;
}

int CrUsrReg_RebuildFavorites(HANDLE printer, CDDDFINFO* data, const WCHAR* name, WORD* list, WORD* position) {
  if (!printer || !data || !data->main || !list || !position) return 0;
  void* defaults = TzDM_AllocSettings(0);
  void* copy = TzDM_AllocSettings(0);
  WORD count = 0, st = 0;
  bool ok = defaults && copy && CdmDdm_BuildDefaults(data, defaults, nullptr, name) &&
            CdddFInf_FindRecord(data, TZ_FAVORITE_ITEM, nullptr, &count, nullptr, nullptr, &st);
  // The last choice is not offered; the list holds at most 27 and its end.
  const WORD presets = count > 1 ? std::min<WORD>(count - 1, TZ_FAVORITE_PRESETS) : 0;
  std::memset(list, 0, TZ_FAVORITE_SLOTS * sizeof(WORD));
  for (WORD i = 1; ok && i <= presets; ++i) {
    ok = MakePreset(printer, data, defaults, i, copy);
    if (ok) list[i - 1] = i;
  }
  if (copy) TzDM_FreeSettings(copy);
  if (defaults) TzDM_FreeSettings(defaults);
  if (!ok) return 0;
  *position = 0;
  return CrUsrReg_SetFavoriteSelection(printer, list, position);
}

int CrUsrReg_GetPaperMarginKeyPath(HANDLE printer, WCHAR* out, size_t maximum) {
  if (!out || maximum == 0) return 0;
  Where w;
  if (Locate(printer, &w, false) != 0 || !w.haveId) return 0;
  return CrUsrReg_MakeKeyPath(w.base.c_str(), w.id, u"Paper Margin", out, maximum);
}
