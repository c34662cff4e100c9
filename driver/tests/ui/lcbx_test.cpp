// The list and combo family on a test page over the fixture's items: rows
// from the choices and from bound items, marks of owner-drawn rows, the
// summary list's in-place refresh and double-click cycling.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiCtLcbx.h"
#include "uiCtLib.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"

namespace lcbx_test {

// The texts the family loads, and the row marks of the driver's own resources.
std::string Resources() {
  std::string text = "265\tTest\n447\t%s: the character cannot be used (%d to %d letters).\n391\tNothing to show\n5456\t(Fixed)\n"
                     "301\tFont size\n700\t%s: from %s to %s\n";
  std::string bin = PEL_UI_TESTPAGES;
  bin = bin.substr(0, bin.rfind('/'));
  std::ifstream in(bin + "/pelres.res");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("RES\tBITMAP\t", 0) == 0 || line.rfind("RES\tICON\t", 0) == 0) text += line + "\n";
  return text;
}

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct ListPage : ::testing::Test {
  MsgEnv e{Resources(), 0, false, "scale_range.json"};
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = module ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  UIMSGINFO info{};
  void SetUp() override {
    ASSERT_TRUE(e.ready && page);
    uiSetDat_Alloc(&pair);
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    ASSERT_NE(record, nullptr);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
    std::memcpy(record->current.settings, e.job.data(), e.job.size());
    std::memcpy(record->current.printerData, e.pd.data(), e.pd.size());
    sheet.dataFile = e.model.data;
    info.page = page;
    info.pageMode = 1;
    info.tabIndex = 4;
    info.dataFile = e.model.data;
    info.settings = record->current.settings;
    info.printerData = record->current.printerData;
  }
  void TearDown() override {
    if (controls) {
      Notify(PSN_APPLY);
      uiDocMng_RemoveControlStates(&info, controls, count);
    }
    psmem_memfree(info.itemIds, __FILE__, __LINE__);
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
  HWND Add(const char16_t* cls, INT id, DWORD style, int height = 80) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, height, page,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  bool Bind(const CONTROLDEF* c, INT n) {
    controls = c;
    count = n;
    tab = TABINFO{c, static_cast<WORD>(n), 9999, nullptr, 0};
    def = TABDEF{4, &tab, nullptr};
    defs[0] = &def;
    if (!sheet.access) sheet.access = uiDataAc_Create(defs, 1);
    return sheet.access && uiDocMng_CreateControlStates(page, &info, record, c, n) == 1 &&
           uiDoc_ReloadBindingValues(&info, c, n) == 1 && uiDoc_CheckControlChoices(&info, c, n, 1, nullptr) == 1 &&
           uiDocMng_ComputeControlStates(&info, c, n) == 1;
  }
  // Choices of our own for an item, in the page's choice cache before the tab binds it.
  bool Inject(WORD item, std::vector<std::pair<uint64_t, const char16_t*>> entries, const char16_t* caption = nullptr) {
    if (!sheet.access) {
      tab = TABINFO{nullptr, 0, 9999, nullptr, 0};
      def = TABDEF{4, &tab, nullptr};
      defs[0] = &def;
      sheet.access = uiDataAc_Create(defs, 1);
    }
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (!sheet.access || TzDM_GetItem(item, info.settings, info.printerData, &type, &size, &cell) != 0) return false;
    auto* choices = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
    auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
    if (!choices || !node) return false;
    *choices = ITEMCHOICES{};
    choices->itemId = item;
    if (caption) {
      const size_t n = std::char_traits<char16_t>::length(caption) + 1;
      choices->caption = static_cast<WCHAR*>(psmem_memalloc(n * sizeof(WCHAR), __FILE__, __LINE__));
      std::memcpy(choices->caption, caption, n * sizeof(WCHAR));
    }
    choices->listType = UI_CHOICES_LIST;
    choices->valueType = static_cast<SHORT>(type ? type : 2);
    choices->count = static_cast<INT>(entries.size());
    choices->entries =
        static_cast<CHOICEENTRY*>(psmem_memalloc(entries.size() * sizeof(CHOICEENTRY), __FILE__, __LINE__));
    if (!choices->entries) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
      choices->entries[i] = CHOICEENTRY{};
      choices->entries[i].value = entries[i].first;
      const size_t n = std::char_traits<char16_t>::length(entries[i].second) + 1;
      choices->entries[i].text = static_cast<WCHAR*>(psmem_memalloc(n * sizeof(WCHAR), __FILE__, __LINE__));
      std::memcpy(choices->entries[i].text, entries[i].second, n * sizeof(WCHAR));
    }
    *node = CHOICECACHENODE{item, choices, 1};
    return uiCom_AddKeyedNode(sheet.access->choiceCache, item, 0, node) == 1;
  }
  LRESULT Notify(UINT code) {
    NMHDR h{page, 0, code};
    return uiMsg_DispatchToControls(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), controls, count, 0);
  }
  std::vector<std::u16string> Rows(HWND w) {
    std::vector<std::u16string> rows;
    const LRESULT n = SendMessageW(w, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR t[128] = {};
      SendMessageW(w, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      rows.emplace_back(t);
    }
    return rows;
  }
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  TABINFO tab{};
  TABDEF def{};
  const TABDEF* defs[1] = {};
};

