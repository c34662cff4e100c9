// The model's own rules: triggers, condition groups, size classes and what
// the capability queries leave out because of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "CnstHndl.h"
#include "DCap.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

// Size contexts are written with only the members a row needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Settings built from a fixture's defaults.
class RuleFixture : public ::testing::Test {
 protected:
  void Open(const char* model) {
    fixture_ = std::make_unique<DddFixture>(model);
    ASSERT_TRUE(fixture_->ok());
    WORD st = 0;
    data_ = CdddFInf_OpenPath(fixture_->wide(fixture_->mainPath()).c_str(), &st);
    ASSERT_NE(data_, nullptr);
    job_.assign(TZ_JOBSETTINGS_BYTES, 0);
    pd_.assign(TZ_PRINTERDATA_BYTES, 0);
    ASSERT_EQ(CdmDdm_BuildDefaults(data_, job_.data(), pd_.data(), u"Rules"), 1);
  }
  void TearDown() override {
    if (data_) CdddFInf_Close(data_);
  }
  // Sets an item with the type the item table gives it.
  void Set(WORD id, uint64_t v) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    void* pd = id >= 4609 ? pd_.data() : nullptr;
    void* dm = id >= 4609 ? nullptr : job_.data();
    ASSERT_EQ(TzDM_GetItem(id, dm, pd, &type, &size, &cell), DMITEM_OK) << id;
    ASSERT_EQ(CdmDdm_SetItemTyped(dm, pd, id, type, v), DMITEM_OK) << id;
  }
  // A check of a 16-bit value of item.
  void Check(CNSTCHECK* k, WORD item, WORD value) {
    *k = CNSTCHECK{nullptr, data_, job_.data(), pd_.data(), 0, item, 2, nullptr, value};
    k->value = &k->cell;
  }
  std::unique_ptr<DddFixture> fixture_;
  CDDDFINFO* data_ = nullptr;
  std::vector<BYTE> job_, pd_;
};

std::vector<WORD> Ids(const WORD* list, WORD count) { return std::vector<WORD>(list, list + count); }

std::vector<WORD> Terminated(WORD* list) {
  std::vector<WORD> v;
  for (WORD* p = list; p && *p; ++p) v.push_back(*p);
  if (list) psmem_memfree(list, __FILE__, __LINE__);
  return v;
}

