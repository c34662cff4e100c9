// The preview program: the command line, the INI file it shares with the
// driver, the document, frame and view, the message loop and the exit code
// (1 prints the job, 0 drops it).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/winuser.h"

class CPlotpeekDoc;
class CMainFrame;

class CPlotpeekApp {
 public:
  // The process's answer: only the print command sets it to 1.
  static inline int exitCode = 0;

  CPlotpeekApp();
  ~CPlotpeekApp();
  CPlotpeekApp(const CPlotpeekApp&) = delete;
  CPlotpeekApp& operator=(const CPlotpeekApp&) = delete;

  // Opens the file of the command line and shows the frame; false (after
  // saying why) when there is nothing to show.
  bool InitInstance(const std::vector<std::string>& args);
  // What the loop does before dispatching: the accelerators, then the
  // frame's own keys. True when the message was taken.
  bool PreTranslateMessage(const MSG& m);
  // Runs the message loop until the frame closes or no input can come.
  int Run();
  int ExitInstance();

  // VELLGDI/Vellgdi.ini under the per-user temporary folder; empty when the
  // folder cannot be told.
  static std::string MakeIniPath();
  const std::string& iniPath() const { return ini_; }
  CPlotpeekDoc* document() { return doc_.get(); }
  CMainFrame* frame() { return frame_.get(); }

 private:
  std::string ini_;
  std::unique_ptr<CPlotpeekDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
};