uint64_t Stored(const UIMSGINFO& info, WORD item) {
  WORD type = 0;
  INT size = 0;
  uint64_t value = 0;
  TzDM_GetItem(item, info.settings, info.printerData, &type, &size, &value);
  return value;
}

TEST(ListFamily, DescriptionAfterTheLastLineFeedCut) {
  for (const auto& [text, shown] : {std::pair<const char16_t*, const char16_t*>{u"A4\nISO paper", u"A4"},
                                    {u"A\nB\nC", u"A\nB"}, {u"Letter", u"Letter"}, {u"\n", u""}}) {
    WCHAR* copy = nullptr;
    ASSERT_EQ(uiCtLcbx_CutDescription(text, &copy), 1);
    EXPECT_EQ(std::u16string(copy), shown);
    psmem_memfree(copy, __FILE__, __LINE__);
  }
  EXPECT_EQ(uiCtLcbx_CutDescription(nullptr, nullptr), 0);
  EXPECT_EQ(uiCtLib_GetKindHandler(1), &uiCtLcbx_ComboProc);
  EXPECT_EQ(uiCtLib_GetKindHandler(2), &uiCtLcbx_ListProc);
}

TEST_F(ListPage, ChoicesLeaveOutDisabledAndMarkChanged) {
  HWND w = Add(u"ListBox", 3010, LBS_NOTIFY);
  ASSERT_TRUE(w);
  static const ITEMBINDING paper[] = {{8, 3}};
  static const LCBXDEF d{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, UI_LCBX_STATEBMP, nullptr, nullptr};
  static const CONTROLDEF c[] = {{3010, 1, paper, 2, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(8, {{8, u"A3"}, {9, u"A4\nISO paper"}, {11, u"A5"}, {5, u"Letter"}}));
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"A3", u"A4", u"A5", u"Letter"}));
  EXPECT_EQ(SendMessageW(w, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 0, 0), 0);  // no state, no mark
  // A5 disabled by a constraint, A3 changed by one.
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, 2, 1), 1);
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, 0, 2), 1);
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, 3, 3), 1);
  ASSERT_EQ(uiCtLcbx_Fill(&info, c, &d, 0, 0), 1);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"A3", u"A4", u"Letter"}));
  HBITMAP changed = uiCtLib_GetBitmap(&info, UI_BMP_CHANGED), conflict = uiCtLib_GetBitmap(&info, UI_BMP_CONFLICT);
  ASSERT_TRUE(changed && conflict);
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(changed));
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 1, 0), 0);
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 2, 0), reinterpret_cast<LRESULT>(conflict));
  // The owner-drawn row: the mark at the left, the row's colours behind the text.
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bits{};
  bits.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bits.bmiHeader.biWidth = 120;
  bits.bmiHeader.biHeight = -16;
  bits.bmiHeader.biPlanes = 1;
  bits.bmiHeader.biBitCount = 32;
  void* pixels = nullptr;
  HBITMAP surface = CreateDIBSection(dc, &bits, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_TRUE(dc && surface);
  HGDIOBJ old = SelectObject(dc, surface);
  DRAWITEMSTRUCT draw{ODT_LISTBOX, 3010, 0, ODA_DRAWENTIRE, 0, w, dc, RECT{0, 0, 120, 16},
                      static_cast<uintptr_t>(SendMessageW(w, LB_GETITEMDATA, 0, 0))};
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_DRAWITEM, 3010, reinterpret_cast<LPARAM>(&draw), c, &d), 1);
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(40, 90, 200));
  EXPECT_EQ(GetPixel(dc, 118, 1), GetSysColor(COLOR_WINDOW));
  draw.itemState = ODS_SELECTED;
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_DRAWITEM, 3010, reinterpret_cast<LPARAM>(&draw), c, &d), 1);
  EXPECT_EQ(GetPixel(dc, 118, 1), GetSysColor(COLOR_HIGHLIGHT));
  draw.itemID = static_cast<UINT>(-1);  // an empty list's focus row: nothing drawn
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_DRAWITEM, 3010, reinterpret_cast<LPARAM>(&draw), c, &d), 0);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  // Picking Letter stores its value and reports the change.
  SendMessageW(w, LB_SETCURSEL, 2, 0);
  uiCtLcbx_ListProc(&info, WM_COMMAND, MAKEWPARAM(3010, LBN_SELCHANGE), reinterpret_cast<LPARAM>(w), c, &d);
  EXPECT_EQ(info.targetKind, 1);
  EXPECT_EQ(info.control, &c[0]);
  WORD type = 0;
  INT size = 0;
  uint64_t value = 0;
  ASSERT_EQ(TzDM_GetItem(8, info.settings, info.printerData, &type, &size, &value), 0);
  EXPECT_EQ(value, 5u);
  // Home selects and applies the first row's choice.
  uiMsgInf_SetTarget(&info, 0, nullptr, nullptr);
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_VKEYTOITEM, MAKEWPARAM(VK_HOME, 2), reinterpret_cast<LPARAM>(w), c, &d), -2);
  EXPECT_EQ(SendMessageW(w, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Stored(info, 8), 8u);
  EXPECT_EQ(info.targetKind, 1);
}

