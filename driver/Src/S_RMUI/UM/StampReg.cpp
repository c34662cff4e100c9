/*
 * Manages a printer's stamps as STAMPINFO structures stored whole as binary registry values named
 * after the stamp. StampReg_OpenStampKey is the way in: it opens the user's key, else copies the
 * machine-wide tree, else lets StampReg_CreateDefaults write the built-in rows. The query calls go
 * through it, so even counting stamps can create the user's keys. A creation that fails midway
 * removes the user's keys again, because a later open would take a partial key for a finished set.
 * The machine path comes from a lookup function that is installed at run time.
 */
#include "StampReg.h"

#include <cstring>
#include <string>

#include "TzPD.h"
#include "platform/winmodule.h"
#include "psmem.h"

namespace {

// The ids name string resources. angle is in tenths of a degree, as in LOGFONT.
struct BuiltinRow {
  UINT nameId, textId;
  DWORD layout2;
  WORD layout3, position;
  LONG height, angle, weight;
  UINT faceId;
};
// Except in the first row, nameId and textId are equal, so the stamp's name is also its printed
// text.
constexpr BuiltinRow kRows[STAMPREG_BUILTIN_COUNT] = {
    {1760, 1761, 1, 2, 514, 200, 0, 0, 1769},    {1762, 1762, 0, 1, 769, 54, 0, 700, 1768},
    {1763, 1763, 0, 1, 769, 54, 0, 700, 1768},   {1764, 1764, 0, 1, 769, 54, -450, 700, 1768},
    {1765, 1765, 1, 0, 514, 114, 450, 0, 1768},  {1766, 1766, 1, 0, 514, 88, 450, 0, 1768},
};

// Stands in until a lookup is installed, so g_lookup can be called without a null test.
int NoPath(HANDLE, WCHAR*, DWORD) { return 0; }
StampReg_RegistryPathLookup g_lookup = NoPath;

bool Load(UINT id, WCHAR* out, int chars) {
  HMODULE res = TzPD_GetResourceModule();
  // Clearing the whole buffer leaves zeros behind the text, which matters because STAMPINFO is
  // stored byte for byte. It also leaves an empty text on failure.
  memset(out, 0, chars * sizeof(WCHAR));
  return res && LoadStringW(res, id, out, chars) > 0;
}

// Exact, case-sensitive comparison: the loop stops at the first difference or at the end of a, and
// the texts match only if both end there.
bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// which is 0 for the stamps key and 1 for its "Others" subkey; out must hold CRUSRREG_PATH_CHARS
// characters.
bool UserPath(HANDLE printer, int which, WCHAR* out) {
  return CrUsrReg_GetStampsKeyPath(printer, out, CRUSRREG_PATH_CHARS, which) == 1;
}

void DeleteUserKeys(HANDLE printer) {
  WCHAR path[CRUSRREG_PATH_CHARS];
  // The subkey goes first, since RegDeleteKeyW fails on a key that still has one.
  if (UserPath(printer, 1, path)) RegDeleteKeyW(HKEY_CURRENT_USER, path);
  if (UserPath(printer, 0, path)) RegDeleteKeyW(HKEY_CURRENT_USER, path);
}

// Walks the REG_BINARY values of the key: their count and whether one is named `name`.
bool Enumerate(HKEY key, const WCHAR* name, DWORD* count, bool* found) {
  *count = 0;
  *found = false;
  for (DWORD i = 0;; ++i) {
    WCHAR value[66];
    // Reset on each pass, because the call replaces the buffer size with the length of the name it
    // found.
    DWORD chars = 66, type = 0;
    const LONG r = RegEnumValueW(key, i, value, &chars, nullptr, &type, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return true;
    // Any other error, such as a name too long for the buffer, makes the whole walk fail instead
    // of giving a short count.
    if (r != ERROR_SUCCESS) return false;
    // Values of other types are neither counted nor compared with name.
    if (type != REG_BINARY) continue;
    ++*count;
    if (name && SameText(value, name)) *found = true;
  }
}

}  // namespace

void StampReg_SetRegistryPathLookup(StampReg_RegistryPathLookup lookup) { g_lookup = lookup ? lookup : NoPath; }

// A text that cannot be loaded returns 0 with *out already partly filled, so use the stamp only on
// 1.
int StampReg_LoadDefaultStamp(STAMPINFO* out, int row) {
  if (!out || row < 1 || row > STAMPREG_BUILTIN_COUNT) return 0;
  const BuiltinRow& r = kRows[row - 1];
  memset(out, 0, sizeof *out);
  if (!Load(r.nameId, out->name, 32) || !Load(r.textId, out->text, 64) || !Load(r.faceId, out->face, 32)) return 0;
  // As a COLORREF this is red 255, green 51, blue 0.
  out->colour = 0x33FF;
  out->layout1 = 1;
  out->layout2 = r.layout2;
  out->layout3 = r.layout3;
  out->position = r.position;
  out->height = r.height;
  out->escapement = out->orientation = r.angle;
  out->weight = r.weight;
  out->charSet = 128;
  out->quality = 2;
  return 1;
}

// The names are read from the resources on each call; a row whose text cannot be loaded is passed
// over and never matches.
int StampReg_IsDefaultStampName(const WCHAR* name) {
  if (!name) return 0;
  for (int row = 1; row <= STAMPREG_BUILTIN_COUNT; ++row) {
    WCHAR builtin[32];
    if (Load(kRows[row - 1].nameId, builtin, 32) && SameText(builtin, name)) return 1;
  }
  return 0;
}

int StampReg_GetStampKeyPath(int variant, HANDLE printer, WCHAR** path) {
  if (!path || (variant != 0 && variant != 1)) return 99;
  *path = nullptr;
  WCHAR base[CRUSRREG_PATH_CHARS] = {};
  if (!g_lookup(printer, base, CRUSRREG_PATH_CHARS)) return 99;
  base[CRUSRREG_PATH_CHARS - 1] = 0;
  // Joined without a separator, so the base path has to bring its own trailing backslash.
  const std::u16string full = std::u16string(base) + (variant ? u"Stamps\\Others" : u"Stamps");
  // The longest path accepted is one character short of the limit, which leaves room for the
  // terminator.
  if (full.size() >= CRUSRREG_PATH_CHARS) return 99;
  auto* copy = static_cast<WCHAR*>(psmem_memalloc((full.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!copy) return 99;
  memcpy(copy, full.c_str(), full.size() * sizeof(WCHAR));
  *path = copy;
  return 1;
}

// On 1 the caller owns the open key in *out. 99 means bad arguments, no path or no key; 10 means a
// value could not be written.
int StampReg_CreateDefaults(HKEY* out, HANDLE printer) {
  if (!out) return 99;
  *out = nullptr;
  WCHAR stamps[CRUSRREG_PATH_CHARS], others[CRUSRREG_PATH_CHARS];
  if (!UserPath(printer, 0, stamps) || !UserPath(printer, 1, others)) return 99;
  HKEY key = nullptr, otherKey = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, stamps, &key) != ERROR_SUCCESS) return 99;
  if (RegCreateKeyW(HKEY_CURRENT_USER, others, &otherKey) != ERROR_SUCCESS) {
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, stamps);
    return 99;
  }
  static const char16_t version[] = u"0.01";
  // The size counts the terminator, as REG_SZ data should: five characters, 10 bytes.
  bool ok = RegSetValueExW(otherKey, u"Stamp Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                           sizeof version) == ERROR_SUCCESS;
  RegCloseKey(otherKey);
  // ok is part of the condition, so the first failed row ends the loop.
  for (int row = 1; ok && row <= STAMPREG_BUILTIN_COUNT; ++row) {
    STAMPINFO stamp;
    ok = StampReg_LoadDefaultStamp(&stamp, row) &&
         RegSetValueExW(key, stamp.name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stamp), sizeof stamp) ==
             ERROR_SUCCESS;
  }
  if (!ok) {
    RegCloseKey(key);
    DeleteUserKeys(printer);  // no half-made default set stays behind
    return 10;
  }
  *out = key;
  return 1;
}

