#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TzForm.h"
#include "TzPD.h"
#include "TzRegdat.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

std::u16string Take(WCHAR* t) {
  std::u16string s = t ? std::u16string(t) : u"<null>";
  if (t) psmem_memfree(t, __FILE__, __LINE__);
  return s;
}

TEST(TzRegdat, ChunkedValues) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "pw2817.ddd", "Chunks");
  ASSERT_TRUE(p.ok());
  struct Chunk {
    std::u16string name;
    DWORD bytes;
  };
  struct {
    DWORD size;
    int index;
    int written;
    std::vector<Chunk> chunks;  // the chunk values stored
    std::u16string absent;
  } rows[] = {
      {768, 2, 1, {{u"PrinterData1", 768}}, u"PrinterData2"},
      {769, 0, 1, {{u"FontSubTable1", 768}, {u"FontSubTable2", 1}}, u"FontSubTable3"},
      {3 * 768 + 5, 1, 1, {{u"SysTTFontList3", 768}, {u"SysTTFontList4", 5}}, u"SysTTFontList5"},
      {99 * 768 + 1, 2, 0, {}, u"PrinterData100"},
      {10, 3, 0, {}, u""},
  };
  for (auto& r : rows) {
    std::vector<BYTE> data(r.size);
    for (DWORD i = 0; i < r.size; ++i) data[i] = static_cast<BYTE>(i * 7 + r.size);
    EXPECT_EQ(tzRegdat_WriteChunkedValue(p.handle(), data.data(), r.size, r.index), r.written) << r.size;
    for (auto& c : r.chunks) {
      DWORD type = 0, needed = 0;
      GetPrinterDataW(p.handle(), c.name.c_str(), &type, nullptr, 0, &needed);
      EXPECT_EQ(type, REG_BINARY);
      EXPECT_EQ(needed, c.bytes);
    }
    if (!r.absent.empty()) {
      DWORD type = 0, needed = 0;
      EXPECT_NE(GetPrinterDataW(p.handle(), r.absent.c_str(), &type, nullptr, 0, &needed), ERROR_SUCCESS);
    }
    if (!r.written) continue;
    const LONG live = psmem_GetLiveCount();
    DWORD size = 0;
    void* buffer = nullptr;
    ASSERT_EQ(tzRegdat_ReadChunkedValue(p.handle(), &size, r.index, &buffer, 0), 1);
    EXPECT_EQ(size, r.size);
    EXPECT_EQ(std::memcmp(buffer, data.data(), size), 0);
    psmem_memfree(buffer, __FILE__, __LINE__);
    // A given buffer smaller than the stored value is not overrun.
    std::vector<BYTE> small(r.size - 1);
    void* given = small.data();
    size = static_cast<DWORD>(small.size());
    EXPECT_EQ(tzRegdat_ReadChunkedValue(p.handle(), &size, r.index, &given, 1), 0);
    EXPECT_EQ(psmem_GetLiveCount(), live);
  }
  // A lost chunk fails the read.
  EXPECT_EQ(DeletePrinterDataW(p.handle(), u"PrinterData1"), ERROR_SUCCESS);
  DWORD size = 0;
  void* buffer = nullptr;
  EXPECT_EQ(tzRegdat_ReadChunkedValue(p.handle(), &size, 2, &buffer, 0), 0);
  EXPECT_EQ(buffer, nullptr);
}

// Sizes whose rounding up to whole chunks wraps: refused, nothing allocated.
TEST(TzRegdat, WrappingSizesRefused) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "pw2817.ddd", "Wrap");
  ASSERT_TRUE(p.ok());
  BYTE chunk[768] = {1};
  ASSERT_EQ(SetPrinterDataW(p.handle(), u"PrinterData1", REG_BINARY, chunk, 768), ERROR_SUCCESS);
  for (DWORD total : {0xFFFFFFFFu, 0xFFFFFD01u, 0xFFFFFD00u}) {
    const LONG live = psmem_GetLiveCount();
    ASSERT_EQ(SetPrinterDataW(p.handle(), u"PrinterDataSize", REG_DWORD, reinterpret_cast<LPBYTE>(&total), 4),
              ERROR_SUCCESS);
    DWORD size = 0;
    void* buffer = nullptr;
    EXPECT_EQ(tzRegdat_ReadChunkedValue(p.handle(), &size, 2, &buffer, 0), 0) << total;
    EXPECT_EQ(buffer, nullptr) << total;
    EXPECT_EQ(psmem_GetLiveCount(), live) << total;
    // Nor is such a size written.
    EXPECT_EQ(tzRegdat_WriteChunkedValue(p.handle(), chunk, total, 0), 0) << total;
    DWORD type = 0, needed = 0;
    EXPECT_NE(GetPrinterDataW(p.handle(), u"FontSubTableSize", &type, nullptr, 0, &needed), ERROR_SUCCESS) << total;
  }
}