TEST_F(RuleFixture, ProhibitedCombinationAndRequirement) {
  Open("7905");
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  ASSERT_NE(c, nullptr);
  const LONG live = psmem_GetLiveCount();
  const SHORT roll = 257, manual = 4;
  // Roll paper from the roll feed: no rule fires.
  Set(13, 1);
  WORD* out = nullptr;
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 8, 2, &roll, c, &out), 0);
  EXPECT_EQ(c->severity, 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Ids(c->c, c->countC), std::vector<WORD>({13}));  // the rule's condition item takes part
  // From the manual feed the kind-7 rule fires.
  Set(13, 4);
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 8, 2, &roll, c, &out), 0);
  EXPECT_EQ(c->severity, 1);
  EXPECT_EQ(Ids(c->a, c->countA), std::vector<WORD>({2}));
  EXPECT_EQ(c->countB, 0);
  EXPECT_EQ(Terminated(out), std::vector<WORD>({13, 8}));
  // The manual feed requires A4: with roll paper set the kind-8 rule fires.
  Set(8, 257);
  CnstUtil_ClearConflictList(c);
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 13, 2, &manual, c, &out), 0);
  EXPECT_EQ(c->severity, 1);
  EXPECT_EQ(Ids(c->b, c->countB), std::vector<WORD>({2}));
  EXPECT_EQ(Ids(c->c, c->countC), std::vector<WORD>({13}));  // a requirement names its trigger item
  EXPECT_EQ(Terminated(out), std::vector<WORD>({8, 13}));
  // The current value is checked when no value is given.
  CnstUtil_ClearConflictList(c);
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 13, 2, nullptr, c, nullptr),
            0);
  EXPECT_EQ(c->severity, 1);
  // An id filter that names none of the rule's items skips the model's rules
  // and keeps what the record held.
  const WORD filter[] = {999, 0};
  CnstUtil_ClearConflictList(c);
  c->severity = 4;
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), filter, 13, 2, &manual, c, &out), 0);
  EXPECT_EQ(c->severity, 4);
  EXPECT_EQ(out, nullptr);
  const WORD named[] = {13, 0};
  ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), named, 13, 2, &manual, c, &out), 0);
  EXPECT_EQ(c->severity, 1);
  EXPECT_EQ(Terminated(out), std::vector<WORD>({8, 13}));
  // A value without rules of its own is no conflict: nothing of the check
  // before stays in the record (a page and the conflict walk reuse theirs).
  for (const WORD* f : {static_cast<const WORD*>(nullptr), named}) {
    ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 13, 2, &manual, c, nullptr),
              0);
    ASSERT_EQ(c->severity, 1);
    const WORD side = 8, self[] = {295, 0};
    ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), f ? self : nullptr, 295, 3, &side, c,
                                      &out),
              0);
    EXPECT_EQ(c->severity, 0);
    EXPECT_EQ(c->countA + c->countB, 0);
    EXPECT_EQ(out, nullptr);
  }
  // Mode 1: the current value of item 13 is already in conflict, so the
  // proposed one is not examined.
  const SHORT rollFeed = 1;
  CnstUtil_ClearConflictList(c);
  ASSERT_EQ(CnstHndl_CheckItemValue(1, nullptr, data_, job_.data(), pd_.data(), nullptr, 13, 2, &rollFeed, c, &out), 0);
  EXPECT_EQ(c->severity, 0);
  EXPECT_EQ(Ids(c->b, c->countB), std::vector<WORD>({2}));
  EXPECT_EQ(out, nullptr);
  CnstUtil_ClearConflictList(c);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  CnstHndl_FreeConflictList(c);
}

// Mode 1 drops a group when an item that made it hold is itself in conflict
// at its current value: the manual feed with the custom paper breaks the
// manual feed's requirement, so it cannot forbid roll paper.
TEST_F(RuleFixture, ModeOneDropsGroupsOfConflictingItems) {
  Open("7905");
  Set(8, 256);
  Set(13, 4);
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  const SHORT roll = 257;
  struct {
    int mode;
    BYTE severity;
    WORD countA;
  } rows[] = {{0, 1, 1}, {1, 0, 0}};
  for (auto& r : rows) {
    CnstUtil_ClearConflictList(c);
    WORD* out = nullptr;
    ASSERT_EQ(CnstHndl_CheckItemValue(r.mode, nullptr, data_, job_.data(), pd_.data(), nullptr, 8, 2, &roll, c, &out),
              0);
    EXPECT_EQ(c->severity, r.severity) << r.mode;
    EXPECT_EQ(c->countA, r.countA) << r.mode;
    if (out) psmem_memfree(out, __FILE__, __LINE__);
  }
  CnstHndl_FreeConflictList(c);
}

