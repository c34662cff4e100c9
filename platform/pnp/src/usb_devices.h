// The USB devices present in sysfs, as plug and play sees them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pel::pnp {

struct UsbDevice {
  std::string sysfsName;     // "1-1.4"
  std::string instanceId;    // "USB\VID_1D6B&PID_0104\LAB0061"
  std::string description;   // the device's "product"
  std::string setupClass;    // of the first interface bound to a driver; empty: none
  std::string hardwareId;    // printers: "USBPRINT\" + MFG + MDL, blanks as "_"
  int printerPort = 0;       // printers: N + 1 for usblp's lpN, else 0
  uint32_t devInst = 0;      // the node number, stable while the device stays
};

// Every device of bus/usb/devices (interfaces left out), by sysfs name.
std::vector<UsbDevice> PresentUsbDevices();

// "USBPRINT\" + the MFG and MDL values of a 1284 id, blanks as "_"; empty
// when the id names no model.
std::string PrinterHardwareId(const std::string& ieee1284Id);

}  // namespace pel::pnp
