// The gallery's second page: a list with separators and check boxes in
// skinned scroll bars, edit boxes, combo boxes, a progress bar, a rich edit,
// the folder tree and a button that opens the network destination selector
// (what it returns is traced on standard output: "network PATH" or
// "network cancelled", and with the opening in the trace).
#pragma once
#include <cstdio>
#include <string>

#include "classlib/bitmap.h"
#include "folderstreectrlex.h"
#include "uxbutton.h"
#include "uxcombobox.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxlistctrl.h"
#include "uxprogressbar.h"
#include "uxrichedit.h"

constexpr int kListPageNetworkButton = 5300;

class CGalleryListsDlg : public UXStyle::CUXDialog {
 public:
  CGalleryListsDlg();
  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A line of what the user did; written to `traceFile` as well when one is open.
  void Note(const std::string& line);
  std::string trace;
  FILE* traceFile = nullptr;

  UXStyle::CUXListCtrl list;
  UXStyle::CUXEditBox edit, clearEdit;
  UXStyle::CUXComboBox shortCombo, longCombo;
  UXStyle::CUXProgressBar progress;
  UXStyle::CUXRichEdit rich;
  UXStyle::CFoldersTreeCtrlEx folders;
  UXStyle::CUXButton network;
  CBitmap scrollSkin;
};
