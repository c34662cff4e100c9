// The dialog manager: keyboard navigation, the default button, creation
// order and modal loops.
#include "harness.h"

namespace {

#include "data/testdlg.h"

INT_PTR plain_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(IsDialogMessage, TabEnterEscapeAndMnemonics) {
  peltest::Harness t;
  HWND d = t.Create(IDD_TEST, plain_proc);
  ASSERT_NE(d, nullptr);
  // The first tab stop has the focus after WM_INITDIALOG answered TRUE.
  EXPECT_EQ(GetFocus(), t.Item(IDC_MEDIA));
  struct Step {
    const char* what;
    UINT vk;
    bool shift;
    char16_t ch;
    int focus;          // control id after the step
    const char* trace;  // what the dialog heard, focus included
  } steps[] = {
      {"Tab", VK_TAB, false, 0, IDC_NAME, ""},
      {"Tab", VK_TAB, false, 0, IDC_COPIES, ""},
      {"Tab", VK_TAB, false, 0, IDOK, ""},
      {"Tab", VK_TAB, false, 0, IDCANCEL, ""},
      {"Tab wraps", VK_TAB, false, 0, IDC_MEDIA, ""},
      {"Shift+Tab wraps back", VK_TAB, true, 0, IDCANCEL, ""},
      {"Enter on a focused push button", VK_RETURN, false, 0, IDCANCEL, "WM_COMMAND 2 BN_CLICKED focus=2\n"},
      {"Shift+Tab", VK_TAB, true, 0, IDOK, ""},
      {"Escape", VK_ESCAPE, false, 0, IDOK, "WM_COMMAND 2 BN_CLICKED focus=1\n"},
      {"mnemonic of a label moves to the next control", 0, false, u'n', IDC_NAME, ""},
      {"Enter in an edit takes the default button", VK_RETURN, false, 0, IDC_NAME,
       "WM_COMMAND 1 BN_CLICKED focus=1011\n"},
      {"a mnemonic typed into an edit is text", 0, false, u'c', IDC_NAME, ""},
  };
  for (const Step& s : steps) {
    std::string before = t.trace;
    if (s.vk) t.Key(s.vk, s.shift);
    else t.Type(std::u16string(1, s.ch));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focus) << s.what;
    std::string heard = t.trace.substr(before.size());
    // Edits report their changes; only commands of buttons count here.
    std::string buttons;
    for (size_t at = 0; at < heard.size();) {
      size_t nl = heard.find('\n', at);
      std::string line = heard.substr(at, nl - at + 1);
      if (line.find("BN_CLICKED") != std::string::npos) buttons += line;
      at = nl + 1;
    }
    EXPECT_EQ(buttons, s.trace) << s.what;
  }
  WCHAR name[8];
  GetDlgItemTextW(d, IDC_NAME, name, 8);
  EXPECT_EQ(std::u16string(name), u"c");
  // Alt+C reaches the copies box even from an edit.
  pel_input_key(VK_MENU, true);
  t.Type(u"c");
  pel_input_key(VK_MENU, false);
  t.Pump();
  EXPECT_EQ(GetFocus(), t.Item(IDC_COPIES));
}

TEST(IsDialogMessage, FocusedPushButtonShowsAsDefault) {
  peltest::Harness t;
  HWND d = t.Create(IDD_TEST, plain_proc);
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELPARAM(IDOK, DC_HASDEFID));
  auto type = [&](int id) { return GetWindowLongPtrW(t.Item(id), GWL_STYLE) & BS_TYPEMASK; };
  SetFocus(t.Item(IDC_COPIES));
  t.Key(VK_TAB);
  t.Key(VK_TAB);
  EXPECT_EQ(GetFocus(), t.Item(IDCANCEL));
  EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
  t.Key(VK_TAB);  // to the combo: the dialog's default returns
  EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
}

