// Plug and play in place of SetupAPI's device sets and the configuration
// manager: the present devices are the USB devices in sysfs (under
// PEL_SYSFS_ROOT, default /sys). The stand-in keeps a record per device it
// has seen arrive in the machine hive below "SYSTEM\CurrentControlSet\Enum";
// removing a device forgets that record and never writes to sysfs.
// Re-enumerating the root installs, as Windows does on arrival, a printer
// for each printer-class device that has none on its port: port USBnnn and
// a printer on the driver of the staged package model that lists the
// device's hardware id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

#ifndef PEL_GUID_DEFINED
#define PEL_GUID_DEFINED
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
#endif

typedef void* HDEVINFO;
typedef DWORD DEVINST;
typedef DWORD CONFIGRET;
typedef ULONG DEVPROPTYPE;

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  uintptr_t Reserved;
};

struct DEVPROPKEY {
  GUID fmtid;
  ULONG pid;
};

constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_ALLCLASSES = 0x04;
constexpr DWORD SPDRP_CLASS = 0x07;
constexpr DEVPROPTYPE DEVPROP_TYPE_STRING = 0x12;
constexpr DEVPROPTYPE DEVPROP_TYPE_STRING_LIST = 0x2012;

constexpr CONFIGRET CR_SUCCESS = 0x00;
constexpr CONFIGRET CR_FAILURE = 0x13;
constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
constexpr CONFIGRET CR_INVALID_DEVNODE = 0x05;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;
constexpr CONFIGRET CR_ACCESS_DENIED = 0x33;

constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020B;

constexpr ULONG DN_DRIVER_LOADED = 0x02;
constexpr ULONG DN_STARTED = 0x08;
constexpr ULONG CM_REENUMERATE_RETRY_INSTALLATION = 0x02;

// {540B947E-8B40-45BC-A8A2-6A0B894CBDA2} 4: the description the bus reports.
constexpr DEVPROPKEY DEVPKEY_Device_BusReportedDeviceDesc = {
    {0x540B947E, 0x8B40, 0x45BC, {0xA8, 0xA2, 0x6A, 0x0B, 0x89, 0x4C, 0xBD, 0xA2}}, 4};
// {4340A6C5-93FA-4706-972C-7B648008A5A7} 7: the devices below this one.
constexpr DEVPROPKEY DEVPKEY_Device_BusRelations = {
    {0x4340A6C5, 0x93FA, 0x4706, {0x97, 0x2C, 0x7B, 0x64, 0x80, 0x08, 0xA5, 0xA7}}, 7};

#define INVALID_DEVINFO_HANDLE (reinterpret_cast<HDEVINFO>(static_cast<intptr_t>(-1)))

// Only DIGCF_PRESENT | DIGCF_ALLCLASSES without class or enumerator is
// served; the set holds every USB device present.
HDEVINFO SetupDiGetClassDevsW(const GUID* ClassGuid, LPCWSTR Enumerator, HWND hwndParent, DWORD Flags);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
// ERROR_NO_MORE_ITEMS past the last device.
BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, SP_DEVINFO_DATA* DeviceInfoData);
// "USB\VID_vvvv&PID_pppp\SERIAL".
BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, WCHAR* DeviceInstanceId,
                                 DWORD DeviceInstanceIdSize, DWORD* RequiredSize);
// The bus-reported description (the device's "product") and, for a printer,
// the bus relations ("USBPRINT\" + MFG + MDL of its 1284 id, blanks as "_").
BOOL SetupDiGetDevicePropertyW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, const DEVPROPKEY* PropertyKey,
                               DEVPROPTYPE* PropertyType, BYTE* PropertyBuffer, DWORD PropertyBufferSize,
                               DWORD* RequiredSize, DWORD Flags);
// SPDRP_CLASS: the setup class of the first interface a driver is bound to;
// a device without one has no class (ERROR_INVALID_DATA, size 0).
BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData, DWORD Property,
                                       DWORD* PropertyRegDataType, BYTE* PropertyBuffer, DWORD PropertyBufferSize,
                                       DWORD* RequiredSize);
// Forgets the device's record; sysfs is left alone.
BOOL SetupDiRemoveDevice(HDEVINFO DeviceInfoSet, SP_DEVINFO_DATA* DeviceInfoData);

CONFIGRET CM_Locate_DevNodeW(DEVINST* pdnDevInst, LPCWSTR pDeviceID, ULONG ulFlags);
CONFIGRET CM_Get_DevNode_Status(ULONG* pulStatus, ULONG* pulProblemNumber, DEVINST dnDevInst, ULONG ulFlags);
// On the root: every present device gets its record, and each printer
// without a printer on its port gets one (see above).
CONFIGRET CM_Reenumerate_DevNode(DEVINST dnDevInst, ULONG ulFlags);

namespace pel::pnp {
// CM_Reenumerate_DevNode's work; each device's outcome ("USB\..: installed
// "NAME" on USB001", "... no staged driver package lists ...") is added to
// *notes when given.
CONFIGRET Reenumerate(ULONG flags, std::vector<std::string>* notes);

// What arrival does for a device on a port: unless a printer serves the
// port already, a printer on it with the driver of the staged package model
// that lists the hardware id. `addLocalPort` adds the port through the
// local port monitor first (USB); otherwise it must exist. `why` gets the
// reason of kNoDriver and kFailed.
enum class PortPrinter { kHasPrinter, kNoDriver, kInstalled, kFailed };
PortPrinter InstallPrinterForHardwareId(const std::string& hardwareId, const std::u16string& port, bool addLocalPort,
                                        std::string* why);
}  // namespace pel::pnp
