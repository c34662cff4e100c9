/*
 * Drives Document and Node through their public calls: bytes or UTF-16 go in, and the tests look
 * at the load result, the node texts, the attributes and the XML written back. LoadBytes hands
 * two-byte input on to LoadUtf16, which converts to UTF-8 and ends in Parse, so both entries meet
 * the same checks. The tests share no document or fixture. Two of them write to a temporary
 * folder, and one needs a python3 on the path.
 */
#include "platform/xmldoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using pel::xml::Document;
using pel::xml::Node;

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// mkdtemp fills in the X's of the array in place and returns a pointer to it; the returned string
// is a copy, so it survives the local array.
std::string TempDir() {
  char tmpl[] = "/tmp/pelxml_test.XXXXXX";
  const char* d = mkdtemp(tmpl);
  EXPECT_NE(d, nullptr);
  return d ? d : "";
}

// Bytes as a file would hold them: the given encoding, whatever the prologue says.
std::string Encode(const std::u16string& s, const std::string& how) {
  std::string out;
  if (how == "utf16le-bom") out = "\xFF\xFE";
  if (how == "utf16be-bom") out = "\xFE\xFF";
  if (how == "utf8-bom") out = "\xEF\xBB\xBF";
  for (char16_t c : s) {
    // The prefix test takes the names with and without "-bom" alike. For 'a' (0x0061) the low byte
    // first gives 61 00, the high byte first 00 61.
    if (how.rfind("utf16le", 0) == 0) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    } else if (how.rfind("utf16be", 0) == 0) {
      out += static_cast<char>(c >> 8);
      out += static_cast<char>(c & 0xFF);
    } else {
      // One byte per unit is UTF-8 only below 0x80, so the sample text has to stay ASCII.
      out += static_cast<char>(c);
    }
  }
  return out;
}

TEST(XmlDocument, EveryEncodingOfAFileReadsTheSameText) {
  // The declaration says UTF-8 even in the two-byte forms, and must not matter. Without a mark
  // LoadBytes goes by the first '<': 3C 00 is little-endian, 00 3C big-endian.
  const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>x &amp; y</b></a>";
  for (const char* how : {"utf8", "utf8-bom", "utf16le", "utf16le-bom", "utf16be", "utf16be-bom"}) {
    SCOPED_TRACE(how);
    std::string bytes = Encode(text, how);
    Document doc;
    ASSERT_TRUE(doc.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(doc.Root().Text(), u"x & y");
  }
}

TEST(XmlDocument, RefusesWhatIsNotOneWellFormedDocument) {
  struct Case {
    const char16_t* text;
    const char* why;
  } cases[] = {
      {u"", "empty"},
      {u"not xml at all", "plain text"},
      {u"<a><b></a>", "mismatched end"},
      {u"<a/><b/>", "two roots"},
      {u"<a/>text", "text beside the root"},
      {u"<a><b x='1' x='2'/></a>", "repeated attribute"},
      {u"<a>\xD800</a>", "lone surrogate"},
      {u"<a>&#x110000;</a>", "reference past U+10FFFF"},
      {u"<a>&#xD800;</a>", "reference to a surrogate"},
      {u"<a><b x='&#x1F2600;'/></a>", "attribute reference past U+10FFFF"},
      {u"<a>&#0;lost</a>", "reference to U+0000"},
      // The parser's arithmetic wraps these to U+0000 or to any other value.
      {u"<a>&#50000000000000000000000000000000000000;</a>", "decimal reference past every code point"},
      {u"<a>&#x100000000000000000;</a>", "hexadecimal reference past every code point"},
      {u"<a><b x='&#4294967296;'/></a>", "attribute reference wrapping to U+0000"},
      {u"<a><b x='&#x000;lost'/></a>", "attribute reference to U+0000"},
      // "<?" and "<!--" inside a value open nothing; the reference after them counts.
      {u"<a><b x='<?'/>&#5000000000000000000000000000;</a>", "reference after a value holding <?"},
      {u"<a><b x=\"<!--\"/>&#xD800;</a>", "reference after a value holding <!--"},
  };
  // The long references depend on the scan's cap: for 4294967296, which is 2^32 and would be 0 in
  // 32 bits, the value stops at 0x110000 and stays there, so it counts as past U+10FFFF.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Document doc;
    EXPECT_FALSE(doc.LoadUtf16(c.text));
    EXPECT_TRUE(doc.Root().IsNull());
  }
  std::string odd = "<\0a\0/\0>\0\n";
  Document doc;
  EXPECT_FALSE(doc.LoadBytes(odd.data(), odd.size()));
}