TEST_F(RuleFixture, ConditionGroups) {
  Open("7905");
  Set(13, 4);
  Set(12, 2);
  Set(8, 9);
  auto cond = [](WORD item, BYTE op, SHORT value, BYTE connector) {
    DENT_ATTRVALUE2 e{};
    e.a = item;
    e.b = op;
    e.valueType = 2;
    e.valueSize = 2;
    e.value = psmem_memalloc(2, __FILE__, __LINE__);
    std::memcpy(e.value, &value, 2);
    e.hasValue = 1;
    e.d = connector;
    return e;
  };
  struct Row {
    std::vector<DENT_ATTRVALUE2> conds;
    int fired;
    std::vector<WORD> out;
  };
  std::vector<Row> rows;
  // AND inside a group.
  rows.push_back({{cond(13, 1, 4, 0), cond(12, 1, 2, 3)}, 1, {13, 12}});
  rows.push_back({{cond(13, 1, 1, 0), cond(12, 1, 2, 3)}, 0, {}});
  // A run of connector 2 and the condition after it form one OR set.
  rows.push_back({{cond(13, 1, 1, 2), cond(13, 1, 4, 0), cond(12, 1, 2, 3)}, 1, {13, 12}});
  rows.push_back({{cond(13, 1, 4, 2), cond(13, 1, 9, 0), cond(12, 1, 2, 3)}, 1, {13, 12}});
  rows.push_back({{cond(13, 1, 1, 2), cond(12, 1, 3, 3)}, 0, {}});
  // A failed group skips to its end; the next group may hold.
  rows.push_back({{cond(13, 1, 1, 0), cond(12, 1, 2, 3), cond(8, 1, 257, 4)}, 1, {8}});
  rows.push_back({{cond(13, 1, 4, 3), cond(12, 1, 2, 4)}, 1, {13, 12}});
  // Operator 2 holds when the value is none of the list's.
  rows.push_back({{cond(13, 2, 4, 3)}, 0, {}});
  rows.push_back({{cond(13, 2, 1, 3)}, 1, {13}});
  // The changed item's proposed value counts, not its stored one.
  rows.push_back({{cond(8, 1, 257, 3)}, 1, {8}});
  for (size_t i = 0; i < rows.size(); ++i) {
    DREC_ATTRLIST rule{};
    rule.head.kind = 7;
    rule.list521.count = static_cast<WORD>(rows[i].conds.size());
    rule.list521.items = rows[i].conds.data();
    CNSTCHECK k;
    Check(&k, 8, 257);
    WORD inlineOut[5] = {};
    WORD* out = inlineOut;
    WORD count = 0;
    int fired = -1;
    EXPECT_EQ(CnstUtil_EvalConditionGroups(&k, &rule, nullptr, &out, &count, inlineOut, &fired), 0) << i;
    EXPECT_EQ(fired, rows[i].fired) << i;
    EXPECT_EQ(Ids(out, count), rows[i].out) << i;
    // Without an out list the first firing group ends the evaluation.
    EXPECT_EQ(CnstUtil_EvalConditionGroups(&k, &rule, nullptr, nullptr, nullptr, nullptr, &fired), 0) << i;
    EXPECT_EQ(fired, rows[i].fired) << i;
    for (auto& e : rows[i].conds) psmem_memfree(e.value, __FILE__, __LINE__);
  }
}

// The trigger and the mode bits of one rule.
TEST_F(RuleFixture, TriggerAndModeBits) {
  Open("7905");
  Set(13, 4);
  const SHORT triggers[] = {9, 257};
  const SHORT manual = 4;
  DENT_ATTRVALUE2 condition{};
  condition.a = 13;
  condition.b = 1;
  condition.valueType = 2;
  condition.valueSize = 2;
  condition.value = const_cast<SHORT*>(&manual);
  condition.d = 3;
  struct {
    WORD attribute;
    int mode;
    BYTE op;
    WORD changed;
    int fired;
  } rows[] = {
      {1, 0, 1, 257, 1},          {1, 0, 1, 262, 0},          // 257 is in the trigger list, 262 is not
      {1, 0, 2, 262, 1},          {1, 0, 5, 300, 1},          // operators 2 and 5 against each element
      {1 | 0x200, 1, 1, 257, 0},  {1 | 0x200, 0, 1, 257, 1},  // skipped in mode 1 only
      {1 | 0x100, 2, 1, 257, 0},  {1 | 0x100, 1, 1, 257, 1},  // skipped in mode 2 only
  };
  for (auto& r : rows) {
    DREC_ATTRLIST rule{};
    rule.head.kind = 7;
    rule.attribute = r.attribute;
    rule.value.a = 8;
    rule.value.b = r.op;
    rule.value.valueType = 2;
    rule.value.valueSize = sizeof triggers;
    rule.value.value = const_cast<SHORT*>(triggers);
    rule.list521.count = 1;
    rule.list521.items = &condition;
    CNSTCHECK k;
    Check(&k, 8, r.changed);
    k.mode = r.mode;
    CNSTCONFLICT c;
    CnstUtil_InitConflictList(&c);
    int fired = -1;
    EXPECT_EQ(CnstUtil_EvalRule(&k, &rule, CNST_COLLECT, &c, nullptr, nullptr, nullptr, &fired), 0);
    EXPECT_EQ(fired, r.fired) << r.attribute << " mode " << r.mode << " op " << int(r.op) << " " << r.changed;
    EXPECT_EQ(Ids(c.c, c.countC), std::vector<WORD>({13}));  // affected whether or not it fires
    CnstUtil_ClearConflictList(&c);
  }
}

