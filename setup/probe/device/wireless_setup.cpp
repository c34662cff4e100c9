#include "device/wireless_setup.h"

#include <vector>

#include "config/text_util.h"
#include "device/ip_settings.h"

namespace probe {

namespace {

const char16_t kIwaOptions[] = u"@PJL INFO IWAOPTIONS\r\n";

bool HasWlan(const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines)
    if (line.find(u"WLAN") != std::u16string::npos) return true;
  return false;
}

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// The security words; WEP has its own line.
const char16_t* SecurityWord(int32_t encryption) {
  return encryption == 3 ? u"WPAPSKAES" : encryption == 4 ? u"WPAPSKMIX" : u"NOSECURITY";
}

uint32_t TransmitKey(int32_t index) { return index >= 1 && index <= 4 ? static_cast<uint32_t>(index) : 1; }

std::u16string Decimal(uint32_t value) {
  std::u16string out;
  do out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10)); while (value /= 10);
  return out;
}

}  // namespace

bool IsWirelessCapableUsb(IUsbConnection& usb, const std::u16string& devicePath) {
  std::vector<std::u16string> lines;
  return usb.SendCommand(devicePath, kIwaOptions, nullptr, 100, 30, &lines) && HasWlan(lines);
}

bool IsWirelessCapableNetwork(INetConnection& net, const std::u16string& address) {
  std::vector<std::u16string> lines;
  return net.SendCommand(address, kIwaOptions, &lines) && HasWlan(lines);
}

bool WepKeyText(const std::u16string& key, std::u16string* keyText, std::u16string* sizeWord) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string hex;
  switch (key.size()) {
    case 5:
    case 13:
      for (char16_t c : key) {
        if (c < 0x20 || c > 0x7E) return false;
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
      }
      break;
    case 10:
    case 26:
      for (char16_t c : key)
        if (!IsHex(c)) return false;
      hex = key;
      break;
    default:
      return false;
  }
  const bool small = key.size() == 5 || key.size() == 10;
  *keyText = (small ? u"5" : u"D") + hex;
  *sizeWord = small ? u"64BIT" : u"128BIT";
  return true;
}

int32_t BuildWirelessSettingsCommands(std::u16string* text, const WirelessSettings& wireless,
                                      const IpSettings& ip) {
  if (!text || !IsPjlQuotedValue(wireless.ssid)) return 0;
  if (wireless.networkType != 0 && wireless.networkType != 1) return 0;
  const bool adhoc = wireless.networkType == 1;
  std::u16string out = u"@PJL DEFAULT IWAWIRELESS=ON\r\n";
  out += u"@PJL SETWLPARAMS SSID=\"" + wireless.ssid + u"\"\r\n";
  out += std::u16string(u"@PJL SETWLPARAMS NETWORKTYPE=") + (adhoc ? u"ADHOC" : u"INFRASTRUCTURE") + u"\r\n";
  if (wireless.encryption == 2) {
    std::u16string key, size;
    if (wireless.wepKeyIndex < 0 || wireless.wepKeyIndex > 4 || !WepKeyText(wireless.wepKey, &key, &size)) return 0;
    std::u16string slots[4] = {u"F", u"F", u"F", u"F"};
    slots[TransmitKey(wireless.wepKeyIndex) - 1] = key;
    out += u"@PJL SETWLPARAMS SECURITY=WEP WEPKEYSIZE=" + size + u" TRANSMITKEY=" +
           Decimal(static_cast<uint32_t>(wireless.wepKeyIndex)) + u" WEPKEY=\"" + slots[0] + slots[1] + slots[2] +
           slots[3] + u"\"\r\n";
  } else if (wireless.encryption == 3 || wireless.encryption == 4) {
    if (!IsPjlQuotedValue(wireless.passPhrase)) return 0;
    out += std::u16string(u"@PJL SETWLPARAMS SECURITY=") + SecurityWord(wireless.encryption) + u" PASSPHRASE=\"" +
           wireless.passPhrase + u"\"\r\n";
  } else {
    out += u"@PJL SETWLPARAMS SECURITY=NOSECURITY\r\n";
  }
  // An ad hoc network has no router: both gateways go as zeros.
  IpSettings sent = ip;
  if (adhoc) {
    sent.gateway = 0;
    sent.ipv6Gateway = u"::";
  }
  if (!BuildIpSettingsCommands(&out, sent, 1)) return 0;
  *text += out;
  return 1;
}

int32_t BuildPreWirelessCommands(std::u16string* text, const WirelessSettings& wireless) {
  if (!text || !IsPjlQuotedValue(wireless.ssid)) return 0;
  std::u16string out = u"@PJL SETPREWLPARAMSSSID SSID=\"" + wireless.ssid + u"\"\r\n";
  if (wireless.encryption == 2) {
    std::u16string key, size;
    if (wireless.wepKeyIndex < 0 || wireless.wepKeyIndex > 4 || !WepKeyText(wireless.wepKey, &key, &size)) return 0;
    out += u"@PJL SETPREWLPARAMSSECURITY SECURITY=WEP TRANSMITKEY=" +
           Decimal(static_cast<uint32_t>(wireless.wepKeyIndex)) + u" WEPKEY=\"" + key + u"\"\r\n";
  } else if (wireless.encryption == 3 || wireless.encryption == 4) {
    if (!IsPjlQuotedValue(wireless.passPhrase)) return 0;
    out += std::u16string(u"@PJL SETPREWLPARAMSSECURITY SECURITY=") + SecurityWord(wireless.encryption) +
           u" PASSPHRASE=\"" + wireless.passPhrase + u"\"\r\n";
  } else {
    out += u"@PJL SETPREWLPARAMSSECURITY SECURITY=NOSECURITY\r\n";
  }
  out += u"@PJL SETPREWLPARAMSSTART\r\n";
  *text = out;
  return 1;
}

}  // namespace probe
