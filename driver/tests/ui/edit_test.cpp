// The edit family: decimals, units and the flags of typed numbers, and an
// edit page's numbers, texts and secrets over the fixture's items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CdmDdmDefaults.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzSecret.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiCtEdit.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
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

// A page of the module's own template with edits of our own.
struct EditPage : ::testing::Test {
  MsgEnv e{"265\tTest\n447\t%s: the character cannot be used (%d to %d letters).\n"};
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
    sheet.access = uiDataAc_Create(defs, 1);
    return sheet.access && uiDocMng_CreateControlStates(page, &info, record, c, n) == 1 &&
           uiDoc_ReloadBindingValues(&info, c, n) == 1 && uiDoc_CheckControlChoices(&info, c, n, 1, nullptr) == 1 &&
           uiDocMng_ComputeControlStates(&info, c, n) == 1;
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
// the old text comes back.
TEST_F(EditPage, ForbiddenCharacterRefusedOnce) {
  ASSERT_TRUE(AddEdit(3002));
  static const BYTE printable[] = {0x20, 0x7E, 0}, forbidden[] = ":*?";
  static const TEXTRULES rules{printable, nullptr, forbidden, nullptr, 447};
  EDITDEF d{UI_EDIT_TEXT, 20, &rules, nullptr, 0xFFFF};
  EDITDEF* cell = &d;
  static const ITEMBINDING owner[] = {{4617, 3}};
  const CONTROLDEF edits[] = {{3002, 1, owner, 4, nullptr, &cell, UI_NO_ID, UI_NO_ID, nullptr}};
  ASSERT_TRUE(Bind(edits, 1));
  const WCHAR* anna = u"Anna";
  ASSERT_EQ(TzDM_SetItem(4617, info.settings, info.printerData, 6, 10, &anna), 0);
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, edits, 1), 1);
  Notify(edits, PSN_SETACTIVE);
  EXPECT_EQ(Text(3002), u"Anna");
  static int boxes = 0;
  static std::u16string said;
  boxes = 0;
  pel_set_msgbox_agent([](HWND, LPCWSTR text, LPCWSTR, UINT, int) {
    ++boxes;
    said = text;
    return IDOK;
  });
  SetDlgItemTextW(page, 3002, u"An:na");
  EXPECT_EQ(Notify(edits, PSN_KILLACTIVE), 1);  // the page stays
  pel_set_msgbox_agent(nullptr);
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(said.find(u": the character cannot be used (0 to 0 letters)."), std::u16string::npos);
  EXPECT_EQ(Text(3002), u"Anna");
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

}  // namespace edit_test
