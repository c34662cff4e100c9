// Captions, range and unit labels of the pages, the range view the
// constraint handler asks a page for, and a tab refreshed after a change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "cnstmsg_env.h"
#include "platform/winmodule.h"
#include "platform/winmsgbox.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "uiPrpDat.h"

namespace labels_test {

// Two texts are longer than the limits under test: 903 has 19 characters against 16 for a
// mnemonic, and 904 has 140 against 128 for a loaded caption.
const std::string kTexts =
    "32767\tpelres.dll\n265\tConstraints\n460\tmm\n461\tinch\n466\t:\n730\t(%s to %s %s)\n5195\t&\n"
    "700\t700[%s|%s|%s]\n"
    "900\t(&C)\n901\tCopies\n902\t(&W)\n903\t0123456789abcdefXYZ\n904\t" +
    std::string(140, 'x') + "\n";

// Turns a failed call into the text "(failed)", so that one table column can hold both results and
// failures.
std::u16string Caption(int (*make)(WCHAR*)) {
  WCHAR out[UI_CAPTION_CHARS] = {};
  return make(out) ? std::u16string(out) : u"(failed)";
}

TEST(Labels, CaptionsFromTheResourceModule) {
  MsgEnv e{kTexts};
  ASSERT_TRUE(e.ready);
  // The lambdas below convert to plain function pointers and so may not capture; a static variable
  // can be used without a capture.
  static HMODULE res;
  res = e.res;
  struct {
    const char* what;
    int (*make)(WCHAR*);
    std::u16string out;
  } rows[] = {
      {"the letter marked", [](WCHAR* o) { return uiDocMng_FormatCaption(res, o, u"Copies", 900, 466, nullptr); },
       u"&Copies:"},
      {"a letter the caption lacks: the mnemonic text after the insert",
       [](WCHAR* o) { return uiDocMng_FormatCaption(res, o, u"Length", 902, 466, u" (1 to 9)"); },
       u"Length (1 to 9)(&W):"},
      {"no mnemonic, no suffix",
       [](WCHAR* o) { return uiDocMng_FormatCaption(res, o, u"Copies", UI_NO_ID, UI_NO_ID, nullptr); }, u"Copies"},
      {"the mnemonic text at 16 characters",
       [](WCHAR* o) { return uiDocMng_FormatCaption(res, o, u"Q", 903, UI_NO_ID, nullptr); }, u"Q0123456789abcdef"},
      {"a caption loaded by number", [](WCHAR* o) { return uiDocMng_LoadCaption(res, o, 901, 900, 466, u" [2]"); },
       u"&Copies [2]:"},
      {"a loaded caption at 128 characters",
       [](WCHAR* o) { return uiDocMng_LoadCaption(res, o, 904, UI_NO_ID, 466, nullptr); },
       std::u16string(128, u'x') + u":"},
      {"no caption id", [](WCHAR* o) { return uiDocMng_LoadCaption(res, o, UI_NO_ID, 900, 466, nullptr); },
       u"(failed)"},
      {"no module", [](WCHAR* o) { return uiDocMng_LoadCaption(nullptr, o, 901, 900, 466, nullptr); }, u"(failed)"},
      {"joined", [](WCHAR* o) { return uiDocMng_JoinStrings(res, o, 901, 900, 466); }, u"Copies(&C):"},
  };
  // The mnemonic letter is marked inside the caption if it occurs there: "Copies" with "(&C)"
  // gives "&Copies". Otherwise the mnemonic text is added after the insert and before the suffix.
  // JoinStrings does no such search and puts its three texts end to end.
  for (auto& r : rows) EXPECT_EQ(Caption(r.make), r.out) << r.what;
}

TEST(Labels, RangeTexts) {
  MsgEnv e{kTexts};
  ASSERT_TRUE(e.ready);
  struct {
    INT lo, hi, decimals;
    int inch;
    std::u16string out;
  } rows[] = {
      {100, 9144, 1, 0, u"(10.0 to 914.4 mm)"},
      {39, 3600, 2, 1, u"(0.39 to 36.00 inch)"},
      {-5, 5, 2, 0, u"(-0.05 to 0.05 mm)"},
      {1, 99, 0, 0, u"(1 to 99 mm)"},
      {1, 2, 10, 0, u"(failed)"},
  };
  // The bounds are whole numbers and decimals only places the point: 39 with 2 is 0.39, and -5
  // keeps its sign as -0.05. Ten decimals are refused.
  for (auto& r : rows) {
    WCHAR out[UI_RANGE_TEXT_CHARS] = {};
    EXPECT_EQ(uiCom_FormatRange(e.res, r.lo, r.hi, r.decimals, r.inch, out) ? std::u16string(out) : u"(failed)",
              r.out);
  }
  // Bounds in tenths of a millimetre: inches with the item's decimals, and
  // the inch flag as decimals for an item that is no length.
  struct {
    WORD item;
    INT lo, hi;
    int inch;
    std::u16string out;
  } items[] = {
      {351, 100, 9144, 1, u"(0.39 to 36.00 inch)"},
      {351, 100, 9144, 0, u"(10.0 to 914.4 mm)"},
      {373, 254, 508, 1, u"(10.0 to 20.0 inch)"},
      {373, 12, 34, 0, u"(12 to 34 mm)"},
      {12, 1, 99, 0, u"(1 to 99 mm)"},
      {12, 254, 2540, 1, u"(10.0 to 100.0 inch)"},
  };
  for (auto& r : items) {
    WCHAR out[UI_RANGE_TEXT_CHARS] = {};
    // The upper bound is passed before the lower one, the reverse of uiCom_FormatRange. For item
    // 351 in inches, 100 tenths of a millimetre are 10 mm, shown as 0.39.
    ASSERT_EQ(uiDoc_FormatRangeText(r.item, r.hi, r.lo, r.inch, out), 1) << r.item;
    EXPECT_EQ(std::u16string(out), r.out) << r.item << " " << r.inch;
  }
  struct {
    int direction;
    WORD item;
    INT value, out, known;
  } conversions[] = {{2, 268, 1250, 125, 1}, {1, 324, 12, 120, 1}, {2, 352, 900, 900, 1}, {2, 12, 7, 7, 0}};
  // The answer tells whether the item is known, not whether the value changed: 352 answers 1 with
  // 900 unchanged. Item 12 answers 0 and its value is copied all the same.
  for (auto& c : conversions) {
    INT out = -1;
    EXPECT_EQ(uiCom_ConvertForDisplay(c.direction, c.item, 5, &c.value, &out), c.known) << c.item;
    EXPECT_EQ(out, c.out) << c.item;
  }
}

// A page of the module's template in a sheet window that notes PSM_CHANGED.
int g_changed = 0;
// Counts the change notices and still passes them on, so the window otherwise behaves as a default
// one.
LRESULT SheetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == PSM_CHANGED) ++g_changed;
  return DefWindowProcW(w, m, wp, lp);
}
INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Owns the window, page, record and sheet data that the handlers work on. The record is created
// with the addresses of sheet and pair, so a Page must stay where it was built.
struct Page {
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = nullptr;
  HWND page = nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  // Nothing is asserted here: a failed load or window leaves page null, and the test has to check
  // page and record before it goes on.
  explicit Page(HANDLE printer) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = SheetProc;
    wc.lpszClassName = u"LabelsTestSheet";
    RegisterClassW(&wc);
    owner =
        CreateWindowExW(0, u"LabelsTestSheet", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    page = module && owner ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
    sheet.printer = printer;
    uiSetDat_Alloc(&pair);
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    if (page) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  }
  // The record goes before the pair it was created with. Destroying the owner takes the page
  // along, and the module is freed after that because the page came from its template.
  ~Page() {
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
  // For a child window the menu argument carries the control id, by which the handlers and Text
  // find it.
  void Child(INT id) {
    CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, page,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  // The buffer starts zeroed, so a control that does not exist reads as an empty text.
  std::u16string Text(INT id) {
    WCHAR t[UI_CAPTION_CHARS] = {};
    GetDlgItemTextW(page, id, t, UI_CAPTION_CHARS);
    return t;
  }
};

// What the tab's watcher heard.
struct Heard {
  UINT message;
  std::vector<WORD> ids;
};
std::vector<Heard> g_heard;
// Only with UIM_REFRESH is lParam read as a list of item ids ended by 0; for other messages just
// the message number is noted.
LRESULT Watch(UIMSGINFO*, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF*, const void*) {
  Heard h{message, {}};
  if (message == UIM_REFRESH)
    for (const WORD* p = reinterpret_cast<const WORD*>(lParam); p && *p; ++p) h.ids.push_back(*p);
  g_heard.push_back(h);
  return 0;
}
// Returns a number of its own, so that a result of 77 proves the message was passed on to the
// family handler.
LRESULT Family(UIMSGINFO*, UINT, WPARAM, LPARAM, const CONTROLDEF*, const void*) { return 77; }

int g_boxes = 0;
std::u16string g_box;
int Agent(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  ++g_boxes;
  g_box = text ? text : u"";
  return IDOK;
}

TEST(Labels, LiveTab) {
  MsgEnv e{kTexts, 0, true};
  FixturePrinter printer{e.f, "PW7905.DDD", "Labels"};
  ASSERT_TRUE(e.ready && printer.ok());
  // Declared after the environment and the printer, so it is destroyed before them.
  Page p(printer.handle());
  ASSERT_TRUE(p.page && p.record);
  const ITEMBINDING width[] = {{351, 3}}, copies[] = {{12, 3}}, finish[] = {{286, 3}};
  const CONTROLOPTION unitLength{UI_OPTION_UNIT_LENGTH, {0, 0}};
  const CONTROLVIEW hundredths{2, 0};
  // Controls 20, 21 and 25 share the width item, but only 20 has the unit option and the choice
  // view. The labels therefore depend on another control of the tab, and the order matters to the
  // tests, which address the rows by index.
  const CONTROLDEF controls[] = {
      {20, 1, width, 4, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr, &unitLength, 0, UI_NO_ID, &hundredths},
      {21, 1, width, 0, uiDoc_OnRangeLabel, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      {22, 1, copies, 0, uiDoc_OnRangeCaption, nullptr, UI_NO_ID, UI_NO_ID, nullptr, nullptr, 0, 900},
      {23, 0, nullptr, 0, uiDoc_OnUnitLabel, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      {24, 1, finish, 1, Watch, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
      {25, 1, width, 0, uiDoc_OnRangeCaption, nullptr, UI_NO_ID, UI_NO_ID, nullptr, nullptr, 0, 902},
  };
  // Must equal the number of rows above and the number of child windows, since every call on the
  // tab is given this count.
  constexpr INT kCount = 6;
  for (INT id = 20; id <= 25; ++id) p.Child(id);
  TABINFO tab{controls, kCount, 0, nullptr, 0};
  const TABDEF def{4, &tab, nullptr};
  const TABDEF* const defs[] = {&def};
  p.sheet.access = uiDataAc_Create(defs, 1);
  p.sheet.dataFile = e.model.data;
  // The same tab number 4 stands in the definition, the sheet and the message info, and it is the
  // index into the tab table further down.
  p.sheet.currentTab = 4;
  UIMSGINFO info{};
  info.page = p.page;
  info.tabIndex = 4;
  info.dataFile = e.model.data;
  // info points straight into the record's current buffers, so the job and printer data copied in
  // below are what the page reads, and a change through info is seen there too.
  info.settings = p.record->current.settings;
  info.printerData = p.record->current.printerData;
  std::memcpy(info.settings, e.job.data(), e.job.size());
  std::memcpy(info.printerData, e.pd.data(), e.pd.size());
  ASSERT_EQ(uiDocMng_CreateControlStates(p.page, &info, p.record, controls, kCount), 1);
  // The width's edit box takes the item's two choices as the bounds; the
  // copies are a range of the driver's own, 1 to the model's copy limit.
  ASSERT_EQ(CdmDdm_SetChoiceListType(uiDoc_FindItemChoices(&info, 351), UI_CHOICES_RANGE), 1);
  EXPECT_EQ(CdmDdm_GetChoiceListType(uiDoc_FindItemChoices(&info, 12)), UI_CHOICES_RANGE);
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, controls, kCount), 1);
  ASSERT_EQ(uiDoc_CheckControlChoices(&info, controls, kCount, 1, nullptr), 1);

  // A change made behind the tab's back: the refresh reads it, tells the
  // sheet, and hands the changed ids to every control.
  ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 286, 3, 4), DMITEM_OK);
  const WORD changed[] = {286, 351, 0};
  // The setup may already have sent notices, so both records are cleared to count the refresh
  // alone.
  g_changed = 0;
  g_heard.clear();
  ASSERT_EQ(uiDocMng_RefreshTab(&info, changed), 1);
  // One notice goes to the sheet for the whole refresh, although two ids were handed in.
  EXPECT_EQ(g_changed, 1);
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].message, UIM_REFRESH);
  EXPECT_EQ(g_heard[0].ids, std::vector<WORD>({286, 351}));
  EXPECT_EQ(uiDoc_GetCurrentValue(p.page, &controls[4]), 3);  // value 4 is its fourth choice
  EXPECT_EQ(p.Text(21), u"(100 to 9144 mm)");
  EXPECT_EQ(p.Text(22), u"&Copies(1 to 999 mm):");
  // The caption for the same item shows tenths as millimetres, 100 as 10.0 and 9144 as 914.4,
  // while the plain label above prints the raw numbers.
  EXPECT_EQ(p.Text(25), u"&Width(10.0 to 914.4 mm):");
  EXPECT_EQ(p.Text(23), u"mm");

  // In inches: the unit-length edit box turns the label's minimum into
  // hundredths of an inch with the fixed maximum.
  p.sheet.inch = 1;
  ASSERT_EQ(uiDocMng_RefreshTab(&info, changed), 1);
  EXPECT_EQ(p.Text(21), u"(3.9 to 1.9 inch)");
  EXPECT_EQ(p.Text(25), u"&Width(0.39 to 36.00 inch):");
  EXPECT_EQ(p.Text(23), u"inch");

  // Other messages leave the label alone and reach the family handler.
  SetDlgItemTextW(p.page, 23, u"kept");
  info.handler = Family;
  EXPECT_EQ(uiDoc_OnUnitLabel(&info, WM_COMMAND, 0, 0, &controls[3], nullptr), 77);
  EXPECT_EQ(p.Text(23), u"kept");
  NMHDR active{p.page, 0, static_cast<UINT>(PSN_SETACTIVE)};
  EXPECT_EQ(uiDoc_OnUnitLabel(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active), &controls[3], nullptr), 77);
  EXPECT_EQ(p.Text(23), u"inch");
  info.handler = nullptr;
  const INT none[] = {0};
  // A missing list fails, but a list holding just its end mark is a success with nothing to do.
  EXPECT_EQ(uiDoc_SetUnitTexts(p.page, 0, nullptr), 0);
  EXPECT_EQ(uiDoc_SetUnitTexts(p.page, 0, none), 1);

  // The range check of the width goes by the edit box: inches, two places.
  pel_set_msgbox_agent(Agent);
  g_boxes = 0;
  BINDINGVALUE* binding = uiDoc_GetBinding(&info, &controls[0], 0);
  ASSERT_NE(binding, nullptr);
  WORD* ids = nullptr;
  // Hundredths of an inch: 5000 is 50.00 and lies above 36.00, so it is refused with 2 and one
  // message; 3000 is 30.00 and is taken with 1.
  const uint64_t tooWide = 5000, fits = 3000;
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[0], binding, 0, &tooWide, &ids), 2);
  EXPECT_EQ(g_boxes, 1);
  EXPECT_EQ(g_box, u"700[Width|0.39|36.00]");
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[0], binding, 0, &fits, &ids), 1);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 351);
  // The accepted change hands back an allocated list of the changed ids, which the caller frees.
  psmem_memfree(ids, __FILE__, __LINE__);
  // Without the control's choice view the check cannot tell the unit.
  CONTROLDEF bare = controls[0];
  bare.view = nullptr;
  TABINFO bareTab{&bare, 1, 0, nullptr, 0};
  // The table entry is replaced by one on the stack, so the old pointer is kept and put back
  // before the control states are removed.
  TABINFO* saved = uiDataAc_GetTabTable(p.page)[4];
  uiDataAc_GetTabTable(p.page)[4] = &bareTab;
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[0], binding, 0, &tooWide, &ids), -1);
  uiDataAc_GetTabTable(p.page)[4] = saved;
  // The agent is global and would otherwise keep answering message boxes in later tests.
  pel_set_msgbox_agent(nullptr);
  ASSERT_EQ(uiDocMng_RemoveControlStates(&info, controls, kCount), 1);
  p.sheet.dataFile = nullptr;
}

}  // namespace labels_test
