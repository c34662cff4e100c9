#include "device/pre_wireless.h"

#include <map>

#include "config/text_util.h"
#include "device/usb_connect.h"

namespace probe {

namespace {

// "0" to `max` give their number, anything else 255.
uint8_t Digit(const std::u16string& text, char16_t max) {
  return text.size() == 1 && text[0] >= u'0' && text[0] <= max ? static_cast<uint8_t>(text[0] - u'0') : 255;
}

}  // namespace

bool CPreWirelessSetup::Exchange(const std::u16string& devicePath, const std::u16string& command,
                                 const std::u16string& echo, std::vector<std::u16string>* lines) {
  CUSBConnect usb;
  const BOOL exchanged = usb.Exchange(&devicePath, command, kPauseMs, kAttempts, echo);
  noDevice_ = !exchanged && usb.NoDevice();
  if (!exchanged) return false;
  CPJLCommand& pjl = usb.Pjl();
  pjl.SetLinePosition(0);
  std::u16string line;
  while (pjl.GetNextLine(&line)) lines->push_back(line);
  return true;
}

int32_t CPreWirelessSetup::SendPreWirelessSettings(const std::u16string& devicePath, const std::u16string& command,
                                                   uint8_t* status) {
  if (devicePath.empty() || command.empty()) return 1;
  if (!status) return 2;
  std::vector<std::u16string> lines;
  if (!Exchange(devicePath, command, u"@PJL SETPREWLPARAMSSTART\r\n", &lines)) return Failed();
  if (lines.empty()) return 4;
  *status = Digit(lines[0], u'3');
  return 0;
}

int32_t CPreWirelessSetup::GetPreWirelessStatus(const std::u16string& devicePath, uint8_t* connectStatus,
                                                uint8_t* errorStatus) {
  if (devicePath.empty()) return 1;
  if (!connectStatus || !errorStatus) return 2;
  std::vector<std::u16string> lines;
  if (!Exchange(devicePath, u"@PJL PREWLPARAMSSTATUSGET\r\n", {}, &lines)) return Failed();
  if (lines.empty()) return 4;
  std::map<std::u16string, std::u16string> pairs;
  for (const std::u16string& line : lines) {
    std::u16string key, value;
    if (!SplitKeyValue(line, u'=', &key, &value)) continue;
    StripQuotes(&value);
    pairs[key] = value;
  }
  auto connect = pairs.find(u"connectstatus");
  if (connect == pairs.end()) return 5;
  auto error = pairs.find(u"errorstatus");
  if (error == pairs.end()) return 6;
  *connectStatus = Digit(connect->second, u'4');
  *errorStatus = Digit(error->second, u'4');
  return 0;
}

int32_t CPreWirelessSetup::ClearPreWirelessStatus(const std::u16string& devicePath, uint8_t* status) {
  if (devicePath.empty()) return 1;
  if (!status) return 2;
  std::vector<std::u16string> lines;
  if (!Exchange(devicePath, u"@PJL PREWLPARAMSSTATUSCLEAR\r\n", {}, &lines)) return Failed();
  if (lines.empty()) return 4;
  *status = Digit(lines[0], u'1');
  return 0;
}

}  // namespace probe