TEST(Dialog, InitDialogComesBeforeTheDialogShows) {
  peltest::Harness t;
  static std::vector<std::string> seen;
  seen.clear();
  HWND d = CreateDialogParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), nullptr,
                              [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> INT_PTR {
                                if (msg == WM_INITDIALOG) {
                                  seen.push_back(std::string("init visible=") + (IsWindowVisible(h) ? "1" : "0") +
                                                 " param=" + std::to_string(lParam));
                                  // The first tab stop comes as wParam.
                                  EXPECT_EQ(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)), IDC_MEDIA);
                                  return TRUE;
                                }
                                if (msg == WM_SHOWWINDOW) seen.push_back("show");
                                return FALSE;
                              },
                              42);
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "init visible=0 param=42");
  EXPECT_EQ(seen[1], "show");
  // DWLP_MSGRESULT carries a dialog procedure's answer.
  SetWindowLongPtrW(d, DWLP_MSGRESULT, 7);
  EXPECT_EQ(GetWindowLongPtrW(d, DWLP_MSGRESULT), 7);
  DestroyWindow(d);
  // A template that does not exist fails with the resource error.
  EXPECT_EQ(CreateDialogParamW(t.module(), MAKEINTRESOURCEW(999), nullptr, plain_proc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(Dialog, MsgResultAnswersNotifications) {
  peltest::Harness t;
  HWND d = t.Create(IDD_CONTROLS, [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_NOTIFY) {
      SetWindowLongPtrW(h, DWLP_MSGRESULT, TRUE);  // vetoes the up-down step
      return TRUE;
    }
    return FALSE;
  });
  HWND u = t.Item(IDC_SPIN);
  SendMessageW(u, UDM_SETRANGE32, 0, 10);
  SendMessageW(u, UDM_SETPOS32, 0, 4);
  SetFocus(u);
  t.Key(VK_UP);
  EXPECT_EQ(SendMessageW(u, UDM_GETPOS32, 0, 0), 4);
  (void)d;
}

TEST(DialogBox, ModalLoopRunsTheScriptAndEnds) {
  peltest::Harness t;
  static int step = 0;
  step = 0;
  pel_set_idle_script([](HWND modal) {
    // The script types a name and presses Enter.
    if (step++ == 0) {
      SetFocus(GetDlgItem(modal, IDC_NAME));
      pel_input_text(u"Banner");
      pel_input_key(VK_RETURN, true);
      pel_input_key(VK_RETURN, false);
      return true;
    }
    return false;
  });
  static std::u16string name;
  INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), nullptr,
                              [](HWND h, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
                                if (msg == WM_INITDIALOG) return TRUE;
                                if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
                                  WCHAR buf[32];
                                  GetDlgItemTextW(h, IDC_NAME, buf, 32);
                                  name = buf;
                                  EndDialog(h, 77);
                                  return TRUE;
                                }
                                return FALSE;
                              },
                              0);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(r, 77);
  EXPECT_EQ(name, u"Banner");
}

TEST(DialogBox, WithoutAnyInputItFailsInsteadOfHanging) {
  peltest::Harness t;
  pel_set_idle_script(nullptr);
  INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), nullptr, plain_proc, 0);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

// Records the windows the layer activates, and whether the modal dialog
// still existed then; each wait ends the modal dialog it waits for.
class ActivationPresenter : public PelPresenter {
 public:
  static inline HWND modal = nullptr;
  std::vector<std::pair<HWND, bool>> log;
  void show(const PelFrame&) override {}
  void activate(HWND h) override { log.emplace_back(h, IsWindow(modal) != FALSE); }
  bool wait_input(HWND modal) override {
    EndDialog(modal, 5);
    return true;
  }
};

// When a modal dialog ends, its owner is active again and the presenter is
// told once the dialog's window is gone, so the desktop's keys go back to
// the owner's real window, as on Windows.
TEST(DialogBox, ItsOwnerIsActivatedOnTheDesktopWhenItEnds) {
  peltest::Harness t;
  HWND owner = t.Create(IDD_TEST, plain_proc);
  ASSERT_NE(owner, nullptr);
  SetActiveWindow(owner);
  auto* presenter = new ActivationPresenter;
  pel_set_presenter(presenter);
  ActivationPresenter::modal = nullptr;
  INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), owner,
                              [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
                                if (msg == WM_INITDIALOG) ActivationPresenter::modal = h;
                                return msg == WM_INITDIALOG;
                              },
                              0);
  EXPECT_EQ(r, 5);
  HWND modal = ActivationPresenter::modal;
  ASSERT_NE(modal, nullptr);
  // The owner comes back once the dialog's window is gone.
  const std::vector<std::pair<HWND, bool>> want = {{modal, true}, {owner, false}};
  EXPECT_EQ(presenter->log, want);
  EXPECT_EQ(GetActiveWindow(), owner);
  pel_set_presenter(nullptr);
}

