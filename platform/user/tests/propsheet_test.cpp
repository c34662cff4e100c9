// Property sheets driven as a person would: the pages' notifications, in
// order, against a recorded trace, and the sheet's pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../tests/data/propsheet.h"
#include "harness.h"
#include "platform/prsht.h"
#include "platform/tabcontrol.h"

namespace {

// What the pages saw and how they answer.
struct Pages {
  // One line for each event, compared as a whole, so a missing, extra or reordered notification
  // fails the test.
  std::string trace;
  bool vetoLeave = false;       // PSN_KILLACTIVE keeps the page
  int invalidOnApply = -1;      // this page answers PSNRET_INVALID to PSN_APPLY
  const PROPSHEETPAGEW* caller = nullptr;  // the record the test handed over
  // Added to the dwFlags of both page records, for example PSP_HASHELP.
  DWORD pageFlags = 0;
};
// page_proc uses this without a null check, so run_sheet sets it before the sheet exists and
// clears it only after the sheet has ended.
Pages* g_pages = nullptr;

const char* code_name(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_HELP: return "PSN_HELP";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
  }
  // A code not listed still leaves a line in the trace, so an unexpected notification cannot pass
  // unnoticed.
  return "other";
}

// Each page stores its number in DWLP_USER at WM_INITDIALOG, and later messages read it back from
// there. This lets both pages share one procedure and still be told apart in the trace.
INT_PTR page_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetWindowLongPtrW(h, DWLP_USER, rec->lParam);
    // The page gets the sheet's copy of its record, not the caller's.
    bool copy = g_pages->caller && rec != g_pages->caller && rec != g_pages->caller + 1;
    g_pages->trace += "page " + std::to_string(rec->lParam) + " WM_INITDIALOG" + (copy ? " copy" : " caller's") + "\n";
    return TRUE;
  }
  const int page = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
  if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // The sheet enables Apply only when a page reports a change, so any edit on the page is passed
    // on.
    SendMessageW(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  LONG_PTR answer = 0;
  if (n->hdr.code == PSN_KILLACTIVE) answer = g_pages->vetoLeave;
  if (n->hdr.code == PSN_APPLY && page == g_pages->invalidOnApply) answer = PSNRET_INVALID;
  g_pages->trace += "page " + std::to_string(page) + " " + code_name(n->hdr.code);
  // For PSN_APPLY, lParam tells OK (1) from Apply (0), so the trace records which button was used.
  if (n->hdr.code == PSN_APPLY) g_pages->trace += " " + std::to_string(n->lParam);
  if (answer) g_pages->trace += " -> " + std::to_string(answer);
  g_pages->trace += "\n";
  // Returning TRUE only says that the message was handled; the sheet reads the real answer from
  // DWLP_MSGRESULT. It is written even when 0, so that an earlier veto is not left standing.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The number travels in the record's lParam and reaches page_proc through WM_INITDIALOG. dwSize
// covers the plain record here; a caller that appends data has to raise it.
PROPSHEETPAGEW page_record(HMODULE module, int id, int number) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  p.hInstance = module;
  p.pszTemplate = MAKEINTRESOURCEW(id);
  p.pfnDlgProc = page_proc;
  p.lParam = number;
  return p;
}

// Press and release are separate so that a script can hold Ctrl down from one step to the next.
void key_down(UINT vk) { pel_input_key(vk, true); }
void key_up(UINT vk) { pel_input_key(vk, false); }
// Presses and releases at the centre of the button, turned from screen into sheet coordinates.
void click(HWND sheet, int id) {
  RECT r, d;
  GetWindowRect(GetDlgItem(sheet, id), &r);
  GetWindowRect(sheet, &d);
  int x = (r.left + r.right) / 2 - d.left, y = (r.top + r.bottom) / 2 - d.top;
  pel_input_mouse(sheet, WM_LBUTTONDOWN, x, y);
  pel_input_mouse(sheet, WM_LBUTTONUP, x, y);
}