// A double click moves to the next choice that is not disabled, and stays
// when every other choice is.
TEST_F(ListPage, DoubleClickCyclesPastDisabledChoices) {
  HWND w = Add(u"ListBox", 3011, LBS_NOTIFY);
  ASSERT_TRUE(w);
  static const ITEMBINDING paper[] = {{8, 3}};
  static const LCBXDEF d{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, UI_LCBX_CYCLE, nullptr, nullptr};
  static const CONTROLDEF c[] = {{3011, 1, paper, 2, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(8, {{8, u"A3"}, {9, u"A4"}, {11, u"A5"}, {5, u"Letter"}}));
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, 2, 1), 1);
  const auto stored = [&]() {
    WORD type = 0;
    INT size = 0;
    uint64_t value = 0;
    TzDM_GetItem(8, info.settings, info.printerData, &type, &size, &value);
    return value;
  };
  uiCtLcbx_ListProc(&info, WM_COMMAND, MAKEWPARAM(3011, LBN_DBLCLK), reinterpret_cast<LPARAM>(w), c, &d);
  EXPECT_EQ(stored(), 5u);  // A5 passed over
  // Every other choice disabled: nothing changes.
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, c, 1), 1);
  ASSERT_EQ(uiDocMng_ComputeControlStates(&info, c, 1), 1);
  for (INT i : {0, 1, 2}) ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, i, 1), 1);
  ASSERT_EQ(uiCtLcbx_Fill(&info, c, &d, 0, 1), 1);
  uiMsgInf_SetTarget(&info, 0, nullptr, nullptr);
  uiCtLcbx_ListProc(&info, WM_COMMAND, MAKEWPARAM(3011, LBN_DBLCLK), reinterpret_cast<LPARAM>(w), c, &d);
  EXPECT_EQ(stored(), 5u);
  EXPECT_EQ(info.targetKind, 0);
  // The keys: other keys are left to the list, a target outside it is handled.
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_VKEYTOITEM, MAKEWPARAM('A', 0), reinterpret_cast<LPARAM>(w), c, &d), -1);
  EXPECT_EQ(uiCtLcbx_ListProc(&info, WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), reinterpret_cast<LPARAM>(w), c, &d), -2);
  EXPECT_EQ(uiCtLcbx_ComboProc(&info, WM_VKEYTOITEM, MAKEWPARAM(VK_HOME, 0), reinterpret_cast<LPARAM>(w), c, &d), -2);
}


