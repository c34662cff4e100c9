// The common sheet host driven as a driver's configuration module uses it:
// the module's reasons and its pages' notifications in one trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/propsheet.h"
#include "harness.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winmodule.h"

namespace {

// A module that adds two pages and passes OK back through SET_RESULT.
struct Module {
  // Module reasons, page notifications and the tests' "-- " marks share this string, so their
  // order relative to each other is checked too.
  std::string trace;
  HMODULE pages = nullptr;
  // Makes page_proc answer PSN_KILLACTIVE with 1, which keeps the page active.
  bool vetoLeave = false;
  bool failInit = false;
  bool failResult = false;  // SET_RESULT answers a failure
  // The handle and callback are saved at INIT, because page_proc needs them later and gets no
  // PROPSHEETUI_INFO of its own.
  HANDLE sheet = nullptr;
  PFNCOMPROPSHEET callback = nullptr;
  HPROPSHEETPAGE added[2] = {};
};
// The page and sheet callbacks find their module here; run() sets it before calling the host and
// clears it afterwards.
Module* g_module = nullptr;

const char* reason_name(WORD r) {
  switch (r) {
    case PROPSHEETUI_REASON_INIT: return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
  }
  return "?";
}

const char* code_name(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
  }
  return "other";
}

INT_PTR page_proc(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  Module* m = g_module;
  if (msg == WM_INITDIALOG) {
    auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    // Only WM_INITDIALOG carries the page record, so its number (1 or 2, set in sheet_ui) is
    // stored in the window for the notifications that follow.
    SetWindowLongPtrW(h, DWLP_USER, rec->lParam);
    m->trace += "page " + std::to_string(rec->lParam) + " WM_INITDIALOG\n";
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  const int page = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
  auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  // This is 1 only for a vetoed PSN_KILLACTIVE; 0 for the other codes lets applying and cancelling
  // go ahead.
  LONG_PTR answer = n->hdr.code == PSN_KILLACTIVE && m->vetoLeave;
  m->trace += "page " + std::to_string(page) + " " + code_name(n->hdr.code);
  if (n->hdr.code == PSN_APPLY) m->trace += " " + std::to_string(n->lParam);
  if (answer) m->trace += " -> kept";
  // The line must end before the callback below, which re-enters sheet_ui through the host and
  // appends a SET_RESULT line to the same trace.
  m->trace += "\n";
  // The first page tells the host the sheet's result once OK is pressed.
  if (n->hdr.code == PSN_APPLY && n->lParam == 1 && page == 1)
    m->callback(m->sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(m->added[0]), CPSUI_OK);
  // A dialog procedure's TRUE says only that the message was handled; the sheet reads the actual
  // answer from DWLP_MSGRESULT.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The host calls this with INIT, then GET_INFO_HEADER, then SET_RESULT if a page reports one, and
// DESTROY last. A failed INIT goes straight to DESTROY. Zero or a negative answer to either of the
// first two stops the sheet from being shown.
LONG sheet_ui(PROPSHEETUI_INFO* info, LPARAM lParam) {
  Module* m = g_module;
  m->trace += std::string(reason_name(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      m->trace += info->lParamInit == lParam && info->cbSize == sizeof *info ? "\n" : " bad record\n";
      if (m->failInit) return -1;
      m->sheet = info->hComPropSheet;
      m->callback = info->pfnComPropSheet;
      const int ids[2] = {IDD_PAGE_GENERAL, IDD_PAGE_PAPER};
      for (int i = 0; i < 2; ++i) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = m->pages;
        p.pszTemplate = MAKEINTRESOURCEW(ids[i]);
        p.pfnDlgProc = page_proc;
        p.lParam = i + 1;
        m->added[i] = CreatePropertySheetPageW(&p);
        LONG_PTR r = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                           reinterpret_cast<LPARAM>(m->added[i]), 0);
        m->trace += std::string("page ") + std::to_string(i + 1) + (r ? " added\n" : " refused\n");
      }
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* hdr = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      m->trace += "\n";
      // Static because the host reads pTitle after this function has returned.
      static WCHAR title[] = u"Test Printer Printing Preferences";
      hdr->pTitle = title;
      // With no flags set the host leaves the Apply button in place, which the first test clicks,
      // and uses the title unchanged as the caption.
      hdr->Flags = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      m->trace += " " + std::to_string(r->Result) + (r->hSetResult == m->added[0] ? " from page 1\n" : "\n");
      info->Result = static_cast<ULONG_PTR>(r->Result);
      // A negative answer makes the host turn an OK into a cancel and return an error.
      return m->failResult ? -1 : 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // lParam is 1 only when the sheet ended with OK and the result was kept.
      m->trace += " " + std::to_string(lParam) + "\n";
      return 1;
  }
  return -1;
}

struct SheetRun {
  LONG answer = 0;
  DWORD result = 0;
};

// Runs the module through the host while the idle script plays one step per call. The steps
// receive the sheet's window and feed it input, since the host's call does not return until the
// sheet closes.
SheetRun run(Module& m, std::vector<std::function<void(HWND)>> steps) {
  auto lib = LoadLibraryA("compstui.dll");
  EXPECT_NE(lib, nullptr) << "compstui.so is not beside the program";
  auto common = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(lib, "CommonPropertySheetUIW"));
  EXPECT_NE(common, nullptr);
  SheetRun r;
  if (!common) return r;
  g_module = &m;
  // The idle lambda captures nothing, so it reaches the steps through statics; both are set again
  // for each run because they outlive it.
  static std::vector<std::function<void(HWND)>>* script;
  static size_t next;
  script = &steps;
  next = 0;
  pel_set_idle_script([](HWND modal) {
    if (next >= script->size()) return false;
    (*script)[next++](modal);
    return true;
  });
  r.answer = common(nullptr, sheet_ui, 42, &r.result);
  // The script points at this function's parameter, so it is removed before that goes away.
  pel_set_idle_script(nullptr);
  EXPECT_EQ(next, steps.size()) << "the sheet ended before its script did";
  g_module = nullptr;
  FreeLibrary(lib);
  return r;
}

