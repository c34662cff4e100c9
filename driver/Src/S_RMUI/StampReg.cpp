/*
 * Keeps stamps as fixed-size binary records, one registry value each, under the name that starts
 * the record. Operations on stored stamps go through StampReg_OpenStampKey, which opens the user's
 * key or, when there is none, fills one from the machine's key or from the six built-in rows;
 * whoever calls it closes the handle. Stored records that are read back, and records handed in to
 * be saved or compared, must pass StampReg_IsReadable before their texts are used. Counts and name
 * lists take in REG_BINARY values only.
 */
#include "StampReg.h"

#include <cstring>
#include <string>
#include <vector>

#include "TzPD.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "psmem.h"

namespace {

// name, text and face are string resource ids, not texts. Where name and text share an id, as in
// rows 2 to 6, the stamp's name is also its text. angle is in tenths of a degree, as LOGFONTW has
// it: -450 is -45 degrees.
struct Row {
  UINT name, text;
  DWORD value2;
  WORD value3, position;
  LONG height, angle, weight;
  UINT face;
};
constexpr Row kRows[6] = {{1760, 1761, 1, 2, 514, 200, 0, 0, 1769},    {1762, 1762, 0, 1, 769, 54, 0, 700, 1768},
                          {1763, 1763, 0, 1, 769, 54, 0, 700, 1768},    {1764, 1764, 0, 1, 769, 54, -450, 700, 1768},
                          {1765, 1765, 1, 0, 514, 114, 450, 0, 1768},   {1766, 1766, 1, 0, 514, 88, 450, 0, 1768}};

// chars counts the terminator: at most chars - 1 characters go over a zeroed field, so the text
// always ends inside it. chars must not exceed the 65 of the local buffer. Without a resource
// module the field stays empty.
void Resource(UINT id, BYTE* at, int chars) {
  std::memset(at, 0, chars * 2);
  WCHAR text[65] = {};
  if (HMODULE res = TzPD_GetResourceModule()) LoadStringW(res, id, text, chars);
  std::memcpy(at, text, (chars - 1) * 2);
}

// The type named at the call decides how many bytes are written, so it has to match the field:
// Put<WORD> at 208 must not reach 210.
template <class T>
void Put(TZSTAMP* s, size_t at, T v) {
  std::memcpy(s->bytes + at, &v, sizeof v);
}

std::u16string UserPath(HANDLE printer, int which) {
  WCHAR path[260] = {};
  return CrUsrReg_GetStampsKeyPath(printer, path, 260, which) ? std::u16string(path) : std::u16string();
}

// Others goes first: RegDeleteKeyW refuses a key that still has subkeys, and Others lies beneath
// Stamps.
void DeleteBoth(const std::u16string& stamps, const std::u16string& others) {
  RegDeleteKeyW(HKEY_CURRENT_USER, others.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, stamps.c_str());
}

// Walks the REG_BINARY values: their count, and whether one has that name.
int Scan(HKEY key, const WCHAR* name, DWORD* count, bool* match) {
  *count = 0;
  *match = false;
  for (DWORD i = 0;; ++i) {
    WCHAR value[66];
    // Reset on each turn, because the call replaces the capacity with the length found. A name of
    // more than 65 characters does not fit and ends the walk with 9.
    DWORD chars = 66, type = 0;
    const LONG rc = RegEnumValueW(key, i, value, &chars, nullptr, &type, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return 1;
    if (rc != ERROR_SUCCESS) return 9;
    if (type != REG_BINARY) continue;
    ++*count;
    if (name && std::u16string_view(value, chars) == std::u16string_view(name)) *match = true;
  }
}

}  // namespace

// Rows count from 1; any other number leaves the record untouched.
void StampReg_LoadDefaultStamp(TZSTAMP* s, int row) {
  if (!s || row < 1 || row > 6) return;
  const Row& r = kRows[row - 1];
  std::memset(s, 0, sizeof *s);
  Resource(r.name, s->bytes, 32);
  Resource(r.text, s->bytes + 66, 64);
  Put<DWORD>(s, 196, 0x33FF);
  Put<DWORD>(s, 200, 1);
  Put<DWORD>(s, 204, r.value2);
  Put<WORD>(s, 208, r.value3);
  Put<WORD>(s, 210, r.position);
  Put<DWORD>(s, 212, 0);
  // From here the record follows LOGFONTW, so the angle goes in twice, as escapement and
  // orientation, and the width at 220 stays 0.
  Put<LONG>(s, 216, r.height);
  Put<LONG>(s, 224, r.angle);
  Put<LONG>(s, 228, r.angle);
  Put<LONG>(s, 232, r.weight);
  s->bytes[239] = 128;  // character set
  s->bytes[242] = 2;    // quality
  Resource(r.face, s->bytes + 244, 32);
}

// Rebuilds the built-in records on each call, as their names come from string resources.
int StampReg_IsDefaultStampName(const WCHAR* name) {
  if (!name) return 0;
  for (int row = 1; row <= 6; ++row) {
    TZSTAMP s;
    StampReg_LoadDefaultStamp(&s, row);
    if (std::u16string_view(reinterpret_cast<const WCHAR*>(s.bytes)) == std::u16string_view(name)) return 1;
  }
  return 0;
}

int StampReg_GetStampKeyPath(int which, CDDDFINFO* data, WCHAR** path) {
  if (!path || (which != 0 && which != 1) || !data) return 99;
  *path = nullptr;
  WCHAR* base = nullptr;
  if (DAccess_GetTableString(data->main, 31, 0, &base) != DF_OK || !base) return 99;
  // Joined as it stands: a separator before Stamps can only come from the table string.
  const std::u16string full = std::u16string(base) + (which == 0 ? u"Stamps" : u"Stamps\\Others");
  psmem_memfree(base, __FILE__, __LINE__);
  *path = DFile_NewText(full.data(), full.size(), nullptr);
  return *path ? 1 : 99;
}

// On success the open Stamps key passes to the caller. When a value cannot be written, both keys
// are deleted again, so that a half-filled key is not later opened as the user's own.
int StampReg_CreateDefaults(HKEY* key, HANDLE printer) {
  if (!key) return 99;
  const std::u16string stamps = UserPath(printer, 0), others = UserPath(printer, 1);
  if (stamps.empty() || others.empty()) return 99;
  HKEY s = nullptr, o = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, stamps.c_str(), &s) != ERROR_SUCCESS) return 99;
  if (RegCreateKeyW(HKEY_CURRENT_USER, others.c_str(), &o) != ERROR_SUCCESS) {
    RegCloseKey(s);
    RegDeleteKeyW(HKEY_CURRENT_USER, stamps.c_str());
    return 99;
  }
  // sizeof counts the terminator, which REG_SZ data should include: 5 characters, 10 bytes.
  static const char16_t version[] = u"0.01";
  bool ok = RegSetValueExW(o, u"Stamp Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version) ==
            ERROR_SUCCESS;
  RegCloseKey(o);
  for (int row = 1; ok && row <= 6; ++row) {
    TZSTAMP st;
    StampReg_LoadDefaultStamp(&st, row);
    ok = RegSetValueExW(s, reinterpret_cast<const WCHAR*>(st.bytes), 0, REG_BINARY, st.bytes, TZ_STAMP_BYTES) ==
         ERROR_SUCCESS;
  }
  if (!ok) {
    RegCloseKey(s);
    DeleteBoth(stamps, others);
    return 10;
  }
  *key = s;
  return 1;
}

