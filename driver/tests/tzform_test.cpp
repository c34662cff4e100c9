#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TzFORM.h"
#include "TzPDFolder.h"
#include "TzRegdatChunk.h"
#include "platform/spool_store.h"
#include "printer_root.h"
#include "psmem.h"

namespace {

std::vector<BYTE> Pattern(size_t n) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 7 + i / 256);
  return v;
}

std::map<std::string, pel::SpoolValue> DriverData(const std::string& printer) {
  auto all = pel::SpoolStore::printer_data(printer);
  return all["PrinterDriverData"];
}

struct ChunkCase {
  DWORD size;
  size_t chunks;
  DWORD lastChunk;
};

class ChunkedValue : public testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkedValue, WrittenInChunksAndReadBackWhole) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  const ChunkCase c = GetParam();
  const auto data = Pattern(c.size);
  ASSERT_EQ(tzRegdat_WriteChunkedValue(root.printer(), data.data(), c.size, 2), 1);
  auto values = DriverData("Plotter A");
  ASSERT_EQ(values.count("PrinterDataSize"), 1u);
  EXPECT_EQ(values["PrinterDataSize"].type, REG_DWORD);
  size_t chunks = 0;
  for (size_t k = 1; values.count("PrinterData" + std::to_string(k)); ++k) ++chunks;
  EXPECT_EQ(chunks, c.chunks);
  EXPECT_EQ(values["PrinterData" + std::to_string(c.chunks)].bytes.size(), c.lastChunk);
  EXPECT_EQ(values["PrinterData1"].type, REG_BINARY);

  const LONG live = psmem_GetLiveCount();
  DWORD size = 0;
  BYTE* buffer = nullptr;
  ASSERT_EQ(tzRegdat_ReadChunkedValue(root.printer(), &size, 2, &buffer, FALSE), 1);
  ASSERT_EQ(size, c.size);
  EXPECT_EQ(0, memcmp(buffer, data.data(), size));
  psmem_memfree(buffer, __FILE__, __LINE__);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkedValue,
                         testing::Values(ChunkCase{1, 1, 1}, ChunkCase{768, 1, 768}, ChunkCase{769, 2, 1},
                                         ChunkCase{1536, 2, 768}, ChunkCase{2000, 3, 464}),
                         [](const testing::TestParamInfo<ChunkCase>& p) { return "Bytes" + std::to_string(p.param.size); });

TEST(ChunkedValueLimits, RefusedSizesIndexesAndDamagedChunks) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE h = root.printer();
  const auto data = Pattern(76033);
  EXPECT_EQ(tzRegdat_WriteChunkedValue(h, data.data(), 76033, 0), 0);  // 100 chunks
  EXPECT_EQ(tzRegdat_WriteChunkedValue(h, data.data(), 10, 3), 0);
  EXPECT_EQ(tzRegdat_WriteChunkedValue(h, data.data(), 0, 0), 0);
  EXPECT_EQ(tzRegdat_WriteChunkedValue(nullptr, data.data(), 10, 0), 0);
  EXPECT_TRUE(DriverData("Plotter A").empty());

  DWORD size = 0;
  BYTE* buffer = reinterpret_cast<BYTE*>(1);
  EXPECT_EQ(tzRegdat_ReadChunkedValue(h, &size, 1, &buffer, FALSE), 0);  // nothing stored
  EXPECT_EQ(buffer, nullptr);

  // A size value promising 100 chunks is refused before any chunk is read.
  DWORD big = 76033;
  ASSERT_EQ(SetPrinterDataW(h, u"FontSubTableSize", REG_DWORD, reinterpret_cast<BYTE*>(&big), 4), ERROR_SUCCESS);
  EXPECT_EQ(tzRegdat_ReadChunkedValue(h, &size, 0, &buffer, FALSE), 0);

  // A missing or short chunk fails the read and frees what was allocated.
  const LONG live = psmem_GetLiveCount();
  ASSERT_EQ(tzRegdat_WriteChunkedValue(h, data.data(), 1000, 1), 1);
  ASSERT_EQ(SetPrinterDataW(h, u"SysTTFontList2", REG_BINARY, const_cast<BYTE*>(data.data()), 100), ERROR_SUCCESS);
  EXPECT_EQ(tzRegdat_ReadChunkedValue(h, &size, 1, &buffer, FALSE), 0);
  EXPECT_EQ(buffer, nullptr);
  ASSERT_EQ(DeletePrinterDataW(h, u"SysTTFontList2"), ERROR_SUCCESS);
  EXPECT_EQ(tzRegdat_ReadChunkedValue(h, &size, 1, &buffer, FALSE), 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);

  // A given buffer is filled only when the value fits it.
  ASSERT_EQ(tzRegdat_WriteChunkedValue(h, data.data(), 1000, 1), 1);
  std::vector<BYTE> mine(1000);
  BYTE* given = mine.data();
  size = 999;
  EXPECT_EQ(tzRegdat_ReadChunkedValue(h, &size, 1, &given, TRUE), 0);
  size = 1000;
  ASSERT_EQ(tzRegdat_ReadChunkedValue(h, &size, 1, &given, TRUE), 1);
  EXPECT_EQ(given, mine.data());
  EXPECT_EQ(0, memcmp(mine.data(), data.data(), 1000));
}

