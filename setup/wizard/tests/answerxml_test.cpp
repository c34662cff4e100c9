#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/answerxml.h"
#include "config/requestxml.h"

namespace {

std::u16string Answer(std::u16string_view body) {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>" + std::u16string(body) + u"</root>";
}

std::u16string List(std::u16string_view type, std::u16string_view count, std::vector<std::u16string> items) {
  std::u16string body = u"<info_type>" + std::u16string(type) + u"</info_type><info_number>" + std::u16string(count) +
                        u"</info_number>";
  for (size_t i = 0; i < items.size(); ++i) {
    std::string n = std::to_string(i);
    std::u16string tag = u"data_" + std::u16string(n.begin(), n.end());
    body += u"<" + tag + u"><string>" + items[i] + u"</string><id>" + std::u16string(n.begin(), n.end()) + u"</id></" +
            tag + u">";
  }
  return Answer(body);
}

std::vector<int> Codes(const CodeArray& a) { return std::vector<int>(a.codes.get(), a.codes.get() + a.count); }

using ArrayParser = BOOL (*)(std::u16string, CodeArray&);

TEST(AnswerXml, ReadsListAnswers) {
  struct Case {
    const char* what;
    ArrayParser parse;
    std::u16string answer;
    BOOL ok;
    std::vector<int> codes;
  } cases[] = {
      {"blanks around an item", ParseIPModeListXml, List(u"list", u"2", {u" ipv6 ", u"Dual Stack"}), TRUE, {3, 1}},
      {"an item of no word gets 0", ParseFaxLineTypeListXml, List(u"LIST", u"3", {u"PBX", u"ISDN", u"pstn"}), TRUE,
       {2, 0, 1}},
      {"countries by their location id", ParseFaxCountryListXml, List(u"list", u"2", {u"Japan", u"PHILIPINES"}), TRUE,
       {122, 201}},
      {"a count below 0 is none", ParseIPv4ModeListXml, List(u"list", u"-3", {u"DHCP"}), TRUE, {}},
      {"fewer items than counted", ParseWirelessProtocolListXml, List(u"list", u"3", {u"WEP", u"open"}), FALSE, {}},
      {"two thousand million items", ParseFaxTonePulseListXml, List(u"list", u"2000000000", {u"Tone"}), FALSE, {}},
      {"more than any list has", ParseFaxTonePulseListXml, List(u"list", u"4097", {u"Tone"}), FALSE, {}},
      {"result, not list", ParseWirelessConnectTestResultXml, List(u"list", u"1", {u"success"}), FALSE, {}},
      {"results", ParseWirelessConnectTestResultXml, List(u"result", u"2", {u"SUCCESS", u"error"}), TRUE, {0, -1}},
      {"not XML", ParseIPModeListXml, u"<root><info_type>list", FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeArray out;
    EXPECT_EQ(c.parse(c.answer, out), c.ok);
    EXPECT_EQ(out.count, static_cast<int>(c.codes.size()));
    if (c.ok) EXPECT_EQ(Codes(out), c.codes);
    else EXPECT_EQ(out.codes, nullptr);
  }
}

TEST(AnswerXml, AppendsLanguagesAndTexts) {
  std::vector<LANGID> languages{0x0411};
  EXPECT_TRUE(ParsePanelLanguageListXml(List(u"list", u"3", {u"ENGLISH", u"KLINGON", u"german"}), languages));
  EXPECT_EQ(languages, (std::vector<LANGID>{0x0411, 0x0409, 0x0407}));
  EXPECT_FALSE(ParsePanelLanguageListXml(List(u"list", u"99999", {u"ENGLISH"}), languages));
  EXPECT_EQ(languages.size(), 3u);

  std::vector<std::u16string> models{u"kept"};
  EXPECT_TRUE(ParseStringListXml(List(u"info", u"2", {u" PEL A0 ", u"B&amp;C"}), models));
  EXPECT_EQ(models, (std::vector<std::u16string>{u"kept", u" PEL A0 ", u"B&C"}));
  EXPECT_FALSE(ParseStringListXml(List(u"list", u"1", {u"X"}), models));
  EXPECT_EQ(models.size(), 3u);
}

TEST(AnswerXml, ReadsAccessPointsAndFaxSettings) {
  auto point = [](std::u16string_view count, std::u16string_view security) {
    return Answer(u"<title>Access Point List</title><contents_number>" + std::u16string(count) +
                  u"</contents_number><data_0><title>ssid</title><string>Office</string></data_0><data_1><title>"
                  u"channel</title><value> 11</value></data_1><data_2><title>Signal</title><value>-40dBm</value>"
                  u"</data_2><data_3><title>Security type</title><string>" + std::u16string(security) +
                  u"</string></data_3>");
  };
  struct Case {
    const char* what;
    std::u16string answer;
    BOOL ok;
    std::u16string ssid;
    int channel, signal;
    DWORD security;
  } cases[] = {
      {"a protected network", point(u"4", u"wpa-psk-aes"), TRUE, u"Office", 11, -40, 3},
      {"five contents", point(u"5", u"WEP"), FALSE, u"", 0, 0, 0},
      {"a security word outside the list: kept with code 0", point(u"4", u"WPA3-SAE"), TRUE, u"Office", 11, -40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACCESS_POINT p;
    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(ParseAccessPointXml(c.answer, p), c.ok);
    EXPECT_EQ(std::u16string(p.szSSID), c.ssid);
    EXPECT_EQ(p.nChannel, c.channel);
    EXPECT_EQ(p.nSignal, c.signal);
    EXPECT_EQ(p.dwSecurity, c.security);
  }

  FAX_SETTINGS fax;
  EXPECT_TRUE(ParseCurrentFaxSettingsXml(
      Answer(u"<fax_settings><country><string>JAPAN</string><value>122</value></country><receive_mode><drpd_pattern>"
             u"<string>B</string><value>-2</value></drpd_pattern></receive_mode><fax_number><string>+81 3</string>"
             u"</fax_number></fax_settings>"),
      fax));
  EXPECT_EQ(std::u16string(fax.country.szText), u"JAPAN");
  EXPECT_EQ(fax.country.nValue, 122);
  EXPECT_EQ(std::u16string(fax.drpdPattern.szText), u"B");
  EXPECT_EQ(fax.drpdPattern.nValue, -2);
  EXPECT_EQ(std::u16string(fax.lineType.szText), u"");
  EXPECT_EQ(std::u16string(fax.szFaxNumber), u"+81 3");
}

TEST(AnswerXml, CutsLongTextsAtWholeCharacters) {
  // 253 letters and a pair of surrogates would need 255 places of the 254 a model has.
  const std::u16string pair = u"\U0001F5A8";
  const std::u16string model = std::u16string(253, u'M') + pair;
  const std::u16string port(600, u'P');
  WIZARD_TARGET t;
  ASSERT_TRUE(ParseDeviceXml(Answer(u"<device><model>" + model + u"</model><using_wsd><string>on</string></using_wsd>"
                                    u"</device><other><port_name><string>" + port + u"</string></port_name></other>"),
                             t));
  EXPECT_EQ(std::u16string(t.szModel), std::u16string(253, u'M'));
  EXPECT_EQ(std::u16string(t.szPortName), std::u16string(511, u'P'));
  EXPECT_TRUE(t.bUseWSD);
}

TEST(AnswerXml, DeviceTextsReadBackAsSent) {
  WIZARD_TARGET sent{};
  const std::u16string awkward = u"<A&B> \"q\" 'a' &amp; \u00E9\U0001F5A8";
  const std::pair<char16_t*, size_t> fields[] = {
      {sent.szModel, 255},       {sent.szMacAddress, 255}, {sent.szIPv4Address, 255}, {sent.szIPv6Address, 255},
      {sent.szPortName, 512},    {sent.szUsbPortName, 512}, {sent.szNodeName, 512},  {sent.szUncName, 512},
      {sent.szExistPortName, 512}};
  int i = 0;
  for (const auto& [field, width] : fields) CopyToField(field, width, awkward + static_cast<char16_t>(u'0' + i++));
  sent.bUseWSD = TRUE;
  std::u16string xml;
  ASSERT_TRUE(BuildDeviceXml(xml, sent));
  WIZARD_TARGET read;
  ASSERT_TRUE(ParseDeviceXml(xml, read));
  EXPECT_EQ(std::memcmp(&read, &sent, sizeof sent), 0);
}

}  // namespace
