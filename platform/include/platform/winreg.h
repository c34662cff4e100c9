// The registry: two text hives under the root folder, "registry/HKLM.reg"
// for the machine and "registry/HKCU/<uid>.reg" for each user, kept in the
// registry-export text form with every value's type and exact bytes. Every
// change works on the hive under an exclusive lock, writes a new file and
// renames it into place, so several processes may share a hive and a reader
// sees the old or the new state, never a half-written one. A process keeps
// the parsed hive while the file stays the same one.
// Names compare without case and keep their spelling; a key name may hold '/'
// ('\' separates keys). Values and subkeys enumerate in creation order.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/regtypes.h"
#include "platform/winerror.h"
#include "platform/wintypes.h"

struct PelRegKey;
typedef PelRegKey* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM WRITE_DAC = 0x00040000;
constexpr REGSAM WRITE_OWNER = 0x00080000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// All answer ERROR_SUCCESS or an error code (the last error is not set).
// Besides the usual codes: ERROR_BADDB when the hive file cannot be read as a
// hive (it is then left exactly as it is), ERROR_ACCESS_DENIED for changes to
// the machine hive by anyone but its owner (also when opening it with write
// access) and for a user hive that is not the user's own file,
// ERROR_KEY_DELETED for a handle whose key was deleted meanwhile.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, WCHAR* keyClass, DWORD options,
                     REGSAM access, const void* security, PHKEY result, DWORD* disposition);
LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
// Null data asks for the size. Too small a buffer: ERROR_MORE_DATA with the
// size needed in *dataBytes. Bytes come back exactly as set (a string set
// without its terminator comes back without one).
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataBytes);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataBytes);
// *nameChars: the buffer's size in characters on entry, the name's length
// without terminator on return. ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValueW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataBytes);
LONG RegEnumKeyExW(HKEY key, DWORD index, WCHAR* name, DWORD* nameChars, DWORD* reserved,
                   WCHAR* keyClass, DWORD* classChars, FILETIME* lastWrite);
LONG RegQueryInfoKeyW(HKEY key, WCHAR* keyClass, DWORD* classChars, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values,
                      DWORD* maxValueNameChars, DWORD* maxValueBytes, DWORD* securityBytes,
                      FILETIME* lastWrite);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// Only a key without subkeys can be deleted (else ERROR_ACCESS_DENIED).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegCloseKey(HKEY key);

// ANSI forms: names and the texts of string values pass through the ANSI
// code page.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, const void* security, PHKEY result, DWORD* disposition);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataBytes);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataBytes);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Name sizes count bytes of the ANSI code page.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved,
                   char* keyClass, DWORD* classChars, FILETIME* lastWrite);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataBytes);
LONG RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classChars, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values,
                      DWORD* maxValueNameChars, DWORD* maxValueBytes, DWORD* securityBytes,
                      FILETIME* lastWrite);

namespace pel {

// The file of the machine hive or of the calling user's hive.
std::string registry_hive_path(HKEY root);

// The key and everything below it in the hive's text form (UTF-8), as the
// hive file holds it. Answers ERROR_SUCCESS or an error code.
LONG registry_export(HKEY key, std::string& text);

// The hive (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER) of an open key and its
// '\'-separated path below the hive's root, for a caller that goes on with
// registry_read or registry_edit. False for a handle that is not open.
bool registry_key_path(HKEY key, HKEY& hive, std::string& path);

// Reads `text` as a machine hive file; false when it is none. On success
// `normalized` holds the hive as this layer writes it.
bool registry_check_text(std::string_view text, std::string& normalized);

// Test hook: the next hive write of this process kills the process at the
// given point (1: half the new file written, 2: new file written, not yet
// renamed, 3: renamed). 0 switches it off.
void registry_crash_point_for_tests(int point);

}  // namespace pel