TEST(TzForm, NumberedInListOrderWithAreasAndFlags) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE h = root.printer();
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  ASSERT_EQ(TzFORM_EnumForms(h, &forms, &bytes, &count), TZFORM_OK);
  ASSERT_GT(count, 9u);
  EXPECT_EQ(std::u16string(forms[8].pName), u"A4");
  psmem_memfree(forms, __FILE__, __LINE__);

  EXPECT_EQ(TzFORM_GetFormFlags(h, 9), FORM_BUILTIN);
  WCHAR* name = TzFORM_GetFormName(h, 9);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"A4");
  psmem_memfree(name, __FILE__, __LINE__);

  INT area[6] = {};
  ASSERT_EQ(TzFORM_GetFormArea(h, nullptr, 9, area), TZFORM_OK);
  EXPECT_EQ(std::vector<INT>(area, area + 6), (std::vector<INT>{2100, 2970, 0, 0, 2100, 2970}));
  ASSERT_EQ(TzFORM_GetFormArea(h, u"Letter", 0, area), TZFORM_OK);
  EXPECT_EQ(area[0], 2159);  // 215900 / 100, truncated
  EXPECT_EQ(TzFORM_GetFormArea(h, u"No such form", 0, area), TZFORM_NOTFOUND);

  DWORD flags = 0;
  EXPECT_EQ(TzFORM_ReadFormFlags(h, 0, &flags), TZFORM_BADARG);
  EXPECT_EQ(TzFORM_ReadFormFlags(h, count + 1, &flags), TZFORM_NOTFOUND);
  EXPECT_EQ(TzFORM_ReadFormFlags(nullptr, 1, &flags), TZFORM_BADARG);
  EXPECT_EQ(TzFORM_GetFormFlags(h, count + 1), 0u);
  EXPECT_EQ(TzFORM_GetFormName(h, 0), nullptr);
}

TEST(TzForm, CopiesCutLongNamesTo31Characters) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  pel::SpoolForm user;
  user.name = "A user form with a rather long name here";
  user.width = user.right = 100000;
  user.height = user.bottom = 200000;
  ASSERT_EQ(pel::SpoolStore::add_form(user), 0u);
  HANDLE h = root.printer();
  FORM_INFO_1W* form = nullptr;
  ASSERT_EQ(TzFORM_ReadFormByName(h, u"A user form with a rather long name here", &form), TZFORM_OK);
  EXPECT_EQ(std::u16string(form->pName), u"A user form with a rather long ");
  EXPECT_EQ(form->Flags, FORM_USER);
  EXPECT_EQ(form->Size.cy, 200000);
  psmem_memfree(form, __FILE__, __LINE__);
  EXPECT_EQ(TzFORM_ReadFormByName(h, u"Missing", &form), TZFORM_NOTFOUND);
  EXPECT_EQ(form, nullptr);
}

