// The wireless settings and pre-wireless texts, the capability inquiry and
// the pre-wireless exchanges' result codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/pre_wireless.h"
#include "device/wireless_setup.h"
#include "fakes/recording_services.h"

using namespace probe;

namespace {

const std::u16string kZero6 = u"0000:0000:0000:0000:0000:0000:0000:0000";

WirelessSettings Wl(std::u16string ssid, int32_t type, int32_t security, int32_t key = 0, std::u16string wep = {},
                    std::u16string phrase = {}) {
  WirelessSettings w;
  w.ssid = std::move(ssid);
  w.networkType = type;
  w.encryption = security;
  w.wepKeyIndex = key;
  w.wepKey = std::move(wep);
  w.passPhrase = std::move(phrase);
  return w;
}

IpSettings Ip(int32_t stack, int32_t v4, int32_t manual6 = 0) {
  IpSettings ip;
  ip.stackMode = stack;
  ip.ipv4Mode = v4;
  ip.ipv4Address = 0xC0A8010A;
  ip.subnetMask = 0xFFFFFF00;
  ip.gateway = 0xC0A80101;
  ip.ipv6Manual = manual6;
  ip.ipv6Address = u"fe80::1";
  ip.ipv6PrefixLength = 64;
  ip.ipv6Gateway = u"fe80::fe";
  return ip;
}

const std::u16string kHead = u"@PJL DEFAULT IWAWIRELESS=ON\r\n@PJL SETWLPARAMS SSID=\"lab\"\r\n";

TEST(WirelessSettingsCommands, GoldenTexts) {
  struct Case {
    const char* name;
    WirelessSettings wireless;
    IpSettings ip;
    std::u16string text;
  } cases[] = {
      {"WEP of 5 characters, transmit key 2", Wl(u"lab", 0, 2, 2, u"ab12Z"), Ip(2, 1),
       kHead + u"@PJL SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE\r\n"
               u"@PJL SETWLPARAMS SECURITY=WEP WEPKEYSIZE=64BIT TRANSMITKEY=2 WEPKEY=\"F5616231325AFF\"\r\n"
               u"@PJL SETWLPARAMS VSSTACKMODE=IPV4\r\n@PJL SETWLPARAMS IPMODE=DHCP\r\n"},
      {"WEP of 26 digits, transmit key 0 in slot 1", Wl(u"lab", 0, 2, 0, u"0123456789abcdef0123456789"),
       Ip(2, 3),
       kHead + u"@PJL SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE\r\n"
               u"@PJL SETWLPARAMS SECURITY=WEP WEPKEYSIZE=128BIT TRANSMITKEY=0 "
               u"WEPKEY=\"D0123456789abcdef0123456789FFF\"\r\n"
               u"@PJL SETWLPARAMS VSSTACKMODE=IPV4\r\n@PJL SETWLPARAMS IPMODE=AUTONET\r\n"},
      {"WPA mixed, manual IPv4", Wl(u"lab", 0, 4, 0, {}, u"pass phrase"), Ip(2, 2),
       kHead + u"@PJL SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE\r\n"
               u"@PJL SETWLPARAMS SECURITY=WPAPSKMIX PASSPHRASE=\"pass phrase\"\r\n"
               u"@PJL SETWLPARAMS VSSTACKMODE=IPV4\r\n@PJL SETWLPARAMS IPMODE=MANUAL\r\n"
               u"@PJL SETWLPARAMS IPADDRESS=C0A8010A\r\n@PJL SETWLPARAMS SNMADDRESS=FFFFFF00\r\n"
               u"@PJL SETWLPARAMS GTWADDRESS=C0A80101\r\n"},
      {"ad hoc, open: gateways as zeros", Wl(u"lab", 1, 1), Ip(1, 2, 1),
       kHead + u"@PJL SETWLPARAMS NETWORKTYPE=ADHOC\r\n@PJL SETWLPARAMS SECURITY=NOSECURITY\r\n"
               u"@PJL SETWLPARAMS VSSTACKMODE=DUAL\r\n@PJL SETWLPARAMS IPMODE=MANUAL\r\n"
               u"@PJL SETWLPARAMS IPADDRESS=C0A8010A\r\n@PJL SETWLPARAMS SNMADDRESS=FFFFFF00\r\n"
               u"@PJL SETWLPARAMS GTWADDRESS=00000000\r\n@PJL SETWLPARAMS VSMANUAL=ON\r\n"
               u"@PJL SETWLPARAMS VSIPADDRESS=\"FE80:0000:0000:0000:0000:0000:0000:0001/64\"\r\n"
               u"@PJL SETWLPARAMS VSGTWADDRESS=\"" + kZero6 + u"\"\r\n"},
      {"unknown security code, automatic IPv6", Wl(u"lab", 0, 7), Ip(3, 1),
       kHead + u"@PJL SETWLPARAMS NETWORKTYPE=INFRASTRUCTURE\r\n@PJL SETWLPARAMS SECURITY=NOSECURITY\r\n"
               u"@PJL SETWLPARAMS VSSTACKMODE=IPV6\r\n@PJL SETWLPARAMS VSMANUAL=OFF\r\n"
               u"@PJL SETWLPARAMS VSIPADDRESS=\"" + kZero6 + u"/0\"\r\n"
               u"@PJL SETWLPARAMS VSGTWADDRESS=\"" + kZero6 + u"\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"x";
    EXPECT_EQ(BuildWirelessSettingsCommands(&text, c.wireless, c.ip), 1);
    EXPECT_EQ(text, u"x" + c.text);
  }
}

TEST(PreWirelessCommands, GoldenTexts) {
  struct Case {
    const char* name;
    WirelessSettings wireless;
    std::u16string text;
  } cases[] = {
      {"WEP of 13 characters, transmit key 3", Wl(u"lab", 0, 2, 3, u"ABCDEFGHIJKLM"),
       u"@PJL SETPREWLPARAMSSSID SSID=\"lab\"\r\n@PJL SETPREWLPARAMSSECURITY SECURITY=WEP TRANSMITKEY=3 "
       u"WEPKEY=\"D4142434445464748494A4B4C4D\"\r\n@PJL SETPREWLPARAMSSTART\r\n"},
      {"WPA AES", Wl(u"lab", 0, 3, 0, {}, u"secret"),
       u"@PJL SETPREWLPARAMSSSID SSID=\"lab\"\r\n@PJL SETPREWLPARAMSSECURITY SECURITY=WPAPSKAES "
       u"PASSPHRASE=\"secret\"\r\n@PJL SETPREWLPARAMSSTART\r\n"},
      {"open", Wl(u"lab", 0, 1),
       u"@PJL SETPREWLPARAMSSSID SSID=\"lab\"\r\n@PJL SETPREWLPARAMSSECURITY SECURITY=NOSECURITY\r\n"
       u"@PJL SETPREWLPARAMSSTART\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"replaced";
    EXPECT_EQ(BuildPreWirelessCommands(&text, c.wireless), 1);
    EXPECT_EQ(text, c.text);
  }
}

// Both builds refuse, leaving the text as it was: no outside text ends its
// value or its line.
TEST(WirelessSettingsCommands, RefusedSettingsLeaveTheText) {
  struct Case {
    const char* name;
    WirelessSettings wireless;
    bool preRefused;
  } cases[] = {
      {"WEP key of 12 characters", Wl(u"lab", 0, 2, 1, u"abcdefghijkl"), true},
      {"WEP key of 10 that is not hexadecimal", Wl(u"lab", 0, 2, 1, u"0123456789\"\r\n@PJL X"), true},
      {"WEP key of 10 with a quote", Wl(u"lab", 0, 2, 1, u"012345678\""), true},
      {"WEP key of 5 with a line feed", Wl(u"lab", 0, 2, 1, u"ab\ncd"), true},
      {"transmit key 5", Wl(u"lab", 0, 2, 5, u"abcde"), true},
      {"SSID ending its line", Wl(u"a\"\r\n@PJL SET X=1", 0, 1), true},
      {"SSID with an escape", Wl(u"a\x1b%-12345X", 0, 1), true},
      {"pass phrase with a quote", Wl(u"lab", 0, 3, 0, {}, u"pa\"ss"), true},
      {"pass phrase with a carriage return", Wl(u"lab", 0, 4, 0, {}, u"pa\rss"), true},
      {"network type 2", Wl(u"lab", 2, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"kept";
    EXPECT_EQ(BuildWirelessSettingsCommands(&text, c.wireless, Ip(2, 1)), 0);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(BuildPreWirelessCommands(&text, c.wireless), c.preRefused ? 0 : 1);
    if (c.preRefused) {
      EXPECT_EQ(text, u"kept");
    }
  }
  std::u16string text;
  EXPECT_EQ(BuildWirelessSettingsCommands(&text, Wl(u"lab", 0, 1), Ip(4, 1)), 0);
  EXPECT_EQ(BuildWirelessSettingsCommands(&text, Wl(u"lab", 0, 1), Ip(2, 0)), 0);
  EXPECT_EQ(text, u"");
}

TEST(WirelessCapability, WlanInAnyLine) {
  struct Case {
    const char* name;
    bool answered;
    std::vector<std::u16string> reply;
    bool capable;
  } cases[] = {
      {"MPC and WLAN", true, {u"MPC", u"WLAN"}, true},
      {"MPC only", true, {u"MPC"}, false},
      {"no answer", false, {u"WLAN"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::CallList calls;
    fakes::RecordingNetConnection net(&calls);
    fakes::RecordingUsbConnection usb(&calls);
    net.answer = usb.answer = c.answered;
    net.replies = usb.replies = c.reply;
    EXPECT_EQ(IsWirelessCapableNetwork(net, u"192.0.2.61"), c.capable);
    EXPECT_EQ(IsWirelessCapableUsb(usb, u"lp0"), c.capable);
  }
}

// The exchange answered from the case's lines.
class ScriptedPreWireless : public CPreWirelessSetup {
 public:
  bool answered = true;
  std::vector<std::u16string> reply;
  std::vector<std::u16string> echoes;

 protected:
  bool Exchange(const std::u16string&, const std::u16string&, const std::u16string& echo,
                std::vector<std::u16string>* lines) override {
    echoes.push_back(echo);
    if (answered) *lines = reply;
    return answered;
  }
};

TEST(PreWirelessExchange, ResultCodesAndStatuses) {
  using Lines = std::vector<std::u16string>;
  struct Case {
    const char* name;
    bool answered;
    Lines reply;
    int32_t start, startStatus, get, connect, error, clear, clearStatus;
  } cases[] = {
      {"start 3, status 2 and quoted 0, cleared", true, {u"3", u"connectstatus=2", u"errorstatus=\"0\""},
       0, 3, 0, 2, 0, 0, 255},
      {"OK and out-of-range digits", true, {u"OK", u"errorstatus=9", u"connectstatus=4"}, 0, 255, 0, 4, 255, 0, 255},
      {"start 0, clear 0", true, {u"0", u"errorstatus=1", u"connectstatus=0"}, 0, 0, 0, 0, 1, 0, 0},
      {"connectstatus without a value", true, {u"1", u"connectstatus=", u"errorstatus=0"}, 0, 1, 5, 7, 7, 0, 1},
      {"no errorstatus", true, {u"connectstatus=1"}, 0, 255, 6, 7, 7, 0, 255},
      {"answered without lines", true, {}, 4, 7, 4, 7, 7, 4, 7},
      {"no answer", false, {u"0"}, 3, 7, 3, 7, 7, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPreWireless pre;
    pre.answered = c.answered;
    pre.reply = c.reply;
    uint8_t status = 7, connect = 7, error = 7;
    EXPECT_EQ(pre.SendPreWirelessSettings(u"lp0", u"@PJL SETPREWLPARAMSSTART\r\n", &status), c.start);
    EXPECT_EQ(status, c.startStatus);
    EXPECT_EQ(pre.GetPreWirelessStatus(u"lp0", &connect, &error), c.get);
    EXPECT_EQ(connect, c.connect);
    EXPECT_EQ(error, c.error);
    status = 7;
    EXPECT_EQ(pre.ClearPreWirelessStatus(u"lp0", &status), c.clear);
    EXPECT_EQ(status, c.clearStatus);
    EXPECT_EQ(pre.echoes, (Lines{u"@PJL SETPREWLPARAMSSTART\r\n", u"", u""}));
  }
  ScriptedPreWireless pre;
  uint8_t status = 0;
  EXPECT_EQ(pre.SendPreWirelessSettings(u"", u"x", &status), 1);
  EXPECT_EQ(pre.SendPreWirelessSettings(u"lp0", u"", &status), 1);
  EXPECT_EQ(pre.SendPreWirelessSettings(u"lp0", u"x", nullptr), 2);
  EXPECT_EQ(pre.GetPreWirelessStatus(u"", &status, &status), 1);
  EXPECT_EQ(pre.GetPreWirelessStatus(u"lp0", &status, nullptr), 2);
  EXPECT_EQ(pre.ClearPreWirelessStatus(u"", &status), 1);
  EXPECT_EQ(pre.ClearPreWirelessStatus(u"lp0", nullptr), 2);
  EXPECT_TRUE(pre.echoes.empty());
}

}  // namespace