// Compares the sheet's picture with DATA/NAME (written when updating).
void expect_picture(HWND sheet, const std::string& dir, const std::string& name) {
  PelFrame f;
  ASSERT_TRUE(pel_render(sheet, f));
  std::string mine = dir + "/" + name;
  ASSERT_TRUE(pel_write_png(f, mine));
  std::string golden = std::string(PEL_USER_TESTDATA) + "/" + name;
  // When updating, the new picture becomes the golden one and the comparisons are skipped.
  if (peltest::updating_golden()) {
    peltest::write_file(golden, peltest::read_file(mine));
    return;
  }
  // The files are compared byte for byte, so a change in how the PNG is encoded fails here even if
  // the pixels are the same.
  EXPECT_EQ(peltest::read_file(mine), peltest::read_file(golden)) << name << " differs from the golden PNG";
  PelFrame back;
  // Decoding the file and comparing it with the frame checks the PNG writer itself, which equal
  // files alone would not.
  ASSERT_TRUE(peltest::decode_png(mine, back));
  EXPECT_EQ(back.pixels, f.pixels);
}

// Runs a two-page sheet; each idle call of the modal loop runs the next step.
INT_PTR run_sheet(peltest::Harness& t, Pages& pages, std::vector<std::function<void(HWND)>> steps,
                  DWORD flags = 0) {
  g_pages = &pages;
  PROPSHEETPAGEW recs[2] = {page_record(t.module(), IDD_PAGE_GENERAL, 1), page_record(t.module(), IDD_PAGE_PAPER, 2)};
  for (auto& r : recs) r.dwFlags |= pages.pageFlags;
  // Lets page_proc see whether a page was handed one of these two records or a copy.
  pages.caller = recs;
  PROPSHEETHEADERW hdr{};
  hdr.dwSize = sizeof hdr;
  // PSH_PROPSHEETPAGE says that the header points at an array of records and not at page handles.
  hdr.dwFlags = PSH_PROPSHEETPAGE | flags;
  hdr.pszCaption = u"Test Printer Printing Preferences";
  hdr.nPages = 2;
  hdr.ppsp = recs;
  // The idle lambda captures nothing, so it reaches the steps through statics, which are set anew
  // on each run. The vector they point to lives until PropertySheetW returns.
  static std::vector<std::function<void(HWND)>>* script;
  static size_t next;
  script = &steps;
  next = 0;
  pel_set_idle_script([](HWND modal) {
    // The index moves on before a step runs, so a step that makes the loop idle again gets the
    // next step and not itself.
    if (next >= script->size()) return false;
    (*script)[next++](modal);
    return true;
  });
  INT_PTR r = PropertySheetW(&hdr);
  pel_set_idle_script(nullptr);
  // A sheet that closes early would leave the remaining steps, and the checks inside them,
  // silently unrun.
  EXPECT_EQ(next, steps.size()) << "the sheet ended before its script did";
  g_pages = nullptr;
  return r;
}

