// A value outside an item's record in the model: refused by the check, put
// back to its default when a device mode brings it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CdmDdmCheck.h"
#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "dm_items.h"

namespace {

using dm_items::Get;
using dm_items::Set;

// The fixture model as the printing tests install it: one side, one page a
// sheet, copies from 1 to 999, no poster or booklet item.
void DemoModel(const std::string& path) {
  const std::string top =
      std::filesystem::path(PEL_DDDGEN).parent_path().parent_path().parent_path().parent_path().string();
  if (std::system(("/usr/bin/python3 " + top + "/scripts/demo_model.py " + path + " " + path + " --plain-layouts").c_str()) != 0)
    std::ofstream(path) << "not json";
}

struct Case {
  const char* what;
  WORD item;
  uint64_t value;
  int verdict;
  // A device mode's value the model does not list but a job can be made
  // with stays; one a job cannot be started with goes back to the default.
  bool keptByMerge = false;
};

const Case kCases[] = {
    // copies: a range of the model (1 to its copy limit)
    {"copies in range", 12, 3, CDMCHECK_OK},
    {"copies at the limit", 12, 999, CDMCHECK_OK},
    {"copies above the limit", 12, 1000, CDMCHECK_OUT_OF_RANGE},
    {"no copies", 12, 0, CDMCHECK_OUT_OF_RANGE},
    // duplex: the model offers one side only
    {"one side", 16, 1, CDMCHECK_OK},
    {"long edge", 16, 2, CDMCHECK_NOT_OFFERED},
    {"duplex 7", 16, 7, CDMCHECK_NOT_A_CHOICE},
    // pages per sheet: one only
    {"one page a sheet", 295, 1, CDMCHECK_OK},
    {"two pages a sheet", 295, 2, CDMCHECK_NOT_OFFERED, true},
    {"three pages a sheet", 295, 3, CDMCHECK_NOT_A_CHOICE},
    // poster and booklet: no item in the model
    {"neither poster nor booklet", 321, 0, CDMCHECK_OK},
    {"booklet", 321, 2, CDMCHECK_NOT_OFFERED},
    {"poster", 321, 1, CDMCHECK_NOT_OFFERED},
    {"layout kind 5", 321, 5, CDMCHECK_NOT_A_CHOICE},
    // the scale: one choice, 100 %
    {"full scale", 263, 1000, CDMCHECK_OK},
    {"half scale", 263, 500, CDMCHECK_NOT_A_CHOICE, true},
    // fixed rules of the driver
    {"collate 2", 18, 2, CDMCHECK_NOT_A_CHOICE},
    {"colour mode 4", 270, 4, CDMCHECK_NOT_A_CHOICE},
    {"colour mode 2", 270, 2, CDMCHECK_OK},
    // an item the model leaves open keeps any value
    {"stamp position", 303, 0x303, CDMCHECK_OK},
};

class SettingsCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fixture_.ok());
    ASSERT_TRUE(printer_.ok());
    ASSERT_NE(model_.data, nullptr);
    ASSERT_EQ(CdmDdm_BuildDefaults(model_.data, defaults_.data(), pd_.data(), u"Check"), 1);
  }
  DddFixture fixture_{"7905", DemoModel};
  FixturePrinter printer_{fixture_, "PW7905.DDD", "Check"};
  OpenModel model_{fixture_};
  std::vector<BYTE> defaults_ = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd_ = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
};

TEST_F(SettingsCheck, ValuesAgainstTheModel) {
  for (const Case& c : kCases) {
    std::vector<BYTE> dm = defaults_;
    Set(dm.data(), c.item, c.value);
    EXPECT_EQ(CdmDdm_CheckItemValue(model_.data, c.item, dm.data(), pd_.data()), c.verdict) << c.what;
  }
}

TEST_F(SettingsCheck, DefaultsAreTaken) {
  for (const DMBLOCKDESC* b = TzDM_GetBlockTable(); b->rows; ++b)
    for (const DMITEMDESC* r = b->rows; b->kind == DMBLOCK_DEVMODE && r->id; ++r)
      EXPECT_EQ(CdmDdm_CheckItemValue(model_.data, r->id, defaults_.data(), pd_.data()), CDMCHECK_OK) << r->id;
  EXPECT_EQ(CdmDdm_ResetRefusedItems(model_.data, defaults_.data(), pd_.data()), 0);
}

// A device mode of the driver's own brings its whole driver part: what a
// job cannot be made with goes back to the default; a refused standard
// field keeps the driver's value.
TEST_F(SettingsCheck, MergeFallsBackToDefaults) {
  for (const Case& c : kCases) {
    std::vector<BYTE> drv = defaults_;
    std::vector<BYTE> in(defaults_.begin(), defaults_.begin() + TZ_DEVMODE_BYTES);
    Set(in.data(), c.item, c.value);
    const bool standard = c.item <= 25;
    if (standard) Set(in.data(), 6, c.item == 12 ? 0x100 : c.item == 16 ? 0x1000 : 0x8000);
    ASSERT_EQ(CdmDdm_MergeDevmode(model_.data, drv.data(), in.data(), pd_.data(), printer_.handle(), 2), 1) << c.what;
    const bool kept = c.verdict == CDMCHECK_OK || c.keptByMerge;
    EXPECT_EQ(Get(drv.data(), c.item), kept ? c.value : Get(defaults_.data(), c.item)) << c.what;
    EXPECT_EQ(CdmDdm_CheckItemForJob(model_.data, c.item, drv.data(), pd_.data()), CDMCHECK_OK) << c.what;
  }
}

}  // namespace