// A modal dialog stays above its owner, even when the owner is raised
// while it is up, and gives the owner back its input when it ends: enabled,
// active, the focus inside it, a click on its edit taken.
TEST(DialogBox, StaysAboveItsOwnerAndGivesItBackItsInput) {
  peltest::Harness t;
  HWND owner = t.Create(IDD_TEST, plain_proc);
  ASSERT_NE(owner, nullptr);
  SetActiveWindow(owner);
  static HWND modalOwner = nullptr;
  static std::vector<std::string> seen;
  modalOwner = owner;
  seen.clear();
  pel_set_idle_script([](HWND modal) {
    if (modal == modalOwner) return false;
    seen.push_back(IsWindowEnabled(modalOwner) ? "owner enabled" : "owner disabled");
    // Both stand at the same place: the window a point there belongs to is
    // the one on top.
    RECT r{};
    GetWindowRect(modal, &r);
    SetWindowPos(modalOwner, HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE);
    const POINT at{r.left + 2, r.top + 2};
    seen.push_back(GetAncestor(WindowFromPoint(at), GA_ROOT) == modal ? "dialog on top" : "owner on top");
    seen.push_back(GetWindow(modal, GW_OWNER) == modalOwner ? "owned" : "not owned");
    // A page that moves its focus while the dialog is up neither activates
    // itself over the dialog nor takes the dialog's keys.
    SetFocus(GetDlgItem(modalOwner, IDC_NAME));
    SetActiveWindow(modalOwner);
    seen.push_back(GetActiveWindow() == modal ? "dialog active" : "owner active");
    seen.push_back(GetFocus() && GetAncestor(GetFocus(), GA_ROOT) == modal ? "keys to the dialog" : "keys elsewhere");
    seen.push_back(GetAncestor(WindowFromPoint(at), GA_ROOT) == modal ? "dialog on top" : "owner on top");
    EndDialog(modal, 9);
    return true;
  });
  const INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), owner, plain_proc, 0);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(r, 9);
  const std::vector<std::string> want = {"owner disabled", "dialog on top", "owned", "dialog active",
                                         "keys to the dialog", "dialog on top"};
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  t.Click(IDC_NAME);
  EXPECT_EQ(GetFocus(), t.Item(IDC_NAME));
  t.Type(u"after");
  WCHAR text[32] = {};
  GetDlgItemTextW(owner, IDC_NAME, text, 32);
  EXPECT_EQ(std::u16string(text).find(u"after") != std::u16string::npos, true) << "the owner takes no typing";
}

// A press whose handler opens a modal dialog before the capture it took has
// ended (a skinned button running its command on the button's release)
// leaves the dialog its mouse: disabling the owner ends the capture held
// inside it, and a click on the dialog reaches the dialog.
TEST(DialogBox, ACaptureInsideItsOwnerDoesNotTakeItsClicks) {
  peltest::Harness t;
  HWND owner = t.Create(IDD_TEST, plain_proc);
  ASSERT_NE(owner, nullptr);
  SetActiveWindow(owner);
  static HWND captureOwner = nullptr;
  static int turn = 0;
  static std::vector<std::string> seen;
  captureOwner = owner, turn = 0;
  seen.clear();
  SetCapture(t.Item(IDC_NAME));
  pel_set_idle_script([](HWND modal) {
    if (modal == captureOwner) return false;
    HWND edit = GetDlgItem(modal, IDC_NAME);
    if (turn++ == 0) {
      seen.push_back(GetCapture() ? "capture held" : "no capture");
      RECT e{}, d{};
      GetWindowRect(edit, &e);
      GetWindowRect(modal, &d);
      const int x = (e.left + e.right) / 2 - d.left, y = (e.top + e.bottom) / 2 - d.top;
      pel_input_mouse(modal, WM_LBUTTONDOWN, x, y);
      pel_input_mouse(modal, WM_LBUTTONUP, x, y);
      return true;
    }
    seen.push_back(GetFocus() == edit ? "the click reached the dialog" : "the click went elsewhere");
    EndDialog(modal, 3);
    return true;
  });
  const INT_PTR r = DialogBoxParamW(t.module(), MAKEINTRESOURCEW(IDD_TEST), owner, plain_proc, 0);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(r, 3);
  const std::vector<std::string> want = {"no capture", "the click reached the dialog"};
  EXPECT_EQ(seen, want);
}

// A window the owner owns that was never active (a page's shadow, shown
// without activation) never takes the owner's activation, even while the
// owner is disabled.
TEST(DialogBox, AnOwnedWindowNeverActiveDoesNotTakeTheActivation) {
  peltest::Harness t;
  HWND owner = t.Create(IDD_TEST, plain_proc);
  ASSERT_NE(owner, nullptr);
  HWND shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, owner,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(shadow, nullptr);
  ShowWindow(shadow, SW_SHOWNA);
  EnableWindow(owner, FALSE);
  SetActiveWindow(owner);
  EXPECT_NE(GetActiveWindow(), shadow);
  EnableWindow(owner, TRUE);
  SetActiveWindow(owner);
  EXPECT_EQ(GetActiveWindow(), owner);
  DestroyWindow(shadow);
}

TEST(Dialog, DialogUnitsFollowTheFont) {
  peltest::Harness t;
  HWND d = t.Create(IDD_TEST, plain_proc);
  RECT r{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(d, &r));
  // One character cell: a few pixels wide, a line high, as at 96 dpi.
  EXPECT_GE(r.right, 5);
  EXPECT_LE(r.right, 8);
  EXPECT_GE(r.bottom, 12);
  EXPECT_LE(r.bottom, 16);
  RECT c;
  GetClientRect(d, &c);
  EXPECT_EQ(c.right, MulDiv(220, r.right, 4));
  EXPECT_EQ(c.bottom, MulDiv(120, r.bottom, 8));
  EXPECT_EQ(MulDiv(9, 96, 72), 12);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
