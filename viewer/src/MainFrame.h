// The preview's frame: menu bar, accelerators, status bar and the view;
// commands go to the view first, then the frame. Its placement is kept in
// the INI file's WINDOWINFO section.
#pragma once
#include <memory>
#include <string>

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
  HACCEL accelerators() const { return accel_; }
  CPlotpeekView& view() { return *view_; }
  void SetPanes(const std::u16string& size, const std::u16string& page);
  void SetZoomText(const std::u16string& text) { zoomText_ = text; }
  const std::u16string& zoomText() const { return zoomText_; }
  // Items enabled by the view's rules; called when the program is idle.
  void UpdateUI();
  // Writes the placement to the INI file (nothing when it has no folder).
  void SavePlacement();

 private:
  static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Layout();
  int Profile(const char* key, int fallback) const;

  CPlotpeekDoc& doc_;
  std::string ini_;
  HWND hwnd_ = nullptr, status_ = nullptr;
  HACCEL accel_ = nullptr;
  std::unique_ptr<CPlotpeekView> view_;
  std::u16string zoomText_;
};