TEST_F(RuleFixture, FeedSizeClasses) {
  Open("7905");
  // Custom paper slot 0 (id 262): 9500 x 2000.
  Set(5407, 9500);
  Set(5417, 2000);
  CNSTCHECK k;
  Check(&k, 8, 9);
  struct {
    WORD sizeClass;
    CNSTPAPERCTX ctx;
    int want;
    DWORD flags;
  } rows[] = {
      // A4 (2100 x 2970) against the source's range: the manual feed takes it,
      // the roll feed's range is too small, a source without a range fails it.
      {1024, {.paper = 9, .source = 4}, 0, 0},
      {1024, {.paper = 9, .source = 1}, 1, 0},
      {1024, {.paper = 9, .source = 77}, 1, 0},
      {1024, {.paper = 0, .source = 1}, 0, 0},   // a paper without a size is not refused
      {2048, {.paper = 9, .item389 = 1}, 0, 0},  // flag 1313 clear: not tested
      {2048, {.paper = 9, .item389 = 1, .flag1313 = 1}, 1, 0},
      {2048, {.paper = 9, .item389 = 4, .flag1313 = 1}, 0, 0},
      {3072, {.paper = 9, .item266 = 3}, 0, 0},
      {3072, {.paper = 9, .item266 = 5}, 1, 0},
      {5120, {.item410 = 9, .item407to409 = {4, 4, 0}}, 0, 0},
      {5120, {.item410 = 262, .item407to409 = {4, 4, 0}}, 1, 0x300},
      {6144, {.item411 = 9, .item407to409 = {264, 0, 264}}, 1, 0x500},
      {7168, {.item266 = 3, .item411 = 9}, 0, 0},
      {7168, {.item266 = 5, .item411 = 9}, 1, 0},
      {8192, {.item266 = 5, .item410 = 9}, 1, 0},
      {9216, {.paper = 9, .item333 = 1}, 0, 0},  // item 332 zero: not tested
      {9216, {.paper = 9, .item332 = 1, .item333 = 9}, 0, 0},
      {9216, {.paper = 9, .item332 = 1, .item333 = 1}, 1, 0},
      {4096, {.paper = 9}, 0, 0},
  };
  for (auto& r : rows) {
    DWORD flags = 0;
    EXPECT_EQ(CnstUtil_CheckFeedSize(&k, &r.ctx, r.sizeClass, &flags), r.want) << r.sizeClass;
    EXPECT_EQ(flags, r.flags) << r.sizeClass;
  }
}

