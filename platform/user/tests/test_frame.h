// The test frame: a viewer-like top-level window with a menu bar, an
// accelerator table, a toolbar (nine images, a zoom combo in a separator
// slot) and a three-pane status bar from frame.rc. It writes what the menu tells it to a
// trace, one message a line, so a headless run and a run under a real
// display can be compared line for line.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/frame.h"
#include "platform/commctrl.h"
#include "platform/present.h"
#include "platform/shellapi.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/wintime.h"
#include "platform/winuser.h"
#include "test_view.h"

namespace peltest {

class TestFrame {
 public:
  explicit TestFrame(HMODULE module) : module_(module) {
    self_ = this;
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &TestFrame::proc;
      wc.lpszClassName = u"PelTestFrame";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    accel_ = LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDR_FRAME));
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_FRAME));
    hwnd_ = CreateWindowExW(0, u"PelTestFrame", u"Test frame", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 30, 480,
                            320, nullptr, menu, module, nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    Pump();
  }
  ~TestFrame() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (accel_) DestroyAcceleratorTable(accel_);
    if (images_) ImageList_Destroy(images_);
    self_ = nullptr;
  }
  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND toolbar() const { return toolbar_; }
  HWND status() const { return status_; }
  HWND combo() const { return combo_; }
  PageView& view() { return *view_; }
  int page() const { return page_; }
  // A point of the toolbar's client area in the frame's window pixels.
  POINT OnToolbar(int x, int y) const {
    POINT p{x, y}, o{0, 0};
    ClientToScreen(toolbar_, &p);
    RECT w;
    GetWindowRect(hwnd_, &w);
    (void)o;
    return {p.x - w.left, p.y - w.top};
  }
  POINT ButtonCentre(int index) const {
    RECT r{};
    SendMessageW(toolbar_, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return OnToolbar((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // Runs what is queued as the program's own loop would: accelerators first.
  void Pump() {
    MSG m;
    for (int i = 0; i < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (m.message == WM_QUIT) break;
      if (TranslateAcceleratorW(hwnd_, accel_, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    pel_flush_frames();
  }
  void Key(UINT vk) {
    pel_input_key(vk, true);
    Pump();
    pel_input_key(vk, false);
    Pump();
  }
  // A key held with a modifier (Alt+V, Ctrl+J).
  void Chord(UINT modifier, UINT vk) {
    pel_input_key(modifier, true);
    pel_input_key(vk, true);
    Pump();
    pel_input_key(vk, false);
    pel_input_key(modifier, false);
    Pump();
  }
  void Move(HWND top, int x, int y) {
    pel_input_mouse(top, WM_MOUSEMOVE, x, y);
    Pump();
  }
  // Time passes on the platform's clock; timers due meanwhile run.
  void Advance(DWORD ms) {
    Sleep(ms);
    Pump();
  }
  // Files dropped on the middle of a window, as a file manager drops them.
  bool DropFiles(HWND window, const std::vector<std::string>& paths) {
    RECT r, t;
    GetWindowRect(window, &r);
    HWND top = GetAncestor(window, 2);  // GA_ROOT
    GetWindowRect(top, &t);
    const bool sent = pel_input_drop(top, (r.left + r.right) / 2 - t.left, (r.top + r.bottom) / 2 - t.top, paths);
    Pump();
    return sent;
  }
  void Click(HWND top, int x, int y) {
    pel_input_mouse(top, WM_LBUTTONDOWN, x, y);
    pel_input_mouse(top, WM_LBUTTONUP, x, y);
    Pump();
  }

  std::string trace;
  std::string comboNotes;  // the zoom combo's notifications: "id/code "

 private:
  static std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", v);
    return b;
  }
  // The command string's two parts: the status prompt, then the tooltip.
  std::u16string part_of(UINT id, int part) const {
    WCHAR buf[256] = {};
    LoadStringW(module_, id, buf, 256);
    std::u16string s = buf;
    const size_t nl = s.find(u'\n');
    if (part == 0) return s.substr(0, nl);
    return nl == std::u16string::npos ? u"" : s.substr(nl + 1);
  }

  void create_bars(HWND h) {
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, h,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDW_TOOLBAR)), module_, nullptr);
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    images_ = ImageList_Create(24, 24, ILC_COLOR24 | ILC_MASK, 9, 0);
    HBITMAP strip = LoadBitmapW(module_, MAKEINTRESOURCEW(IDR_FRAME));
    ImageList_AddMasked(images_, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
    SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELONG(24, 24));
    SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELONG(31, 30));
    const struct {
      int image, id;
    } layout[] = {{0, ID_FILE_OPEN}, {-1, 0},         {-1, ID_ZOOM_COMBO}, {-1, 0},          {1, ID_PAGE_FIRST},
                  {2, ID_PAGE_PREV}, {3, ID_PAGE_NEXT}, {4, ID_PAGE_LAST},   {-1, 0},          {5, ID_ZOOM_IN},
                  {6, ID_ZOOM_OUT},  {7, ID_ZOOM_FIT},  {8, ID_FILE_PRINT}};
    std::vector<TBBUTTON> buttons;
    for (auto [image, id] : layout) {
      TBBUTTON b{};
      b.iBitmap = image < 0 ? 0 : image;
      b.idCommand = id;
      b.fsState = TBSTATE_ENABLED;
      b.fsStyle = image < 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
      buttons.push_back(b);
    }
    SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // Separators of 5 pixels, and a 110-pixel slot the zoom combo covers.
    for (int index : {1, 2, 3, 8}) {
      TBBUTTONINFOW info{};
      info.cbSize = sizeof info;
      info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
      info.cx = static_cast<WORD>(index == 2 ? 110 : 5);
      SendMessageW(toolbar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    }
    RECT slot{};
    SendMessageW(toolbar_, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&slot));
    combo_ = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, slot.left,
                             slot.top + 5, slot.right - slot.left, 160, toolbar_,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(ID_ZOOM_COMBO)), module_, nullptr);
    for (const char16_t* zoom : {u"25%", u"50%", u"100%", u"200%", u"400%"})
      SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(zoom));
    SendMessageW(combo_, CB_SETCURSEL, 2, 0);

    view_ = std::make_unique<PageView>(h, AFX_IDW_PANE_FIRST);
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, h,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDW_STATUS_BAR)), module_, nullptr);
    update_ui();
    place_view();
  }

  // The view takes what the bars leave of the client area.
  void place_view() {
    if (!view_ || !toolbar_ || !status_) return;
    RECT client, tb, sb;
    GetClientRect(hwnd_ ? hwnd_ : GetParent(view_->hwnd()), &client);
    GetClientRect(toolbar_, &tb);
    GetClientRect(status_, &sb);
    MoveWindow(view_->hwnd(), 0, tb.bottom, client.right, client.bottom - tb.bottom - sb.bottom, TRUE);
  }

  // What a viewer's idle update does: panes and buttons follow the state.
  void update_ui() {
    RECT rc;
    GetClientRect(status_, &rc);
    const int edges[] = {rc.right - 160, rc.right - 60, -1};
    SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(part_of(AFX_IDS_IDLEMESSAGE, 0).c_str()));
    const std::u16string page = u"Page " + std::u16string(1, static_cast<char16_t>(u'1' + page_));
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(page.c_str()));
    SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(u"100%"));
    SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_PAGE_PREV, MAKELONG(page_ > 0, 0));
    SendMessageW(toolbar_, TB_ENABLEBUTTON, ID_PAGE_FIRST, MAKELONG(page_ > 0, 0));
  }

  static LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    TestFrame* f = self_;
    if (!f) return DefWindowProcW(h, msg, wParam, lParam);
    switch (msg) {
      case WM_CREATE:
        f->create_bars(h);
        DragAcceptFiles(h, TRUE);
        return 0;
      case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        const UINT n = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
        f->trace += "WM_DROPFILES " + std::to_string(n);
        for (UINT i = 0; i < n; ++i) {
          std::u16string name(DragQueryFileW(drop, i, nullptr, 0) + 1, u'\0');
          name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
          std::string utf8;
          pel::utf16_to_utf8(name, utf8);
          f->trace += (i ? " | " : ": ") + utf8;
        }
        f->trace += "\n";
        DragFinish(drop);
        return 0;
      }
      case WM_SIZE:
        if (f->toolbar_) SendMessageW(f->toolbar_, WM_SIZE, wParam, lParam);
        if (f->status_) SendMessageW(f->status_, WM_SIZE, wParam, lParam);
        f->place_view();
        return 0;
      case WM_MOUSEWHEEL:  // the frame hands the wheel to its view
        return f->view_ ? SendMessageW(f->view_->hwnd(), msg, wParam, lParam) : 0;
      case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code != TTN_GETDISPINFOW) return 0;
        f->trace += "TTN_GETDISPINFOW " + std::to_string(hdr->idFrom) + "\n";
        auto* di = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        std::u16string tip = f->part_of(static_cast<UINT>(hdr->idFrom), 1).substr(0, 79);
        std::copy(tip.begin(), tip.end(), di->szText);
        di->szText[tip.size()] = 0;
        return 0;
      }
      case WM_INITMENU: f->trace += "WM_INITMENU\n"; return 0;
      case WM_INITMENUPOPUP: {
        f->trace += "WM_INITMENUPOPUP " + std::to_string(LOWORD(lParam)) + "\n";
        HMENU m = reinterpret_cast<HMENU>(wParam);
        CheckMenuItem(m, ID_VIEW_TOOLBAR, MF_BYCOMMAND | MF_CHECKED);
        EnableMenuItem(m, ID_PAGE_PREV, MF_BYCOMMAND | (f->page_ > 0 ? 0 : MF_GRAYED));
        return 0;
      }
      case WM_MENUSELECT: {
        // The status bar shows the item's prompt while the menu is open.
        const bool closed = HIWORD(wParam) == 0xFFFF && !lParam;
        if (closed) f->trace += "WM_MENUSELECT closed\n";
        else f->trace += "WM_MENUSELECT " + std::to_string(LOWORD(wParam)) + " " + hex(HIWORD(wParam)) + "\n";
        const std::u16string prompt = closed || (HIWORD(wParam) & MF_POPUP) ? u"" : f->part_of(LOWORD(wParam), 0);
        SendMessageW(f->status_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(prompt.c_str()));
        SendMessageW(f->status_, SB_SIMPLE, !closed, 0);
        return 0;
      }
      case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        if (reinterpret_cast<HWND>(lParam) == f->combo_) {  // through the toolbar, its parent
          f->comboNotes += std::to_string(id) + "/" + std::to_string(HIWORD(wParam)) + " ";
          return 0;
        }
        f->trace += "WM_COMMAND " + std::to_string(id) + " " + std::to_string(HIWORD(wParam)) +
                    (reinterpret_cast<HWND>(lParam) == f->toolbar_ ? " toolbar" : "") + "\n";
        if (id == ID_PAGE_NEXT && f->page_ < 8) ++f->page_;
        if (id == ID_PAGE_PREV && f->page_ > 0) --f->page_;
        if (id == ID_PAGE_FIRST) f->page_ = 0;
        if (id == ID_PAGE_LAST) f->page_ = 8;
        f->update_ui();
        return 0;
      }
    }
    return DefWindowProcW(h, msg, wParam, lParam);
  }

  HMODULE module_ = nullptr;
  HWND hwnd_ = nullptr, toolbar_ = nullptr, status_ = nullptr, combo_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::unique_ptr<PageView> view_;
  HACCEL accel_ = nullptr;
  int page_ = 0;
  static inline TestFrame* self_ = nullptr;
};

}  // namespace peltest
