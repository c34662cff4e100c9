// The skinned dialog: caption buttons and size, the letter-key filter with
// its trace, the mask; the message box's buttons, answers and placement.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/skintest.h"
#include "platform/present.h"
#include "skin_harness.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxmessagebox.h"
#include "uxstatictext.h"

namespace {

using skintest::Key;
using skintest::Mouse;
using skintest::Pump;

// A dialog that writes down which control had the focus when a timer or a click arrived, so tests
// can check order and focus together.
class Page : public UXStyle::CUXDialog {
 public:
  explicit Page(UINT id = IDD_PAGE) : CUXDialog(id) {}
  void DoDataExchange(CDataExchange* dx) override {
    // The class also opens other templates, which are not bound to these three controls.
    if (m_nIDHelp != IDD_PAGE) return;
    DDX_Control(dx, IDC_PAGE_LABEL, label);
    DDX_Control(dx, IDC_PAGE_EDIT, edit);
    DDX_Control(dx, IDC_PAGE_BUTTON, button);
  }
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == WM_TIMER || (m == WM_COMMAND && HIWORD(w) == BN_CLICKED)) {
      HWND f = ::GetFocus();
      trace += (m == WM_TIMER ? "timer " : "command ") + std::to_string(LOWORD(w)) + " focus " +
               std::to_string(f ? ::GetDlgCtrlID(f) : 0) + "\n";
      // Each timer is stopped at its first tick, so it leaves exactly one line in the trace.
      if (m == WM_TIMER) KillTimer(w);
      *r = 0;
      // Timers end here, but a click goes on to the base class after it is noted.
      if (m == WM_TIMER) return TRUE;
    }
    return CUXDialog::OnWndMsg(m, w, l, r);
  }
  UXStyle::CUXStaticText label;
  UXStyle::CUXEditBox edit;
  UXStyle::CUXButton button;
  std::string trace;
};