TEST(PropertySheet, NotificationOrderAndPictures) {
  peltest::Harness t("propsheet.rc");
  Pages pages;
  const std::string dir = t.dir();
  INT_PTR r = run_sheet(t, pages,
                        {[&](HWND s) {
                           expect_picture(s, dir, "propsheet-1.png");
                           pages.trace += "-- Ctrl+Tab, page 1 keeps itself\n";
                           // The veto is set before the keys go in, because page_proc reads it
                           // when PSN_KILLACTIVE arrives.
                           pages.vetoLeave = true;
                           key_down(VK_CONTROL), key_down(VK_TAB);
                         },
                         [&](HWND) { key_up(VK_TAB), key_up(VK_CONTROL); },
                         [&](HWND) {
                           pages.trace += "-- Ctrl+Tab\n";
                           pages.vetoLeave = false;
                           key_down(VK_CONTROL), key_down(VK_TAB);
                         },
                         [&](HWND) { key_up(VK_TAB), key_up(VK_CONTROL); },
                         [&](HWND s) {
                           expect_picture(s, dir, "propsheet-2.png");
                           pages.trace += "-- typing makes Apply usable\n";
                           // Checked before typing; the next step finds the button enabled, once
                           // the edit's EN_CHANGE has gone through page_proc to the sheet.
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
                           pel_input_text(u"3");
                         },
                         [&](HWND s) {
                           EXPECT_TRUE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
                           pages.trace += "-- Apply\n";
                           click(s, ID_APPLY_NOW);
                         },
                         [&](HWND s) {
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
                           pages.trace += "-- Return\n";
                           // Return acts as OK, so the sheet ends and PropertySheetW answers 1.
                           key_down(VK_RETURN), key_up(VK_RETURN);
                         }});
  EXPECT_EQ(r, 1);
  std::string golden = std::string(PEL_USER_TESTDATA) + "/propsheet.trace";
  // When updating, the trace is written first, so the comparison that follows reads back the same
  // text.
  if (peltest::updating_golden()) peltest::write_file(golden, pages.trace);
  EXPECT_EQ(pages.trace, peltest::read_file(golden));
}