// The settings summary: one row per bound item; after a change only the rows
// of the changed items, the current one and those in conflict with it are
// replaced, and the scroll stays.
TEST_F(ListPage, SummaryListReplacesChangedRowsOnly) {
  HWND w = Add(u"ListBox", 3012, LBS_NOTIFY | LBS_USETABSTOPS, 20);
  ASSERT_TRUE(w);
  static const ITEMBINDING items[] = {{8, 3}, {13, 3}, {267, 3}, {5417, 3}};
  static const LCBXDEF d{UI_LCBX_BINDINGS, UI_LCBX_NAME | UI_LCBX_VALUE, 150, UI_LCBX_CYCLE | UI_LCBX_BYROW, nullptr,
                         nullptr};
  static const CONTROLDEF c[] = {{3012, 4, items, 2, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr},
                                 {3013, 0, nullptr, 0, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(8, {{9, u"A4\nISO paper"}, {5, u"Letter"}}, u"Paper"));
  ASSERT_TRUE(Inject(13, {{1, u"Portrait"}, {2, u"Landscape"}}, u"Orientation"));
  ASSERT_TRUE(Inject(267, {{0, u"Off"}, {1, u"On"}}, u"Fit"));
  ASSERT_TRUE(Inject(5417, {{30000, u"3000 mm"}, {20000, u"2000 mm"}}, u"Length"));
  ASSERT_TRUE(Bind(c, 2));
  ASSERT_EQ(uiDoc_SetCurrentBindingIndex(page, c, 1), 1);
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"Paper\tA4", u"Orientation\tPortrait", u"Fit\tOn",
                                                  u"Length\t3000 mm"}));
  EXPECT_EQ(SendMessageW(w, LB_GETCURSEL, 0, 0), 1);
  SendMessageW(w, LB_SETTOPINDEX, 1, 0);
  const LRESULT top = SendMessageW(w, LB_GETTOPINDEX, 0, 0);
  EXPECT_EQ(top, 1);
  // Every value moves behind the list's back; 267 is reported changed, 13 is
  // current and paper is in its conflict list, the length is none of them.
  WORD* conflicts = nullptr;
  WORD conflictCount = 0;
  ASSERT_EQ(uiDoc_GetCurrentRefreshList(page, c, &conflicts, &conflictCount), 1);
  ASSERT_EQ(conflictCount, 1);
  ASSERT_EQ(conflicts[0], 8);
  for (auto [item, value] : {std::pair<WORD, uint64_t>{8, 5}, {13, 2}, {267, 0}, {5417, 20000}}) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    ASSERT_EQ(TzDM_GetItem(item, info.settings, info.printerData, &type, &size, &cell), 0);
    ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, item, type, value), 0);
  }
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, c, 2), 1);
  ASSERT_EQ(uiDocMng_ComputeControlStates(&info, c, 2), 1);
  auto* ids = static_cast<WORD*>(psmem_memalloc(2 * sizeof(WORD), __FILE__, __LINE__));
  ASSERT_NE(ids, nullptr);
  ids[0] = 267;
  ids[1] = 0;
  uiMsgInf_SetTarget(&info, 1, ids, &c[1]);
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_REFRESH, 0, reinterpret_cast<LPARAM>(ids), c, 2, 0), 1);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"Paper\tLetter", u"Orientation\tLandscape", u"Fit\tOff",
                                                  u"Length\t3000 mm"}));
  EXPECT_EQ(SendMessageW(w, LB_GETTOPINDEX, 0, 0), top);
  EXPECT_EQ(SendMessageW(w, LB_GETCURSEL, 0, 0), 1);
  // A double click on the current row cycles its item.
  uiMsgInf_SetTarget(&info, 0, nullptr, nullptr);
  uiCtLcbx_ListProc(&info, WM_COMMAND, MAKEWPARAM(3012, LBN_DBLCLK), reinterpret_cast<LPARAM>(w), c, &d);
  EXPECT_EQ(Stored(info, 13), 1u);
  EXPECT_EQ(info.targetKind, 1);
  // Every item hidden: the single row that says so.
  for (WORD item : {8, 13, 267, 5417}) ASSERT_EQ(uiDoc_SetItemStatus(page, item, 6), 1);
  info.message = WM_NOTIFY;
  ASSERT_EQ(uiCtLcbx_Fill(&info, c, &d, 0, 1), 1);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"Nothing to show"}));
}