// GetWindowRect gives screen coordinates; both corners are converted so the result can be compared
// with places in the dialog's client area.
RECT ChildRect(HWND dlg, int id) {
  RECT r;
  ::GetWindowRect(::GetDlgItem(dlg, id), &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ::ScreenToClient(dlg, &a);
  ::ScreenToClient(dlg, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DialogTest : public ::testing::Test {
 protected:
  // The idle script refers to locals of the function that set it, so it must not survive a test
  // that stopped early.
  void TearDown() override { pel_set_idle_script(nullptr); }
  skintest::SkinResources resources;
};

TEST_F(DialogTest, BorderlessWithCaptionButtonsInTheirPlaces) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  RECT w;
  page.GetWindowRect(&w);
  EXPECT_EQ(w.right - w.left, 1024);
  EXPECT_EQ(w.bottom - w.top, 600);
  EXPECT_FALSE(page.GetStyle() & (WS_BORDER | WS_DLGFRAME));
  // The buttons are 22 wide and 20 high and are placed leftwards from the right edge: 1024 - 22 =
  // 1002 for close, then 980. With a maximize button, that one takes 980 and minimize moves on to
  // 958.
  EXPECT_TRUE(SameRect(ChildRect(page.m_hWnd, UXStyle::kCloseButtonId), RECT{1002, 0, 1024, 20}));
  EXPECT_TRUE(SameRect(ChildRect(page.m_hWnd, UXStyle::kMinimizeButtonId), RECT{980, 0, 1002, 20}));
  EXPECT_EQ(::GetDlgItem(page.m_hWnd, UXStyle::kMaximizeButtonId), nullptr);
  EXPECT_NE(page.GetCloseButton(), nullptr);

  Page max(IDD_PAGE_MAX);
  ASSERT_TRUE(max.Create(IDD_PAGE_MAX));
  EXPECT_TRUE(SameRect(ChildRect(max.m_hWnd, UXStyle::kMaximizeButtonId), RECT{980, 0, 1002, 20}));
  EXPECT_TRUE(SameRect(ChildRect(max.m_hWnd, UXStyle::kMinimizeButtonId), RECT{958, 0, 980, 20}));

  Page bare;
  // Must be set before Create, which makes the caption buttons.
  bare.m_bHasCloseButton = 0;
  ASSERT_TRUE(bare.Create(IDD_PAGE));
  EXPECT_EQ(bare.GetCloseButton(), nullptr);
  EXPECT_NE(bare.GetMinimizeButton(), nullptr);
  bare.DestroyWindow();
  max.DestroyWindow();
  page.DestroyWindow();
}

// The golden trace: focus at delivery of each command and timer.
TEST_F(DialogTest, LetterFilterTimersAndEnter) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Pump();
  std::string typed;
  // The label without its underline, to compare with before and after Alt.
  const auto label_hidden = skintest::Face(page.label.m_hWnd);
  // A letter on the button: dropped (no mnemonic fires, no command).
  page.button.SetFocus();
  Pump();
  // A key press and its character are separate inputs, so the filter has to stop both.
  Key('G');
  pel_input_text(u"g");
  Pump();
  // A letter in the edit box reaches it.
  page.edit.SetFocus();
  Pump();
  Key('Q');
  pel_input_text(u"q");
  Pump();
  // A timer whose id is a letter's key code still arrives.
  page.SetTimer(70, 10);
  // Runs the clock past the 10 ms, while the edit box still has the focus; the trace expects that
  // focus.
  skintest::Advance(20);
  // Enter on the focused button: exactly one command.
  page.button.SetFocus();
  Pump();
  Key(VK_RETURN);
  // Only the q is there, so the g typed on the button did not end up in the edit box either.
  EXPECT_EQ(page.edit.GetWindowText(), CString(u"q"));
  EXPECT_EQ(skintest::Face(page.label.m_hWnd), label_hidden);
  // Alt: the labels draw their underline, and Alt+G fires the button's mnemonic.
  pel_input_key(VK_MENU, true);
  Pump();
  // G goes down while Alt is still held; that makes it a mnemonic instead of a plain letter to be
  // dropped.
  pel_input_key('G', true);
  pel_input_text(u"g");  // the presenter hands the character on as text
  Pump();
  pel_input_key('G', false);
  pel_input_key(VK_MENU, false);
  Pump();
  EXPECT_EQ(page.m_bAltPressed, 1);
  EXPECT_NE(skintest::Face(page.label.m_hWnd), label_hidden);
  const std::string want = "timer 70 focus " + std::to_string(IDC_PAGE_EDIT) + "\n" + "command " +
                           std::to_string(IDC_PAGE_BUTTON) + " focus " + std::to_string(IDC_PAGE_BUTTON) + "\n";
  // The first two lines must match exactly. The click from Alt+G is then searched for after them,
  // so the command from Enter cannot be taken for it.
  EXPECT_EQ(page.trace.substr(0, want.size()), want);
  EXPECT_NE(page.trace.find("command " + std::to_string(IDC_PAGE_BUTTON), want.size()), std::string::npos)
      << "Alt+G clicks the button: " << page.trace;
  page.DestroyWindow();
}

TEST_F(DialogTest, MaskVeilsTheDialog) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Pump();
  // A point with no control over it, so the pixel is the dialog's own white.
  const POINT empty{600, 300};
  EXPECT_EQ(skintest::PixelAt(page.m_hWnd, empty), 0xFFFFFFu);
  page.ShowMask(1);
  Pump();
  // White under black at 89/255: 255 * (1 - 89/255) = 166.
  EXPECT_EQ(skintest::PixelAt(page.m_hWnd, empty), 0xA6A6A6u);
  page.ShowMask(0);
  Pump();
  EXPECT_EQ(skintest::PixelAt(page.m_hWnd, empty), 0xFFFFFFu);
  page.DestroyWindow();
}

// What one message box showed and answered, gathered while it was still open and kept after its
// window is gone.
struct BoxRun {
  int result = 0;
  std::string seen;  // visible buttons' captions and ids, the focused one marked
  RECT box{}, ownerClient{};
  bool titleVisible = true;
  std::vector<int> masks;  // mask flags of the owners while the box is up
};