// An existing user key wins and data is then not looked at; otherwise data must lead to the
// machine path, even if only the defaults end up being used. The machine key is just read, so
// later changes touch the user's copy alone.
int StampReg_OpenStampKey(HKEY* key, HANDLE printer, CDDDFINFO* data) {
  if (!key) return 99;
  const std::u16string user = UserPath(printer, 0);
  if (user.empty()) return 99;
  if (RegOpenKeyW(HKEY_CURRENT_USER, user.c_str(), key) == ERROR_SUCCESS) return 1;
  WCHAR* machine = nullptr;
  if (StampReg_GetStampKeyPath(0, data, &machine) != 1) return 99;
  HKEY from = nullptr;
  const bool found = RegOpenKeyW(HKEY_LOCAL_MACHINE, machine, &from) == ERROR_SUCCESS;
  psmem_memfree(machine, __FILE__, __LINE__);
  if (found) {
    HKEY to = nullptr;
    const bool ok = RegCreateKeyW(HKEY_CURRENT_USER, user.c_str(), &to) == ERROR_SUCCESS &&
                    CrUsrReg_CopyKeyTree(to, from);
    RegCloseKey(from);
    if (ok) {
      *key = to;
      return 1;
    }
    if (to) RegCloseKey(to);
    return 8;
  }
  return StampReg_CreateDefaults(key, printer) == 1 ? 1 : 8;
}

// Built-in names answer 3 before the registry is opened, even if a stored value has the same name.
// A value of another type counts as missing (9).
int StampReg_HasStamp(HANDLE printer, const WCHAR* name, CDDDFINFO* data) {
  if (!name) return 99;
  if (StampReg_IsDefaultStampName(name)) return 3;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return 8;
  DWORD type = 0, bytes = 0;
  const LONG rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_BINARY ? 1 : 9;
}

