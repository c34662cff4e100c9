// Any bytes as the attributes of one USB printer in sysfs: line 1 the vendor
// id, 2 the product id, 3 the serial number, 4 the product, 5 the interface
// class, 6 the usbmisc node, the rest its 1284 device id. The device list
// takes what it can and refuses what it cannot, and the ids it makes keep
// their form.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "../src/usb_devices.h"
#include "pel_fuzz_folder.h"

namespace fs = std::filesystem;

namespace {

// The run's folder, with the sysfs the device list reads inside it.
const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& d = pel_fuzz::folder();
    setenv("PEL_SYSFS_ROOT", (d + "/sys").c_str(), 1);
    return d;
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void put(const fs::path& path, const std::string& text) { pel_fuzz::put(path.string(), text); }

std::string field(const std::string& text, size_t& at) {
  if (at > text.size()) return {};
  size_t end = text.find('\n', at);
  if (end == std::string::npos) end = text.size();
  std::string out = text.substr(at, end - at);
  at = end + 1;
  return out;
}

// What the kernel's names may hold: no separator, no step.
bool nodeName(const std::string& s) {
  return !s.empty() && s.size() < 64 && s != "." && s != ".." && s.find_first_of("/", 0) == std::string::npos &&
         s.find('\0') == std::string::npos;
}

bool idForm(const std::string& id) {
  for (unsigned char c : id)
    if (c <= 0x20 || c >= 0x7F || c == '/') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path sys = folder() + "/sys";
  std::error_code ec;
  fs::remove_all(sys, ec);
  size_t at = 0;
  const std::string vid = field(text, at), pid = field(text, at), serial = field(text, at), product = field(text, at),
                    classCode = field(text, at), lp = field(text, at);
  const std::string deviceId = at < text.size() ? text.substr(at) : std::string();

  const fs::path dev = sys / "devices/usb1/1-1", in = dev / "1-1:1.0";
  put(dev / "idVendor", vid + "\n");
  put(dev / "idProduct", pid + "\n");
  if (!serial.empty()) put(dev / "serial", serial + "\n");
  put(dev / "product", product + "\n");
  put(in / "bInterfaceClass", classCode + "\n");
  fs::create_directories(sys / "bus/usb/drivers/usblp");
  fs::create_directory_symlink(sys / "bus/usb/drivers/usblp", in / "driver", ec);
  if (nodeName(lp)) fs::create_directories(in / "usbmisc" / lp, ec);
  put(in / "ieee1284_id", deviceId);
  fs::create_directories(sys / "bus/usb/devices");
  fs::create_directory_symlink(dev, sys / "bus/usb/devices/1-1", ec);
  fs::create_directory_symlink(in, sys / "bus/usb/devices/1-1:1.0", ec);

  for (const pel::pnp::UsbDevice& d : pel::pnp::PresentUsbDevices()) {
    check(d.sysfsName == "1-1" && d.devInst != 0);
    check(d.instanceId.compare(0, 8, "USB\\VID_") == 0 && idForm(d.instanceId.substr(4)));
    check(d.printerPort >= 0);
    if (!d.hardwareId.empty()) check(d.hardwareId.compare(0, 9, "USBPRINT\\") == 0);
    check(d.hardwareId.find(' ') == std::string::npos);
    // A product name past the attribute limit is refused, not cut.
    if (product.size() + 1 > 65536) check(d.description.empty());
    check(d.description.size() <= 65536);
  }
  const std::string hardware = pel::pnp::PrinterHardwareId(text);
  check(hardware.empty() || (hardware.compare(0, 9, "USBPRINT\\") == 0 && hardware.find(' ') == std::string::npos));
  return 0;
}
