// The TCP/IP settings commands, the printer's reported IP state compared
// with them, and the options inquiry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ip_settings.h"
#include "device/printer_ip_check.h"
#include "fakes/recording_services.h"

using namespace probe;

namespace {

// Sent as both address and gateway when IPv6 is not manual. The address then gets the prefix "/0",
// even though Ip() fills in 64 by default.
const std::u16string kZero6 = u"0000:0000:0000:0000:0000:0000:0000:0000";

IpSettings Ip(int32_t stack, int32_t v4, uint32_t address = 0, uint32_t mask = 0, uint32_t gateway = 0,
              int32_t manual6 = 0, std::u16string address6 = {}, uint32_t prefix = 64,
              std::u16string gateway6 = {}) {
  IpSettings ip;
  ip.stackMode = stack;
  ip.ipv4Mode = v4;
  ip.ipv4Address = address;
  ip.subnetMask = mask;
  ip.gateway = gateway;
  ip.ipv6Manual = manual6;
  ip.ipv6Address = std::move(address6);
  ip.ipv6PrefixLength = prefix;
  ip.ipv6Gateway = std::move(gateway6);
  return ip;
}

// The stack mode decides which lines appear: mode 2 has no IPv6 lines, and mode 3 has no IPMODE
// line although an IPv4 mode is set. Address, mask and gateway follow only in manual mode, so the
// automatic case drops its 0xC0A8010A. IPv4 values are padded to eight hex digits, and IPv6 texts
// become eight groups of four upper-case digits, so fe80::Fe ends in 00FE.
TEST(IpSettingsCommands, GoldenTexts) {
  struct Case {
    const char* name;
    IpSettings ip;
    int32_t wireless;
    std::u16string text;
  } cases[] = {
      {"dual stack with DHCP", Ip(1, 1), 0,
       u"@PJL IWASETTCPIP VSSTACKMODE=DUAL\r\n@PJL IWASETTCPIP IPMODE=DHCP\r\n"
       u"@PJL IWASETTCPIP VSMANUAL=OFF\r\n@PJL IWASETTCPIP VSIPADDRESS=\"" + kZero6 + u"/0\"\r\n"
       u"@PJL IWASETTCPIP VSGTWADDRESS=\"" + kZero6 + u"\"\r\n"},
      {"manual IPv4 keeps leading zeros", Ip(2, 2, 0xC0A8010A, 0xFFFFFF00, 0x00000001), 0,
       u"@PJL IWASETTCPIP VSSTACKMODE=IPV4\r\n@PJL IWASETTCPIP IPMODE=MANUAL\r\n"
       u"@PJL IWASETTCPIP IPADDRESS=C0A8010A\r\n@PJL IWASETTCPIP SNMADDRESS=FFFFFF00\r\n"
       u"@PJL IWASETTCPIP GTWADDRESS=00000001\r\n"},
      {"automatic IPv4, wireless", Ip(2, 3, 0xC0A8010A), 1,
       u"@PJL SETWLPARAMS VSSTACKMODE=IPV4\r\n@PJL SETWLPARAMS IPMODE=AUTONET\r\n"},
      {"manual IPv6 in full form", Ip(3, 1, 0, 0, 0, 1, u"fe80::1", 64, u"fe80::Fe"), 0,
       u"@PJL IWASETTCPIP VSSTACKMODE=IPV6\r\n@PJL IWASETTCPIP VSMANUAL=ON\r\n"
       u"@PJL IWASETTCPIP VSIPADDRESS=\"FE80:0000:0000:0000:0000:0000:0000:0001/64\"\r\n"
       u"@PJL IWASETTCPIP VSGTWADDRESS=\"FE80:0000:0000:0000:0000:0000:0000:00FE\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text already present must survive in front of the commands, because the builder appends
    // to the caller's buffer and does not replace it.
    std::u16string text = u"before\r\n";
    EXPECT_EQ(BuildIpSettingsCommands(&text, c.ip, c.wireless), 1);
    EXPECT_EQ(text, u"before\r\n" + c.text);
  }
}

// Nothing is appended for settings that cannot be sent, and no outside
// text can end its line and start a command of its own.
TEST(IpSettingsCommands, RefusedSettingsAppendNothing) {
  // A single bad field refuses the whole block. The gateway with a quote comes with a valid dual
  // stack and DHCP part, yet not even those lines are written, so a printer is never sent half of
  // its settings.
  struct Case {
    const char* name;
    IpSettings ip;
  } cases[] = {
      {"stack mode 0", Ip(0, 1)},
      {"stack mode 4", Ip(4, 1)},
      {"IPv4 mode 0", Ip(1, 0)},
      {"address ending its line", Ip(3, 1, 0, 0, 0, 1, u"fe80::1\"\r\n@PJL SET X=1\r\n@PJL X=\"", 64, u"fe80::2")},
      {"gateway with a quote", Ip(1, 1, 0, 0, 0, 1, u"fe80::1", 64, u"fe80::2\"")},
      {"gateway with a line feed", Ip(3, 1, 0, 0, 0, 1, u"fe80::1", 64, u"fe80::2\n")},
      {"empty manual address", Ip(3, 1, 0, 0, 0, 1, u"", 64, u"fe80::2")},
      {"an IPv4 text as IPv6", Ip(3, 1, 0, 0, 0, 1, u"192.168.1.10", 64, u"fe80::2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"kept";
    EXPECT_EQ(BuildIpSettingsCommands(&text, c.ip, 0), 0);
    EXPECT_EQ(text, u"kept");
  }
  // The settings are valid here; the missing output text alone makes the result 0.
  EXPECT_EQ(BuildIpSettingsCommands(nullptr, Ip(2, 1), 0), 0);
}

using Lines = std::vector<std::u16string>;

// With DHCP the address 00000000 means that none has been given yet, which the comparison reports
// as 2 and not as a mismatch.
const Lines kWiredDhcpNoAddress = {u"VSSTACKMODE=IPV4", u"IPMODE=DHCP", u"IPADDRESS=00000000",
                                   u"SNMADDRESS=00000000", u"GTWADDRESS=00000000"};
// The IPv6 gateway is in quotes and the address is not, and both forms must be read. The error
// text in the last line must not spoil the settings before it, and the link-local address must not
// be taken while VSMANUAL is ON.
const Lines kWiredManual = {u"VSSTACKMODE=DUAL", u"IPMODE=MANUAL", u"IPADDRESS=C0A8010A",
                            u"SNMADDRESS=FFFFFF00", u"GTWADDRESS=C0A80101", u"VSMANUAL=ON",
                            u"VSIPADDRESS=FE80:0000:0000:0000:0000:0000:0000:0001/64",
                            u"VSGTWADDRESS=\"FE80:0000:0000:0000:0000:0000:0000:00FE\"",
                            u"VSAUTOLINKLOCAL=fe80::9", u"IP Info Get Err"};

TEST(PrinterIpCheck, ComparesTheReplyWithTheSettings) {
  struct Case {
    const char* name;
    Lines reply;
    IpSettings expected;
    bool wireless;
    bool gateway;
    // 0 means the printer has the expected settings, 1 that something differs or cannot be read,
    // and 2 that the automatic mode is right but there is no address yet (00000000 or "::").
    int32_t result;
    // Set once the IPv4 part has passed, whatever the final result. With another mask it stays 0,
    // but when only the stack mode differs it holds C0A8010A beside a result of 1, so a value here
    // does not mean success.
    uint32_t found4;
    // The text keeps the spelling of the reply without its prefix length: "FE80:...:0001/64" is
    // found as "FE80:...:0001", and the short fe80::9 stays short.
    std::u16string found6;
  } cases[] = {
      {"DHCP not yet given an address", kWiredDhcpNoAddress, Ip(2, 1), false, false, 2, 0, u""},
      {"the wired reply read with wireless keys", kWiredDhcpNoAddress, Ip(2, 1), true, false, 1, 0, u""},
      {"automatic mode, address 0", kWiredDhcpNoAddress, Ip(2, 3), false, false, 2, 0, u""},
      {"DHCP expected, manual reported", kWiredManual, Ip(2, 1), false, false, 1, 0, u""},
      {"manual as sent", kWiredManual,
       Ip(1, 2, 0xC0A8010A, 0xFFFFFF00, 0xC0A80101, 1, u"fe80::1", 64, u"fe80::fe"), false, true, 0, 0xC0A8010A,
       u"FE80:0000:0000:0000:0000:0000:0000:0001"},
      {"another address", kWiredManual, Ip(2, 2, 0xC0A8010B, 0xFFFFFF00), false, false, 1, 0, u""},
      {"another mask", kWiredManual, Ip(2, 2, 0xC0A8010A, 0xFFFF0000), false, false, 1, 0, u""},
      {"another gateway, checked", kWiredManual, Ip(2, 2, 0xC0A8010A, 0xFFFFFF00, 0xC0A801FE), false, true, 1, 0,
       u""},
      {"another gateway, not checked", kWiredManual, Ip(1, 2, 0xC0A8010A, 0xFFFFFF00, 0xC0A801FE, 1, u"fe80::1"),
       false, false, 0, 0xC0A8010A, u"FE80:0000:0000:0000:0000:0000:0000:0001"},
      {"stack mode differs", kWiredManual, Ip(2, 2, 0xC0A8010A, 0xFFFFFF00), false, false, 1, 0xC0A8010A, u""},
      {"another IPv6 prefix", kWiredManual, Ip(3, 1, 0, 0, 0, 1, u"fe80::1", 48), false, false, 1, 0, u""},
      {"manual IPv6 asked, automatic reported", {u"VSSTACKMODE=IPV6", u"VSMANUAL=OFF", u"VSAUTOLINKLOCAL=fe80::9"},
       Ip(3, 1, 0, 0, 0, 1, u"fe80::9"), false, false, 1, 0, u""},
      {"automatic IPv6 without a link-local address", {u"VSSTACKMODE=IPV6", u"VSMANUAL=OFF", u"VSAUTOLINKLOCAL=::"},
       Ip(3, 1), false, false, 2, 0, u""},
      {"automatic IPv6 found", {u"VSSTACKMODE=ipv6", u"VSMANUAL=off", u"VSAUTOLINKLOCAL=fe80::9"}, Ip(3, 1),
       false, false, 0, 0, u"fe80::9"},
      {"address not a number", {u"VSSTACKMODE=IPV4", u"IPMODE=DHCP", u"IPADDRESS=C0A8010X"}, Ip(2, 1), false,
       false, 1, 0, u""},
      {"stack mode key missing", {u"IPMODE=DHCP", u"IPADDRESS=C0A8010A"}, Ip(2, 1), false, false, 1, 0xC0A8010A,
       u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::CallList calls;
    fakes::RecordingUsbConnection usb(&calls);
    usb.replies = c.reply;
    // A new object for each case keeps the found addresses of one case from showing up in the
    // next, where many rows expect 0 and an empty text.
    CPrinterIpCheck check;
    ASSERT_EQ(check.GetIpInfoUsb(usb, u"/dev/usb/lp0"), 1);
    EXPECT_EQ(calls, fakes::CallList{"SendCommand(/dev/usb/lp0,@PJL INFO IWATCPIP\r\n,500,6)"});
    DeviceEntry device;
    device.ip = c.expected;
    check.SetExpected(device);
    // This has to run before the found values are read, since the comparison sets them and not the
    // inquiry: for another address the reply holds C0A8010A, yet FoundIpv4 stays 0.
    EXPECT_EQ(check.CheckPrinterIPAddress(c.wireless, c.gateway), c.result);
    EXPECT_EQ(check.FoundIpv4(), c.found4);
    EXPECT_EQ(check.GetFoundAddressText(), c.found6);
  }
}

// No answer keeps the last reply; an answer without settings lines replaces it.
TEST(PrinterIpCheck, AnUnansweredInquiryKeepsTheLastReply) {
  fakes::CallList calls;
  fakes::RecordingNetConnection net(&calls);
  net.replies = kWiredDhcpNoAddress;
  CPrinterIpCheck check;
  DeviceEntry device;
  device.ip = Ip(2, 1);
  check.SetExpected(device);
  ASSERT_EQ(check.GetIpInfoNet(net, u"192.0.2.61"), 1);
  // The replies are still set on the connection, but without an answer they must not count. The 2
  // below therefore comes from the reply stored by the first inquiry.
  net.answer = false;
  EXPECT_EQ(check.GetIpInfoNet(net, u"192.0.2.61"), 0);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, false), 2);
  net.answer = true;
  // This inquiry also returns 0, so the return value does not tell it from silence. The difference
  // shows in the next comparison: the stored DHCP lines are gone, and the result changes from 2 to
  // 1.
  net.replies = {u"IP Info Get Err"};
  EXPECT_EQ(check.GetIpInfoNet(net, u"192.0.2.61"), 0);
  EXPECT_EQ(check.CheckPrinterIPAddress(false, false), 1);
}

// The return value says whether there was a reply with lines in it, and the result says whether
// MPC was found: 0 if any line contains it, as OPT=MPC2 does, and 1 if none does.
TEST(IwaOptions, MpcInAnyLine) {
  struct Case {
    const char* name;
    bool answered;
    Lines reply;
    int32_t function;
    int32_t result;
  } cases[] = {
      {"MPC and WLAN", true, {u"WLAN", u"MPC"}, 1, 0},
      {"MPC inside a line", true, {u"OPT=MPC2"}, 1, 0},
      {"WLAN only", true, {u"WLAN"}, 1, 1},
      {"empty body", true, {}, 0, 7},
      {"no answer", false, {u"MPC"}, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::CallList calls;
    fakes::RecordingNetConnection net(&calls);
    fakes::RecordingUsbConnection usb(&calls);
    net.answer = usb.answer = c.answered;
    net.replies = usb.replies = c.reply;
    // No answered case gives 7, so finding it afterwards shows that the query left the result
    // alone, as it must for an empty body or no answer. It is set again before the USB query so
    // that the network result cannot pass for it.
    int32_t result = 7;
    EXPECT_EQ(QueryIwaOptionsNet(net, u"192.0.2.61", &result), c.function);
    EXPECT_EQ(result, c.result);
    result = 7;
    EXPECT_EQ(QueryIwaOptionsUsb(usb, u"lp0", &result), c.function);
    EXPECT_EQ(result, c.result);
    // Both connections write to the same call list, so this also checks that each query sends its
    // command exactly once, including when no answer comes.
    EXPECT_EQ(calls, (fakes::CallList{"SendCommand(192.0.2.61,@PJL INFO IWAOPTIONS\r\n)",
                                      "SendCommand(lp0,@PJL INFO IWAOPTIONS\r\n,100,30)"}));
  }
}

}  // namespace
