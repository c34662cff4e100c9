/*
 * Builds and runs the viewer's main window: a toolbar with a zoom box laid over it, the view, and
 * a status bar. Create makes the frame, whose WM_CREATE makes the child windows in the order they
 * need each other; Show then displays it. Commands go to the view first, which also decides what
 * is enabled, and the frame itself handles the toolbar switch and the exit. Placement is read from
 * the INI file at the start and written back on WM_CLOSE.
 */
#include "MainFrame.h"

#include <algorithm>
#include <iterator>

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
// The menu items UpdateUI enables or greys by asking the view; items not listed here keep their
// state.
constexpr UINT kViewCommands[] = {ID_PAGE_FIRST, ID_PAGE_PREV,  ID_PAGE_NEXT, ID_PAGE_LAST,
                                  ID_PAGE_JUMP,  ID_VIEW_ZOOMDLG, ID_FILE_PRINT};
// The toolbar: command and image of each slot; 0 is a 5-pixel separator.
// Slot 2 becomes the 110-pixel separator the zoom box covers.
constexpr struct {
  int id, image;
} kButtons[] = {{ID_FILE_PRINT, 0}, {0, 0},         {ID_ZOOM_BOX, 1},  {ID_ZOOM_OUT, 2},
                {ID_ZOOM_FIT, 3},   {ID_ZOOM_IN, 4}, {0, 0},            {ID_PAGE_FIRST, 5},
                {ID_PAGE_PREV, 6},  {ID_PAGE_NEXT, 7}, {ID_PAGE_LAST, 8}};
// kZoomSlot is an index into kButtons, so a slot added before the zoom box must raise it. The list
// height is the combo box's height at creation, which for a drop-down box includes the open list.
constexpr int kZoomSlot = 2, kZoomBoxWidth = 110, kZoomListHeight = 200, kSeparator = 5;
constexpr COLORREF kImageBackground = RGB(255, 0, 255);  // the strip's transparent colour

}  // namespace

CMainFrame::CMainFrame(CPlotpeekDoc& doc, std::string iniPath) : doc_(doc), ini_(std::move(iniPath)) {}

CMainFrame::~CMainFrame() {
  view_.reset();
  // After a normal WM_CLOSE the window is already gone while hwnd_ still holds its old value,
  // hence the IsWindow test.
  if (hwnd_ && IsWindow(hwnd_)) {
    closing_ = true;
    DestroyWindow(hwnd_);
  }
  if (accel_) DestroyAcceleratorTable(accel_);
  if (images_) ImageList_Destroy(images_);
}

// A key missing from the INI file gives the fallback, so a first start needs no file.
int CMainFrame::Profile(const char* key, int fallback) const {
  return static_cast<int>(GetPrivateProfileIntA(kSection, key, fallback, ini_.c_str()));
}

bool CMainFrame::Create() {
  // Registered once per process, and the outcome is remembered: after a failure, later frames fail
  // as well without another try.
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
  // The view object must exist before CreateWindowExW, because WM_CREATE runs inside that call and
  // already uses it to make the view's window.
  view_ = std::make_unique<CPlotpeekView>(doc_, *this);
  hwnd_ = CreateWindowExW(0, kClass, LoadText(AFX_IDS_APP_TITLE).c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, Profile("XPOINT", 80),
                          Profile("YPOINT", 80), Profile("XSIZE_WINDOW", 768), Profile("YSIZE_WINDOW", 768), nullptr,
                          menu, nullptr, this);
  // When WM_CREATE answers -1, CreateWindowExW returns null. That also replaces the handle
  // WM_NCCREATE stored, so the destructor has no window to destroy.
  return hwnd_ != nullptr;
}

void CMainFrame::Show() {
  // 3 is what SavePlacement writes for a maximised window; other values show it at the stored
  // size.
  ShowWindow(hwnd_, Profile("WINDOWFLAG", 5) == 3 ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(hwnd_);
}

void CMainFrame::SetPanes(const std::u16string& size, const std::u16string& page) {
  SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(size.c_str()));
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(page.c_str()));
}

