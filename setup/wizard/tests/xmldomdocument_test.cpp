/*
 * Drives CXmlDomDocument through its two ways of getting content, Open on a file and Create
 * followed by LoadXml, and reads the result through the node and list objects it hands out. The
 * version number and path show what state a document is in after a success, a parse failure or a
 * Close. Files come from a temporary test folder; the other documents are literals in the tests.
 */
#include "app/xmldomdocument.h"

#include <gtest/gtest.h>

#include "app/xmldomnodelist.h"
#include "testdir.h"

namespace {

TEST(XmlDomDocument, OpenAnswersByWhatTheFileHolds) {
  TestDir dir;
  std::string good = dir.Write("good.xml", "<?xml version=\"1.0\"?>\n<a><b>1</b></a>\n");
  std::string bad = dir.Write("bad.xml", "<a><b></a>");
  // The file starts with the little-endian byte order mark and holds UTF-16, although its prologue
  // names UTF-8.
  std::string utf16 = dir.Write("utf16.xml", "\xFF\xFE" + Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));
  struct Case {
    std::string path;
    BOOL opened;
    int version;
    bool root;
  } cases[] = {
      {good, TRUE, 60, true},
      {utf16, TRUE, 60, true},
      {bad, FALSE, 60, false},           // created, empty, path kept
      {dir.path() + "/none.xml", FALSE, 0, false},  // nothing created
      {dir.path(), FALSE, 0, false},     // a folder does not open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CXmlDomDocument doc;
    EXPECT_EQ(doc.Open(Wide(c.path)), c.opened);
    EXPECT_EQ(doc.GetVersion(), c.version);
    // The path goes with the created document, not with success: bad.xml fails to open but still
    // reports version 60 and its path.
    EXPECT_EQ(doc.GetPath(), c.version ? Wide(c.path) : u"");
    EXPECT_EQ(doc.GetRootNode() != nullptr, c.root);
  }
}

TEST(XmlDomDocument, NodesReadTextsChildrenAndIntegers) {
  CXmlDomDocument doc;
  ASSERT_TRUE(doc.Create());
  ASSERT_EQ(doc.LoadXml(u"<r><t>only text</t><n>x<i>y</i>z</n><e/><v>12abc</v><m>  -7</m><w>abc</w>"
                        u"<big>99999999999</big></r>"),
            VARIANT_TRUE);
  std::unique_ptr<CXmlDomNode> root = doc.GetRootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), u"r");
  std::unique_ptr<CXmlDomNodeList> kids = root->GetChildren();
  ASSERT_NE(kids, nullptr);
  // The seven children have indices 0 to 6, so 7 and -1 lie just outside and give null.
  EXPECT_EQ(kids->GetCount(), 7);
  EXPECT_EQ(kids->GetItem(7), nullptr);
  EXPECT_EQ(kids->GetItem(-1), nullptr);

  // Text is not counted as a child: an element holding only text gives an empty list, not null.
  std::unique_ptr<CXmlDomNodeList> none = kids->GetItem(0)->GetChildren();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(none->GetItem(0), nullptr);
  EXPECT_EQ(kids->GetItem(1)->GetText(), u"xyz");

  struct Case {
    int index;
    int value;
    const char16_t* after;
  } ints[] = {{2, 0, u"0"}, {3, 12, u"12abc"}, {4, -7, u"  -7"}, {5, 0, u"abc"}, {6, 2147483647, u"99999999999"}};
  for (const Case& c : ints) {
    SCOPED_TRACE(c.index);
    std::unique_ptr<CXmlDomNode> n = kids->GetItem(c.index);
    // GetInt reads leading digits after blanks and stops at the first other character: "12abc" is
    // 12, "abc" is 0, and 99999999999 is held at the largest int. It also writes "0" into an empty
    // element, so the text is read after it.
    EXPECT_EQ(n->GetInt(), c.value);
    std::u16string text;
    EXPECT_TRUE(n->GetText(text));
    EXPECT_EQ(text, c.after);
  }
  // A fresh selection sees the "0" as well, so GetInt changed the document and not just one node
  // object.
  EXPECT_EQ(doc.SelectSingleNode(u"r/e")->GetText(), u"0");
}

TEST(XmlDomDocument, NodesStayValidAfterClose) {
  CXmlDomDocument doc;
  ASSERT_TRUE(doc.Create());
  ASSERT_EQ(doc.LoadXml(u"<a><b>kept</b></a>"), VARIANT_TRUE);
  // The node is taken before Close and read after it; closing empties the document object but must
  // not free what the node still refers to.
  std::unique_ptr<CXmlDomNode> b = doc.SelectSingleNode(u"a/b");
  doc.Close();
  EXPECT_EQ(doc.GetVersion(), 0);
  EXPECT_EQ(doc.GetRootNode(), nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetText(), u"kept");
}

// A file of the wizard that declares an entity naming another file never
// brings that file's text in.
TEST(XmlDomDocument, OpenNeverReadsAnOutsideEntity) {
  TestDir dir;
  std::string secret = dir.Write("secret.txt", "TOPSECRET");
  std::string file = dir.Write("table.xml", "<!DOCTYPE t [<!ENTITY s SYSTEM \"" + secret + "\">]><t><i>&s;</i></t>");
  CXmlDomDocument doc;
  ASSERT_TRUE(doc.Open(Wide(file)));
  std::unique_ptr<CXmlDomNode> i = doc.SelectSingleNode(u"t/i");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(Narrow(i->GetText()).find("TOPSECRET"), std::string::npos);
}

}  // namespace
