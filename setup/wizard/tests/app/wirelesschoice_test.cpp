// The wireless roads' small pages driven headless: the USB-or-WPS choice,
// the WPS steps with their click-here sentence, and the Wi-Fi LED page.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "discoverytest.h"
#include "pages/connectviawpsdlg.h"
#include "pages/selectwirelessconnectiondlg.h"
#include "pages/wirelessconnectiondlg.h"
#include "goldentest.h"

namespace {

using namespace discoverytest;

// Fixture for the page tests. The pages read and write the global theApp, which outlives each
// test, so the language and the picture cache are put back here.
class WirelessChoicePages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest leave out the test body, so no page runs on a setup
    // that did not come up. TearDown still runs.
    ASSERT_TRUE(pages.ok);
    theApp.m_wUILanguage = 1033;
  }
  void TearDown() override {
    theApp.m_wUILanguage = 1033;
    // The WPS pictures were cached from this test's resources: the next test starts empty.
    for (CSetupUtilityApp::CachedBitmap& slot : theApp.m_bitmapCache) {
      if (slot.bitmap) ::DeleteObject(slot.bitmap);
      // Emptying the slot matters as much as deleting the bitmap: a handle left here would name a
      // deleted object, and the next TearDown would delete it again.
      slot = {};
    }
  }
  Pages pages;
};

TEST_F(WirelessChoicePages, ChoiceLeadsAndSetsTheConnectionFlag) {
  struct Row {
    std::string steps;
    int next;
    // Expected m_bConnectionSetUp afterwards; 2 is neither TRUE nor FALSE, so a row that ends with
    // 2 shows the page did not write the flag.
    BOOL setUp;
  } rows[] = {{"wait;click 1501", PAGE_CONNECT, TRUE},
              {"wait;click 1502", PAGE_CONNECT_VIA_WPS, FALSE},
              {"wait;click 1011", PAGE_SOFTWARE_INSTALL, 2},
              // Escape asks nothing and leaves nothing.
              {"wait;key 27;wait", PAGE_NONE, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    theApp.m_bConnectionSetUp = 2;
    CSelectWirelessConnectionDlg page;
    const std::string seen = pages.Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_bConnectionSetUp, row.setUp);
    // The transcript that Run returns notes message boxes as "box " plus their text, so finding
    // none means that the page left without asking.
    EXPECT_EQ(seen.find("box "), std::string::npos) << seen;
  }
  // TearDown does not restore this flag, and the 2 from the last row would otherwise stay in
  // theApp for later tests.
  theApp.m_bConnectionSetUp = FALSE;
}

TEST_F(WirelessChoicePages, LedPageLeadsAndItsMessageFitsTheLanguage) {
  struct Row {
    LANGID language;
    std::string steps;
    // The width is that of the message control in pixels: 690 in English (1033) and 800 in
    // Japanese (1041).
    int next, width;
  } rows[] = {{1033, "wait;click 1027", PAGE_PRINTER_DISCOVERY, 690},
              {1041, "wait;click 1025", PAGE_CONNECT, 800},
              {1033, "wait;click 1011", PAGE_CONNECT_VIA_WPS, 690},
              {1033, "wait;key 27;wait", PAGE_NONE, 690}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    theApp.m_wUILanguage = row.language;
    CWirelessConnectionDlg page;
    int width = 0, focus = 0;
    std::string message;
    bool taken = false;
    wizscript::Script script(row.steps);
    // The control's size, text and first focus can be read only while DoModal runs, so the idle
    // callback takes them on the page's first turn, before any step moves the focus.
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        RECT r;
        ::GetWindowRect(::GetDlgItem(page.m_hWnd, kWirelessMessageId), &r);
        width = r.right - r.left;
        message = wizscript::Text(::GetDlgItem(page.m_hWnd, kWirelessMessageId));
        HWND f = ::GetFocus();
        focus = f ? ::GetDlgCtrlID(f) : 0;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    // The callback refers to locals of this loop pass, so it must be taken out before they go out
    // of scope.
    pel_set_idle_script(nullptr);
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(focus, kWirelessNextId);
    // The wording is compared in English only; the Japanese row checks the width, the focus and
    // the next page.
    if (row.language == 1033) {
      EXPECT_EQ(message,
                "If WiFi LED on the printer turns on, the printer has been connected to the access point correctly.\r\n"
                "Click [Next] button and install software.\n\n\n\n"
                "If WiFi LED is 'flashing' or 'off', press and hold the printer Wi-Fi | WPS button.\n\n\n\n"
                "If you are unable to connect via WPS, Click the [Manual settings] button below to setup Wireless "
                "using USB cable.\r\n*You will need a USB cable.");
    }
  }
}

