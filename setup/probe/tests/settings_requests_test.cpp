// The settings and installation requests read into their records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/param_deserializer.h"

using namespace probe;

namespace {

std::u16string doc(const std::u16string& title, const std::u16string& body) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>" + body + u"</root>";
}

std::u16string ipSettings(const std::u16string& mode, const std::u16string& v4mode) {
  return u"<ip_address_settings><mode>" + mode + u"</mode><ipv4_settings><mode>" + v4mode +
         u"</mode><fixed_ipv4><ip_address><string>10.0.0.5</string><value>1</value></ip_address>"
         u"<subnet_mask><string>255.0.0.0</string></subnet_mask><default_gateway><string>10.0.0.1</string>"
         u"</default_gateway></fixed_ipv4></ipv4_settings><ipv6_settings><manual_address>on</manual_address>"
         u"<manual_ipv6><ip_address><string>2001:db8::5</string></ip_address><prefix><string>64</string></prefix>"
         u"<gateway_address><string>2001:db8::1</string></gateway_address></manual_ipv6></ipv6_settings>"
         u"</ip_address_settings>";
}

TEST(SettingsRequests, IpAddressSettings) {
  struct Row {
    const char16_t *mode, *v4mode;
    BOOL ok;
    int32_t ipMode, ipv4Mode;
    const char16_t* ipv4;
    int32_t ipv6Manual;
  };
  const Row rows[] = {
      {u"ipv4", u"Fixed IP", TRUE, 2, 2, u"10.0.0.5", -1},
      {u"Dual Stack", u"Static", TRUE, 1, -1, u"", 1},
      {u"IPV6", u"DHCP", TRUE, 3, -1, u"", 1},
      {u"IPv5", u"DHCP", FALSE, -1, -1, u"", -1},
  };
  CParamDeserializer p;
  for (const Row& r : rows) {
    IPAddressSettingsRequest out;
    out.ipMode = out.ipv4Mode = out.ipv6Manual = -1;
    EXPECT_EQ(p.XMLSetIPAddressSettings(doc(u"Set IP Address Settings", ipSettings(r.mode, r.v4mode)), out), r.ok);
    EXPECT_EQ(out.ipMode, r.ipMode);
    EXPECT_EQ(out.ipv4Mode, r.ipv4Mode);
    EXPECT_EQ(out.ipv4Address, r.ipv4);
    EXPECT_EQ(out.ipv6Manual, r.ipv6Manual);
    if (r.ipv6Manual == 1) {
      EXPECT_EQ(out.ipv6Prefix, 64);
      EXPECT_EQ(out.ipv6Gateway, u"2001:db8::1");
    }
  }
  IPAddressSettingsRequest out;
  EXPECT_FALSE(p.XMLSetIPAddressSettings(doc(u"Set Fax Settings", ipSettings(u"IPV4", u"DHCP")), out));
  EXPECT_EQ(out.title, 0);
}

TEST(SettingsRequests, Wireless) {
  const std::u16string wireless =
      u"<wireless_network_settings><ssid><string>cafe</string></ssid><network_type>Adhoc</network_type>"
      u"<security><encryption>%E%</encryption><shared_key><string>k3y</string></shared_key><index><string>9</string>"
      u"<value>2</value></index></security></wireless_network_settings>";
  const auto with = [&](const std::u16string& encryption) {
    std::u16string w = wireless;
    w.replace(w.find(u"%E%"), 3, encryption);
    return w;
  };
  CParamDeserializer p;
  WirelessSettingsRequest out;
  EXPECT_FALSE(p.XMLSetWirelessNetworkSettings(doc(u"Set Wireless Network Settings", with(u"wep")), out));
  EXPECT_EQ(out.title, 2);
  EXPECT_EQ(out.ssid, u"cafe");
  EXPECT_EQ(out.networkType, 1);
  EXPECT_EQ(out.encryption, 2);
  EXPECT_EQ(out.wepKey, u"k3y");
  EXPECT_EQ(out.wepKeyIndex, 2);  // from value, not string

  WirelessSettingsRequest withIp;
  EXPECT_TRUE(p.XMLSetWirelessNetworkSettings(
      doc(u"Set Wireless Network Settings", with(u"WPA-PSK-AES") + ipSettings(u"IPv4", u"DHCP")), withIp));
  EXPECT_EQ(withIp.passPhrase, u"k3y");
  EXPECT_EQ(withIp.ip.ipMode, 2);
  EXPECT_EQ(withIp.ip.ipv4Mode, 1);

  const std::pair<const char16_t*, BOOL> tests[] = {
      {u"open", TRUE}, {u"Mixed Mode-PSK", TRUE}, {u"WPA2", FALSE}};
  for (const auto& [encryption, ok] : tests) {
    WirelessSettingsRequest t;
    EXPECT_EQ(p.XMLStartWirelessNetworkConnectionTest(doc(u"Start Wireless Network Connection Test", with(encryption)), t),
              ok);
    EXPECT_EQ(t.title, 4);
  }
}

