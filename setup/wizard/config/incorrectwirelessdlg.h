// The printer could not join the access point: Back returns to where the
// key or the network was given, the link starts the access-point choice
// again.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "stdhyperlink.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kIncorrectWirelessTemplate = 221;
constexpr int kIncorrectWirelessTitleId = 1205, kIncorrectWirelessGuideId = 1221, kIncorrectWirelessLinkId = 1222,
              kIncorrectWirelessAgainId = 1009, kIncorrectWirelessHiddenId = 1218, kIncorrectWirelessBackId = 1011;

class CIncorrectWirelessDlg : public CWizardPage {
 public:
  CIncorrectWirelessDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedStartAgain();
  void OnClickedBack();

  UXStyle::CUXStaticText m_title, m_guide;
  UXStyle::CStdHyperLink m_linkAgain;
  UXStyle::CUXButtonImage m_btnBack;

 private:
  void Leave(int next);
};

// The link text: every occurrence of `link` in `sentence` made a link.
std::u16string MakeStartAgainLink(const std::u16string& sentence, const std::u16string& link);
