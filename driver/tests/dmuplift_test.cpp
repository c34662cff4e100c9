/*
 * Checks the conversion of older device modes and printer-data records into the current layout.
 * Each test builds current defaults from the fixture's model, turns back version items to make an
 * older input, and converts it. The result is 1 for an input that is already current and is
 * copied, 0 for one that is upgraded step by step, and 2 for one that can't be upgraded, where the
 * device-mode output holds the defaults. The version items decide which steps run, so a test must
 * set them along with the values it expects to change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DMUplift.h"
#include "TzDmItem.h"
#include "TzForm.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

uint64_t Get(void* dm, void* pd, WORD id) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  return TzDM_GetItem(id, dm, pd, &type, &size, &v) == DMITEM_OK ? v : 0xDEAD;
}

// Reads the item first to learn its type, so the item must be readable before it can be set. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void Set(void* dm, void* pd, WORD id, uint64_t value) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  ASSERT_EQ(TzDM_GetItem(id, dm, pd, &type, &size, &v), DMITEM_OK) << id;
  ASSERT_EQ(CdmDdm_SetItemTyped(dm, pd, id, type, value), DMITEM_OK) << id;
}

TEST(DMUplift, DeviceModes) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> current(TZ_JOBSETTINGS_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, current.data(), nullptr, u"Plotter"), 1);
  // BuildDefaults gets a whole job-settings block; the conversion works on the device mode at its
  // start.
  current.resize(TZ_DEVMODE_BYTES);
  // Counted once the model is open, so that what the model holds isn't taken for a leak.
  const LONG live = psmem_GetLiveCount();
  std::vector<BYTE> out(TZ_DEVMODE_BYTES);
  // The input is a copy, so current stays unchanged. A bytes value of 0 stands for the full size,
  // and the 0xEE fill keeps the output of the row before from passing for a new result.
  auto convert = [&](std::vector<BYTE> in, DWORD bytes = 0) {
    std::fill(out.begin(), out.end(), 0xEE);
    return DMUplift_ConvertDevMode(nullptr, in.data(), bytes ? bytes : static_cast<DWORD>(in.size()), out.data(),
                                   u"Plotter", data);
  };
  // Driver version 7168 is one below the current 7169, which opens the upgrade path; part then
  // selects the steps. The flag and zoom values are inputs whose outcome the rows check.
  auto older = [&](WORD part) {
    std::vector<BYTE> in = current;
    Set(in.data(), nullptr, 3, 7168);
    Set(in.data(), nullptr, 257, part);
    Set(in.data(), nullptr, 1311, 0);
    Set(in.data(), nullptr, 263, 150);
    Set(in.data(), nullptr, 1324, 1);
    return in;
  };
  // current holds the defaults, so this is true both for a plain copy and for a fallback. Rows
  // that use it add the return code times 10 to tell them apart: 11 is copied, 21 is rejected with
  // defaults.
  auto isDefaults = [&] { return std::memcmp(out.data(), current.data(), TZ_DEVMODE_BYTES) == 0; };
  struct Row {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } rows[] = {
      {"current device mode is copied", [&] { return convert(current) * 10 + isDefaults(); }, 11},
      {"driver part of 68 bytes", [&] { auto in = current; Set(in.data(), nullptr, 5, 68); return convert(in) * 10 + isDefaults(); }, 21},
      {"model name in another case is the same", [&] {
         auto in = current;
         in[220 + 4] = 'p';  // "pEL Wide 7905"
         return convert(in);
       }, 1},
      {"another model name", [&] { auto in = current; in[220 + 4 + 2] = 'X'; return convert(in) * 10 + isDefaults(); }, 21},
      {"newer driver version", [&] { auto in = current; Set(in.data(), nullptr, 3, 7170); return convert(in); }, 2},
      {"same driver, other part version", [&] { auto in = current; Set(in.data(), nullptr, 257, 27000); return convert(in); }, 2},
      {"larger than the current one", [&] { auto in = older(26895); Set(in.data(), nullptr, 5, 2800); return convert(in); }, 2},
      {"shorter than its header says", [&] { return convert(older(26895), 1000); }, 2},
      {"part version 26895 upgrades", [&] { return convert(older(26895)); }, 0},
      {"flag 1311 after step 26912", [&] { convert(older(26895)); return static_cast<long long>(Get(out.data(), nullptr, 1311)); }, 1},
      {"zoom 150 becomes 1500 twice", [&] {
         convert(older(26895));
         // Two values in one number: 1500 * 10000 + 1500 = 15001500, so items 263 and 480 must
         // both be scaled.
         return static_cast<long long>(Get(out.data(), nullptr, 263) * 10000 + Get(out.data(), nullptr, 480));
       }, 15001500},
      {"steps 26944 and 1342/1324 ran", [&] {
         convert(older(26895));
         // Items 274 and 277 give 10 each and the two flags 1 each, which makes 22.
         return static_cast<long long>(Get(out.data(), nullptr, 274) + Get(out.data(), nullptr, 277) +
                                       Get(out.data(), nullptr, 1342) + Get(out.data(), nullptr, 1324));
       }, 22},
      {"part version 26000 upgrades, flag 1323 clear", [&] {
         auto in = older(26000);
         Set(in.data(), nullptr, 1323, 1);
         const int rc = convert(in);
         return rc * 10 + static_cast<long long>(Get(out.data(), nullptr, 1323));
       }, 0},
      {"versions kept from the current layout", [&] {
         convert(older(26895));
         return static_cast<long long>(Get(out.data(), nullptr, 3) == 7169 && Get(out.data(), nullptr, 257) == 27024);
       }, 1},
      {"fixed zoom table", [&] { return DMUplift_FindFixedZoom(257, 66) * 10000 + DMUplift_FindFixedZoom(66, 66); }, 5000000},
  };
  for (auto& r : rows) EXPECT_EQ(r.actual(), r.expected) << r.what;
  // Holds across all rows, the refused ones included, so a conversion that gives up must also free
  // what it took.
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DMUplift, PrinterData) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> current(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, nullptr, current.data(), u"DummyName"), 1);
  std::vector<BYTE> out(TZ_PRINTERDATA_BYTES);
  auto convert = [&](std::vector<BYTE> in) { return DMUplift_ConvertPrinterData(in.data(), out.data(), data); };
  struct {
    const char* what;
    WORD format, driver, size;
    int want;
  } rows[] = {{"current", 27024, 7169, 3652, 1},
              {"format 26900 of an older driver", 26900, 7168, 3652, 0},
              {"format 27008, same driver, other format", 27008, 7169, 3652, 2},
              {"newer driver", 27024, 7170, 3652, 2},
              {"larger record", 26900, 7168, 3700, 2}};
  // In these rows an upgrade needs an older driver version and a record no larger than 3652 bytes.
  // The same driver version with another format gives 2, not an upgrade.
  for (auto& r : rows) {
    std::vector<BYTE> in = current;
    Set(nullptr, in.data(), 5403, r.format);
    Set(nullptr, in.data(), 5394, r.driver);
    Set(nullptr, in.data(), 5393, r.size);
    EXPECT_EQ(convert(in), r.want) << r.what;
  }
}

}  // namespace

namespace {

// What each step of the device-mode upgrade leaves in the output.
TEST(DMUplift, StepValues) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Upgrade");
  ASSERT_TRUE(p.ok());
  // The form gives the version 5888 conversion below a roll paper to look up; the count serves as
  // the paper number in item 8.
  const DWORD formCount = AddPrinterForm(p.handle(), u"Roll 36 in", 914000, 1000000);
  ASSERT_GT(formCount, 0u);
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> current(TZ_JOBSETTINGS_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, current.data(), nullptr, u"Upgrade"), 1);
  current.resize(TZ_DEVMODE_BYTES);
  // An old device mode with the items the steps reset set to other values.
  std::vector<BYTE> old = current;
  Set(old.data(), nullptr, 3, 7168);
  Set(old.data(), nullptr, 257, 23000);
  // 1330 starts at 0 because its step ends at 1, and the flags that a step clears start at 1. With
  // equal values before and after, a step that never ran would go unnoticed.
  for (WORD id : {1302, 1309, 1326, 1328, 1330, 1339, 1340, 1331, 1338, 1342}) Set(old.data(), nullptr, id, id == 1330 ? 0 : 1);
  Set(old.data(), nullptr, 1311, 0);
  Set(old.data(), nullptr, 1324, 0);
  for (WORD id : {354, 442, 458, 460}) Set(old.data(), nullptr, id, 7);
  Set(old.data(), nullptr, 355, 0);
  Set(old.data(), nullptr, 443, 5);
  Set(old.data(), nullptr, 446, 5);
  Set(old.data(), nullptr, 453, 5);
  Set(old.data(), nullptr, 454, 5);
  Set(old.data(), nullptr, 457, 5);
  Set(old.data(), nullptr, 335, 0);
  Set(old.data(), nullptr, 274, 3);
  Set(old.data(), nullptr, 277, 3);
  Set(old.data(), nullptr, 263, 80);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES);
  ASSERT_EQ(DMUplift_ConvertDevMode(p.handle(), old.data(), TZ_DEVMODE_BYTES, out.data(), u"Upgrade", data), 0);
  // The stored value, whether or not the item is available.
  auto value = [&](WORD id) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    // -9999 is none of the expected values, so a failed read can't match.
    if (TzDM_GetItem(id, out.data(), nullptr, &type, &size, &cell) != DMITEM_OK) return -9999;
    return CdmDdm_ValueToInt(type, &cell);
  };
  struct {
    WORD item;
    INT want;
  } rows[] = {
      {1302, 0}, {1309, 0}, {354, 0}, {355, 1},                             // v <= 23039, v <= 26879
      {1326, 0}, {1311, 1}, {458, 0}, {1328, 0}, {442, 0}, {443, 255},       // step 26896
      {444, 255}, {445, 255}, {446, -1}, {453, -1}, {1330, 1}, {1331, 0},
      {1338, 0}, {454, 99}, {457, 1}, {455, 0}, {1339, 0},
      {1340, 0}, {460, 0}, {335, 1},                                         // step 26912
      {275, 10}, {276, 10}, {277, 10}, {274, 10},                            // step 26944
      {1342, 1}, {1324, 1},                                                  // v <= 26975
      {263, 800}, {480, 800},                                                // per cent to per mille
      {3, 7169}, {257, 27024},
  };
  for (auto& r : rows) EXPECT_EQ(value(r.item), r.want) << r.item;
  for (WORD id : {456, 435, 476, 347}) {
    uint64_t cell = Get(out.data(), nullptr, id);
    const WCHAR* text = nullptr;
    // The cell of a text item holds the address of the text, so its bits are copied into a
    // pointer. The text must exist and be empty.
    std::memcpy(&text, &cell, sizeof text);
    EXPECT_TRUE(text && !text[0]) << id;
  }
  // DM_SCALE follows the old flag 1324 (clear here).
  EXPECT_EQ(Get(out.data(), nullptr, 6) & 0x10, 0u);
  // A device mode of driver version 5888 with flag 1281 clear: roll paper
  // and output size 66 take their zoom from the fixed table.
  std::vector<BYTE> v5888 = old;
  // The zoom of 80 still comes from old and would turn into 800 by scaling; the 500 expected below
  // shows that the table was used instead.
  Set(v5888.data(), nullptr, 3, 5888);
  Set(v5888.data(), nullptr, 1281, 0);
  Set(v5888.data(), nullptr, 8, formCount);
  Set(v5888.data(), nullptr, 262, 66);
  ASSERT_EQ(DMUplift_ConvertDevMode(p.handle(), v5888.data(), TZ_DEVMODE_BYTES, out.data(), u"Upgrade", data), 0);
  EXPECT_EQ(value(263), 500);
  EXPECT_EQ(value(480), 500);
  // Without a printer the paper cannot be mapped: the step fails, defaults.
  EXPECT_EQ(DMUplift_ConvertDevMode(nullptr, v5888.data(), TZ_DEVMODE_BYTES, out.data(), u"Upgrade", data), 2);
}

}  // namespace

namespace {

// An old printer-data record: the items the steps take from the defaults.
TEST(DMUplift, PrinterDataSteps) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenModel model(f);
  CDDDFINFO* data = model.data;
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> current(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, nullptr, current.data(), u"DummyName"), 1);
  // Taken from the defaults; the fixture has no default for 4611 or 4632, so
  // resetting them writes nothing, while 4667-4676 have one.
  const WORD reset[] = {5553, 5567, 5405};
  const WORD kept[] = {4611, 4632};
  const WORD driverReset[] = {4667, 4676};
  std::vector<BYTE> old = current;
  Set(nullptr, old.data(), 5403, 16385);
  Set(nullptr, old.data(), 5394, 6000);
  Set(nullptr, old.data(), 4625, 1234);
  // Default plus 3 differs from the default whatever that is, so equality afterwards proves the
  // reset.
  for (WORD id : reset) Set(nullptr, old.data(), id, Get(nullptr, current.data(), id) + 3);
  for (WORD id : kept) Set(nullptr, old.data(), id, 5);
  for (WORD id : driverReset) Set(nullptr, old.data(), id, 5);
  Set(nullptr, old.data(), 5410, 4321);  // a user paper width: kept
  const WCHAR* oldName = u"Old name";
  // The 18 bytes are the 8 characters of "Old name" and the terminator, 9 * 2.
  ASSERT_EQ(TzDM_SetItem(5427, nullptr, old.data(), 6, 18, &oldName), DMITEM_OK);
  std::vector<BYTE> out(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(DMUplift_ConvertPrinterData(old.data(), out.data(), data), 0);
  for (WORD id : reset) EXPECT_EQ(Get(nullptr, out.data(), id), Get(nullptr, current.data(), id)) << id;
  for (WORD id : {5394, 5403, 5393, 4625}) EXPECT_EQ(Get(nullptr, out.data(), id), Get(nullptr, current.data(), id)) << id;
  for (WORD id : kept) EXPECT_EQ(Get(nullptr, out.data(), id), 5u) << id;
  for (WORD id : driverReset) EXPECT_NE(Get(nullptr, out.data(), id), 5u) << id;
  EXPECT_EQ(Get(nullptr, out.data(), 5410), 4321u);
  uint64_t cell = Get(nullptr, out.data(), 5427);
  const WCHAR* name = nullptr;
  std::memcpy(&name, &cell, sizeof name);
  EXPECT_EQ(std::u16string(name ? name : u"<null>"), u"Custom Size1");  // driver 6000 <= 6148: reset
  // A newer driver's record of the same layout stays as it was from 6149 on.
  std::vector<BYTE> later = old;
  // Driver 6149 is the first past 6148, the last version whose custom name is reset, and with
  // format 26944 item 5553 is left alone as well.
  Set(nullptr, later.data(), 5403, 26944);
  Set(nullptr, later.data(), 5394, 6149);
  Set(nullptr, later.data(), 4625, 7905);
  ASSERT_EQ(DMUplift_ConvertPrinterData(later.data(), out.data(), data), 0);
  cell = Get(nullptr, out.data(), 5427);
  std::memcpy(&name, &cell, sizeof name);
  EXPECT_EQ(std::u16string(name ? name : u"<null>"), u"Old name");
  // Compared with the input, which holds the default plus 3, and not with the defaults.
  EXPECT_EQ(Get(nullptr, out.data(), 5553), Get(nullptr, later.data(), 5553));
}

}  // namespace