// An editable combo: the choices in the list, a typed text through the
// edit rules, a forbidden character refused once with the text kept.
TEST_F(ListPage, EditableComboTakesTextThroughEditRules) {
  HWND w = Add(u"ComboBox", 3014, CBS_DROPDOWN);
  ASSERT_TRUE(w);
  static const BYTE printable[] = {0x20, 0x7E, 0}, forbidden[] = ":*?";
  static const TEXTRULES rules{printable, nullptr, forbidden, nullptr, 447};
  static EDITDEF edit{UI_EDIT_TEXT, 20, &rules, nullptr, 0xFFFF};
  static const ITEMBINDING owner[] = {{4617, 3}};
  static const LCBXDEF d{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, UI_LCBX_EDITABLE, &edit, nullptr};
  static const CONTROLDEF c[] = {{3014, 1, owner, 1, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(4617, {{0, u"Anna"}, {0, u"Bert"}}));
  ITEMCHOICES* choices = uiDoc_FindItemChoices(&info, 4617);
  ASSERT_NE(choices, nullptr);
  for (INT i = 0; i < choices->count; ++i) {  // a text choice's value is its own copy of the text
    const size_t n = std::char_traits<char16_t>::length(choices->entries[i].text) + 1;
    auto* copy = static_cast<WCHAR*>(psmem_memalloc(n * sizeof(WCHAR), __FILE__, __LINE__));
    std::memcpy(copy, choices->entries[i].text, n * sizeof(WCHAR));
    choices->entries[i].value = reinterpret_cast<uintptr_t>(copy);
  }
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(SendMessageW(w, CB_GETCOUNT, 0, 0), 2);
  const auto stored = [&]() {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    TzDM_GetItem(4617, info.settings, info.printerData, &type, &size, &cell);
    const auto* t = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
    return std::u16string(t ? t : u"");
  };
  SetWindowTextW(w, u"Carl");
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, c, 1, 0), 0);
  EXPECT_EQ(stored(), u"Carl");
  static int boxes = 0;
  boxes = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) {
    ++boxes;
    return IDOK;
  });
  SetWindowTextW(w, u"Ca:rl");
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, c, 1, 0), 1);
  pel_set_msgbox_agent(nullptr);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(stored(), u"Carl");
  EXPECT_EQ(CdmDdm_GetChoiceListType(choices), UI_CHOICES_LIST);  // the list type is back
}

}  // namespace lcbx_test

