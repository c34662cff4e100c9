// The WPS push-button steps: hold the printer's Wi-Fi | WPS button, then the
// router's WPS button. Next reads the printer's LED on the following page;
// the click-here sentence for routers without a WPS button ends the wizard.
#pragma once
#include <memory>
#include <string>

#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxhyperlink.h"
#include "uxstatictext.h"

constexpr UINT kConnectViaWpsTemplate = 211;
constexpr int kWpsAppId = 1297, kWpsTitleId = 1215, kWpsStep1TitleId = 1258, kWpsStep1Id = 1257,
              kWpsStep2TitleId = 1260, kWpsStep2Id = 1259, kWpsPicture1Id = 1004, kWpsPicture2Id = 1005,
              kWpsPicture3Id = 1006, kWpsClickHereId = 1179, kWpsNextId = 1027, kWpsCancelId = 1012,
              kWpsLinkId = 1026, kWpsBackId = 1011;

// The sentence as plain and link pieces joined by ';'. `linkAt` is where the
// manual caption starts in it, or -1 when the caption is not found in any
// case: then the whole sentence is the link and the text has no ';'.
struct ClickHereText {
  std::u16string text;
  int linkAt = -1;
};
ClickHereText BuildClickHereText(const std::u16string& sentence, std::u16string caption);

class CConnectViaWPSDlg : public CWizardPage {
 public:
  CConnectViaWPSDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedNext();
  void OnClickedBack();
  void OnClickedClickHere();

  UXStyle::CUXStaticText m_app, m_title, m_step1Title, m_step1, m_step2Title, m_step2;
  UXStyle::CUXButtonHelper m_btnNext, m_btnCancel;
  UXStyle::CUXButtonImage m_btnBack;
  std::unique_ptr<UXStyle::CUXStaticText> m_pClickHereText;

 private:
  void Leave(int next);
};
