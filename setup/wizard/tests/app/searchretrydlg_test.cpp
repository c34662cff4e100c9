// The search retry page: each link row leads where its option says, the
// shipped English and Japanese sentences come out with their link whole and
// marked once, a long sentence is broken at blanks, Tab follows the page's
// table, Escape does nothing and Alt+F4 asks the exit question.
#include "pages/searchretrydlg.h"

#include <gtest/gtest.h>

#include <regex>

#include "discoverytest.h"

namespace searchretry {

using namespace discoverytest;

std::string Text(HWND control) {
  char16_t text[1024] = {};
  ::GetWindowTextW(control, text, 1024);
  std::string out;
  pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

class SearchRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    theApp.m_bSearchConfiguredPrinter = FALSE;
    theApp.m_flow = 1;
  }
  void TearDown() override {
    theApp.m_wUILanguage = 1033;
    theApp.m_bSearchConfiguredPrinter = FALSE;
  }
  Pages pages;
};

TEST_F(SearchRetryTest, EachLinkRowLeadsWhereItsOptionSays) {
  struct Row {
    int id, next;
  } rows[] = {{kRetryConnect1Id, PAGE_SEARCH_PRINTER},  {kRetrySearch1Id, PAGE_SEARCH_PRINTER},
              {kRetrySearch2Id, PAGE_SEARCH_PRINTER},   {kRetryStartOver1Id, PAGE_MAIN_MENU}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    theApp.m_bSearchConfiguredPrinter = FALSE;
    CSearchRetryDlg page;
    std::string steps = "wait;click " + std::to_string(row.id);
    // The second row exists only when the sentence wrapped.
    pages.Run(page, steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bSearchConfiguredPrinter, row.next == PAGE_SEARCH_PRINTER ? TRUE : FALSE);
  }
}

TEST_F(SearchRetryTest, TheShippedSentencesKeepTheirLinkWhole) {
  struct Row {
    LANGID language;
    const char* links[3];
  } rows[] = {{1033, {"Try connecting again.", "try again.", "start over."}},
              {1041, {"もう一度接続してください。", "もう一度お試しください。", "最初からやり直してください。"}}};
  const int firsts[3] = {kRetryConnect1Id, kRetrySearch1Id, kRetryStartOver1Id},
            seconds[3] = {kRetryConnect2Id, kRetrySearch2Id, kRetryStartOver2Id},
            headings[3] = {kRetryHeading1Id, kRetryHeading2Id, kRetryHeading3Id};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    theApp.m_wUILanguage = row.language;
    CSearchRetryDlg page;
    std::string texts[3][2], heads[3];
    bool secondShown[3] = {};
    int turn = 0;
    wizscript::Script script("wait;ok");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && turn++ == 0)
        for (int i = 0; i < 3; ++i) {
          texts[i][0] = Text(::GetDlgItem(page.m_hWnd, firsts[i]));
          texts[i][1] = Text(::GetDlgItem(page.m_hWnd, seconds[i]));
          heads[i] = Text(::GetDlgItem(page.m_hWnd, headings[i]));
          secondShown[i] = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, seconds[i]));
        }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const std::string both = texts[i][0] + "|" + texts[i][1];
      const std::string marked = "<a>" + std::string(row.links[i]) + "</a>";
      // Marked once, in one row, and nothing else marked.
      EXPECT_NE(both.find(marked), std::string::npos) << both;
      EXPECT_EQ(both.find("<a>"), both.rfind("<a>")) << both;
      EXPECT_EQ(both.find(';'), std::string::npos) << both;
      EXPECT_EQ(secondShown[i], !texts[i][1].empty());
      EXPECT_FALSE(heads[i].empty());
      EXPECT_EQ(heads[i].find('\n'), std::string::npos);
    }
    if (row.language == 1033) {
      EXPECT_EQ(heads[1], "Option 2.");
      // The firewall sentence is wider than a row: it wraps, its words in order.
      EXPECT_FALSE(texts[1][1].empty());
      EXPECT_EQ(std::regex_replace(texts[1][0] + " " + texts[1][1], std::regex("</?a>"), ""),
                "Your computer's firewall might be blocking communication with your printer. Disable firewall in "
                "your computer, then try again.");
    }
  }
}

TEST(SearchRetry, BreakKeepsTheLinkWholeAndEachRowWithinTheLimit) {
  auto width = [](const std::u16string& s) { return static_cast<int>(s.size()) * 10; };
  struct Row {
    const char16_t* sentence;
    const char16_t* link;
    int limit;
    const char16_t* first;
    const char16_t* second;
  } rows[] = {
      {u"Short.;Go on.", u"Go on.", 600, u"Short. <a>Go on.</a>", u""},
      {u"aaaa bbbb;cccc dd.", u"cccc dd.", 100, u"aaaa bbbb", u"<a>cccc dd.</a>"},
      {u"aaaa;bb cc. tail", u"bb cc.", 120, u"aaaa <a>bb cc.</a>", u"tail"},
      {u"no link here;at all", u"missing", 600, u"no link here at all", u""},
      {u"exactly sixty;x", u"x", 150, u"exactly sixty <a>x</a>", u""},
      // Japanese has no blanks: rows end between characters, none added,
      // and never before closing punctuation.
      {u"あいうえおかきくけこさし;リンク", u"リンク", 100, u"あいうえおかきくけこ", u"さし <a>リンク</a>"},
      {u"あいうえおかきくけこ。さ;リンク", u"リンク", 100, u"あいうえおかきくけ", u"こ。さ <a>リンク</a>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sentence, row.sentence + std::char_traits<char16_t>::length(row.sentence)));
    const RetryRows out = BreakRetrySentence(row.sentence, row.link, row.limit, width);
    EXPECT_EQ(out.first, row.first);
    EXPECT_EQ(out.second, row.second);
  }
}

TEST(SearchRetry, TabFollowsThePagesTable) {
  struct Row {
    int from, tab, back;
  } rows[] = {{1283, 1284, 1285}, {1284, 1285, 1283}, {1285, 1283, 1284},
              {1279, 1280, 1285}, {1280, 1282, 1283}, {1282, 1279, 1284}, {1292, 0, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(SearchRetryTabTarget(row.from, false), row.tab) << row.from;
    EXPECT_EQ(SearchRetryTabTarget(row.from, true), row.back) << row.from;
  }
}

TEST_F(SearchRetryTest, EscapeDoesNothingAndAltF4AsksTheExitQuestion) {
  CSearchRetryDlg page;
  const std::string seen = pages.Run(page, "wait;key 27;wait;note;alt 115;wait;click 1");
  // Escape left the page as it was; Alt+F4 asked, and Return kept the page.
  EXPECT_NE(seen.find("visible 1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("box Are you sure you want to cancel the tool?"), std::string::npos) << seen;
  EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
}

}  // namespace searchretry