namespace lcbx_test {

// An editable combo over a number: the typed size is stored when it lies
// in the item's range and refused with the range message otherwise; letters
// are refused the same way and never stored.
TEST_F(ListPage, EditableComboOverANumber) {
  HWND w = Add(u"ComboBox", 3016, CBS_DROPDOWN);
  ASSERT_TRUE(w);
  static NUMBERFORMAT whole{0, 0};
  static EDITDEF edit{UI_EDIT_NUMERIC, 3, nullptr, &whole, 0xFFFF};
  static const ITEMBINDING size[] = {{306, 3}};
  static const LCBXDEF d{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, UI_LCBX_EDITABLE, &edit, nullptr};
  static const CONTROLDEF c[] = {{3016, 1, size, 1, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(306, {{8, u"8"}, {10, u"10"}, {12, u"12"}}));
  const INT ten = 10;
  ASSERT_EQ(TzDM_SetItem(306, info.settings, info.printerData, 10, 4, &ten), DMITEM_OK);
  ASSERT_TRUE(Bind(c, 1));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(SendMessageW(w, CB_GETCOUNT, 0, 0), 3);
  static int boxes = 0;
  static std::u16string said;
  boxes = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    ++boxes;
    said = text ? text : u"";
    return IDOK;
  });
  struct Row {
    const char16_t* typed;
    LRESULT answer;  // of UIM_COMMIT: 1 refused
    uint64_t stored;
    int boxes;
  };
  for (const Row& r : {Row{u"20", 0, 20, 0}, Row{u"700", 1, 20, 1}, Row{u"ab", 1, 20, 1}, Row{u"7", 0, 7, 0}}) {
    SCOPED_TRACE(std::string(r.typed, r.typed + std::char_traits<char16_t>::length(r.typed)));
    boxes = 0;
    SetWindowTextW(w, r.typed);
    EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, c, 1, 0), r.answer);
    EXPECT_EQ(Stored(info, 306) & 0xFFFF, r.stored);
    EXPECT_EQ(boxes, r.boxes);
    if (r.boxes) {
      EXPECT_EQ(said, u"Font size: from 7 to 600");
    }
    if (info.targetKind == 1) {
      ASSERT_EQ(uiDocMng_RefreshTab(&info, info.itemIds), 1);
      uiMsgInf_SetTarget(&info, 0, nullptr, nullptr);
    }
  }
  pel_set_msgbox_agent(nullptr);
  EXPECT_EQ(CdmDdm_GetChoiceListType(uiDoc_FindItemChoices(&info, 306)), UI_CHOICES_LIST);

  // The scale has no range of the combo's own: its bounds are the model's
  // (1 to 400), which the change step checks; letters are pushed past them.
  HWND scale = Add(u"ComboBox", 3018, CBS_DROPDOWN);
  ASSERT_TRUE(scale);
  static const ITEMBINDING percent[] = {{268, 3}};
  static const CONTROLVIEW shownWhole{0, 0};
  static const CONTROLDEF both[] = {
      c[0], {3018, 1, percent, 1, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr, nullptr, 0, UI_NO_ID, &shownWhole}};
  uiDocMng_RemoveControlStates(&info, c, 1);
  ASSERT_TRUE(Inject(268, {{50, u"50"}, {100, u"100"}, {200, u"200"}}));
  tab = TABINFO{both, 2, 9999, nullptr, 0};
  sheet.currentTab = 4;
  ASSERT_TRUE(Bind(both, 2));
  Notify(PSN_SETACTIVE);
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    ++boxes;
    said = text ? text : u"";
    return IDOK;
  });
  for (const Row& r : {Row{u"200", 0, 200, 0}, Row{u"401", 1, 200, 1}, Row{u"ab", 1, 200, 1}, Row{u"1", 0, 1, 0}}) {
    SCOPED_TRACE(std::string(r.typed, r.typed + std::char_traits<char16_t>::length(r.typed)));
    boxes = 0;
    SetWindowTextW(scale, r.typed);
    EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, &both[1], 1, 0), r.answer);
    EXPECT_EQ(Stored(info, 268) & 0xFFFF, r.stored);
    EXPECT_EQ(boxes, r.boxes);
    if (r.boxes) {
      EXPECT_NE(said.find(u": from 1 to 400"), std::u16string::npos) << std::string(said.begin(), said.end());
    }
    if (info.targetKind == 1) {
      ASSERT_EQ(uiDocMng_RefreshTab(&info, info.itemIds), 1);
      uiMsgInf_SetTarget(&info, 0, nullptr, nullptr);
    }
  }
  pel_set_msgbox_agent(nullptr);
}

}  // namespace lcbx_test

