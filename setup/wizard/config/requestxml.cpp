/*
 * Builds the XML requests sent to the plug-in. A builder fills a Writer, which begins with the
 * prologue and an open root element, and Done closes that root. Numeric codes become the plug-in's
 * words through small tables, and the builders that refuse a bad code return FALSE with an empty
 * text. Values from the user or the printer are escaped either by Leaf or at the Raw call, while
 * element names are written as they are.
 */
#include "config/requestxml.h"

#include <cstdio>

#include "config/inivalues.h"
#include "config/languagetable.h"

namespace {

constexpr char16_t kPrologue[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>";

// Writes elements with the blanks of their depth before each tag.
class Writer {
 public:
  Writer() : text_(kPrologue) {}
  // The name is not escaped, so it must be a valid element name.
  Writer& Open(std::u16string_view name, int depth) {
    Indent(depth);
    text_ += u"<";
    text_ += name;
    text_ += u">";
    return *this;
  }
  // The Writer does not track which elements are open: callers close them in reverse order, at the
  // depth they were opened with.
  Writer& Close(std::u16string_view name, int depth) {
    Indent(depth);
    text_ += u"</";
    text_ += name;
    text_ += u">";
    return *this;
  }
  // An element of text; the value is escaped.
  Writer& Leaf(std::u16string_view name, int depth, std::u16string_view value) {
    Open(name, depth);
    text_ += EscapeXmlText(value);
    // Written here and not through Close, whose blanks would become part of the value.
    text_ += u"</";
    text_ += name;
    text_ += u">";
    return *this;
  }
  // An element holding string and value.
  Writer& Pair(std::u16string_view name, int depth, std::u16string_view string, std::u16string_view value) {
    return Open(name, depth).Leaf(u"string", depth + 1, string).Leaf(u"value", depth + 1, value).Close(name, depth);
  }
  // Adds the text unchanged; a caller passing a variable value must escape it first.
  Writer& Raw(std::u16string_view text) {
    text_ += text;
    return *this;
  }
  // Gives an exact number of blanks, for elements that do not follow the four per level, such as
  // the subnet address with its ten.
  Writer& Blanks(int n) {
    text_.append(static_cast<size_t>(n), u' ');
    return *this;
  }
  std::u16string Done() { return text_ + u"</root>"; }

 private:
  // Four blanks per level and no line breaks; the whole request is one line.
  void Indent(int depth) { text_.append(static_cast<size_t>(4 * depth), u' '); }
  std::u16string text_;
};

// Stops at the terminator or at the width, so a field filled to its last character is not read
// past its end.
std::u16string Field(const char16_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != u'\0') ++n;
  return std::u16string(field, n);
}
// Takes the width from the array type, so the fields of 255 and of 512 characters need no size at
// the call.
template <size_t N>
std::u16string Field(const char16_t (&field)[N]) {
  return Field(field, N);
}

// Pads to four digits, so 1033 becomes 0x0409; the buffer would also hold all eight digits of a
// larger value.
std::u16string Hex4(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Ordered as ConnectionType: the word for a type stands at its number minus 1.
const char16_t* const kConnections[] = {u"USB Connection",
                                        u"Network Connection",
                                        u"WSD Connection",
                                        u"WPS Static-PIN Connection",
                                        u"USB Connection for Wi-Fi Setup",
                                        u"Network Connection Include WSD",
                                        u"Use an Existing Port"};

// Codes count from 1, and one outside the list gives null, which leaves the caller to refuse the
// request or write a default. The result outlives the list because it points at a string literal.
const char16_t* Pick(int value, std::initializer_list<const char16_t*> words) {
  if (value < 1 || static_cast<size_t>(value) > words.size()) return nullptr;
  return words.begin()[value - 1];
}

// The address part of the IP and wireless settings requests.
bool WriteIPSettings(Writer& w, const CIPAddressSettings& s, bool wireless) {
  // These codes are the positions in the IP settings page's lists plus 1, so the word order must
  // match those lists.
  const char16_t* mode = Pick(s.nAddressMode, {u"Dual Stack", u"IPv4", u"IPv6"});
  const char16_t* v4mode = Pick(s.nIPv4Mode, {u"DHCP", u"Fixed IP", u"Auto IP"});
  // Tested before anything is written; the builders then give up the whole request.
  if (!mode || !v4mode) return false;
  const std::u16string prefix = DecimalText(s.nIPv6Prefix);
  // The wireless request spells some values differently from the plain one: "0" against an empty
  // value here, and "On" and "Off" against capitals for the manual switch below.
  const std::u16string ipv6Value = wireless ? u"0" : u"";
  w.Open(u"ip_address_settings", 1).Leaf(u"mode", 2, mode);
  // The fixed address block is written in every mode, DHCP included, and so is the manual IPv6
  // block further down; the mode words tell which of them count.
  w.Open(u"ipv4_settings", 2).Leaf(u"mode", 3, v4mode).Open(u"fixed_ipv4", 3);
  w.Pair(u"ip_address", 4, s.strIPv4Address, u"").Pair(u"subnet_mask", 4, s.strSubnetMask, u"");
  w.Pair(u"default_gateway", 4, s.strDefaultGateway, u"").Close(u"fixed_ipv4", 3).Close(u"ipv4_settings", 2);
  w.Open(u"ipv6_settings", 2);
  w.Leaf(u"manual_address", 3, s.bIPv6Manual ? (wireless ? u"On" : u"ON") : (wireless ? u"Off" : u"OFF"));
  w.Open(u"manual_ipv6", 3).Pair(u"ip_address", 4, s.strIPv6Address, ipv6Value).Pair(u"prefix", 4, prefix, prefix);
  w.Pair(u"gateway_address", 4, s.strIPv6Gateway, ipv6Value).Close(u"manual_ipv6", 3).Close(u"ipv6_settings", 2);
  w.Close(u"ip_address_settings", 1);
  return true;
}

void WriteWireless(Writer& w, const CWirelessCheckInfo& info) {
  // Unknown codes in this block become empty texts and do not stop the request, unlike the address
  // modes.
  const char16_t* type = info.nNetworkType == 0 ? u"Infrastructure" : info.nNetworkType == 1 ? u"Adhoc" : u"";
  const char16_t* encryption = Pick(info.nEncryption, {u"open", u"WEP", u"WPA-PSK-AES", u"Mixed Mode-PSK"});
  // Index 0 is sent as "Auto" with the value 0, and 2 as "2" with the value 2; an index above 4
  // has an empty word but keeps its number.
  std::u16string index = info.nKeyIndex == 0 ? u"Auto"
                         : info.nKeyIndex >= 1 && info.nKeyIndex <= 4 ? DecimalText(info.nKeyIndex)
                                                                      : u"";
  // The encryption code decides which stored key goes out. With an open network neither does, even
  // if one is still filled in.
  std::u16string key = info.nEncryption == 2 ? info.strWEPKey
                       : info.nEncryption == 3 || info.nEncryption == 4 ? info.strPassphrase
                                                                        : u"";
  w.Open(u"wireless_network_settings", 1).Open(u"ssid", 2).Leaf(u"string", 3, info.strSSID).Close(u"ssid", 2);
  w.Leaf(u"network_type", 2, type).Open(u"security", 2).Leaf(u"encryption", 3, encryption ? encryption : u"");
  w.Pair(u"index", 3, index, DecimalText(info.nKeyIndex));
  w.Open(u"shared_key", 3).Leaf(u"string", 4, key).Close(u"shared_key", 3);
  w.Close(u"security", 2).Close(u"wireless_network_settings", 1);
}

}  // namespace

std::u16string EscapeXmlText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Each source character is examined once, so the ampersands that the replacements bring in are
    // not escaped again. Both quote marks are covered because some values are placed inside
    // attributes.
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'>': out += u"&gt;"; break;
      case u'<': out += u"&lt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string BuildTitleOnlyXml(std::u16string_view title) { return Writer().Leaf(u"title", 1, title).Done(); }

std::u16string ConnectionTypeText(DWORD connection) {
  // The bounds keep the index inside the seven words; any other number gives an empty text.
  if (connection < 1 || connection > 7) return {};
  return kConnections[connection - 1];
}

// The words come in table order, not in bit order: 0x0103 gives "PCL|HB|PS". Bits without a word
// are ignored, and a mask of 0 gives an empty text.
std::u16string DriverTypeList(DWORD mask) {
  static const std::pair<DWORD, const char16_t*> kWords[] = {
      {0x0001, u"PCL"},   {0x0100, u"HB"},     {0x0002, u"PS"},   {0x0200, u"PS_J2"}, {0x0400, u"PS_H2"},
      {0x1000, u"PS_H3"}, {0x0004, u"FAX"},    {0x4000, u"PS_J5"}, {0x0008, u"SCAN"}, {0x0010, u"V4"},
      {0x0040, u"ART_EX"}, {0x0800, u"VPDL"}, {0x2000, u"TIFF"}, {0x8000, u"UFAX"}};
  std::u16string out;
  for (const auto& [bit, word] : kWords) {
    if (!(mask & bit)) continue;
    if (!out.empty()) out += u"|";
    out += word;
  }
  return out;
}

BOOL BuildEnumTargetXml(std::u16string& xml, std::u16string subnet, DWORD connection) {
  // Cleared first, so that a refused request cannot leave an earlier one in the caller's string.
  xml.clear();
  if (connection < 1 || connection > 7) return FALSE;
  Writer w;
  w.Leaf(u"title", 1, kConnections[connection - 1]);
  // Only the two network searches carry a subnet element, and they write it even when the subnet
  // is empty.
  if (connection == kConnectionNetwork || connection == kConnectionNetworkWSD)
    w.Open(u"network_connection", 1).Blanks(10).Raw(u"<subnet_address>").Raw(EscapeXmlText(subnet))
        .Raw(u"</subnet_address>").Close(u"network_connection", 1);
  xml = w.Done();
  return TRUE;
}

BOOL BuildEnumTargetCommunityNameXml(std::u16string& xml, std::u16string subnet, ENUM_TARGET_SNMP_INFO info) {
  xml.clear();
  // The existing-port type, 7, is refused here although the plain request accepts it.
  if (info.dwConnection < 1 || info.dwConnection > 6) return FALSE;
  Writer w;
  w.Leaf(u"title", 1, kConnections[info.dwConnection - 1]).Open(u"network_connection", 1);
  w.Blanks(8).Raw(u"<snmp_version ver=\"").Raw(EscapeXmlText(Field(info.szVersion))).Raw(u"\">");
  // The options lie inside the version element, so it is closed only after the loop.
  for (const auto& [name, value] : info.options)
    w.Raw(u"<snmp_opt_attr name=\"").Raw(EscapeXmlText(name)).Raw(u"\">").Raw(EscapeXmlText(value)).Raw(u"</snmp_opt_attr>");
  w.Raw(u"</snmp_version>").Leaf(u"subnet_address", 2, subnet).Close(u"network_connection", 1);
  xml = w.Done();
  return TRUE;
}

BOOL BuildDeviceXml(std::u16string& xml, WIZARD_TARGET t) {
  xml.clear();
  Writer w;
  w.Open(u"device", 1).Leaf(u"model", 2, Field(t.szModel));
  w.Pair(u"mac", 2, Field(t.szMacAddress), Field(t.szMacAddressValue));
  w.Pair(u"ip", 2, Field(t.szIPv4Address), Field(t.szIPv4AddressValue));
  w.Pair(u"ipv6", 2, Field(t.szIPv6Address), Field(t.szIPv6AddressValue));
  // These five elements share one shape, a name around a single string. The first pair spells out
  // its type so that the braced ones after it take the same type.
  for (const auto& [name, value] : {std::pair<const char16_t*, std::u16string>{u"usb_port_name", Field(t.szUsbPortName)},
                                    {u"node_name", Field(t.szNodeName)},
                                    {u"unc_name", Field(t.szUncName)},
                                    {u"using_wsd", t.bUseWSD ? u"ON" : u"OFF"},
                                    {u"exist_port_name", Field(t.szExistPortName)}})
    w.Open(name, 2).Leaf(u"string", 3, value).Close(name, 2);
  w.Close(u"device", 1);
  // The port name goes into a separate element beside the device, not inside it.
  w.Open(u"other", 1).Open(u"port_name", 2).Leaf(u"string", 3, Field(t.szPortName)).Close(u"port_name", 2);
  xml = w.Close(u"other", 1).Done();
  return TRUE;
}

BOOL BuildIsRequestXml(std::u16string& xml, IS_REQUEST r) {
  xml.clear();
  // Indexed by the kind minus 1. The upper limit of 17 below is the length of this table, so a new
  // title needs both changed.
  static const char16_t* const kTitles[] = {
      u"WLAN option", u"WPS-PBC button", u"WLAN icon on the panel", u"WLAN check function", u"Reboot the device",
      u"Reboot the OS", u"Exist older printer driver", u"Exist older scanner driver",
      u"Exist older pcl printer driver", u"Exist older art_ex printer driver", u"Exist older vpdl printer driver",
      u"Exist older fax printer driver", u"Exist older ps printer driver", u"Exist older ps_j2 printer driver",
      u"Exist older ps_h2 printer driver", u"Exist older pcl_v4 printer driver", u"Exist older ps_h3 printer driver"};
  if (r.dwKind < 1 || r.dwKind > 17) return FALSE;
  // The plug-in has no older-driver check for a WSD connection.
  if (r.dwKind >= 7 && (r.dwConnection < 1 || r.dwConnection > 7 || r.dwConnection == kConnectionWSD)) return FALSE;
  Writer w;
  w.Leaf(u"title", 1, kTitles[r.dwKind - 1]);
  // Kinds 4 to 6 match no branch and consist of the title alone.
  if (r.dwKind == 1) {
    w.Blanks(8).Raw(u"<ipv4_address>").Raw(EscapeXmlText(Field(r.szIPv4Address))).Raw(u"</ipv4_address>");
    w.Blanks(8).Raw(u"<ipv6_address>").Raw(EscapeXmlText(Field(r.szIPv6Address))).Raw(u"</ipv6_address>");
    w.Blanks(8).Raw(u"<usb_port_name>").Raw(EscapeXmlText(Field(r.szUsbPortName))).Raw(u"</usb_port_name>");
  } else if (r.dwKind == 2 || r.dwKind == 3) {
    const char16_t* group = r.dwKind == 2 ? u"wps-pbc_button" : u"wlan_icon_on_the_panel";
    w.Open(group, 1).Leaf(u"model", 2, Field(r.szModel)).Close(group, 1);
  } else if (r.dwKind >= 7) {
    // Only kind 8 uses the scanner element. Kind 7 and kinds 9 to 17 share the printer element,
    // and the title alone tells which driver is meant.
    const char16_t* group = r.dwKind == 8 ? u"exist_older_scanner_driver" : u"exist_older_printer_driver";
    w.Open(group, 1).Leaf(u"model", 2, Field(r.szModel)).Leaf(u"connection", 2, kConnections[r.dwConnection - 1]);
    w.Close(group, 1);
  }
  xml = w.Done();
  return TRUE;
}

BOOL BuildSetIPAddressSettingsXml(std::u16string& xml, CIPAddressSettings s) {
  xml.clear();
  Writer w;
  w.Leaf(u"title", 1, u"Set IP Address Settings");
  // A bad mode leaves the half-built text in the Writer, and the caller's string stays empty.
  if (!WriteIPSettings(w, s, false)) return FALSE;
  xml = w.Done();
  return TRUE;
}

BOOL BuildSetWirelessNetworkSettingsXml(std::u16string& xml, CWirelessNetworkSettings s) {
  xml.clear();
  Writer w;
  w.Leaf(u"title", 1, u"Set Wireless Network Settings");
  WriteWireless(w, s);
  // The flag selects the wireless spellings of the address values; the wireless block has to be
  // complete before this one starts.
  if (!WriteIPSettings(w, s.ipSettings, true)) return FALSE;
  xml = w.Done();
  return TRUE;
}

BOOL BuildSetWirelessNetworkProfileXml(std::u16string& xml, std::u16string ssid) {
  Writer w;
  w.Leaf(u"title", 1, u"Set Wireless Network Profile").Open(u"wireless_network_profile", 1);
  w.Open(u"ssid", 2).Leaf(u"string", 3, ssid).Close(u"ssid", 2).Close(u"wireless_network_profile", 1);
  xml = w.Done();
  return TRUE;
}

BOOL BuildStartWirelessConnectionTestXml(std::u16string& xml, CWirelessCheckInfo info) {
  Writer w;
  w.Leaf(u"title", 1, u"Start Wireless Network Connection Test");
  // Uses the same block as the settings request, so a tested network is described exactly as it is
  // when it is set.
  WriteWireless(w, info);
  xml = w.Done();
  return TRUE;
}

BOOL BuildSetFaxSettingsXml(std::u16string& xml, FAX_SETTINGS s) {
  Writer w;
  w.Leaf(u"title", 1, u"Set Fax Settings").Open(u"fax_settings", 1);
  // Writes a setting's word as the string and its code as the value; the depth is passed in
  // because two settings sit one level deeper, inside the receive mode.
  auto pair = [&](const char16_t* name, int depth, const FAX_SETTING_PAIR& p) {
    w.Pair(name, depth, Field(p.szText), DecimalText(p.nValue));
  };
  pair(u"country", 2, s.country);
  pair(u"line_type", 2, s.lineType);
  // This spelling is part of the text sent, so altering it alters the request.
  pair(u"tone_palse", 2, s.tonePulse);
  w.Open(u"receive_mode", 2);
  pair(u"mode", 3, s.receiveMode);
  pair(u"drpd_pattern", 3, s.drpdPattern);
  w.Close(u"receive_mode", 2);
  w.Pair(u"header_name", 2, Field(s.szHeaderName), u"").Pair(u"fax_number", 2, Field(s.szFaxNumber), u"");
  xml = w.Close(u"fax_settings", 1).Done();
  return TRUE;
}

BOOL BuildInstallationLanguageXml(std::u16string& xml, LANGID language) {
  const PANEL_LANGUAGE* row = FindPanelLanguage(language);
  // A language the panel table lacks is sent as English, with the row's own id: 0x0809 goes out as
  // "ENGLISH" and 0x0409.
  if (row == nullptr) row = &kPanelLanguages[0];
  Writer w;
  w.Leaf(u"title", 1, u"Installation Language").Open(u"installation_language", 1).Open(u"language", 2);
  w.Leaf(u"string", 3, row->name).Leaf(u"id", 3, Hex4(row->id)).Close(u"language", 2);
  xml = w.Close(u"installation_language", 1).Done();
  return TRUE;
}

BOOL BuildInstallPrinterDriverXml(std::u16string& xml, INSTALL_DRIVER_SETTINGS s) {
  // Null for 0 or a number above 6, which is written as "Default" below.
  const char16_t* port = Pick(static_cast<int>(s.dwPortType), {u"QPU", u"UNC", u"LPT", u"USB", u"OTHER", u"WSD"});
  auto string = [](Writer& w, const char16_t* name, std::u16string_view value) {
    w.Open(name, 2).Leaf(u"string", 3, value).Close(name, 2);
  };
  // Leaves the element open after its mode, so each use needs a matching Close at depth 2. The
  // share setting relies on this to put the share name inside its element.
  auto mode = [](Writer& w, const char16_t* name, BOOL on) { w.Open(name, 2).Leaf(u"mode", 3, on ? u"On" : u"Off"); };
  Writer w;
  w.Leaf(u"title", 1, u"Install Printer Driver").Open(u"settings", 1);
  string(w, u"printer_name", s.strPrinterName);
  // The community name only goes with a network port: one added by hand, or
  // the plug-in's own port for a printer it took by its address.
  string(w, u"ro_community_name", s.dwPortType <= 1 ? s.strCommunityName : u"");
  string(w, u"port_name", s.strPortName);
  string(w, u"port_type", port ? port : u"Default");
  mode(w, u"default_printer", s.bDefaultPrinter);
  w.Close(u"default_printer", 2);
  mode(w, u"share", s.bShare);
  w.Open(u"share_name", 3).Leaf(u"string", 4, s.strShareName).Close(u"share_name", 3).Close(u"share", 2);
  mode(w, u"manual", s.bManual);
  w.Close(u"manual", 2);
  // All driver kinds go in one string; a mask of 0x0005 is sent as "PCL|FAX".
  string(w, u"driver_type", DriverTypeList(s.dwDriverMask));
  mode(w, u"server_setup", s.bServerSetup);
  w.Close(u"server_setup", 2);
  mode(w, u"wsd", s.bWSD);
  w.Close(u"wsd", 2);
  xml = w.Close(u"settings", 1).Done();
  return TRUE;
}

BOOL BuildInstallSoftwareXml(std::u16string& xml, std::u16string path) {
  Writer w;
  // The path and settings elements are still open at the end of this chain; the next line closes
  // them, inner one first.
  w.Leaf(u"title", 1, u"Install Software").Open(u"settings", 1).Open(u"path", 2).Leaf(u"string", 3, path);
  xml = w.Close(u"path", 2).Close(u"settings", 1).Done();
  return TRUE;
}
