// The wizard's message box: a borderless skinned dialog (template 2017)
// with a title line, a message and up to two of three buttons, shown over
// its owners' masks. UXMessageBox is the one way the wizard shows it.
#pragma once
#include "frameshadow.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxstatictext.h"

namespace UXStyle {

constexpr UINT kMessageBoxTemplate = 2017;
constexpr int kMessageBoxTitleId = 2000, kMessageBoxTextId = 2002, kMessageBoxRetryId = 4;

struct CUXMessageBoxButtons {
  CString m_strOK = u"OK";
  CString m_strCancel = u"Cancel";
  CString m_strRetry = u"Retry";
  CString m_strYes = u"Yes";
  CString m_strNo = u"No";
  CString m_strReturn = u"Return";
  CString m_strExit = u"Exit";
};

class CUXMessageBox : public CUXDialog {
 public:
  explicit CUXMessageBox(CWnd* owner) : CUXDialog(kMessageBoxTemplate, owner) {}

  void SetButtonCaptions(const CUXMessageBoxButtons& captions) { m_captions = captions; }
  void DoDataExchange(CDataExchange* dx) override;
  void PreSubclassWindow() override { CUXDialog::PreSubclassWindow(); }
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CUXStaticText m_title;
  CUXStaticText m_message;
  CUXButton m_first;
  CUXButton m_second;
  CUXButton m_retry;
  int m_nType = 0;
  COLORREF m_crOwnerBackground = 0;
  CUXMessageBoxButtons m_captions;
  int m_bCoverOwner = 0;
  CFrameShadow m_shadow;

 private:
  void OnSize();
  void Unmask();
};

// Shows the box modally; 1 for the first button, Retry and Escape, 2 for the
// second, -1 when the box cannot be made. The title's point size, the
// message height and the reserved word have no visible effect.
int UXMessageBox(CString title, CString message, CUXMessageBoxButtons captions, int type, CWnd* owner,
                 int coverOwner = 0, int titlePointSize = 18, int messagePointSize = 14, int messageHeight = 0,
                 int reserved = 0);

}  // namespace UXStyle