namespace lcbx_test {

int g_filled = 0;
int g_fillSelector = -1;
int FillTwoRows(UIMSGINFO* info, const CONTROLDEF* control, const LCBXDEF*, int selector) {
  ++g_filled;
  g_fillSelector = selector;
  HWND w = GetDlgItem(info->page, control->controlId);
  SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"first"));
  SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"second"));
  return g_filled < 3;  // the third fill fails
}

// Rows of on/off items carry icon 253 for on and 252 for off, and picking
// a row switches its item; a list with a fill routine is the routine's.
TEST_F(ListPage, OnOffRowsAndFillRoutine) {
  HWND w = Add(u"ListBox", 3020, LBS_NOTIFY | LBS_USETABSTOPS);
  HWND filled = Add(u"ListBox", 3022, LBS_NOTIFY);
  ASSERT_TRUE(w && filled);
  static const ITEMBINDING flags[] = {{267, 3}, {286, 3}};
  static const LCBXDEF d{UI_LCBX_BINDINGS, UI_LCBX_NAME | UI_LCBX_VALUE, 150, UI_LCBX_ONOFF, nullptr, nullptr};
  static const LCBXDEF byRoutine{UI_LCBX_BINDINGS, UI_LCBX_NAME, 0, UI_LCBX_FILLER | UI_LCBX_CYCLE, nullptr, FillTwoRows};
  static const CONTROLDEF c[] = {{3020, 2, flags, 2, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr},
                                 {3022, 2, flags, 2, nullptr, &byRoutine, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(267, {{1, u"On"}, {0, u"Off"}}, u"Fit"));
  ASSERT_TRUE(Inject(286, {{0, u"Off"}, {1, u"On"}}, u"Match"));
  ASSERT_TRUE(e.Set(286, 0));
  std::memcpy(info.settings, e.job.data(), e.job.size());  // 267 is on, 286 off
  g_filled = 0;
  ASSERT_TRUE(Bind(c, 2));
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"Fit\tOn", u"Match\tOff"}));
  HICON on = uiCtLib_GetIcon(&info, UI_ICON_ON), off = uiCtLib_GetIcon(&info, UI_ICON_OFF);
  ASSERT_TRUE(on && off);
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(on));
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(off));
  // Picking the second row switches its item on.
  SendMessageW(w, LB_SETCURSEL, 1, 0);
  UIDISPATCH dispatch{&info, c, 2, UI_PAGE_SHEET};
  EXPECT_EQ(uiMsg_RouteControlMessage(page, WM_COMMAND, MAKEWPARAM(3020, LBN_SELCHANGE), reinterpret_cast<LPARAM>(w), 4,
                                 &dispatch),
            0);
  EXPECT_EQ(Stored(info, 286) & 0xFF, 1u);
  EXPECT_EQ(Rows(w), (std::vector<std::u16string>{u"Fit\tOn", u"Match\tOn"}));
  EXPECT_EQ(SendMessageW(w, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(on));

  // The routine's rows: it is asked once per fill with the list selector,
  // and its failure is the fill's.
  EXPECT_GE(g_filled, 1);
  EXPECT_EQ(g_fillSelector, 0);
  EXPECT_EQ(Rows(filled), (std::vector<std::u16string>{u"first", u"second"}));
  g_filled = 1;
  EXPECT_EQ(uiCtLcbx_Fill(&info, &c[1], &byRoutine, 0, 1), 1);
  EXPECT_EQ(uiCtLcbx_Fill(&info, &c[1], &byRoutine, 0, 1), 0);
  static const LCBXDEF noRoutine{UI_LCBX_BINDINGS, UI_LCBX_NAME, 0, UI_LCBX_FILLER, nullptr, nullptr};
  EXPECT_EQ(uiCtLcbx_Fill(&info, &c[1], &noRoutine, 0, 1), 0);
}

