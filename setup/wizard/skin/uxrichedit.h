// The licence and confirmation text box: a 9-point default in the wizard's
// face, coloured and styled runs appended in one call, RTF files loaded.
#pragma once
#include "classlib/richeditctrl.h"

namespace UXStyle {

class CUXRichEdit : public CRichEditCtrl {
 public:
  void AppendText(const CString& text, COLORREF colour, BOOL underline, BOOL bold, BOOL italic);
  void SetSelectionFontSize(int points);
  void SetSelectionFace(const CString& face);
  // 1 when the file was streamed in; 0 when it cannot be opened and -1 when
  // the reader refused its text, both loading nothing.
  int LoadRtfFile(const CString& path);

  void PreSubclassWindow() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void SetDefaultFormat();
};

}  // namespace UXStyle