// Only presses the keys, so Ctrl is still down when Tab arrives; release() lets them go in the
// order given.
void keys(std::initializer_list<UINT> down) {
  for (UINT k : down) pel_input_key(k, true);
}
void release(std::initializer_list<UINT> up) {
  for (UINT k : up) pel_input_key(k, false);
}
void click(HWND sheet, int id) {
  RECT r, d;
  GetWindowRect(GetDlgItem(sheet, id), &r);
  GetWindowRect(sheet, &d);
  // The centre of the control, measured from the sheet window's top left corner: a button from 300
  // to 380 in a sheet whose left edge is at 100 gives x = 340 - 100 = 240.
  int x = (r.left + r.right) / 2 - d.left, y = (r.top + r.bottom) / 2 - d.top;
  pel_input_mouse(sheet, WM_LBUTTONDOWN, x, y);
  pel_input_mouse(sheet, WM_LBUTTONUP, x, y);
}

TEST(CommonPropertySheet, ReasonsAndNotificationsInOrder) {
  peltest::Harness t("propsheet.rc");
  Module m;
  m.pages = t.module();
  SheetRun r = run(m, {[&](HWND s) {
                    WCHAR caption[64] = {};
                    GetWindowTextW(s, caption, 64);
                    EXPECT_EQ(std::u16string(caption), u"Test Printer Printing Preferences");
                    m.trace += "-- Ctrl+Tab, page 1 keeps itself\n";
                    m.vetoLeave = true;
                    keys({VK_CONTROL, VK_TAB});
                  },
                  [&](HWND) {
                    release({VK_TAB, VK_CONTROL});
                    // The veto is lifted in a step of its own, after the one that pressed the
                    // keys, so that the first Ctrl+Tab meets it and the second does not.
                    m.vetoLeave = false;
                  },
                  [&](HWND) {
                    m.trace += "-- Ctrl+Tab\n";
                    keys({VK_CONTROL, VK_TAB});
                  },
                  [&](HWND s) {
                    release({VK_TAB, VK_CONTROL});
                    m.trace += "-- Apply\n";
                    // PSM_CHANGED marks the current page as changed, which enables the Apply
                    // button for the click in the next step.
                    SendMessageW(s, PSM_CHANGED, static_cast<WPARAM>(
                                                     SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0)), 0);
                  },
                  [&](HWND s) { click(s, ID_APPLY_NOW); },
                  [&](HWND) {
                    m.trace += "-- OK\n";
                    keys({VK_RETURN});
                    release({VK_RETURN});
                  }});
  // Cancel also returns 1, so only the result tells OK from Cancel.
  EXPECT_EQ(r.answer, 1);
  EXPECT_EQ(r.result, static_cast<DWORD>(CPSUI_OK));
  std::string golden = std::string(PEL_COMPSTUI_TESTDATA) + "/compstui.trace";
  // When updating, the file is written first, so the comparison below reads back the new trace.
  if (peltest::updating_golden()) peltest::write_file(golden, m.trace);
  EXPECT_EQ(m.trace, peltest::read_file(golden));
}

