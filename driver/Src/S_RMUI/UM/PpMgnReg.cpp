/*
 * Keeps one 20-byte binary value per paper id under the printer's key in HKEY_CURRENT_USER and
 * converts its four margins between stored order and two caller layouts. The Load and Store calls
 * wrap ReadMargins and WriteMargins, which go through OpenUserKey; that call creates a missing
 * user key and seeds it once from the machine key. The Peek calls follow the same rules with
 * read-only access. Whether the user key exists decides if machine defaults apply, so an existing
 * key that lacks a value yields the default margins, not the machine's.
 */
#include "PpMgnReg.h"

#include <cstring>
#include <string>

#include "CrUsrReg.h"
#include "platform/winerror.h"
#include "psmem.h"

namespace {

constexpr size_t kPathChars = 260;

// Returns an empty string when the path cannot be built; callers test for that and return -100.
std::u16string UserPath(HANDLE printer) {
  WCHAR path[kPathChars] = {};
  return CrUsrReg_GetPaperMarginKeyPath(printer, path, kPathChars) ? std::u16string(path) : std::u16string();
}

// Fills all 20 bytes: the id at 0, zeros at 2, and the default margin at offsets 4, 8, 12 and 16,
// the last one ending exactly at the record's end.
void DefaultRecord(WORD paperId, BYTE* record) {
  std::memset(record, 0, TZ_MARGIN_RECORD_BYTES);
  std::memcpy(record, &paperId, 2);
  for (int i = 0; i < 4; ++i) std::memcpy(record + 4 + 4 * i, &TZ_MARGIN_DEFAULT, 4);
}

// Deletes a key with everything under it.
bool DeleteTree(HKEY parent, const std::u16string& name, int depth = 0) {
  HKEY key = nullptr;
  // The depth limit bounds the recursion. A key that cannot be opened counts as not deleted.
  if (depth > 512 || RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  for (;;) {
    WCHAR sub[256] = {};
    DWORD n = 256;
    // Index 0 is asked for each time, because deleting a subkey moves the next one down to it;
    // counting up would skip keys.
    if (RegEnumKeyExW(key, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A subkey that cannot be deleted would come back at index 0 forever, so the loop ends here.
    if (!DeleteTree(key, sub, depth + 1)) break;
  }
  RegCloseKey(key);
  // RegDeleteKeyW refuses a key that still has subkeys, so a failure further down also comes out
  // as false here.
  return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

// Opens the root of HKEY_LOCAL_MACHINE itself with the right to set values. Only a denied access
// gives -4; any other error gives -7.
int PpMgnReg_CanWriteMachineKey() {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_SET_VALUE, &key);
  if (rc == ERROR_SUCCESS) {
    if (key) RegCloseKey(key);
    return 1;
  }
  return rc == ERROR_ACCESS_DENIED ? -4 : -7;
}

// The caller frees the path with psmem_memfree. Null arguments give -5, like a failed allocation.
int PpMgnReg_BuildMachineKeyPath(const WCHAR* machineBase, WCHAR** path) {
  if (!machineBase || !path) return -5;
  // The parts are joined without a separator, so machineBase has to end in its own backslash:
  // "Model\" becomes "Model\Paper Margin".
  const std::u16string full = std::u16string(machineBase) + u"Paper Margin";
  *path = static_cast<WCHAR*>(psmem_memalloc((full.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!*path) return -5;
  std::memcpy(*path, full.c_str(), (full.size() + 1) * sizeof(WCHAR));
  return 1;
}

int PpMgnReg_PaperValueName(WORD paperId, WCHAR* out, size_t maximum) {
  // Six characters hold any WORD: 65535 takes five digits and the terminator.
  if (!out || maximum < 6) return 0;
  const std::string digits = std::to_string(paperId);
  // The pass with i equal to digits.size() writes the terminator.
  for (size_t i = 0; i <= digits.size(); ++i) out[i] = static_cast<WCHAR>(i < digits.size() ? digits[i] : 0);
  return 1;
}

// The value name is taken from the id inside the record, so name and contents cannot disagree.
// record must point to 20 bytes.
int PpMgnReg_WriteRecord(HKEY key, const BYTE* record) {
  if (!key || !record) return -4;
  WORD paperId = 0;
  std::memcpy(&paperId, record, 2);
  WCHAR name[8];
  PpMgnReg_PaperValueName(paperId, name, 8);
  return RegSetValueExW(key, name, 0, REG_BINARY, record, TZ_MARGIN_RECORD_BYTES) == ERROR_SUCCESS ? 1 : -4;
}

int PpMgnReg_OpenUserKey(HANDLE printer, const WCHAR* machineBase, HKEY* key, WCHAR** path) {
  if (!key) return -100;
  *key = nullptr;
  if (path) *path = nullptr;
  // From here on a failure leaves *key and *path null; on 1 the caller owns both and has to close
  // the key and free the path.
  const std::u16string user = UserPath(printer);
  if (user.empty()) return -100;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, user.c_str(), 0, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, user.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, key, nullptr) != ERROR_SUCCESS) {
      *key = nullptr;
      return -1;
    }
    // A new user starts from the machine's defaults, when it has any.
    WCHAR* machine = nullptr;
    // A null machineBase makes this fail, which only skips the seeding; the new key then stays
    // empty and OpenUserKey still returns 1.
    if (PpMgnReg_BuildMachineKeyPath(machineBase, &machine) == 1) {
      HKEY from = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, machine, 0, KEY_READ, &from) == ERROR_SUCCESS) {
        CrUsrReg_CopyKeyValues(*key, from);
        RegCloseKey(from);
      }
      psmem_memfree(machine, __FILE__, __LINE__);
    }
  }
  if (path) {
    *path = static_cast<WCHAR*>(psmem_memalloc((user.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
    if (!*path) {
      RegCloseKey(*key);
      *key = nullptr;
      return -5;
    }
    std::memcpy(*path, user.c_str(), (user.size() + 1) * sizeof(WCHAR));
  }
  return 1;
}

// A missing value is answered with the defaults, which are also stored when mayWrite is set. If
// that write fails, -4 comes back and margins stays untouched.
int PpMgnReg_ReadMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, LONG* margins) {
  if (!margins) return -5;
  const bool mayWrite = PpMgnReg_CanWriteMachineKey() == 1;
  HKEY key = nullptr;
  const int open = PpMgnReg_OpenUserKey(printer, machineBase, &key, nullptr);
  if (open != 1) return open;
  WCHAR name[8];
  PpMgnReg_PaperValueName(paperId, name, 8);
  BYTE record[TZ_MARGIN_RECORD_BYTES] = {};
  // bytes goes in as the buffer size and comes back as the size of the value.
  DWORD type = 0, bytes = sizeof record;
  // Only a whole record counts: a value of another size is read as missing.
  const bool stored = RegQueryValueExW(key, name, nullptr, &type, record, &bytes) == ERROR_SUCCESS &&
                      type == REG_BINARY && bytes == TZ_MARGIN_RECORD_BYTES;
  int rc = 1;
  if (!stored) {
    DefaultRecord(paperId, record);
    if (mayWrite) rc = PpMgnReg_WriteRecord(key, record);
  }
  RegCloseKey(key);
  if (rc == 1) std::memcpy(margins, record + 4, 16);
  return rc;
}

namespace {

// Opens without creating. On false, record may already hold bytes of a value with the wrong type
// or size, so the caller has to refill it, as PeekMargins does.
bool ReadRecord(HKEY root, const WCHAR* path, WORD paperId, BYTE* record) {
  HKEY key = nullptr;
  if (!path || RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR name[8];
  PpMgnReg_PaperValueName(paperId, name, 8);
  DWORD type = 0, bytes = TZ_MARGIN_RECORD_BYTES;
  const bool ok = RegQueryValueExW(key, name, nullptr, &type, record, &bytes) == ERROR_SUCCESS && type == REG_BINARY &&
                  bytes == TZ_MARGIN_RECORD_BYTES;
  RegCloseKey(key);
  return ok;
}

}  // namespace

int PpMgnReg_PeekMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, LONG* margins) {
  if (!margins) return -5;
  const std::u16string user = UserPath(printer);
  if (user.empty()) return -100;
  BYTE record[TZ_MARGIN_RECORD_BYTES] = {};
  HKEY key = nullptr;
  // The key is tested apart from the value, because only a missing key leads to the machine's
  // defaults.
  const bool userKey = RegOpenKeyExW(HKEY_CURRENT_USER, user.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (key) RegCloseKey(key);
  bool found = userKey && ReadRecord(HKEY_CURRENT_USER, user.c_str(), paperId, record);
  if (!userKey) {
    // A user not seen yet starts from the machine's defaults.
    WCHAR* machine = nullptr;
    if (PpMgnReg_BuildMachineKeyPath(machineBase, &machine) == 1) {
      found = ReadRecord(HKEY_LOCAL_MACHINE, machine, paperId, record);
      psmem_memfree(machine, __FILE__, __LINE__);
    }
  }
  if (!found) DefaultRecord(paperId, record);
  std::memcpy(margins, record + 4, 16);
  return 1;
}

// kind is checked before the registry is read, and margins is written only after a successful
// read.
int PpMgnReg_PeekLoadMargins(HANDLE printer, WORD paperId, LONG* margins, const WCHAR* machineBase, int kind) {
  if (!margins) return -5;
  if (kind != 1 && kind != 2) return -7;
  LONG stored[4];
  const int rc = PpMgnReg_PeekMargins(printer, machineBase, paperId, stored);
  if (rc != 1) return rc;
  return PpMgnReg_ReorderMargins(stored, margins, kind);
}

int PpMgnReg_WriteMargins(HANDLE printer, const WCHAR* machineBase, WORD paperId, const LONG* margins) {
  if (!margins) return -4;
  HKEY key = nullptr;
  // Opening this way means that a new user's first write also copies the machine's values for the
  // other papers.
  const int open = PpMgnReg_OpenUserKey(printer, machineBase, &key, nullptr);
  if (open != 1) return open;
  BYTE record[TZ_MARGIN_RECORD_BYTES] = {};
  std::memcpy(record, &paperId, 2);
  std::memcpy(record + 4, margins, 16);
  const int rc = PpMgnReg_WriteRecord(key, record);
  RegCloseKey(key);
  return rc;
}

int PpMgnReg_ReorderMargins(const LONG* in, LONG* out, int kind) {
  if (!in || !out) return -5;
  static const int orders[2][4] = {{0, 1, 3, 2}, {2, 3, 0, 1}};
  if (kind != 1 && kind != 2) return -7;
  LONG copy[4];
  // The copy lets in and out be the same array. {10, 20, 30, 40} becomes {10, 20, 40, 30} for kind
  // 1 and {30, 40, 10, 20} for kind 2.
  std::memcpy(copy, in, sizeof copy);
  for (int i = 0; i < 4; ++i) out[i] = copy[orders[kind - 1][i]];
  return 1;
}

// Unlike PeekLoadMargins, this can create and seed the user's key and store a default record.
int PpMgnReg_LoadMargins(HANDLE printer, WORD paperId, LONG* margins, const WCHAR* machineBase, int kind) {
  if (!margins) return -5;
  if (kind != 1 && kind != 2) return -7;
  LONG stored[4];
  const int rc = PpMgnReg_ReadMargins(printer, machineBase, paperId, stored);
  if (rc != 1) return rc;
  return PpMgnReg_ReorderMargins(stored, margins, kind);
}

int PpMgnReg_StoreMargins(HANDLE printer, WORD paperId, const LONG* margins, const WCHAR* machineBase, int kind) {
  LONG stored[4];
  // Reordering first rejects null margins and a bad kind before the registry is touched.
  const int rc = PpMgnReg_ReorderMargins(margins, stored, kind);
  if (rc != 1) return rc;
  return PpMgnReg_WriteMargins(printer, machineBase, paperId, stored);
}

int PpMgnReg_GetDefaultMargins(LONG* margins, int kind) {
  const LONG all[4] = {TZ_MARGIN_DEFAULT, TZ_MARGIN_DEFAULT, TZ_MARGIN_DEFAULT, TZ_MARGIN_DEFAULT};
  if (!margins) return -5;
  // All four values are equal, so the order changes nothing; the call supplies the kind check and
  // the copy.
  return PpMgnReg_ReorderMargins(all, margins, kind);
}

// The empty key left behind matters: while it exists, OpenUserKey and PeekMargins do not turn to
// the machine key.
int PpMgnReg_ResetUserMargins(HANDLE printer, const WCHAR*) {
  const std::u16string user = UserPath(printer);
  if (user.empty()) return -100;
  // Also returns false when the user has no key yet, so the result does not stop the reset.
  DeleteTree(HKEY_CURRENT_USER, user);
  // Made again empty, not from the machine's defaults: every paper reads 46.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, user.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return -1;
  RegCloseKey(key);
  return 1;
}
