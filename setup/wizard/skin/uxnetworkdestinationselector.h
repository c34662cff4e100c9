// The borderless modal dialog (template 2018) around a network tree that
// returns the chosen share's or folder's path in the form "\\server\share".
#pragma once
#include "classlib/bitmap.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxnetworktreectrl.h"
#include "uxstatictext.h"

namespace UXStyle {

class CUXNetworkDestinationSelector : public CUXDialog {
 public:
  enum { kTemplate = 2018, kTreeId = 2008, kTitleId = 2010, kPathLabelId = 2012, kDirLabelId = 2014, kEditId = 2016,
         kCloseId = 8 };
  CUXNetworkDestinationSelector() : CUXDialog(kTemplate) {}

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;
  void OnCancel() override;
  // The control Tab moves to from `from` (a control id), with Shift or not,
  // while a path is chosen or not.
  static int NextInCycle(int from, bool shift, bool hasPath);
  int NextInCycle(int from, bool shift) const { return NextInCycle(from, shift, HasPath()); }

  CUXNetworkTreeCtrl m_tree;
  CUXStaticText m_title, m_pathLabel, m_dirLabel;
  CUXEditBox m_edit;
  CUXButton m_apply, m_cancel, m_close;
  CString m_strPath;  // in: where the tree starts; out: the chosen path
  CString m_strApply = CString(u"Apply"), m_strCancel = CString(u"Cancel"), m_strTitle;
  CBitmap m_bmpFrame;
  int m_bDragAllowed = 0;
  int m_nFocusId = 2;
  int m_nTitleSize = 0;
  WORD m_wCloseLanguage = 0;
  CString m_strClose = CString(u"Close");

 private:
  void Reset();
  bool HasPath() const { return !m_strSelected.IsEmpty(); }
  CString m_strSelected;
};

// Runs the selector; on Apply the chosen path is copied to `path`. The
// dialog's result.
INT_PTR SelectNetworkDestination(const CString& title, const CString& apply, CString& path, const CString& cancel,
                                 const CString& close = CString(u"Close"));

}  // namespace UXStyle