TEST(CommonPropertySheet, CancelAndFailedSetUp) {
  struct Case {
    const char* what;
    bool failInit;
    std::vector<std::function<void(HWND)>> steps;
    LONG answer;
    DWORD result;
    std::string trace;
  };
  const std::vector<Case> cases{
      {"Cancel resets the page and ends with CPSUI_CANCEL",
       false,
       {[](HWND s) { click(s, IDCANCEL); }},
       1,
       static_cast<DWORD>(CPSUI_CANCEL),
       "INIT\npage 1 added\npage 2 added\nGET_INFO_HEADER\npage 1 WM_INITDIALOG\npage 1 PSN_SETACTIVE\n"
       "page 1 PSN_QUERYCANCEL\npage 1 PSN_RESET\nDESTROY 0\n"},
      {"a set-up that fails is destroyed and shows nothing",
       true,
       {},
       ERR_CPSUI_GETLASTERROR,
       static_cast<DWORD>(CPSUI_CANCEL),
       "INIT\nDESTROY 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peltest::Harness t("propsheet.rc");
    Module m;
    m.pages = t.module();
    m.failInit = c.failInit;
    SheetRun r = run(m, c.steps);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(m.trace, c.trace);
  }
}

TEST(CommonPropertySheet, RefusesAMissingFunction) {
  auto lib = LoadLibraryA("compstui.dll");
  ASSERT_NE(lib, nullptr);
  auto common = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(lib, "CommonPropertySheetUIW"));
  ASSERT_NE(common, nullptr);
  // A start value of 99 shows that the host writes CPSUI_CANCEL even when it refuses the call.
  DWORD result = 99;
  EXPECT_EQ(common(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  FreeLibrary(lib);
}

// A module that could not keep the result of OK fails the sheet.
TEST(CommonPropertySheet, AResultTheModuleCouldNotKeepIsAFailure) {
  peltest::Harness t("propsheet.rc");
  Module m;
  m.pages = t.module();
  // On OK, page 1 reports its result, sheet_ui answers -1 and the host notes it as not kept. The
  // sheet therefore ends with CPSUI_CANCEL, a negative answer and DESTROY 0, although OK was
  // pressed.
  m.failResult = true;
  SheetRun r = run(m, {[&](HWND) {
    keys({VK_RETURN});
    release({VK_RETURN});
  }});
  EXPECT_LT(r.answer, 0);
  EXPECT_EQ(r.result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_NE(m.trace.find("DESTROY 0\n"), std::string::npos) << m.trace;
}

}  // namespace
