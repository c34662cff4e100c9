// Any replies to the fax DINQUIRE batch, one line list a command, read into
// the fax settings with the fax function on and off; the store batch built
// from what was read stays one command a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/support_setting.h"
#include "device/fax_settings.h"

namespace {

// Stands in for the network connection: a batch is answered from frames, command i with line list
// i. Commands beyond the last frame keep the replies they came with.
class ReplyNet : public probe::INetConnection {
 public:
  std::vector<std::vector<std::u16string>> frames;
  bool SendCommand(const std::u16string&, const std::u16string&, std::vector<std::u16string>*) override {
    return false;
  }
  bool SendCommands(const std::u16string&, probe::PjlCommandBatch* batch) override {
    for (size_t i = 0; i < batch->size() && i < frames.size(); ++i) (*batch)[i].replies = frames[i];
    return true;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return false; }
  int32_t CheckConnection(const std::u16string&) override { return 2; }
  int32_t Discover(int32_t, std::vector<probe::NetSearchHit>*) override { return -1; }
};

// Refuses each call, so whatever the settings are read from has come through ReplyNet.
class NoUsb : public probe::IUsbConnection {
 public:
  bool Enumerate(std::vector<probe::UsbDeviceRecord>*) override { return false; }
  std::u16string GetModelName(const std::u16string&) override { return {}; }
  bool GetDeviceId(const std::u16string&, std::u16string*) override { return false; }
  bool SendCommand(const std::u16string&, const std::u16string&, probe::PjlCommandBatch*, uint32_t, uint32_t,
                   std::vector<std::u16string>*) override {
    return false;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A form feed ends one command's lines, a line feed one line.
  ReplyNet net;
  // The loop appends to the last frame, so one must exist before the first line ends.
  net.frames.emplace_back();
  std::u16string line;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\n' || c == u'\f') {
      net.frames.back().push_back(line);
      line.clear();
      // A form feed ends its line as well as the command: "A", line feed, "B", form feed, "C"
      // gives the frames {A, B} and {C}.
      if (c == u'\f') net.frames.emplace_back();
    } else {
      line += c;
    }
  }
  // Text after the last separator still counts as a line, but a closing separator adds no empty
  // one.
  if (!line.empty()) net.frames.back().push_back(line);
  probe::SupportSetting support;
  support.faxCountries = {122, 94, 244};
  support.faxLineTypes = {1, 2};
  support.faxDialTypes = {1, 2, 3};
  support.faxReceiveModes = {1, 2, 3, 4, 5};
  support.faxDrpdPatterns = {1, 2, 3, 4, 5, 6, 7};
  NoUsb usb;
  for (int32_t mode = -1; mode <= 1; ++mode) {
    // The device is new in each round, so nothing read under one mode is left for the next.
    probe::DeviceEntry device;
    device.connection = 2;
    device.ipv4Address = u"192.0.2.61";
    probe::FaxSettings defaults{};
    // The default runs against the mode: 1 when mode is 0, otherwise 0.
    defaults.faxFunction = mode == 0 ? 1 : 0;
    int32_t flag = 0;
    probe::GetCurrentFaxSettings(device, &flag, defaults, support, mode, usb, net);
    const probe::FaxSettings& fax = device.fax;
    // The last unit of each field must still be 0, or an overlong reply value has lost its
    // terminator.
    if (fax.countryName[511] || fax.headerName[511] || fax.g3Id[511] || fax.lineTypeName[511]) abort();
    std::u16string commands;
    if (probe::BuildFaxSettingsCommands(&commands, fax, 4) && !commands.empty()) {
      size_t start = 0;
      while (start < commands.size()) {
        const size_t end = commands.find(u"\r\n", start);
        // Each command must begin with "@PJL " and close with CR LF; text left without a line end
        // fails too.
        if (end == std::u16string::npos || commands.compare(start, 5, u"@PJL ") != 0) abort();
        // A control character inside a line, such as a lone CR or LF taken over from a reply
        // value, could end the command early at the printer.
        for (size_t k = start; k < end; ++k)
          if (commands[k] < 0x20 || commands[k] == 0x7F) abort();
        start = end + 2;
      }
    }
  }
  return 0;
}
