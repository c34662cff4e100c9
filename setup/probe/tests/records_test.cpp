// Records that cross the plug-in's boundaries keep their offsets, and a
// new device entry starts with the values the searches and requests expect.
#include <gtest/gtest.h>

#include <cstddef>

#include "device/records.h"
#include "fakes/recording_services.h"

namespace {

using namespace probe;

TEST(SharedRecords, FixedLayoutsKeepTheirOffsets) {
  struct Case {
    const char* field;
    size_t offset, expected;
  } cases[] = {
      {"FaxSettings.countryCode", offsetof(FaxSettings, countryCode), 4 + 1024},
      {"FaxSettings.drpdPatternCode", offsetof(FaxSettings, drpdPatternCode), 5 * 1028},
      {"FaxSettings.g3Id", offsetof(FaxSettings, g3Id), 5 * 1028 + 4 + 1024},
      {"NetSearchHit.address", offsetof(NetSearchHit, address), 1024},
      {"NetSearchHit.protocol", offsetof(NetSearchHit, protocol), 1792},
      {"WsdDataRecord.macAddress", offsetof(WsdDataRecord, macAddress), 1560},
      {"WsdDataRecord.extra", offsetof(WsdDataRecord, extra), 2080},
      {"SnmpAnswer.value", offsetof(SnmpAnswer, value), 256},
      {"TargetInfo.portName", offsetof(TargetInfo, portName), 7 * 510},
      {"TargetInfo.usingWsd", offsetof(TargetInfo, usingWsd), 7 * 510 + 4 * 1024 + 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

TEST(SharedRecords, NewEntriesStartUnselectedAndUnknown) {
  DeviceEntry e;
  DeviceIpRecord ip;
  struct Case {
    const char* field;
    long long value, expected;
  } cases[] = {
      {"selected", e.selected, 0},
      {"connection", e.connection, -1},
      {"networkKind", e.networkKind, -1},
      {"found", e.found, 1},
      {"languageId", e.languageId, 1033},
      {"ip.stackMode", e.ip.stackMode, 2},
      {"ip.ipv4Mode", e.ip.ipv4Mode, 1},
      {"ip.subnetMask", e.ip.subnetMask, 0xFF000000u},
      {"ip.ipv6PrefixLength", e.ip.ipv6PrefixLength, 64},
      {"fax.countryCode", e.fax.countryCode, 0},
      {"fax.g3Id[0]", e.fax.g3Id[0], 0},
      {"ipRecord.values[2]", ip.values[2], -1},
      {"ipRecord.values[4]", ip.values[4], 1},
      {"ipRecord.logOnly", ip.logOnly(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
}

// The fakes stand for the device side in later tests; their records must
// not carry the secrets a real log leaves out.
TEST(RecordingFakes, SecretsStayOutOfTheCallList) {
  fakes::CallList calls;
  fakes::RecordingDeviceCommands commands(&calls);
  fakes::RecordingWirelessConnectNow wcn(&calls);
  WirelessSettings s;
  s.ssid = u"lab";
  s.wepKey = u"0123456789";
  s.passPhrase = u"correct horse";
  std::u16string command;
  EXPECT_TRUE(commands.BuildPreWirelessCommand(s, &command));
  EXPECT_TRUE(wcn.Connect({u"printer", u"uuid"}, u"12345670", 1000));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "BuildPreWirelessCommand(lab)");
  EXPECT_EQ(calls[1], "Connect(printer,pin,1000)");
  for (const std::string& c : calls) {
    EXPECT_EQ(c.find("0123456789"), std::string::npos);
    EXPECT_EQ(c.find("horse"), std::string::npos);
    EXPECT_EQ(c.find("12345670"), std::string::npos);
  }
}

}  // namespace
