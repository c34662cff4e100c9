// Menus and accelerator tables from a compiled resource script.
#include "harness.h"

namespace {

// Loads a menu and an accelerator table from the harness module's resources and checks them
// through the public calls. The menu tests read items by position and by command, change their
// state, and confirm that handles stop working once destroyed. The accelerator test feeds key
// messages to TranslateAcceleratorW and collects the resulting WM_COMMAND messages through this
// pointer, which is set only while its local vector is alive.
std::vector<std::pair<WPARAM, LPARAM>>* g_commands = nullptr;

// Records the raw parameters and still passes the message on, so the window otherwise behaves like
// a default one.
LRESULT command_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && g_commands) g_commands->emplace_back(wParam, lParam);
  return DefWindowProcW(h, msg, wParam, lParam);
}

struct Menus : ::testing::Test {
  peltest::Harness h;
};

TEST_F(Menus, LoadsTheCompiledMenu) {
  HMENU bar = LoadMenuW(h.module(), MAKEINTRESOURCEW(1));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a pop-up
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 200u);
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);  // separator
  EXPECT_EQ(GetMenuItemID(file, 2), 201u);
  EXPECT_EQ(GetMenuItemID(file, 3), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(file, 0), nullptr);
  WCHAR text[32];
  // Command 201 sits in the pop-up, not in the bar: a lookup by command searches submenus too. The
  // count of 5 includes the ampersand.
  EXPECT_EQ(GetMenuStringW(bar, 201, text, 32, MF_BYCOMMAND), 5);
  EXPECT_EQ(std::u16string(text), u"E&xit");
  EXPECT_EQ(GetMenuStringW(bar, 0, text, 4, MF_BYPOSITION), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(text), u"&Fi");
  EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND), MF_GRAYED);
  // For a pop-up the state holds the number of its items in the high byte, here 3, and the flags
  // in the low byte.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (3u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
  // Returns the state before the change, hence 0 although the item is checked afterwards.
  EXPECT_EQ(CheckMenuItem(bar, 200, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), MF_CHECKED);
  // MF_ENABLED is zero, so passing MF_BYCOMMAND alone enables the item; the result is again the
  // former state.
  EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND), 0u);
  EXPECT_TRUE(DestroyMenu(bar));
  // The pop-up went with its bar: both handles are refused now.
  EXPECT_FALSE(IsMenu(file));
  EXPECT_EQ(GetMenuItemCount(file), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(Menus, MissingResourcesFail) {
  EXPECT_EQ(LoadMenuW(h.module(), MAKEINTRESOURCEW(77)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadAcceleratorsW(h.module(), MAKEINTRESOURCEW(77)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // The address of an ordinary object is no menu handle, and the call has to report that as -1.
  EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(&h)), -1);
  EXPECT_FALSE(DestroyAcceleratorTable(reinterpret_cast<HACCEL>(&h)));
}

// Which key messages the table turns into commands ("^P", 200 and
// VK_F4, 201, VIRTKEY, ALT).
TEST_F(Menus, AcceleratorAnswerTable) {
  HACCEL table = LoadAcceleratorsW(h.module(), MAKEINTRESOURCEW(1));
  ASSERT_NE(table, nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = command_proc;
  wc.lpszClassName = u"PelAccelTarget";
  RegisterClassExW(&wc);
  HWND target = CreateWindowExW(0, u"PelAccelTarget", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  struct Case {
    UINT message;
    WPARAM key;
    bool alt, ctrl;
    int command;  // 0: not translated
  };
  // Character entries compare the typed character: Ctrl+P arrives as 0x10, which is 'P' (0x50)
  // with only its low five bits kept. Virtual-key entries compare the key and the modifiers held.
  const Case cases[] = {
      {WM_CHAR, 0x10, false, true, 200},        // Ctrl+P as typed
      {WM_CHAR, 'P', false, false, 0},          // plain P
      {WM_KEYDOWN, 'P', false, true, 0},        // a character entry ignores key-downs
      {WM_SYSKEYDOWN, VK_F4, true, false, 201}, // Alt+F4
      {WM_KEYDOWN, VK_F4, false, false, 0},     // F4 without Alt
      {WM_KEYDOWN, VK_F4, true, true, 0},       // Ctrl+Alt+F4: modifiers must match exactly
      {WM_KEYUP, VK_F4, true, false, 0},        // releases never translate
  };
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  g_commands = &commands;
  for (const auto& c : cases) {
    commands.clear();
    // Modifiers are not part of the message, so they are pressed for real around the call and
    // released afterwards; a key left down would spoil the next case.
    if (c.alt) pel_input_key(VK_MENU, true);
    if (c.ctrl) pel_input_key(VK_CONTROL, true);
    MSG m{target, c.message, c.key, 0, 0, {0, 0}};
    int translated = TranslateAcceleratorW(target, table, &m);
    if (c.ctrl) pel_input_key(VK_CONTROL, false);
    if (c.alt) pel_input_key(VK_MENU, false);
    h.Pump();
    SCOPED_TRACE(::testing::Message() << "message " << c.message << " key " << c.key);
    EXPECT_EQ(translated, c.command ? 1 : 0);
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u);
      // The high word 1 marks a command that came from an accelerator, and lParam is 0 because no
      // control sent it.
      EXPECT_EQ(commands[0].first, MAKEWPARAM(static_cast<WORD>(c.command), 1));
      EXPECT_EQ(commands[0].second, 0);
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
  // Cleared before the vector goes out of scope and before the target window is destroyed.
  g_commands = nullptr;
  MSG m{target, WM_CHAR, 0x10, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorW(nullptr, table, &m), 0);
  DestroyWindow(target);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The target window is gone as well, yet the error checked is the one for the table.
  EXPECT_EQ(TranslateAcceleratorW(target, table, &m), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ACCEL_HANDLE);
}

}  // namespace
