// The base of every wizard page: a skinned 1024 x 600 dialog of the class
// "SetupUtility.class.Dialog", its template in the UI language (English when
// that has none), the title over the background band, the logo text, the
// localized caption buttons, the place carried from page to page, the exit
// question, the silent run that never shows a window, and the one worker
// thread the page waits for when it goes.
#pragma once
#include <string>

#include "classlib/bitmap.h"
#include "classlib/brush.h"
#include "classlib/font.h"
#include "classlib/staticctl.h"
#include "frameshadow.h"
#include "platform/winnls.h"
#include "uxcombobox.h"
#include "uxdialog.h"
#include "uxmessagebox.h"

inline constexpr const char16_t* kPageClassName = u"SetupUtility.class.Dialog";
constexpr UINT WM_RUN_AS_SILENT_MODE = 2024;
constexpr UINT kPageBackgroundBitmap = 1741;
constexpr int kLogoControlId = 0xFFFF;
// The title's rectangle on the band, and the smallest height it shrinks to.
constexpr RECT kTitleRect{27, 22, 845, 86};
constexpr int kSmallestTitleHeight = 8;

class CTemplateDlg : public UXStyle::CUXDialog {
 public:
  explicit CTemplateDlg(UINT templateId);
  ~CTemplateDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL ContinueModal() override;
  // Without input the page still waits for its worker's messages.
  BOOL WaitForOwnWork() override;
  void DoDataExchange(CDataExchange* dx) override { CUXDialog::DoDataExchange(dx); }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  virtual void RestoreWindowPosition();
  virtual void SaveWindowPosition();
  virtual void InitControls() {}
  virtual void LayoutControls() {}
  virtual void ConfirmExit();
  virtual void OnConfirmExitBegin() {}
  virtual void OnConfirmExitEnd(int button);
  virtual LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) { return 0; }

  void InvalidateStaticChildren();
  void AddLocalizedComboItem(UINT id, UXStyle::CUXComboBox* combo, LPARAM itemData);
  // The title font fitted to the title's rectangle (exposed for its tests).
  void MakeTitleFont();
  const CString& GetTitle() const { return m_strTitle; }
  LANGID GetPageLanguage() const { return m_wLanguage; }

  CWnd* m_pParent = nullptr;
  UINT m_nTemplateId;
  int m_nNextDlg = 0;
  int m_nPageFlag = 0;
  CFont m_pageFont;
  CBrush m_brush;
  int m_nFocusCtrlID = 0;
  CFont m_titleFont;
  CFont m_pageFont2;
  CString m_strTitle;
  CString m_strMinimize;
  CString m_strClose;
  CString m_strLogo;
  LANGID m_wLanguage;
  CString m_strPageText;
  int m_nPageValue = 0;
  CFrameShadow m_shadow;
  CBitmap m_background;
  int m_nBitmapWidth = 0;
  int m_nBitmapHeight = 0;
  CStatic* m_pLogo = nullptr;
  HANDLE m_hThread = nullptr;

 protected:
  LRESULT OnCtlColor(HDC dc, HWND control, UINT type);
  LRESULT OnEraseBackground(HDC dc);
  void OnShowWindow(BOOL show, UINT status);
};

// The pages' dialog class, a copy of the dialog class under its own name.
void RegisterPageDialogClass();
// TRUE when a face of the LOGFONT is installed.
BOOL IsFontInstalled(const LOGFONTW& lf);
// The thread a page with a silent action starts: posts 2024 to it.
DWORD SilentModeThreadProc(void* page);
// The platform's administrator question.
BOOL IsUserAdministrator();
// 0 already administrator (the page leaves for `next`), 1 restarted elevated
// (this instance ends), 2 the elevation failed or was refused (the page
// stays), 3 the program's path is unknown.
int RestartAsAdministrator(CTemplateDlg* page, const std::u16string& parameters, int next);
// The message box captions in a language.
UXStyle::CUXMessageBoxButtons LocalizedMessageBoxCaptions(LANGID language);
