// The edit family: decimals, units and the flags of typed numbers, and an
// edit page's numbers, texts and secrets over the fixture's items.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CdmDdmDefaults.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzSecret.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiCtEdit.h"
#include "uiCtSpin.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/utf.h"
#include "platform/winmsgbox.h"

namespace edit_test {

TEST(EditFamily, ParseDecimal) {
  struct Row {
    const char* text;
    INT decimals;
    WORD flags;
    int ok;
    INT value;
  };
  for (const Row& r : {Row{"12.34", 1, 0x0200, 1, 123}, Row{"12.34", 1, 0, 0, 0}, Row{"3.27", 2, 0x1000, 1, 307},
                       Row{"3.87", 2, 0x1000, 1, 357}, Row{"3.57", 2, 0x1000, 1, 357}, Row{"3.2", 2, 0x1000, 1, 320},
                       Row{"12", 1, 0, 1, 120}, Row{"1.2.3", 2, 0, 0, 0}, Row{"1.-5", 2, 0, 0, 0},
                       Row{"-1.5", 1, 0, 1, -15}, Row{"59.1", 1, 0, 1, 591}}) {
    char text[16];
    std::strcpy(text, r.text);
    INT v = -7;
    EXPECT_EQ(uiCtEdit_ParseDecimal(text, &v, r.decimals, r.flags), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
}

INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The shipped resource module's text `id`, for a message whose wording a
// test reads.
std::string ShippedText(UINT id) {
  std::u16string path;
  pel::utf8_to_utf16((std::filesystem::path(PEL_UI_MODULE).parent_path() / "pelres.res").string(), path);
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  const WCHAR* text = nullptr;
  const int n = m ? LoadStringW(m, id, reinterpret_cast<WCHAR*>(&text), 0) : 0;
  std::string out;
  if (n > 0) pel::utf16_to_utf8(std::u16string_view(text, static_cast<size_t>(n)), out);
  if (m) FreeLibrary(m);
  return out;
}

// A page of the module's own template with edits of our own.
struct EditPage : ::testing::Test {
  MsgEnv e{"265\tTest\n447\t%s: the character cannot be used (%d to %d letters).\n4743\tKeys missing\n425\t" +
           ShippedText(425) + "\n"};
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
    if (controls) uiDocMng_RemoveControlStates(&info, controls, count);
    psmem_memfree(info.itemIds, __FILE__, __LINE__);
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
  HWND AddEdit(INT id) {
    return CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 60, 14, page,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  // The tab of the page is `n` controls.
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
  // Item 268 as a range of 1 to 400 (or another item and range), in the
  // page's choice cache before the tab binds it.
  bool InjectRange(const CONTROLDEF* c, INT n, WORD item = 268, SHORT type = 2, uint64_t low = 1, uint64_t high = 400) {
    tab = TABINFO{c, static_cast<WORD>(n), 9999, nullptr, 0};
    def = TABDEF{4, &tab, nullptr};
    defs[0] = &def;
    sheet.access = uiDataAc_Create(defs, 1);
    auto* choices = static_cast<ITEMCHOICES*>(psmem_memalloc(sizeof(ITEMCHOICES), __FILE__, __LINE__));
    auto* node = static_cast<CHOICECACHENODE*>(psmem_memalloc(sizeof(CHOICECACHENODE), __FILE__, __LINE__));
    if (!sheet.access || !choices || !node) return false;
    *choices = ITEMCHOICES{};
    choices->itemId = item;
    // A text's range counts bytes: its bounds are numbers, not texts.
    choices->listType = type == 6 ? UI_CHOICES_RANGE2 : UI_CHOICES_RANGE;
    choices->valueType = type;
    choices->count = 2;
    choices->entries = static_cast<CHOICEENTRY*>(psmem_memalloc(2 * sizeof(CHOICEENTRY), __FILE__, __LINE__));
    if (!choices->entries) return false;
    std::memset(choices->entries, 0, 2 * sizeof(CHOICEENTRY));
    choices->entries[0].value = low;
    choices->entries[1].value = high;
    *node = CHOICECACHENODE{item, choices, 1};
    return uiCom_AddKeyedNode(sheet.access->choiceCache, item, 0, node) == 1;
  }
  LRESULT Notify(const CONTROLDEF* c, UINT code) {
    NMHDR h{page, 0, code};
    return uiMsg_DispatchToControls(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), c, 1, 0);
  }
  std::u16string Text(INT id) {
    WCHAR t[64] = {};
    GetDlgItemTextW(page, id, t, 64);
    return t;
  }
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  TABINFO tab{};
  TABDEF def{};
  const TABDEF* defs[1] = {};
};

TEST_F(EditPage, UnitsOfLengthsInInches) {
  NUMBERFORMAT fmt373{0, 0}, fmt268{0, 0};
  EDITDEF d373{UI_EDIT_NUMERIC | UI_EDIT_UNITS, 8, nullptr, &fmt373, 0xFFFF},
      d268{UI_EDIT_NUMERIC | UI_EDIT_UNITS, 8, nullptr, &fmt268, 0xFFFF};
  sheet.inch = 1;
  INT v = 591, out = 0;
  EXPECT_EQ(uiCtEdit_ConvertUnits(page, 1, 373, 3, &v, &out, &d373), 1);
  EXPECT_EQ(out, 1501);
  EXPECT_EQ(fmt373.decimals, 1);
  EXPECT_TRUE(d373.flags & UI_EDIT_POINT);
  for (const auto& [shown, stored] : {std::pair{5906, 15001 - 1}, std::pair{11811, 30000}}) {
    EXPECT_EQ(uiCtEdit_ConvertUnits(page, 1, 373, 3, &shown, &out, &d373), 1);
    EXPECT_EQ(out, stored) << shown;
  }
  v = 9999;
  EXPECT_EQ(uiCtEdit_ConvertUnits(page, 2, 268, 2, &v, &out, &d268), 1);
  EXPECT_EQ(out, 19);  // at most 19 in inches
  sheet.inch = 0;
  v = 1501;
  EXPECT_EQ(uiCtEdit_ConvertUnits(page, 1, 373, 3, &v, &out, &d373), 0);
  EXPECT_EQ(out, 1501);
  EXPECT_EQ(fmt373.decimals, 0);
  EXPECT_FALSE(d373.flags & UI_EDIT_POINT);
  EXPECT_EQ(uiCtEdit_ConvertUnits(page, 1, 12, 3, &v, &out, &d373), 0);
}

// A typed text with a forbidden character: one message, the page stays,
// the old text comes back. The message of a box with a range of bytes (the
// shipped wording) names them and the characters of each width: 32 bytes are
// 32 single-byte or 16 double-byte characters.
TEST_F(EditPage, ForbiddenCharacterRefusedOnce) {
  static const BYTE printable[] = {0x20, 0x7E, 0}, forbidden[] = ":*?";
  static const TEXTRULES letters{printable, nullptr, forbidden, nullptr, 447}, bytes{printable, nullptr, forbidden,
                                                                                    nullptr, 425};
  EDITDEF defs[] = {{UI_EDIT_TEXT, 20, &letters, nullptr, 0xFFFF}, {UI_EDIT_TEXT, 32, &bytes, nullptr, 0xFFFF}};
  EDITDEF* cells[] = {&defs[0], &defs[1]};
  static const ITEMBINDING owner[] = {{4617, 3}};
  const CONTROLDEF edits[2][1] = {{{3002, 1, owner, 4, nullptr, &cells[0], UI_NO_ID, UI_NO_ID, nullptr}},
                                  {{1343, 1, owner, 4, nullptr, &cells[1], UI_NO_ID, UI_NO_ID, nullptr}}};
  const char16_t* told[] = {u": the character cannot be used (0 to 0 letters).",
                            u"Use at most 32 bytes: 32 single-byte or 16 double-byte characters."};
  for (int k = 0; k < 2; ++k) {
    const INT id = edits[k][0].controlId;
    SCOPED_TRACE(id);
    if (controls) uiDocMng_RemoveControlStates(&info, controls, count);
    ASSERT_TRUE(AddEdit(id));
    ASSERT_TRUE(Bind(edits[k], 1));
    const WCHAR* anna = u"Anna";
    ASSERT_EQ(TzDM_SetItem(4617, info.settings, info.printerData, 6, 10, &anna), 0);
    ASSERT_EQ(uiDoc_ReloadBindingValues(&info, edits[k], 1), 1);
    Notify(edits[k], PSN_SETACTIVE);
    EXPECT_EQ(Text(id), u"Anna");
    static int boxes = 0;
    static std::u16string said;
    boxes = 0;
    pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
      ++boxes;
      said = text;
      return IDOK;
    });
    SetDlgItemTextW(page, id, u"An:na");
    EXPECT_EQ(Notify(edits[k], PSN_KILLACTIVE), 1);  // the page stays
    pel_set_msgbox_agent(nullptr);
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(said.find(told[k]), std::u16string::npos) << std::string(said.begin(), said.end());
    EXPECT_EQ(Text(id), u"Anna");
  }
}

TEST_F(EditPage, SecretMaskedAndUndecodableShownEmpty) {
  HWND w = AddEdit(3003);
  ASSERT_TRUE(w);
  EDITDEF d{UI_EDIT_TEXT | UI_EDIT_SECRET, 20, nullptr, nullptr, 0xFFFF};
  EDITDEF* cell = &d;
  static const ITEMBINDING owner[] = {{4617, 3}};
  const CONTROLDEF edits[] = {{3003, 1, owner, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(edits, 1));
  // A stored text that does not decode: an empty field, and untouched it is never taken back.
  const WCHAR* junk = u"not-a-secret";
  EXPECT_EQ(Notify(edits, PSN_SETACTIVE), 0);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & ES_PASSWORD);  // masked whatever the template says
  Notify(edits, PSN_KILLACTIVE);
  ASSERT_EQ(TzDM_SetItem(4617, info.settings, info.printerData, 6, 26, &junk), 0);
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, edits, 1), 1);
  Notify(edits, PSN_SETACTIVE);
  EXPECT_EQ(Text(3003), u"");
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, edits, 1, 0), 0);
  Notify(edits, PSN_KILLACTIVE);
  WORD type = 0;
  INT size = 0;
  uint64_t cellValue = 0;
  ASSERT_EQ(TzDM_GetItem(4617, info.settings, info.printerData, &type, &size, &cellValue), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cellValue))), u"not-a-secret");
}

