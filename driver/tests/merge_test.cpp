/*
 * Merges an incoming device mode into job settings built from a 7905 model's defaults and checks
 * which requested items reach the result. A request built for a table case is a copy of those
 * defaults with item 6, the mask of set fields, reduced to the bits the case names, so the
 * expected number shows either the request or the default that stayed. The first test also calls
 * the form and user paper lookups directly and compares live allocation counts; the second varies
 * whether the model offers duplex choices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "dm_items.h"
#include "psmem.h"

namespace {

using dm_items::Get;
using dm_items::Set;

// The byte count includes the ending zero: "Nonexistent" has 11 characters, so (11 + 1) * 2 = 24.
// The item call gets the address of the pointer, not the text itself. A failed assertion leaves
// only this helper; the caller carries on.
void SetText(void* dm, WORD id, const WCHAR* text) {
  INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * 2);
  ASSERT_EQ(TzDM_SetItem(id, dm, nullptr, 6, bytes, &text), DMITEM_OK);
}

TEST(Merge, EdgeCases) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Merge");
  ASSERT_TRUE(p.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> defaults(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, defaults.data(), pd.data(), u"Merge"), 1);
  std::vector<BYTE> drv;
  // Each call starts drv afresh from defaults, so nothing an earlier merge wrote carries over,
  // while a row's change to defaults itself does. Item 6 is cleared before the callback runs, so
  // the callback has to set the mask bit of a field it wants considered.
  auto merge = [&](const std::function<void(void*)>& change, int op = 2) {
    drv = defaults;
    std::vector<BYTE> in(defaults.begin(), defaults.begin() + TZ_DEVMODE_BYTES);
    Set(in.data(), 6, 0);
    change(in.data());
    return CdmDdm_MergeDevmode(data, drv.data(), in.data(), pd.data(), p.handle(), op);
  };
  // Taken once the model, printer and both blocks exist, so the final comparison covers just what
  // the merges and lookups allocate.
  const LONG live = psmem_GetLiveCount();
  struct Row {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } rows[] = {
      {"no DM_SCALE and flag 1324 clear", [&] {
         // This is not put back: the merges of the later rows also start from defaults with item
         // 1324 clear.
         Set(defaults.data(), 1324, 0);
         merge([](void*) {});
         return static_cast<long long>(Get(drv.data(), 6) & 0x10);
       }, 0},
      {"copies over the limit stay out", [&] {
         const uint64_t before = Get(defaults.data(), 6) & 0x100;
         merge([](void* in) { Set(in, 12, 1000); Set(in, 6, 0x100); });
         // Two results in one number: the copies times 10, plus 1 if the copies bit is as it was
         // in the defaults. 11 means one copy and an unchanged bit.
         return static_cast<long long>(Get(drv.data(), 12) * 10 + ((Get(drv.data(), 6) & 0x100) == before));
       }, 11},
      {"copies at the limit are taken", [&] {
         merge([](void* in) { Set(in, 12, 999); Set(in, 6, 0x100); });
         return static_cast<long long>(Get(drv.data(), 12));
       }, 999},
      {"media type unchecked", [&] {
         merge([](void* in) { Set(in, 24, 7); Set(in, 6, 0x2000000); });
         return static_cast<long long>(Get(drv.data(), 24));
       }, 7},
      {"paper 256 with a size", [&] {
         // 10009 is return code 1 and paper 9: the merge succeeds, yet 256 does not replace the
         // default paper.
         const int rc = merge([](void* in) { Set(in, 8, 256); Set(in, 9, 5000); Set(in, 10, 4000); Set(in, 6, 0xE); });
         return rc * 10000 + static_cast<long long>(Get(drv.data(), 8));
       }, 10009},
      {"size match by the model's paper name", [&] {
         // Starting from paper 1 makes the match visible: 2970 by 2100 tenths of a millimetre is
         // A4, so item 8 has to change to 9.
         Set(defaults.data(), 8, 1);
         merge([](void* in) {
           Set(in, 8, 0);
           Set(in, 9, 2970);
           Set(in, 10, 2100);
           SetText(in, 19, u"Nonexistent");
           Set(in, 6, 0x1000C);
         });
         // The rows share defaults, so paper 9 must be back before the next one copies them.
         Set(defaults.data(), 8, 9);
         return static_cast<long long>(Get(drv.data(), 8));
       }, 9},
      {"form name of a user paper: no size match", [&] {
         Set(defaults.data(), 8, 1);  // a driver paper the match would change
         const int rc = merge([](void* in) {
           Set(in, 8, 0);
           Set(in, 9, 2970);
           Set(in, 10, 2100);
           SetText(in, 19, u"Custom Size1 wide");
           Set(in, 6, 0x1000C);
         });
         Set(defaults.data(), 8, 9);
         return rc * 100 + static_cast<long long>(Get(drv.data(), 8));
       }, 101},
      {"print quality 600 with operation 16", [&] {
         // The callback sets item 20 alone, but 6000600 is 600 * 10000 + 600: item 21 has to end
         // up at 600 too.
         merge([](void* in) { Set(in, 20, 600); Set(in, 6, 0x400); }, 16);
         return static_cast<long long>(Get(drv.data(), 20) * 10000 + Get(drv.data(), 21));
       }, 6000600},
      {"first form of a size nobody names", [&] {
         CDMPAPER request{0, 2159, 2794, nullptr}, result{};
         const int rc = CdmDdm_MatchForm(data, nullptr, pd.data(), p.handle(), 2, &request, &result);
         const long long v = rc * 100 + result.number;
         // The caller owns the returned name; keeping it would raise the live count checked at the
         // end.
         psmem_memfree(result.name, __FILE__, __LINE__);
         return v;
       }, 101},
      {"generic user paper names", [&] {
         return CdmDdm_FindUserPaperName(nullptr, pd.data(), u"Custom Size10 x", 2) * 10 +
                CdmDdm_FindUserPaperName(nullptr, pd.data(), u"Letter", 2);
       }, 10},
  };
  for (auto& r : rows) EXPECT_EQ(r.actual(), r.expected) << r.what;
  // An application's 220-byte device mode: nothing past it is read.
  auto small = std::make_unique<BYTE[]>(220);
  // The allocation is exactly 220 bytes, so a memory checker can notice a read beyond it.
  std::memcpy(small.get(), defaults.data(), 220);
  WORD zero = 0;
  // Offset 70 is dmDriverExtra in a DEVMODEW; zero there says that no driver data follows the
  // public part.
  std::memcpy(small.get() + 70, &zero, 2);
  drv = defaults;
  EXPECT_EQ(CdmDdm_MergeDevmode(data, drv.data(), small.get(), pd.data(), p.handle(), 2), 1);
  // A null request is accepted with nothing to merge, whereas the null target on the next call
  // gives 0.
  EXPECT_EQ(CdmDdm_MergeDevmode(data, drv.data(), nullptr, pd.data(), p.handle(), 2), 1);
  EXPECT_EQ(CdmDdm_MergeDevmode(data, nullptr, small.get(), pd.data(), p.handle(), 2), 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

// The application's duplex setting is taken when the model lists it among
// its choices, and refused otherwise (the model's own value stays).
TEST(Merge, DuplexFromTheApplication) {
  struct Case {
    const char* what;
    bool modelHasDuplex;
    uint64_t asked;
    long long want;
  } cases[] = {
      {"long edge offered", true, 2, 2},
      {"short edge offered", true, 3, 3},
      {"one-sided offered", true, 1, 1},
      {"a value not offered", true, 4, 1},
      {"a model without duplex", false, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DddFixture f = c.modelHasDuplex ? DddFixture("7905", AddDuplexChoices) : DddFixture("7905");
    ASSERT_TRUE(f.ok());
    FixturePrinter p(f, "PW7905.DDD", "Duplex");
    ASSERT_TRUE(p.ok());
    OpenModel model(f);
    ASSERT_NE(model.data, nullptr);
    std::vector<BYTE> defaults(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
    ASSERT_EQ(CdmDdm_BuildDefaults(model.data, defaults.data(), pd.data(), u"Duplex"), 1);
    // Sets the driver's own value to one-sided before drv is copied, so a refused request shows up
    // as 1.
    Set(defaults.data(), 16, 1);
    std::vector<BYTE> drv = defaults;
    std::vector<BYTE> in(defaults.begin(), defaults.begin() + TZ_DEVMODE_BYTES);
    Set(in.data(), 16, c.asked);
    Set(in.data(), 6, 0x1000);  // DM_DUPLEX
    EXPECT_EQ(CdmDdm_MergeDevmode(model.data, drv.data(), in.data(), pd.data(), p.handle(), 2), 1);
    EXPECT_EQ(static_cast<long long>(Get(drv.data(), 16)), c.want);
  }
}

}  // namespace
