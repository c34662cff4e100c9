// One fixed script over a skinned page, its trace (each message with the
// focus at delivery) compared with the golden trace skin.trace.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/skintest.h"
#include "platform/present.h"
#include "skin_harness.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxeditbox.h"
#include "uxhyperlink.h"
#include "uxradiobutton.h"
#include "uxstatictext.h"

namespace {

using skintest::Key;
using skintest::Mouse;
using skintest::Pump;

// The three radios take kRadio + i, that is 312 to 314, so the check box starts at 315; the last
// button uses 316. These ids appear in the golden trace, so changing one changes the trace.
constexpr int kPicture = 310, kLink = 311, kRadio = 312, kKeep = 315;

// Page under test. The label, edit box and button come from the template through DDX; the other
// controls are created in OnInitDialog and subclassed there. OnWndMsg writes the messages of
// interest into trace, between the notes that the script adds.
class ScriptPage : public UXStyle::CUXDialog {
 public:
  ScriptPage() : CUXDialog(IDD_PAGE) {}
  // Takes the rectangle as edges and converts it to the width and height CreateWindowExW wants;
  // the id travels in the menu parameter, as for any child window.
  HWND make(const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
  }
  BOOL OnInitDialog() override {
    picture.SubclassWindow(make(u"BUTTON", u"", BS_OWNERDRAW | WS_TABSTOP, RECT{400, 40, 440, 70}, kPicture));
    picture.SetBitmaps(IDB_PIC_NORMAL, IDB_PIC_PRESSED, 0, IDB_PIC_HOVER, 0);
    link.SubclassWindow(make(u"STATIC", u"Help", WS_TABSTOP, RECT{400, 90, 480, 116}, kLink));
    const char16_t* names[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
      // WS_GROUP and WS_TABSTOP go to the first radio alone, so the three form one group. With i =
      // 2 the rectangle runs from 190 to 214, just above the check box at 220.
      radio[i].SubclassWindow(make(u"BUTTON", names[i], BS_AUTORADIOBUTTON | (i ? 0u : WS_GROUP | WS_TABSTOP),
                                   RECT{400, 130 + 30 * i, 520, 154 + 30 * i}, kRadio + i));
      radio[i].SetMarkImages(this);
    }
    keep.SubclassWindow(make(u"BUTTON", u"Keep", BS_AUTOCHECKBOX, RECT{400, 220, 520, 244}, kKeep));
    // WS_GROUP here ends the group that the first radio opened; created last, this button also
    // follows the radios in tab order, which the Shift+Tab step relies on.
    last.SubclassWindow(make(u"BUTTON", u"Last", WS_GROUP | WS_TABSTOP, RECT{400, 260, 500, 290}, 316));
    return CUXDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_PAGE_LABEL, label);
    DDX_Control(dx, IDC_PAGE_EDIT, edit);
    DDX_Control(dx, IDC_PAGE_BUTTON, button);
  }
  void Note(const std::string& what) { trace += what + "\n"; }
  // Names four kinds of message and passes the rest on without a note. An extra kind logged here
  // would alter the golden trace.
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    std::string name;
    if (m == WM_TIMER) name = "WM_TIMER";
    else if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) name = "WM_COMMAND";
    else if (m == WM_NULL) name = "WM_NULL";
    else if (m == UXStyle::kLinkSpaceMessage) name = "1234";
    if (!name.empty()) {
      // Read before the base class handles the message, so the note shows the focus at delivery
      // and not where the handler moved it; 0 stands for no focus.
      HWND f = ::GetFocus();
      Note(name + " " + std::to_string(LOWORD(w)) + " focus " + std::to_string(f ? ::GetDlgCtrlID(f) : 0));
      // Killed at its first tick and not passed on: the script advances the clock by 20 with a
      // period of 10, so a running timer could be noted twice.
      if (m == WM_TIMER) {
        KillTimer(w);
        return TRUE;
      }
    }
    return CUXDialog::OnWndMsg(m, w, l, r);
  }
  // One digit per radio, then the check box: "010 keep 1" means the second radio and the box are
  // checked.
  std::string Checks() {
    std::string s;
    for (auto& r : radio) s += std::to_string(r.GetCheck());
    return s + " keep " + std::to_string(keep.GetCheck());
  }
  UXStyle::CUXStaticText label;
  UXStyle::CUXEditBox edit;
  UXStyle::CUXButton button, last;
  UXStyle::CUXButtonImage picture;
  UXStyle::CUXHyperLink link;
  UXStyle::CUXRadioButton radio[3];
  UXStyle::CUXCheckBox keep;
  std::string trace;
};