TEST(TzForm, FindBuiltinFormTakesTheFirstMatchOnly) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  // User forms follow the built-in ones; a second "A4" after them is never the answer.
  std::ofstream(pel::SpoolStore::folder() + "/forms") << "Poster\t500000\t700000\t0\t0\t500000\t700000\n"
                                                         "A4\t210000\t297000\t0\t0\t210000\t297000\n";
  HANDLE h = root.printer();
  EXPECT_EQ(TzFORM_FindBuiltinForm(h, u"A4"), 9u);
  EXPECT_EQ(TzFORM_FindBuiltinForm(h, u"a4"), 0u);      // exact case
  EXPECT_EQ(TzFORM_FindBuiltinForm(h, u"Poster"), 0u);  // first match is a user form
  EXPECT_EQ(TzFORM_FindBuiltinForm(h, u"Nothing"), 0u);
}

// A model with two papers linked to records named "Poster" and "Banner".
WORD FakePapers(HANDLE, DWORD k, WCHAR name[64], WORD* value) {
  static const char16_t* names[] = {u"Poster", u"Banner"};
  static const WORD values[] = {300, 301};
  if (k < 1 || k > 2) return TZFORM_NOTFOUND;
  std::u16string n = names[k - 1];
  memcpy(name, n.c_str(), (n.size() + 1) * sizeof(WCHAR));
  *value = values[k - 1];
  return TZFORM_OK;
}

TEST(TzForm, MapFormToPaperIdBothWays) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  std::ofstream(pel::SpoolStore::folder() + "/forms") << "Banner\t500000\t700000\t0\t0\t500000\t700000\n"
                                                         "Odd\t500000\t700000\t0\t0\t500000\t700000\n";
  HANDLE h = root.printer();
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  ASSERT_EQ(TzFORM_EnumForms(h, &forms, &bytes, &count), TZFORM_OK);
  psmem_memfree(forms, __FILE__, __LINE__);
  WORD id = 0;
  ASSERT_EQ(TzFORM_MapFormToPaperId(h, 9, &id), TZFORM_OK);
  EXPECT_EQ(id, 9);
  // Without model data a user form cannot be mapped.
  EXPECT_EQ(TzFORM_MapFormToPaperId(h, count - 1, &id), TZFORM_BADARG);
  TzFORM_SetPaperChoiceLookup(FakePapers);
  id = 0;
  EXPECT_EQ(TzFORM_MapFormToPaperId(h, count - 1, &id), TZFORM_OK);
  EXPECT_EQ(id, 301);
  EXPECT_EQ(TzFORM_MapFormToPaperId(h, count, &id), TZFORM_NOTFOUND);
  TzFORM_SetPaperChoiceLookup(nullptr);
}

int HelperName(HANDLE, int n, WCHAR out[260]) {
  std::u16string name = n == 4 ? u"pelcolor.dll" : u"";
  memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return !name.empty();
}

TEST(TzPDFolder, DriverFolderEndsBeforeTheModuleName) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  HANDLE h = root.printer();
  WCHAR* folder = TzPD_GetDriverFolder(h);
  ASSERT_NE(folder, nullptr);
  std::u16string f(folder);
  psmem_memfree(folder, __FILE__, __LINE__);
  ASSERT_FALSE(f.empty());
  EXPECT_TRUE(f.back() == u'\\' || f.back() == u'/');
  EXPECT_EQ(TzPD_GetDriverFolder(nullptr), nullptr);
  EXPECT_EQ(TzPD_GetHelperDllPath(h, 4), nullptr);  // no model data yet
  TzPD_SetHelperNameLookup(HelperName);
  WCHAR* helper = TzPD_GetHelperDllPath(h, 4);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(std::u16string(helper), f + u"pelcolor.dll");
  psmem_memfree(helper, __FILE__, __LINE__);
  EXPECT_EQ(TzPD_GetHelperDllPath(h, 6), nullptr);
  TzPD_SetHelperNameLookup(nullptr);
}

}  // namespace