// A secret typed while the machine's keys are missing cannot be kept: the
// user is told so once, and nothing is stored.
TEST_F(EditPage, SecretWithoutKeysIsRefusedAloud) {
  HWND w = AddEdit(3003);
  ASSERT_TRUE(w);
  EDITDEF d{UI_EDIT_TEXT | UI_EDIT_SECRET, 20, nullptr, nullptr, 0xFFFF};
  EDITDEF* cell = &d;
  static const ITEMBINDING owner[] = {{4617, 3}};
  const CONTROLDEF edits[] = {{3003, 1, owner, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(edits, 1));
  Notify(edits, PSN_SETACTIVE);
  static std::string said;
  said.clear();
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    for (const WCHAR* c = text; c && *c; ++c) said.push_back(static_cast<char>(*c));
    said += "|";
    return IDOK;
  });
  SetFocus(w);
  for (char16_t c : std::u16string(u"pin1")) SendMessageW(w, WM_CHAR, c, 0);
  uiMsg_DispatchToControls(&info, WM_COMMAND, MAKEWPARAM(3003, EN_CHANGE), reinterpret_cast<LPARAM>(w), edits, 1, 0);
  uiCtEdit_Take(&info, edits, &d, 1);
  pel_set_msgbox_agent(nullptr);
  Notify(edits, PSN_KILLACTIVE);
  EXPECT_EQ(said, "Keys missing|");
  WORD type = 0;
  INT size = 0;
  uint64_t stored = 0;
  ASSERT_EQ(TzDM_GetItem(4617, info.settings, info.printerData, &type, &size, &stored), 0);
  const auto* text = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(stored));
  EXPECT_TRUE(!text || std::u16string(text).find(u"pin1") == std::u16string::npos);
}