int StampReg_CountStamps(HANDLE printer, DWORD* count, CDDDFINFO* data) {
  if (!count) return 99;
  HKEY key = nullptr;
  const int rc = StampReg_OpenStampKey(&key, printer, data);
  if (rc != 1) return rc;
  bool match = false;
  const int scan = Scan(key, nullptr, count, &match);
  RegCloseKey(key);
  return scan == 1 ? 1 : 9;
}

int StampReg_CheckNewStampName(HANDLE printer, const WCHAR* name, CDDDFINFO* data) {
  if (!name) return 1;
  if (StampReg_IsDefaultStampName(name)) return 2;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return 8;
  DWORD count = 0;
  bool match = false;
  const int scan = Scan(key, name, &count, &match);
  RegCloseKey(key);
  if (scan != 1) return 9;
  // Tested before the limit, so a taken name answers 2 even when the key is full.
  if (match) return 2;
  return count < TZ_STAMP_LIMIT ? 1 : 4;
}

// ---- the user interface's stamp operations -----------------------------

namespace {

// A text field's length when it ends inside the field, else -1.
int Ended(const TZSTAMP& s, size_t at, size_t chars) {
  // chars includes room for the terminator: a 33-character field without a zero gives -1, one
  // holding 32 characters gives 32.
  for (size_t i = 0; i < chars; ++i) {
    WCHAR c;
    std::memcpy(&c, s.bytes + at + 2 * i, 2);
    if (c == 0) return static_cast<int>(i);
  }
  return -1;
}


// Name (33 characters with its spare), text (65) and face name (32).
constexpr size_t kName = 0, kNameChars = 33, kText = 66, kTextChars = 65, kFace = 244, kFaceChars = 32;

// Texts of a readable record (StampReg_IsReadable).
std::u16string Text(const TZSTAMP& s, size_t at) {
  const int n = Ended(s, at, at == kName ? kNameChars : at == kText ? kTextChars : kFaceChars);
  return std::u16string(reinterpret_cast<const WCHAR*>(s.bytes + at), n < 0 ? 0 : static_cast<size_t>(n));
}
std::u16string NameOf(const TZSTAMP& s) { return Text(s, kName); }

// The stored value of that name, whole and readable.
bool ReadStored(HKEY key, const WCHAR* name, TZSTAMP* out) {
  TZSTAMP s{};
  // Goes in as the buffer size and comes back as the stored size. A longer value fails the query,
  // a shorter one the size test, and out is written only when all tests pass.
  DWORD type = 0, bytes = TZ_STAMP_BYTES;
  if (RegQueryValueExW(key, name, nullptr, &type, s.bytes, &bytes) != ERROR_SUCCESS || type != REG_BINARY ||
      bytes != TZ_STAMP_BYTES || !StampReg_IsReadable(&s))
    return false;
  *out = s;
  return true;
}

// Names listed with their terminators and a final one; 12 when it does not fit.
int PutNames(const std::vector<std::u16string>& names, WCHAR* buffer, DWORD* size) {
  // Sizes are in bytes. "A" and "BC" need 2 + 4 + 6 = 12; an empty list needs 2.
  DWORD needed = 2;
  for (const auto& n : names) needed += static_cast<DWORD>((n.size() + 1) * sizeof(WCHAR));
  // Kept before *size is overwritten, as the caller learns the needed size even when the answer is
  // 12.
  const DWORD given = *size;
  *size = needed;
  if (!buffer || given < needed) return 12;
  WCHAR* at = buffer;
  for (const auto& n : names) {
    std::memcpy(at, n.c_str(), (n.size() + 1) * sizeof(WCHAR));
    at += n.size() + 1;
  }
  *at = 0;
  return 1;
}

}  // namespace

int StampReg_IsReadable(const TZSTAMP* s) {
  return s && Ended(*s, kName, kNameChars) >= 0 && Ended(*s, kText, kTextChars) >= 0 &&
                 Ended(*s, kFace, kFaceChars) >= 0
             ? 1
             : 0;
}

void StampReg_LoadBlankStamp(TZSTAMP* s) {
  if (!s) return;
  // Row 2 lends its colour, font and position; only name and text are then cleared.
  StampReg_LoadDefaultStamp(s, 2);
  std::memset(s->bytes + kName, 0, kNameChars * 2);
  std::memset(s->bytes + kText, 0, kTextChars * 2);
}

