/*
 * Checks the item handler lists, the building of default settings, the validation and reset of
 * single items, value comparison and the display handlers. Most cases build a pair of settings
 * blocks from a fixture's data file, change one item in a copy and read the result back through
 * the item table. The cases sit in tables whose rows pair an input or a lambda with the expected
 * number, and one loop runs them. Data files stay open until their rows have run and the live
 * memory count has been compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// Both blocks start as 0xAA bytes, not zeros, so an item that reads as zero after a build was
// really written by it. The rows about items that stay zero depend on this.
struct Blocks {
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES, 0xAA);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES, 0xAA);
};

// A failed read gives 0xDEAD, which no row expects, so it shows up as a mismatch. For text and
// record items the cell is an address inside the block, not a value.
uint64_t Item(Blocks& b, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, b.job.data(), b.pd.data(), &type, &size, &cell) != DMITEM_OK) return 0xDEAD;
  return cell;
}

// The id must name a text item, because the cell is taken as a pointer. The text is copied out, so
// the result does not depend on the block afterwards.
std::u16string TextItem(Blocks& b, WORD id) {
  uint64_t cell = Item(b, id);
  const WCHAR* t = nullptr;
  std::memcpy(&t, &cell, sizeof t);
  return t ? std::u16string(t) : u"<null>";
}

// Lets a caller set an item with the type the item table gives it instead of repeating that type
// in each row.
WORD TypeOf(Blocks& b, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  TzDM_GetItem(id, b.job.data(), b.pd.data(), &type, &size, &cell);
  return type;
}

// A text or record item reads as the address of its bytes.
bool IsZero(Blocks& b, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, b.job.data(), b.pd.data(), &type, &size, &cell) != DMITEM_OK) return false;
  // For types 6 and 9 the cell holds an address and so is not zero even when the content is; their
  // bytes have to be walked instead.
  if (type != 6 && type != 9) return cell == 0;
  const BYTE* p = nullptr;
  std::memcpy(&p, &cell, sizeof p);
  for (INT i = 0; i < size; ++i)
    if (p[i]) return false;
  return true;
}

TEST(CdmDdm, HandlerLists) {
  // Both arrays are indexed by list number, so a handler added to or taken from a list needs its
  // count changed here.
  const WORD counts[11] = {32, 68, 175, 23, 47, 36, 37, 42, 44, 69, 36};
  const WORD kinds[11] = {2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 1};
  for (DWORD list = 0; list < 11; ++list) {
    const CDMHANDLERENTRY* e = nullptr;
    // No list has kind 9, so a call that fails to write the kind is noticed.
    WORD count = 0, kind = 9;
    ASSERT_EQ(CdmDdm_GetHandlerList(list, &e, &count, &kind), 1);
    EXPECT_EQ(count, counts[list]) << list;
    EXPECT_EQ(kind, kinds[list]) << list;
  }
  // List 11 is the first number past the end and is refused even with null outputs.
  EXPECT_EQ(CdmDdm_GetHandlerList(11, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CdmDdm_FindItemHandler(20), nullptr);
  EXPECT_EQ(CdmDdm_FindItemHandler(5380), nullptr);
  ASSERT_NE(CdmDdm_FindItemHandler(5393), nullptr);
  EXPECT_EQ(CdmDdm_FindItemHandler(5393)->id, 5393);
}

TEST(CdmDdm, EdgeCases) {
  // The last fixture made names the folder of the string modules.
  DddFixture g("2817");
  ASSERT_TRUE(g.ok());
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 0;
  CDDDFINFO* h = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(h, nullptr);
  CDDDFINFO* legacy = CdddFInf_OpenPath(g.wide(g.mainPath()).c_str(), &st);
  ASSERT_NE(legacy, nullptr);
  // Taken with both data files open, so the comparison after the rows must come before they are
  // closed.
  const LONG live = psmem_GetLiveCount();
  Blocks built;
  ASSERT_EQ(CdmDdm_BuildDefaults(h, built.job.data(), built.pd.data(), u"Plotter A"), 1);
  // Sets one item in a copy of the built blocks and returns the validation's answer. The copy
  // keeps rows independent, since validation may itself change items.
  auto valid = [&](WORD id, uint64_t value, int op) {
    Blocks b = built;
    EXPECT_EQ(CdmDdm_SetItemTyped(b.job.data(), b.pd.data(), id, TypeOf(b, id), value), DMITEM_OK) << id;
    return CdmDdm_ValidateItem(h, id, b.job.data(), b.pd.data(), op);
  };
  auto fields = [&](CDDDFINFO* data) {
    Blocks b;
    CdmDdm_BuildDefaults(data, b.job.data(), b.pd.data(), u"P");
    return static_cast<long long>(Item(b, 6));
  };
  // Some rows pack several answers into one number. Paper 257 accepted and 258 refused gives 1 *
  // 10 + 0 = 10, and sizes 2100 and 2970 give 2100 * 10000 + 2970 = 21002970.
  struct Row {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } rows[] = {
      {"dmFields with mode byte 0", [&] { return fields(legacy); }, 0x1FF13},
      {"dmFields with mode byte 2", [&] { return fields(h); }, 0x1FF13 | 0x7800000},
      {"dmSize 220", [&] { return valid(4, 220, 2); }, 1},
      {"dmSize 2932", [&] { return valid(4, 2932, 2); }, 1},
      {"dmDriverExtra 2711", [&] { return valid(5, 2711, 2); }, 0},
      {"dmCopies 0, op 16", [&] { return valid(12, 0, 16); }, 0},
      {"dmCopies 0, op 2", [&] { return valid(12, 0, 2); }, 0},
      {"dmCopies at the copy limit", [&] { return valid(12, 999, 2); }, 1},
      {"dmCopies over the copy limit", [&] { return valid(12, 1000, 2); }, 0},
      {"dmCollate 2", [&] { return valid(18, 2, 16); }, 0},
      {"dmDuplex 4, op 16", [&] { return valid(16, 4, 16); }, 0},
      {"printer data size 3652", [&] { return valid(5393, 3652, 2); }, 1},
      {"printer data size 3651", [&] { return valid(5393, 3651, 16); }, 0},
      {"paper by the data file", [&] { return valid(8, 257, 2) * 10 + valid(8, 258, 2); }, 10},
      {"items 5378-5392 stay zero", [&] {
         long long nonZero = 0;
         for (WORD id = 5378; id <= 5392; ++id) nonZero += !IsZero(built, id);
         return nonZero;
       }, 0},
      {"printer data size written", [&] { return static_cast<long long>(Item(built, 5393)); }, 3652},
      {"device name and versions", [&] {
         // One wrong item makes the whole row 0, so a failure here does not tell which of them
         // differs.
         return TextItem(built, 1) == u"Plotter A" && Item(built, 2) == 1025 && Item(built, 3) == 7169 &&
                Item(built, 4) == 220 && Item(built, 5) == 2712 && Item(built, 257) == 27024;
       }, 1},
      {"default paper", [&] { return static_cast<long long>(Item(built, 8)); }, 9},
      {"default form name", [&] { return TextItem(built, 19) == u"A4"; }, 1},
      {"default paper width", [&] { return static_cast<long long>(Item(built, 10)); }, 2100},
      {"default paper size and form", [&] {
         return TextItem(built, 19) == u"A4" && Item(built, 10) == 2100 && Item(built, 9) == 2970 && Item(built, 12) == 1;
       }, 1},
      {"model code from the data file", [&] { return static_cast<long long>(Item(built, 4625)); }, 7905},
      {"user paper names", [&] { return TextItem(built, 5427) == u"Custom Size1" && TextItem(built, 5436) == u"Custom Size10"; }, 1},
      {"paper 9 sizes", [&] { return static_cast<long long>(Item(built, 5407) * 10000 + Item(built, 5417)); }, 21002970},
      {"without a device name items 1-25 stay zero", [&] {
         // The six numeric items must add up to 0. A name that is not empty or a wrong item 257
         // adds 1000 each, so the sum hints at what went wrong.
         Blocks b;
         CdmDdm_BuildDefaults(h, b.job.data(), b.pd.data(), nullptr);
         long long sum = 0;
         for (WORD id : {2, 3, 4, 5, 6, 12}) sum += static_cast<long long>(Item(b, id));
         return sum + (TextItem(b, 1) == u"" ? 0 : 1000) + (Item(b, 257) == 27024 ? 0 : 1000);
       }, 0},
      {"own device mode", [&] { return CdmDdm_IsOwnDevmode(h, built.job.data(), built.pd.data()); }, 1},
      {"another model's device mode", [&] { return CdmDdm_IsOwnDevmode(legacy, built.job.data(), built.pd.data()); }, 0},
      {"item 22 follows item 293", [&] {
         // Validation returns 1 and leaves 2 in item 22 once item 293 is 3, which gives 1 * 10 + 2
         // = 12.
         Blocks b = built;
         CdmDdm_SetItemTyped(b.job.data(), nullptr, 293, 8, 3);
         const int ok = CdmDdm_ValidateItem(h, 22, b.job.data(), b.pd.data(), 2);
         return ok * 10 + static_cast<long long>(Item(b, 22));
       }, 12},
      {"reset to default", [&] {
         Blocks b = built;
         CdmDdm_SetItemTyped(b.job.data(), nullptr, 12, 2, 7);
         CdmDdm_ResetItemToDefault(h, b.job.data(), 12, b.pd.data());
         return static_cast<long long>(Item(b, 12));
       }, 1},
  };
  for (auto& r : rows) EXPECT_EQ(r.actual(), r.expected) << r.what;
  EXPECT_EQ(psmem_GetLiveCount(), live);
  CdddFInf_Close(legacy);
  CdddFInf_Close(h);
}

TEST(CdmDdm, CompareValues) {
  // The type decides how the same bits are ordered: 0xFFFFFFFF is below 1 as type 1 but above it
  // as type 5. A result of 2 means no comparison was possible, as for types 9 and 11 or a null
  // operand.
  const int32_t a = -1, b = 1;
  const uint32_t ua = 0xFFFFFFFFu, ub = 1;
  const int16_t sa = -2;
  const uint16_t us = 0xFFFE, one16 = 1;
  const int16_t one = 1;
  struct {
    WORD type;
    const void* x;
    const void* y;
    int want;
  } rows[] = {{1, &a, &b, -1}, {10, &b, &a, 1},   {5, &ua, &ub, 1},  {2, &sa, &one, -1},
              {3, &us, &one16, 1}, {4, &a, &a, 0}, {9, &a, &b, 2},  {11, &a, &b, 2},
              {6, u"abc", u"abd", -1}, {6, u"ab", u"ab", 0}, {6, u"\uffff", u"a", 1}, {1, nullptr, &b, 2}};
  for (auto& r : rows) EXPECT_EQ(CdmDdm_CompareValues(r.type, r.x, r.y), r.want) << r.type;
}

}  // namespace

namespace {

// The display operations the UI module asks of items 12, 298, 305 and 358.
TEST(CdmDdm, DisplayOperations) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 0;
  CDDDFINFO* h = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(h, nullptr);
  const WCHAR* const texts[] = {u"first", u"second", u"third"};
  // Looks up the item's handler and checks that its descriptor announces the operation, bit 0x4
  // for operation 4 and 0x8 for the other. Without a handler it returns -1, so the row fails
  // instead of calling through null. The argument is cleared on each call, so nothing carries over
  // from the row before.
  auto ask = [&](WORD item, int op, WORD given, WORD n, CDMUIARG* u) {
    const CDMHANDLERENTRY* e = CdmDdm_FindItemHandler(item);
    EXPECT_TRUE(e && e->descriptor && e->descriptor->handler) << item;
    if (!e || !e->descriptor || !e->descriptor->handler) return -1;
    EXPECT_TRUE(e->descriptor->operations & (op == 4 ? 0x4 : 0x8)) << item;
    *u = CDMUIARG{};
    u->given = given;
    u->n = n;
    u->list = texts;
    return e->descriptor->handler(h, item, op, u);
  };
  // Item 305 is refused when given 0, and its kind and count must then still be the zeros of the
  // cleared argument.
  struct {
    WORD item;
    WORD given;
    int rc;
    WORD kind, count;
  } controls[] = {{12, 0, 1, 4, 3}, {298, 2, 1, 2, 3}, {305, 3, 1, 2, 3}, {305, 0, 0, 0, 0}, {358, 1, 1, 2, 1}};
  for (auto& r : controls) {
    CDMUIARG u;
    EXPECT_EQ(ask(r.item, 4, r.given, 0, &u), r.rc) << r.item << " " << r.given;
    EXPECT_EQ(u.kind, r.kind) << r.item;
    EXPECT_EQ(u.count, r.count) << r.item;
  }
  // Entries: the copies' range, the caller's texts (298 counts from 1 after
  // its resource text), nothing past the copies' three entries.
  struct {
    WORD item;
    WORD n;
    int rc;
    uint64_t number;       // when text is null
    const WCHAR* text;
  } entries[] = {{12, 0, 1, 1, nullptr},         {12, 1, 1, 999, nullptr},       {12, 2, 1, 1, nullptr},
                 {12, 3, 0, 0, nullptr},         {298, 2, 1, 0, u"second"},      {305, 0, 1, 0, u"first"},
                 {358, 2, 1, 0, u"third"}};
  for (auto& r : entries) {
    CDMUIARG u;
    EXPECT_EQ(ask(r.item, 8, 0, r.n, &u), r.rc) << r.item << " " << r.n;
    // After a refusal the entry has no meaning, so only the return code is compared.
    if (r.rc != 1) continue;
    // The entry is one 64-bit cell that holds either a number or the address of a text; the row's
    // text pointer tells which to expect.
    if (r.text) {
      const WCHAR* got = nullptr;
      std::memcpy(&got, &u.entry, sizeof got);
      EXPECT_EQ(std::u16string(got ? got : u"<null>"), r.text) << r.item << " " << r.n;
    } else {
      EXPECT_EQ(u.entry, r.number) << r.item << " " << r.n;
    }
  }
  CdddFInf_Close(h);
}

}  // namespace
