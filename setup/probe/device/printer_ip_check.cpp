#include "device/printer_ip_check.h"

#include <vector>

#include "config/text_util.h"

namespace probe {

namespace {

const char16_t kIwaTcpip[] = u"@PJL INFO IWATCPIP\r\n";
const char16_t kIwaOptions[] = u"@PJL INFO IWAOPTIONS\r\n";
const char16_t* const kStackModes[] = {u"", u"DUAL", u"IPV4", u"IPV6"};
const char16_t* const kIpv4Modes[] = {u"", u"DHCP", u"MANUAL", u"AUTONET"};

int32_t OptionsResult(bool answered, const std::vector<std::u16string>& lines, int32_t* result) {
  if (!answered || lines.empty() || !result) return 0;
  *result = 1;
  for (const std::u16string& line : lines)
    if (line.find(u"MPC") != std::u16string::npos) {
      *result = 0;
      break;
    }
  return 1;
}

// Base 16, at most eight digits, nothing else.
bool ParseHex(const std::u16string& text, uint32_t* value) {
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char16_t c : text) {
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10
            : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

bool ParseDecimal(const std::u16string& text, uint32_t* value) {
  if (text.empty() || text.size() > 3) return false;
  uint32_t v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + static_cast<uint32_t>(c - u'0');
  }
  *value = v;
  return true;
}

std::u16string Unquoted(std::u16string text) {
  StripQuotes(&text);
  return text;
}

}  // namespace

bool CPrinterIpCheck::AddIpInfoLine(const std::u16string& line) {
  size_t eq = line.find(u'=');
  if (eq == std::u16string::npos || eq == 0) return false;
  info_[line.substr(0, eq)] = line.substr(eq + 1);
  return true;
}

int32_t CPrinterIpCheck::GetIpInfoUsb(IUsbConnection& usb, const std::u16string& devicePath) {
  std::vector<std::u16string> lines;
  if (!usb.SendCommand(devicePath, kIwaTcpip, nullptr, kUsbPauseMs, kUsbAttempts, &lines) || lines.empty()) return 0;
  info_.clear();
  int32_t read = 0;
  for (const std::u16string& line : lines) read += AddIpInfoLine(line) ? 1 : 0;
  return read > 0 ? 1 : 0;
}

int32_t CPrinterIpCheck::GetIpInfoNet(INetConnection& net, const std::u16string& address) {
  std::vector<std::u16string> lines;
  if (!net.SendCommand(address, kIwaTcpip, &lines) || lines.empty()) return 0;
  info_.clear();
  int32_t read = 0;
  for (const std::u16string& line : lines) read += AddIpInfoLine(line) ? 1 : 0;
  return read > 0 ? 1 : 0;
}

std::u16string CPrinterIpCheck::Key(const char16_t* name) const {
  return wireless_ ? u"WL" + std::u16string(name) : std::u16string(name);
}

const std::u16string* CPrinterIpCheck::Lookup(const std::u16string& key) const {
  auto it = info_.find(key);
  return it == info_.end() ? nullptr : &it->second;
}

bool CPrinterIpCheck::LookupNumber(const std::u16string& key, uint32_t* value) const {
  const std::u16string* text = Lookup(key);
  return text && ParseHex(Unquoted(*text), value);
}

int32_t CPrinterIpCheck::Note(const char16_t* text, int32_t result) {
  note_ = text;
  return result;
}

int32_t CPrinterIpCheck::CheckPrinterIPAddress(bool wireless, bool gatewayCheck) {
  wireless_ = wireless;
  gatewayCheck_ = gatewayCheck;
  foundIpv4_ = 0;
  foundText_.clear();
  note_.clear();
  const int32_t stack = expected_.ip.stackMode;
  if (stack < 1 || stack > 3) return 1;
  if (stack == 1 || stack == 2)
    if (int32_t r = CheckIpv4()) return r;
  if (stack == 1 || stack == 3)
    if (int32_t r = CheckIpv6()) return r;
  const std::u16string* mode = Lookup(Key(u"VSSTACKMODE"));
  if (!mode) return 1;
  if (!EqualsNoCase(Unquoted(*mode), kStackModes[stack]))
    return Note(u"CheckPrinterIPAddress: IPMode is different\n", 1);
  return 0;
}

int32_t CPrinterIpCheck::CheckIpv4() {
  const IpSettings& ip = expected_.ip;
  uint32_t address = 0;
  if (!LookupNumber(Key(u"IPADDRESS"), &address)) return 1;
  if (ip.ipv4Mode == 1 || ip.ipv4Mode == 3) {
    if (address == 0) return Note(u"CheckPrinterIPAddress: IPv4Address is not inited (0.0.0.0)\n", 2);
  } else if (ip.ipv4Mode == 2) {
    if (address != ip.ipv4Address) return Note(u"CheckPrinterIPAddress: IPv4Address is different\n", 1);
    uint32_t mask = 0;
    if (!LookupNumber(Key(u"SNMADDRESS"), &mask)) return 1;
    if (mask != ip.subnetMask) return Note(u"CheckPrinterIPAddress: IPv4Subnet is different\n", 1);
    if (gatewayCheck_) {
      uint32_t gateway = 0;
      if (!LookupNumber(Key(u"GTWADDRESS"), &gateway)) return 1;
      if (gateway != ip.gateway) return Note(u"CheckPrinterIPAddress: IPv4Gateway is different\n", 1);
    }
  } else {
    return 1;
  }
  const std::u16string* mode = Lookup(Key(u"IPMODE"));
  if (!mode) return 1;
  if (!EqualsNoCase(Unquoted(*mode), kIpv4Modes[ip.ipv4Mode]))
    return Note(u"CheckPrinterIPAddress: IPMode is different\n", 1);
  foundIpv4_ = address;
  return 0;
}

int32_t CPrinterIpCheck::CheckIpv6() {
  const IpSettings& ip = expected_.ip;
  const std::u16string* manual = Lookup(Key(u"VSMANUAL"));
  if (!manual) return 1;
  if (ip.ipv6Manual != 1) {
    const std::u16string* link = Lookup(Key(u"VSAUTOLINKLOCAL"));
    if (!link) return 1;
    const std::u16string linkLocal = Unquoted(*link);
    if (linkLocal.empty() || linkLocal == u"::")
      return Note(u"CheckPrinterIPAddress: IPv6_IPAddress is not inited yet (::)\n", 2);
    if (!EqualsNoCase(Unquoted(*manual), u"OFF")) return 1;
    foundText_ = linkLocal;
    return 0;
  }
  if (!EqualsNoCase(Unquoted(*manual), u"ON")) return 1;
  const std::u16string* both = Lookup(Key(u"VSIPADDRESS"));
  if (!both) return 1;
  const std::u16string text = Unquoted(*both);
  const size_t slash = text.find(u'/');
  if (slash == std::u16string::npos) return 1;
  const std::u16string address = text.substr(0, slash);
  uint32_t prefix = 0;
  bool same = IsSameIPv6Address(address, ip.ipv6Address) && ParseDecimal(text.substr(slash + 1), &prefix) &&
              prefix == ip.ipv6PrefixLength;
  if (same && gatewayCheck_) {
    const std::u16string* gateway = Lookup(Key(u"VSGTWADDRESS"));
    same = gateway && IsSameIPv6Address(Unquoted(*gateway), ip.ipv6Gateway);
  }
  if (!same) return Note(u"CheckPrinterIPAddress: IPv6_Prefix is different\n", 1);
  foundText_ = address;
  return 0;
}

int32_t QueryIwaOptionsUsb(IUsbConnection& usb, const std::u16string& devicePath, int32_t* result) {
  std::vector<std::u16string> lines;
  const bool answered = usb.SendCommand(devicePath, kIwaOptions, nullptr, 100, 30, &lines);
  return OptionsResult(answered, lines, result);
}

int32_t QueryIwaOptionsNet(INetConnection& net, const std::u16string& address, int32_t* result) {
  std::vector<std::u16string> lines;
  const bool answered = net.SendCommand(address, kIwaOptions, &lines);
  return OptionsResult(answered, lines, result);
}

}  // namespace probe