TEST(SkinTrace, GoldenScript) {
  skintest::SkinResources resources;
  ScriptPage page;
  ASSERT_TRUE(page.Create(IDD_PAGE));
  page.ShowWindow(SW_SHOW);
  Pump();
  auto face = [&] { return skintest::Face(page.label.m_hWnd); };
  // The label before Alt was pressed; both "label underlined" notes compare with this picture.
  const auto plain = face();
  page.Note("label underlined: " + std::string(face() != plain ? "yes" : "no"));
  page.Note("step: letters on the button");
  page.button.SetFocus();
  Pump();
  // The key and the character it types are fed separately, so both are needed to imitate typing a
  // letter.
  Key('G');
  pel_input_text(u"g");
  Pump();
  page.Note("step: letters in the edit box");
  page.edit.SetFocus();
  Pump();
  Key('Q');
  pel_input_text(u"q");
  Pump();
  page.Note("edit text: " + std::string(page.edit.GetWindowText() == CString(u"q") ? "q" : "?"));
  page.Note("step: a timer with id 70");
  page.SetTimer(70, 10);
  skintest::Advance(20);
  page.Note("step: Enter on the button");
  page.button.SetFocus();
  Pump();
  Key(VK_RETURN);
  page.Note("step: a click released outside the picture button");
  HWND pic = page.picture.m_hWnd;
  Mouse(pic, WM_MOUSEMOVE, skintest::Centre(pic));
  Mouse(pic, WM_LBUTTONDOWN, skintest::Centre(pic));
  // Client coordinates of the picture button: x = -60 is left of it, so the release falls outside.
  Mouse(pic, WM_MOUSEMOVE, POINT{-60, 10});
  Mouse(pic, WM_LBUTTONUP, POINT{-60, 10});
  page.Note("step: space on the link");
  page.link.SetFocus();
  Pump();
  Key(VK_SPACE);
  page.Note("step: the check box, then the second radio");
  Mouse(page.keep.m_hWnd, WM_LBUTTONDOWN, POINT{11, 8});
  Mouse(page.keep.m_hWnd, WM_LBUTTONUP, POINT{11, 8});
  Mouse(page.radio[1].m_hWnd, WM_LBUTTONDOWN, POINT{11, 8});
  Mouse(page.radio[1].m_hWnd, WM_LBUTTONUP, POINT{11, 8});
  page.Note("checks: " + page.Checks());
  page.Note("step: Shift+Tab back into the group");
  // Clears the marks left by the step before, so that Shift+Tab enters a group with no checked
  // radio; the note records where the focus lands and whether that checks a radio.
  for (auto& r : page.radio) r.SetCheck(0);
  page.last.SetFocus();
  Pump();
  // Shift stays down around the Tab key and is released afterwards, or the later steps would run
  // with it held.
  pel_input_key(VK_SHIFT, true);
  Key(VK_TAB);
  pel_input_key(VK_SHIFT, false);
  Pump();
  HWND f = ::GetFocus();
  page.Note("focus " + std::to_string(f ? ::GetDlgCtrlID(f) : 0) + " checks: " + page.Checks());
  page.Note("step: Alt");
  pel_input_key(VK_MENU, true);
  Pump();
  pel_input_key(VK_MENU, false);
  Pump();
  page.Note("label underlined: " + std::string(face() != plain ? "yes" : "no"));
  page.DestroyWindow();

  const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/skin.trace";
  // With PEL_UPDATE_GOLDEN starting with "1" the golden file is rewritten first. The temporary
  // stream closes at the end of the statement, so the comparison below reads the complete new
  // file.
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(golden) << page.trace;
  EXPECT_EQ(page.trace, skintest::slurp(golden));
}

}  // namespace
