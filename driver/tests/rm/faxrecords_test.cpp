/*
 * Checks the records a fax header is made from, and the copying and release of fax data, without
 * running a job. Device supplies a bare PDEV with its own printer data; SetWord and SetText fill
 * settings through the item table, and the JobData functions then read them back into fixed
 * layouts. Only the paper record needs a fixture printer, as its values come from the data file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// The PDEV points at the pd member of this same object, so a Device must stay where it was built:
// a copied or moved one would still refer to the old pd.
struct Device {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  Device() { pdev->printerData = &pd; }
  void* settings() { return &pdev->settings; }
};

// The item's presented type is used when it has one, otherwise its stored type. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void SetWord(void* settings, void* pd, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0);
  ASSERT_EQ(CdmDdm_SetItemTyped(settings, pd, id, row->presented ? row->presented : row->type, value), 0) << id;
}

// The item is passed as a cell holding the text's address, and the size counts bytes with the
// terminator: "ABCD" gives 2 * (4 + 1) = 10.
void SetText(void* settings, void* pd, WORD id, const char16_t* text) {
  const void* cell = text;
  ASSERT_EQ(TzDM_SetItem(id, settings, pd, 6, static_cast<INT>(2 * (std::char_traits<char16_t>::length(text) + 1)),
                         &cell),
            0)
      << id;
}

// The cell receives the address of the text, not its characters. The size is in bytes and may run
// past the text, so the copy is cut at the first zero. A failed read gives "?", which makes the
// comparison fail.
std::u16string Text(void* settings, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell)) return u"?";
  const BYTE* p = nullptr;
  std::memcpy(&p, &cell, sizeof p);
  std::u16string s(static_cast<size_t>(size) / 2, u'\0');
  std::memcpy(s.data(), p, s.size() * 2);
  s.resize(std::char_traits<char16_t>::length(s.c_str()));
  return s;
}

TEST(FaxRecords, JobRecordPlacesItemsAtTheirOffsets) {
  struct Case {
    LONG outputs;
    // Item 379 is set to 7 both times but appears in the record only with more than one output; a
    // single output leaves 0 there.
    WORD item379;
  } cases[] = {{1, 0}, {2, 7}};
  for (const Case& c : cases) {
    Device d;
    SetWord(d.settings(), nullptr, 1804, 0x1234);
    SetWord(d.settings(), nullptr, 379, 7);
    SetWord(d.settings(), nullptr, 1809, 99);
    SetText(d.settings(), nullptr, 1806, u"fax text");
    d.pdev->outputCount = c.outputs;
    FAXJOBRECORD r;
    ASSERT_EQ(JobData_ReadFaxJobRecord(d.pdev.get(), &r), 0);
    const BYTE* b = reinterpret_cast<const BYTE*>(&r);
    EXPECT_EQ(b[0] | b[1] << 8, 0x1234);
    EXPECT_EQ(b[12] | b[13] << 8, c.item379);
    EXPECT_EQ(b[76] | b[77] << 8, 99);
    // Compares 18 bytes: eight UTF-16 characters and their terminator.
    EXPECT_EQ(std::memcmp(b + 14, u"fax text", 18), 0);
    EXPECT_EQ(sizeof r, 702u);
  }
  EXPECT_EQ(JobData_ReadFaxJobRecord(nullptr, nullptr), -1);
}

TEST(FaxRecords, PrinterRecordFromPrinterData) {
  Device d;
  // These two items are set with the printer data passed along, where the other tests pass null.
  SetWord(d.settings(), &d.pd, 4630, 321);
  SetWord(d.settings(), &d.pd, 4632, 654);
  FAXPRINTERRECORD r;
  ASSERT_EQ(JobData_ReadFaxPrinterRecord(d.pdev.get(), &r), 0);
  EXPECT_EQ(r.item4630, 321);
  EXPECT_EQ(r.item4632, 654);
  // The record starts uninitialised, so this shows that the reader clears the field itself.
  EXPECT_EQ(r.zero, 0u);
}

// Paper id 9 of the 7905 fixture: A4 with a 2000 x 2870 printable area and
// margin entries (50, 50) and (30, 40).
TEST(FaxRecords, PaperRecordFromTheDataFile) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter printer(f, "PW7905.DDD", "Fax paper");
  ASSERT_TRUE(printer.ok());
  Device d;
  d.pdev->printer = printer.handle();
  PAGEGEOM r;
  ASSERT_EQ(JobData_ReadFaxPaperRecord(d.pdev.get(), &r), 0);
  EXPECT_EQ(r.paperId, 9);
  EXPECT_EQ(r.paperWidth, 2100);
  EXPECT_EQ(r.paperHeight, 2970);
  EXPECT_EQ(r.imageableWidth, 2000);
  EXPECT_EQ(r.imageableHeight, 2870);
  // The offsets come from the printable area, 50 + 2000 + 50 = 2100 across, while the margins come
  // from their own entries: (50, 50) is left and bottom, (30, 40) right and top. So the top offset
  // is 50 but the top margin 40.
  EXPECT_EQ(r.leftOffset, 50);
  EXPECT_EQ(r.topOffset, 50);
  EXPECT_EQ(r.leftMargin, 50);
  EXPECT_EQ(r.rightMargin, 30);
  EXPECT_EQ(r.topMargin, 40);
  EXPECT_EQ(r.bottomMargin, 50);
  d.pdev->printer = nullptr;
  EXPECT_EQ(JobData_ReadFaxPaperRecord(d.pdev.get(), &r), -1);
}

TEST(FaxRecords, SendItemsCopiedBetweenSettings) {
  Device from, to;
  SetWord(from.settings(), nullptr, 1800, 11);
  SetWord(from.settings(), nullptr, 381, 1);
  SetText(from.settings(), nullptr, 1805, u"ABCD");
  SetText(from.settings(), nullptr, 1821, u"destination list");
  SetText(from.settings(), nullptr, 375, u"jobs/nondev.dat");
  // The target already holds a longer text, so a copy that left its tail behind would show.
  SetText(to.settings(), nullptr, 1821, u"old and longer destination list");
  ASSERT_EQ(JobData_CopySendItems(to.settings(), from.settings()), 0);
  EXPECT_EQ(CdmDdm_GetItemInt(to.settings(), nullptr, 1800), 11);
  EXPECT_EQ(CdmDdm_GetItemInt(to.settings(), nullptr, 381), 1);
  EXPECT_EQ(Text(to.settings(), 1805), u"ABCD");
  EXPECT_EQ(Text(to.settings(), 1821), u"destination list");
  EXPECT_EQ(Text(to.settings(), 375), u"jobs/nondev.dat");
  EXPECT_EQ(JobData_CopySendItems(nullptr, from.settings()), -1);
}

TEST(FaxRecords, FaxObjectIsReleasedOnceOrForgotten) {
  Device d;
  d.pdev->faxLibrary = static_cast<BYTE*>(psmem_memalloc(16, __FILE__, __LINE__));
  EXPECT_EQ(JobData_EndFax(d.pdev.get()), 0);
  EXPECT_EQ(d.pdev->faxLibrary, nullptr);
  // A second release finds a null pointer and still succeeds.
  EXPECT_EQ(JobData_EndFax(d.pdev.get()), 0);
  BYTE kept = 0;
  // This byte is on the stack, so ForgetFax may only clear the pointer; freeing it would be an
  // error.
  d.pdev->faxLibrary = &kept;
  EXPECT_EQ(JobData_ForgetFax(d.pdev.get()), 0);
  EXPECT_EQ(d.pdev->faxLibrary, nullptr);
  BYTE record[64];
  EXPECT_EQ(JobData_GetFaxPageRecord(d.pdev.get(), 0, record), -1);
}

}  // namespace
