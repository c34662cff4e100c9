/*
 * Feeds whole replies to CXmlDocument as UTF-16 text and reads nodes back by path, comparing name,
 * text, markup and attributes. The first two tests share one constant reply, and the second also
 * has Python's ElementTree read it and compares the texts line by line. The last test loads texts
 * that must be refused, then a document whose entity names a file written in the test folder.
 */
#include "config/xmldocument.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testdir.h"

namespace {

// A reply as the plug-in sends it: UTF-16, although the prologue names UTF-8.
const std::u16string kReply =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><info_type>list</info_type><info_number>2</info_number>"
    u"<data_1 b=\"2\" a=\"1\" c=\"&lt;3&gt;\"><string>Tom &amp; Jerry &lt;TJ&gt;</string></data_1>"
    u"<data_2><string>x<sub>y</sub></string></data_2></root>";

TEST(ReplyDocument, ReadsPathsOfAReply) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(kReply));
  struct Case {
    const char16_t* path;
    const char16_t* name;
    const char16_t* text;
  } cases[] = {
      {u"root/info_type", u"info_type", u"list"},
      {u"root/data_1/string", u"string", u"Tom & Jerry <TJ>"},
      {u"root/data_2/string", u"string", u"xy"},
      {u"root/data_3/string", u"", u""},
      {u"root/[", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    // A path without a match and a malformed one such as "root/[" both give a node with empty
    // fields.
    XML_NODE n = doc.SelectNode(c.path);
    EXPECT_EQ(n.name, c.name);
    EXPECT_EQ(n.text, c.text);
  }
  XML_NODE missing = doc.SelectNode(u"root/nothing");
  EXPECT_TRUE(missing.xml.empty());
  EXPECT_TRUE(missing.attributes.empty());

  XML_NODE d1 = doc.SelectNode(u"root/data_1");
  // Vector equality checks the order too: b, a, c as the reply has them, not sorted.
  std::vector<std::pair<std::u16string, std::u16string>> want = {{u"b", u"2"}, {u"a", u"1"}, {u"c", u"<3>"}};
  EXPECT_EQ(d1.attributes, want);
  EXPECT_EQ(doc.SelectNode(u"root/data_2/string").xml, u"<string>x<sub>y</sub></string>");
}

// Python's own parser reads the same texts from the same reply.
TEST(ReplyDocument, TextsAgreeWithPython) {
  TestDir dir;
  std::string file = dir.Write("reply.xml", Utf16Le(kReply));
  // ElementTree paths start below the root element, so they lack the "root/" of the document's own
  // paths.
  std::string cmd = "python3 -c \"import sys,xml.etree.ElementTree as E; "
                    "r=E.fromstring(open(sys.argv[1],'rb').read().decode('utf-16-le')); "
                    "[print(''.join(r.find(p).itertext())) for p in ('info_type','data_1/string','data_2/string')]\" " +
                    file;
  // popen succeeds once the shell starts; a Python that fails shows up as a missing line or in the
  // exit status.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(kReply));
  for (const char16_t* path : {u"root/info_type", u"root/data_1/string", u"root/data_2/string"}) {
    char line[256] = {0};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    // fgets keeps the line end, hence the added "\n".
    EXPECT_EQ(Narrow(doc.SelectNode(path).text) + "\n", line);
  }
  EXPECT_EQ(pclose(p), 0);
}

TEST(ReplyDocument, RefusesWhatIsNotAReply) {
  TestDir dir;
  std::string secret = dir.Write("secret.txt", "TOPSECRET");
  for (const std::u16string& text : {std::u16string(u""), std::u16string(u"OK"), std::u16string(u"<root><a></root>")}) {
    SCOPED_TRACE(Narrow(text));
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadXml(text));
    EXPECT_TRUE(doc.SelectNode(u"root").name.empty());
  }
  CXmlDocument doc;
  // Declaring the entity is no reason to refuse the document; only the file's text must stay out
  // of the node.
  ASSERT_TRUE(doc.LoadXml(u"<!DOCTYPE root [<!ENTITY s SYSTEM \"" + Wide(secret) + u"\">]><root><a>&s;</a></root>"));
  EXPECT_EQ(Narrow(doc.SelectNode(u"root/a").text).find("TOPSECRET"), std::string::npos);
}

}  // namespace