void CMainFrame::Layout() {
  // A size message can come while the child windows are not all there; WM_CREATE calls Layout
  // again at its end.
  if (!status_ || !view_ || !view_->hwnd()) return;
  // A status bar moves itself to the parent's bottom edge on WM_SIZE whatever the parameters, so
  // this comes before its height is read.
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT client, sb;
  GetClientRect(hwnd_, &client);
  GetClientRect(status_, &sb);
  // The prompt pane is as wide as what the two fixed panes leave.
  const int edges[] = {std::max(1, static_cast<int>(client.right) - 300), std::max(2, static_cast<int>(client.right) - 80), -1};
  // A client 768 wide gives the edges 468 and 688: panes of 468, 220 and 80 pixels. The lower
  // bounds 1 and 2 keep the edges rising in a very narrow window, and -1 extends the last pane to
  // the right border.
  SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  // The toolbar docks at the top while it is shown (the frame itself may
  // not be shown yet, so its own style tells).
  int top = 0;
  if (toolbar_ && (GetWindowLongPtrW(toolbar_, GWL_STYLE) & WS_VISIBLE)) {
    // The toolbar first fits itself to the new width, then its height is measured.
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    RECT tb;
    GetWindowRect(toolbar_, &tb);
    top = tb.bottom - tb.top;
  }
  // With a client 700 high, a status bar of 22 and a toolbar of 36, the view starts at 36 and is
  // 642 high. A window too low for the bars gives height 0, not a negative one.
  MoveWindow(view_->hwnd(), 0, top, client.right, std::max(0, static_cast<int>(client.bottom - sb.bottom) - top), TRUE);
}

bool CMainFrame::CreateToolBar() {
  toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP,
                             0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDW_TOOLBAR)), nullptr,
                             nullptr);
  if (!toolbar_) return false;
  // The control needs the structure's size before buttons are added, to know which layout of
  // TBBUTTON it is given.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Nine images, matching the image numbers 0 to 8 in kButtons; a new button image needs a wider
  // strip and a higher count.
  images_ = ImageList_Create(24, 24, ILC_COLOR24 | ILC_MASK, 9, 0);
  HBITMAP strip = LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_TOOLBAR));
  if (!images_ || !strip) {
    if (strip) DeleteObject(strip);
    return false;
  }
  // The image list takes a copy, so the strip can be deleted at once. The toolbar does not own the
  // list; the destructor destroys it.
  ImageList_AddMasked(images_, strip, kImageBackground);
  DeleteObject(strip);
  SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
  SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELONG(31, 30));
  SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELONG(24, 24));
  TBBUTTON buttons[std::size(kButtons)] = {};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const bool separator = kButtons[i].id == 0;
    buttons[i].iBitmap = separator ? kSeparator : kButtons[i].image;  // a separator's is its width
    buttons[i].idCommand = kButtons[i].id;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = separator ? TBSTYLE_SEP : TBSTYLE_BUTTON;
  }
  return SendMessageW(toolbar_, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons)) != 0;
}

