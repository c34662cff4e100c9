// The fax settings read from a printer and the batch that stores them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "config/support_setting.h"
#include "device/fax_settings.h"
#include "device/fax_tables.h"
#include "fakes/recording_services.h"
#include "root_env.h"

using namespace probe;

namespace {

// The text has to be shorter than the field: the terminator goes in at index text.size(), so a
// field of N characters holds at most N - 1 of text.
template <size_t N>
void Set(WCHAR (&field)[N], const std::u16string& text) {
  std::copy(text.begin(), text.end(), field);
  field[text.size()] = 0;
}

// Fills the codes, the header and the number only. The country and line type names stay empty from
// the value initialisation, so a test that later finds a name there knows the code under test put
// it there. The default header holds quotes, which the store batch refuses while the fax function
// is on; cases that expect a batch pass a plain header instead.
FaxSettings Fax(int32_t function, int32_t country, int32_t line, int32_t dial, int32_t receive, int32_t drpd,
                const std::u16string& header = u"Lab \"bench\"", const std::u16string& number = u"+81 3-1234") {
  FaxSettings fax{};
  fax.faxFunction = function;
  fax.countryCode = country;
  fax.lineTypeCode = line;
  fax.dialTypeCode = dial;
  fax.receiveModeCode = receive;
  fax.drpdPatternCode = drpd;
  Set(fax.headerName, header);
  Set(fax.g3Id, number);
  return fax;
}

// The order of the lines is part of what is checked: the function first, then country, line, dial,
// receive mode and DRPD pattern, then header and number, and the FAXSAVE line last.
TEST(FaxSettingsCommands, StoreBatch) {
  // Shared by both cases with the function on, since they use the same header and number.
  const std::u16string tail = u"@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"Lab bench\"\r\n"
                              u"@PJL DEFAULT FAX_SET_G3ID_SAVE=\"+81 3-1234\"\r\n@PJL NVMINIT FAXSAVE\r\n";
  // The DRPD pattern has two sources. With receive mode 2 the caller's 6 is written as PAT6
  // although the settings hold 3; with receive mode 5 the settings' own 3 is written as PAT3 and
  // the 6 is ignored. With the function off nothing is appended, yet the call still returns 1,
  // even though that row carries the quoted default header: the texts are not judged when they are
  // not going to be sent.
  struct Case {
    const char* name;
    FaxSettings fax;
    std::u16string text;
  } cases[] = {
      {"receive mode FAX: the caller's DRPD pattern", Fax(1, 94, 2, 3, 2, 3, u"Lab bench"),
       u"@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n@PJL DEFAULT FAX_SET_COUNTRY_SAVE=GERMANY\r\n"
       u"@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=PBX\r\n@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=DP20\r\n"
       u"@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=FAX\r\n@PJL DEFAULT FAX_SET_DRPD_SAVE=PAT6\r\n" + tail},
      {"receive mode DRPD: its own pattern", Fax(1, 201, 1, 1, 5, 3, u"Lab bench"),
       u"@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n@PJL DEFAULT FAX_SET_COUNTRY_SAVE=PHILIPINES\r\n"
       u"@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=PSTN\r\n@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=PB\r\n"
       u"@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=DRPD\r\n@PJL DEFAULT FAX_SET_DRPD_SAVE=PAT3\r\n" + tail},
      {"fax function off", Fax(0, 94, 2, 3, 2, 3), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text that is not empty at the start shows that the batch is appended to it and does not
    // replace it.
    std::u16string text = u"x";
    EXPECT_EQ(BuildFaxSettingsCommands(&text, c.fax, 6), 1);
    EXPECT_EQ(text, u"x" + c.text);
  }
}

// A refusal has to leave the caller's text as it was, because a batch cut off at the bad field
// would store some settings and not others.
TEST(FaxSettingsCommands, RefusedBatchAppendsNothing) {
  // Each row has one bad value and is otherwise valid, so the refusal can only come from that
  // value. The first three would break out of the PJL line: a quote ends the quoted value early, a
  // UEL leaves PJL, and a line end starts a command of its own. Pattern 0 is refused because
  // receive mode 2 takes the caller's pattern.
  struct Case {
    const char* name;
    FaxSettings fax;
    int32_t callerDrpd;
  } cases[] = {
      {"header holding a quote", Fax(1, 94, 1, 1, 2, 1, u"Lab \"bench\""), 1},
      {"header holding a UEL", Fax(1, 94, 1, 1, 2, 1, u"x\x1b%-12345X@PJL SET X=1"), 1},
      {"fax number ending its line", Fax(1, 94, 1, 1, 2, 1, u"Lab", u"1\r\n@PJL SET X=1"), 1},
      {"country in no table", Fax(1, 95, 1, 1, 2, 1, u"Lab", u"1"), 1},
      {"receive mode 6", Fax(1, 94, 1, 1, 6, 1, u"Lab", u"1"), 1},
      {"caller's DRPD pattern 0", Fax(1, 94, 1, 1, 2, 1, u"Lab", u"1"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text = u"kept";
    EXPECT_EQ(BuildFaxSettingsCommands(&text, c.fax, c.callerDrpd), 0);
    EXPECT_EQ(text, u"kept");
  }
  // The missing text is refused even with the function off, a case that otherwise returns 1
  // without writing anything.
  EXPECT_EQ(BuildFaxSettingsCommands(nullptr, Fax(0, 94, 1, 1, 2, 1), 1), 0);
}

// Codes and indexes are different numbers. Code 2 sits at index 1 and code 7 at index 6, but code
// 261 sits at index 90, so an index cannot be had by subtracting one; it has to be looked up. Code
// 0 is in no entry and gives -1. Country names match in any letter case but must have the table's
// own spelling: the store batch writes PHILIPINES for 201, so the spelling with two Ps is not
// found.
TEST(FaxTables, IndexFromCode) {
  EXPECT_EQ(FaxTableIndexFromCode(0, 2), 1);
  EXPECT_EQ(FaxTableIndexFromCode(3, 7), 6);
  EXPECT_EQ(FaxTableIndexFromCode(9, 261), 90);
  EXPECT_EQ(FaxTableIndexFromCode(2, 0), -1);
  EXPECT_EQ(FaxCountryCodeFromName(u"unitedStates"), 244);
  EXPECT_EQ(FaxCountryCodeFromName(u"PHILIPPINES"), -1);
}

// Each queued inquiry answered from a map by command.
class FaxPrinter : public INetConnection {
 public:
  // Only the return value of SendCommands; the replies are filled in either way.
  bool answer = true;
  // Keyed by the whole command with its line end, so an inquiry spelled differently finds no entry
  // and gets an empty list of replies.
  std::map<std::u16string, std::vector<std::u16string>> replies;
  std::u16string address;
  // Fails on purpose: a reader that asked one command at a time over the network would get no
  // values and the rows would not match.
  bool SendCommand(const std::u16string&, const std::u16string&, std::vector<std::u16string>*) override {
    return false;
  }
  // Keeps the address for the test to compare and answers the entries in place, as the caller
  // reads the replies from its own batch.
  bool SendCommands(const std::u16string& to, PjlCommandBatch* batch) override {
    address = to;
    for (PjlBatchEntry& e : *batch) e.replies = replies[e.command];
    return answer;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return false; }
  int32_t CheckConnection(const std::u16string&) override { return 2; }
  int32_t Discover(int32_t, std::vector<NetSearchHit>*) override { return -1; }
};

// The three answers the rows vary are parameters; the rest are fixed. DP10, DRPD and PAT7 are
// expected back as the codes 2, 5 and 7 where the model supports them.
std::map<std::u16string, std::vector<std::u16string>> Replies(const char16_t* function, const char16_t* country,
                                                              const char16_t* line) {
  return {{u"@PJL DINQUIRE IWAFAXFUNC\r\n", {function}},
          {u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", {country}},
          {u"@PJL DINQUIRE FAX_SET_LINE_TYPE\r\n", {line}},
          {u"@PJL DINQUIRE FAX_SET_DIAL_TYPE\r\n", {u"DP10"}},
          {u"@PJL DINQUIRE FAX_SET_RCV_MODE\r\n", {u"DRPD"}},
          {u"@PJL DINQUIRE FAX_SET_DRPD\r\n", {u"PAT7"}},
          {u"@PJL DINQUIRE FAX_SET_SD_HEAD_NAME\r\n", {u"Bench"}},
          {u"@PJL DINQUIRE FAX_SET_G3ID\r\n", {u"0123"}}};
}

// With the function on, the country comes from the printer; with it off, from the user's location,
// as long as the model lists it. A line type, dial type, receive mode or pattern that the model
// lacks gives way to the default.
TEST(CurrentFaxSettings, ReadAgainstTheModelsLists) {
  RootEnv root;
  ASSERT_TRUE(root.ok());
  std::filesystem::create_directories(root.root() + "/config");
  // The location the rows with the function off fall back on. The stream is a temporary, closed at
  // the end of this statement, so the file is complete before anything reads it.
  std::ofstream(root.root() + "/config/platform.ini") << "[System]\nGeoId=94\n";
  SupportSetting all;
  all.faxCountries = {122, 94, 244};
  all.faxLineTypes = {1, 2};
  all.faxDialTypes = {1, 2, 3};
  all.faxReceiveModes = {1, 2, 3, 4, 5};
  all.faxDrpdPatterns = {1, 2, 3, 4, 5, 6, 7};
  // Lacks 94 and every code the printer answers in the last row, so each field there must come
  // from the defaults. The country shows this best: the result is the defaults' 244 and not 122,
  // the first in the list.
  SupportSetting narrow;
  narrow.faxCountries = {122, 244};
  narrow.faxLineTypes = {1};
  narrow.faxDialTypes = {1};
  narrow.faxReceiveModes = {2};
  narrow.faxDrpdPatterns = {4};
  const FaxSettings defaults = Fax(0, 244, 1, 1, 2, 4, u"Default", u"000");

  // A code and its name can part ways. ATLANTIS gives code -1 but its text is kept, and "pbx"
  // gives code 2 while the name stays in lower case as the printer sent it. In the last row PBX is
  // code 2, which the narrow list lacks, so both code and name become those of default 1, PSTN.
  struct Case {
    const char* name;
    const char16_t* function;
    const char16_t* country;
    const char16_t* line;
    const SupportSetting* support;
    int32_t result, faxFunction, country_, line_, dial, receive, drpd;
    std::u16string countryName, lineName, header;
  } cases[] = {
      {"on: the printer's country", u"ON", u"JAPAN", u"PSTN", &all, 1, 1, 122, 1, 2, 5, 7, u"JAPAN", u"PSTN",
       u"Bench"},
      {"pbx in lower case", u"on", u"JAPAN", u"pbx", &all, 1, 1, 122, 2, 2, 5, 7, u"JAPAN", u"pbx", u"Bench"},
      {"on: a country the table lacks", u"ON", u"ATLANTIS", u"PSTN", &all, 1, 1, -1, 1, 2, 5, 7, u"ATLANTIS",
       u"PSTN", u"Bench"},
      {"off: the user's country, supported", u"OFF", u"JAPAN", u"PSTN", &all, 1, 0, 94, 1, 2, 5, 7, u"GERMANY",
       u"PSTN", u"Bench"},
      {"off: the user's country, unsupported", u"OFF", u"JAPAN", u"PBX", &narrow, 1, 0, 244, 1, 1, 2, 4,
       u"UNITEDSTATES", u"PSTN", u"Bench"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::CallList calls;
    fakes::RecordingUsbConnection usb(&calls);
    FaxPrinter net;
    net.replies = Replies(c.function, c.country, c.line);
    DeviceEntry device;
    // Selects the network path; the next test uses 1 for USB and 0 for neither.
    device.connection = 2;
    device.ipv4Address = u"192.0.2.61";
    // Neither possible result, so the comparison below proves that the flag was written.
    int32_t flag = -1;
    EXPECT_EQ(GetCurrentFaxSettings(device, &flag, defaults, *c.support, 1, usb, net), c.result);
    EXPECT_EQ(flag, c.result);
    EXPECT_EQ(net.address, u"192.0.2.61");
    const FaxSettings& f = device.fax;
    EXPECT_EQ(f.faxFunction, c.faxFunction);
    EXPECT_EQ(f.countryCode, c.country_);
    EXPECT_EQ(std::u16string(f.countryName), c.countryName);
    EXPECT_EQ(f.lineTypeCode, c.line_);
    EXPECT_EQ(std::u16string(f.lineTypeName), c.lineName);
    EXPECT_EQ(f.dialTypeCode, c.dial);
    EXPECT_EQ(f.receiveModeCode, c.receive);
    EXPECT_EQ(f.drpdPatternCode, c.drpd);
    EXPECT_EQ(std::u16string(f.headerName), c.header);
    // A network device must not touch the USB connection.
    EXPECT_TRUE(calls.empty());
  }
}

// A failed read returns 0 but still leaves usable settings in the device record.
TEST(CurrentFaxSettings, FailedReadsKeepTheDefaults) {
  RootEnv root;  // no location configured
  ASSERT_TRUE(root.ok());
  SupportSetting support;
  support.faxCountries = {122};
  const FaxSettings defaults = Fax(1, 122, 1, 1, 2, 4, u"Default", u"000");
  fakes::CallList calls;
  fakes::RecordingUsbConnection usb(&calls);
  usb.answer = false;
  FaxPrinter net;
  DeviceEntry device;
  device.connection = 1;
  device.usbDevicePath = u"lp0";
  int32_t flag = -1;
  EXPECT_EQ(GetCurrentFaxSettings(device, &flag, defaults, support, 0, usb, net), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(device.fax.countryCode, 122);
  // The defaults made by Fax() carry no country name, so JAPAN was looked up from code 122.
  EXPECT_EQ(std::u16string(device.fax.countryName), u"JAPAN");
  EXPECT_EQ(std::u16string(device.fax.headerName), u"Default");
  // One call and no more: nothing is sent after the first failure.
  ASSERT_EQ(calls.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix. The
  // 0 passed before the connections gives the list that starts with the country.
  EXPECT_EQ(calls[0].rfind("SendCommand(lp0,@PJL DINQUIRE FAX_SET_COUNTRY\r\n", 0), 0u) << "the short list";

  // The record still holds 122 from the USB attempt. Without a connection it is cleared, and the
  // defaults are not put in.
  device.connection = 0;
  EXPECT_EQ(GetCurrentFaxSettings(device, &flag, defaults, support, 1, usb, net), 0);
  EXPECT_EQ(device.fax.countryCode, 0) << "zeroed";
  // Starts at a value that is not -1, so the check shows that the output is set to -1 on failure
  // too.
  int32_t geo = 5;
  EXPECT_FALSE(GetUserGeoIdFromSystem(&geo));
  EXPECT_EQ(geo, -1);
}

}  // namespace
