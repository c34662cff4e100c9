// The small page that picks the folder for the model's software: a path
// box and a folder tree, checked before it is taken into the application's
// install folder.
#pragma once
#include <string>
#include <vector>

#include "classlib/bitmap.h"
#include "folderstreectrlex.h"
#include "pages/common/pagecodes.h"
#include "pages/common/wizardpage.h"
#include "uxbutton.h"
#include "uxeditbox.h"
#include "uxstatictext.h"

constexpr UINT kDestinationFolderTemplate = 1070;
constexpr int kDestCloseId = 1015, kDestApplyId = 1010, kDestCancelId = 1012, kDestEditId = 1086, kDestTreeId = 1300,
              kDestTitleId = 1242, kDestPathLabelId = 1241, kDestTreeLabelId = 1085;

class CDestinationFolderEx : public CWizardPage {
 public:
  CDestinationFolderEx();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitControls() override;
  void LayoutControls() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnClickedApply();
  void OnClickedCancel();
  void OnChangeFolderEdit();
  void OnSelChangedFolderTree();
  void OnShowWindow();
  // Walks the tree from "/" along the path's components and selects the
  // last one; nothing when a level is missing.
  void SelectFolderInTree(const std::u16string& folder);

  // 0 and TRUE when the folder can take the software; otherwise FALSE and
  // -1 a network or removable file system, -2 the root, a system folder or
  // the state root, -3 not absolute, not a folder, read-only or not
  // creatable, -4 no write access. Levels it made are removed when it fails.
  static BOOL ValidateInstallFolder(const std::u16string& path, int& code, CWnd* page);
  static BOOL HasWriteAccess(const std::u16string& path);

  UXStyle::CUXButtonHelper m_btnClose, m_btnApply, m_btnCancel;
  UXStyle::CUXEditBox m_editFolder;
  UXStyle::CFoldersTreeCtrlEx m_tree;
  UXStyle::CUXStaticText m_title, m_pathLabel, m_treeLabel;

  std::u16string m_strInitialFolder;
  std::u16string m_strFolder;
  int m_nMaxPathChars = 100;

 private:
  void FocusControl(HWND control);
  std::u16string EditText() const;
  CBitmap m_scrollSkin;
};
