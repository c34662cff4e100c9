/*
 * Runs the preview as one job with a yes or no answer. InitInstance picks the file, opens it in
 * the document and builds the frame on it, Run pumps messages until the window is gone, and
 * ExitInstance takes both down and returns exitCode. That code starts at 0, so a window closed
 * without the print command drops the job. The frame holds a reference to the document and
 * therefore has to be destroyed first.
 */
#include "PlotpeekApp.h"

#include <cstdio>
#include <filesystem>

#include "MainFrame.h"
#include "PlotpeekDoc.h"
#include "PlotpeekView.h"
#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/commctrl.h"
#include "platform/present.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winprofile.h"

using viewer::Fill;
using viewer::LoadText;
using viewer::Wide;

CPlotpeekApp::CPlotpeekApp() = default;

CPlotpeekApp::~CPlotpeekApp() {
  frame_.reset();
  doc_.reset();
}

std::string CPlotpeekApp::MakeIniPath() {
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // When the buffer is too small GetTempPathW returns the size it needs, so a count above MAX_PATH
  // means there is no usable path.
  if (n == 0 || n > MAX_PATH) return {};
  std::string path = viewer::Narrow(std::u16string(temp, n));
  if (path.empty() || path.back() != '/') path += '/';
  return path + "VELLGDI/Vellgdi.ini";
}

bool CPlotpeekApp::InitInstance(const std::vector<std::string>& args) {
  std::string file;
  // A switch is "-X" or "/X"; here an absolute path also starts with "/",
  // so only a "/" word without a further "/" that names no file is one.
  auto is_switch = [](const std::string& a) {
    std::error_code ec;
    return a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos && !std::filesystem::exists(a, ec));
  };
  for (size_t i = 1; i < args.size() && file.empty(); ++i)
    if (!args[i].empty() && !is_switch(args[i])) file = args[i];
  if (file.empty()) {
    std::fprintf(stderr, "pelview: no file to preview was named; the job is dropped\n");
    return false;
  }
  ini_ = MakeIniPath();
  // Temporary files go where the rendering module works: its folder when it
  // exists, else the per-user temporary folder itself.
  std::error_code ec;
  std::string work = std::filesystem::path(ini_).parent_path().string();
  // With /tmp/VELLGDI/Vellgdi.ini the work folder is /tmp/VELLGDI, or /tmp when that folder does
  // not exist.
  if (ini_.empty() || !std::filesystem::is_directory(work, ec)) work = std::filesystem::path(work).parent_path().string();
  // Without INI entries the fit area is 760 - 8 = 752 by 760 - 100 = 660, the document's own
  // defaults.
  const int fitW = static_cast<int>(GetPrivateProfileIntA("WINDOWINFO", "XSIZE_IMAGE", 760, ini_.c_str())) - 8;
  const int fitH = static_cast<int>(GetPrivateProfileIntA("WINDOWINFO", "YSIZE_IMAGE", 760, ini_.c_str())) - 100;
  doc_ = std::make_unique<CPlotpeekDoc>(ini_, work, fitW, fitH);
  // Any second argument lifts the size limit (the rendering module adds "/M").
  doc_->sizeLimit = args.size() < 3;
  std::string why;
  if (!doc_->OnOpenDocument(file.c_str(), &why)) {
    std::fprintf(stderr, "pelview: %s cannot be previewed: %s; the job is dropped\n", file.c_str(), why.c_str());
    const std::u16string text = Fill(LoadText(IDS_OPEN_FAILED), {Wide(file), Wide(why)});
    MessageBoxW(nullptr, text.c_str(), LoadText(AFX_IDS_APP_TITLE).c_str(), MB_OK | MB_ICONSTOP);
    return false;
  }
  frame_ = std::make_unique<CMainFrame>(*doc_, ini_);
  if (!frame_->Create()) {
    std::fprintf(stderr, "pelview: the window cannot be made; the job is dropped\n");
    return false;
  }
  // The callback uses the frame, so it is set only once that is made. The first open therefore had
  // no listener, and OnUpdate is called by hand below.
  doc_->onUpdate = [this] { frame_->view().OnUpdate(); };
  frame_->Show();
  frame_->view().OnUpdate();
  return true;
}

bool CPlotpeekApp::PreTranslateMessage(const MSG& m) {
  if (!frame_ || !IsWindow(frame_->hwnd())) return false;
  MSG copy = m;
  return TranslateAcceleratorW(frame_->hwnd(), frame_->accelerators(), &copy) || frame_->PreTranslateMessage(m);
}

int CPlotpeekApp::Run() {
  HWND frame = frame_ ? frame_->hwnd() : nullptr;
  for (;;) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      // The quit message's own value is not used; the answer is exitCode.
      if (m.message == WM_QUIT) break;
      if (frame && IsWindow(frame) && PreTranslateMessage(m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
      continue;
    }
    // The queue is empty here: idle work comes after the last waiting message and before
    // wait_input blocks.
    if (!frame || !IsWindow(frame)) break;
    frame_->UpdateUI();
    pel_flush_frames();
    if (!pel_presenter()->wait_input(nullptr)) {
      std::fprintf(stderr, "pelview: no input can reach the window; the job is dropped\n");
      exitCode = 0;
      break;
    }
  }
  return ExitInstance();
}

int CPlotpeekApp::ExitInstance() {
  frame_.reset();
  doc_.reset();
  return exitCode;
}
