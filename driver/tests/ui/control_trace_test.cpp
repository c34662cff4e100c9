// The edit, stepped and list families on their test page, driven by the
// window layer's headless input through the printing system's sheet: the
// order of what the controls hear and answer is the golden trace
// control_page.trace, and the page as first shown is control_page.png, the
// picture control_page_xvfb.sh finds on a real X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TzPD.h"
#include "control_page.h"
#include "test_env.h"
#include "platform/present.h"
#include "platform/utf.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"

namespace control_trace {

namespace fs = std::filesystem;
using control_page::At;
using control_page::Note;

// Filled line by line through the sink that the test installs, so it holds the lines in the order
// they were noted. As a global it outlives a run, which is why the test clears it first.
std::string g_trace;

// Fits the driver's entry point to the callback PrpSheet_CallCommonUI is given; lParam carries the
// address of the test's DOCUMENTPROPERTYHEADER.
LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) { return DrvDocumentPropertySheets(info, lParam); }

// A null pointer gives an empty string, so a box without a text can still be noted.
std::string Narrow(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(w ? w : u"", s);
  return s;
}

// The fractions go through At, so the point is in the sheet's client area. A double click is two
// plain down and up pairs at one point; no double-click message is made here.
void Click(HWND sheet, int id, double fx = 0.5, double fy = 0.5, bool twice = false) {
  const POINT p = At(sheet, id, fx, fy);
  pel_input_mouse(sheet, WM_LBUTTONDOWN, p.x, p.y);
  pel_input_mouse(sheet, WM_LBUTTONUP, p.x, p.y);
  if (twice) {
    pel_input_mouse(sheet, WM_LBUTTONDOWN, p.x, p.y);
    pel_input_mouse(sheet, WM_LBUTTONUP, p.x, p.y);
  }
}
void Key(UINT vk) {
  pel_input_key(vk, true);
  pel_input_key(vk, false);
}
// The focused edit's text replaced by typing.
void Retype(std::u16string_view text) {
  // End puts the caret behind the text, so the Backspaces eat it from the right. Eight of them
  // empty a text of up to eight characters; a longer one would keep its start.
  Key(VK_END);
  for (int i = 0; i < 8; ++i) Key(VK_BACK);
  pel_input_text(text);
}

