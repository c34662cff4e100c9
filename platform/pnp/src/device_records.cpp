/*
 * Turns a device into values under a registry key whose path comes from its instance id, and
 * deletes or probes that key by the same path. The public functions share KeyOf, so a change there
 * moves writing, deleting and looking up together. No state is kept in memory between calls.
 */
#include "device_records.h"

#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winreg.h"

namespace pel::pnp {

namespace {

std::u16string KeyOf(const std::string& instanceId) {
  std::u16string id;
  utf8_to_utf16(instanceId, id);
  return u"SYSTEM\\CurrentControlSet\\Enum\\" + id;
}

LONG SetText(HKEY key, const char16_t* name, const std::string& value) {
  std::u16string text;
  utf8_to_utf16(value, text);
  // The size is in bytes and takes in the closing NUL: "USB" gives (3 + 1) * 2 = 8.
  return RegSetValueExW(key, reinterpret_cast<LPCWSTR>(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

}  // namespace

LONG RecordDevice(const UsbDevice& device) {
  HKEY key = nullptr;
  const std::u16string path = KeyOf(device.instanceId);
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(path.c_str()), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = SetText(key, u"DeviceDesc", device.description);
  // A value is written only while the earlier writes succeeded, so rc keeps the first error until
  // the key is closed.
  if (rc == ERROR_SUCCESS && !device.setupClass.empty()) rc = SetText(key, u"Class", device.setupClass);
  if (rc == ERROR_SUCCESS && !device.hardwareId.empty()) rc = SetText(key, u"HardwareID", device.hardwareId);
  RegCloseKey(key);
  return rc;
}

LONG ForgetDevice(const std::string& instanceId) {
  const std::u16string path = KeyOf(instanceId);
  const LONG rc = RegDeleteKeyW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(path.c_str()));
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

bool HasRecord(const std::string& instanceId) {
  HKEY key = nullptr;
  const std::u16string path = KeyOf(instanceId);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(path.c_str()), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

}  // namespace pel::pnp