bool CMainFrame::AddZoomBox() {
  // The box is a child of the toolbar, which passes its WM_COMMAND on to the frame; Handle
  // recognises it there by its handle.
  zoomBox_ = CreateWindowExW(0, u"ComboBox", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, 0, 0,
                             kZoomBoxWidth, kZoomListHeight, toolbar_,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(ID_ZOOM_BOX)), nullptr, nullptr);
  if (!zoomBox_) return false;
  TBBUTTONINFOW slot{};
  slot.cbSize = sizeof slot;
  // TBIF_BYINDEX makes the message take kZoomSlot as a position; without it, 2 would be looked up
  // as a command id.
  slot.dwMask = TBIF_STYLE | TBIF_SIZE | TBIF_BYINDEX;
  slot.fsStyle = TBSTYLE_SEP;
  slot.cx = kZoomBoxWidth;
  SendMessageW(toolbar_, TB_SETBUTTONINFOW, kZoomSlot, reinterpret_cast<LPARAM>(&slot));
  RECT r{};
  // The rectangle is in the toolbar's client coordinates, which are also the box's parent
  // coordinates, so it needs no conversion.
  SendMessageW(toolbar_, TB_GETITEMRECT, kZoomSlot, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(zoomBox_, nullptr, r.left, r.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowLongPtrW(zoomBox_, GWL_EXSTYLE, GetWindowLongPtrW(zoomBox_, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  return true;
}

void CMainFrame::FillZoomBox() {
  for (const std::u16string& entry : {std::u16string(u"25%"), std::u16string(u"50%"), std::u16string(u"75%"),
                                      std::u16string(u"100%"), LoadText(IDS_ZOOM_FIT_TEXT)})
    SendMessageW(zoomBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  // Entry 4 is the fit text, the last of the five. Setting the selection by message sends no
  // CBN_SELCHANGE, so the view is not asked to zoom. The view receives an index into this list, so
  // a change of its order concerns OnZoomBoxSelect too.
  SendMessageW(zoomBox_, CB_SETCURSEL, 4, 0);
}

void CMainFrame::SetZoomText(const std::u16string& text) {
  if (zoomBox_) SetWindowTextW(zoomBox_, text.c_str());
}

std::u16string CMainFrame::zoomText() const {
  if (!zoomBox_) return {};
  // One unit more than the length, for the terminator GetWindowTextW writes; the resize then drops
  // it. "100%" needs 5 units and ends with 4.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(zoomBox_)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(zoomBox_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CMainFrame::OnZoomBoxCommand(WORD code) {
  // closing_ is tested first because the destructor has already released the view when the box
  // goes, and a box losing the focus still sends its notification.
  if (closing_ || !view_->IsEnabled(ID_ZOOM_BOX)) return;
  const bool dropped = SendMessageW(zoomBox_, CB_GETDROPPEDSTATE, 0, 0) != 0;
  // A choice counts once the list closes on it; arrows in the closed box
  // choose at once.
  if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped))
    view_->OnZoomBoxSelect(static_cast<int>(SendMessageW(zoomBox_, CB_GETCURSEL, 0, 0)));
  else if (code == CBN_KILLFOCUS)
    view_->ApplyZoomBoxText(zoomText());
}

bool CMainFrame::PreTranslateMessage(const MSG& m) {
  if (m.message != WM_KEYDOWN || m.wParam != VK_RETURN || !zoomBox_ || !m.hwnd) return false;
  // While the user types, the focus is in the combo box's inner edit control, so its children
  // count as the box.
  if (m.hwnd != zoomBox_ && !IsChild(zoomBox_, m.hwnd)) return false;
  if (SendMessageW(zoomBox_, CB_GETDROPPEDSTATE, 0, 0)) return false;  // Enter closes the list
  // Sent with no control handle, so Handle does not take it for a notification of the box and
  // offers IDOK to the view.
  SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  return true;
}

void CMainFrame::UpdateUI() {
  if (HMENU menu = GetMenu(hwnd_)) {
    for (UINT id : kViewCommands)
      EnableMenuItem(menu, id, MF_BYCOMMAND | (view_->IsEnabled(id) ? 0u : MF_GRAYED));
    const bool bar = toolbar_ && (GetWindowLongPtrW(toolbar_, GWL_STYLE) & WS_VISIBLE);
    CheckMenuItem(menu, ID_VIEW_TOOLBAR, MF_BYCOMMAND | (bar ? MF_CHECKED : 0u));
  }
  if (!toolbar_) return;
  // The zoom box's slot is left out: it is a separator by now, and the control over it is switched
  // below.
  for (const auto& b : kButtons)
    if (b.id && b.id != ID_ZOOM_BOX)
      SendMessageW(toolbar_, TB_ENABLEBUTTON, static_cast<WPARAM>(b.id), MAKELONG(view_->IsEnabled(b.id), 0));
  const BOOL box = view_->IsEnabled(ID_ZOOM_BOX) ? TRUE : FALSE;
  // Switched only on a real change, so repeated calls leave the box alone.
  if ((IsWindowEnabled(zoomBox_) != FALSE) != (box != FALSE)) EnableWindow(zoomBox_, box);
}

void CMainFrame::SavePlacement() {
  // The rendering module makes the folder; the viewer never does.
  const std::filesystem::path folder = std::filesystem::path(ini_).parent_path();
  std::error_code ec;
  // The error code overload reports an unreadable folder as false instead of throwing, and then
  // nothing is saved.
  if (ini_.empty() || !std::filesystem::is_directory(folder, ec)) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  // rcNormalPosition is the restored rectangle even while the window is maximised, so the next
  // start keeps a normal size to return to. From 80 to 848 across it stores XPOINT 80 and
  // XSIZE_WINDOW 768.
  GetWindowPlacement(hwnd_, &wp);
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  auto put = [&](const char* key, long value) {
    WritePrivateProfileStringA(kSection, key, std::to_string(value).c_str(), ini_.c_str());
  };
  // A window closed while minimised also stores 5 and so opens at its normal size.
  put("WINDOWFLAG", wp.showCmd == SW_SHOWMAXIMIZED ? 3 : 5);
  put("XPOINT", wp.rcNormalPosition.left);
  put("YPOINT", wp.rcNormalPosition.top);
  put("XSIZE_WINDOW", wp.rcNormalPosition.right - wp.rcNormalPosition.left);
  put("YSIZE_WINDOW", wp.rcNormalPosition.bottom - wp.rcNormalPosition.top);
  // These two take the window's present outer size, maximised or not, unlike the two above.
  put("XSIZE_IMAGE", outer.right - outer.left);
  put("YSIZE_IMAGE", outer.bottom - outer.top);
}

LRESULT CMainFrame::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    f = static_cast<CMainFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
    // Set this early because WM_CREATE uses hwnd_ as the parent of the child windows before
    // CreateWindowExW returns.
    f->hwnd_ = h;
  }
  // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE; without an object
  // they get the default handling.
  return f ? f->Handle(msg, wParam, lParam) : DefWindowProcW(h, msg, wParam, lParam);
}

