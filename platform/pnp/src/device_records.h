// The stand-in's record of each device that has arrived: a key of the
// machine hive below "SYSTEM\CurrentControlSet\Enum" named by the instance
// id, as Windows keeps its device nodes.
#pragma once
#include <string>

#include "platform/wintypes.h"
#include "usb_devices.h"

namespace pel::pnp {

// Writes (or rewrites) the device's record: ERROR_SUCCESS or the registry's error.
LONG RecordDevice(const UsbDevice& device);
// Deletes the record; ERROR_SUCCESS also when there was none.
LONG ForgetDevice(const std::string& instanceId);
bool HasRecord(const std::string& instanceId);

}  // namespace pel::pnp