TEST(ClickHereSentence, TheCaptionBecomesTheLink) {
  struct Row {
    std::u16string sentence, caption, text;
    // Start of the link counted in characters of the sentence: "Click here if no button (" is 25
    // long, so the link starts at 25. -1 means the caption was not found. In the expected text a
    // semicolon parts the pieces, and none is written before a link at 0. In the Dutch row the
    // link runs on to the end of the word, "instellingen", although the caption stops at
    // "instelling".
    int at;
  } rows[] = {
      {u"Click here if no button (Manual settings)", u"Manual settings", u"Click here if no button (;Manual settings;)",
       25},
      // The caption in another case than the sentence: still one link, in the sentence's spelling.
      {u"Click here if no button (manual settings)", u"Manual settings", u"Click here if no button (;manual settings;)",
       25},
      {u"Manual settings are here", u"Manual settings", u"Manual settings; are here", 0},
      // A caption with a mnemonic loses its first character.
      {u"Use the Manual settings", u"&Manual settings", u"Use the ;Manual settings;", 8},
      {u"Klik voor Handmatige instellingen", u"Handmatige instelling", u"Klik voor ;Handmatige instellingen;", 10},
      // Not found at all: the whole sentence is the link.
      {u"Router without WPS", u"Manual settings", u"Router without WPS", -1},
      {u"Router without WPS", u"", u"Router without WPS", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.sentence));
    const ClickHereText made = BuildClickHereText(row.sentence, row.caption);
    EXPECT_EQ(Narrow(made.text), Narrow(row.text));
    EXPECT_EQ(made.linkAt, row.at);
  }
}

// The links among the sentence's pieces, head first.
std::vector<UXStyle::CUXStaticText*> SentenceLinks(UXStyle::CUXStaticText* head) {
  std::vector<UXStyle::CUXStaticText*> links;
  // Follows the chain to its null end, so a null head gives an empty list; the cast picks out the
  // pieces that are hyperlinks.
  for (UXStyle::CUXStaticText* s = head; s; s = s->GetNextSegment())
    if (dynamic_cast<UXStyle::CUXHyperLink*>(s)) links.push_back(s);
  return links;
}

TEST_F(WirelessChoicePages, WpsSentenceHasOneWorkingLinkInBothLanguages) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    theApp.m_wUILanguage = language;
    CConnectViaWPSDlg page;
    size_t links = 0;
    std::string linkText;
    bool hidden = false, pictures = false;
    int turn = 0;
    pel_set_idle_script([&](HWND modal) {
      if (modal != page.m_hWnd) return false;
      // Acts on the page's second turn; the first one is left to the page to settle.
      if (turn++ == 1) {
        hidden = !::IsWindowVisible(::GetDlgItem(page.m_hWnd, kWpsCancelId)) &&
                 !::IsWindowVisible(::GetDlgItem(page.m_hWnd, kWpsLinkId));
        // Starts true because the loop ands the pictures together: one control that answers
        // STM_GETIMAGE with 0 makes it false.
        pictures = true;
        for (int id : {kWpsPicture1Id, kWpsPicture2Id, kWpsPicture3Id})
          pictures = pictures && ::SendMessageW(::GetDlgItem(page.m_hWnd, id), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
        const auto found = SentenceLinks(page.m_pClickHereText.get());
        links = found.size();
        // Without exactly one link there is nothing definite to click, and found[0] would not
        // exist in an empty list.
        if (links != 1) return false;
        linkText = wizscript::Text(found[0]->m_hWnd);
        RECT r, top;
        ::GetWindowRect(found[0]->m_hWnd, &r);
        ::GetWindowRect(modal, &top);
        // The mouse position is relative to the dialog's window corner. It lies 4 pixels inside
        // the link's left edge and at half its height: a link from 300 to 320 in a window that
        // starts at 100 gives y = 310 - 100 = 210.
        const int x = r.left + 4 - top.left, y = (r.top + r.bottom) / 2 - top.top;
        pel_input_mouse(modal, WM_LBUTTONDOWN, x, y);
        pel_input_mouse(modal, WM_LBUTTONUP, x, y);
      }
      // A link that does not close the page would keep the test running, so the turns end at 20.
      return turn < 20;
    });
    page.m_nNextDlg = -1;
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(links, 1u);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(pictures);
    EXPECT_EQ(linkText, language == 1033 ? "Manual settings" : "手動設定");
    // The link ends the wizard.
    EXPECT_EQ(page.m_nNextDlg, PAGE_NONE);
  }
}

