// The preview's frame: menu bar, accelerators, the toolbar with the zoom
// box over its third slot, status bar and the view; commands (the toolbar's
// and the zoom box's included) go to the view first, then the frame. Its placement is kept in
// the INI file's WINDOWINFO section.
#pragma once
#include <memory>
#include <string>

#include "platform/commctrl.h"
#include "platform/winuser.h"

class CPlotpeekDoc;
class CPlotpeekView;

class CMainFrame {
 public:
  CMainFrame(CPlotpeekDoc& doc, std::string iniPath);
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  bool Create();
  // Shows the window as WINDOWFLAG says (3: maximised).
  void Show();
  HWND hwnd() const { return hwnd_; }
  HWND status() const { return status_; }
  HWND toolbar() const { return toolbar_; }
  HWND zoomBox() const { return zoomBox_; }
  HACCEL accelerators() const { return accel_; }
  CPlotpeekView& view() { return *view_; }
  void SetPanes(const std::u16string& size, const std::u16string& page);
  void SetZoomText(const std::u16string& text);
  std::u16string zoomText() const;
  // The frame's look at a message before it is dispatched: Enter in the
  // zoom box becomes command 1. True when it took the message.
  bool PreTranslateMessage(const MSG& m);
  // Items enabled by the view's rules; called when the program is idle.
  void UpdateUI();
  // Writes the placement to the INI file (nothing when it has no folder).
  void SavePlacement();

 private:
  static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Layout();
  bool CreateToolBar();
  bool AddZoomBox();
  void FillZoomBox();
  void OnZoomBoxCommand(WORD code);
  int Profile(const char* key, int fallback) const;

  CPlotpeekDoc& doc_;
  std::string ini_;
  HWND hwnd_ = nullptr, status_ = nullptr, toolbar_ = nullptr, zoomBox_ = nullptr;
  HACCEL accel_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::unique_ptr<CPlotpeekView> view_;
  bool closing_ = false;  // no zoom box text is applied while the frame goes
};
