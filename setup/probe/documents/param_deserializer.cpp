#include "documents/param_deserializer.h"

#include <cstring>
#include <optional>

#include "config/method_trace.h"
#include "documents/request_values.h"
#include "documents/xml_document.h"

namespace probe {

namespace {

struct Title {
  const char16_t* word;
  int32_t code;
};

const Title kConnections[] = {{u"USB Connection", 1},
                              {u"Network Connection", 2},
                              {u"WSD Connection", 3},
                              {u"WPS Static-PIN Connection", 4},
                              {u"USB Connection for Wi-Fi Setup", 5},
                              {u"Network Connection Include WSD", 6},
                              {u"Use an Existing Port", 7}};

const Title kGetTitles[] = {{u"Panel Language List", 1},         {u"Wireless Protocol List", 2},
                            {u"IP Mode List", 3},                {u"IPv4 Mode List", 4},
                            {u"Fax Country List", 5},            {u"Fax Line Type List", 6},
                            {u"Fax Tone Pulse List", 7},         {u"Fax Receive Mote List", 8},
                            {u"Fax DRPD Pattern List", 9},       {u"Current Fax Settings", 10},
                            {u"Wireless Connect Test Result", 11}, {u"Available Wireless Profile", 12},
                            {u"Installed Software Path", 13},    {u"Installable Software List", 14},
                            {u"PDL List", 15},                   {u"Model List", 16}};

const Title kEnumTitles[] = {{u"Access Point List", 1}};

const Title kSetTitles[] = {{u"Set IP Address Settings", 1},
                            {u"Set Wireless Network Settings", 2},
                            {u"Set Wireless Network Profile", 3},
                            {u"Start Wireless Network Connection Test", 4},
                            {u"Quit Wireless Network Connection Test", 5},
                            {u"Set Fax Settings", 6},
                            {u"Set Panel Language", 7},
                            {u"Installation Language", 8}};

const Title kActionTitles[] = {{u"Print IP Address Settings Report", 1},
                               {u"Print Wireless Network Settings Report", 2},
                               {u"Print Fax Settings Report", 3},
                               {u"Send Settings", 4},
                               {u"Detect Device on the network", 5},
                               {u"Reboot Device", 6},
                               {u"Store Drivers", 7},
                               {u"Install Printer Driver", 10},
                               {u"Install Scanner Driver", 11},
                               {u"Install Software", 12},
                               {u"Print Testpage", 13},
                               {u"Activate PnP", 14},
                               {u"Activate PnP-X", 15},
                               {u"Update Printer Driver", 16},
                               {u"Update Scanner Driver", 17},
                               {u"Update Software", 18}};

// What an Is question reads besides its title.
enum class Reads { Nothing, Wlan, WpsModel, IconModel, Driver, Scanner };

struct Question {
  const char16_t* title;
  int32_t code;
  Reads reads;
};

const Question kQuestions[] = {{u"WLAN option", 1, Reads::Wlan},
                               {u"WLAN check function", 4, Reads::Nothing},
                               {u"Reboot the device", 5, Reads::Nothing},
                               {u"Reboot the OS", 6, Reads::Nothing},
                               {u"WPS-PBC button", 2, Reads::WpsModel},
                               {u"WLAN icon on the panel", 3, Reads::IconModel},
                               {u"Exist older printer driver", 7, Reads::Driver},
                               {u"Exist older pcl printer driver", 9, Reads::Driver},
                               {u"Exist older ps printer driver", 13, Reads::Driver},
                               {u"Exist older pcl_v4 printer driver", 16, Reads::Driver},
                               {u"Exist older art_ex printer driver", 10, Reads::Driver},
                               {u"Exist older vpdl printer driver", 11, Reads::Driver},
                               {u"Exist older ps_h3 printer driver", 17, Reads::Driver},
                               {u"Exist older ps_h2 printer driver", 15, Reads::Driver},
                               {u"Exist older ps_j2 printer driver", 14, Reads::Driver},
                               {u"Exist older fax printer driver", 12, Reads::Driver},
                               {u"Exist older scanner driver", 8, Reads::Scanner}};

template <size_t N>
std::optional<int32_t> codeOf(const Title (&table)[N], const std::u16string& word, int32_t skip = 0) {
  for (const Title& t : table)
    if (t.code != skip && SameWord(word, t.word)) return t.code;
  return std::nullopt;
}

// Copies a value into a fixed field, cut to the field less its terminator
// and never between the halves of a surrogate pair.
template <size_t N>
void put(WCHAR (&field)[N], const std::u16string& text) {
  size_t n = std::min(text.size(), N - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

template <size_t N>
BOOL titleCode(const Title (&table)[N], const std::u16string& request, int32_t& code) {
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  const std::optional<int32_t> found = codeOf(table, doc.SelectNode(u"root/title").text);
  if (!found) return FALSE;
  code = *found;
  return TRUE;
}

}  // namespace

BOOL CParamDeserializer::XMLEnumTarget(std::u16string request, int32_t& connection) const {
  MethodTrace trace(log_, folder_, u"CParamDeserializer::XMLEnumTarget");
  CXmlDocument doc;
  if (!doc.LoadXml(request)) {
    trace.Value(FALSE);
    return FALSE;
  }
  const std::optional<int32_t> found = codeOf(kConnections, doc.SelectNode(u"root/title").text);
  if (found) connection = *found;
  trace.Value(found ? TRUE : FALSE);
  trace.End();
  return found ? TRUE : FALSE;
}

BOOL CParamDeserializer::XMLEnumTargetCommunityName(std::u16string request, std::u16string& subnet,
                                                    SearchRequestOptions& options) const {
  MethodTrace trace(log_, folder_, u"CParamDeserializer::XMLEnumTargetCommunityName");
  options.Options.clear();
  CXmlDocument doc;
  if (!doc.LoadXml(request)) {
    trace.Value(FALSE);
    return FALSE;
  }
  subnet = doc.SelectNode(u"root/network_connection/subnet_address").text;
  const XML_NODE version = doc.SelectNode(u"root/network_connection/snmp_version");
  for (const auto& [value, name] : version.attributes) {
    if (!SameWord(name, u"ver") || value.empty()) continue;
    put(options.Version, value);
    const XML_NODE opt = doc.SelectNode(u"root/network_connection/snmp_version/snmp_opt_attr");
    for (const auto& [optValue, optName] : opt.attributes)
      if (SameWord(optName, u"name") && !optValue.empty()) options.Options[optValue] = opt.text;
  }
  trace.Value(TRUE);
  trace.End();
  return TRUE;
}

BOOL CParamDeserializer::XMLSetTarget(std::u16string request, TargetInfo& info) const {
  std::memset(&info, 0, sizeof info);
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  put(info.modelName, doc.SelectNode(u"root/device/model").text);
  put(info.macText, doc.SelectNode(u"root/device/mac/string").text);
  put(info.ipv4Text, doc.SelectNode(u"root/device/ip/string").text);
  put(info.ipv6Text, doc.SelectNode(u"root/device/ipv6/string").text);
  put(info.usbPortName, doc.SelectNode(u"root/device/usb_port_name/string").text);
  put(info.nodeName, doc.SelectNode(u"root/device/node_name/string").text);
  put(info.uncName, doc.SelectNode(u"root/device/unc_name/string").text);
  put(info.existPortName, doc.SelectNode(u"root/device/exist_port_name/string").text);
  put(info.portName, doc.SelectNode(u"root/other/port_name/string").text);
  info.usingWsd = RequestModeOn(doc.SelectNode(u"root/device/using_wsd/string").text) ? 1 : 0;
  return TRUE;
}

BOOL CParamDeserializer::XMLIs(std::u16string request, IsRequest& is) const {
  std::memset(&is, 0, sizeof is);
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  const std::u16string title = doc.SelectNode(u"root/title").text;
  for (const Question& q : kQuestions) {
    if (!SameWord(title, q.title)) continue;
    is.question = q.code;
    switch (q.reads) {
      case Reads::Nothing: return TRUE;
      case Reads::Wlan:
        put(is.ipv4Address, doc.SelectNode(u"root/ipv4_address").text);
        put(is.ipv6Address, doc.SelectNode(u"root/ipv6_address").text);
        put(is.usbPortName, doc.SelectNode(u"root/usb_port_name ").text);
        return TRUE;
      case Reads::WpsModel: put(is.modelName, doc.SelectNode(u"root/wps-pbc_button/model").text); return TRUE;
      case Reads::IconModel:
        put(is.modelName, doc.SelectNode(u"root/wlan_icon_on_the_panel/model").text);
        return TRUE;
      case Reads::Driver:
      case Reads::Scanner: {
        const std::u16string base =
            q.reads == Reads::Driver ? u"root/exist_older_printer_driver/" : u"root/exist_older_scanner_driver/";
        put(is.modelName, doc.SelectNode(base + u"model").text);
        // A WSD connection is only a search's.
        const std::optional<int32_t> c = codeOf(kConnections, doc.SelectNode(base + u"connection").text, 3);
        if (!c) return FALSE;
        is.connection = *c;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CParamDeserializer::XMLGet(std::u16string request, int32_t& code) const {
  return titleCode(kGetTitles, request, code);
}

BOOL CParamDeserializer::XMLEnum(std::u16string request, int32_t& code) const {
  return titleCode(kEnumTitles, request, code);
}

BOOL CParamDeserializer::XMLSet(std::u16string request, int32_t& code) const {
  return titleCode(kSetTitles, request, code);
}

BOOL CParamDeserializer::XMLAction(std::u16string request, int32_t& code) const {
  return titleCode(kActionTitles, request, code);
}

namespace {

bool titleIs(const CXmlDocument& doc, const char16_t* title) {
  return SameWord(doc.SelectNode(u"root/title").text, title);
}

std::u16string textAt(const CXmlDocument& doc, const std::u16string& path) { return doc.SelectNode(path).text; }

bool modeOn(const CXmlDocument& doc, const std::u16string& path) { return RequestModeOn(textAt(doc, path)); }

bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

std::u16string trimmed(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && isBlank(s[a])) ++a;
  while (b > a && isBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The IP part of a request below "root/ip_address_settings"; false for an
// IP mode word it does not know.
bool readIpSettings(const CXmlDocument& doc, IPAddressSettingsRequest& out) {
  const std::u16string base = u"root/ip_address_settings/";
  const std::u16string mode = textAt(doc, base + u"mode");
  bool v4 = false, v6 = false;
  if (SameWord(mode, u"Dual Stack")) {
    out.ipMode = 1;
    v4 = v6 = true;
  } else if (SameWord(mode, u"IPV4")) {
    out.ipMode = 2;
    v4 = true;
  } else if (SameWord(mode, u"IPV6")) {
    out.ipMode = 3;
    v6 = true;
  } else {
    return false;
  }
  if (v4) {
    const std::u16string v4mode = textAt(doc, base + u"ipv4_settings/mode");
    if (SameWord(v4mode, u"DHCP")) {
      out.ipv4Mode = 1;
    } else if (SameWord(v4mode, u"Fixed IP")) {
      out.ipv4Mode = 2;
      out.ipv4Address = textAt(doc, base + u"ipv4_settings/fixed_ipv4/ip_address/string");
      out.subnetMask = textAt(doc, base + u"ipv4_settings/fixed_ipv4/subnet_mask/string");
      out.defaultGateway = textAt(doc, base + u"ipv4_settings/fixed_ipv4/default_gateway/string");
    } else if (SameWord(v4mode, u"Auto IP")) {
      out.ipv4Mode = 3;
    }
  }
  if (v6) {
    out.ipv6Manual = 0;
    if (modeOn(doc, base + u"ipv6_settings/manual_address")) {
      out.ipv6Manual = 1;
      out.ipv6Address = textAt(doc, base + u"ipv6_settings/manual_ipv6/ip_address/string");
      out.ipv6Prefix = static_cast<int32_t>(RequestNumber(textAt(doc, base + u"ipv6_settings/manual_ipv6/prefix/string")));
      out.ipv6Gateway = textAt(doc, base + u"ipv6_settings/manual_ipv6/gateway_address/string");
    }
  }
  return true;
}

// The wireless part; false for an encryption word it does not know.
bool readWireless(const CXmlDocument& doc, WirelessSettingsRequest& out) {
  const std::u16string base = u"root/wireless_network_settings/";
  out.ssid = textAt(doc, base + u"ssid/string");
  const std::u16string type = textAt(doc, base + u"network_type");
  if (SameWord(type, u"Infrastructure")) out.networkType = 0;
  else if (SameWord(type, u"Adhoc")) out.networkType = 1;
  const std::u16string encryption = textAt(doc, base + u"security/encryption");
  if (SameWord(encryption, u"open")) {
    out.encryption = 1;
  } else if (SameWord(encryption, u"WEP")) {
    out.encryption = 2;
    out.wepKey = textAt(doc, base + u"security/shared_key/string");
    out.wepKeyIndex = static_cast<int32_t>(RequestNumber(textAt(doc, base + u"security/index/value")));
  } else if (SameWord(encryption, u"WPA-PSK-AES") || SameWord(encryption, u"Mixed Mode-PSK")) {
    out.encryption = SameWord(encryption, u"WPA-PSK-AES") ? 3 : 4;
    out.passPhrase = textAt(doc, base + u"security/shared_key/string");
  } else {
    return false;
  }
  return true;
}

// As strtol with base 0 on the text: "0x" hexadecimal, a leading "0"
// octal, else decimal; digits up to the first other character.
long autoBaseNumber(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == u'0') {
    base = 8;
  }
  unsigned long value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    if (d >= base) break;
    value = std::min<unsigned long>(value * base + d, 0x7FFFFFFFul);
  }
  return negative ? -static_cast<long>(value) : static_cast<long>(value);
}

struct Word {
  const char16_t* word;
  uint32_t value;
};

const Word kPortTypes[] = {{u"Default", 0}, {u"QPU", 1}, {u"UNC", 2}, {u"LPT", 3},
                           {u"USB", 4},     {u"WSD", 5}, {u"OTHER", 6}};

const Word kDriverTypes[] = {{u"PCL", 0x1},     {u"PS", 0x2},      {u"FAX", 0x4},      {u"SCAN", 0x8},
                             {u"V4", 0x10},     {u"ART_EX", 0x40}, {u"HB", 0x100},     {u"PS_J2", 0x200},
                             {u"PS_H2", 0x400}, {u"VPDL", 0x800},  {u"PS_H3", 0x1000}, {u"TIFF", 0x2000},
                             {u"PS_J5", 0x4000}, {u"UFAX", 0x8000}};

uint32_t driverTypes(const std::u16string& list) {
  uint32_t bits = 0;
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && list[at] == u'|') ++at;
    if (at >= list.size()) break;
    size_t end = list.find(u'|', at);
    if (end == std::u16string::npos) end = list.size();
    const std::u16string word = trimmed(list.substr(at, end - at));
    if (word.empty()) break;
    for (const Word& w : kDriverTypes)
      if (SameWord(word, w.word)) bits |= w.value;
    at = end;
  }
  return bits;
}

}  // namespace

BOOL CParamDeserializer::XMLSetIPAddressSettings(std::u16string request, IPAddressSettingsRequest& out) const {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Set IP Address Settings")) return FALSE;
  out.title = 1;
  return readIpSettings(doc, out) ? TRUE : FALSE;
}

BOOL CParamDeserializer::XMLSetWirelessNetworkSettings(std::u16string request, WirelessSettingsRequest& out) const {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Set Wireless Network Settings")) return FALSE;
  out.title = 2;
  readWireless(doc, out);
  return readIpSettings(doc, out.ip) ? TRUE : FALSE;
}

BOOL CParamDeserializer::XMLStartWirelessNetworkConnectionTest(std::u16string request,
                                                              WirelessSettingsRequest& out) const {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Start Wireless Network Connection Test")) return FALSE;
  out.title = 4;
  return readWireless(doc, out) ? TRUE : FALSE;
}

BOOL CParamDeserializer::XMLSetFaxSettings(std::u16string request, FaxSettingsRequest& out) const {
  std::memset(&out, 0, sizeof out);
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Set Fax Settings")) return FALSE;
  out.title = 6;
  FaxSettings& f = out.settings;
  const std::u16string b = u"root/fax_settings/";
  const auto code = [&](const std::u16string& path) { return static_cast<int32_t>(RequestNumber(textAt(doc, b + path))); };
  put(f.countryName, textAt(doc, b + u"country/string"));
  f.countryCode = code(u"country/value");
  put(f.lineTypeName, textAt(doc, b + u"line_type/string"));
  f.lineTypeCode = code(u"line_type/value");
  put(f.dialTypeName, textAt(doc, b + u"tone_palse/string"));
  f.dialTypeCode = code(u"tone_palse/value");
  put(f.receiveModeName, textAt(doc, b + u"receive_mode/mode/string"));
  f.receiveModeCode = code(u"receive_mode/mode/value");
  put(f.drpdPatternName, textAt(doc, b + u"receive_mode/drpd_pattern/string"));
  f.drpdPatternCode = code(u"receive_mode/drpd_pattern/value");
  put(f.headerName, textAt(doc, b + u"header_name/string"));
  put(f.g3Id, textAt(doc, b + u"fax_number/string"));
  return TRUE;
}

BOOL CParamDeserializer::XMLSetPanelLanguage(std::u16string request, uint16_t& langId) const {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Set Panel Language")) return FALSE;
  langId = static_cast<uint16_t>(RequestNumber(textAt(doc, u"root/panel_language/language/id")));
  return TRUE;
}

BOOL CParamDeserializer::XMLSetInstallationLanguage(std::u16string request, uint16_t& langId) const {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Installation Language")) return FALSE;
  langId = static_cast<uint16_t>(autoBaseNumber(textAt(doc, u"root/installation_language/language/id")));
  return TRUE;
}

BOOL CParamDeserializer::XMLActionInstallPrinterDriver(std::u16string request, InstallInfo& out) const {
  MethodTrace trace(log_, folder_, u"CParamDeserializer::XMLActionInstallPrinterDriver");
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, u"Install Printer Driver")) {
    trace.Value(FALSE);
    trace.End();
    return FALSE;
  }
  const std::u16string b = u"root/settings/";
  out.action = 10;
  out.printerName = textAt(doc, b + u"printer_name/string");
  out.portName = textAt(doc, b + u"port_name/string");
  const std::u16string portType = trimmed(textAt(doc, b + u"port_type/string"));
  for (const Word& w : kPortTypes)
    if (SameWord(portType, w.word)) out.portType = static_cast<int32_t>(w.value);
  out.DefaultPrinter = modeOn(doc, b + u"default_printer/mode") ? 1 : 0;
  const std::u16string duplex = textAt(doc, b + u"duplex/mode");
  out.duplexMode = SameWord(duplex, u"Simplex") ? 1 : SameWord(duplex, u"Duplex") ? 2 : 0;
  out.share = modeOn(doc, b + u"share/mode") ? 1 : 0;
  out.shareName = textAt(doc, b + u"share/share_name/string");
  out.manualSetup = modeOn(doc, b + u"manual/mode") ? 1 : 0;
  out.serverSetup = modeOn(doc, b + u"server_setup/mode") ? 1 : 0;
  out.wsd = modeOn(doc, b + u"wsd/mode") ? 1 : 0;
  out.roCommunityName = textAt(doc, b + u"ro_community_name/string");
  out.driverTypes = driverTypes(textAt(doc, b + u"driver_type/string"));
  trace.Line(u"installInfo.DefaultPrinter = %d", out.DefaultPrinter);
  trace.Value(TRUE);
  trace.End();
  return TRUE;
}

namespace {

BOOL readSoftware(const std::u16string& request, const char16_t* title, SoftwareRequest& out) {
  CXmlDocument doc;
  if (!doc.LoadXml(request) || !titleIs(doc, title)) return FALSE;
  out.path = textAt(doc, u"root/settings/path/string");
  out.id = static_cast<int32_t>(RequestNumber(textAt(doc, u"root/settings/id")));
  return TRUE;
}

}  // namespace

BOOL CParamDeserializer::XMLActionInstallSoftware(std::u16string request, SoftwareRequest& out) const {
  return readSoftware(request, u"Install Software", out);
}

BOOL CParamDeserializer::XMLActionUpdateSoftware(std::u16string request, SoftwareRequest& out) const {
  return readSoftware(request, u"Update Software", out);
}

}  // namespace probe
