// The gallery's tip page: three buttons whose tips show the two tip
// templates and a link, in the wizard's balloon tooltip. Each tip's show
// notification is traced on standard output ("tip ID at X,Y").
#pragma once
#include <memory>
#include <vector>

#include "uxbutton.h"
#include "uxdialog.h"
#include "uxtooltip.h"

constexpr int kTipPageFirstButton = 5200;

class CGalleryTipsDlg : public UXStyle::CUXDialog {
 public:
  CGalleryTipsDlg();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL DestroyWindow();

  std::vector<std::unique_ptr<UXStyle::CUXButton>> buttons;
  UXStyle::CUXToolTip tip;
  std::vector<int> shown;  // the tools whose tips were asked for, in order
};