// How the sheet ends, and what each page hears on the way.
TEST(PropertySheet, EndingTheSheet) {
  struct Case {
    const char* what;
    std::vector<std::function<void(HWND)>> steps;
    // Holds a page number counted from 1, as in the trace, or -1 when no page refuses.
    // PSM_SETCURSEL in the steps counts from 0.
    int invalidOnApply;
    DWORD pageFlags;
    INT_PTR result;
    std::string trace;
  };
  // Page 2 gets WM_INITDIALOG only when it is first selected, and a page never created hears
  // nothing: cancelling on the first page resets page 1 alone, while after a page change both are
  // reset.
  const std::vector<Case> cases{
      {"Cancel on the first page",
       {[](HWND s) { click(s, IDCANCEL); }},
       -1,
       0,
       0,
       "page 1 WM_INITDIALOG copy\npage 1 PSN_SETACTIVE\npage 1 PSN_QUERYCANCEL\npage 1 PSN_RESET\n"},
      {"Escape after a page change resets both pages",
       {[](HWND s) { SendMessageW(s, PSM_SETCURSEL, 1, 0); }, [](HWND) { key_down(VK_ESCAPE), key_up(VK_ESCAPE); }},
       -1,
       0,
       0,
       "page 1 WM_INITDIALOG copy\npage 1 PSN_SETACTIVE\npage 1 PSN_KILLACTIVE\npage 2 WM_INITDIALOG copy\n"
       "page 2 PSN_SETACTIVE\npage 2 PSN_QUERYCANCEL\npage 1 PSN_RESET\npage 2 PSN_RESET\n"},
      {"an invalid page on OK is shown again and the sheet stays",
       {[](HWND s) { SendMessageW(s, PSM_SETCURSEL, 1, 0); }, [](HWND s) { click(s, IDOK); },
        [](HWND s) {
          // Page 1 refused PSN_APPLY, so OK must have brought it back to the front (tab 0) without
          // asking page 2 to apply.
          EXPECT_EQ(SendMessageW(GetDlgItem(s, IDC_PSHEET_TAB), TCM_GETCURSEL, 0, 0), 0);
          // The sheet stayed open after the refused OK, so the script has to end it.
          click(s, IDCANCEL);
        }},
       1,
       0,
       0,
       "page 1 WM_INITDIALOG copy\npage 1 PSN_SETACTIVE\npage 1 PSN_KILLACTIVE\npage 2 WM_INITDIALOG copy\n"
       "page 2 PSN_SETACTIVE\npage 2 PSN_KILLACTIVE\npage 1 PSN_APPLY 1 -> 1\npage 1 PSN_SETACTIVE\n"
       "page 1 PSN_QUERYCANCEL\npage 1 PSN_RESET\npage 2 PSN_RESET\n"},
      {"Help is for a page that has help",
       {[](HWND s) { click(s, 9); }, [](HWND s) { click(s, IDOK); }},
       -1,
       0,
       1,
       "page 1 WM_INITDIALOG copy\npage 1 PSN_SETACTIVE\npage 1 PSN_KILLACTIVE\npage 1 PSN_APPLY 1\n"},
      {"Help goes to the current page",
       {[](HWND s) { click(s, 9); }, [](HWND s) { click(s, IDOK); }},
       -1,
       PSP_HASHELP,
       1,
       "page 1 WM_INITDIALOG copy\npage 1 PSN_SETACTIVE\npage 1 PSN_HELP\npage 1 PSN_KILLACTIVE\n"
       "page 1 PSN_APPLY 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peltest::Harness t("propsheet.rc");
    Pages pages;
    pages.invalidOnApply = c.invalidOnApply;
    pages.pageFlags = c.pageFlags;
    // Every case has a Help button in the sheet. Whether a click on it reaches the page depends on
    // PSP_HASHELP in pageFlags.
    EXPECT_EQ(run_sheet(t, pages, c.steps, PSH_HASHELP), c.result);
    EXPECT_EQ(pages.trace, c.trace);
  }
}

// A driver appends its own data to the record and counts on getting it back.
TEST(PropertySheetPage, RecordIsCopiedWithTrailingBytes) {
  peltest::Harness t("propsheet.rc");
  // The record has to come first, because the callback casts its PROPSHEETPAGEW pointer back to
  // Extended.
  struct Extended {
    PROPSHEETPAGEW page;
    char tag[8];
  };
  // Static because the callback captures nothing, and cleared at the start in case the test runs
  // more than once in a process.
  static std::string calls;
  calls.clear();
  Extended e{};
  e.page = page_record(t.module(), IDD_PAGE_GENERAL, 7);
  // The size takes in the tag, which is how the copy comes to include it.
  e.page.dwSize = sizeof e;
  e.page.dwFlags = PSP_USECALLBACK | PSP_USEREFPARENT;
  UINT refs = 0;
  e.page.pcRefParent = &refs;
  e.page.pfnCallback = [](HWND, UINT msg, PROPSHEETPAGEW* p) -> UINT {
    calls += std::to_string(msg) + ":" + reinterpret_cast<Extended*>(p)->tag + " ";
    return 1;
  };
  std::memcpy(e.tag, "driver", 7);
  HPROPSHEETPAGE h = CreatePropertySheetPageW(&e.page);
  ASSERT_NE(h, nullptr);
  // "changed" with its terminator fills all 8 bytes of the tag. Had the sheet kept a pointer, the
  // release call would report this text in place of "driver".
  std::memcpy(e.tag, "changed", 8);  // the sheet keeps its own copy
  EXPECT_EQ(refs, 1u);
  EXPECT_TRUE(DestroyPropertySheetPage(h));
  EXPECT_EQ(refs, 0u);
  // Message 0 comes on creation and 1 on destruction. No creation message for a window appears,
  // since the page is never shown.
  EXPECT_EQ(calls, "0:driver 1:driver ");

  PROPSHEETPAGEW shortRec = page_record(t.module(), IDD_PAGE_GENERAL, 1);
  // Four bytes below the oldest layout's size, in a record that is otherwise valid, so only the
  // size can be the reason for refusal.
  shortRec.dwSize = PROPSHEETPAGEW_V1_SIZE - 4;
  EXPECT_EQ(CreatePropertySheetPageW(&shortRec), nullptr);
  shortRec.dwSize = 1u << 30;  // more than any page record holds
  EXPECT_EQ(CreatePropertySheetPageW(&shortRec), nullptr);
}

}  // namespace