// Opens a box and, once it is up, records what it shows and answers with `answer`.
BoxRun RunBox(const CString& title, int type, CWnd* owner, std::function<void(HWND)> answer, int cover = 0,
              std::vector<UXStyle::CUXDialog*> owners = {}) {
  BoxRun run;
  bool done = false;
  // UXMessageBox does not return until the box is answered, so the inspection has to run from
  // inside its modal loop. The script is therefore set beforehand, and `done` lets it act only
  // once.
  pel_set_idle_script([&](HWND modal) {
    if (done) return false;
    done = true;
    // The ids are visited in this fixed order, so the recorded text follows the ids and not the
    // places on screen.
    for (int id : {IDOK, IDCANCEL, 4}) {
      HWND b = ::GetDlgItem(modal, id);
      if (!b || !::IsWindowVisible(b)) continue;
      char16_t text[64] = {};
      ::GetWindowTextW(b, text, 64);
      RECT r;
      ::GetWindowRect(b, &r);
      POINT p{r.left, r.top};
      ::ScreenToClient(modal, &p);
      std::u16string t(text);
      // One entry is id:caption@x,y with a star for the focus, such as "1:OK@735,220*;". Copying
      // the characters one by one to narrow ones works because the captions are plain ASCII.
      run.seen += std::to_string(id) + ":" + std::string(t.begin(), t.end()) + "@" + std::to_string(p.x) + "," +
                  std::to_string(p.y) + (::GetFocus() == b ? "*" : "") + ";";
    }
    run.titleVisible = ::IsWindowVisible(::GetDlgItem(modal, UXStyle::kMessageBoxTitleId));
    ::GetWindowRect(modal, &run.box);
    // The owner's client area is turned into screen coordinates, the same ones as the box's
    // rectangle.
    if (owner) {
      RECT c;
      ::GetClientRect(owner->m_hWnd, &c);
      POINT tl{0, 0};
      ::ClientToScreen(owner->m_hWnd, &tl);
      run.ownerClient = RECT{tl.x, tl.y, tl.x + c.right, tl.y + c.bottom};
    }
    // A mask counts only if the dialog says it is shown and its window is really visible.
    for (auto* d : owners) run.masks.push_back(d->IsMaskShown() && d->GetMask().IsWindowVisible());
    // Comes last, because the answer closes the box and the handles used above end with it.
    answer(modal);
    return true;
  });
  UXStyle::CUXMessageBoxButtons captions;
  run.result = UXStyle::UXMessageBox(title, u"Message text", captions, type, owner, cover, 18, 14, 0, 0);
  // The script refers to `run` and `done`, which end with this function.
  pel_set_idle_script(nullptr);
  return run;
}

// Sends a whole click to the button's centre; a press alone would not answer the box.
void Press(HWND modal, int id) {
  HWND b = ::GetDlgItem(modal, id);
  Mouse(b, WM_LBUTTONDOWN, skintest::Centre(b));
  Mouse(b, WM_LBUTTONUP, skintest::Centre(b));
}

TEST_F(DialogTest, MessageBoxButtonSets) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Pump();
  struct Case {
    int type;
    const char* seen;
  } cases[] = {
      {0, "1:OK@735,220*;"},
      {1, "1:OK@595,220*;2:Cancel@735,220;"},
      {4, "1:Yes@595,220*;2:No@735,220;"},
      {5, "2:Cancel@735,220;4:Retry@595,220*;"},
      {5000, "1:Return@595,220*;2:Exit@735,220;"},
      {6000, "1:Primary Action@595,220*;2:Secondary Action@735,220;"},
      {77, "1:OK@595,220*;"},  // the set of type 0, the first button in its usual place
  };
  // In type 5 Retry has id 4, so it is listed after Cancel although it stands on the left and
  // holds the focus. A single button stands at 735, but the unknown type 77 leaves its only button
  // at 595.
  for (const Case& k : cases) {
    BoxRun run = RunBox(u"Title", k.type, &page, [](HWND m) { Key(VK_ESCAPE); });
    EXPECT_EQ(run.seen, k.seen) << "type " << k.type;
    EXPECT_EQ(run.result, 1) << "Escape answers 1, type " << k.type;
  }
  // The result is not the button's id: Retry has id 4 yet answers 1, as the first button of its
  // set, and the second button answers 2.
  EXPECT_EQ(RunBox(u"T", 5, &page, [](HWND m) { Press(m, 4); }).result, 1);
  EXPECT_EQ(RunBox(u"T", 1, &page, [](HWND m) { Press(m, IDCANCEL); }).result, 2);
  EXPECT_EQ(RunBox(u"T", 1, &page, [](HWND m) { Press(m, IDOK); }).result, 1);
  EXPECT_TRUE(RunBox(u"T", 0, &page, [](HWND m) { Key(VK_ESCAPE); }).titleVisible);
  EXPECT_FALSE(RunBox(u"", 0, &page, [](HWND m) { Key(VK_ESCAPE); }).titleVisible);
  page.DestroyWindow();
}