TEST_F(WirelessChoicePages, WpsNextAndBack) {
  // Key 13 is Enter and must lead where a click on 1027 leads; 1011 goes back to the choice of
  // connection.
  struct Row {
    std::string steps;
    int next;
  } rows[] = {{"wait;click 1027", PAGE_WIRELESS_CONNECTION},
              {"wait;key 13", PAGE_WIRELESS_CONNECTION},
              {"wait;click 1011", PAGE_SELECT_WIRELESS_CONNECTION}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    CConnectViaWPSDlg page;
    page.m_nNextDlg = -1;
    pages.Run(page, row.steps);
    EXPECT_EQ(page.m_nNextDlg, row.next);
  }
}

}  // namespace

namespace {

// Returns what the command writes to standard output. A pipe that cannot be opened gives the same
// empty string as a command that prints nothing, and the exit status is not looked at.
std::string ChoiceShell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// The page drawn on its first turn, against its golden (PEL_RECORD_GOLDEN=1 records it).
template <typename Page>
void CompareWithGolden(Pages& pages, Page& page, const std::string& name) {
  bool shot = false;
  pel_set_idle_script([&](HWND modal) {
    if (modal == page.m_hWnd && !shot) {
      shot = true;
      const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), name);
    }
    return false;
  });
  page.DoModal();
  pel_set_idle_script(nullptr);
  // If the page never got an idle turn, no picture was compared, and without this check the test
  // would pass.
  EXPECT_TRUE(shot) << name;
}

TEST_F(WirelessChoicePages, PicturesEqualTheirGoldens) {
  {
    CSelectWirelessConnectionDlg page;
    CompareWithGolden(pages, page, "selectwireless_en.png");
  }
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    theApp.m_wUILanguage = language;
    CConnectViaWPSDlg page;
    CompareWithGolden(pages, page, language == 1033 ? "wps_en.png" : "wps_ja.png");
  }
  // The comparisons above have already run at this point; a machine without ImageMagick skips just
  // the checks below.
  if (ChoiceShell("command -v convert").empty()) GTEST_SKIP() << "no ImageMagick";
  // The checks below read the golden files themselves: a golden recorded from a wrong picture
  // would still equal that picture, but not the size and colours named here.
  const std::string at = std::string(PEL_WIZ_APP_TESTS) + "/golden/";
  for (const char* name : {"selectwireless_en.png", "wps_en.png", "wps_ja.png"})
    EXPECT_EQ(ChoiceShell("identify -format %wx%h " + at + name), "1024x600") << name;
  // The choice tiles' teal edge, and the lit Wi-Fi LED between the two WPS steps.
  EXPECT_EQ(ChoiceShell("convert " + at + "selectwireless_en.png -format '%[hex:p{120,220}]' info:"), "00838D");
  EXPECT_EQ(ChoiceShell("convert " + at + "wps_en.png -format '%[hex:p{480,375}]' info:"), "007373");
}

}  // namespace
