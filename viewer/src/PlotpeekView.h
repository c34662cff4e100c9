// The preview's scrolling view: draws the rendered page, fills the status
// panes, turns commands and dropped files into document operations and
// reports the two preview errors.
#pragma once
#include <string>

#include "platform/shellapi.h"
#include "platform/winuser.h"

class CPlotpeekDoc;
class CMainFrame;

class CPlotpeekView {
 public:
  // A dropped path longer than this is refused: the original buffer would
  // cut it and open another file.
  static constexpr size_t kMaxDropPath = 255;

  CPlotpeekView(CPlotpeekDoc& doc, CMainFrame& frame);
  ~CPlotpeekView();
  CPlotpeekView(const CPlotpeekView&) = delete;
  CPlotpeekView& operator=(const CPlotpeekView&) = delete;

  bool Create(HWND parent, UINT id);
  HWND hwnd() const { return hwnd_; }
  // What the document changed: scroll sizes, status panes, messages.
  void OnUpdate();
  // True when the view took the command.
  bool OnCommand(UINT id);
  // Whether a command of the view can run now.
  bool IsEnabled(UINT id) const;
  void OnDropFiles(HDROP drop);
  // The zoom box: a typed text applied when the box loses the focus, and a
  // choice from its list (25, 50, 75, 100 percent, the whole page).
  void ApplyZoomBoxText(const std::u16string& text);
  void OnZoomBoxSelect(int index);
  // Set when a message box of ours has been shown for too large a page.
  bool sizeMessageShown = false;

 private:
  static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnScroll(int bar, WORD code);
  void SetScrollSizes(int width, int height);
  void OpenDropped(const std::string& path);
  void ShowInfo();

  CPlotpeekDoc& doc_;
  CMainFrame& frame_;
  HWND hwnd_ = nullptr;
  int scrollX_ = 0, scrollY_ = 0;
  int totalW_ = 0, totalH_ = 0;
  bool retrying_ = false;
  bool sizing_ = false;
};
