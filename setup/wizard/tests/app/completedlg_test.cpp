// The configuration complete page headless: the closing text for each way
// the printer was reached, where Finish and Configure another printer lead,
// that no hosted network is touched, and its golden pictures.
#include <gtest/gtest.h>

#include "config/completedlg.h"
#include "discoverytest.h"
#include "goldentest.h"
#include "shelltest.h"

// Named: the test programs compile several files as one.
namespace completedlgtest {

using namespace discoverytest;

// Checks the closing page in three ways: the text it composes, the page and state its buttons
// leave behind, and its picture. The constants are the text's building blocks, and the first table
// joins them in the order expected for a connection method. Reset and Model put theApp and
// gINIFile into a known state before a page is built, and the page is then read or steered from an
// idle callback while DoModal runs. The globals outlive each page, so every row starts with Reset.
const std::string kM = "Printer Installer has finished configuring your printer.";
const std::string kN =
    "If you are done with the wireless configuration, disconnect the Ethernet cable from the printer and restart the "
    "printer now.";
const std::string kP = "Print \"Printer Setting Report\" a few minutes after your printer restarts.";
// Takes the place of kP when the model prints its report by itself, except for IP over USB, which
// keeps kP.
const std::string kA =
    "The printer prints its \"Printer Setting Report\" by itself a few minutes after it restarts. Check the new "
    "settings on it.";
const std::string kC = "The wireless setting is configured successfully when Wireless Status is shown on the printer.";
const std::string kU = "You may disconnect the USB cable used for printer configuration.";
// Three line breaks, which leave two empty lines between paragraphs.
const std::string kB = "\r\n\r\n\r\n";

class CompletePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    Reset();
  }
  void TearDown() override {
    // A test that never calls Model may leave this pointer null, which delete accepts.
    delete gINIFile;
    gINIFile = nullptr;
    Reset();
    theApp.m_wUILanguage = 1033;
  }
  // Starts from values that show a change: Finish takes the flow from 12 to 0 and the request to
  // FALSE, and Configure another printer takes the entry from 1 to 3.
  static void Reset() {
    theApp.m_flow = 12;
    theApp.m_nConnectMethod = 0;
    theApp.m_nSettingEntry = 1;
    theApp.m_bSupportToolsRequest = TRUE;
  }
  // One model, which prints its settings report by itself or not.
  static void Model(BOOL autoReport) {
    // Configure comes first, because the next line writes into the one model it adds.
    Configure({{"PEL Wide 7905", 0x2000}});
    gINIFile->m_mapModels.begin()->second.m_bDeviceAutoReportAfterIPSetting = autoReport;
  }
  Pages pages;
};

