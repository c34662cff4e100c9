// The notice that an older driver of the model is installed, on the network
// and existing-port roads: update it, or install another copy.
#pragma once
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

// As namespace-scope constants these have internal linkage, so several source files can include
// the header without a link clash. The values have to match the dialog resource, since controls
// are looked up by number at run time.
constexpr UINT kLocalUpdateTemplate = 223;
constexpr int kLocalUpdateTitleId = 1261, kLocalUpdateTextId = 1295, kLocalUpdateMainId = 1027,
              kLocalUpdateBackId = 1011, kLocalUpdateUpdateId = 1049, kLocalUpdateInstallId = 1044;

class CLocalUpdateDlg : public CWizardPage {
 public:
  CLocalUpdateDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedBack();
  void OnClickedNext();
  void OnClickedUpdateRadio();
  void OnClickedInstallRadio();

  UXStyle::CUXStaticText m_title, m_text;
  UXStyle::CUXButtonHelper m_btnMain;
  UXStyle::CUXButtonImage m_btnBack;
  UXStyle::CStdRadioButton m_radioUpdate, m_radioInstall;

 private:
  // Const, so asking which radio is checked cannot alter the page's own members; Choose and
  // FocusControl carry no such promise.
  int CheckedRadio() const;
  void Choose(int radio, const char16_t* name, UINT id);
  void FocusControl(int id);
};
