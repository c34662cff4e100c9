/*
 * Tests the capability queries, which answer from a model's data file, the current settings and
 * the printer's forms, with flags choosing the sources. A query without an output buffer returns a
 * count or a plain value; with a buffer it also fills it. The tests check that both calls agree,
 * that settings changes show up in the answers, and that a choice list matches the records it is
 * read from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DCap.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

TEST(DCap, QueriesOnTheFixture) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Caps");
  ASSERT_TRUE(p.ok());
  const DWORD formCount = AddPrinterForm(p.handle(), u"Roll 36 in", 914000, 1000000);
  ASSERT_GT(formCount, 0u);
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"Caps"), 1);
  const DWORD all = DCAP_DATAFILE | DCAP_SETTINGS;
  // Taken after the setup allocations and compared at the end, so a query that keeps memory fails
  // the test.
  const LONG live = psmem_GetLiveCount();
  auto q = [&](WORD query, void* out = nullptr, DWORD flags = DCAP_DATAFILE | DCAP_SETTINGS) {
    return DCap_Query(p.handle(), query, out, flags, job.data(), pd.data(), data);
  };
  // The same query can change with its flags: 10 gives 1280 with none and 1025 with both. Queries
  // that lack the source they need return -1, as does the unknown number 99.
  struct {
    WORD query;
    DWORD flags;
    LONG want;
  } rows[] = {{10, 0, 1280},     {10, all, 1025}, {11, 0, 7169},   {8, all, 220},     {9, 0, 2712},
              {15, 0, 6},        {17, 0, 90},     {27, 0, 1},      {18, all, 999},    {18, 0, 999},
              {32, all, 1},      {26, all, 12},   {31, all, 12},   {22, 0, 1},        {7, all, 0},
              {30, all, 0},      {1, 0, 0x1FF13}, {1, DCAP_DATAFILE, 0x1FF1F | 0x7800000},
              {2, DCAP_DATAFILE, -1}, {6, 0, -1}, {13, 0, -1},   {99, all, -1}};
  for (auto& r : rows) EXPECT_EQ(q(r.query, nullptr, r.flags), r.want) << r.query << " " << r.flags;
  // Counting and filling calls agree.
  ASSERT_EQ(q(2), 3);
  std::vector<WORD> numbers(3);
  EXPECT_EQ(q(2, numbers.data()), 3);
  // The added form is listed under the number returned when it was added.
  EXPECT_EQ(numbers, std::vector<WORD>({9, static_cast<WORD>(formCount), 0}));
  std::vector<WCHAR> names(64 * 3);
  EXPECT_EQ(q(16, names.data()), 3);
  EXPECT_EQ(std::u16string(names.data()), u"A4");
  EXPECT_EQ(std::u16string(names.data() + 64), u"Roll");
  std::vector<LONG> sizes(6);
  CdmDdm_SetItemTyped(job.data(), nullptr, 1285, 1, 1);
  EXPECT_EQ(q(3, sizes.data()), 3);
  // Width and length pairs in tenths of a millimetre, in the order of the paper numbers. The
  // form's 914000 by 1000000 thousandths come out as 9140 by 10000.
  EXPECT_EQ(sizes, std::vector<LONG>({2100, 2970, 9140, 150000, 9140, 10000}));
  CdmDdm_SetItemTyped(job.data(), nullptr, 1285, 1, 0);
  {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    // Fetches the item's own type so that the write below uses the same one. The value is in whole
    // millimetres: 4000 becomes 40000 tenths.
    ASSERT_EQ(TzDM_GetItem(373, job.data(), nullptr, &type, &size, &cell), DMITEM_OK);
    ASSERT_EQ(CdmDdm_SetItemTyped(job.data(), nullptr, 373, type, 4000), DMITEM_OK);
  }
  q(3, sizes.data());
  EXPECT_EQ(sizes[3], 40000);
  // The width sits in the low word and the length in the high word.
  EXPECT_EQ(q(4), (2970 << 16) | 2100);
  // The largest extent is the end of the roll's and the custom range's
  // sizes (1892.8 mm), not the roll's mark length of 1000 mm.
  EXPECT_EQ(q(5), (18928 << 16) | 9140);
  ASSERT_EQ(q(6), 2);
  std::vector<WORD> bins(2);
  EXPECT_EQ(q(6, bins.data()), 2);
  EXPECT_EQ(bins, std::vector<WORD>({1, 4}));
  // Each bin name takes 24 characters, so the second starts at 24; paper and media names take 64.
  std::vector<WCHAR> binNames(48);
  EXPECT_EQ(q(12, binNames.data()), 2);
  EXPECT_EQ(std::u16string(binNames.data() + 24), u"Manual feed");
  std::vector<LONG> res(4);
  EXPECT_EQ(q(13), 2);
  EXPECT_EQ(q(13, res.data()), 2);
  EXPECT_EQ(res, std::vector<LONG>({300, 600, 300, 300}));
  std::vector<WCHAR> media(64 * 3);
  EXPECT_EQ(q(29, media.data()), 3);
  EXPECT_EQ(std::u16string(media.data() + 128), u"Custom");
  // Filled with a nonzero character first, so the check shows that the empty list is really
  // terminated.
  WCHAR deps[4] = {u'x'};
  EXPECT_EQ(q(14, deps), 0);
  EXPECT_EQ(deps[0], 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DCap, ColourByte) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(DCap_Query(nullptr, 32, nullptr, DCAP_DATAFILE, nullptr, nullptr, data), -1);  // table 5 holds 0
  EXPECT_EQ(DCap_Query(nullptr, 18, nullptr, DCAP_DATAFILE, nullptr, nullptr, data), 99);
}

}  // namespace

// A choice list takes each value within the size the file gives it: the
// fixture has one-byte values, which were read as two.
TEST(DCap, ChoiceValuesStayWithinTheirSize) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  int lists = 0;
  for (WORD item : {1, 4, 8, 9, 13, 14, 100, 101, 102, 103, 104, 262, 264, 274, 4097, 4098, 4625}) {
    WORD count = 0;
    DCAPCHOICE* choices = nullptr;
    // Items without a list in this model are skipped; the count after the loop makes sure the test
    // did not skip nearly everything.
    if (DCap_ListItemChoices(data, item, &count, &choices) != 1 || count == 0) continue;
    ++lists;
    for (WORD k = 1; k <= count; ++k) {
      // Choice records are numbered from 1, while the returned array starts at 0.
      DREC_CHOICEINFO* info = nullptr;
      ASSERT_EQ(DAccess_ReadChoiceInfo(data->main, data->sub, item, k, &info), DF_OK);
      BYTE bytes[2] = {};
      if (info->value) std::memcpy(bytes, info->value, info->valueSize < 2 ? info->valueSize : 2);
      // The low byte comes first and a missing second byte counts as zero: 05 alone gives 5, and
      // 2C 01 gives 300.
      EXPECT_EQ(choices[k - 1].value, bytes[0] | bytes[1] << 8) << "item " << item << " choice " << k;
      DFree_ChoiceInfo(info);
    }
    DCap_FreeChoices(choices, count);
  }
  EXPECT_GT(lists, 3);
}
