// The copies typed into a test page's edit with its spin box reach the next
// job: the real driver's printer, the sheet run through the printing system,
// OK, the device mode kept as the user's own, and pelprint's PJL header.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "SettingsBlocks.h"
#include "test_env.h"
#include "uiCtEdit.h"
#include "uiDsp.h"
#include "uiMsg.h"
#include "uiTabDef.h"
#include "platform/present.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"

namespace copies_trip {

NUMBERFORMAT g_whole{0, 0};
EDITDEF g_copiesEdit{UI_EDIT_NUMERIC, 3, nullptr, &g_whole, 0xFFFF};
// The control row takes the address of this cell, not of the EDITDEF itself, so the pointer has to
// stay in static storage.
EDITDEF* g_copiesCell = &g_copiesEdit;
const INT kNotScaled = 0;
// The edit and the spin row bind the same item, so both work on one stored number.
const ITEMBINDING kCopies[] = {{12, 3}};
const CONTROLDEF kControls[] = {{3002, 1, kCopies, 4, nullptr, &g_copiesCell, UI_NO_ID, UI_NO_ID, nullptr},
                                {3004, 1, kCopies, 9, nullptr, &kNotScaled, UI_NO_ID, UI_NO_ID, nullptr}};
TABINFO g_tab{kControls, 2, 0, nullptr, 0};
INT_PTR PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, 0); }
const PAGEDEF kPage{904, PageProc, 0, UI_NO_ID, nullptr, 0};
const TABDEF kDef{0, &g_tab, &kPage};
const TABDEF* const kTabs[] = {&kDef};

LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam) { return DrvDocumentPropertySheets(info, lParam); }

int g_boxes = 0;
std::u16string g_shown;
HWND Current(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

TEST(CopiesTrip, TypedCopiesReachTheNextJob) {
  TestRoot root;
  // The files go beside the test root, in its parent folder, which is also made TMPDIR further
  // down.
  const std::string work = root.root() + "/..", pelprint = PEL_PELPRINT, top = PEL_SOURCE_DIR;
  const std::string bin = pelprint.substr(0, pelprint.rfind('/'));
  int rc = -1;
  Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" + top +
            "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin + "' '" + work +
            "' && pel_driver_printer '" + bin + "' '" + work + "' 'PEL Copies' FILE: >/dev/null 2>&1\nPEL_SETUP\n",
        &rc);
  ASSERT_EQ(rc, 0);
  const char* oldTmp = getenv("TMPDIR");
  // The text is copied because setenv may invalidate what getenv returned; oldTmp itself is later
  // tested for null alone.
  const std::string keepTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", work.c_str(), 1);
  g_boxes = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) {
    ++g_boxes;
    return IDOK;
  });
  std::u16string name = u"PEL Copies";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  HMODULE pages = LoadLibraryExA(PEL_UI_TESTPAGES, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(pages);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  // The tabs' dialog templates come from `pages`, so the tabs are taken out again before
  // FreeLibrary.
  uiTabDef_UseTestTabs(kTabs, 1, pages);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES, 0);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  // The header points into the vector's storage, so `out` must not be resized until the sheet has
  // returned.
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = static_cast<DWORD>(out.size());
  header.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  // Static, because the idle script below captures nothing; `next` is therefore reset by hand.
  static std::vector<std::function<void(HWND)>> steps;
  static size_t next;
  next = 0;
  // The first step records the number shown and types 7 over it, the second presses OK.
  steps = {[](HWND s) {
             WCHAR text[8] = {};
             GetDlgItemTextW(Current(s), 3002, text, 8);
             g_shown = text;
             SetDlgItemTextW(Current(s), 3002, u"7");
           },
           [](HWND s) { SendMessageW(s, PSM_PRESSBUTTON, PSBTN_OK, 0); }};
  // The index moves on before the step runs, so a modal loop entered from within a step would go
  // on with the following one. False says that nothing is left to do.
  pel_set_idle_script([](HWND modal) {
    if (next >= steps.size()) return false;
    steps[next++](modal);
    return true;
  });
  DWORD result = 0;
  const LONG shown = PrpSheet_CallCommonUI(nullptr, Sheets, reinterpret_cast<LPARAM>(&header), &result);
  // The hooks, tabs and TMPDIR are put back before the first ASSERT on the result, since a failing
  // ASSERT leaves the function at once.
  pel_set_idle_script(nullptr);
  uiTabDef_UseTestTabs(nullptr, 0, nullptr);
  pel_set_msgbox_agent(nullptr);
  FreeLibrary(pages);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_GT(shown, 0);
  ASSERT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(g_shown, u"1");  // the stored copies were shown
  EXPECT_EQ(g_boxes, 0);     // 7 lies in the model's range: no refusal
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmCopies, 7);
  // Level 9 holds the user's own default device mode. The structure merely points at `out`, which
  // must live through the call.
  PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&keep), 0));
  ClosePrinter(printer);
  const std::string job = work + "/job.prn";
  // pelprint runs as its own process, so the 7 can reach it through the stored device mode but not
  // through this process's memory.
  Shell("LD_LIBRARY_PATH='" + bin + "' '" + pelprint + "' --printer 'PEL Copies' --output '" + job + "' '" + top +
            "/examples/demo.pgs' >/dev/null 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  const std::string text =
      Shell("/usr/bin/python3 '" + top + "/driver/tests/pjl/pjl_check.py' '" + job +
                "' | /usr/bin/python3 -c 'import json,sys; print(\"\".join(json.load(sys.stdin)[\"header\"]), end=\"\")'",
            &rc);
  ASSERT_EQ(rc, 0);
  // The newline belongs to the match: without it 70 copies would pass as well.
  EXPECT_NE(text.find("@PJL DEFAULT COPIES = 7\n"), std::string::npos) << text;
}

}  // namespace copies_trip
