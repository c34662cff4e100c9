// Tab operations of the item data model over the fixture's rules: which
// binding a control shows, value changes through the constraint handler
// and its re-entry guard.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CdmDdmDefaults.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "cnstmsg_env.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiPrpDat.h"
#include "platform/winmsgbox.h"
#include "platform/winmodule.h"

namespace tabops_test {

// Runs the tab operations against a real dialog page that Page builds, using small control tables
// written out in the tests. Page puts its record into the dialog's user slot, and UIMSGINFO passes
// the page, settings and data file from call to call. The first test is one long sequence: control
// states are created, values loaded, bindings computed, and each later step works on what the
// earlier ones stored. Reordering its steps changes the expected numbers. The dialog procedure
// answers FALSE, which leaves all messages to the dialog manager.
INT_PTR PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Members are initialised in the order they are declared, so module and owner must stay above
// page. If the module does not load, page stays null and the tests stop at their assertion on
// p.page.
struct Page {
  HMODULE module = LoadLibraryA(PEL_UI_MODULE);
  HWND owner = CreateWindowExW(0, u"Static", u"sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = module ? CreateDialogParamW(module, MAKEINTRESOURCEW(505), owner, PlainDialog, 0) : nullptr;
  SHEETDATA sheet{};
  UISETDAT pair{};
  PAGERECORD* record = nullptr;
  explicit Page(HANDLE printer) {
    sheet.printer = printer;
    uiSetDat_Alloc(&pair);
    record = uiLParam_Create(nullptr, &sheet, &pair, nullptr);
    // Several calls in the tests pass just the page window and no record, so the record is
    // attached to the window itself.
    if (page) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  }
  // The record goes first because it was created from the addresses of sheet and pair. Destroying
  // the owner window takes the dialog with it, and the module that supplied the dialog template is
  // released last.
  ~Page() {
    uiLParam_Destroy(&record);
    uiSetDat_Free(&pair);
    uiDataAc_Destroy(sheet.access);
    if (owner) DestroyWindow(owner);
    if (module) FreeLibrary(module);
  }
};

// Answers a message box at once with IDOK, so a change that asks the user does not wait for input.
// The text is ignored, so the test does not tell which message was raised.
int Answer(HWND, LPCWSTR, LPCWSTR, UINT, int) { return IDOK; }

TEST(TabOperations, BindingsAndValueChanges) {
  DddFixture f("7905", [](const std::string& path) {
    AddMessageRecords(path, 0);
    AddFixtureRecords(path, "constraint_rules.json", 0);
  });
  FixturePrinter printer(f, "PW7905.DDD", "Tabs");
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && printer.ok() && model.data);
  Page p(printer.handle());
  ASSERT_TRUE(p.page && p.record);
  // Item 286 holds a value the fixture asks about (kind 3), 287 a free one.
  const ITEMBINDING both[] = {{286, 3}, {287, 3}}, finish[] = {{286, 3}};
  // Binding indexes below follow this order: for control 1, index 0 is item 286 and index 1 is
  // item 287. Control 2 has just index 0, item 286.
  const CONTROLDEF controls[] = {{1, 2, both, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                 {2, 1, finish, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};
  TABINFO tab{controls, 2, 0, nullptr, 0};
  // The 4 must agree with info.tabIndex and with the tab number passed to uiDocMng_FollowControl.
  const TABDEF def{4, &tab, nullptr};
  const TABDEF* const defs[] = {&def};
  p.sheet.access = uiDataAc_Create(defs, 1);
  p.sheet.dataFile = model.data;
  UIMSGINFO info{};
  info.page = p.page;
  info.tabIndex = 4;
  info.dataFile = model.data;
  info.settings = p.record->current.settings;
  info.printerData = p.record->current.printerData;
  ASSERT_EQ(CdmDdm_BuildDefaults(model.data, info.settings, info.printerData, u"Tabs"), 1);
  ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 13, 2, 1), DMITEM_OK);
  // This stored 3 is what the first change attempt below meets again.
  ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 286, 3, 3), DMITEM_OK);
  ASSERT_EQ(uiDocMng_CreateControlStates(p.page, &info, p.record, controls, 2), 1);
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, controls, 2), 1);
  ASSERT_EQ(uiDoc_CheckControlChoices(&info, controls, 2, 1, nullptr), 1);
  WORD kind = 0;
  ASSERT_EQ(uiDoc_GetItemStatus(p.page, 286, &kind, nullptr), 1);
  EXPECT_EQ(kind, 3);
  ASSERT_EQ(uiDocMng_ComputeControlStates(&info, controls, 2), 1);
  // Item 286 has status 3, so control 1 moves on to index 1, item 287. Control 2 has the same item
  // but no other binding to move to.
  EXPECT_EQ(uiDoc_GetCurrentBindingIndex(p.page, &controls[0]), 1);  // the free binding
  EXPECT_EQ(uiDoc_GetCurrentBindingIndex(p.page, &controls[1]), 0);  // a single binding stays
  // Each choice of 286 carries the kind its rules give.
  ASSERT_EQ(uiDoc_GetChoiceStatus(p.page, 286, 1, &kind, nullptr), 1);
  EXPECT_EQ(kind, 2);

  pel_set_msgbox_agent(Answer);
  BINDINGVALUE* binding = uiDoc_GetBinding(&info, &controls[1], 0);
  ASSERT_NE(binding, nullptr);
  // Taken before the change calls and compared after the returned list is freed, so a block left
  // behind by one of them shows up.
  const LONG live = psmem_GetLiveCount();
  // A non-null start value, so that the null expected after the first call proves the call wrote
  // it.
  WORD* ids = reinterpret_cast<WORD*>(1);
  const uint64_t stored = 3, missing = 77, applied = 4;
  // The answers: 3 when the value is already stored, -1 for 77, 2 while the guard is set, 1 when
  // the change is applied.
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[1], binding, 0, &stored, &ids), 3);
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[1], binding, 0, &missing, &ids), -1);
  p.sheet.changeGuard = 1;  // a box of another change is open
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[1], binding, 0, &applied, &ids), 2);
  p.sheet.changeGuard = 0;
  // The same change to 4 now answers 1. Had the guarded call stored it, the answer would be 3, as
  // for the value already there.
  EXPECT_EQ(uiDocMng_ChangeItemValue(&info, &controls[1], binding, 0, &applied, &ids), 1);
  ASSERT_NE(ids, nullptr);
  // The list ends with 0 and belongs to the caller, who frees it. It names 287 as well, because
  // the constraint moved that item along with 286.
  EXPECT_EQ(std::vector<WORD>(ids, ids + 3), std::vector<WORD>({286, 287, 0}));
  psmem_memfree(ids, __FILE__, __LINE__);
  EXPECT_EQ(p.sheet.changeGuard, 0u);
  EXPECT_EQ(TzDM_GetItemValue(info.settings, info.printerData, 287, 3), 2u);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  pel_set_msgbox_agent(nullptr);

  // Control 2 follows control 1's current item (287, its second binding).
  const CONTROLDEF follower{3, 2, both, 1, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr};
  // Puts control 1 on index 1 first, so that the 0 expected after following control 2 is a real
  // change.
  ASSERT_EQ(uiDoc_SetCurrentBindingIndex(p.page, &controls[0], 1), 1);
  EXPECT_EQ(uiDocMng_FollowControl(p.page, nullptr, &follower, 4, 1), 0);  // no state of its own yet
  EXPECT_EQ(uiDocMng_FollowControl(p.page, nullptr, &controls[0], 4, 2), 1);
  EXPECT_EQ(uiDoc_GetCurrentBindingIndex(p.page, &controls[0]), 0);  // control 2 shows 286
  EXPECT_EQ(uiDocMng_FollowControl(p.page, nullptr, &controls[0], 4, 99), 0);

  // A show condition on control 1: its current binding is item 286 now, at 4.
  ASSERT_EQ(uiDoc_ReloadBindingValues(&info, controls, 2), 1);
  // The window ids tie these to the conditions: 2 is the id of controls[1], 7 the last number of
  // each SHOWCONDITION.
  HWND shown = CreateWindowExW(0, u"Static", u"a", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, p.page,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(2)), nullptr, nullptr);
  HWND companion = CreateWindowExW(0, u"Static", u"b", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, p.page,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
  // same and wrongValue differ just in the value, 4 against 5, and item 286 holds 4. other names
  // item 287, which is not the current binding of control 1.
  const SHOWCONDITION other{1, 287, 0, 0, 7}, same{1, 286, 1, 4, 7}, wrongValue{1, 286, 1, 5, 7};
  INT show = 9;
  // The return value reports that the condition was evaluated; the verdict itself comes back in
  // show.
  EXPECT_EQ(uiDoc_EvalShowCondition(&info, p.page, &controls[1], &same, &show), 1);
  EXPECT_EQ(show, 1);
  EXPECT_EQ(uiDoc_EvalShowCondition(&info, p.page, &controls[1], &wrongValue, &show), 1);
  EXPECT_EQ(show, 0);
  EXPECT_EQ(uiDoc_ApplyShowCondition(&info, p.page, &controls[1], &other), 1);
  // Reads the window's own style bit. IsWindowVisible would also need visible parents, and the
  // owner is created without WS_VISIBLE.
  auto visible = [](HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_FALSE(visible(shown));
  EXPECT_FALSE(visible(companion));
  EXPECT_FALSE(IsWindowEnabled(companion));
  EXPECT_EQ(uiDoc_ApplyShowCondition(&info, p.page, &controls[1], &same), 1);
  EXPECT_TRUE(visible(shown) && visible(companion) && IsWindowEnabled(companion));

  // Resetting the tab lists exactly the items reset, in walk order.
  INT count = 0;
  WORD* reset = nullptr;
  ASSERT_EQ(uiDocMng_ResetTabToDefaults(&info, info.settings, info.printerData, &count, &reset), 1);
  ASSERT_NE(reset, nullptr);
  // Control 1 gives 286 and 287, control 2 gives 286 again: duplicates are kept. The length comes
  // from count.
  EXPECT_EQ(std::vector<WORD>(reset, reset + count), std::vector<WORD>({286, 287, 286}));
  psmem_memfree(reset, __FILE__, __LINE__);
  EXPECT_EQ(TzDM_GetItemValue(info.settings, info.printerData, 286, 3), 0u);  // the first choice
  ASSERT_EQ(uiDocMng_RemoveControlStates(&info, controls, 2), 1);
  p.sheet.dataFile = nullptr;
}

// The write-back's finishing steps bring the device mode's own fields in
// line with the driver's items: the TrueType option from item 292, the
// colour field from item 345.
TEST(TabOperations, FinishingSteps) {
  DddFixture f("7905");
  FixturePrinter printer(f, "PW7905.DDD", "Finish");
  OpenModel model(f);
  ASSERT_TRUE(f.ok() && printer.ok() && model.data);
  Page p(printer.handle());
  ASSERT_TRUE(p.page && p.record);
  UIMSGINFO info{};
  info.page = p.page;
  info.settings = p.record->current.settings;
  info.printerData = p.record->current.printerData;
  EXPECT_EQ(uiDocMng_FinishSettings(&info), 1);  // no data file: nothing to finish
  info.dataFile = model.data;
  ASSERT_EQ(CdmDdm_BuildDefaults(model.data, info.settings, info.printerData, u"Finish"), 1);
  // Item 17 becomes 1 for 292 at 1 and 3 for 0 or 2; item 15 becomes 1 for 345 at 1 and 2 for 0 or
  // 3. All rows work on the same settings, so the second must overwrite what the first left.
  struct {
    uint64_t v292, v345, trueType, color;
  } rows[] = {{1, 1, 1, 1}, {0, 0, 3, 2}, {2, 3, 3, 2}};
  for (auto& r : rows) {
    ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 292, 3, r.v292), DMITEM_OK);
    ASSERT_EQ(CdmDdm_SetItemTyped(info.settings, info.printerData, 345, 3, r.v345), DMITEM_OK);
    ASSERT_EQ(uiDocMng_FinishSettings(&info), 1) << r.v292 << " " << r.v345;
    EXPECT_EQ(TzDM_GetItemValue(info.settings, info.printerData, 17, 2), r.trueType) << r.v292;
    EXPECT_EQ(TzDM_GetItemValue(info.settings, info.printerData, 15, 2), r.color) << r.v345;
  }
  info.settings = nullptr;
  EXPECT_EQ(uiDocMng_FinishSettings(&info), 0);
}

TEST(TabOperations, Mnemonics) {
  struct {
    const char16_t *caption, *mnemonic;
    int inserted;
    std::u16string out;
  } rows[] = {
      {u"Paper size", u"(&S)", 1, u"Paper &size"},
      {u"paper Size", u"(&s)", 1, u"paper &Size"},
      {u"Copies", u"(&Z)", 0, u"Copies"},
      {u"Copies", u"", 0, u"Copies"},
      {u"Copies", u"(&", 0, u"Copies"},
  };
  // The letter is matched without regard to case and the caption keeps its own: S marks the small
  // s of "size". With no match the answer is 0, yet out, zeroed for each row, must still receive
  // the plain caption.
  for (auto& r : rows) {
    WCHAR out[UI_CAPTION_CHARS] = {};
    EXPECT_EQ(uiDocMng_InsertMnemonic(out, r.caption, r.mnemonic, u"&"), r.inserted);
    EXPECT_EQ(std::u16string(out), r.out);
  }
  WCHAR out[UI_CAPTION_CHARS] = {};
  EXPECT_EQ(uiDocMng_FormatCaption(nullptr, out, u"Copies", UI_NO_ID, UI_NO_ID, nullptr), 0);
}

}  // namespace tabops_test
