#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "TzDmItem.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

uint64_t Item(void* pd, WORD id) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  return TzDM_GetItem(id, nullptr, pd, &type, &size, &v) == DMITEM_OK ? v : 0xDEAD;
}

TEST(TzPrinterData, StoredBlockAndDefaults) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "PD printer");
  ASSERT_TRUE(p.ok());
  CDDDFINFO* data = CdddFInf_OpenForPrinter(p.handle());
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> out(TZ_PRINTERDATA_BYTES, 0xEE);
  // Nothing stored: the data file's defaults.
  ASSERT_EQ(TzPD_GetPrinterData(p.handle(), out.data(), data), 1);
  EXPECT_EQ(Item(out.data(), 4625), 7905u);
  // A current block is taken as stored (the user's fields merged in).
  std::vector<BYTE> stored = out;
  CdmDdm_SetItemTyped(nullptr, stored.data(), 5407, 3, 1234);
  ASSERT_EQ(tzRegdat_WriteChunkedValue(p.handle(), stored.data(), TZ_PRINTERDATA_BYTES, 2), 1);
  ASSERT_EQ(TzPD_GetPrinterData(p.handle(), out.data(), data), 1);
  EXPECT_EQ(Item(out.data(), 5407), 1234u);
  // A stored size above the block is refused: defaults again.
  std::vector<BYTE> bigger(TZ_PRINTERDATA_BYTES + 10);
  std::memcpy(bigger.data(), stored.data(), TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(tzRegdat_WriteChunkedValue(p.handle(), bigger.data(), static_cast<DWORD>(bigger.size()), 2), 1);
  ASSERT_EQ(TzPD_GetPrinterData(p.handle(), out.data(), data), 1);
  EXPECT_EQ(Item(out.data(), 5407), 2100u);
  CdddFInf_Close(data);
}

TEST(TzPrinterData, FontSubstitution) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 0;
  CDDDFINFO* data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(data, nullptr);
  const LONG live = psmem_GetLiveCount();
  WCHAR* table = tzRegdat_BuildFontSubTable(data);
  ASSERT_NE(table, nullptr);
  // One device font listing two faces gives two pairs.
  const std::u16string expect(u"Courier\0Courier\0CourierPS\0Courier\0\0", 34);
  EXPECT_EQ(std::u16string(table, expect.size()), expect);
  EXPECT_EQ(std::u16string(tzRegdat_FindFontSub(table, u"CourierPS")), u"Courier");
  EXPECT_EQ(tzRegdat_FindFontSub(table, u"Arial"), nullptr);
  psmem_memfree(table, __FILE__, __LINE__);
  // The first pair of a face wins.
  const std::u16string twice(u"Arial\0Dev A\0Arial\0Dev B\0\0", 25);
  EXPECT_EQ(std::u16string(tzRegdat_FindFontSub(twice.c_str(), u"Arial")), u"Dev A");
  EXPECT_EQ(psmem_GetLiveCount(), live);
  CdddFInf_Close(data);
}

// A stored table is searched within its copy whatever it ends with: an odd
// byte count, a face without a device name, no ending texts.
TEST(TzPrinterData, StoredFontSubstitutionTableEnds) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Substitutes");
  ASSERT_TRUE(p.ok());
  const std::string pair("A\0\0\0D\0\0\0", 8);  // "A", "D" as stored
  struct {
    std::string stored;
    const char16_t* face;
    const char16_t* device;  // null: none found
  } rows[] = {
      {pair, u"A", u"D"},
      {pair + "Z", u"A", u"D"},
      {pair + "Z", u"X", nullptr},
      {std::string("A\0B\0C", 5), u"X", nullptr},
      {std::string("A\0\0\0Z", 5), u"X", nullptr},
      {std::string("A\0\0\0", 4), u"A", u""},
  };
  for (const auto& r : rows) {
    ASSERT_EQ(tzRegdat_WriteChunkedValue(p.handle(), r.stored.data(), static_cast<DWORD>(r.stored.size()), 0), 1);
    WCHAR* table = tzRegdat_GetFontSubTable(p.handle());
    ASSERT_NE(table, nullptr) << r.stored.size();
    const WCHAR* device = tzRegdat_FindFontSub(table, r.face);
    if (r.device) {
      ASSERT_NE(device, nullptr) << r.stored.size();
      EXPECT_EQ(std::u16string(device), std::u16string(r.device)) << r.stored.size();
    } else {
      EXPECT_EQ(device, nullptr) << r.stored.size();
    }
    psmem_memfree(table, __FILE__, __LINE__);
  }
}

TEST(TzPrinterData, DefaultDevmode) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "DM printer");
  ASSERT_TRUE(p.ok());
  CDDDFINFO* data = CdddFInf_OpenForPrinter(p.handle());
  ASSERT_NE(data, nullptr);
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES);
  DWORD size = TZ_DEVMODE_BYTES;
  BOOL converted = FALSE;
  PRINTER_INFO_2W* info = MakeEnv_GetPrinterDefaultDevmode(p.handle(), data, dm.data(), &size, &converted);
  // The stand-in's own default device mode is not the driver's: it is converted (defaults).
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(converted);
  EXPECT_EQ(reinterpret_cast<BYTE*>(info->pDevMode), dm.data());
  tzRegdat_FreeBuffer(info);
  uint64_t v = 0;
  WORD type = 0;
  INT isize = 0;
  ASSERT_EQ(TzDM_GetItem(3, dm.data(), nullptr, &type, &isize, &v), DMITEM_OK);
  EXPECT_EQ(v, 7169u);
  EXPECT_EQ(MakeEnv_GetPrinterDefaultDevmode(p.handle(), data, dm.data(), nullptr, &converted), nullptr);
  CdddFInf_Close(data);
}

}  // namespace