TEST(XmlDocument, RefusesAnOversizedInputBeforeParsing) {
  // Apart from its length this is a well-formed document, one byte over the limit, so only the
  // size check can refuse it.
  std::string big(pel::xml::kMaxDocumentBytes + 1, ' ');
  big.replace(0, 3, "<a>");
  big.replace(big.size() - 4, 4, "</a>");
  Document doc;
  EXPECT_FALSE(doc.LoadBytes(big.data(), big.size()));
}

// A declared entity naming a local file is neither read nor expanded.
TEST(XmlDocument, NeverExpandsADeclaredEntity) {
  std::string dir = TempDir();
  std::string secret = dir + "/secret.txt";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // document is parsed.
  std::ofstream(secret) << "TOPSECRET";
  std::u16string path(secret.begin(), secret.end());
  std::u16string text = u"<!DOCTYPE a [<!ENTITY ext SYSTEM \"file://" + path + u"\"><!ENTITY in \"INNER\">]>"
                        u"<a><b>&ext;</b><c>&in;</c></a>";
  Document doc;
  // The default rules let a DOCTYPE pass; were it refused here, nothing would be shown about
  // entities.
  ASSERT_TRUE(doc.LoadUtf16(text));
  std::string all = Utf8(doc.Root().Text() + doc.Root().Xml());
  EXPECT_EQ(all.find("TOPSECRET"), std::string::npos);
  EXPECT_EQ(all.find("INNER"), std::string::npos);
  std::remove(secret.c_str());
  rmdir(dir.c_str());
}

TEST(XmlDocument, NodesOutliveTheirDocument) {
  Node kept;
  {
    Document doc;
    ASSERT_TRUE(doc.LoadUtf16(u"<a><b k='v'>t</b></a>"));
    bool ok = false;
    // Top is the document node, so the path starts with the root element's own name; from Root,
    // "a/b" would look for an a inside a.
    kept = doc.Top().SelectFirst(u"a/b", ok);
    ASSERT_TRUE(ok);
    // Clear puts a new tree in place of the old one instead of emptying it, so the tree that kept
    // belongs to lives on.
    doc.Clear();
  }
  EXPECT_EQ(kept.Text(), u"t");
  ASSERT_EQ(kept.Attributes().size(), 1u);
  EXPECT_EQ(kept.Attributes()[0].value, u"v");
}

TEST(XmlDocument, SelectionAnswersFailureForBadExpressions) {
  Document doc;
  ASSERT_TRUE(doc.LoadUtf16(u"<a><b/><b/></a>"));
  struct Case {
    const char16_t* xpath;
    bool ok;
    size_t count;
  } cases[] = {
      {u"a/b", true, 2}, {u"a/c", true, 0}, {u"a/[", false, 0}, {u"count(a/b)", false, 0}, {u"a/b/@x", true, 0},
  };
  // An expression that matches nothing still succeeds with an empty list; one that does not
  // compile, or yields a number like count(), fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.xpath));
    // Starts as the opposite of the expected answer, so a Select that left it unset would be
    // noticed.
    bool ok = !c.ok;
    EXPECT_EQ(doc.Top().Select(c.xpath, ok).size(), c.count);
    EXPECT_EQ(ok, c.ok);
  }
  bool ok = true;
  EXPECT_TRUE(Node().Select(u"a", ok).empty());
  EXPECT_FALSE(ok);
}

