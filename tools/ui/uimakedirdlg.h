// "Folder Creation": makes the typed folder; after IDOK its text is the
// folder made.
#pragma once
#include <string>

#include "uidialog.h"

class CUIMakeDirDlg : public CUIDialog {
 public:
  CUIMakeDirDlg() : CUIDialog(134) {}
  std::u16string m_strFolder;

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code) override;
};