int StampReg_OpenStampKey(HKEY* out, HANDLE printer) {
  if (!out) return 99;
  *out = nullptr;
  WCHAR path[CRUSRREG_PATH_CHARS];
  if (!UserPath(printer, 0, path)) return 99;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, out) == ERROR_SUCCESS) return 1;
  WCHAR* machinePath = nullptr;
  if (StampReg_GetStampKeyPath(0, printer, &machinePath) != 1) return 99;
  HKEY machine = nullptr;
  const bool shared = RegOpenKeyW(HKEY_LOCAL_MACHINE, machinePath, &machine) == ERROR_SUCCESS;
  psmem_memfree(machinePath, __FILE__, __LINE__);
  if (shared) {
    HKEY user = nullptr;
    // The whole tree is copied, so subkeys of the machine's stamps key come along.
    int ok = RegCreateKeyW(HKEY_CURRENT_USER, path, &user) == ERROR_SUCCESS && CrUsrReg_CopyKeyTree(user, machine);
    RegCloseKey(machine);
    if (ok) {
      *out = user;
      return 1;
    }
    if (user) RegCloseKey(user);
    DeleteUserKeys(printer);  // no half-made copy stays behind
    return 8;
  }
  // Each failure while making the defaults is reported as 8.
  return StampReg_CreateDefaults(out, printer) == 1 ? 1 : 8;
}

// 3 a built-in name, 1 a stored stamp, 9 no such binary value, 8 the key cannot be opened.
// Built-in names are answered without opening the key.
int StampReg_HasStamp(HANDLE printer, const WCHAR* name) {
  if (!name) return 99;
  if (StampReg_IsDefaultStampName(name)) return 3;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer) != 1) return 8;
  DWORD type = 0, bytes = 0;
  const LONG r = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
  RegCloseKey(key);
  return r == ERROR_SUCCESS && type == REG_BINARY ? 1 : 9;
}

// Built-in stamps written by CreateDefaults are ordinary values of the key and are counted too.
int StampReg_CountStamps(HANDLE printer, DWORD* count) {
  if (!count) return 99;
  *count = 0;
  HKEY key = nullptr;
  const int r = StampReg_OpenStampKey(&key, printer);
  if (r != 1) return r;
  bool found = false;
  const bool ok = Enumerate(key, nullptr, count, &found);
  RegCloseKey(key);
  return ok ? r : 9;
}

int StampReg_CheckNewStampName(HANDLE printer, const WCHAR* name) {
  if (!name) return 1;
  if (StampReg_IsDefaultStampName(name)) return 2;
  HKEY key = nullptr;
  if (StampReg_OpenStampKey(&key, printer) != 1) return 8;
  DWORD count = 0;
  bool found = false;
  const bool ok = Enumerate(key, name, &count, &found);
  RegCloseKey(key);
  if (!ok) return 9;
  // A taken name is reported before a full list. With 31 stamps stored a new name gives 1, with 32
  // it gives 4.
  if (found) return 2;
  return count < STAMPREG_MAX_STAMPS ? 1 : 4;
}