// The text and the written-back XML of a node agree with python's own parser.
TEST(XmlDocument, TextAndXmlAgreeWithPython) {
  // The CDATA section counts as text in its place, so both sides should give "onetwo<three>four",
  // and "<2>" for y.
  const std::u16string text = u"<r><a x=\"1\" y=\"&lt;2&gt;\">one<b>two<![CDATA[<three>]]></b>four</a></r>";
  Document doc;
  ASSERT_TRUE(doc.LoadUtf16(text));
  bool ok = false;
  Node a = doc.Top().SelectFirst(u"r/a", ok);
  ASSERT_TRUE(ok);
  std::string dir = TempDir();
  std::string file = dir + "/node.xml";
  std::ofstream(file) << Utf8(a.Xml());
  std::string cmd = "python3 -c \"import sys,xml.etree.ElementTree as E; e=E.parse(sys.argv[1]).getroot(); "
                    "print(''.join(e.itertext())); print(e.get('y'))\" " + file;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[256] = {0}, attr[256] = {0};
  // fgets keeps the line end, hence the "\n" added in the comparisons below. The reads follow the
  // order of the two prints: text, then y.
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  ASSERT_NE(fgets(attr, sizeof attr, p), nullptr);
  // Also catches a script that printed its lines but ended with an error.
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(Utf8(a.Text()) + "\n", line);
  EXPECT_EQ(Utf8(a.Attributes()[1].value) + "\n", attr);
  std::remove(file.c_str());
  rmdir(dir.c_str());
}

// Texts from another party: a DOCTYPE and deep nesting are refused under
// the stricter rules and only there.
TEST(XmlDocument, StricterRulesRefuseADoctypeAndDeepNesting) {
  struct Row {
    const char16_t* text;
    bool plain, strict;
  };
  const Row rows[] = {
      {u"<!DOCTYPE r><r/>", true, false},
      {u"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", true, false},
      {u"<r><a><b/></a></r>", true, true},
      {u"<r><a><b><c/></b></a></r>", true, false},
      {u"<r><a/><a><b/></a><a/></r>", true, true},
  };
  // With a limit of 3, r, a, b and c stand at depths 1 to 4, so c is refused. Siblings add no
  // depth: the last row has four elements below r but reaches only 3. A text node counts as a
  // level too.
  for (const Row& r : rows) {
    SCOPED_TRACE(Utf8(r.text));
    EXPECT_EQ(Document().LoadUtf16(r.text), r.plain);
    EXPECT_EQ(Document(pel::xml::LoadRules{true, 3}).LoadUtf16(r.text), r.strict);
  }
}

}  // namespace

namespace {

// Written-back XML reads as the same texts and attribute values, whitespace
// given as references included: a raw carriage return would come back as a
// line feed, a raw tab or line end of an attribute as a space.
TEST(XmlDocument, WrittenXmlReadsBackTheSameTexts) {
  // "&#0;" is refused in text and attribute values, but a comment or CDATA section takes no
  // references, so there it is plain characters and loads.
  const std::u16string text =
      u"<r a=\"&#9;x&#10;y&#13;\" b=\"&quot;&lt;&amp;'\">one&#13;&#10;two&#9;&#x1;<c>&lt;&gt;&amp;\"'</c>"
      u"<!-- keep &#0; --><![CDATA[<raw>&#0;]]></r>";
  Document doc;
  ASSERT_TRUE(doc.LoadUtf16(text));
  Document again;
  ASSERT_TRUE(again.LoadUtf16(doc.Top().Xml()));
  EXPECT_EQ(again.Root().Text(), doc.Root().Text());
  // Comparing the two documents alone would miss a loss that both loads share; the literal pins
  // the characters themselves.
  EXPECT_EQ(again.Root().Text(), u"one\r\ntwo\t\x01<>&\"'<raw>&#0;");
  ASSERT_EQ(again.Root().Attributes().size(), 2u);
  EXPECT_EQ(again.Root().Attributes()[0].value, u"\tx\ny\r");
  EXPECT_EQ(again.Root().Attributes()[1].value, u"\"<&'");
  // Writing must be stable: escaping a second time may not turn "&amp;" into "&amp;amp;".
  EXPECT_EQ(again.Top().Xml(), doc.Top().Xml());
}

}  // namespace
