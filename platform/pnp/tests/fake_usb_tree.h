// A USB device tree in sysfs form for plug-and-play tests: devices under
// devices/usb1 with their interfaces, linked from bus/usb/devices.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pel_test {

// A USB device folder under bus/usb/devices, with its interfaces.
struct FakeUsb {
  std::string name, vid, pid, serial, product;
  struct Interface {
    std::string classCode;
    bool bound;
    int lp;  // -1: no usblp node
    std::string deviceId;
  };
  std::vector<Interface> interfaces;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text << "\n";
}

inline void makeDevice(const std::string& sys, const FakeUsb& d) {
  const std::filesystem::path dev = std::filesystem::path(sys) / "devices/usb1" / d.name;
  writeText(dev / "idVendor", d.vid);
  writeText(dev / "idProduct", d.pid);
  if (!d.serial.empty()) writeText(dev / "serial", d.serial);
  writeText(dev / "product", d.product);
  for (size_t i = 0; i < d.interfaces.size(); ++i) {
    const auto& f = d.interfaces[i];
    const std::filesystem::path in = dev / (d.name + ":1." + std::to_string(i));
    writeText(in / "bInterfaceClass", f.classCode);
    if (f.bound) {
      std::filesystem::create_directories(std::filesystem::path(sys) / "bus/usb/drivers/x");
      std::filesystem::create_directory_symlink(std::filesystem::path(sys) / "bus/usb/drivers/x", in / "driver");
    }
    if (f.lp >= 0) {
      std::filesystem::create_directories(in / "usbmisc" / ("lp" + std::to_string(f.lp)));
      writeText(in / "ieee1284_id", f.deviceId);
    }
  }
  std::filesystem::create_directories(std::filesystem::path(sys) / "bus/usb/devices");
  std::filesystem::create_directory_symlink(dev, std::filesystem::path(sys) / "bus/usb/devices" / d.name);
  // The kernel lists interfaces there too; they are no devices.
  if (!d.interfaces.empty())
    std::filesystem::create_directory_symlink(dev / (d.name + ":1.0"), std::filesystem::path(sys) / "bus/usb/devices" / (d.name + ":1.0"));
}

}  // namespace pel_test
