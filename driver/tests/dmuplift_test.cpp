#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DMUplift.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

uint64_t Get(void* dm, void* pd, WORD id) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  return TzDM_GetItem(id, dm, pd, &type, &size, &v) == DMITEM_OK ? v : 0xDEAD;
}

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
  WORD st = 0;
  CDDDFINFO* data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> current(TZ_JOBSETTINGS_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(data, current.data(), nullptr, u"Plotter"), 1);
  current.resize(TZ_DEVMODE_BYTES);
  const LONG live = psmem_GetLiveCount();
  std::vector<BYTE> out(TZ_DEVMODE_BYTES);
  auto convert = [&](std::vector<BYTE> in, DWORD bytes = 0) {
    std::fill(out.begin(), out.end(), 0xEE);
    return DMUplift_ConvertDevMode(nullptr, in.data(), bytes ? bytes : static_cast<DWORD>(in.size()), out.data(),
                                   u"Plotter", data);
  };
  auto older = [&](WORD part) {
    std::vector<BYTE> in = current;
    Set(in.data(), nullptr, 3, 7168);
    Set(in.data(), nullptr, 257, part);
    Set(in.data(), nullptr, 1311, 0);
    Set(in.data(), nullptr, 263, 150);
    Set(in.data(), nullptr, 1324, 1);
    return in;
  };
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
         return static_cast<long long>(Get(out.data(), nullptr, 263) * 10000 + Get(out.data(), nullptr, 480));
       }, 15001500},
      {"steps 26944 and 1342/1324 ran", [&] {
         convert(older(26895));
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
  EXPECT_EQ(psmem_GetLiveCount(), live);
  CdddFInf_Close(data);
}

TEST(DMUplift, PrinterData) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 0;
  CDDDFINFO* data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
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
  for (auto& r : rows) {
    std::vector<BYTE> in = current;
    Set(nullptr, in.data(), 5403, r.format);
    Set(nullptr, in.data(), 5394, r.driver);
    Set(nullptr, in.data(), 5393, r.size);
    EXPECT_EQ(convert(in), r.want) << r.what;
  }
  CdddFInf_Close(data);
}

}  // namespace
