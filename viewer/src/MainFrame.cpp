#include "MainFrame.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>

#include "PlotpeekDoc.h"
#include "PlotpeekView.h"
#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/commctrl.h"
#include "platform/shellapi.h"
#include "platform/winprofile.h"

using viewer::LoadText;

namespace {

constexpr char16_t kClass[] = u"PelviewFrame";
constexpr char kSection[] = "WINDOWINFO";
constexpr UINT kViewCommands[] = {ID_PAGE_FIRST, ID_PAGE_PREV,  ID_PAGE_NEXT, ID_PAGE_LAST,
                                  ID_PAGE_JUMP,  ID_VIEW_ZOOMDLG, ID_FILE_PRINT};

}  // namespace

CMainFrame::CMainFrame(CPlotpeekDoc& doc, std::string iniPath) : doc_(doc), ini_(std::move(iniPath)) {}

CMainFrame::~CMainFrame() {
  view_.reset();
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (accel_) DestroyAcceleratorTable(accel_);
}

int CMainFrame::Profile(const char* key, int fallback) const {
  return static_cast<int>(GetPrivateProfileIntA(kSection, key, fallback, ini_.c_str()));
}

bool CMainFrame::Create() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CMainFrame::Proc;
    wc.lpszClassName = kClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return false;
  accel_ = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME));
  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME));
  view_ = std::make_unique<CPlotpeekView>(doc_, *this);
  hwnd_ = CreateWindowExW(0, kClass, LoadText(AFX_IDS_APP_TITLE).c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, Profile("XPOINT", 80),
                          Profile("YPOINT", 80), Profile("XSIZE_WINDOW", 768), Profile("YSIZE_WINDOW", 768), nullptr,
                          menu, nullptr, this);
  return hwnd_ != nullptr;
}

void CMainFrame::Show() {
  ShowWindow(hwnd_, Profile("WINDOWFLAG", 5) == 3 ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(hwnd_);
}

void CMainFrame::SetPanes(const std::u16string& size, const std::u16string& page) {
  SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(size.c_str()));
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(page.c_str()));
}

void CMainFrame::Layout() {
  if (!status_ || !view_ || !view_->hwnd()) return;
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT client, sb;
  GetClientRect(hwnd_, &client);
  GetClientRect(status_, &sb);
  // The prompt pane is as wide as what the two fixed panes leave.
  const int edges[] = {std::max(1, static_cast<int>(client.right) - 300), std::max(2, static_cast<int>(client.right) - 80), -1};
  SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  MoveWindow(view_->hwnd(), 0, 0, client.right, client.bottom - sb.bottom, TRUE);
}

void CMainFrame::UpdateUI() {
  HMENU menu = GetMenu(hwnd_);
  if (!menu) return;
  for (UINT id : kViewCommands)
    EnableMenuItem(menu, id, MF_BYCOMMAND | (view_->IsEnabled(id) ? 0u : MF_GRAYED));
}

void CMainFrame::SavePlacement() {
  // The rendering module makes the folder; the viewer never does.
  const std::filesystem::path folder = std::filesystem::path(ini_).parent_path();
  std::error_code ec;
  if (ini_.empty() || !std::filesystem::is_directory(folder, ec)) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd_, &wp);
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  auto put = [&](const char* key, long value) {
    WritePrivateProfileStringA(kSection, key, std::to_string(value).c_str(), ini_.c_str());
  };
  put("WINDOWFLAG", wp.showCmd == SW_SHOWMAXIMIZED ? 3 : 5);
  put("XPOINT", wp.rcNormalPosition.left);
  put("YPOINT", wp.rcNormalPosition.top);
  put("XSIZE_WINDOW", wp.rcNormalPosition.right - wp.rcNormalPosition.left);
  put("YSIZE_WINDOW", wp.rcNormalPosition.bottom - wp.rcNormalPosition.top);
  put("XSIZE_IMAGE", outer.right - outer.left);
  put("YSIZE_IMAGE", outer.bottom - outer.top);
}

LRESULT CMainFrame::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    f = static_cast<CMainFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
    f->hwnd_ = h;
  }
  return f ? f->Handle(msg, wParam, lParam) : DefWindowProcW(h, msg, wParam, lParam);
}

LRESULT CMainFrame::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDW_STATUS_BAR)), nullptr, nullptr);
      if (!status_ || !view_->Create(hwnd_, AFX_IDW_PANE_FIRST)) return -1;
      SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(LoadText(AFX_IDS_IDLEMESSAGE).c_str()));
      DragAcceptFiles(hwnd_, TRUE);
      Layout();
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_INITMENUPOPUP:
      UpdateUI();
      return 0;
    case WM_MENUSELECT: {
      const bool closed = HIWORD(wParam) == 0xFFFF && !lParam;
      std::u16string prompt = closed || (HIWORD(wParam) & MF_POPUP) ? LoadText(AFX_IDS_IDLEMESSAGE)
                                                                    : LoadText(LOWORD(wParam));
      prompt = prompt.substr(0, prompt.find(u'\n'));
      SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
      return 0;
    }
    case WM_DROPFILES:
      view_->OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      return SendMessageW(view_->hwnd(), msg, wParam, lParam);
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (view_->OnCommand(id)) return 0;
      if (id == ID_APP_EXIT) {
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
      }
      return 0;
    }
    case WM_CLOSE:
      SavePlacement();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}