LRESULT CMainFrame::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // Answering -1 abandons the window and makes Create return false. The toolbar has to come
      // before the zoom box, which lies in it.
      if (!CreateToolBar()) return -1;
      status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDW_STATUS_BAR)), nullptr, nullptr);
      if (!status_ || !view_->Create(hwnd_, AFX_IDW_PANE_FIRST) || !AddZoomBox()) return -1;
      FillZoomBox();
      SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(LoadText(AFX_IDS_IDLEMESSAGE).c_str()));
      DragAcceptFiles(hwnd_, TRUE);
      Layout();
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_INITMENUPOPUP:
      // Runs just before a menu opens, so its items show the view's present state.
      UpdateUI();
      return 0;
    case WM_MENUSELECT: {
      // Flags of 0xFFFF with a null menu handle mean the menu closed. For an item that opens a
      // submenu the low word is a position, not a command, so no string is looked up with it.
      const bool closed = HIWORD(wParam) == 0xFFFF && !lParam;
      std::u16string prompt = closed || (HIWORD(wParam) & MF_POPUP) ? LoadText(AFX_IDS_IDLEMESSAGE)
                                                                    : LoadText(LOWORD(wParam));
      // The command strings have the form "prompt\ntooltip"; the part before the break goes to the
      // status bar, and a string without one is used whole.
      prompt = prompt.substr(0, prompt.find(u'\n'));
      SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
      return 0;
    }
    case WM_DROPFILES:
      view_->OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // The view must handle this itself: DefWindowProcW would pass it up to the parent, which is
      // this frame again.
      return SendMessageW(view_->hwnd(), msg, wParam, lParam);
    case WM_NOTIFY: {
      // A button's tooltip: the second part of its command's string.
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code != TTN_GETDISPINFOW) return 0;
      auto* di = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      const std::u16string text = LoadText(static_cast<UINT>(hdr->idFrom));
      const size_t nl = text.find(u'\n');
      // At most the size of szText less one is taken, leaving room for the terminator. "Next
      // page\nNext" gives the tip "Next"; a string without a break gives an empty tip.
      const std::u16string tip = nl == std::u16string::npos ? u"" : text.substr(nl + 1, std::size(di->szText) - 1);
      std::copy(tip.begin(), tip.end(), di->szText);
      di->szText[tip.size()] = 0;
      return 0;
    }
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // Checked before the view's commands, or each notification of the box would reach the view
      // as the command ID_ZOOM_BOX.
      if (zoomBox_ && reinterpret_cast<HWND>(lParam) == zoomBox_) {
        OnZoomBoxCommand(HIWORD(wParam));
        return 0;
      }
      if (view_->OnCommand(id)) return 0;
      if (id == ID_VIEW_TOOLBAR) {
        const bool shown = GetWindowLongPtrW(toolbar_, GWL_STYLE) & WS_VISIBLE;
        ShowWindow(toolbar_, shown ? SW_HIDE : SW_SHOW);
        // Hiding or showing the toolbar does not resize the frame, so the view is fitted to the
        // new space here.
        Layout();
        return 0;
      }
      if (id == ID_APP_EXIT) {
        // Posted, not sent, so the command has returned before the window is destroyed.
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
      }
      return 0;
    }
    case WM_CLOSE:
      // Set before the window goes, so that the zoom box losing the focus does not apply its text
      // to the view. The placement is saved next because it needs the living window.
      closing_ = true;
      SavePlacement();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // Ends the message loop, whichever way the window was destroyed.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}