// A combo's drop-down re-checks its choices and shows the stored one; a
// pick is stored whether the list reports it before or after it closes,
// and a cancelled one puts the stored choice back.
TEST_F(ListPage, ComboDropDownAndCloseUp) {
  HWND w = Add(u"ComboBox", 3024, CBS_DROPDOWNLIST);
  ASSERT_TRUE(w);
  static const ITEMBINDING paper[] = {{8, 3}};
  static const LCBXDEF d{UI_LCBX_CHOICES, UI_LCBX_VALUE, 0, 0, nullptr, nullptr};
  static const CONTROLDEF c[] = {{3024, 1, paper, 1, nullptr, &d, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Inject(8, {{8, u"A3"}, {9, u"A4"}, {11, u"A5"}}));
  ASSERT_TRUE(Bind(c, 1));
  UIDISPATCH dispatch{&info, c, 1, UI_PAGE_SHEET};
  const auto command = [&](WORD code) {
    return uiMsg_RouteControlMessage(page, WM_COMMAND, MAKEWPARAM(3024, code), reinterpret_cast<LPARAM>(w), 4, &dispatch);
  };
  Notify(PSN_SETACTIVE);
  EXPECT_EQ(SendMessageW(w, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 1);
  // A constraint state set behind the combo's back is re-checked on the drop-down.
  ASSERT_EQ(uiDoc_SetChoiceStatus(page, 8, 2, 1), 1);
  SendMessageW(w, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(command(CBN_DROPDOWN), 0);
  WORD kind = 9;
  ASSERT_EQ(uiDoc_GetChoiceStatus(page, 8, 2, &kind, nullptr), 1);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Stored(info, 8) & 0xFFFF, 9u);  // the shown choice is the stored one: nothing changed
  // Closed on a moved selection that is then cancelled: the stored choice
  // is shown again.
  SendMessageW(w, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(command(CBN_CLOSEUP), 0);
  EXPECT_EQ(command(CBN_SELENDCANCEL), 0);
  EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Stored(info, 8) & 0xFFFF, 9u);
  // A pick reported after the list closed (the window layer's order) and
  // one reported before it (CBN_SELENDOK first) are both stored.
  SendMessageW(w, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(command(CBN_CLOSEUP), 0);
  EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(command(CBN_SELENDOK), 0);
  EXPECT_EQ(Stored(info, 8) & 0xFFFF, 11u);
  SendMessageW(w, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(command(CBN_SELENDOK), 0);
  EXPECT_EQ(Stored(info, 8) & 0xFFFF, 8u);
  EXPECT_EQ(command(CBN_CLOSEUP), 0);
  EXPECT_EQ(SendMessageW(w, CB_GETCURSEL, 0, 0), 0);
}

}  // namespace lcbx_test