TEST(TzForm, FormsAndPapers) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "pw2817.ddd", "Forms");
  ASSERT_TRUE(p.ok());
  auto add = [&](const char16_t* name) {
    FORM_INFO_1W form{};
    form.Flags = FORM_USER;
    form.pName = const_cast<WCHAR*>(name);
    form.Size = {914000, 1000000};
    form.ImageableArea = {5050, 5000, 909000, 995000};
    return AddFormW(p.handle(), 1, reinterpret_cast<LPBYTE>(&form));
  };
  ASSERT_TRUE(add(u"Roll 36 in"));
  ASSERT_TRUE(add(u"Custom size"));
  ASSERT_TRUE(add(u"Not a paper"));
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  ASSERT_EQ(TzFORM_EnumForms(p.handle(), &forms, &bytes, &count), TZFORM_OK);
  psmem_memfree(forms, __FILE__, __LINE__);
  ASSERT_GT(count, 9u);
  const DWORD roll = count - 2, custom = count - 1, other = count;
  EXPECT_EQ(Take(TzFORM_GetFormName(p.handle(), 9)), u"A4");
  EXPECT_EQ(TzFORM_GetFormFlags(p.handle(), 9), FORM_BUILTIN);
  EXPECT_EQ(TzFORM_GetFormFlags(p.handle(), roll), FORM_USER);
  EXPECT_EQ(TzFORM_FindBuiltinForm(p.handle(), u"A4"), 9u);
  EXPECT_EQ(TzFORM_FindBuiltinForm(p.handle(), u"Roll 36 in"), 0u);
  EXPECT_EQ(TzFORM_FindBuiltinForm(p.handle(), u"a4"), 0u);
  INT area[6] = {};
  EXPECT_EQ(TzFORM_GetFormArea(p.handle(), u"Roll 36 in", 0, area), TZFORM_OK);
  EXPECT_EQ(std::vector<INT>(area, area + 6), std::vector<INT>({9140, 10000, 50, 50, 9090, 9950}));
  EXPECT_EQ(TzFORM_GetFormArea(p.handle(), nullptr, 9, area), TZFORM_OK);
  EXPECT_EQ(area[0] * 10000 + area[1], 2100 * 10000 + 2970);
  EXPECT_EQ(TzFORM_GetFormArea(p.handle(), u"No such form", 0, area), TZFORM_NOTFOUND);
  struct {
    DWORD n;
    int rc;
    WORD id;
  } rows[] = {{9, TZFORM_OK, 9}, {1, TZFORM_OK, 1}, {roll, TZFORM_OK, 257},
              {custom, TZFORM_OK, 256}, {other, TZFORM_NOTFOUND, 0}, {other + 1, TZFORM_NOTFOUND, 0},
              {0, TZFORM_BAD, 0}};
  const LONG live = psmem_GetLiveCount();
  for (auto& r : rows) {
    WORD id = 0;
    EXPECT_EQ(TzFORM_MapFormToPaperId(p.handle(), r.n, &id), r.rc) << r.n;
    EXPECT_EQ(id, r.id) << r.n;
  }
  FORM_INFO_1W* copy = nullptr;
  EXPECT_EQ(TzFORM_ReadFormByNumber(p.handle(), roll, &copy), TZFORM_OK);
  EXPECT_EQ(std::u16string(copy->pName), u"Roll 36 in");
  psmem_memfree(copy, __FILE__, __LINE__);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(TzPD, DriverFolderAndHelpers) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter p(f, "PW7905.DDD", "Helpers");
  ASSERT_TRUE(p.ok());
  const std::u16string folder = Take(TzPD_GetDriverFolder(p.handle()));
  ASSERT_NE(folder, u"<null>");
  EXPECT_EQ(folder.back(), u'/');
  EXPECT_EQ(Take(TzPD_GetHelperDllPath(p.handle(), 1)), folder + u"pelui.dll");
  EXPECT_EQ(Take(TzPD_GetHelperDllPath(p.handle(), 5)), folder + u"pelnet.dll");
  EXPECT_EQ(Take(TzPD_GetHelperDllPath(p.handle(), 6)), u"<null>");
  EXPECT_EQ(Take(TzPD_GetHelperDllPath(nullptr, 0)), u"<null>");
}

}  // namespace