// A text the change step refused is no text taken: typed again later it
// goes through the change step, whose rules run (an emptied owner clears
// item 4618 and switches item 334 off), never in as "unchanged".
TEST_F(EditPage, RefusedTextIsCheckedWhenTakenAgain) {
  ASSERT_TRUE(AddEdit(3002));
  EDITDEF d{UI_EDIT_TEXT, 20, nullptr, nullptr, 0};
  EDITDEF* cell = &d;
  static const ITEMBINDING owner[] = {{4617, 3}};
  const CONTROLDEF edits[] = {{3002, 1, owner, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  // The owner as a text of 0 to 20 bytes, in the page's choice cache before the tab binds it.
  ASSERT_TRUE(InjectRange(edits, 1, 4617, 6, 0, 20));
  ASSERT_TRUE(Bind(edits, 1));
  ASSERT_TRUE(e.SetText(4617, u"Owner") && e.SetText(4618, u"Sec") && e.Set(334, 1));
  std::memcpy(record->current.settings, e.job.data(), e.job.size());
  std::memcpy(record->current.printerData, e.pd.data(), e.pd.size());
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, edits, 1), 1);
  Notify(edits, PSN_SETACTIVE);
  ASSERT_EQ(Text(3002), u"Owner");
  const auto text = [this](WORD id) {
    WORD type = 0;
    INT size = 0;
    uint64_t v = 0;
    if (TzDM_GetItem(id, info.settings, info.printerData, &type, &size, &v) != 0 || type != 6) return std::u16string(u"?");
    return std::u16string(reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(v)));
  };
  // Another change's box is up: the emptied text is refused and the old one shown.
  SetDlgItemTextW(page, 3002, u"");
  sheet.changeGuard = 1;
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, edits, 1, 0), 1);
  sheet.changeGuard = 0;
  EXPECT_EQ(text(4617), u"Owner");
  EXPECT_EQ(Text(3002), u"Owner");
  // Emptied again once the box is gone: the change step takes it with its rules.
  SetDlgItemTextW(page, 3002, u"");
  EXPECT_EQ(uiMsg_DispatchToControls(&info, UIM_COMMIT, 0, 0, edits, 1, 0), 0);
  EXPECT_EQ(text(4617), u"");
  EXPECT_EQ(text(4618), u"");
  EXPECT_EQ(CdmDdm_GetItemInt(info.settings, info.printerData, 334), 0);
  psmem_memfree(info.itemIds, __FILE__, __LINE__);
  info.itemIds = nullptr;
  Notify(edits, PSN_KILLACTIVE);
}

}  // namespace edit_test