// Read in binary so that a picture's bytes come back unchanged. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ControlTrace, MessageOrderOnTheTestPage) {
  TestRoot root;
  const std::string work = root.root() + "/..", pelprint = PEL_PELPRINT, top = PEL_SOURCE_DIR;
  const std::string bin = pelprint.substr(0, pelprint.rfind('/'));
  int rc = -1;
  // The quoted here-document mark keeps the outer shell from expanding anything in the script. Its
  // commands are joined by &&, so rc is the status of the first one that fails.
  Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" + top +
            "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin + "' '" + work +
            "' && /usr/bin/python3 '" + top + "/driver/tests/ui/xvfb/page_model.py' model.json '" + top +
            "/driver/tests/ddd/control_page.json' && /usr/bin/python3 '" + top +
            "/driver/tools/ddd/dddgen.py' model.json driver >/dev/null && cp '" + bin +
            "/pelres.res' driver/ && pel_driver_printer '" + bin + "' '" + work +
            "' 'PEL Controls' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
        &rc);
  ASSERT_EQ(rc, 0);
  const char* oldTmp = getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string keepTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", work.c_str(), 1);
  g_trace.clear();
  control_page::Sink() = [](const std::string& line) { g_trace += line + "\n"; };
  // Answers each box at once with OK, so none waits for a user, and its text takes its place in
  // the trace among the controls' messages.
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    Note("box \"" + Narrow(text) + "\"");
    return IDOK;
  });
  // The driver's module as the sheets know it: its boxes' texts come from pelres.
  std::u16string module;
  pel::utf8_to_utf16(work + "/driver/pelui.dll", module);
  HMODULE self = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(self);
  TzPD_InitModulePaths(self, module.c_str());
  std::u16string name = u"PEL Controls";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  HMODULE pages = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(pages);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  uiTabDef_UseTestTabs(control_page::kTabs, 1, pages);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES, 0);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  // The header keeps a raw pointer into the vector, so out must not be resized until the sheet has
  // closed and the result has been read.
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = static_cast<DWORD>(out.size());
  header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  const std::string picture = work + "/control_page.png", golden = std::string(PEL_UI_TESTDATA) + "/control_page.png";
  // Labels the first action of a group. The note is written when the step runs, before its action,
  // so it names the focus the previous step left behind.
  const auto step = [](const char* what, std::function<void(HWND)> f) {
    return [what, f](HWND s) {
      Note(std::string("-- ") + what + " (focus on " + control_page::Id(GetFocus()) + ")");
      f(s);
    };
  };
  // Static because the idle script's lambda captures nothing and so can reach only statics. Their
  // values outlive a run, hence the reset of next.
  static std::vector<std::function<void(HWND)>> steps;
  static size_t next;
  next = 0;
  // Clicks are posted and keys go to the focus of their moment: each step
  // is one or the other, and the queue is empty before the next begins.
  const auto click = [](int id, double fx = 0.5, double fy = 0.5, bool twice = false) {
    return [=](HWND s) { Click(s, id, fx, fy, twice); };
  };
  const auto row = [](int n, bool twice) {
    return [=](HWND s) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
      RECT list{};
      GetClientRect(GetDlgItem(page, 3008), &list);
      const LRESULT height = SendMessageW(GetDlgItem(page, 3008), LB_GETITEMHEIGHT, 0, 0);
      // The middle of row n as a fraction of the list's height: row 1 at 16 pixels a row in a list
      // 64 high gives 1.5 * 16 / 64 = 0.375. This holds only while the list is not scrolled.
      Click(s, 3008, 0.3, (n + 0.5) * static_cast<double>(height) / (list.bottom - list.top), twice);
    };
  };
  const auto type = [](std::u16string text) { return [=](HWND) { Retype(text); }; };
  const auto key = [](UINT vk) { return [=](HWND) { Key(vk); }; };
  steps = {
      [&](HWND s) {
        // Taken before any input, so the picture shows the page as first opened. A failed ASSERT
        // here leaves only this lambda; the later steps still run.
        PelFrame frame;
        ASSERT_TRUE(pel_render(s, frame));
        ASSERT_TRUE(pel_write_png(frame, picture));
      },
      step("5 copies typed, then a click into the decimal edit", click(3002)), type(u"5"), click(3006),
      step("12.34 in one decimal, Tab", type(u"12.34")), key(VK_TAB),
      step("12.3, Tab", click(3006)), type(u"12.3"), key(VK_TAB),
      step("letters in the spin box's buddy, the up arrow", click(3002)), type(u"ab"), click(3004, 0.5, 0.25),
      step("the down arrow", click(3004, 0.5, 0.75)),
      step("the reversed scroll bar's right arrow", click(UI_REVERSED_SCROLL, 0.97, 0.5)),
      step("the track bar: Right, then Page Down", click(3012, 0.02, 0.5)), key(VK_RIGHT), key(VK_NEXT),
      step("the track bar's thumb dragged 40 pixels right",
           [](HWND s) {
             HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
             HWND bar = GetDlgItem(page, 3012);
             RECT r{};
             GetClientRect(bar, &r);
             const LRESULT pos = SendMessageW(bar, TBM_GETPOS, 0, 0), top = SendMessageW(bar, TBM_GETRANGEMAX, 0, 0);
             // The thumb's centre as the bar places it.
             const double x = 11 + static_cast<double>(pos) * (r.right - 22) / static_cast<double>(top);
             // At wants a fraction, so the pixel is divided by the width again. With a bar 222
             // wide, a maximum of 10 and the thumb at 5, x is 11 + 5 * 200 / 10 = 111, which is
             // 0.5.
             const POINT from = At(s, 3012, x / r.right, 0.5);
             pel_input_mouse(s, WM_LBUTTONDOWN, from.x, from.y);
             pel_input_mouse(s, WM_MOUSEMOVE, from.x + 40, from.y);
             pel_input_mouse(s, WM_LBUTTONUP, from.x + 40, from.y);
           }),
      step("the summary list: the source's row, Down, a letter", row(1, false)), key(VK_DOWN), key('A'),
      step("a double click on the source's row", row(1, true)),
      step("the resolution's drop-down opened, its second row clicked", click(3010)),
      [](HWND s) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND combo = GetDlgItem(page, 3010);
        RECT r{};
        GetClientRect(combo, &r);
        const LRESULT height = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
        // A fraction above 1 lands below the combo, where its list has dropped down. With a combo
        // 20 high and rows of 16, (20 + 1 + 24) / 20 = 2.25 puts the click at y 45, in the middle
        // of the second row.
        const POINT p = At(s, 3010, 0.5, (r.bottom + 1 + 1.5 * static_cast<double>(height)) / r.bottom);
        pel_input_mouse(s, WM_LBUTTONDOWN, p.x, p.y);
        pel_input_mouse(s, WM_LBUTTONUP, p.x, p.y);
      },
      step("12.34 pending, Return", click(3006)), type(u"12.34"), key(VK_RETURN),
      step("12.5, Return", click(3006)), type(u"12.5"), key(VK_RETURN)};
  // Runs one step per call and answers false when none is left. The index moves on before the step
  // is called, so a step that itself leads to another idle call does not start over.
  pel_set_idle_script([](HWND modal) {
    if (next >= steps.size()) return false;
    steps[next++](modal);
    return true;
  });
  DWORD result = 0;
  // The steps run inside this call, which is why they may hold references to the test's locals. No
  // step clicks an OK button: the sheet has to close through a Return typed in the decimal edit.
  const LONG shown = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
  // All of this is undone before the next ASSERT, which would return from the test and leave the
  // hooks set for later tests. The test tabs are withdrawn before the module that holds their
  // pages is freed.
  pel_set_idle_script(nullptr);
  uiTabDef_UseTestTabs(nullptr, 0, nullptr);
  pel_set_msgbox_agent(nullptr);
  control_page::Sink() = nullptr;
  FreeLibrary(pages);
  ClosePrinter(printer);
  TzPD_ReleaseModulePaths();
  FreeLibrary(self);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_GT(shown, 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));

  const std::string trace = std::string(PEL_UI_TESTDATA) + "/control_page.trace";
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  // The new files are written before the comparisons below, which then read them back. The stream
  // is a temporary, so the trace is closed and complete by the end of its statement.
  if (update && *update == '1') {
    std::ofstream(trace) << g_trace;
    fs::copy_file(picture, golden, fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(g_trace, ReadAll(trace));
  // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the bytes of two
  // pictures.
  EXPECT_TRUE(ReadAll(picture) == ReadAll(golden)) << "the page differs from control_page.png";
  const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
  // The 5 typed in the first step must still stand after the letters typed into the same edit and
  // the spin box's one step up and one down.
  EXPECT_EQ(dm->dmCopies, 5);
  EXPECT_EQ(dm->dmDefaultSource, 4);
}

}  // namespace control_trace
