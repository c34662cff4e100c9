// The device-command object as the protocol side calls it: each call goes to
// the printer over the connection it names and the refusals of the builders
// come through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_commands.h"
#include "fakes/recording_services.h"

using namespace probe;

namespace {

TEST(DeviceCommands, CallsReachThePrinter) {
  fakes::CallList calls;
  fakes::RecordingUsbConnection usb(&calls);
  fakes::RecordingNetConnection net(&calls);
  CDeviceCommands commands(usb, net);
  DeviceEntry device;
  device.ip.stackMode = 2;
  device.ip.ipv4Mode = 1;
  device.fax.drpdPatternCode = 6;
  commands.SetCurrentDevice(device);

  usb.replies = {u"VSSTACKMODE=IPV4", u"IPMODE=DHCP", u"IPADDRESS=00000000"};
  EXPECT_EQ(commands.QueryIwaTcpip(u"lp0"), 1);
  EXPECT_EQ(commands.CheckPrinterIPAddress(false, false), 2);
  net.replies = {u"MPC", u"WLAN"};
  EXPECT_EQ(commands.QueryWlanOptionOverNetwork(u"192.0.2.61"), 0);
  usb.answer = false;
  EXPECT_EQ(commands.QueryWlanOptionOverUsb(u"lp0"), -1);
  EXPECT_EQ(calls, (fakes::CallList{"SendCommand(lp0,@PJL INFO IWATCPIP\r\n,500,6)",
                                    "SendCommand(192.0.2.61,@PJL INFO IWAOPTIONS\r\n)",
                                    "SendCommand(lp0,@PJL INFO IWAOPTIONS\r\n,100,30)"}));

  std::u16string text;
  EXPECT_TRUE(commands.BuildTcpipCommand(device.ip, 1, &text));
  EXPECT_EQ(text, u"@PJL SETWLPARAMS VSSTACKMODE=IPV4\r\n@PJL SETWLPARAMS IPMODE=DHCP\r\n");
  FaxSettings fax{};
  fax.faxFunction = 1;
  fax.countryCode = 122;
  fax.lineTypeCode = fax.dialTypeCode = 1;
  fax.receiveModeCode = 2;
  fax.drpdPatternCode = 1;
  text.clear();
  EXPECT_TRUE(commands.BuildFaxCommand(fax, &text));
  EXPECT_NE(text.find(u"FAX_SET_DRPD_SAVE=PAT6\r\n"), std::u16string::npos) << "the current device's pattern";
  DeviceEntry injected = device;
  injected.wireless.ssid = u"a\"\r\n@PJL SET X=1";
  text.clear();
  EXPECT_FALSE(commands.BuildWirelessCommand(injected, &text));
  EXPECT_FALSE(commands.BuildPreWirelessCommand(injected.wireless, &text));
  EXPECT_EQ(text, u"");
}

}  // namespace
