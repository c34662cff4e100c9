// The answer documents: each equals its template character for character,
// and libxml2 (xmllint) and python's xml.etree, neither of them our parser,
// read it and find the values written.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "documents/answer_documents.h"
#include "platform/utf.h"
#include "shell_run.h"
#include "temp_dir.h"

using namespace probe;

namespace {

const std::u16string kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

template <size_t N>
void put(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * 2);
}

std::string utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Empty when xmllint accepts the UTF-16 text as UTF-8 after iconv and
// python finds every (path below the root, text) pair; else what failed.
std::string checkIndependently(const std::u16string& doc, const std::vector<std::pair<std::string, std::u16string>>& values) {
  TempDir dir;
  if (!dir.ok()) return "no folder";
  const std::string file = dir / "answer.u16", expected = dir / "expected";
  {
    std::ofstream out(file, std::ios::binary);
    for (char16_t c : doc) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    std::ofstream ex(expected, std::ios::binary);
    for (const auto& [path, text] : values) ex << path << '\t' << utf8(text) << '\n';
  }
  const ToolResult lint = run_tool("iconv -f UTF-16LE -t UTF-8 '" + file + "' | xmllint --noout - 2>&1");
  if (lint.status != 0 || !lint.out.empty()) return "xmllint: " + lint.out;
  const ToolResult py = run_tool(
      "python3 -c \"import sys, xml.etree.ElementTree as E\n"
      "root = E.fromstring(open(sys.argv[1], 'rb').read().decode('utf-16-le'))\n"
      "for line in open(sys.argv[2], encoding='utf-8').read().split('\\n')[:-1]:\n"
      "    path, want = line.split('\\t')\n"
      "    e = root.find(path)\n"
      "    got = None if e is None else ''.join(e.itertext())\n"
      "    if got != want: print(path, repr(got), repr(want))\n"
      "\" '" + file + "' '" + expected + "' 2>&1");
  if (py.status != 0 || !py.out.empty()) return "python: " + py.out;
  return {};
}

