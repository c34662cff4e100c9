/*
 * Checks the XML requests built from settings structures, character by character, spaces included.
 * Each case pairs a builder call with the exact text expected, or with an empty text where the
 * builder must refuse. The expected texts are then written to files and read back by a Python
 * script and by xmllint, which shows that they are well formed and carry the intended values. A
 * last test checks the list of driver words that one of the requests contains.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "config/answerxml.h"
#include "config/requestxml.h"
#include "platform/utf.h"
#include "testdir.h"

namespace {

// The opening shared by the accepted requests. It leaves root open, so each expected text has to
// end with the closing tag.
const std::u16string P = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>";

// Error output is merged in and a nonzero exit adds a marker, so a reader that complains or fails
// cannot match the expected output.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[1024];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (pclose(p) != 0) out += "(failed)";
  return out;
}

// Gives an expected text the encoding that its own XML declaration names.
std::string Utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// N is deduced from the array, so the capacity passed on is the field's real one, and a pointer
// will not compile here.
template <size_t N>
void Put(char16_t (&field)[N], std::u16string_view value) {
  CopyToField(field, N, value);
}

// One builder call and its result. The values list one line for each attribute or element with
// text, as path=value or path@attribute=value; empty elements are left out, which is why a cleared
// device yields a single line.
struct Case {
  const char* what;
  std::function<BOOL(std::u16string&)> build;
  std::u16string golden;  // empty: the builder refuses
  std::string values;     // what python's reader finds in the golden
};

// Settings for an open network, with a key and a pass phrase filled in on purpose: neither may
// show up in the request, whose shared_key stays empty. The numbers come out as words: network
// type 0 is Infrastructure, encryption 1 is open, address mode 1 is Dual Stack and IPv4 mode 2 is
// Fixed IP. Manual IPv6 is left off, which turns the IPv6 address and gateway values into 0 where
// the manual case leaves them empty.
CWirelessNetworkSettings Wireless() {
  CWirelessNetworkSettings s;
  s.strSSID = u"Office";
  s.nNetworkType = 0;
  s.nEncryption = 1;
  s.nKeyIndex = 7;
  s.strWEPKey = u"wep";
  s.strPassphrase = u"secret phrase";
  s.ipSettings.nAddressMode = 1;
  s.ipSettings.nIPv4Mode = 2;
  s.ipSettings.strIPv4Address = u"10.0.0.5";
  s.ipSettings.nIPv6Prefix = 64;
  return s;
}

// A refusal must return FALSE and leave the string empty; an accepted case must return TRUE. The
// rows cover the numbers that pick a title or a word, one number outside several of those ranges,
// and characters that XML has to escape. A language outside the table is not refused but goes out
// as English: 0x0C04 becomes 0x0409.
TEST(RequestXml, BuildsTheTextsThePluginReads) {
  const Case cases[] = {
      {"network search with its subnet", [](std::u16string& x) { return BuildEnumTargetXml(x, u"192.168.1.0", 2); },
       P + u"    <title>Network Connection</title>    <network_connection>          <subnet_address>192.168.1.0"
           u"</subnet_address>    </network_connection></root>",
       "title=Network Connection\nnetwork_connection/subnet_address=192.168.1.0\n"},
      {"USB search", [](std::u16string& x) { return BuildEnumTargetXml(x, u"ignored", 1); },
       P + u"    <title>USB Connection</title></root>", "title=USB Connection\n"},
      {"no search type 8", [](std::u16string& x) { return BuildEnumTargetXml(x, u"x", 8); }, u"", ""},
      {"SNMP search with a community",
       [](std::u16string& x) {
         ENUM_TARGET_SNMP_INFO info;
         // Connection 6 selects the title that includes WSD.
         info.dwConnection = 6;
         Put(info.szVersion, u"1");
         // This option is added before "a" but is expected after it, so the order of writing
         // follows the names and not the order of insertion. The quote and the ampersand must be
         // escaped.
         info.options[u"ro_community_name"] = u"p\"b&c";
         info.options[u"a"] = u"first";
         return BuildEnumTargetCommunityNameXml(x, u"10.0.0.0", info);
       },
       P + u"    <title>Network Connection Include WSD</title>    <network_connection>        <snmp_version ver=\"1\">"
           u"<snmp_opt_attr name=\"a\">first</snmp_opt_attr><snmp_opt_attr name=\"ro_community_name\">p&quot;b&amp;c"
           u"</snmp_opt_attr></snmp_version>        <subnet_address>10.0.0.0</subnet_address>    </network_connection>"
           u"</root>",
       "title=Network Connection Include WSD\nnetwork_connection/snmp_version@ver=1\n"
       "network_connection/snmp_version/snmp_opt_attr@name=a\nnetwork_connection/snmp_version/snmp_opt_attr=first\n"
       "network_connection/snmp_version/snmp_opt_attr@name=ro_community_name\n"
       "network_connection/snmp_version/snmp_opt_attr=p\"b&c\nnetwork_connection/subnet_address=10.0.0.0\n"},
      {"no SNMP search over an existing port",
       [](std::u16string& x) {
         ENUM_TARGET_SNMP_INFO info;
         // Connection 7 is refused even though the rest of the structure is left at its defaults,
         // so no title may be written before the check.
         info.dwConnection = 7;
         return BuildEnumTargetCommunityNameXml(x, u"", info);
       },
       u"", ""},
      {"a cleared device",
       [](std::u16string& x) {
         // With every field zero the whole skeleton is still written, with empty elements. Only
         // the WSD flag has a word for its zero state, OFF.
         WIZARD_TARGET t{};
         return BuildDeviceXml(x, t);
       },
       P + u"    <device>        <model></model>        <mac>            <string></string>            <value></value>"
           u"        </mac>        <ip>            <string></string>            <value></value>        </ip>        <ipv6>"
           u"            <string></string>            <value></value>        </ipv6>        <usb_port_name>            "
           u"<string></string>        </usb_port_name>        <node_name>            <string></string>        </node_name>"
           u"        <unc_name>            <string></string>        </unc_name>        <using_wsd>            <string>OFF"
           u"</string>        </using_wsd>        <exist_port_name>            <string></string>        </exist_port_name>"
           u"    </device>    <other>        <port_name>            <string></string>        </port_name>    </other></root>",
       "device/using_wsd/string=OFF\n"},
      {"a device with a model of markup characters",
       [](std::u16string& x) {
         WIZARD_TARGET t{};
         // The model holds two characters that would break the markup: A&B<C must be written as
         // A&amp;B&lt;C and read back unchanged. The address fills only the string element and its
         // value element stays empty.
         Put(t.szModel, u"A&B<C");
         Put(t.szIPv4Address, u"10.0.0.7");
         Put(t.szPortName, u"IP_10.0.0.7");
         t.bUseWSD = TRUE;
         return BuildDeviceXml(x, t);
       },
       P + u"    <device>        <model>A&amp;B&lt;C</model>        <mac>            <string></string>            <value>"
           u"</value>        </mac>        <ip>            <string>10.0.0.7</string>            <value></value>        </ip>"
           u"        <ipv6>            <string></string>            <value></value>        </ipv6>        <usb_port_name>"
           u"            <string></string>        </usb_port_name>        <node_name>            <string></string>"
           u"        </node_name>        <unc_name>            <string></string>        </unc_name>        <using_wsd>"
           u"            <string>ON</string>        </using_wsd>        <exist_port_name>            <string></string>"
           u"        </exist_port_name>    </device>    <other>        <port_name>            <string>IP_10.0.0.7</string>"
           u"        </port_name>    </other></root>",
       "device/model=A&B<C\ndevice/ip/string=10.0.0.7\ndevice/using_wsd/string=ON\nother/port_name/string=IP_10.0.0.7\n"},
      {"the wireless option with its addresses",
       [](std::u16string& x) {
         IS_REQUEST r{};
         // Kind 1 writes the two addresses and the USB port name directly under root, without an
         // enclosing element of their own.
         r.dwKind = 1;
         Put(r.szIPv4Address, u"10.0.0.7");
         Put(r.szIPv6Address, u"fe80::1");
         Put(r.szUsbPortName, u"USB001");
         return BuildIsRequestXml(x, r);
       },
       P + u"    <title>WLAN option</title>        <ipv4_address>10.0.0.7</ipv4_address>        <ipv6_address>fe80::1"
           u"</ipv6_address>        <usb_port_name>USB001</usb_port_name></root>",
       "title=WLAN option\nipv4_address=10.0.0.7\nipv6_address=fe80::1\nusb_port_name=USB001\n"},
      {"the button question names the model",
       [](std::u16string& x) {
         IS_REQUEST r{};
         // Here the model goes inside an element named for the question.
         r.dwKind = 2;
         Put(r.szModel, u"M");
         return BuildIsRequestXml(x, r);
       },
       P + u"    <title>WPS-PBC button</title>    <wps-pbc_button>        <model>M</model>    </wps-pbc_button></root>",
       "title=WPS-PBC button\nwps-pbc_button/model=M\n"},
      {"a question of a title alone",
       [](std::u16string& x) {
         IS_REQUEST r{};
         // No other field counts for this kind, so the request ends after the title.
         r.dwKind = 6;
         return BuildIsRequestXml(x, r);
       },
       P + u"    <title>Reboot the OS</title></root>", "title=Reboot the OS\n"},
      {"an older driver over a WSD connection is not asked",
       [](std::u16string& x) {
         IS_REQUEST r{};
         r.dwKind = 13;
         // The same kind 13 is accepted with connection 6 in the next case, so it is the
         // connection that causes this refusal.
         r.dwConnection = 3;
         return BuildIsRequestXml(x, r);
       },
       u"", ""},
      {"an older driver over a network with WSD",
       [](std::u16string& x) {
         IS_REQUEST r{};
         r.dwKind = 13;
         // The connection number is written as the same words that serve as the title of a search
         // over that connection.
         r.dwConnection = 6;
         Put(r.szModel, u"M");
         return BuildIsRequestXml(x, r);
       },
       P + u"    <title>Exist older ps printer driver</title>    <exist_older_printer_driver>        <model>M</model>"
           u"        <connection>Network Connection Include WSD</connection>    </exist_older_printer_driver></root>",
       "title=Exist older ps printer driver\nexist_older_printer_driver/model=M\n"
       "exist_older_printer_driver/connection=Network Connection Include WSD\n"},
      {"an older scanner driver",
       [](std::u16string& x) {
         IS_REQUEST r{};
         // Kind 8 has the same shape as kind 13 under another element name. The model is left
         // empty, so its element is written but gives no line in the values.
         r.dwKind = 8;
         r.dwConnection = 1;
         return BuildIsRequestXml(x, r);
       },
       P + u"    <title>Exist older scanner driver</title>    <exist_older_scanner_driver>        <model></model>"
           u"        <connection>USB Connection</connection>    </exist_older_scanner_driver></root>",
       "title=Exist older scanner driver\nexist_older_scanner_driver/connection=USB Connection\n"},
      {"no question 18",
       [](std::u16string& x) {
         IS_REQUEST r{};
         // A number without a title of its own must give no request at all, not one with an empty
         // title.
         r.dwKind = 18;
         return BuildIsRequestXml(x, r);
       },
       u"", ""},
      {"no IP mode 0",
       [](std::u16string& x) { return BuildSetIPAddressSettingsXml(x, CIPAddressSettings{}); }, u"", ""},
      {"IPv4 by automatic address, IPv6 still written",
       [](std::u16string& x) {
         // Address mode 2 gives IPv4, yet the IPv6 block is still written with what the settings
         // hold. IPv4 mode 3 gives Auto IP, and the address still goes under fixed_ipv4. The
         // prefix is signed: -1 appears as -1 in both the string and the value.
         CIPAddressSettings s;
         s.nAddressMode = 2;
         s.nIPv4Mode = 3;
         s.strIPv4Address = u"169.254.1.2";
         s.bIPv6Manual = TRUE;
         s.nIPv6Prefix = -1;
         s.strIPv6Gateway = u"fe80::1";
         return BuildSetIPAddressSettingsXml(x, s);
       },
       P + u"    <title>Set IP Address Settings</title>    <ip_address_settings>        <mode>IPv4</mode>        "
           u"<ipv4_settings>            <mode>Auto IP</mode>            <fixed_ipv4>                <ip_address>"
           u"                    <string>169.254.1.2</string>                    <value></value>                </ip_address>"
           u"                <subnet_mask>                    <string></string>                    <value></value>"
           u"                </subnet_mask>                <default_gateway>                    <string></string>"
           u"                    <value></value>                </default_gateway>            </fixed_ipv4>        "
           u"</ipv4_settings>        <ipv6_settings>            <manual_address>ON</manual_address>            "
           u"<manual_ipv6>                <ip_address>                    <string></string>                    <value>"
           u"</value>                </ip_address>                <prefix>                    <string>-1</string>"
           u"                    <value>-1</value>                </prefix>                <gateway_address>"
           u"                    <string>fe80::1</string>                    <value></value>                "
           u"</gateway_address>            </manual_ipv6>        </ipv6_settings>    </ip_address_settings></root>",
       "title=Set IP Address Settings\nip_address_settings/mode=IPv4\nip_address_settings/ipv4_settings/mode=Auto IP\n"
       "ip_address_settings/ipv4_settings/fixed_ipv4/ip_address/string=169.254.1.2\n"
       "ip_address_settings/ipv6_settings/manual_address=ON\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/prefix/string=-1\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/prefix/value=-1\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/gateway_address/string=fe80::1\n"},
      {"open wireless keeps the phrase back; key index 7",
       [](std::u16string& x) { return BuildSetWirelessNetworkSettingsXml(x, Wireless()); },
       P + u"    <title>Set Wireless Network Settings</title>    <wireless_network_settings>        <ssid>            "
           u"<string>Office</string>        </ssid>        <network_type>Infrastructure</network_type>        <security>"
           u"            <encryption>open</encryption>            <index>                <string></string>                "
           u"<value>7</value>            </index>            <shared_key>                <string></string>            "
           u"</shared_key>        </security>    </wireless_network_settings>    <ip_address_settings>        <mode>Dual "
           u"Stack</mode>        <ipv4_settings>            <mode>Fixed IP</mode>            <fixed_ipv4>                "
           u"<ip_address>                    <string>10.0.0.5</string>                    <value></value>                "
           u"</ip_address>                <subnet_mask>                    <string></string>                    <value>"
           u"</value>                </subnet_mask>                <default_gateway>                    <string></string>"
           u"                    <value></value>                </default_gateway>            </fixed_ipv4>        "
           u"</ipv4_settings>        <ipv6_settings>            <manual_address>Off</manual_address>            "
           u"<manual_ipv6>                <ip_address>                    <string></string>                    <value>0"
           u"</value>                </ip_address>                <prefix>                    <string>64</string>"
           u"                    <value>64</value>                </prefix>                <gateway_address>"
           u"                    <string></string>                    <value>0</value>                </gateway_address>"
           u"            </manual_ipv6>        </ipv6_settings>    </ip_address_settings></root>",
       "title=Set Wireless Network Settings\nwireless_network_settings/ssid/string=Office\n"
       "wireless_network_settings/network_type=Infrastructure\nwireless_network_settings/security/encryption=open\n"
       "wireless_network_settings/security/index/value=7\nip_address_settings/mode=Dual Stack\n"
       "ip_address_settings/ipv4_settings/mode=Fixed IP\n"
       "ip_address_settings/ipv4_settings/fixed_ipv4/ip_address/string=10.0.0.5\n"
       "ip_address_settings/ipv6_settings/manual_address=Off\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/ip_address/value=0\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/prefix/string=64\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/prefix/value=64\n"
       "ip_address_settings/ipv6_settings/manual_ipv6/gateway_address/value=0\n"},
      {"a connection test with a pass phrase",
       [](std::u16string& x) {
         // Unlike the open network above, encryption 4 does send the pass phrase, with its <
         // escaped. Network type 1 gives Adhoc. The key index is not set here and comes out as
         // Auto with value 0, while index 7 above has an empty string and the value 7.
         CWirelessCheckInfo info;
         info.strSSID = u"Lab";
         info.nNetworkType = 1;
         info.nEncryption = 4;
         info.strPassphrase = u"k<ey";
         return BuildStartWirelessConnectionTestXml(x, info);
       },
       P + u"    <title>Start Wireless Network Connection Test</title>    <wireless_network_settings>        <ssid>"
           u"            <string>Lab</string>        </ssid>        <network_type>Adhoc</network_type>        <security>"
           u"            <encryption>Mixed Mode-PSK</encryption>            <index>                <string>Auto</string>"
           u"                <value>0</value>            </index>            <shared_key>                <string>k&lt;ey"
           u"</string>            </shared_key>        </security>    </wireless_network_settings></root>",
       "title=Start Wireless Network Connection Test\nwireless_network_settings/ssid/string=Lab\n"
       "wireless_network_settings/network_type=Adhoc\nwireless_network_settings/security/encryption=Mixed Mode-PSK\n"
       "wireless_network_settings/security/index/string=Auto\nwireless_network_settings/security/index/value=0\n"
       "wireless_network_settings/security/shared_key/string=k<ey\n"},
      {"a wireless profile", [](std::u16string& x) { return BuildSetWirelessNetworkProfileXml(x, u"Home 'Net'"); },
       P + u"    <title>Set Wireless Network Profile</title>    <wireless_network_profile>        <ssid>            "
           u"<string>Home &apos;Net&apos;</string>        </ssid>    </wireless_network_profile></root>",
       "title=Set Wireless Network Profile\nwireless_network_profile/ssid/string=Home 'Net'\n"},
      {"fax settings",
       [](std::u16string& x) {
         // Country, line type, tone and receive mode each carry a text and a number, and both are
         // written as given without checking one against the other. The receive mode shows that a
         // negative number keeps its sign. The pattern under it is left cleared and comes out as
         // an empty string with value 0, not as a missing element.
         FAX_SETTINGS s{};
         Put(s.country.szText, u"JAPAN");
         s.country.nValue = 122;
         Put(s.lineType.szText, u"PSTN");
         s.lineType.nValue = 1;
         Put(s.tonePulse.szText, u"Tone");
         s.tonePulse.nValue = 1;
         Put(s.receiveMode.szText, u"Fax");
         s.receiveMode.nValue = -2;
         Put(s.szHeaderName, u"Sales > Tokyo");
         Put(s.szFaxNumber, u"+81 3 0000");
         return BuildSetFaxSettingsXml(x, s);
       },
       P + u"    <title>Set Fax Settings</title>    <fax_settings>        <country>            <string>JAPAN</string>"
           u"            <value>122</value>        </country>        <line_type>            <string>PSTN</string>"
           u"            <value>1</value>        </line_type>        <tone_palse>            <string>Tone</string>"
           u"            <value>1</value>        </tone_palse>        <receive_mode>            <mode>                "
           u"<string>Fax</string>                <value>-2</value>            </mode>            <drpd_pattern>"
           u"                <string></string>                <value>0</value>            </drpd_pattern>        "
           u"</receive_mode>        <header_name>            <string>Sales &gt; Tokyo</string>            <value></value>"
           u"        </header_name>        <fax_number>            <string>+81 3 0000</string>            <value></value>"
           u"        </fax_number>    </fax_settings></root>",
       "title=Set Fax Settings\nfax_settings/country/string=JAPAN\nfax_settings/country/value=122\n"
       "fax_settings/line_type/string=PSTN\nfax_settings/line_type/value=1\nfax_settings/tone_palse/string=Tone\n"
       "fax_settings/tone_palse/value=1\nfax_settings/receive_mode/mode/string=Fax\n"
       "fax_settings/receive_mode/mode/value=-2\nfax_settings/receive_mode/drpd_pattern/value=0\n"
       "fax_settings/header_name/string=Sales > Tokyo\nfax_settings/fax_number/string=+81 3 0000\n"},
      {"simplified Chinese", [](std::u16string& x) { return BuildInstallationLanguageXml(x, 0x0804); },
       P + u"    <title>Installation Language</title>    <installation_language>        <language>            <string>"
           u"SIMPLIFIEDCHINESE</string>            <id>0x0804</id>        </language>    </installation_language></root>",
       "title=Installation Language\ninstallation_language/language/string=SIMPLIFIEDCHINESE\n"
       "installation_language/language/id=0x0804\n"},
      {"a language outside the table goes as English",
       [](std::u16string& x) { return BuildInstallationLanguageXml(x, 0x0C04); },
       P + u"    <title>Installation Language</title>    <installation_language>        <language>            <string>"
           u"ENGLISH</string>            <id>0x0409</id>        </language>    </installation_language></root>",
       "title=Installation Language\ninstallation_language/language/string=ENGLISH\n"
       "installation_language/language/id=0x0409\n"},
      {"PCL and VPDL over USB: no community",
       [](std::u16string& x) {
         INSTALL_DRIVER_SETTINGS s;
         // The mask is 0x0001 for PCL plus 0x0800 for VPDL, and the words are joined with a bar.
         s.dwDriverMask = 0x0801;
         s.dwPortType = 4;
         // Port type 4 is USB, so this name must not reach the request: its element is written
         // empty.
         s.strCommunityName = u"public";
         s.strPrinterName = u"Plotter";
         s.strPortName = u"USB001";
         s.strShareName = u"PLOT";
         s.bShare = TRUE;
         s.bWSD = TRUE;
         return BuildInstallPrinterDriverXml(x, s);
       },
       P + u"    <title>Install Printer Driver</title>    <settings>        <printer_name>            <string>Plotter"
           u"</string>        </printer_name>        <ro_community_name>            <string></string>        "
           u"</ro_community_name>        <port_name>            <string>USB001</string>        </port_name>        "
           u"<port_type>            <string>USB</string>        </port_type>        <default_printer>            <mode>Off"
           u"</mode>        </default_printer>        <share>            <mode>On</mode>            <share_name>"
           u"                <string>PLOT</string>            </share_name>        </share>        <manual>            "
           u"<mode>Off</mode>        </manual>        <driver_type>            <string>PCL|VPDL</string>        "
           u"</driver_type>        <server_setup>            <mode>Off</mode>        </server_setup>        <wsd>"
           u"            <mode>On</mode>        </wsd>    </settings></root>",
       "title=Install Printer Driver\nsettings/printer_name/string=Plotter\nsettings/port_name/string=USB001\n"
       "settings/port_type/string=USB\nsettings/default_printer/mode=Off\nsettings/share/mode=On\n"
       "settings/share/share_name/string=PLOT\nsettings/manual/mode=Off\nsettings/driver_type/string=PCL|VPDL\n"
       "settings/server_setup/mode=Off\nsettings/wsd/mode=On\n"},
      {"VPDL and TIFF on an unknown port type, with the community of a network port only",
       [](std::u16string& x) {
         INSTALL_DRIVER_SETTINGS s;
         // 0x2800 is 0x0800 for VPDL plus 0x2000 for TIFF.
         s.dwDriverMask = 0x2800;
         // A port type without a word of its own is written as Default and not refused. The
         // community name is dropped here as it is for USB.
         s.dwPortType = 9;
         s.strCommunityName = u"public";
         s.bDefaultPrinter = s.bManual = s.bServerSetup = TRUE;
         return BuildInstallPrinterDriverXml(x, s);
       },
       P + u"    <title>Install Printer Driver</title>    <settings>        <printer_name>            <string></string>"
           u"        </printer_name>        <ro_community_name>            <string></string>        </ro_community_name>"
           u"        <port_name>            <string></string>        </port_name>        <port_type>            <string>"
           u"Default</string>        </port_type>        <default_printer>            <mode>On</mode>        "
           u"</default_printer>        <share>            <mode>Off</mode>            <share_name>                "
           u"<string></string>            </share_name>        </share>        <manual>            <mode>On</mode>"
           u"        </manual>        <driver_type>            <string>VPDL|TIFF</string>        </driver_type>        "
           u"<server_setup>            <mode>On</mode>        </server_setup>        <wsd>            <mode>Off</mode>"
           u"        </wsd>    </settings></root>",
       "title=Install Printer Driver\nsettings/port_type/string=Default\nsettings/default_printer/mode=On\n"
       "settings/share/mode=Off\nsettings/manual/mode=On\nsettings/driver_type/string=VPDL|TIFF\n"
       "settings/server_setup/mode=On\nsettings/wsd/mode=Off\n"},
      {"software", [](std::u16string& x) { return BuildInstallSoftwareXml(x, u"Tools\\a&b.exe"); },
       P + u"    <title>Install Software</title>    <settings>        <path>            <string>Tools\\a&amp;b.exe"
           u"</string>        </path>    </settings></root>",
       "title=Install Software\nsettings/path/string=Tools\\a&b.exe\n"},
  };
  TestDir dir;
  std::string utf16Files, utf8Files, values;
  // Counts only the accepted cases, so the file names run without gaps and in the same order as
  // the collected values.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Old content shows that a builder replaces the string instead of appending to it, and that a
    // refusal clears it.
    std::u16string xml = u"left over";
    BOOL built = c.build(xml);
    EXPECT_EQ(xml, c.golden);
    EXPECT_EQ(built, c.golden.empty() ? FALSE : TRUE);
    // A refused case has no text for the readers, so it adds neither a file nor values.
    if (c.golden.empty()) continue;
    ++n;
    // The files hold the expected text, not the built one; the comparison above ties the two
    // together. This copy is UTF-16 with a byte order mark, although its declaration says UTF-8.
    utf16Files += " " + dir.Write("request" + std::to_string(n) + ".xml", "\xFF\xFE" + Utf16Le(c.golden));
    utf8Files += " " + dir.Write("request" + std::to_string(n) + ".utf8.xml", Utf8(c.golden));
    // The dashes close each file's values, so a line that slips from one file to the next is
    // noticed.
    values += c.values + "--\n";
  }
  // Read back by independent readers, all files in one run each.
  EXPECT_EQ(Shell("python3 " PEL_WIZARD_TESTS "/xml_values.py" + utf16Files), values);
  // With --noout nothing is printed for well-formed files, and Shell would add its marker on a bad
  // exit, so an empty result means that the files parsed.
  EXPECT_EQ(Shell("xmllint --noout" + utf8Files), "");
}

// Bits without a word are skipped: 0x0020 alone gives an empty list, and a full mask gives only 14
// words from 32 bits. The words follow a fixed order that is not the order of the bits, so a loop
// from the lowest bit upwards would not pass. With 0x8004 only FAX and UFAX remain, and the bar
// stands between words, never at an end.
TEST(RequestXml, ListsDriverKindsInTheRequestOrder) {
  const std::pair<DWORD, std::u16string> cases[] = {
      {0, u""},
      {0x0020, u""},
      {0xFFFFFFFF, u"PCL|HB|PS|PS_J2|PS_H2|PS_H3|FAX|PS_J5|SCAN|V4|ART_EX|VPDL|TIFF|UFAX"},
      {0x8004, u"FAX|UFAX"},
  };
  for (const auto& [mask, words] : cases) EXPECT_EQ(DriverTypeList(mask), words) << mask;
}

}  // namespace
