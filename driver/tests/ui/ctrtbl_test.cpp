// The control tables' lookups, the kind table and the show-and-enable rule.
#include <gtest/gtest.h>

#include "psmem.h"
#include "uiCtLib.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/winuser.h"

namespace ctrtbl_test {

// The second field of a control row is the length of its binding array, so it has to be changed
// together with these arrays.
const ITEMBINDING kCopies[] = {{12, 3}, {13, 3}}, kOther[] = {{12, 3}};
const CONTROLDEF kControls[] = {{3001, 2, kCopies, 4, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                {3002, 2, kCopies, 9, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                {3003, 1, kOther, 9, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr},
                                {UI_NO_ID, 0, nullptr, 0, nullptr, nullptr, UI_NO_ID, UI_NO_ID, nullptr}};

TEST(ControlTables, TabArrayLookupsAndTwins) {
  TABINFO first{kControls, 4, 9999, nullptr, 0}, second{kControls, 1, 9999, nullptr, 0};
  const PAGEDEF page{505, nullptr, 4, UI_NO_ID, nullptr, 0};
  // a and b claim the same tab 4, a and c share one page, and b and d have none: the duplicates
  // and gaps that the lookups below have to cope with.
  const TABDEF a{4, &first, &page}, b{4, &second, nullptr}, c{40, &second, &page}, d{0, &second, nullptr};
  const TABDEF* const defs[] = {&a, &b, &c, &d};
  TABINFO** array = uiCtrTbl_BuildTabArray(defs, 4);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[4], &first);  // the first definition of a tab wins
  EXPECT_EQ(array[0], &second);
  EXPECT_EQ(array[1], nullptr);
  int count = 0;
  const PAGEDEF** pages = uiCtrTbl_CollectPageDefs(defs, 4, &count);
  ASSERT_NE(pages, nullptr);
  // Two definitions, a and c, name a page, and it is the same one.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pages[0], &page);
  // The collected list belongs to the caller and goes back through psmem, while the tab array has
  // its own free function.
  psmem_memfree(pages, __FILE__, __LINE__);
  EXPECT_EQ(uiCtrTbl_FreeTabArray(array), 1);
  EXPECT_EQ(uiCtrTbl_FreeTabArray(nullptr), 0);

  // Without sheet data (a window of no page) nothing is found.
  for (INT tab : {35, UI_NO_TAB, 4}) {
    EXPECT_EQ(uiDoc_GetTabInfo(nullptr, tab), nullptr) << tab;
    EXPECT_EQ(uiCtrTbl_GetTabControlTable(nullptr, tab), nullptr);
    EXPECT_EQ(uiCtrTbl_GetTabControlCount(nullptr, tab), -1);
  }
  UIMSGINFO info{};
  EXPECT_EQ(uiCtrTbl_FindTwin(&info, nullptr, &kControls[0], 9), nullptr);

  // The 7 is a marker: a hit must replace it with position 1, and the miss on 99 must set the
  // index to 0 instead of leaving the last hit in it.
  INT index = 7;
  EXPECT_EQ(uiCtrTbl_FindBindingIndex(&kControls[0], 13, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(uiCtrTbl_FindBindingIndex(&kControls[0], 99, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(uiCtrTbl_FindBindingIndex(&kControls[3], 12, &index), 0);
  EXPECT_EQ(uiCtrTbl_GetBindingCount(nullptr), -1);
  SHORT kind = 0;
  EXPECT_EQ(uiCtrTbl_GetKind(nullptr, &kind), 0);
  INT id = 0;
  // A row without a control id still counts as a success; the caller learns of it from UI_NO_ID.
  EXPECT_EQ(uiCtrTbl_GetControlId(&kControls[3], &id), 1);
  EXPECT_EQ(id, UI_NO_ID);
  EXPECT_EQ(uiCtrTbl_GetArrayEntry(kControls, sizeof(CONTROLDEF), 2), &kControls[2]);
  EXPECT_EQ(uiCtrTbl_GetArrayEntry(nullptr, sizeof(CONTROLDEF), 2), nullptr);
}

TEST(ControlTables, KindsWithoutFamilyAndShowStates) {
  for (SHORT kind : {0, 3, 15, -1}) EXPECT_EQ(uiCtLib_GetKindHandler(kind), nullptr) << kind;
  const CTLKINDROW* rows = uiCtLib_KindTable();
  // The row with a null handler ends the table. Looking up each kind must give that row's own
  // handler, so two rows of one kind with different handlers would fail.
  while (rows->handler) {
    EXPECT_EQ(uiCtLib_GetKindHandler(static_cast<SHORT>(rows->kind)), rows->handler);
    ++rows;
  }

  // Created without WS_VISIBLE, so the first state has to show the window itself.
  HWND w = CreateWindowExW(0, u"Static", u"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  struct Row {
    INT state;
    bool visible, enabled;
  };
  // The order matters, as one window goes through all rows: state 6 hides and disables it, and
  // state 2 must then undo both.
  for (const Row& r : {Row{1, true, false}, Row{12, true, false}, Row{6, false, false}, Row{2, true, true},
                       Row{0, true, true}}) {
    EXPECT_EQ(uiCtLib_SetShowState(w, r.state), 1);
    EXPECT_EQ(IsWindowVisible(w) != 0, r.visible) << r.state;
    EXPECT_EQ(IsWindowEnabled(w) != 0, r.enabled) << r.state;
  }
  EXPECT_EQ(uiCtLib_SetShowState(nullptr, 0), 0);
  DestroyWindow(w);
}

TEST(ControlTables, AppendedIdsKeepTheOldOnes) {
  UIMSGINFO info{};
  const WORD first[] = {12, 13}, more[] = {268};
  ASSERT_EQ(uiCtLib_AppendItemIds(&info, first, 2), 1);
  // The first append starts from a null list, the second has to carry 12 and 13 over. The result
  // is 12, 13, 268 and a closing 0, which is how a reader finds the end.
  ASSERT_EQ(uiCtLib_AppendItemIds(&info, more, 1), 1);
  const WORD* ids = uiMsgInf_GetItemIds(&info);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 12);
  EXPECT_EQ(ids[1], 13);
  EXPECT_EQ(ids[2], 268);
  EXPECT_EQ(ids[3], 0);
  EXPECT_EQ(uiCtLib_AppendItemIds(nullptr, more, 1), 0);
  // The list hangs on the message info and is released here by hand, as `info` is a plain local
  // structure.
  psmem_memfree(info.itemIds, __FILE__, __LINE__);
}

}  // namespace ctrtbl_test