int StampReg_GetBuiltInStamp(const WCHAR* name, TZSTAMP* out) {
  if (!name || !out) return 99;
  for (int row = 1; row <= 6; ++row) {
    TZSTAMP s;
    StampReg_LoadDefaultStamp(&s, row);
    if (NameOf(s) == std::u16string_view(name)) {
      *out = s;
      return 1;
    }
  }
  return 8;
}

int StampReg_ListBuiltInNames(WCHAR* buffer, DWORD* count, DWORD* size) {
  if (!size) return 99;
  std::vector<std::u16string> names;
  for (int row = 1; row <= 6; ++row) {
    TZSTAMP s;
    StampReg_LoadDefaultStamp(&s, row);
    names.push_back(NameOf(s));
  }
  if (count) *count = 6;
  // With neither buffer nor count this is a plain size query and answers 1; with count but no
  // buffer the answer is 12, though both numbers are set.
  if (!buffer && !count) {
    PutNames(names, nullptr, size);
    return 1;
  }
  return PutNames(names, buffer, size);
}

// Looks up the stored stamp by the record's own name: 1 same, 7 different, 6 not stored or not
// readable.
int StampReg_CompareStamp(HANDLE printer, const TZSTAMP* stamp, CDDDFINFO* data) {
  if (!StampReg_IsReadable(stamp)) return 99;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return 8;
  TZSTAMP stored;
  const std::u16string name = NameOf(*stamp);
  const bool read = ReadStored(key, name.c_str(), &stored);
  RegCloseKey(key);
  if (!read) return 6;
  // Texts are compared up to their terminators, so leftover bytes behind a short name make no
  // difference; the other fields are compared as raw bytes.
  const TZSTAMP& a = *stamp;
  // The quality byte (242) and the slot's spare half (202) are not compared.
  const bool same = NameOf(a) == NameOf(stored) && Text(a, kText) == Text(stored, kText) &&
                    Text(a, kFace) == Text(stored, kFace) && std::memcmp(a.bytes + 196, stored.bytes + 196, 6) == 0 &&
                    std::memcmp(a.bytes + 204, stored.bytes + 204, 38) == 0 && a.bytes[243] == stored.bytes[243];
  return same ? 1 : 7;
}

// A null name or an unknown built-in name gives a blank stamp and still answers 1. For stored
// stamps, out stays untouched on 8 or 9.
int StampReg_ReadStamp(HANDLE printer, const WCHAR* name, TZSTAMP* out, int builtIn, CDDDFINFO* data) {
  if (!out) return 99;
  if (!name) {
    StampReg_LoadBlankStamp(out);
    return 1;
  }
  if (builtIn) {
    if (StampReg_GetBuiltInStamp(name, out) != 1) StampReg_LoadBlankStamp(out);
    return 1;
  }
  HKEY key = nullptr;
  // If the key cannot be opened, built-in stamps still can be read by name.
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return StampReg_GetBuiltInStamp(name, out);
  const bool read = ReadStored(key, name, out);
  RegCloseKey(key);
  return read ? 1 : 9;
}

int StampReg_ListStampNames(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, CDDDFINFO* data) {
  if (!count || !size) return 99;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return StampReg_ListBuiltInNames(buffer, count, size);
  std::vector<std::u16string> names;
  int rc = 1;
  // Stops at the limit, so further values are neither listed nor counted.
  for (DWORD i = 0; names.size() < TZ_STAMP_LIMIT; ++i) {
    WCHAR value[66];
    DWORD chars = 66, type = 0;
    const LONG e = RegEnumValueW(key, i, value, &chars, nullptr, &type, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) {
      rc = 9;
      break;
    }
    if (type == REG_BINARY) names.emplace_back(value, chars);
  }
  RegCloseKey(key);
  *count = static_cast<DWORD>(names.size());
  return rc == 1 ? PutNames(names, buffer, size) : rc;
}

int StampReg_SaveStamp(HANDLE printer, const TZSTAMP* stamp, CDDDFINFO* data) {
  if (!StampReg_IsReadable(stamp)) return 99;
  const std::u16string name = NameOf(*stamp);
  // An empty value name would address the key's default value.
  if (name.empty()) return 99;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer, data) != 1) return 8;
  DWORD count = 0;
  bool match = false;
  int rc = Scan(key, name.c_str(), &count, &match);
  // The limit holds for new names only; a stored stamp can still be replaced when the key is full.
  if (rc == 1 && !match && count >= TZ_STAMP_LIMIT) rc = 4;
  if (rc == 1 && RegSetValueExW(key, name.c_str(), 0, REG_BINARY, stamp->bytes, TZ_STAMP_BYTES) != ERROR_SUCCESS)
    rc = 10;
  RegCloseKey(key);
  return rc;
}