namespace edit_test {

// Copies (item 12) through an edit with its spin box and a reversed scroll bar.
TEST_F(EditPage, SpinStepsFromStoredOrTypedValue) {
  ASSERT_TRUE(AddEdit(3002));
  HWND spin = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 14, page,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(3004)), nullptr, nullptr);
  HWND bar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 80, 14, page,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(UI_REVERSED_SCROLL)), nullptr, nullptr);
  ASSERT_TRUE(spin && bar);
  NUMBERFORMAT fmt{0, 0};
  EDITDEF d{UI_EDIT_NUMERIC, 4, nullptr, &fmt, 0xFFFF};
  EDITDEF* cell = &d;
  static const INT notScaled = 0;
  static const SCROLLDEF scroll{1, 20};
  static const ITEMBINDING copies[] = {{268, 3}};
  const CONTROLDEF controls[] = {{3002, 1, copies, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr},
                                 {3004, 1, copies, 9, nullptr, &notScaled, UI_NO_ID, UI_NO_ID, nullptr},
                                 {UI_REVERSED_SCROLL, 1, copies, 8, nullptr, &scroll, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(InjectRange(controls, 3));
  ASSERT_TRUE(Bind(controls, 3));
  INT low = 0, high = 0;
  ASSERT_EQ(uiDoc_GetControlRange(&info, &controls[2], &low, &high), 1);
  const auto copiesNow = [&]() { return TzDM_GetItemValue(info.settings, info.printerData, 268, 2); };
  NMHDR h{page, 0, static_cast<UINT>(PSN_SETACTIVE)};
  uiMsg_DispatchToControls(&info, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), controls, 3, 0);
  const uint64_t start = copiesNow();
  const std::string digits = std::to_string(start);
  EXPECT_EQ(Text(3002), std::u16string(digits.begin(), digits.end()));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), high - static_cast<INT>(start));  // reversed

  // Letters in the buddy: the step starts from the stored value.
  SetDlgItemTextW(page, 3002, u"ab");
  INT next = 0;
  EXPECT_EQ(uiCtSpin_Step(page, &info, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(start + 1)), 0, &controls[1],
                          &notScaled, 0, &next),
            1);
  EXPECT_EQ(next, static_cast<INT>(start + 1));
  // A number in range in the buddy is the base; the same position with the same text changes nothing.
  SetDlgItemTextW(page, 3002, u"200");
  EXPECT_EQ(uiCtSpin_Step(page, &info, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(start + 1)), 0, &controls[1],
                          &notScaled, 0, &next),
            1);
  EXPECT_EQ(next, 201);
  SetDlgItemTextW(page, 3002, std::u16string(digits.begin(), digits.end()).c_str());
  EXPECT_EQ(uiCtSpin_Step(page, &info, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(start)), 0, &controls[1],
                          &notScaled, 0, &next),
            2);
  SetDlgItemTextW(page, 3002, u"9999");  // out of range: from the stored value, clamped
  EXPECT_EQ(uiCtSpin_Step(page, &info, MAKEWPARAM(SB_THUMBPOSITION, 400), 0, &controls[1], &notScaled, 0, &next), 1);
  EXPECT_EQ(next, 400);
}

