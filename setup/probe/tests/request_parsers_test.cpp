// The parsers that name a request: titles to codes, the Is questions, the
// search request's SNMP options, and the device document read back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "documents/answer_documents.h"
#include "documents/param_deserializer.h"
#include "probe_test_util.h"
#include "root_env.h"

using namespace probe;

namespace {

std::u16string titled(const std::u16string& title, const std::u16string& rest = u"") {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>" + rest + u"</root>";
}

std::u16string text(const WCHAR* field) { return reinterpret_cast<const char16_t*>(field); }

TEST(RequestParsers, TitlesToCodes) {
  CParamDeserializer p;
  using Parser = BOOL (CParamDeserializer::*)(std::u16string, int32_t&) const;
  struct Row {
    Parser parser;
    const char16_t* title;
    BOOL ok;
    int32_t code;  // -1: the caller's value stays
  };
  const std::vector<Row> rows = {
      {&CParamDeserializer::XMLEnumTarget, u"usb connection", TRUE, 1},
      {&CParamDeserializer::XMLEnumTarget, u"WSD Connection", TRUE, 3},
      {&CParamDeserializer::XMLEnumTarget, u"Use an Existing Port", TRUE, 7},
      {&CParamDeserializer::XMLEnumTarget, u"USB", FALSE, -1},
      {&CParamDeserializer::XMLGet, u"Fax Receive Mote List", TRUE, 8},
      {&CParamDeserializer::XMLGet, u"Fax Receive Mode List", FALSE, -1},
      {&CParamDeserializer::XMLGet, u"MODEL LIST", TRUE, 16},
      {&CParamDeserializer::XMLEnum, u"Access Point List", TRUE, 1},
      {&CParamDeserializer::XMLEnum, u"Panel Language List", FALSE, -1},
      {&CParamDeserializer::XMLSet, u"Installation Language", TRUE, 8},
      {&CParamDeserializer::XMLAction, u"Install Printer Driver", TRUE, 10},
      {&CParamDeserializer::XMLAction, u"Update Software", TRUE, 18},
      {&CParamDeserializer::XMLAction, u" Send Settings", FALSE, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.title, r.title + std::char_traits<char16_t>::length(r.title)));
    int32_t code = -1;
    EXPECT_EQ((p.*r.parser)(titled(r.title), code), r.ok);
    EXPECT_EQ(code, r.code);
  }
  int32_t code = -1;
  EXPECT_FALSE(p.XMLGet(u"<root><title>Model List</title>", code));
  EXPECT_EQ(code, -1);
}

TEST(RequestParsers, IsQuestions) {
  CParamDeserializer p;
  struct Row {
    const char16_t* doc;
    BOOL ok;
    int32_t question, connection;
    const char16_t *model, *usb;
  };
  const std::vector<Row> rows = {
      {u"<root><title>WLAN option</title><ipv4_address>10.0.0.2</ipv4_address><usb_port_name>USB002</usb_port_name>"
       u"</root>",
       TRUE, 1, 0, u"", u"USB002"},
      {u"<root><title>wps-pbc BUTTON</title><wps-pbc_button><model>M1</model></wps-pbc_button></root>", TRUE, 2, 0,
       u"M1", u""},
      {u"<root><title>Exist older printer driver</title><exist_older_printer_driver><model>M2</model>"
       u"<connection>WSD Connection</connection></exist_older_printer_driver></root>",
       FALSE, 7, 0, u"M2", u""},
      {u"<root><title>Exist older vpdl printer driver</title><exist_older_printer_driver><model>M3</model>"
       u"<connection>Use an Existing Port</connection></exist_older_printer_driver></root>",
       TRUE, 11, 7, u"M3", u""},
      {u"<root><title>Exist older scanner driver</title><exist_older_scanner_driver><model>S</model>"
       u"<connection>network connection</connection></exist_older_scanner_driver></root>",
       TRUE, 8, 2, u"S", u""},
      {u"<root><title>Reboot the OS</title></root>", TRUE, 6, 0, u"", u""},
      {u"<root><title>Reboot</title></root>", FALSE, 0, 0, u"", u""},
  };
  for (const Row& r : rows) {
    IsRequest is;
    std::memset(&is, 0x55, sizeof is);
    EXPECT_EQ(p.XMLIs(r.doc, is), r.ok);
    EXPECT_EQ(is.question, r.question);
    EXPECT_EQ(is.connection, r.connection);
    EXPECT_EQ(text(is.modelName), r.model);
    EXPECT_EQ(text(is.usbPortName), r.usb);
  }
}

TEST(RequestParsers, SnmpVersionAndOptions) {
  CParamDeserializer p;
  struct Row {
    const char16_t* connection;
    const char16_t* version;  // after the parse, starting from "old"
    std::map<std::u16string, std::u16string> options;
    const char16_t* subnet;
  };
  const std::vector<Row> rows = {
      {u"<network_connection><subnet_address>10.1.0.0</subnet_address><snmp_version VER=\"3\">"
       u"<snmp_opt_attr Name=\"user\">alice</snmp_opt_attr><snmp_opt_attr name=\"auth\">x</snmp_opt_attr>"
       u"</snmp_version></network_connection>",
       u"3", {{u"user", u"alice"}}, u"10.1.0.0"},
      {u"<network_connection><snmp_version ver=\"\"><snmp_opt_attr name=\"user\">a</snmp_opt_attr></snmp_version>"
       u"</network_connection>",
       u"old", {}, u""},
      {u"", u"old", {}, u""},
  };
  for (const Row& r : rows) {
    SearchRequestOptions options;
    std::memcpy(options.Version, u"old", 8);
    options.Options[u"stale"] = u"1";
    std::u16string subnet = u"stale";
    EXPECT_TRUE(p.XMLEnumTargetCommunityName(titled(u"Network Connection", r.connection), subnet, options));
    EXPECT_EQ(text(options.Version), r.version);
    EXPECT_EQ(options.Options, r.options);
    EXPECT_EQ(subnet, r.subnet);
  }
}

