// The small dialog in which the user types the SNMP read community of the
// printers: OK stores it, quoted, in the application object and switches
// the next search to the community request; Cancel, Escape and Alt+F4
// change nothing. The typed characters are never shown.
#pragma once
#include "platform/winnls.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxstatictext.h"

constexpr UINT kCommunityTemplate = 1809;
constexpr int kCommunityEditId = 1814;
constexpr int kCommunityOkId = 1029;
constexpr int kCommunityCancelId = 1012;

class CEnterCommunityNameDlg : public UXStyle::CUXDialog {
 public:
  explicit CEnterCommunityNameDlg(CWnd* parent) : CUXDialog(kCommunityTemplate, parent) {}

  virtual void OnBnClickedOk();
  virtual void InitControls();
  virtual void LayoutControls();
  virtual void OnBnClickedCancel();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_message;
  UXStyle::CUXStaticText m_label;
  UXStyle::CUXEditBox m_edit;
  UXStyle::CUXButtonHelper m_ok;
  UXStyle::CUXButtonHelper m_cancel;
  LANGID m_wUILanguage = 1033;
  BOOL m_bActivated = FALSE;
  BOOL m_bStaticsRepainted = FALSE;
  int m_nFocusCtrlID = 0;

 private:
  void ShowParentMask(BOOL show);
  void PlaceOverParent();
  BOOL m_bClosed = FALSE;
};
