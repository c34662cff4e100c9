// The folder-tree page titled for a UNC printer. Its tree stays empty and
// its Apply does nothing: it only shows and closes.
#pragma once
#include "folderstreectrlex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxstatictext.h"

constexpr UINT kDestinationFolderUnsTemplate = 213;
constexpr int kUnsCloseId = 1015, kUnsApplyId = 1010, kUnsCancelId = 1012, kUnsTitleId = 1291, kUnsTreeId = 1301;

class CDestinationFolderUns : public CWizardPage {
 public:
  CDestinationFolderUns();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UXStyle::CUXButtonHelper m_btnClose, m_btnApply, m_btnCancel;
  UXStyle::CUXStaticText m_title;
  UXStyle::CFoldersTreeCtrlEx m_tree;
};