// What BuildDeviceXml writes, XMLSetTarget reads back into the same fields
// (but the three value fields, which it does not read).
TEST(RequestParsers, DeviceDocumentRoundTrip) {
  struct Row {
    const char* what;
    std::u16string short_, long_;  // into 255- and 512-character fields
    std::u16string wantShort, wantLong;
  };
  const std::u16string a254(254, u'a'), b511(511, u'b');
  std::u16string pairAt254(253, u'p');
  pairAt254 += u"\U0001F600";
  const std::vector<Row> rows = {
      {"markup characters", u"A&B<C\"D'E>", u"\\\\host\\share & <x>", u"A&B<C\"D'E>", u"\\\\host\\share & <x>"},
      {"replacement character", u"\uFFFD", u"x\uFFFDy", u"\uFFFD", u"x\uFFFDy"},
      {"full fields", a254, b511, a254, b511},
      {"one over is cut", a254 + u"z", b511 + u"z", a254, b511},
      {"a pair is not split", pairAt254, b511, pairAt254.substr(0, 253), b511},
  };
  CParamDeserializer p;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The writer takes what a field holds; the long texts come in through
    // a document of our own making.
    std::u16string doc;
    TargetInfo in{};
    in.usingWsd = 1;
    BuildDeviceXml(in, doc);
    const auto replace = [&](const std::u16string& tag, const std::u16string& value) {
      const size_t at = doc.find(tag) + tag.size();
      doc.insert(at, EscapeXmlText(value));
    };
    replace(u"<model>", r.short_);
    replace(u"<ipv6>            <string>", r.short_);
    replace(u"<unc_name>            <string>", r.long_);
    replace(u"<port_name>            <string>", r.long_);
    TargetInfo out;
    ASSERT_TRUE(p.XMLSetTarget(doc, out));
    EXPECT_EQ(text(out.modelName), r.wantShort);
    EXPECT_EQ(text(out.ipv6Text), r.wantShort);
    EXPECT_EQ(text(out.uncName), r.wantLong);
    EXPECT_EQ(text(out.portName), r.wantLong);
    EXPECT_EQ(out.usingWsd, 1);

    // And a record written by the writer comes back whole.
    TargetInfo again{};
    std::memcpy(again.modelName, out.modelName, sizeof again.modelName);
    std::memcpy(again.portName, out.portName, sizeof again.portName);
    std::memcpy(again.uncName, out.uncName, sizeof again.uncName);
    BuildDeviceXml(again, doc);
    TargetInfo back;
    ASSERT_TRUE(p.XMLSetTarget(doc, back));
    EXPECT_EQ(std::memcmp(&back, &again, sizeof back), 0);
  }
}

TEST(RequestParsers, DeviceDocumentEdges) {
  CParamDeserializer p;
  TargetInfo out;
  EXPECT_TRUE(p.XMLSetTarget(u"<root><other/></root>", out));
  TargetInfo zero{};
  EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
  EXPECT_TRUE(p.XMLSetTarget(u"<root><device><using_wsd><string>on</string></using_wsd></device></root>", out));
  EXPECT_EQ(out.usingWsd, 1);
  EXPECT_TRUE(p.XMLSetTarget(u"<root><device><using_wsd><string>YES</string></using_wsd></device></root>", out));
  EXPECT_EQ(out.usingWsd, 0);
  EXPECT_FALSE(p.XMLSetTarget(u"<!DOCTYPE root><root/>", out));
}

// The search parsers trace start, value and end; a text that does not load
// traces only its FALSE value after the start.
TEST(RequestParsers, TracedParsers) {
  RootEnv env;
  const std::string setup = env.dir() / "medium/setup";
  std::filesystem::create_directories(setup + "/ComDLL");
  std::filesystem::create_directories(env.root());
  probe::testutil::writeFile(setup + "/ComDLL/pelprobe.ini", "[Logging]\nLogEnabled=ON\n");
  CTraceLog log(probe::testutil::u16(setup + "/ComDLL/pelprobe.ini"), u"pelprobe.log",
                probe::testutil::u16(setup + "/pelinstall"));
  CParamDeserializer p;
  p.SetTraceLog(&log);
  int32_t code = 0;
  EXPECT_TRUE(p.XMLEnumTarget(titled(u"USB Connection"), code));
  EXPECT_FALSE(p.XMLEnumTarget(u"<root>", code));
  const std::string text = read_file(setup + "/ComDLL/log/prb001.log");
  const std::string name = "CParamDeserializer::XMLEnumTarget";
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 5u) << text;
  const char* want[] = {" start", "value: TRUE", " end", " start", "value: FALSE"};
  for (size_t i = 0; i < 5; ++i) EXPECT_NE(lines[i].find(want[i][0] == ' ' ? name + want[i] : want[i]), std::string::npos) << lines[i];
}

}  // namespace