TEST(SettingsRequests, FaxSettings) {
  CParamDeserializer p;
  FaxSettingsRequest out;
  std::memset(&out, 0x55, sizeof out);
  EXPECT_TRUE(p.XMLSetFaxSettings(doc(u"Set Fax Settings", u""), out));
  FaxSettingsRequest zero{};
  zero.title = 6;
  EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
  EXPECT_TRUE(p.XMLSetFaxSettings(
      doc(u"Set Fax Settings",
          u"<fax_settings><country><string>MACEDONIA</string><value>19618</value></country><tone_palse><string>"
          u"Tone</string><value>1</value></tone_palse><receive_mode><drpd_pattern><value>7</value></drpd_pattern>"
          u"</receive_mode><fax_number><string>+1 555</string></fax_number></fax_settings>"),
      out));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.settings.countryName)), u"MACEDONIA");
  EXPECT_EQ(out.settings.countryCode, 19618);
  EXPECT_EQ(out.settings.dialTypeCode, 1);
  EXPECT_EQ(out.settings.drpdPatternCode, 7);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.settings.g3Id)), u"+1 555");
}

TEST(SettingsRequests, Languages) {
  CParamDeserializer p;
  const std::pair<const char16_t*, uint16_t> install[] = {
      {u"0x0409", 1033}, {u"1033", 1033}, {u"02011", 1033}, {u"0X411", 1041}, {u"abc", 0}};
  for (const auto& [text, id] : install) {
    uint16_t out = 7;
    EXPECT_TRUE(p.XMLSetInstallationLanguage(
        doc(u"Installation Language", std::u16string(u"<installation_language><language><id>") + text +
                                          u"</id></language></installation_language>"),
        out));
    EXPECT_EQ(out, id);
  }
  const std::pair<const char16_t*, uint16_t> panel[] = {{u"0x0409", 0}, {u"1041", 1041}};
  for (const auto& [text, id] : panel) {
    uint16_t out = 7;
    EXPECT_TRUE(p.XMLSetPanelLanguage(doc(u"Set Panel Language", std::u16string(u"<panel_language><language><id>") +
                                                                   text + u"</id></language></panel_language>"),
                                      out));
    EXPECT_EQ(out, id);
  }
}

TEST(SettingsRequests, InstallPrinterDriver) {
  struct Row {
    const char16_t *driverTypes, *portType, *duplex;
    uint32_t bits;
    int32_t port, duplexMode;
  };
  const Row rows[] = {
      {u"PS|PCL|UFAX", u" usb ", u"duplex", 0x8003, 4, 2},
      {u"PS||PCL", u"QPU|USB", u"Simplex", 0x3, -1, 1},
      {u"PS| |PCL", u"WSD", nullptr, 0x2, 5, 0},
      {u"PCL_V4|V4", u"OTHER", u"both", 0x10, 6, 0},
      {u"|||", u"Default", u"", 0, 0, 0},
  };
  CParamDeserializer p;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driverTypes, r.driverTypes + std::char_traits<char16_t>::length(r.driverTypes)));
    std::u16string settings = u"<settings><printer_name><string>Office</string></printer_name><driver_type><string>" +
                              std::u16string(r.driverTypes) + u"</string></driver_type><port_type><string>" +
                              r.portType + u"</string></port_type><default_printer><mode>ON</mode></default_printer>"
                              u"<share><mode>on</mode><share_name><string>off</string></share_name></share>"
                              u"<ro_community_name><string>walnut</string></ro_community_name>";
    if (r.duplex) settings += u"<duplex><mode>" + std::u16string(r.duplex) + u"</mode></duplex>";
    settings += u"</settings>";
    InstallInfo out;
    out.portType = -1;
    ASSERT_TRUE(p.XMLActionInstallPrinterDriver(doc(u"Install Printer Driver", settings), out));
    EXPECT_EQ(out.action, 10);
    EXPECT_EQ(out.driverTypes, r.bits);
    EXPECT_EQ(out.portType, r.port);
    EXPECT_EQ(out.duplexMode, r.duplexMode);
    EXPECT_EQ(out.DefaultPrinter, 1);
    EXPECT_EQ(out.share, 1);
    EXPECT_EQ(out.shareName, u"off");
    EXPECT_EQ(out.wsd, 0);
    EXPECT_EQ(out.roCommunityName, u"walnut");
    EXPECT_EQ(out.printerName, u"Office");
  }
}

TEST(SettingsRequests, Software) {
  CParamDeserializer p;
  SoftwareRequest out;
  EXPECT_TRUE(p.XMLActionUpdateSoftware(
      doc(u"Update Software", u"<settings><path><string>/opt/x</string></path><id>12</id></settings>"), out));
  EXPECT_EQ(out.path, u"/opt/x");
  EXPECT_EQ(out.id, 12);
  SoftwareRequest none;
  EXPECT_FALSE(p.XMLActionInstallSoftware(doc(u"Update Software", u""), none));
  EXPECT_TRUE(p.XMLActionInstallSoftware(doc(u"Install Software", u""), none));
  EXPECT_EQ(none.id, 0);
}

}  // namespace
