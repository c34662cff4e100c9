// The printer's access-point reply read into records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/access_point_list.h"
#include "fakes/recording_services.h"

using namespace probe;

namespace {

using Lines = std::vector<std::u16string>;

struct Ap {
  std::u16string ssid;
  int32_t security, signal, channel;
  bool operator==(const Ap&) const = default;
};

std::vector<Ap> Records(const AccessPointList& list) {
  std::vector<Ap> out;
  for (const AccessPointInfo& a : list.Entries()) out.push_back({a.ssid, a.security, a.signal, a.channel});
  return out;
}

const Lines kTwo = {u"DATASTATUS=1",
                    u"FINDDATANUM=2",
                    u"DATA 0 SSID=\"lab \"aes\"\"",
                    u"DATA 0 Encryption Mode=3",
                    u"DATA 0 Link Quality=2",
                    u"DATA 0 Channel=6",
                    u"DATA 1 SSID=lab=wep",
                    u"DATA 1 Encryption Mode=1",
                    u"DATA 1 Link Quality=3"};

Lines With(Lines lines, std::initializer_list<std::u16string> more) {
  lines.insert(lines.begin(), more);
  return lines;
}

TEST(AccessPointScan, RepliesToRecords) {
  struct Case {
    const char* name;
    Lines reply;
    BOOL listWep;
    BOOL result;
    std::vector<Ap> records;
  } cases[] = {
      {"quotes, WEP listed", kTwo, TRUE, TRUE, {{u"lab \"aes\"", 3, 2, 6}, {u"lab=wep", 2, 3, 0}}},
      {"WEP left out", kTwo, FALSE, TRUE, {{u"lab \"aes\"", 3, 2, 6}}},
      {"only WEP, left out", {u"DATASTATUS=1", u"FINDDATANUM=1", u"DATA 0 SSID=w", u"DATA 0 Encryption Mode=1",
                              u"DATA 0 Link Quality=1"}, FALSE, TRUE, {}},
      {"DATASTATUS 0", With(kTwo, {u"DATASTATUS=0"}), TRUE, FALSE, {}},
      {"lower-case datastatus", {u"datastatus=1", u"FINDDATANUM=1", u"DATA 0 SSID=a", u"DATA 0 Encryption Mode=0",
                                 u"DATA 0 Link Quality=1"}, TRUE, FALSE, {}},
      {"FINDDATANUM 0", With(kTwo, {u"FINDDATANUM=0"}), TRUE, FALSE, {}},
      {"FINDDATANUM negative", With(kTwo, {u"FINDDATANUM=-2"}), TRUE, FALSE, {}},
      {"FINDDATANUM 1 hides the second", With(kTwo, {u"FINDDATANUM=1"}), TRUE, TRUE, {{u"lab \"aes\"", 3, 2, 6}}},
      {"encryption mode 2 and link quality 4 left out",
       With(kTwo, {u"DATA 0 Encryption Mode=2", u"DATA 1 Link Quality=4"}), TRUE, FALSE, {}},
      {"mixed mode kept beside an unknown one",
       {u"DATASTATUS=1", u"FINDDATANUM=3", u"DATA 0 SSID=x", u"DATA 0 Encryption Mode=2", u"DATA 0 Link Quality=1",
        u"DATA 2 SSID=mix", u"DATA 2 Encryption Mode=6", u"DATA 2 Link Quality=1", u"DATA 2 Channel=11"},
       TRUE, TRUE, {{u"mix", 4, 1, 11}}},
      {"lines without or starting with =, or empty after it",
       With(kTwo, {u"=DATASTATUS", u"DATA 0 SSID=", u"no equals sign", u""}), TRUE, TRUE,
       {{u"lab \"aes\"", 3, 2, 6}, {u"lab=wep", 2, 3, 0}}},
      {"duplicate keys keep the first", With(kTwo, {u"DATA 1 SSID=first"}), TRUE, TRUE,
       {{u"lab \"aes\"", 3, 2, 6}, {u"first", 2, 3, 0}}},
      {"FINDDATANUM far beyond the reply", With(kTwo, {u"FINDDATANUM=99999999999"}), TRUE, TRUE,
       {{u"lab \"aes\"", 3, 2, 6}, {u"lab=wep", 2, 3, 0}}},
      {"an index written with a leading zero", With(kTwo, {u"DATA 00 SSID=z"}), TRUE, TRUE,
       {{u"lab \"aes\"", 3, 2, 6}, {u"lab=wep", 2, 3, 0}}},
      {"no lines", {}, TRUE, FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::CallList calls;
    fakes::RecordingUsbConnection usb(&calls);
    usb.replies = c.reply;
    AccessPointList list;
    EXPECT_EQ(list.Scan(usb, u"lp0", c.listWep), c.result);
    EXPECT_EQ(Records(list), c.records);
    EXPECT_EQ(calls, fakes::CallList{"SendCommand(lp0,@PJL IWAWLSERCHRESULTGET\r\n,100,30)"});
  }
}

TEST(AccessPointScan, AFailedScanLeavesNoRecords) {
  fakes::CallList calls;
  fakes::RecordingUsbConnection usb(&calls);
  usb.replies = kTwo;
  AccessPointList list;
  ASSERT_TRUE(list.Scan(usb, u"lp0", TRUE));
  usb.answer = false;
  EXPECT_FALSE(list.Scan(usb, u"lp0", TRUE));
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_EQ(list.DataStatus(), -1);
}

TEST(AccessPointScan, WalkRestartsAfterTheLast) {
  fakes::CallList calls;
  fakes::RecordingUsbConnection usb(&calls);
  usb.replies = With(kTwo, {u"FINDDATANUM=3", u"DATA 2 SSID=c", u"DATA 2 Encryption Mode=0",
                            u"DATA 2 Link Quality=1"});
  AccessPointList list;
  AccessPointInfo ap{};
  EXPECT_EQ(list.GetNextEntry(&ap), -1) << "nothing scanned";
  ASSERT_TRUE(list.Scan(usb, u"lp0", TRUE));
  EXPECT_EQ(list.GetNextEntry(&ap), -1) << "position -1 until set";
  list.SetPosition(0);
  std::vector<int32_t> walk;
  for (int i = 0; i < 5; ++i) walk.push_back(list.GetNextEntry(&ap));
  EXPECT_EQ(walk, (std::vector<int32_t>{0, 1, 2, -1, 0}));
  EXPECT_EQ(list.GetNextEntry(nullptr), -1);
}

}  // namespace
