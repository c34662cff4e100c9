// What Windows does when a printer arrives on USB: its port USBnnn and a
// printer on the driver of the staged package model that lists the
// device's hardware id, unless a printer already serves that port.
#pragma once
#include <string>

#include "usb_devices.h"

namespace pel::pnp {

enum class Arrival { kNotAPrinter, kHasPrinter, kNoDriver, kInstalled, kFailed };

// `why` gets the reason of kNoDriver and kFailed.
Arrival InstallArrivedPrinter(const UsbDevice& device, std::string* why);

// "USB001" for port number 1.
std::string UsbPortName(int portNumber);

}  // namespace pel::pnp
