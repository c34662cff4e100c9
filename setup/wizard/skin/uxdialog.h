// The base of every wizard window built from a template.
#pragma once
#include "classlib/dialog.h"

namespace UXStyle {

class CUXDialog : public CDialog {
 public:
  explicit CUXDialog(UINT templateId = 0, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

  // 1 once Alt went through the dialog: controls then draw mnemonic underlines.
  int m_bAltPressed = 0;
};

}  // namespace UXStyle
