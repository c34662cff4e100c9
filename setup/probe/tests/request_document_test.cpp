// Reading request documents: the values the parsers see, and hostile texts
// refused before anything is read from them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "documents/request_values.h"
#include "documents/xml_document.h"
#include "temp_dir.h"

using probe::CXmlDocument;
using probe::XML_NODE;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(RequestDocument, ValuesAtPaths) {
  struct Row {
    const char* what;
    const char16_t* doc;
    const char16_t* path;
    const char16_t* text;
  };
  const std::vector<Row> rows = {
      {"no declaration", u"<root><title>Get Device</title></root>", u"root/title", u"Get Device"},
      {"with declaration and indentation",
       u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n    <title>Get Device</title>\n</root>", u"root/title",
       u"Get Device"},
      {"entities decoded", u"<root><a><string>x &amp; y &lt; z &#x41;</string></a></root>", u"root/a/string",
       u"x & y < z A"},
      {"missing element is empty", u"<root><title>t</title></root>", u"root/device/ip/string", u""},
      {"first of two titles", u"<root><title>one</title><title>two</title></root>", u"root/title", u"one"},
      {"other root element: empty", u"<request><title>t</title></request>", u"root/title", u""},
      {"trailing blanks of a path", u"<root><usb_port_name>USB001</usb_port_name></root>", u"root/usb_port_name  ",
       u"USB001"},
      {"children's text is the element's", u"<root><id><string>4</string><x>2</x></id></root>", u"root/id", u"42"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(r.doc));
    EXPECT_EQ(doc.SelectNode(r.path).text, r.text);
  }
}

TEST(RequestDocument, AttributesValueFirstInDocumentOrder) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(u"<root><snmp b=\"2\" a=\"1\"/></root>"));
  const XML_NODE n = doc.SelectNode(u"root/snmp");
  EXPECT_EQ(n.name, u"snmp");
  ASSERT_EQ(n.attributes.size(), 2u);
  EXPECT_EQ(n.attributes[0], std::make_pair(std::u16string(u"2"), std::u16string(u"b")));
  EXPECT_EQ(n.attributes[1], std::make_pair(std::u16string(u"1"), std::u16string(u"a")));
}

// Each is refused with nothing to read; the external entity's file is
// never even opened (watched with inotify).
TEST(RequestDocument, HostileTextsAreRefused) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string marker = dir / "marker";
  std::ofstream(marker) << "secret";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, marker.c_str(), IN_OPEN | IN_ACCESS), 0);

  std::u16string nestedOpen, nestedClose;
  for (int i = 0; i < 100000; ++i) {
    nestedOpen += u"<a>";
    nestedClose += u"</a>";
  }
  struct Row {
    const char* what;
    std::u16string doc;
  };
  const std::vector<Row> rows = {
      {"external entity",
       u"<!DOCTYPE root [<!ENTITY x SYSTEM \"file://" + wide(marker) + u"\">]><root><title>&x;</title></root>"},
      {"nested entity expansion",
       u"<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><root><title>&c;</title></root>"},
      {"DOCTYPE alone", u"<!DOCTYPE root><root><title>Get Device</title></root>"},
      {"cut off inside an element", u"<root><title>Get Dev"},
      {"1 MB of nested elements, closed", u"<root><title>t</title>" + nestedOpen + nestedClose + u"</root>"},
      {"1 MB of nested elements, open", u"<root><title>t</title>" + nestedOpen},
      {"empty", u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadXml(r.doc));
    EXPECT_EQ(doc.SelectNode(u"root/title").text, u"");
  }
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 1) << "the marker file was opened";
  close(watch);
}

TEST(RequestDocument, NumbersModesAndWords) {
  const std::vector<std::pair<std::u16string, long>> numbers = {
      {u"161", 161}, {u"  -7x", -7}, {u"+12 3", 12}, {u"abc", 0}, {u"", 0}, {u"0x10", 0}, {u"99999999999999999999", LONG_MAX}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(probe::RequestNumber(text), value);
  EXPECT_TRUE(probe::RequestModeOn(u"on"));
  EXPECT_FALSE(probe::RequestModeOn(u" ON"));
  EXPECT_FALSE(probe::RequestModeOn(u""));
  EXPECT_TRUE(probe::SameWord(u"Get Device", u"GET DEVICE"));
  EXPECT_FALSE(probe::SameWord(u"Get Device", u"Get Devices"));
}

}  // namespace
