// The page message layer through the printing system, on test pages of our
// own: what the controls hear and in which order, the apply and reset
// cycle, queued warnings, and a change that reaches the caller's device mode.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "test_env.h"
#include "psmem.h"
#include "uiDocMng.h"
#include "uiDsp.h"
#include "uiMsg.h"
#include "uiTabDef.h"
#include "ui_env.h"
#include "platform/present.h"
#include "platform/winmsgbox.h"

namespace {

std::string g_trace;
void Line(const std::string& s) { g_trace += s + "\n"; }

std::string Narrow(const WCHAR* w) {
  std::string s;
  while (w && *w) s.push_back(static_cast<char>(*w++));
  return s;
}

const char* Code(LPARAM lParam) {
  switch (lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
  }
  return "WM_NOTIFY";
}

// Every control of a test page but the watcher answers only its own messages.
LRESULT Watch(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*, const void*) {
  const std::string tab = "tab " + std::to_string(info->tabIndex) + " ";
  switch (message) {
    case WM_INITDIALOG: {
      Line(tab + "WM_INITDIALOG");
      // The first page queues two warnings, shown at its first erase.
      SHEETDATA* sheet = uiLParam_GetPageData(info->page);
      if (info->tabIndex == 0 && sheet && !sheet->warnings) {
        auto* w = static_cast<UIWARNINGS*>(psmem_memalloc(sizeof(UIWARNINGS), __FILE__, __LINE__));
        const char16_t* texts[2] = {u"first warning", u"second warning"};
        for (int i = 0; i < 2; ++i) {
          w->texts[i] = static_cast<WCHAR*>(psmem_memalloc(32 * sizeof(WCHAR), __FILE__, __LINE__));
          std::memcpy(w->texts[i], texts[i], (std::char_traits<char16_t>::length(texts[i]) + 1) * sizeof(WCHAR));
        }
        sheet->warnings = w;
      }
      break;
    }
    case WM_NOTIFY: {
      std::string text = tab + Code(lParam);
      if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY)
        text += " " + std::to_string(reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam);
      Line(text);
      break;
    }
    case UIM_REFRESH: {
      std::string text = tab + "2524";
      for (const WORD* id = reinterpret_cast<const WORD*>(lParam); id && *id; ++id) text += " " + std::to_string(*id);
      Line(text);
      break;
    }
    case UIM_CANCEL: Line(tab + "2527"); break;
  }
  return 0;
}

// The page keeps itself while its edit holds "x".
LRESULT Commit(UIMSGINFO* info, UINT message, WPARAM, LPARAM, const CONTROLDEF* c, const void*) {
  if (message != UIM_COMMIT) return 0;
  WCHAR text[8] = {};
  GetDlgItemTextW(info->page, c->controlId, text, 8);
  const bool refuse = text[0] == u'x' && !text[1];
  Line("tab " + std::to_string(info->tabIndex) + " 2526" + (refuse ? " refused" : ""));
  return refuse ? 1 : 0;
}

// The first page's button asks for 3 copies, the second's turns the page.
LRESULT Change(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF* c, const void*) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  const WORD item = info->tabIndex == 0 ? 12 : 7;
  const SHORT value = info->tabIndex == 0 ? 3 : TzUD_GetNumber(info->settings, info->printerData, 7) == 2 ? 1 : 2;
  // The protocol alone: the value is written as a change without rules would be.
  if (TzDM_SetItem(item, info->settings, info->printerData, 2, 2, &value) != DMITEM_OK) return 0;
  auto* ids = static_cast<WORD*>(psmem_memalloc(2 * sizeof(WORD), __FILE__, __LINE__));
  if (!ids) return 0;
  ids[0] = item;
  uiMsgInf_SetTarget(info, 1, ids, c);
  return 0;
}

