// The quick setup's search, printer found and retry pages drawn headless in
// English and Japanese equal their golden pictures (PEL_RECORD_GOLDEN=1
// records them); ImageMagick reads each golden with the page's size and the
// page band's teal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "discoverytest.h"
#include "pages/printerfounddlg.h"
#include "pages/searchprinterdlg.h"
#include "pages/searchretrydlg.h"
#include "shelltest.h"
#include "goldentest.h"

namespace {

using namespace discoverytest;

using shelltest::Shell;

class QuickSetupGoldens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    ResetRoad();
    Configure({{"PEL Wide 7905", 0x2009}});
    CModelSetting& model = gINIFile->m_mapModels.begin()->second;
    model.m_dwQuickSetupDriverMask = 0x2009;
    model.m_mapQuickSetupSoftware[1] = u"IntergratedUtility";
    model.m_bSupportEthernet = TRUE;
    WIZARD_TARGET t{};
    CopyToField(t.szModel, 255, u"PEL Wide 7905");
    theApp.m_vecFoundTargets.assign(1, t);
    theApp.m_szWirelessProfile = u"Home Network";
    theApp.m_bSearchConfiguredPrinter = FALSE;
  }
  void TearDown() override {
    delete gINIFile;
    gINIFile = nullptr;
    ResetRoad();
    theApp.m_szWirelessProfile.clear();
    theApp.m_wUILanguage = 1033;
  }
  // The page as it first stands, against its golden.
  template <typename Page>
  void Compare(Page& page, const std::string& name) {
    bool shot = false;
    wizscript::Script script("wait;ok");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !shot) {
        const std::string golden = goldentest::ExpectPictureEqualsGolden(page.m_hWnd, pages.dir.path(), name);
        if (!Shell("command -v identify").empty()) {
          EXPECT_EQ(Shell("identify -format %wx%h " + golden), "1024x600") << name;
          EXPECT_EQ(Shell("convert " + golden + " -format '%[hex:p{5,5}]' info:"), "00838D") << name;
        }
        shot = true;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot) << name;
  }
  Pages pages;
};

TEST_F(QuickSetupGoldens, PagesEqualTheirGoldens) {
  for (LANGID language : {1033, 1041}) {
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    theApp.m_wUILanguage = language;
    {
      // The search holds in the plug-in while the page is drawn.
      theApp.m_flow = 1;
      PlugIn plugin("EnumTarget|*|result=0;sleep=300\n");
      CSearchPrinterDlg page;
      Compare(page, "search" + suffix);
    }
    {
      theApp.m_flow = 1;
      theApp.m_flowInstall = INSTALL_NONE;
      WIZARD_TARGET t{};
      CopyToField(t.szModel, 255, u"PEL Wide 7905");
      theApp.m_vecFoundTargets.assign(1, t);
      CPrinterFoundDlg page;
      Compare(page, "found" + suffix);
    }
    {
      CSearchRetryDlg page;
      Compare(page, "retry" + suffix);
    }
  }
  theApp.m_wUILanguage = 1033;
  theApp.m_flow = 12;
  CPrinterFoundDlg change;
  Compare(change, "foundchange_en.png");
}

}  // namespace
