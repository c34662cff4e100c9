// SetupAPI's device sets and the configuration manager's node calls over
// the present USB devices.
#include <cstring>
#include <memory>
#include <vector>

#include "device_records.h"
#include "platform/pnp.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winreg.h"
#include "printer_arrival.h"
#include "usb_devices.h"

namespace {

using pel::pnp::UsbDevice;

constexpr uint32_t kSetMagic = 0x50454C44;  // tells a set from a stray pointer

// A snapshot of the devices taken when the set is opened; later changes in sysfs don't reach it.
// The HDEVINFO handed to callers is a pointer to this struct.
struct DeviceSet {
  uint32_t magic = kSetMagic;
  std::vector<UsbDevice> devices;
};

DeviceSet* SetOf(HDEVINFO h) {
  auto* set = static_cast<DeviceSet*>(h);
  // The null and INVALID_DEVINFO_HANDLE tests must stay ahead of the magic, because reading the
  // magic dereferences the handle.
  if (!set || h == INVALID_DEVINFO_HANDLE || set->magic != kSetMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return set;
}

// Finds the device by its DevInst, not by its position in the set. The pointer returned points
// into the set's own vector, so it is good only until the set is destroyed. On failure the last
// error is already set, and callers just return FALSE.
const UsbDevice* DeviceOf(HDEVINFO h, const SP_DEVINFO_DATA* data) {
  DeviceSet* set = SetOf(h);
  if (!set) return nullptr;
  if (!data || data->cbSize < 28) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (const UsbDevice& d : set->devices)
    if (d.devInst == data->DevInst) return &d;
  SetLastError(ERROR_NO_SUCH_DEVINST);
  return nullptr;
}

bool SameKey(const DEVPROPKEY& a, const DEVPROPKEY& b) {
  // Comparing raw bytes works because GUID has no padding: 4 + 2 + 2 + 8 = 16.
  return a.pid == b.pid && std::memcmp(&a.fmtid, &b.fmtid, sizeof a.fmtid) == 0;
}

// A text answered into the caller's buffer (UTF-16, NUL ended; a string
// list gets its second NUL).
BOOL Answer(const std::string& value, bool list, BYTE* buffer, DWORD bytes, DWORD* required) {
  std::u16string text;
  pel::utf8_to_utf16(value, text);
  text.push_back(u'\0');
  if (list) text.push_back(u'\0');
  const DWORD need = static_cast<DWORD>(text.size() * sizeof(char16_t));
  // The size goes out before the buffer is tested, so a caller can pass a null buffer first to
  // learn how much to allocate. "USB" needs 8 bytes as a string and 10 as a list. A short buffer
  // is left untouched.
  if (required) *required = need;
  if (!buffer || bytes < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.data(), need);
  return TRUE;
}

}  // namespace

HDEVINFO SetupDiGetClassDevsW(const GUID* ClassGuid, LPCWSTR Enumerator, HWND, DWORD Flags) {
  if (ClassGuid || Enumerator || Flags != (DIGCF_PRESENT | DIGCF_ALLCLASSES)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_DEVINFO_HANDLE;
  }
  auto set = std::make_unique<DeviceSet>();
  set->devices = pel::pnp::PresentUsbDevices();
  // Ownership passes to the caller, who gives it back through SetupDiDestroyDeviceInfoList. With
  // no devices present this is still a valid handle to an empty set.
  return set.release();
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  DeviceSet* set = SetOf(DeviceInfoSet);
  if (!set) return FALSE;
  set->magic = 0;
  delete set;
  return TRUE;
}

// Callers count MemberIndex up from 0 until ERROR_NO_MORE_ITEMS. The DevInst filled in here is
// what DeviceOf later matches on.
BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, SP_DEVINFO_DATA* DeviceInfoData) {
  DeviceSet* set = SetOf(DeviceInfoSet);
  if (!set) return FALSE;
  if (!DeviceInfoData || DeviceInfoData->cbSize < 28) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (MemberIndex >= set->devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  DeviceInfoData->ClassGuid = GUID{};
  DeviceInfoData->DevInst = set->devices[MemberIndex].devInst;
  DeviceInfoData->Reserved = 0;
  return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, WCHAR* DeviceInstanceId,
                                 DWORD DeviceInstanceIdSize, DWORD* RequiredSize) {
  const UsbDevice* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return FALSE;
  DWORD bytes = 0;
  const BOOL ok = Answer(d->instanceId, false, reinterpret_cast<BYTE*>(DeviceInstanceId),
                         DeviceInstanceIdSize * static_cast<DWORD>(sizeof(WCHAR)), &bytes);
  // This call measures in characters while Answer works in bytes, hence the conversion both ways.
  // "USB\VID_1234&PID_5678\A1" has 24 characters, 25 with its NUL; Answer reports 50 bytes and the
  // caller sees 25.
  if (RequiredSize) *RequiredSize = bytes / static_cast<DWORD>(sizeof(WCHAR));
  return ok;
}

BOOL SetupDiGetDevicePropertyW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, const DEVPROPKEY* PropertyKey,
                               DEVPROPTYPE* PropertyType, BYTE* PropertyBuffer, DWORD PropertyBufferSize,
                               DWORD* RequiredSize, DWORD Flags) {
  const UsbDevice* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return FALSE;
  if (!PropertyKey || !PropertyType || Flags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (SameKey(*PropertyKey, DEVPKEY_Device_BusReportedDeviceDesc) && !d->description.empty()) {
    *PropertyType = DEVPROP_TYPE_STRING;
    return Answer(d->description, false, PropertyBuffer, PropertyBufferSize, RequiredSize);
  }
  if (SameKey(*PropertyKey, DEVPKEY_Device_BusRelations) && !d->hardwareId.empty()) {
    *PropertyType = DEVPROP_TYPE_STRING_LIST;
    return Answer(d->hardwareId, true, PropertyBuffer, PropertyBufferSize, RequiredSize);
  }
  // Reached for an unknown key and also for a known one whose text is empty, so an absent
  // description reads as not found rather than as an empty string.
  if (RequiredSize) *RequiredSize = 0;
  SetLastError(ERROR_NOT_FOUND);
  return FALSE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, DWORD Property,
                                       DWORD* PropertyRegDataType, BYTE* PropertyBuffer, DWORD PropertyBufferSize,
                                       DWORD* RequiredSize) {
  const UsbDevice* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return FALSE;
  if (Property != SPDRP_CLASS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (d->setupClass.empty()) {
    if (RequiredSize) *RequiredSize = 0;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (PropertyRegDataType) *PropertyRegDataType = REG_SZ;
  return Answer(d->setupClass, false, PropertyBuffer, PropertyBufferSize, RequiredSize);
}

BOOL SetupDiRemoveDevice(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData) {
  const UsbDevice* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return FALSE;
  // Only the registry record goes. The device stays in this set and can still be queried through
  // it, and removing it again succeeds because ForgetDevice accepts a missing record.
  const LONG rc = pel::pnp::ForgetDevice(d->instanceId);
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  return TRUE;
}

// A null or empty id means the root, which gets node 0. That is the value CM_Get_DevNode_Status
// and CM_Reenumerate_DevNode take as the root.
CONFIGRET CM_Locate_DevNodeW(DEVINST* pdnDevInst, LPCWSTR pDeviceID, ULONG ulFlags) {
  if (!pdnDevInst) return CR_INVALID_POINTER;
  // Only the root is looked up by this system.
  if ((pDeviceID && *pDeviceID) || ulFlags != 0) return CR_NO_SUCH_DEVNODE;
  *pdnDevInst = 0;
  return CR_SUCCESS;
}

CONFIGRET CM_Get_DevNode_Status(ULONG* pulStatus, ULONG* pulProblemNumber, DEVINST dnDevInst, ULONG ulFlags) {
  if (!pulStatus || !pulProblemNumber) return CR_INVALID_POINTER;
  if (ulFlags != 0) return CR_FAILURE;
  if (dnDevInst == 0) {
    *pulStatus = DN_DRIVER_LOADED | DN_STARTED;
    *pulProblemNumber = 0;
    return CR_SUCCESS;
  }
  // The devices are read afresh here, not from a set, so a DevInst whose device has since gone
  // ends in CR_NO_SUCH_DEVNODE.
  for (const UsbDevice& d : pel::pnp::PresentUsbDevices())
    if (d.devInst == dnDevInst) {
      *pulStatus = d.setupClass.empty() ? 0 : DN_DRIVER_LOADED | DN_STARTED;
      // 28: no driver installed, as Windows reports it.
      *pulProblemNumber = d.setupClass.empty() ? 28 : 0;
      return CR_SUCCESS;
    }
  return CR_NO_SUCH_DEVNODE;
}

CONFIGRET CM_Reenumerate_DevNode(DEVINST dnDevInst, ULONG ulFlags) {
  if (dnDevInst != 0) return CR_INVALID_DEVNODE;
  return pel::pnp::Reenumerate(ulFlags, nullptr);
}

namespace pel::pnp {

CONFIGRET Reenumerate(ULONG flags, std::vector<std::string>* notes) {
  // Flags 0 and CM_REENUMERATE_RETRY_INSTALLATION are accepted and lead to the same work; any
  // other bit is refused before a device is touched.
  if (flags & ~CM_REENUMERATE_RETRY_INSTALLATION) return CR_FAILURE;
  CONFIGRET result = CR_SUCCESS;
  for (const UsbDevice& d : PresentUsbDevices()) {
    const LONG rc = RecordDevice(d);
    // Denied access ends the whole run at once, though devices handled earlier keep their records
    // and printers. Any other registry error is only remembered in result, and this device still
    // goes on to the printer step.
    if (rc == ERROR_ACCESS_DENIED) return CR_ACCESS_DENIED;
    if (rc != ERROR_SUCCESS) result = CR_FAILURE;
    std::string why;
    const Arrival a = InstallArrivedPrinter(d, &why);
    // A device without a matching driver doesn't make the run fail; its reason shows up only in
    // the notes. One failed device turns the result to CR_FAILURE, and later successes don't reset
    // it.
    if (a == Arrival::kFailed) result = CR_FAILURE;
    if (!notes) continue;
    switch (a) {
      case Arrival::kInstalled: notes->push_back(d.instanceId + ": installed on " + UsbPortName(d.printerPort)); break;
      case Arrival::kHasPrinter: notes->push_back(d.instanceId + ": " + UsbPortName(d.printerPort) + " has a printer"); break;
      case Arrival::kNoDriver:
      case Arrival::kFailed: notes->push_back(d.instanceId + ": " + why); break;
      case Arrival::kNotAPrinter: break;
    }
  }
  return result;
}

}  // namespace pel::pnp