TEST_F(CompletePageTest, ClosingTextByTheWayThePrinterWasReached) {
  struct Row {
    const char* what;
    int method;
    BOOL autoReport;
    // The expected text is exact, breaks included. Method 5 gives kM, kN and kP set apart by kB,
    // then kC after a single line feed; method 9, which is unknown, gives the same text as method
    // 6.
    std::string text;
    BOOL another;
  } rows[] = {
      {"none", 0, FALSE, kM, FALSE},
      {"fax over USB", 1, FALSE, kM + kB + kP + kB + kU, FALSE},
      {"fax over USB, the report prints itself", 1, TRUE, kM + kB + kA + kB + kU, FALSE},
      // P and C share one break: a single line feed.
      {"IP over USB", 2, FALSE, kM + kB + kP + "\r\n" + kC + kB + kU, FALSE},
      {"IP over USB, the report prints itself: still P", 2, TRUE, kM + kB + kP + "\r\n" + kC + kB + kU, FALSE},
      {"wireless over USB", 3, FALSE, kM, TRUE},
      {"fax over the network", 4, FALSE, kM + kB + kP, TRUE},
      {"fax over the network, the report prints itself", 4, TRUE, kM + kB + kA, TRUE},
      {"IP over the network", 5, FALSE, kM + kB + kN + kB + kP + "\r\n" + kC, TRUE},
      {"wireless over the network", 6, FALSE, kM + kB + kP + kB + kC, FALSE},
      {"wireless over the network, the report prints itself", 6, TRUE, kM + kB + kA + kB + kC, FALSE},
      {"an unknown way", 9, FALSE, kM + kB + kP + kB + kC, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    Model(row.autoReport);
    theApp.m_nConnectMethod = row.method;
    PlugIn plugin("");
    CCompleteDlg page;
    std::string text;
    // The -1 in another means not read yet, which lets the callback do its work once. The one in
    // print makes the later check fail if the callback never ran.
    BOOL another = -1, print = -1, focusOnFinish = FALSE;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && another == -1) {
        char16_t buffer[2048] = {};
        ::GetDlgItemTextW(page.m_hWnd, kCompleteTextId, buffer, 2048);
        text = Field(buffer);
        another = ::IsWindowVisible(page.m_btnAnother.m_hWnd) && ::IsWindowEnabled(page.m_btnAnother.m_hWnd);
        // Joined with "or", so the expected FALSE means that the print control is both hidden and
        // disabled.
        print = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kCompletePrintId)) ||
                ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, kCompletePrintId));
        focusOnFinish = ::GetFocus() == page.m_btnFinish.m_hWnd;
        // Ends the page without pressing either button, so neither button's own handling takes
        // part in this test.
        page.EndDialog(IDCANCEL);
      }
      return false;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(another, row.another);
    EXPECT_EQ(print, FALSE);
    EXPECT_TRUE(focusOnFinish);
    // Neither the plug-in nor a WLAN library is asked for a hosted network.
    EXPECT_EQ(plugin.Calls(), "");
    // The maps file names each library loaded into this process, so a WLAN library loaded at run
    // time would show up here.
    EXPECT_EQ(ReadFile("/proc/self/maps").find("wlanapi"), std::string::npos);
  }
}

TEST_F(CompletePageTest, FinishAndConfigureAnother) {
  struct Row {
    const char* what;
    int method;
    // Zero means that no button is clicked and key 13 is sent instead.
    int control;
    int next;
    // Finish clears the flow and leaves the entry at 1. Configure another printer keeps flow 12
    // and sets the entry to 3, and the hidden button leaves all three values as Reset made them.
    int flow, entry;
    BOOL request;
  } rows[] = {
      {"Finish", 3, kCompleteFinishId, PAGE_SUPPORT_TOOLS, 0, 1, FALSE},
      {"Enter is Finish", 5, 0, PAGE_SUPPORT_TOOLS, 0, 1, FALSE},
      {"another after wireless over USB keeps the road", 3, kCompleteAnotherId, PAGE_SELECT_PRINTER, 12, 3, TRUE},
      {"another after IP over the network", 5, kCompleteAnotherId, PAGE_SELECT_PRINTER, 12, 3, TRUE},
      // Hidden and disabled: a click does nothing.
      {"another hidden after fax over USB", 1, kCompleteAnotherId, PAGE_NONE, 12, 1, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    theApp.m_nConnectMethod = row.method;
    PlugIn plugin("");
    CCompleteDlg page;
    pages.Run(page, row.control ? "wait;click " + std::to_string(row.control) + ";wait" : std::string("wait;key 13;wait"));
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_EQ(theApp.m_flow, row.flow);
    EXPECT_EQ(theApp.m_nSettingEntry, row.entry);
    EXPECT_EQ(theApp.m_bSupportToolsRequest, row.request);
  }
}

TEST_F(CompletePageTest, Goldens) {
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    const std::string name = std::string("complete") + (language == 1041 ? "_ja.png" : "_en.png");
    SCOPED_TRACE(name);
    Reset();
    // With FALSE the text has the kP wording, and method 5 adds kN and kC to it.
    Model(FALSE);
    theApp.m_wUILanguage = language;
    // The longest text, with Configure another printer shown.
    theApp.m_nConnectMethod = 5;
    PlugIn plugin("");
    CCompleteDlg page;
    bool shot = false;
    wizscript::Script script("wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        // Set before the comparison, so a failed picture is reported once and not again on later
        // idle turns.
        shot = true;
        const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), name);
        // The size and band colour are read from the golden itself, and only where ImageMagick is
        // installed.
        if (!shelltest::Shell("command -v identify").empty()) {
          EXPECT_EQ(shelltest::Shell("identify -format %wx%h " + golden), "1024x600");
          EXPECT_EQ(shelltest::Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D");
        }
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
  }
}

}  // namespace completedlgtest
