// A printer's "IWATCPIP" reply as any UTF-16 lines, compared with settings
// of every stack, IPv4 and IPv6 mode on both interfaces; the settings
// commands built from the reply's own values must stay on their lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/ip_settings.h"
#include "device/printer_ip_check.h"

namespace {

// Stands in for the USB connection and gives the same lines in answer to each command, whatever
// was asked.
class ReplyUsb : public probe::IUsbConnection {
 public:
  std::vector<std::u16string> lines;
  bool Enumerate(std::vector<probe::UsbDeviceRecord>*) override { return false; }
  std::u16string GetModelName(const std::u16string&) override { return {}; }
  bool GetDeviceId(const std::u16string&, std::u16string*) override { return false; }
  bool SendCommand(const std::u16string&, const std::u16string&, probe::PjlCommandBatch*, uint32_t, uint32_t,
                   std::vector<std::u16string>* out) override {
    *out = lines;
    return true;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReplyUsb usb;
  std::u16string line;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\n') {
      usb.lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line is added even when empty, so lines has at least one element and front() and
  // back() below are valid for an empty input.
  usb.lines.push_back(line);
  probe::CPrinterIpCheck check;
  check.GetIpInfoUsb(usb, u"lp0");
  int32_t option = 0;
  probe::QueryIwaOptionsUsb(usb, u"lp0", &option);
  probe::DeviceEntry device;
  // Reply lines serve as the IPv6 texts, so arbitrary characters, a lone CR among them, reach the
  // command builder. With a single line both fields get the same text.
  device.ip.ipv6Address = usb.lines.front();
  device.ip.ipv6Gateway = usb.lines.back();
  for (int32_t stack = 0; stack <= 4; ++stack)
    for (int32_t v4 = 0; v4 <= 4; ++v4)
      for (int32_t manual = 0; manual <= 1; ++manual) {
        device.ip.stackMode = stack;
        device.ip.ipv4Mode = v4;
        device.ip.ipv6Manual = manual;
        // The reply was read once above; from here just the expected side changes, so each
        // combination is compared with the same printer values.
        check.SetExpected(device);
        // Bits 0 and 1 of flags drive the two arguments independently, giving all four pairs.
        for (int flags = 0; flags < 4; ++flags) {
          const int32_t r = check.CheckPrinterIPAddress(flags & 1, flags & 2);
          if (r < 0 || r > 2) abort();
        }
        std::u16string commands;
        if (probe::BuildIpSettingsCommands(&commands, device.ip, manual)) {
          // Every line is one command of the settings' own.
          size_t start = 0;
          while (start < commands.size()) {
            const size_t end = commands.find(u"\r\n", start);
            if (end == std::u16string::npos || commands.compare(start, 5, u"@PJL ") != 0) abort();
            // The search stops at the first CR LF, so any control character before it came from
            // inside a value and would break the one-command-a-line rule.
            for (size_t k = start; k < end; ++k)
              if (commands[k] < 0x20 || commands[k] == 0x7F) abort();
            start = end + 2;
          }
        }
      }
  return 0;
}
