// Any text as a printer's IEEE 1284 device id, read every way the USB
// connection reads one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/usb_connect_ex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string id;
  for (size_t i = 0; i + 1 < size; i += 2) id += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  probe::CUSBConnectEx usb;
  usb.ParseDeviceId(id);
  usb.GetModelFromDeviceId(id);
  probe::CUSBConnectEx::ModelNameFromDeviceId(id);
  return 0;
}