TEST_F(RuleFixture, CustomSizeOperators) {
  Open("7905");
  CNSTCHECK k;
  Check(&k, 8, 262);
  struct {
    DWORD width, length;
    int op;
    WORD paper;
    int want;
  } rows[] = {
      // Source 9's range: 2000-3000 wide, 2900-3000 long.
      {2100, 2950, 7, 262, 0},
      {2100, 2950, 11, 262, 1},
      {2100, 2950, 12, 262, 0},
      {2950, 2100, 7, 262, 1},
      {2950, 2100, 10, 262, 1},
      {2950, 2100, 11, 262, 0},
      {2950, 2100, 12, 262, 0},
      {5000, 5000, 12, 262, 1},
      {5000, 5000, 7, 9, 0},
      // Item 389's range (value 4): 1000-9140 by 1000-18928.
      {5000, 5000, 8, 262, 0},
      {9500, 5000, 8, 262, 1},
  };
  for (auto& r : rows) {
    Set(5407, r.width);
    Set(5417, r.length);
    CNSTPAPERCTX ctx{};
    ctx.paper = r.paper;
    ctx.source = 9;
    ctx.item389 = 4;
    EXPECT_EQ(CnstUtil_CheckPaperSizeFit(&k, &ctx, r.op), r.want) << r.width << "x" << r.length << " op " << r.op;
  }
  // Operator 9: the custom paper against a size-pair record.
  struct {
    DWORD width, length;
    WORD paper;
    int want;
  } outside[] = {{2100, 2950, 262, 0}, {5000, 5000, 262, 1}, {5000, 5000, 9, 0}};
  for (auto& r : outside) {
    Set(5407, r.width);
    Set(5417, r.length);
    CNSTPAPERCTX ctx{};
    ctx.paper = r.paper;
    EXPECT_EQ(CnstUtil_CheckCustomSizeRange(&k, &ctx, 9), r.want) << r.width;
  }
}

TEST_F(RuleFixture, SizeClassRuleThroughTheCheck) {
  Open("7905");
  // The paper is item 8 (output choice 267), the source item 13 (item 265 is
  // 258 and the model's table 26 lacks bit 0x10).
  Set(262, 267);
  Set(265, 258);
  CNSTCONFLICT* c = CnstHndl_CreateConflictList();
  const SHORT a4 = 9;
  struct {
    WORD source;
    BYTE severity;
  } rows[] = {{1, 1}, {4, 0}};
  for (auto& r : rows) {
    Set(13, r.source);
    CnstUtil_ClearConflictList(c);
    ASSERT_EQ(CnstHndl_CheckItemValue(0, nullptr, data_, job_.data(), pd_.data(), nullptr, 8, 2, &a4, c, nullptr), 0);
    EXPECT_EQ(c->severity, r.severity) << r.source;
    // The rule the model marks as not its own is never counted.
    EXPECT_EQ(Ids(c->a, c->countA), r.severity ? std::vector<WORD>({3}) : std::vector<WORD>()) << r.source;
  }
  CnstHndl_FreeConflictList(c);
}

TEST_F(RuleFixture, ApplyingTargets) {
  Open("7905");
  Set(13, 4);
  CNSTCHECK k;
  Check(&k, 8, 257);
  k.mode = 2;
  void* rec = nullptr;
  ASSERT_EQ(DAccess_LoadRecord(0, data_->main, data_->sub, 7, 2, 0, &rec), DF_OK);
  WORD inlineOut[5] = {};
  WORD* out = inlineOut;
  WORD count = 0;
  EXPECT_EQ(CnstUtil_ApplyRuleTargets(&k, static_cast<DREC_ATTRLIST*>(rec), &out, &count, inlineOut), 0);
  EXPECT_EQ(Ids(out, count), std::vector<WORD>({13}));
  EXPECT_EQ(CdmDdm_GetItemInt(job_.data(), nullptr, 13), 1);
  DFree_AttrList(rec);
  ASSERT_EQ(DAccess_LoadRecord(0, data_->main, data_->sub, 7, 3, 0, &rec), DF_OK);
  EXPECT_EQ(CnstUtil_ApplyRuleTargets(&k, static_cast<DREC_ATTRLIST*>(rec), &out, &count, inlineOut), 3);
  DFree_AttrList(rec);
  // The apply form of a list writes what its firing rules name.
  Set(13, 4);
  void* roll = nullptr;
  WORD kind = 0;
  ASSERT_EQ(DAccess_FindRecord(1, data_->main, data_->sub, 8, &k.cell, sizeof k.cell, &kind, &roll), DF_OK);
  count = 0;
  CNSTCONFLICT unused;
  CnstUtil_InitConflictList(&unused);
  EXPECT_EQ(CnstUtil_EvalRuleList(&k, 7, &static_cast<DREC_CHOICE*>(roll)->listA, CNST_APPLY, &unused, &out, &count,
                                  inlineOut),
            0);
  EXPECT_EQ(CdmDdm_GetItemInt(job_.data(), nullptr, 13), 1);
  EXPECT_EQ(unused.countA, 0);
  DFree_ByKind(roll, -1);
}