TEST_F(DialogTest, MessageBoxLiesOverTheOwnerWhereverItStands) {
  // At 0,0 screen and client coordinates could be confused unnoticed; the shifted window brings
  // such a mix-up to light.
  for (POINT at : {POINT{0, 0}, POINT{130, 77}}) {
    Page page;
    ASSERT_TRUE(page.Create(IDD_PAGE));
    page.ShowWindow(SW_SHOW);
    ::SetWindowPos(page.m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    BoxRun banner = RunBox(u"T", 0, &page, [](HWND) { Key(VK_ESCAPE); });
    EXPECT_EQ(banner.box.left, banner.ownerClient.left);
    // The banner is 300 high on a page 600 high, so starting at 150 centres it: (600 - 300) / 2.
    EXPECT_EQ(banner.box.top, banner.ownerClient.top + 150);
    EXPECT_EQ(banner.box.right - banner.box.left, 1024);
    EXPECT_EQ(banner.box.bottom - banner.box.top, 300);
    // The last argument asks for a box that covers the owner's whole client area.
    BoxRun cover = RunBox(u"T", 0, &page, [](HWND) { Key(VK_ESCAPE); }, 1);
    EXPECT_TRUE(SameRect(cover.box, cover.ownerClient)) << at.x;
    page.DestroyWindow();
  }
}

// Alt takes Move out of the box's system menu, so the box cannot be shifted
// off the page it veils; the rest of the menu stays.
TEST_F(DialogTest, AltTakesMoveOutOfTheMessageBoxMenu) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Pump();
  std::vector<int> counts;
  std::vector<UINT> moveStates;
  RunBox(u"T", 0, &page, [&](HWND m) {
    HMENU sys = ::GetSystemMenu(m, FALSE);
    // The same menu is read before and after Alt. Should there be no menu, both lists stay empty
    // and the checks below fail, while Escape still closes the box.
    for (bool alt : {false, true}) {
      if (!sys) break;
      if (alt) Key(VK_MENU);
      counts.push_back(::GetMenuItemCount(sys));
      moveStates.push_back(::GetMenuState(sys, SC_MOVE, MF_BYCOMMAND));
    }
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(counts, (std::vector<int>{7, 6}));
  // GetMenuState answers -1 for an item that does not exist, so Move must be there at first and
  // missing afterwards.
  EXPECT_NE(moveStates.at(0), static_cast<UINT>(-1));
  EXPECT_EQ(moveStates.at(1), static_cast<UINT>(-1)) << "Move is gone";
  page.DestroyWindow();
}

TEST_F(DialogTest, OwnerChainShowsBothMasksAndHidesThemAfter) {
  Page page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Page selector(IDD_SELECTOR);
  // Links the selector to the page, so the box opened over the selector can follow the chain up to
  // both dialogs.
  selector.m_pParentWnd = &page;
  ASSERT_TRUE(selector.Create(IDD_SELECTOR, &page));
  selector.ShowWindow(SW_SHOW);
  Pump();
  page.SetBackgroundColor(0x00FF00);
  // The owner given is the selector, but the page must be veiled too; the mask flags come in the
  // order of the last list.
  BoxRun run = RunBox(u"T", 0, &selector, [](HWND) { Key(VK_ESCAPE); }, 0, {&page, &selector});
  EXPECT_EQ(run.masks, (std::vector<int>{1, 1}));
  EXPECT_FALSE(page.IsMaskShown());
  EXPECT_FALSE(selector.IsMaskShown());
  EXPECT_FALSE(page.GetMask().IsWindowVisible());
  // The box lies over the page's client area, the owner's owner.
  RECT pc;
  page.GetClientRect(&pc);
  POINT tl{0, 0};
  page.ClientToScreen(&tl);
  EXPECT_EQ(run.box.left, tl.x);
  EXPECT_EQ(run.box.top, tl.y + 150);
  selector.DestroyWindow();
  page.DestroyWindow();
}

}  // namespace