const ITEMBINDING kCopies[] = {{12, 3}}, kOrientation[] = {{7, 3}};
const CONTROLDEF kTab0[] = {{UI_NO_ID, 0, nullptr, 0, Watch, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                            {3001, 1, kCopies, 6, Change, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                            {3002, 0, nullptr, 4, Commit, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
const CONTROLDEF kTab1[] = {{UI_NO_ID, 0, nullptr, 0, Watch, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                            {3001, 1, kOrientation, 6, Change, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
TABINFO g_info0{kTab0, 3, 1000, nullptr, 0}, g_info1{kTab1, 2, 2300, nullptr, 0}, g_info2{kTab1, 2, 9999, nullptr, 0};

INT_PTR Proc0(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 0); }
INT_PTR Proc1(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 1); }
INT_PTR Proc2(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 2); }
const PAGEDEF kPage0{900, Proc0, 0, UI_NO_ID, nullptr, 0}, kPage1{901, Proc1, 1, UI_NO_ID, nullptr, 0},
    kPage2{902, Proc2, 2, UI_NO_ID, nullptr, 0};
const TABDEF kDef0{0, &g_info0, &kPage0}, kDef1{1, &g_info1, &kPage1}, kDef2{2, &g_info2, &kPage2};
const TABDEF* const kTabs[] = {&kDef0, &kDef1, &kDef2};

// The sheet function the host runs: the module's, with its results noted.
LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info && info->Reason == PROPSHEETUI_REASON_SET_RESULT)
    Line("SET_RESULT " + std::to_string(reinterpret_cast<const SETRESULT_INFO*>(lParam)->Result));
  return DrvDocumentPropertySheets(info, lParam);
}

int Agent(HWND, LPCWSTR text, LPCWSTR, UINT, int scripted) {
  Line("message box \"" + Narrow(text) + "\"");
  return scripted ? scripted : IDOK;
}

void Script(std::vector<std::function<void(HWND)>> steps) {
  static std::vector<std::function<void(HWND)>> held;
  static size_t next;
  held = std::move(steps);
  next = 0;
  pel_set_idle_script([](HWND modal) {
    if (next >= held.size()) return false;
    held[next++](modal);
    return true;
  });
}

HWND Current(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
void Click(HWND sheet, int id) {
  HWND page = Current(sheet);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}
void Press(HWND sheet, int button) { SendMessageW(sheet, PSM_PRESSBUTTON, button, 0); }
void Type(HWND sheet, const char16_t* text) { SetDlgItemTextW(Current(sheet), 3002, text); }
void NextPage(HWND) {
  pel_input_key(VK_CONTROL, true);
  pel_input_key(VK_TAB, true);
  pel_input_key(VK_TAB, false);
  pel_input_key(VK_CONTROL, false);
}

struct TestPages {
  DddFixture f{"7905"};
  FixturePrinter printer{f, "PW7905.DDD", "Pages"};
  HMODULE resources = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  TestPages() {
    setenv("TMPDIR", (f.root() + "/..").c_str(), 1);
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    pel_set_msgbox_agent(Agent);
    uiTabDef_UseTestTabs(kTabs, 3, resources);
    g_trace.clear();
  }
  ~TestPages() {
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
    uiTabDef_UseTestTabs(nullptr, 0, nullptr);
    pel_set_msgbox_agent(nullptr);
    pel_set_idle_script(nullptr);
    if (resources) FreeLibrary(resources);
  }
  // The preferences sheet over the printer's device mode; its answer.
  LONG Run(std::vector<BYTE>& out) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer.handle();
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.cbOut = static_cast<DWORD>(out.size());
    header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
    DWORD result = 0;
    const LONG r = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
    pel_set_idle_script(nullptr);
    return r > 0 ? static_cast<LONG>(result) : r;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UiPageProtocol, NotificationsApplyResetAndWarnings) {
  TestPages t;
  ASSERT_TRUE(t.f.ok() && t.printer.ok() && t.resources);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES, 0);
  Script({[](HWND s) {
            PelFrame f;  // the first paint: the queued warnings follow
            pel_render(s, f);
          },
          [](HWND) {},
          [](HWND s) { Click(s, 3001); },          // 3 copies: 2524 with item 12
          [](HWND s) { Type(s, u"x"); }, NextPage,  // refused: the first page stays
          [](HWND s) { Type(s, u""); }, NextPage,   // taken: the second page
          [](HWND s) { Click(s, 3001); },           // landscape
          [](HWND s) { Press(s, PSBTN_APPLYNOW); },  // the first page applies, the third pair kept
          NextPage,                                 // the third page: a new apply cycle
          [](HWND s) { Click(s, 3001); },           // portrait, then cancelled
          [](HWND s) { SendMessageW(s, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }});
  t.Run(out);
  const std::string golden = std::string(PEL_UI_TESTDATA) + "/page_protocol.trace";
  const char* update = std::getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') std::ofstream(golden) << g_trace;
  EXPECT_EQ(g_trace, ReadAll(golden));
  // The order that matters, read from the trace itself.
  auto at = [&](const std::string& line) { return g_trace.find(line + "\n"); };
  ASSERT_NE(at("tab 0 2526 refused"), std::string::npos);
  EXPECT_LT(at("tab 0 2524 12"), at("tab 0 2526 refused"));
  EXPECT_LT(at("tab 0 2526 refused"), at("tab 1 WM_INITDIALOG"));
  EXPECT_LT(at("message box \"first warning\""), at("message box \"second warning\""));
  EXPECT_LT(at("SET_RESULT 1"), at("tab 0 PSN_APPLY 0"));
  EXPECT_LT(at("tab 1 2527"), at("tab 1 PSN_RESET"));
  EXPECT_LT(at("tab 2 2524 7"), at("tab 0 2527"));
  // Reset went back to the pair of the Apply: 3 copies, landscape.
  const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(dm->dmCopies, 3);
  EXPECT_EQ(dm->dmOrientation, 2);
}

}  // namespace

namespace {

// A change made on a page reaches the next job: the real driver's printer,
// the test pages' buttons (3 copies, landscape), OK, the device mode kept
// as the user's own, and pelprint's job header read by the PJL checker.
TEST(UiPageProtocol, AChangeOnAPageReachesTheNextJob) {
  TestRoot root;
  const std::string work = root.root() + "/..", bin = std::string(PEL_PELPRINT).substr(0, std::string(PEL_PELPRINT).rfind('/'));
  const std::string top = PEL_SOURCE_DIR;
  int rc = -1;
  // The set-up functions are bash's; popen's shell is sh.
  Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" + top +
            "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin + "' '" + work +
            "' && pel_driver_printer '" + bin + "' '" + work + "' 'PEL Trip' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
        &rc);
  ASSERT_EQ(rc, 0);
  const char* oldTmp = getenv("TMPDIR");
  const std::string keepTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", work.c_str(), 1);
  pel_set_msgbox_agent(Agent);
  std::u16string name = u"PEL Trip";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  HMODULE resources = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  uiTabDef_UseTestTabs(kTabs, 3, resources);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES, 0);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = static_cast<DWORD>(out.size());
  header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  Script({[](HWND s) { Click(s, 3001); }, NextPage, [](HWND s) { Click(s, 3001); },
          [](HWND s) { Press(s, PSBTN_OK); }});
  DWORD result = 0;
  const LONG shown = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
  pel_set_idle_script(nullptr);
  uiTabDef_UseTestTabs(nullptr, 0, nullptr);
  pel_set_msgbox_agent(nullptr);
  FreeLibrary(resources);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_GT(shown, 0);
  ASSERT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&keep), 0));
  ClosePrinter(printer);
  const std::string job = work + "/job.prn";
  Shell("LD_LIBRARY_PATH='" + bin + "' '" + PEL_PELPRINT + "' --printer 'PEL Trip' --output '" + job + "' '" + top +
            "/examples/demo.pgs' >/dev/null 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  const std::string header_text =
      Shell("/usr/bin/python3 '" + top + "/driver/tests/pjl/pjl_check.py' '" + job +
                "' | /usr/bin/python3 -c 'import json,sys; print(\"\".join(json.load(sys.stdin)[\"header\"]), end=\"\")'",
            &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_NE(header_text.find("@PJL DEFAULT COPIES = 3\n"), std::string::npos) << header_text;
  // The header names no orientation: the kept device mode carries it.
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmOrientation, 2);
}

}  // namespace