TEST(CnstRules, CapabilitiesLeaveOutWhatTheRulesForbid) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Rules");
  ASSERT_TRUE(p.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"Rules"), 1);
  auto q = [&](WORD query, void* out = nullptr) {
    return DCap_Query(p.handle(), query, out, DCAP_DATAFILE | DCAP_SETTINGS, job.data(), pd.data(), data);
  };
  auto names = [&](WORD query, size_t width) {
    const LONG n = q(query);
    std::vector<WCHAR> buffer(width * static_cast<size_t>(n > 0 ? n : 0) + 1);
    EXPECT_EQ(q(query, buffer.data()), n);
    std::vector<std::u16string> v;
    for (LONG i = 0; i < n; ++i) v.emplace_back(buffer.data() + width * static_cast<size_t>(i));
    return v;
  };
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(names(16, 64), Names({u"A4", u"Roll", u"Custom"}));
  EXPECT_EQ(names(12, 24), Names({u"Roll feed", u"Manual feed"}));
  // Manual feed: roll paper is left out of DC_PAPERS and its numbers.
  ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 13, 2, 4), DMITEM_OK);
  EXPECT_EQ(names(16, 64), Names({u"A4", u"Custom"}));
  std::vector<WORD> numbers(2);
  EXPECT_EQ(q(2, numbers.data()), 2);
  EXPECT_EQ(numbers[0], 9);
  // Roll paper set: the manual feed is left out of DC_BINS.
  ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 8, 2, 257), DMITEM_OK);
  ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 13, 2, 1), DMITEM_OK);
  EXPECT_EQ(names(12, 24), Names({u"Roll feed"}));
  std::vector<WORD> bins(1);
  EXPECT_EQ(q(6, bins.data()), 1);
  EXPECT_EQ(bins[0], 1);
  // The custom paper: the roll feed is forbidden (severity 6) and the manual
  // feed needs A4, so every bin is hidden.
  ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 8, 2, 256), DMITEM_OK);
  EXPECT_EQ(q(6), 0);
  EXPECT_EQ(q(6, bins.data()), 0);
  EXPECT_EQ(names(12, 24), Names());
  // As the printing system asks: an application's device mode naming the
  // manual feed, merged into fresh defaults with operation 16.
  ASSERT_EQ(CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"Rules"), 1);
  std::vector<BYTE> application(job.begin(), job.begin() + 220);
  ASSERT_EQ(CdmDdm_SetItemTyped(application.data(), nullptr, 5, 3, 0), DMITEM_OK);  // no driver part
  ASSERT_EQ(CdmDdm_SetItemTyped(application.data(), nullptr, 13, 2, 4), DMITEM_OK);
  ASSERT_EQ(CdmDdm_MergeDevmode(data, job.data(), application.data(), pd.data(), p.handle(), 16), 1);
  EXPECT_EQ(CdmDdm_GetItemInt(job.data(), nullptr, 13), 4);
  EXPECT_EQ(names(16, 64), Names({u"A4", u"Custom"}));
}

TEST(CnstRules, SecondModel) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "pw2817.ddd", "Rules2817");
  ASSERT_TRUE(p.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"Rules"), 1);
  auto papers = [&] {
    return DCap_Query(p.handle(), 2, nullptr, DCAP_DATAFILE | DCAP_SETTINGS, job.data(), pd.data(), data);
  };
  EXPECT_EQ(papers(), 3);
  // The item's own list (roll paper has no choice of its value) and the
  // custom paper's requirement (severity 6) both leave a paper out.
  ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 13, 2, 4), DMITEM_OK);
  EXPECT_EQ(papers(), 1);
}

}  // namespace