TEST(AnswerDocuments, EqualTheirTemplatesAndReadBackElsewhere) {
  struct Row {
    const char* what;
    std::u16string doc;
    std::u16string expected;
    std::vector<std::pair<std::string, std::u16string>> values;
  };
  std::u16string doc;
  std::vector<Row> rows;

  TargetInfo empty{};
  BuildDeviceXml(empty, doc);
  rows.push_back(
      {"empty device", doc,
       kDecl + u"<root>    <device>        <model></model>        <mac>            <string></string>            "
               u"<value></value>        </mac>        <ip>            <string></string>            <value></value>"
               u"        </ip>        <ipv6>            <string></string>            <value></value>        </ipv6>"
               u"        <usb_port_name>            <string></string>        </usb_port_name>        <node_name>"
               u"            <string></string>        </node_name>        <unc_name>            <string></string>"
               u"        </unc_name>        <using_wsd>            <string>OFF</string>        </using_wsd>        "
               u"<exist_port_name>            <string></string>        </exist_port_name>    </device>    <other>"
               u"        <port_name>            <string></string>        </port_name>    </other></root>",
       {{"device/using_wsd/string", u"OFF"}, {"device/model", u""}}});

  TargetInfo device{};
  put(device.modelName, u"A&B <\"x\" 'y'>");
  put(device.ipv4Text, u"192.168.1.10");
  put(device.portName, u"IP_192.168.1.10");
  put(device.usbPortName, u"USB001");
  device.usingWsd = 1;
  BuildDeviceXml(device, doc);
  rows.push_back({"device texts escaped", doc, {},
                  {{"device/model", u"A&B <\"x\" 'y'>"},
                   {"device/ip/string", u"192.168.1.10"},
                   {"device/usb_port_name/string", u"USB001"},
                   {"device/using_wsd/string", u"ON"},
                   {"other/port_name/string", u"IP_192.168.1.10"}}});

  BuildPanelLanguageListXml({1041, 1050, 1033}, doc);
  rows.push_back({"panel languages with a gap", doc,
                  kDecl + u"<root>    <info_type>list</info_type>    <info_number>3</info_number>    <data_0>    "
                          u"<string>JAPANESE</string>    <id>1041</id></data_0><data_2>    <string>ENGLISH</string>"
                          u"    <id>1033</id></data_2></root>",
                  {{"info_number", u"3"}, {"data_0/string", u"JAPANESE"}, {"data_2/id", u"1033"}}});

  BuildFaxCountryListXml({244, 19618}, doc);
  rows.push_back({"fax countries", doc,
                  kDecl + u"<root>    <info_type>list</info_type>    <info_number>2</info_number>    <data_0>    "
                          u"<string>UNITEDSTATES</string>    <id>244</id></data_0><data_1>    <string>MACEDONIA"
                          u"</string>    <id>19618</id></data_1></root>",
                  {{"data_1/string", u"MACEDONIA"}, {"data_1/id", u"19618"}}});

  BuildFaxLineTypeListXml({2, 9, 1}, doc);
  rows.push_back({"line types with a gap", doc,
                  kDecl + u"<root>    <info_type>list</info_type>    <info_number>3</info_number>    <data_0>    "
                          u"<string>PBX</string>    <id>2</id></data_0><data_2>    <string>PSTN</string>    <id>1</id>"
                          u"</data_2></root>",
                  {{"data_0/string", u"PBX"}, {"data_2/string", u"PSTN"}}});

  const int32_t ipModes[3] = {1, 2, 3};
  BuildIPModeListXml(ipModes, doc);
  rows.push_back({"IP modes", doc, {}, {{"info_number", u"3"}, {"data_0/string", u"Dual Stack"}, {"data_2/id", u"3"}}});

  BuildResultXml(0, doc);
  rows.push_back({"result success", doc,
                  kDecl + u"<root><info_type>result</info_type>    <info_number>1</info_number>    <data_0>    "
                          u"<string>success</string></data_0></root>",
                  {{"data_0/string", u"success"}}});
  BuildResultXml(7, doc);
  rows.push_back({"result error", doc, {}, {{"info_number", u"1"}, {"data_0/string", u"error"}}});

  BuildInfoXml({}, doc);
  rows.push_back({"no info texts", doc,
                  kDecl + u"<root>    <info_type>info</info_type>    <info_number>0</info_number>    </root>",
                  {{"info_number", u"0"}}});
  BuildInfoXml({u"a<b", u"c"}, doc);
  rows.push_back({"info texts", doc,
                  kDecl + u"<root>    <info_type>info</info_type>    <info_number>2</info_number>    <data_0>    "
                          u"<string>a&lt;b</string></data_0><data_1>    <string>c</string></data_1></root>",
                  {{"data_0/string", u"a<b"}}});

  AccessPointInfo ap{};
  put(ap.ssid, u"cafe\x01net\xD800");
  ap.channel = 6;
  ap.signal = -40;
  ap.security = 2;
  BuildAccessPointXml(ap, doc);
  rows.push_back({"access point, WEP, forbidden characters", doc,
                  kDecl + u"<root>    <title>Access Point List</title>    <contents_number>4</contents_number>    "
                          u"<data_0>        <title>SSID</title>        <string>cafe\uFFFDnet\uFFFD</string>    </data_0>"
                          u"    <data_1>        <title>channel</title>        <value>6</value>    </data_1>    <data_2>"
                          u"        <title>Signal</title>        <value>-40</value>    </data_2>    <data_3>        "
                          u"<title>Security type</title>        <string>WEP</string>        <value></value>    "
                          u"</data_3></root>",
                  {{"data_0/string", u"cafe\uFFFDnet\uFFFD"}, {"data_2/value", u"-40"}, {"data_3/string", u"WEP"}}});

  FaxSettings fax{};
  put(fax.countryName, u"JAPAN");
  fax.countryCode = 122;
  put(fax.lineTypeName, u"PSTN");
  fax.lineTypeCode = 1;
  put(fax.headerName, u"Office & Co");
  put(fax.g3Id, u"+81 3 1234");
  BuildCurrentFaxSettingsXml(fax, doc);
  rows.push_back({"current fax settings", doc, {},
                  {{"fax_settings/country/value", u"122"},
                   {"fax_settings/tone_palse/value", u"0"},
                   {"fax_settings/header_name/string", u"Office & Co"},
                   {"fax_settings/fax_number/string", u"+81 3 1234"}}});

  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (!r.expected.empty()) {
      EXPECT_EQ(utf8(r.doc), utf8(r.expected));
    }
    EXPECT_EQ(checkIndependently(r.doc, r.values), "");
  }
}

TEST(AnswerDocuments, CodesOutsideTheirTablesFailWithNothing) {
  std::u16string doc = u"stale";
  const int32_t wireless[] = {1, 5};
  EXPECT_FALSE(BuildWirelessProtocolListXml(wireless, 2, doc));
  EXPECT_EQ(doc, u"");
  doc = u"stale";
  const int32_t ipv4[3] = {1, 2, 4};
  EXPECT_FALSE(BuildIPv4ModeListXml(ipv4, doc));
  EXPECT_EQ(doc, u"");
  doc = u"stale";
  AccessPointInfo ap{};
  ap.security = 0;
  EXPECT_FALSE(BuildAccessPointXml(ap, doc));
  EXPECT_EQ(doc, u"");
}

}  // namespace