// A whole number's box takes the digits of its range, even where its table
// width is shorter: 999 typed is 999 read, a fourth digit is not taken.
TEST_F(EditPage, NumberBoxTakesTheDigitsOfItsRange) {
  HWND box = AddEdit(3012);
  ASSERT_TRUE(box);
  NUMBERFORMAT fmt{0, 0};
  EDITDEF d{UI_EDIT_NUMERIC | UI_EDIT_NO_SIGN, 2, nullptr, &fmt, 0xFFFF};
  EDITDEF* cell = &d;
  static const ITEMBINDING copies[] = {{268, 3}};
  const CONTROLDEF controls[] = {{3012, 1, copies, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(InjectRange(controls, 1, 268, 2, 1, 999));
  ASSERT_TRUE(Bind(controls, 1));
  Notify(controls, static_cast<UINT>(PSN_SETACTIVE));
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  for (char16_t c : std::u16string(u"9999")) SendMessageW(box, WM_CHAR, c, 0);
  EXPECT_EQ(Text(3012), u"999");
  INT value = 0;
  EXPECT_EQ(uiCtEdit_ReadValue(&info, controls, &value, nullptr, &d, 1), 0);
  EXPECT_EQ(value, 999);
}

// The track bar shows the scale in whole per cent (stored in tenths) and
// answers only its line and thumb codes.
TEST_F(EditPage, TrackBarPositionAndCodes) {
  HWND bar = CreateWindowExW(0, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, page,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(3005)), nullptr, nullptr);
  ASSERT_TRUE(bar);
  static const TRACKDEF track{10, 0, 1};
  static const ITEMBINDING scale[] = {{268, 3}};
  const CONTROLDEF controls[] = {{3005, 1, scale, 12, nullptr, &track, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(InjectRange(controls, 1));
  ASSERT_TRUE(Bind(controls, 1));
  EXPECT_EQ(Notify(controls, PSN_SETACTIVE), 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 12);  // 125 tenths
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 40);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 10);
  for (WORD code : {TB_PAGEUP, TB_PAGEDOWN, TB_TOP, TB_BOTTOM, TB_THUMBPOSITION})
    EXPECT_EQ(uiCtSpin_TrackProc(&info, WM_HSCROLL, code, reinterpret_cast<LPARAM>(bar), &controls[0], &track), 1)
        << code;
  for (WORD code : {TB_LINEUP, TB_LINEDOWN, TB_THUMBTRACK, TB_ENDTRACK})
    EXPECT_EQ(uiCtSpin_TrackProc(&info, WM_HSCROLL, code, reinterpret_cast<LPARAM>(bar), &controls[0], &track), 0)
        << code;
}

TEST(ScrollFamily, CodesForwardBackwardAndReversed) {
  const SCROLLDEF forward{1, 20}, backward{0, 20};
  struct Row {
    const SCROLLDEF* def;
    INT id;
    WPARAM code;
    int answer;
    INT next;
  };
  for (const Row& r : {Row{&forward, 1, SB_LINEDOWN, 1, 51}, Row{&backward, 1, SB_LINEDOWN, 1, 49},
                       Row{&forward, 1, SB_PAGEUP, 1, 30}, Row{&backward, 1, SB_PAGEUP, 1, 70},
                       Row{&forward, 1, SB_BOTTOM, 1, 100}, Row{&backward, 1, SB_TOP, 1, 100},
                       Row{&forward, 1, MAKEWPARAM(SB_THUMBTRACK, 7), 1, 7},
                       Row{&forward, UI_REVERSED_SCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 1, 100},
                       Row{&forward, UI_REVERSED_SCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 1, 70},
                       Row{&forward, 1, SB_ENDSCROLL, 0, -1}}) {
    INT next = -1;
    EXPECT_EQ(uiCtScroll_NextValue(r.def, r.id, r.code, 50, 0, 100, &next), r.answer) << r.code;
    EXPECT_EQ(next, r.next) << r.code;
  }
  INT next = 0;
  // A negative minimum: thumb positions count from 0.
  EXPECT_EQ(uiCtScroll_NextValue(&forward, 1, MAKEWPARAM(SB_THUMBTRACK, 5), 0, -10, 10, &next), 1);
  EXPECT_EQ(next, -5);
  EXPECT_EQ(uiCtScroll_NextValue(&forward, 1, SB_PAGEDOWN, 95, 0, 100, &next), 1);
  EXPECT_EQ(next, 100);  // clamped
}

}  // namespace edit_test
