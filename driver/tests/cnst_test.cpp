/*
 * Checks how conflict lists grow and are copied, how severities and rule operators combine, and
 * which conflicts the built-in rules report for single items. The rule test builds default
 * settings from a fixture, then runs item checks that share one conflict record, clearing it
 * before each new case. Later cases depend on items set by earlier ones, so their order matters.
 * Live memory counts confirm that cleared lists and returned id lists leave nothing allocated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CnstHndl.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

TEST(CnstUtil, ListsGrowByFive) {
  CNSTCONFLICT c;
  CnstUtil_InitConflictList(&c);
  const LONG live = psmem_GetLiveCount();
  for (WORD id = 1; id <= 8; ++id) EXPECT_EQ(CnstUtil_AddUniqueId(id, 8, &c.a, &c.countA, c.inlineA), 0);
  EXPECT_EQ(c.a, c.inlineA);
  EXPECT_EQ(CnstUtil_AddUniqueId(3, 8, &c.a, &c.countA, c.inlineA), 0);  // already there
  EXPECT_EQ(c.countA, 8);
  EXPECT_EQ(CnstUtil_AddUniqueId(9, 8, &c.a, &c.countA, c.inlineA), 0);  // the ninth: a block of 13
  EXPECT_NE(c.a, c.inlineA);
  // Remembering the address shows when the list moves: ids 10 to 13 fill the block of 13 in place,
  // and id 14 needs a new one.
  WORD* first = c.a;
  for (WORD id = 10; id <= 13; ++id) CnstUtil_AddUniqueId(id, 8, &c.a, &c.countA, c.inlineA);
  EXPECT_EQ(c.a, first);
  CnstUtil_AddUniqueId(14, 8, &c.a, &c.countA, c.inlineA);  // the fourteenth: 18
  EXPECT_NE(c.a, first);
  // Only one block is live although two were allocated, so growing frees the block it replaces.
  EXPECT_EQ(psmem_GetLiveCount(), live + 1);
  CNSTCONFLICT copy;
  CnstUtil_InitConflictList(&copy);
  EXPECT_EQ(CnstUtil_CopyConflictList(&copy, &c), 0);
  EXPECT_EQ(copy.countA, 14);
  EXPECT_EQ(copy.a[13], 14);
  // Each list owns its block; clearing both brings the count back to where it began.
  CnstUtil_ClearConflictList(&copy);
  CnstUtil_ClearConflictList(&c);
  EXPECT_EQ(c.a, c.inlineA);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(CnstUtil, SeverityAndCompare) {
  struct {
    BYTE current, raised, want;
  } sev[] = {{2, 9, 2}, {9, 2, 2}, {2, 6, 6}, {8, 6, 6}, {0, 4, 4}, {4, 0, 4}, {3, 200, 3}, {77, 4, 4}};
  // The higher severity wins, but values such as 9, 77 and 200 do not count: 2 raised by 9 stays
  // 2, and 77 raised by 4 becomes 4.
  for (auto& r : sev) {
    BYTE s = r.current;
    CnstUtil_RaiseSeverity(&s, r.raised);
    EXPECT_EQ(s, r.want) << int(r.current) << " " << int(r.raised);
  }
  // Results 9 and 10 mean the comparison holds or does not. Under operator 3, -1 against 1 holds
  // as type 2, while the same bits as type 3 are 65535 and do not. The rows expecting 6, 7, 8 and
  // 11 are comparisons that cannot be made, such as a null value (6) or differing types (7).
  const int16_t m1 = -1, p1 = 1;
  const uint16_t big = 0xFFFF, one = 1;
  const DWORD t1 = 1, t0 = 0;
  struct {
    int op;
    WORD type;
    const void* x;
    WORD ruleType;
    const void* r;
    int want;
  } cmp[] = {{3, 2, &m1, 2, &p1, 9},  {3, 3, &big, 3, &one, 10}, {2, 1, &t1, 1, &t0, 9},
             {3, 1, &t1, 1, &t0, 11}, {3, 6, u"a", 6, u"b", 11}, {0, 6, u"ab", 6, u"ab", 9},
             {2, 6, u"ab", 6, u"ab", 10}, {9, 3, &one, 3, &one, 11}, {0, 3, &one, 2, &p1, 7},
             {0, 9, &one, 9, &one, 8}, {0, 3, nullptr, 3, &one, 6}, {6, 2, &p1, 2, &p1, 9}};
  for (auto& r : cmp) EXPECT_EQ(CnstUtil_CompareValue(r.op, r.type, r.x, r.ruleType, r.r), r.want) << r.op;
}

TEST(CnstHndl, BuiltinRules) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 0;
  CDDDFINFO* data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"P"), 1);
  const WCHAR* label = u"Draft";
  // A text item is set through the address of the pointer; 12 bytes are five characters and the
  // terminator. Rows below rely on item 297 holding a name.
  ASSERT_EQ(TzDM_SetItem(297, job.data(), nullptr, 6, 12, &label), DMITEM_OK);
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  ASSERT_NE(c, nullptr);
  const LONG live = psmem_GetLiveCount();
  const WORD on = 1, three = 3;
  struct {
    WORD item;
    const void* value;
    int rc;
    BYTE severity;
    std::vector<WORD> out;  // empty: a null list
  } rows[] = {{463, &on, 0, 0, {}},
              {321, &on, 0, 3, {297, 321}},
              {1284, nullptr, 0, 6, {}},
              {1349, nullptr, 0, 0, {485, 1349}},
              {293, &three, 0, 0, {}},  // the platform's level is 1
              {999, &on, 0, 0, {}},
              {4610, &on, 0, 0, {}},
              {36866, nullptr, 0, 0, {}},  // item 321 is 0 and item 297 holds a name
              {1341, nullptr, 0, 6, {}},   // NT 10.0
              {1341, &on, 0, 0, {}},       // with a value: no built-in rule
              {36865, nullptr, 1, 0, {}},  // without a printer the stamps cannot be counted
              {36867, nullptr, 0, 1, {296, 297, 36867}}};  // no stored stamp of that name
  for (auto& r : rows) {
    // The record is reused, so the severity and ids of the row before must go first.
    CnstUtil_ClearConflictList(c);
    WORD* out = nullptr;
    EXPECT_EQ(CnstHndl_CheckItemValue(0, nullptr, data, job.data(), pd.data(), nullptr, r.item, 3, r.value, c, &out),
              r.rc)
        << r.item;
    EXPECT_EQ(c->severity, r.severity) << r.item;
    std::vector<WORD> got;
    // The returned list ends at a zero id.
    for (WORD* p = out; p && *p; ++p) got.push_back(*p);
    EXPECT_EQ(got, r.out) << r.item;
    // With nothing to report the list is null, not an allocated empty one.
    EXPECT_EQ(out == nullptr, r.out.empty()) << r.item;
    if (out) psmem_memfree(out, __FILE__, __LINE__);
  }
  // Item 321 set: the stamp items need it cleared.
  CdmDdm_SetItemTyped(job.data(), nullptr, 321, 3, 1);
  // These rows must follow the table above, where 36866 is free of conflict only because item 321
  // is still 0.
  struct {
    WORD item;
    BYTE severity;
    std::vector<WORD> out;
  } stamped[] = {{36865, 1, {296, 36865}}, {36866, 1, {296, 297, 36866}}, {1286, 1, {296, 297, 1286}}};
  for (auto& r : stamped) {
    CnstUtil_ClearConflictList(c);
    WORD* list = nullptr;
    EXPECT_EQ(CnstHndl_CheckItemValue(0, nullptr, data, job.data(), pd.data(), nullptr, r.item, 1, nullptr, c, &list),
              0)
        << r.item;
    EXPECT_EQ(c->severity, r.severity) << r.item;
    std::vector<WORD> got;
    for (WORD* q = list; q && *q; ++q) got.push_back(*q);
    EXPECT_EQ(got, r.out) << r.item;
    if (list) psmem_memfree(list, __FILE__, __LINE__);
  }
  // A model code outside the list: item 1349 is unavailable.
  CdmDdm_SetItemTyped(nullptr, pd.data(), 4625, 3, 2817);
  CnstUtil_ClearConflictList(c);
  WORD* codes = nullptr;
  EXPECT_EQ(CnstHndl_CheckItemValue(0, nullptr, data, job.data(), pd.data(), nullptr, 1349, 1, nullptr, c, &codes), 0);
  EXPECT_EQ(c->severity, 6);
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes[0], 485);
  psmem_memfree(codes, __FILE__, __LINE__);
  // Puts the fixture's own model code back for the checks that follow.
  CdmDdm_SetItemTyped(nullptr, pd.data(), 4625, 3, 7905);
  // Mode 1: the current value of 1286 is already in conflict (item 321 is 1),
  // so the proposed value is not examined.
  CnstUtil_ClearConflictList(c);
  WORD* out = nullptr;
  const DWORD onFlag = 1;
  EXPECT_EQ(CnstHndl_CheckItemValue(1, nullptr, data, job.data(), pd.data(), nullptr, 1286, 1, &onFlag, c, &out), 0);
  EXPECT_EQ(c->severity, 0);
  // The ids met while checking the current value are still recorded, although no severity or list
  // is returned.
  EXPECT_EQ(c->countC, 2);
  EXPECT_EQ(out, nullptr);
  CnstUtil_ClearConflictList(c);
  // Compared before the record is freed, because the baseline was taken after it was created.
  EXPECT_EQ(psmem_GetLiveCount(), live);
  // A missing job block makes the check itself fail with 1.
  EXPECT_EQ(CnstHndl_CheckItemValue(0, nullptr, data, nullptr, pd.data(), nullptr, 463, 1, &on, c, nullptr), 1);
  EXPECT_EQ(CnstHndl_FreeConflictList(c), 1);
  EXPECT_EQ(CnstHndl_FreeConflictList(nullptr), 0);
  CdddFInf_Close(data);
}

}  // namespace
