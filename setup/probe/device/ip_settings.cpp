#include "device/ip_settings.h"

#include "config/text_util.h"

namespace probe {

namespace {

const char16_t* const kStackModes[] = {u"", u"DUAL", u"IPV4", u"IPV6"};
const char16_t* const kIpv4Modes[] = {u"", u"DHCP", u"MANUAL", u"AUTONET"};
const char16_t kZeroIpv6[] = u"0000:0000:0000:0000:0000:0000:0000:0000";

std::u16string Command(int32_t wireless, const char16_t* key, const std::u16string& value) {
  std::u16string line = wireless == 1 ? u"@PJL SETWLPARAMS " : u"@PJL IWASETTCPIP ";
  return line + key + u"=" + value + u"\r\n";
}

std::u16string Decimal(uint32_t value) {
  std::u16string out;
  do out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10)); while (value /= 10);
  return out;
}

std::u16string Quoted(const std::u16string& value) { return u"\"" + value + u"\""; }

// Eight groups of four upper-case digits; FALSE for anything that is not
// an IPv6 address, quotes and line ends among them.
BOOL FullIpv6(const std::u16string& text, std::u16string* out) {
  if (!IsValidIPv6Text(text) || !NormalizeIPv6Text(text, out)) return FALSE;
  for (char16_t& c : *out)
    if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
  return TRUE;
}

}  // namespace

std::u16string HexAddress(uint32_t value) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string out(8, u'0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = digits[value & 0xF];
  return out;
}

int32_t BuildIpv4Commands(std::u16string* text, const IpSettings& ip, int32_t wireless) {
  if (!text || ip.ipv4Mode < 1 || ip.ipv4Mode > 3) return 0;
  std::u16string out = Command(wireless, u"IPMODE", kIpv4Modes[ip.ipv4Mode]);
  if (ip.ipv4Mode == 2) {
    out += Command(wireless, u"IPADDRESS", HexAddress(ip.ipv4Address));
    out += Command(wireless, u"SNMADDRESS", HexAddress(ip.subnetMask));
    out += Command(wireless, u"GTWADDRESS", HexAddress(ip.gateway));
  }
  *text += out;
  return 1;
}

int32_t BuildIpv6Commands(std::u16string* text, const IpSettings& ip, int32_t wireless) {
  if (!text) return 0;
  std::u16string out;
  if (ip.ipv6Manual == 1) {
    std::u16string address, gateway;
    if (!FullIpv6(ip.ipv6Address, &address) || !FullIpv6(ip.ipv6Gateway, &gateway)) return 0;
    out += Command(wireless, u"VSMANUAL", u"ON");
    out += Command(wireless, u"VSIPADDRESS", Quoted(address + u"/" + Decimal(ip.ipv6PrefixLength)));
    out += Command(wireless, u"VSGTWADDRESS", Quoted(gateway));
  } else {
    out += Command(wireless, u"VSMANUAL", u"OFF");
    out += Command(wireless, u"VSIPADDRESS", Quoted(std::u16string(kZeroIpv6) + u"/0"));
    out += Command(wireless, u"VSGTWADDRESS", Quoted(kZeroIpv6));
  }
  *text += out;
  return 1;
}

int32_t BuildIpSettingsCommands(std::u16string* text, IpSettings ip, int32_t wireless) {
  if (!text || ip.stackMode < 1 || ip.stackMode > 3) return 0;
  std::u16string out = Command(wireless, u"VSSTACKMODE", kStackModes[ip.stackMode]);
  if ((ip.stackMode == 1 || ip.stackMode == 2) && !BuildIpv4Commands(&out, ip, wireless)) return 0;
  if ((ip.stackMode == 1 || ip.stackMode == 3) && !BuildIpv6Commands(&out, ip, wireless)) return 0;
  *text += out;
  return 1;
}

}  // namespace probe
