// The driver's control tables against the list of the sheets' tabs: tab
// records, rows, shared tables, the watcher rows, radio groups, the dialog
// buttons with their templates and checks, and the edit definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "uiComUnit.h"
#include "uiCtBtn.h"
#include "uiCtEdit.h"
#include "uiCtLib.h"
#include "uiCtText.h"
#include "uiDsp.h"
#include "uiDspCom.h"
#include "uiDspFll.h"
#include "uiDspUed.h"
#include "uiTabCtl.h"

namespace tabtables_test {

// Checks the constant control tables directly, without opening a window. Find picks a row by tab
// and control id, Items lists its bound items, and the tests follow the row's extra pointer to the
// definition that its kind calls for. Counts and ids are pinned, so adding or removing a row means
// changing the count of its tab and the totals. Find returns the first match or null, which is why
// ids must not repeat within a tab; rows with UI_NO_ID may repeat and are looked up by other
// marks.
const CONTROLDEF* Find(int tab, INT id) {
  const TABINFO& t = uiTabCtl_Tabs[tab];
  for (WORD i = 0; i < t.controlCount; ++i)
    if (t.controls[i].controlId == id) return &t.controls[i];
  return nullptr;
}

// Accepts null and then returns an empty list, so a failed Find shows as a mismatch instead of a
// crash. Order and duplicates are kept.
std::vector<WORD> Items(const CONTROLDEF* c) {
  std::vector<WORD> items;
  for (INT i = 0; c && i < c->bindingCount; ++i) items.push_back(c->bindings[i].itemId);
  return items;
}

TEST(SheetTables, TabsRowsAndSharedTables) {
  // Control count by tab number. A tab that is not listed here must be empty, so a newly filled
  // slot fails until it is added.
  const std::map<int, int> counts{{0, 38},  {15, 22}, {30, 23}, {31, 3},  {32, 3},  {33, 10}, {1, 26},
                                  {10, 10}, {14, 16}, {20, 11}, {21, 6},  {22, 10}, {2, 15},  {17, 12},
                                  {18, 36}, {19, 36}, {27, 22}, {3, 19},  {4, 11},  {8, 4},   {5, 16},
                                  {25, 5},  {26, 7},  {23, 12}, {24, 13}, {16, 43}, {9, 6}};
  int tabs = 0, rows = 0;
  // Holds row addresses, not ids, so rows reached through two tabs count once.
  std::set<const CONTROLDEF*> distinct;
  for (int tab = 0; tab < UI_TAB_SLOTS; ++tab) {
    const TABINFO& t = uiTabCtl_Tabs[tab];
    const auto expected = counts.find(tab);
    EXPECT_EQ(t.controlCount, expected == counts.end() ? 0 : expected->second) << "tab " << tab;
    if (!t.controlCount) continue;
    ++tabs;
    rows += t.controlCount;
    std::set<INT> ids;
    for (WORD i = 0; i < t.controlCount; ++i) {
      distinct.insert(&t.controls[i]);
      const INT id = t.controls[i].controlId;
      // Rows with UI_NO_ID skip the check. For the others, insert reports false in second when the
      // id was already seen in this tab; the set starts fresh for each tab, so two tabs may use
      // the same id.
      EXPECT_TRUE(id == UI_NO_ID || ids.insert(id).second) << "tab " << tab << " repeats " << id;
      // Every binding is loaded at activation and after changes, but four.
      for (INT b = 0; b < t.controls[i].bindingCount; ++b) {
        const ITEMBINDING& ib = t.controls[i].bindings[b];
        // Just two items may differ from mask 3: 4617 with mask 1 and 36903 with mask 0.
        if (ib.refreshMask != 3) {
          EXPECT_TRUE((ib.itemId == 4617 && ib.refreshMask == 1) || (ib.itemId == 36903 && ib.refreshMask == 0))
              << ib.itemId;
        }
      }
    }
  }
  EXPECT_EQ(tabs, 27);
  // Tab 17 has four rows of ours besides its eight: the editor and header
  // dialog openers and the stamp preview.
  EXPECT_EQ(rows, 435);
  // Tabs 18 and 19 point to the same 36 rows: 435 counted rows less 36 gives 399 distinct ones.
  EXPECT_EQ(distinct.size(), 399u);
  EXPECT_EQ(uiTabCtl_Tabs[18].controls, uiTabCtl_Tabs[19].controls);
  EXPECT_EQ(uiTabCtl_Tabs[0].helpTopicId, 1000u);
  EXPECT_EQ(uiTabCtl_Tabs[24].helpTopicId, 2800u);
  EXPECT_EQ(uiTabCtl_Tabs[30].helpTopicId, 9999u);
  // The loop below has no bound but the UI_NO_ID at the end of the list, so the pointer is
  // asserted first.
  ASSERT_TRUE(uiTabCtl_Tabs[18].lockedIds);
  int locked = 0;
  for (const INT* id = uiTabCtl_Tabs[18].lockedIds; *id != UI_NO_ID; ++id) ++locked;
  EXPECT_EQ(locked, 11);

  // The watcher rows: no window, kind 0, the same 24 items in order.
  const std::vector<WORD> watched{8,   262, 265, 294,  7,   18,  388, 16,  270, 295, 264, 321,
                                  296, 1285, 297, 322, 1290, 320, 341, 342, 343, 327, 328, 437};
  // These rows have no id to search for, so they are recognised by UI_NO_ID together with 24
  // bindings. Each of these tabs must have exactly one, with the items in the same order.
  for (int tab : {0, 1, 14, 20, 21, 9}) {
    const TABINFO& t = uiTabCtl_Tabs[tab];
    int found = 0;
    for (WORD i = 0; i < t.controlCount; ++i)
      if (t.controls[i].controlId == UI_NO_ID && t.controls[i].bindingCount == 24) {
        ++found;
        EXPECT_EQ(t.controls[i].kind, 0);
        EXPECT_EQ(Items(&t.controls[i]), watched) << "tab " << tab;
      }
    EXPECT_EQ(found, 1) << "tab " << tab;
  }
  // The 80 items of the paper list, and twins sharing one binding list.
  const CONTROLDEF* papers = Find(25, 1268);
  ASSERT_TRUE(papers);
  // The count and both ends are checked: 5494 to 5573 is 80 numbers, which fits an unbroken run.
  EXPECT_EQ(papers->bindingCount, 80);
  EXPECT_EQ(papers->bindings[0].itemId, 5494);
  EXPECT_EQ(papers->bindings[79].itemId, 5573);
  // Compares addresses, not contents: these controls share one array, so an edit to that list
  // reaches all of them.
  EXPECT_EQ(Find(2, 1103)->bindings, Find(2, 5159)->bindings);
  EXPECT_EQ(Find(2, 1103)->bindings, Find(2, 1104)->bindings);
  EXPECT_EQ(Find(18, 1397)->bindings, Find(18, 1383)->bindings);
  // Labels, label strings and flag bytes.
  const CONTROLDEF* name = Find(5, 1343);
  EXPECT_EQ(Items(name), (std::vector<WORD>{36887, 4609, 4638, 36903}));
  EXPECT_EQ(name->labelId, 1299);
  EXPECT_EQ(name->labelTextId, 437);
  // flags points to a single byte and is tested for null before it is read.
  ASSERT_TRUE(name->flags);
  EXPECT_EQ(*name->flags, 0x04);
  EXPECT_EQ(*Find(22, 1549)->flags, 0x02);
  EXPECT_EQ(*Find(33, 1091)->flags, 0x01);
  EXPECT_EQ(Find(0, 1006)->kind, 1);
  EXPECT_EQ(Find(4, 5454)->kind, 3);
}

TEST(SheetTables, RadioGroupsButtonsAndFamilyData) {
  // Every radio row carries its group; the groups by their first button.
  std::map<INT, std::vector<INT>> groups;
  for (int tab = 0; tab < UI_TAB_SLOTS; ++tab) {
    const TABINFO& t = uiTabCtl_Tabs[tab];
    for (WORD i = 0; i < t.controlCount; ++i) {
      const CONTROLDEF& c = t.controls[i];
      const auto* def = static_cast<const RADIODEF*>(c.extra);
      // What extra points to depends on the kind. The cast above is harmless until def is read,
      // and this line lets through just kinds 5 and 14 with a definition.
      if ((c.kind != 5 && !(c.kind == 14 && def)) || !def) continue;
      // Several rows carry the same group, so it is assigned again under the same first button;
      // the last one met stays.
      groups[def->buttonIds[0]] = std::vector<INT>(def->buttonIds, def->buttonIds + def->buttonCount);
      // The search must not reach the end of the array: a row has to be one of the buttons of its
      // own group.
      EXPECT_NE(std::find(def->buttonIds, def->buttonIds + def->buttonCount, c.controlId),
                def->buttonIds + def->buttonCount)
          << c.controlId;
    }
  }
  // The vectors compare in button order, not by number: 1398 comes before 1373, and 1425 closes
  // the group that starts at 1410.
  const std::map<INT, std::vector<INT>> expected{
      {1035, {1035, 1036}},
      {1691, {1691, 1692}},
      {1410, {1410, 1411, 1412, 1413, 1414, 1415, 1416, 1425}},
      {1398, {1398, 1373, 1392}},
      {1437, {1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444, 1445}},
      {1603, {1603, 1604, 1605, 1606, 1607, 1608}},
      {1587, {1587, 1588, 1589, 1590, 1591, 1592, 1593}},
      {5223, {5223, 5224}},
      {5347, {5347, 5348}},
      {5397, {5397, 5400}},
      {1757, {1757, 1758}}};
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(Find(14, 1757)->handler, &uiCom_UnitRadioProc);
  EXPECT_EQ(Find(21, 1572)->handler, &uiDspCom_ConditionalNoteHandler);

  // The dialog buttons: template, the procedure of the dialog's tab, the item checked first.
  struct Opener {
    int tab;
    INT id, templateId;
    DLGPROC proc;
    INT checkItem, auxId;
  };
  // Template and procedure vary separately. Buttons 1004 and 1006 open the same dialog, while 1454
  // and 1455 use template 525 with the procedures of tabs 18 and 19, which share their rows.
  const Opener openers[] = {{0, 5167, 519, uiDsp_Tab15Proc, UI_NO_ID, UI_NO_ID},
                            {0, 5354, 533, uiDsp_Tab22Proc, UI_NO_ID, UI_NO_ID},
                            {0, 5489, 931, uiDsp_Tab30Proc, UI_NO_ID, UI_NO_ID},
                            {1, 1004, 534, uiDsp_Tab21Proc, UI_NO_ID, UI_NO_ID},
                            {1, 1006, 534, uiDsp_Tab21Proc, UI_NO_ID, UI_NO_ID},
                            {1, 1002, 508, uiDsp_Tab14Proc, 267, UI_NO_ID},
                            {1, 1003, 532, uiDsp_Tab20Proc, 36868, UI_NO_ID},
                            {4, 1000, 510, uiDsp_Tab08Proc, UI_NO_ID, UI_NO_ID},
                            {5, 5381, 5396, uiDsp_Tab23Proc, UI_NO_ID, UI_NO_ID},
                            {5, 1064, 513, uiDsp_Tab25Proc, UI_NO_ID, UI_NO_ID},
                            {5, 1065, 514, uiDsp_Tab26Proc, UI_NO_ID, UI_NO_ID},
                            {5, 5448, 5447, uiDsp_Tab24Proc, UI_NO_ID, UI_NO_ID},
                            {16, 5220, 509, uiDsp_Tab10Proc, UI_NO_ID, 36892},
                            {0, 1649, 531, uiDsp_Tab31Proc, UI_NO_ID, UI_NO_ID},
                            {17, 1454, 525, uiDsp_Tab18Proc, 36865, UI_NO_ID},
                            {17, 1455, 525, uiDsp_Tab19Proc, 36866, UI_NO_ID},
                            {17, 1456, 536, uiDsp_Tab27Proc, UI_NO_ID, UI_NO_ID}};
  int dialogButtons = 0;
  for (const Opener& o : openers) {
    const CONTROLDEF* c = Find(o.tab, o.id);
    // Each assertion guards the next cast: kind 6 makes extra a BUTTONDEF, the action
    // UI_BTN_DIALOG makes its data a DIALOGBUTTONDEF, and a count of 1 allows dialogs[0].
    ASSERT_TRUE(c && c->kind == 6 && c->extra) << o.id;
    const auto* b = static_cast<const BUTTONDEF*>(c->extra);
    ASSERT_EQ(b->action, UI_BTN_DIALOG) << o.id;
    const auto* d = static_cast<const DIALOGBUTTONDEF*>(b->data);
    ASSERT_EQ(d->dialogCount, 1u);
    EXPECT_EQ(d->dialogs[0].templateId, o.templateId) << o.id;
    EXPECT_EQ(d->dialogs[0].dialogProc, o.proc) << o.id;
    EXPECT_EQ(d->dialogs[0].auxId, o.auxId) << o.id;
    EXPECT_EQ(d->checkFirst, o.checkItem == UI_NO_ID ? 0 : 1) << o.id;
    if (o.checkItem != UI_NO_ID) {
      EXPECT_EQ(d->checkItemId, o.checkItem);
    }
  }
  std::map<INT, int> actions;  // by action: how many buttons
  for (int tab = 0; tab < UI_TAB_SLOTS; ++tab) {
    // Tab 19 has the very rows of tab 18, so its buttons would be counted twice.
    if (tab == 19) continue;
    const TABINFO& t = uiTabCtl_Tabs[tab];
    for (WORD i = 0; i < t.controlCount; ++i)
      if (t.controls[i].kind == 6 && t.controls[i].extra) {
        ++actions[static_cast<const BUTTONDEF*>(t.controls[i].extra)->action];
        ++dialogButtons;
      }
  }
  EXPECT_EQ(actions, (std::map<INT, int>{{1, 7}, {2, 2}, {3, 6}, {4, 19}, {8, 2}, {9, 2}}));
  const auto* file = static_cast<const FILECHOOSERDEF*>(static_cast<const BUTTONDEF*>(Find(33, 1715)->extra)->data);
  // Item 375 names a file the rendering module works on: the chosen path stays out of it.
  EXPECT_EQ(file->pathItemId, 0);
  EXPECT_EQ(file->checkRoutine, uiDspUed_ImportFile);
  EXPECT_EQ(file->fileNameItemId, 375);
  EXPECT_EQ(file->defaultFolderItemId, 36886);
  EXPECT_EQ(file->titleId, 4709);
  // Both length checks are on, although no message id is set for them.
  EXPECT_EQ(file->checks, UI_FILE_TITLE_LENGTH | UI_FILE_FOLDER_LENGTH);
  EXPECT_EQ(file->lengthMessageId, UI_NO_ID);
  // Casts without looking at the kind, so it must be given ids of text rows.
  const auto text = [](int tab, INT id) { return static_cast<const TEXTDEF*>(Find(tab, id)->extra); };
  EXPECT_EQ(text(20, 1530)->mode, UI_TEXT_CHOICE);
  EXPECT_EQ(text(9, 1223)->mode, UI_TEXT_STRING);
  EXPECT_EQ(text(9, 1223)->stringId, 444);
  EXPECT_EQ(text(0, 1177)->mode, UI_TEXT_STATE);
  // Spin boxes 1029 of tab 14 and 1399 store tenths; 1029 of tab 0 does not.
  EXPECT_EQ(*static_cast<const INT*>(Find(14, 1029)->extra), 1);
  EXPECT_EQ(*static_cast<const INT*>(Find(18, 1399)->extra), 1);
  EXPECT_EQ(*static_cast<const INT*>(Find(0, 1029)->extra), 0);
}

TEST(SheetTables, EditDefinitions) {
  // The marks -1 and 0 let one row type describe edits with or without a number format and with or
  // without rules.
  struct Row {
    int tab;
    INT id;
    WORD flags;
    INT maxLength;
    INT decimals, scaled;  // -1: no number format
    WORD moments;
    INT messageId;  // 0: no rules
  };
  // First row: edit 1010 of tab 0 takes 5 characters and one decimal, is not scaled and has no
  // rules. Bit 0x40 is set in exactly the rows with one decimal. A format and rules can occur
  // together, as in edit 1388 of tab 18, which has 0 decimals and message 425.
  const Row rows[] = {{0, 1010, 0x0061, 5, 1, 0, 0xFFFF, 0},     {0, 1794, 0x0061, 5, 1, 0, 0xFFFF, 0},
                      {0, 1011, 0x0021, 3, 0, 0, 0xFFFF, 0},     {0, 1761, 0x0421, 6, 0, 0, 0xFFFF, 0},
                      {15, 5188, 0x0461, 5, 1, 0, 0xFFFF, 0},    {30, 1686, 0x0461, 4, 1, 0, 0xFFFF, 0},
                      {10, 1099, 0x0011, 4, 0, 0, 0xFFFF, 0},    {2, 1103, 0x0011, 4, 0, 0, 0xFFFF, 0},
                      {14, 1010, 0x0421, 3, 0, 1, 0xFFFF, 0},    {14, 1204, 0x0421, 3, 0, 1, 0xFFFF, 0},
                      {22, 1549, 0x0002, 24, -1, 0, 0x0, 0},     {22, 1557, 0x0102, 7, -1, 0, 0x35, 4726},
                      {22, 1791, 0x0102, 24, -1, 0, 0x35, 4726}, {17, 1548, 0x0202, 64, -1, 0, 0xFFFF, 5135},
                      {18, 1369, 0x0102, 32, -1, 0, 0xFFFF, 425}, {18, 1388, 0x0102, 64, 0, 0, 0xFFFF, 425},
                      {18, 1397, 0x0011, 3, 0, 1, 0xFFFF, 0},    {3, 5367, 0x0202, 12, -1, 0, 0xFFFF, 5334},
                      {4, 5373, 0x0021, 3, 0, 0, 0xFFFF, 0},     {5, 1343, 0x0102, 31, -1, 0, 0xFFFF, 425},
                      {26, 1767, 0x0202, 128, -1, 0, 0xFFFF, 425}, {26, 1554, 0x0202, 32, -1, 0, 0xFFFF, 5146},
                      {23, 5405, 0x0302, 32, -1, 0, 0xFFFF, 4731}, {23, 5409, 0x0202, 32, -1, 0, 0xFFFF, 4732},
                      {16, 5229, 0x0021, 3, 0, 0, 0xFFFF, 0}};
  for (const Row& r : rows) {
    const CONTROLDEF* c = Find(r.tab, r.id);
    ASSERT_TRUE(c && c->kind == 4) << r.id;
    const EDITDEF* d = uiCtEdit_GetDef(c->extra);
    ASSERT_TRUE(d) << r.id;
    EXPECT_EQ(d->flags, r.flags) << r.id;
    EXPECT_EQ(d->maxLength, r.maxLength) << r.id;
    EXPECT_EQ(d->checkMoments, r.moments) << r.id;
    // Without a format, the scaled column of the row is not compared.
    if (r.decimals < 0) {
      EXPECT_EQ(d->format, nullptr) << r.id;
    } else {
      ASSERT_TRUE(d->format) << r.id;
      EXPECT_EQ(d->format->decimals, r.decimals) << r.id;
      EXPECT_EQ(d->format->scaled, r.scaled) << r.id;
    }
    // Null rules become 0, the table's own mark for none, so one comparison serves both cases.
    EXPECT_EQ(d->rules ? d->rules->messageId : 0, r.messageId) << r.id;
  }
  // The rules as the text check applies them.
  auto valid = [](int tab, INT id, const WCHAR* text) {
    const TEXTRULES* t = uiCtEdit_GetDef(Find(tab, id)->extra)->rules;
    return uiCom_ValidateText(text, t->singleRanges, t->doubleRanges, t->forbiddenSingles, t->forbiddenDoubles, 0, 0);
  };
  EXPECT_EQ(valid(22, 1557, u"1234"), 1);
  // The digits pass and the letter a is refused, so one bad character fails the whole text.
  EXPECT_EQ(valid(22, 1557, u"12a4"), 0);
  EXPECT_EQ(valid(3, 5367, u"NAME 1"), 1);
  EXPECT_EQ(valid(3, 5367, u"NA.ME"), 0);  // a forbidden byte
  EXPECT_EQ(valid(3, 5367, u"Name"), 0);   // small letters are above the range
  EXPECT_EQ(valid(26, 1554, u"out|put"), 0);
  EXPECT_EQ(valid(23, 5405, u"a b"), 0);    // no blank
  // Edits of a page handler's own have no definition.
  EXPECT_EQ(uiCtEdit_GetDef(Find(24, 1010)->extra), nullptr);
}

}  // namespace tabtables_test
