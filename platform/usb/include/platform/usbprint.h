// USB printers as the kernel's usblp driver shows them, in place of the
// printing class's device interfaces: the devices are the entries of
// class/usbmisc/lp* under PEL_SYSFS_ROOT (default /sys) bound to usblp,
// their files PEL_DEV_ROOT/dev/usb/lpN.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pel::usb {

struct PrinterDevice {
  std::string location;    // "usb-BUS-PATH", from the device's place on the bus
  std::string devicePath;  // the device file
  uint32_t port = 0;       // N + 1 for lpN: USB001 for lp0
};

// The printer-class devices bound to usblp, by lp number.
std::vector<PrinterDevice> EnumeratePrinters();

// The IEEE 1284 device id of a device file (its sysfs ieee1284_id, the text
// the usblp ioctl gives without its length prefix); false when unreadable.
bool ReadDeviceId(const std::string& devicePath, std::string* id);

// Opens a device file for reading and writing; `overlapped` makes it
// non-blocking. -1 on failure, with errno.
int OpenDevice(const std::string& devicePath, bool overlapped);

}  // namespace pel::usb
