// The class library's message order: a child's reflected notification comes
// before the parent's own handler, the pump offers messages innermost window
// first, and Default() reaches the procedure the window had.
#include <gtest/gtest.h>

#include <string>

#include "classlib/button.h"
#include "classlib/cstring.h"
#include "classlib/dialog.h"
#include "platform/present.h"

namespace {

// Both window classes append tokens ending in ";" to this one log, and the tests compare it to
// prove who saw a message first. SetUp clears it as its last step, so messages sent while the
// windows are created and subclassed never show up in a test's expectation.
std::string g_log;

class LoggingParent : public CWnd {
 public:
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM, LRESULT* r) override {
    if (m == WM_COMMAND) {
      g_log += "parent:" + std::to_string(LOWORD(w)) + ";";
      *r = 0;
      return TRUE;
    }
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) g_log += "pre-parent;";
    return FALSE;
  }
};

class LoggingButton : public CButton {
 public:
  // The answer to a reflected command: true keeps it from the parent, false lets it go on.
  bool takeCommands = false;
  BOOL OnWndMsg(UINT m, WPARAM, LPARAM, LRESULT* r) override {
    if (m == OCM_COMMAND) {
      g_log += "reflected;";
      *r = 0;
      return takeCommands;
    }
    // The message is logged but answered FALSE, so the length still comes from the BUTTON's own
    // procedure.
    if (m == WM_GETTEXTLENGTH) g_log += "button-sees-gettextlength;";
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) g_log += "pre-button;";
    // Claims each message whose wParam is 'Q', key up included, though only key down is logged.
    return msg->wParam == 'Q';
  }
};

LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class ClassLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = u"ClassLibTestTop";
    // The result is not checked, because SetUp runs before each test and the class may still be
    // registered from an earlier one.
    RegisterClassExW(&wc);
    top_ = CreateWindowExW(0, u"ClassLibTestTop", u"t", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
    // For a child window the menu argument is the control id, so this 7 is the one in the tests'
    // WM_COMMAND and in "parent:7;".
    HWND b = CreateWindowExW(0, u"BUTTON", u"&Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, top_,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(parent_.SubclassWindow(top_));
    ASSERT_TRUE(button_.SubclassWindow(b));
    g_log.clear();
  }
  void TearDown() override { parent_.DestroyWindow(); }
  HWND top_ = nullptr;
  LoggingParent parent_;
  LoggingButton button_;
};

TEST_F(ClassLibTest, ReflectedNotificationComesFirstAndMayBeKept) {
  parent_.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(button_.m_hWnd));
  EXPECT_EQ(g_log, "reflected;parent:7;");
  g_log.clear();
  button_.takeCommands = true;
  parent_.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(button_.m_hWnd));
  EXPECT_EQ(g_log, "reflected;");
}

TEST_F(ClassLibTest, DefaultReachesTheOldProcedureAndObjectsDetachAtTheEnd) {
  EXPECT_EQ(button_.GetWindowText(), CString(u"&Go"));
  EXPECT_NE(g_log.find("button-sees-gettextlength;"), std::string::npos);
  EXPECT_EQ(CWnd::FromHandlePermanent(button_.m_hWnd), &button_);
  // The handle is saved because the object loses its own when the parent's destruction takes the
  // child along.
  HWND b = button_.m_hWnd;
  parent_.DestroyWindow();
  EXPECT_EQ(button_.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(b), nullptr);
}

TEST_F(ClassLibTest, PumpOffersKeysInnermostFirstAndAConsumedOneGoesNoFurther) {
  button_.SetFocus();
  pel_input_key('A', true);
  pel_input_key('A', false);
  pel_input_key('Q', true);
  pel_input_key('Q', false);
  AfxPumpMessages();
  // 'A' down passes the button and then the parent; 'Q' down stops at the button, so it adds one
  // token; the key ups add none.
  EXPECT_EQ(g_log, "pre-button;pre-parent;pre-button;");
}

// The text exchange both ways: the whole text, an empty one, a missing control.
TEST_F(ClassLibTest, TextExchange) {
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 40, 80, 20, top_,
                              reinterpret_cast<HMENU>(8), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  CString value(u"+81 3 1234 \u00e9");
  CDataExchange put(&parent_, FALSE), get(&parent_, TRUE);
  DDX_Text(&put, 8, value);
  char16_t shown[32] = {};
  GetWindowTextW(edit, shown, 32);
  EXPECT_EQ(std::u16string(shown), u"+81 3 1234 \u00e9");
  // The value still holds the phone number, so reading the empty control must overwrite it.
  SetWindowTextW(edit, u"");
  DDX_Text(&get, 8, value);
  EXPECT_TRUE(value.IsEmpty());
  SetWindowTextW(edit, u"Office");
  DDX_Text(&get, 8, value);
  EXPECT_EQ(value, u"Office");
  // No control has id 99, and the value must stay as it was.
  DDX_Text(&get, 99, value);
  EXPECT_EQ(value, u"Office");
}

TEST(CStringTest, SearchCutAndDelete) {
  CString s(u"a&&b&c");
  EXPECT_EQ(s.Find(u'&'), 1);
  EXPECT_EQ(s.Find(u'&', 3), 4);
  EXPECT_EQ(s.Find(u'&', 6), -1);
  EXPECT_EQ(s.Find(CString(u"&c")), 4);
  EXPECT_EQ(s.Mid(2, 2), CString(u"&b"));
  EXPECT_EQ(s.Left(99), s);
  EXPECT_EQ(s.Right(2), CString(u"&c"));
  // Index 4 is the last '&'; the return value is the new length, 6 - 1 = 5.
  EXPECT_EQ(s.Delete(4), 5);
  EXPECT_EQ(s, CString(u"a&&bc"));
  EXPECT_EQ(s.Delete(-1), 5);
}

}  // namespace
