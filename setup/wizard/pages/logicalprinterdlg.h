// The last page before an installation: one row per printer to create, a
// unique printer name and share name proposed for each, the name of the
// selected row editable, the default printer and the shares chosen, every
// name checked against the naming rules and the printers and shares that
// exist, and the result handed to the progress page.
#pragma once
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "classlib/imagelist.h"
#include "imagebuttonex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxeditbox.h"
#include "uxlistctrl.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

constexpr UINT kLogicalPrinterTemplate = 1071;

// The driver tag that follows a proposed printer name (" PS", " FAX", ...).
std::u16string AppendDriverSuffix(const std::u16string& name);
// The naming rules of printer names and share names.
BOOL IsValidPrinterName(const std::u16string& name);
BOOL IsValidShareName(const std::u16string& name);

class CLogicalPrinterDlg : public CWizardPage {
 public:
  CLogicalPrinterDlg();
  ~CLogicalPrinterDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnConfirmExitEnd(int button) override;
  LRESULT OnMessageRunAsSilentMode(WPARAM, LPARAM) override;

  void InitLogicalPrinterList();
  void FillLogicalPrinterList();
  void OnItemChangedPrinterList();
  void UpdateShareControls();
  void OnClickedShare();
  void OnClickedDefault();
  void OnEnChangeEditPrintername();
  void OnEnChangeEditSharename();
  BOOL ValidateNames();
  void OnClickedInstall();
  void OnClickedBack();
  void RestoreTargetNames();

  CImageButtonEx m_btnBack;
  UXStyle::CUXButtonHelper m_btnInstall;
  UXStyle::CUXListCtrl m_listPrinters;
  UXStyle::CStdCheckBox m_checkShare, m_checkDefault;
  UXStyle::CUXStaticText m_hint, m_shareLabel, m_nameLabel, m_title;
  UXStyle::CUXEditBox m_editPrinterName, m_editShareName;
  CImageList m_imageList;
  CBitmap m_scrollSkin;

  int m_nSelectedIndex = 0;
  std::vector<std::u16string> m_vecRowPrinterNames;
  std::vector<std::u16string> m_vecRowShareNames;
  std::vector<int> m_vecRowShareFlags;
  std::u16string m_strPrinterNameAtShow, m_strShareNameAtShow;
  BOOL m_bNamesValid = TRUE;

 private:
  // One message of the page over the mask; then the edit gets the focus
  // with its whole text selected.
  void Message(std::u16string_view name, UINT id, HWND edit);
  std::u16string EditText(HWND edit) const;
  BOOL CheckPrinterNames() const;
  BOOL CheckShareNames() const;
  BOOL HasDuplicatePrinterName(size_t row) const;
  BOOL HasDuplicateShareName(size_t row) const;
  BOOL IsShared(size_t row) const { return row < m_vecRowShareFlags.size() && m_vecRowShareFlags[row] == 1; }
};
