/*
 * Both public writers reduce their value to a type, a byte pointer and a size, and one helper
 * opens or creates the key, sets the value and closes the key it opened.
 */
#include "system/registry_values.h"

#include "platform/regtypes.h"
#include "platform/winerror.h"

namespace setupcore {

namespace {

bool writeValue(HKEY root, const std::u16string& subkey, const std::u16string& name, DWORD type, const BYTE* data,
                DWORD size) {
  HKEY key = root;
  // With an empty subkey `key` stays equal to `root`, which belongs to the caller and is therefore
  // not closed below.
  if (!subkey.empty() && RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                         nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const bool ok = RegSetValueExW(key, name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
  if (key != root) RegCloseKey(key);
  return ok;
}

}  // namespace

bool WriteRegistryDword(HKEY root, const std::u16string& subkey, const std::u16string& name, uint32_t value) {
  return writeValue(root, subkey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool WriteRegistryString(HKEY root, const std::u16string& subkey, const std::u16string& name,
                         const std::u16string& text) {
  // The size is in bytes and counts the terminator: "ab" gives (2 + 1) * 2 = 6.
  return writeValue(root, subkey, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

}  // namespace setupcore
