#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CdddFInf.h"
#include "DddDump.h"
#include "ddd_env.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

std::u16string Text(const WCHAR* t) { return t ? std::u16string(t) : std::u16string(u"<null>"); }

bool SameJson(const std::string& a, const std::string& b) {
  const std::string cmd = "/usr/bin/python3 -c 'import json,sys; "
                          "sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' " +
                          a + " " + b;
  return std::system(cmd.c_str()) == 0;
}

// The dump of each fixture, through the ddddump program, equals what the
// independent writer says it stored.
TEST(DddFile, DumpEqualsModel) {
  for (const char* model : {"7905", "2817"}) {
    SCOPED_TRACE(model);
    DddFixture f(model);
    ASSERT_TRUE(f.ok());
    const std::string out = f.dir() + "/dump.json";
    const std::string cmd = std::string(PEL_DDDDUMP) + " " + f.mainPath() + " > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(SameJson(out, f.expectedPath())) << std::ifstream(out).rdbuf();
  }
}

// Reader over a few stored bytes.
struct Bytes {
  DFILEREADER r{};
  explicit Bytes(std::vector<BYTE> b) { DFile_LoadBuffer(b.data(), static_cast<DWORD>(b.size()), &r, nullptr); }
  ~Bytes() { DFile_Close(&r); }
};

std::vector<BYTE> WithVersion(std::vector<BYTE> image, const char* text) {
  std::memset(image.data() + 64, 0, 24);
  std::memcpy(image.data() + 64, text, std::strlen(text));
  return image;
}

TEST(DddFile, EdgeCases) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenPair p(f.wide(f.mainPath()));
  ASSERT_EQ(p.rc, 0);
  const std::vector<BYTE> image = DddFixture::read(f.mainPath());
  auto version = [&](const char* text) {
    Bytes b(WithVersion(image, text));
    return static_cast<int>(DFile_CheckVersion(&b.r));
  };
  auto format = [&](std::vector<BYTE> four) {
    std::vector<BYTE> img = image;
    std::memcpy(img.data() + 92, four.data(), 4);
    Bytes b(img);
    DFile_CheckVersion(&b.r);
    return static_cast<long long>(b.r.formatVersion);
  };
  auto openAs = [&](const std::string& name) {
    std::filesystem::copy_file(f.mainPath(), f.dir() + "/" + name);
    OpenPair q(f.wide(f.dir() + "/" + name));
    return static_cast<int>(q.rc);
  };
  auto textOf = [&](std::vector<BYTE> stored, int* rc) {
    std::vector<BYTE> img = image;
    const DWORD at = static_cast<DWORD>(img.size());
    img.insert(img.end(), stored.begin(), stored.end());
    Bytes b(img);
    b.r.cursor = at;
    WCHAR* t = nullptr;
    *rc = DFile_ReadTextField(&b.r, &t, nullptr);
    std::u16string s = Text(t);
    psmem_memfree(t, __FILE__, __LINE__);
    return s;
  };
  auto record = [&](WORD kind, WORD id, int full, void** rec) {
    return static_cast<int>(DAccess_LoadRecord(full, &p.main, &p.sub, kind, id, 0, rec));
  };
  auto readRaw = [&](WORD kind, std::vector<BYTE> body) {
    std::vector<BYTE> rec = {0, 0, 0, 0, 1, 0};
    rec.insert(rec.end(), body.begin(), body.end());
    Bytes b(rec);
    void* out = nullptr;
    const int rc = DRead_Record(1, &b.r, nullptr, nullptr, kind, &out);
    DFree_ByKind(out, -1);
    return rc;
  };
  // 14 stored bytes of bitmap file are only its file header.
  std::vector<BYTE> bitmap = {1, 8, 0, 8, 0, 0, 0, 14, 0, 0, 0};
  bitmap.insert(bitmap.end(), 14, 0x42);
  std::vector<BYTE> bitmap15 = bitmap;
  bitmap15[7] = 15;
  bitmap15.push_back(0x99);

  struct Row {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } rows[] = {
      {"extension ddd in lower case", [&] { return openAs("lower.ddd"); }, 0},
      {"extension .DDD.bak", [&] { return openAs("model.DDD.bak"); }, 1},
      {"version :1.2.255", [&] { return version("X:1.2.255"); }, 0},
      {"version :1.2.256", [&] { return version("X:1.2.256"); }, 8},
      {"version :1.3.0", [&] { return version("X:1.3.0"); }, 8},
      {"version without a colon", [&] { return version("X 1.2.7"); }, 1},
      {"version without a build", [&] { return version("X:1.2"); }, 1},
      {"format bytes 00 00 02 00", [&] { return format({0, 0, 2, 0}); }, 512},
      {"format byte 0x80 unsigned", [&] { return format({0x80, 0, 0, 0xFF}); }, 0x800000FFLL},
      {"inline A is BE FF", [&] { int rc; return textOf({2, 0, 0xBE, 0xFF}, &rc) == u"A" && rc == 0; }, 1},
      {"reference of exactly 5 bytes", [&] { int rc; textOf({5, 0, 1, 0, 5, 0, 0}, &rc); return rc; }, 1},
      {"reference to module 1", [&] { int rc; return textOf({6, 0, 0, 1, 0, 5, 0, 0}, &rc) == u"From the resource module"; }, 1},
      {"reference to a missing string", [&] { int rc; return textOf({6, 0, 0, 2, 0, 0xE7, 3, 0}, &rc) == u"" && rc == 0; }, 1},
      {"module name with .. refused", [&] {
         std::ofstream(f.dir() + "/../pelstr2.res") << "100\tOutside\n";
         int rc;
         const std::u16string t = textOf({6, 0, 0, 3, 0, 100, 0, 0}, &rc);
         return rc == 0 && t != u"Outside" && t != u"A4";
       }, 1},
      {"type 1 stored as 7 reads 1", [&] {
         Bytes b({1, 1, 0, 7});
         WORD type, size;
         void* v;
         DFile_ReadTypedValue(&b.r, &type, &size, &v);
         const DWORD x = *static_cast<DWORD*>(v);
         psmem_memfree(v, __FILE__, __LINE__);
         return static_cast<long long>(x * 10 + size);
       }, 14},
      {"stored size 0: no value, nothing further read", [&] {
         Bytes b({10, 0, 0, 0x77});
         WORD type, size;
         void* v = &b;
         const int rc = DFile_ReadTypedValue(&b.r, &type, &size, &v);
         return rc == 0 && v == nullptr && b.r.cursor == 3;
       }, 1},
      {"element 3 of a two-choice item", [&] { WORD o; return DFile_LocateItemOrChoice(&p.main, &p.sub, 2, 4, 102, 3, &o); }, 2},
      {"element 0 locates the item", [&] {
         WORD o;
         DFile_LocateItemOrChoice(&p.main, &p.sub, 2, 4, 102, 0, &o);
         WCHAR* t = nullptr;
         DFile_ReadRecordName(&p.main, 4, &t);
         const bool ok = Text(t) == u"Two";
         psmem_memfree(t, __FILE__, __LINE__);
         return ok;
       }, 1},
      {"an id carried twice finds the first", [&] {
         void* rec;
         record(19, 5, 1, &rec);
         const bool ok = Text(static_cast<DREC_FLAGTEXT*>(rec)->name) == u"First five";
         DFree_ByKind(rec, -1);
         return ok;
       }, 1},
      {"kind outside the directory", [&] { void* rec; return record(2, 1, 1, &rec); }, 2},
      {"paper without a fourth pair", [&] {
         void* rec;
         record(10, 2, 1, &rec);
         const auto* r = static_cast<DREC_PAPER*>(rec);
         const long long v = r->d1.x + r->d1.y + r->d2.x + r->d2.y + (r->a1.y == 10000 ? 1000 : 0);
         DFree_ByKind(rec, -1);
         return v;
       }, 1000},
      {"array of type 1 bytes 0, 5", [&] {
         DVALUEDESC d{128, 2, psmem_memalloc(2, __FILE__, __LINE__), 1};
         std::memcpy(d.value, "\x01\x00", 2);
         const int rc = DFile_ResolveArrayValue(&p.main, &d);
         const auto* e = static_cast<DWORD*>(d.value);
         const long long v = rc * 1000 + d.count * 100 + e[0] * 10 + e[1] + d.elementSize * 10000;
         psmem_memfree(d.value, __FILE__, __LINE__);
         return v;
       }, 40201},
      {"array reference to no record", [&] {
         DVALUEDESC d{128, 2, psmem_memalloc(2, __FILE__, __LINE__), 1};
         std::memcpy(d.value, "\x09\x00", 2);
         const int rc = DFile_ResolveArrayValue(&p.main, &d);
         const bool kept = d.type == 128 && std::memcmp(d.value, "\x09\x00", 2) == 0;
         psmem_memfree(d.value, __FILE__, __LINE__);
         return rc * 10 + kept;
       }, 21},
      {"header only: choice keeps value and link", [&] {
         void* rec;
         record(14, 2, 0, &rec);
         const auto* c = static_cast<DREC_CHOICE*>(rec);
         const bool ok = c->link.value == 1 && *static_cast<WORD*>(c->value) == 257 && c->listA.count == 0;
         DFree_ByKind(rec, -1);
         return ok;
       }, 1},
      {"header only: item has no choice list", [&] {
         void* rec;
         record(4, 8, 0, &rec);
         const bool ok = static_cast<DREC_ITEM*>(rec)->choices.items == nullptr;
         DFree_ByKind(rec, -1);
         return ok;
       }, 1},
      {"font without text lists", [&] { void* rec; const int rc = record(11, 2, 1, &rec); DFree_ByKind(rec, -1); return rc; }, 0},
      {"keyed list without entries", [&] {
         void* rec;
         record(21, 2, 1, &rec);
         const auto* k = static_cast<DREC_KEYEDLIST*>(rec);
         const bool ok = k->count == 0 && !k->keys && !k->values;
         DFree_ByKind(rec, -1);
         return ok;
       }, 1},
      {"bitmap of 14 bytes", [&] { return readRaw(12, bitmap); }, 1},
      {"bitmap of 15 bytes", [&] { return readRaw(12, bitmap15); }, 0},
      {"bitmap format 3", [&] { auto b = bitmap15; b[0] = 3; return readRaw(12, b); }, 1},
      {"empty block", [&] { return readRaw(18, {0, 0}); }, 1},
      {"font text of size 0", [&] { return readRaw(11, {0, 0, 0, 0, 1, 0, 0, 0}); }, 1},
      {"list count beyond the image", [&] { return readRaw(9, {8, 0, 0, 0, 0xFF, 0xFF, 1, 2}); }, 1},
  };
  const LONG live = psmem_GetLiveCount();
  for (auto& r : rows) EXPECT_EQ(r.actual(), r.expected) << r.what;
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

// Every proper prefix of either file, and every change of one byte in the
// header, tables and directory, answers a failure or a full read; the
// sanitizer build checks that nothing is read outside the image.
TEST(DddFile, DamagedFilesAnswerWithoutFault) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  const std::vector<BYTE> mainImage = DddFixture::read(f.mainPath());
  const std::vector<BYTE> subImage = DddFixture::read(f.subPath());
  ASSERT_GT(mainImage.size(), 300u);
  // Without the string modules every reference reads its inline fallback,
  // so the walks below do not load modules again and again.
  for (const char* m : {"/pelddd.res", "/pelstr2.res"}) std::filesystem::remove(f.dir() + m);
  const LONG live = psmem_GetLiveCount();
  auto walk = [&](const BYTE* m, size_t mn, const BYTE* s, size_t sn) {
    DFILEREADER main{}, sub{};
    WORD rc = DFile_LoadBuffer(m, static_cast<DWORD>(mn), &main, nullptr);
    if (rc == 0) rc = DFile_CheckVersion(&main);
    if (rc == 0 && DFile_LoadBuffer(s, static_cast<DWORD>(sn), &sub, &main) == 0) rc = DFile_CheckVersion(&sub);
    if (rc == 0) DddDump_ToJson(&main, &sub, &rc, false);
    DFile_Close(&sub);
    DFile_Close(&main);
    return rc;
  };
  ASSERT_EQ(walk(mainImage.data(), mainImage.size(), subImage.data(), subImage.size()), 0);
  for (size_t n = 0; n < mainImage.size(); ++n)
    ASSERT_NE(walk(mainImage.data(), n, subImage.data(), subImage.size()), 0) << "main prefix " << n;
  for (size_t n = 0; n < subImage.size(); ++n)
    ASSERT_NE(walk(mainImage.data(), mainImage.size(), subImage.data(), n), 0) << "sub prefix " << n;
  // The directory and the kind indexes end where the first record starts.
  DWORD tables = 0;
  std::memcpy(&tables, mainImage.data() + 224, 4);
  const size_t end = 228 + tables + 6 + 7 * 19 + 6 * 19;
  std::vector<BYTE> changed = mainImage;
  for (size_t i = 0; i < end && i < changed.size(); ++i) {
    // Table elements are mostly values: one change each is enough there.
    const bool inTables = i >= 228 && i < 228 + tables;
    for (BYTE x : {BYTE{0xFF}, BYTE{0x01}}) {
      if (inTables && x == 0x01) continue;
      changed[i] = static_cast<BYTE>(mainImage[i] ^ x);
      walk(changed.data(), changed.size(), subImage.data(), subImage.size());
      changed[i] = mainImage[i];
    }
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

// Table reads go through an index built at load; walking the tables from
// the header again must answer the same for whole, cut and damaged files.
TEST(DddFile, IndexedTableReadsMatchTheWalk) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  const std::vector<BYTE> image = DddFixture::read(f.mainPath());
  for (const char* m : {"/pelddd.res", "/pelstr2.res"}) std::filesystem::remove(f.dir() + m);
  DWORD tables = 0;
  std::memcpy(&tables, image.data() + 224, 4);
  ASSERT_LT(228 + tables, image.size());
  auto same = [&](const std::vector<BYTE>& bytes, const std::string& what) {
    DFILEREADER indexed{};
    ASSERT_EQ(DFile_LoadBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), &indexed, nullptr), 0);
    ASSERT_NE(indexed.index, nullptr);
    DFILEREADER walked = indexed;
    walked.index = nullptr;
    for (DWORD t = 0; t < 38; ++t) {
      const WORD count = DAccess_GetTableCount(&walked, t);
      ASSERT_EQ(DAccess_GetTableCount(&indexed, t), count) << what << " table " << t;
      const WORD size = DFile_TableElementSize(t);
      for (WORD i = 0; i <= count && i < 300; ++i) {
        BYTE a[4] = {}, b[4] = {};
        const WORD want = size ? size : 2;
        ASSERT_EQ(DAccess_ReadTableElement(&indexed, t, want, i, a), DAccess_ReadTableElement(&walked, t, want, i, b))
            << what << " table " << t << " element " << i;
        ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << what << " table " << t << " element " << i;
        if (size) continue;
        WCHAR *x = nullptr, *y = nullptr;
        ASSERT_EQ(DAccess_GetTableString(&indexed, t, i, &x), DAccess_GetTableString(&walked, t, i, &y));
        ASSERT_EQ(x == nullptr, y == nullptr);
        if (x) {
          EXPECT_EQ(std::u16string(x), std::u16string(y)) << what << " table " << t << " element " << i;
        }
        DAccess_FreeRecord(reinterpret_cast<void**>(&x), 0);
        DAccess_FreeRecord(reinterpret_cast<void**>(&y), 0);
      }
    }
    DFile_Close(&indexed);
  };
  same(image, "whole");
  for (size_t n = 225; n <= 228 + tables; ++n) same(std::vector<BYTE>(image.begin(), image.begin() + n), "cut");
  std::vector<BYTE> changed = image;
  for (size_t i = 228; i < 228 + tables; ++i) {
    changed[i] = static_cast<BYTE>(image[i] ^ 0xFF);
    same(changed, "byte " + std::to_string(i));
    changed[i] = image[i];
  }
}

TEST(DddAccess, EdgeCases) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  OpenPair p(f.wide(f.mainPath()));
  ASSERT_EQ(p.rc, 0);
  DddFixture g("2817");
  ASSERT_TRUE(g.ok());
  const DWORD words[2] = {0x30, 0x2};
  auto name = [&](WORD item, const void* key) {
    WCHAR* t = nullptr;
    DAccess_GetRecordName(&p.main, &p.sub, item, key, sizeof(WORD), &t);
    const std::u16string s = Text(t);
    psmem_memfree(t, __FILE__, __LINE__);
    return s;
  };
  auto status = [&](WORD item) {
    CDDDFINFO* h = CdddFInf_FromReaders(&p.main, &p.sub);
    DWORD cell = 0;
    WORD type = 0, st = 9;
    const int ok = CdddFInf_GetItemDefault(h, item, &cell, &type, &st);
    CdddFInf_Free(h);
    return ok * 10 + st;
  };
  const WORD key = 77;
  struct Row {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } rows[] = {
      {"cap bit 33 is bit 1 of the second word", [&] { return tzLib_TestCapBit(words, 0xFFFF0000u + 33); }, 1},
      {"cap bit 32", [&] { return tzLib_TestCapBit(words, 0xFFFF0000u + 32); }, 0},
      {"mask 0x30 tests bits 4 and 5", [&] { return tzLib_TestCapBit(words, 0x30); }, 1},
      {"mask 0x40", [&] { return tzLib_TestCapBit(words, 0x40); }, 0},
      {"cap bit 64", [&] { const DWORD all[2] = {~0u, ~0u}; return tzLib_TestCapBit(all, 0xFFFF0000u + 64); }, 0},
      {"caps of the model: bit 31 and bit 33", [&] {
         return tzLib_HasModelCap(&p.main, 0xFFFF0000u + 31) * 10 + tzLib_HasModelCap(&p.main, 0xFFFF0000u + 33);
       }, 11},
      {"caps of a format-511 model ignore table 37", [&] {
         OpenPair q(g.wide(g.mainPath()));
         DWORD w[2] = {9, 9};
         tzLib_GetModelCaps(&q.main, w);
         return static_cast<long long>(w[0]) * 10 + w[1];
       }, 480},
      {"items 275-277 find 274", [&] {
         return name(275, nullptr) == u"Tray" && name(276, nullptr) == u"Tray" && name(277, nullptr) == u"Tray";
       }, 1},
      {"item 259 names the model whatever the key", [&] { return name(259, &key) == u"PEL Wide 7905"; }, 1},
      {"item 1 likewise", [&] { return name(1, nullptr) == u"PEL Wide 7905"; }, 1},
      {"default choice 0: no default", [&] { return status(100); }, 1},
      {"item missing from the data file", [&] { return status(555); }, 2},
      {"model code default", [&] {
         CDDDFINFO* h = CdddFInf_FromReaders(&p.main, &p.sub);
         DWORD cell = 0;
         WORD type = 0, st = 9;
         CdddFInf_GetItemDefault(h, 4625, &cell, &type, &st);
         CdddFInf_Free(h);
         return static_cast<long long>(cell) * 10 + type;
       }, 79053},
      {"table element 1 of a one-element table", [&] { DWORD v; return DAccess_ReadTableElement(&p.main, 4, 2, 1, &v); }, 1},
      {"paper accessors on a font record", [&] {
         void* rec;
         DAccess_LoadRecord(1, &p.main, &p.sub, 11, 1, 0, &rec);
         const bool none = !DAccess_GetPaperSize(rec) && !DAccess_GetPaperMaxSize(rec) && !DAccess_GetPaperAltSize(rec) &&
                           DAccess_GetPaperId(rec) == 0 && DAccess_GetPaperMargins(rec, nullptr, nullptr) == 1;
         DFree_ByKind(rec, -1);
         return none;
       }, 1},
      {"paper extra on format 511", [&] {
         OpenPair q(g.wide(g.mainPath()));
         void* rec;
         DAccess_LoadRecord(1, &q.main, &q.sub, 10, 1, 0, &rec);
         BYTE b;
         const int rc = DAccess_GetPaperExtra(rec, &b, nullptr, nullptr);
         DFree_ByKind(rec, -1);
         return rc;
       }, 1},
      {"paper extra on format 5632", [&] {
         OpenPair q(f.wide(f.mainPath()));
         void* rec;
         DAccess_LoadRecord(1, &q.main, &q.sub, 10, 1, 0, &rec);
         BYTE b = 0;
         DENT_PAIR d1{}, d2{};
         const int rc = DAccess_GetPaperExtra(rec, &b, &d2, &d1);
         DFree_ByKind(rec, -1);
         return rc * 100000 + b * 1000 + d1.x + d2.y;
       }, 7050},
  };
  const LONG live = psmem_GetLiveCount();
  for (auto& r : rows) {
    const LONG before = psmem_GetLiveCount();
    EXPECT_EQ(r.actual(), r.expected) << r.what;
    EXPECT_EQ(psmem_GetLiveCount(), before) << r.what;
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DddAccess, PapersChoicesAndTables) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 9;
  CDDDFINFO* h = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(h, nullptr);
  const LONG live = psmem_GetLiveCount();
  EXPECT_EQ(CdddFInf_GetCopyLimit(h), 999);
  EXPECT_EQ(CdddFInf_GetModeByte(h), 2);
  EXPECT_EQ(tzLib_GetModelMode(h->main), 2);
  WCHAR* model = CdddFInf_GetModelName(h, &st);
  EXPECT_EQ(Text(model), u"PEL Wide 7905");
  psmem_memfree(model, __FILE__, __LINE__);
  WCHAR* paper = CdddFInf_GetDefaultChoiceName(h, 8, &st);
  EXPECT_EQ(Text(paper), u"A4");
  psmem_memfree(paper, __FILE__, __LINE__);
  WORD w = 0, l = 0, w2 = 0, l2 = 0;
  EXPECT_EQ(CdddFInf_GetDefaultPaperSize(h, 8, &w, &l, &st), 1);
  EXPECT_EQ(w * 10000 + l, 2100 * 10000 + 2970);
  const WORD roll = 257, custom = 256, none = 5;
  EXPECT_EQ(CdddFInf_GetPaperSizes(h, 8, &roll, sizeof roll, &w, &l, &w2, &l2, &st), 1);
  EXPECT_EQ(std::vector<int>({w, l, w2, l2}), std::vector<int>({9140, 10000, 9140, 150000 % 65536}));
  EXPECT_EQ(CdddFInf_HasChoice(h, 8, &custom, sizeof custom), 1);  // its choice and paper lie in the sub file
  EXPECT_EQ(CdddFInf_HasChoice(h, 8, &none, sizeof none), 0);
  struct {
    int way;
    TZPAPERREQUEST request;
    int found;
    WORD id;
  } rows[] = {{1, {257, 0, 0, nullptr}, 1, 257},       {2, {0, 2100, 2970, nullptr}, 1, 9},
              {3, {0, 0, 0, u"Custom size"}, 1, 256}, {1, {12, 0, 0, nullptr}, 0, 0},
              {3, {0, 0, 0, nullptr}, 0, 0}};
  for (auto& r : rows) {
    TZPAPERINFO info{};
    EXPECT_EQ(CdddFInf_FindPaper(h, 8, r.way, &r.request, &info, &st), r.found) << r.way;
    EXPECT_EQ(info.paperId, r.id);
    CdddFInf_FreePaperInfo(&info);
  }
  DREC_CHOICEINFO* info = nullptr;
  ASSERT_EQ(CdddFInf_ReadRecord(h, 8, 2, &info, &st), 1);
  const void* value;
  const WCHAR* name;
  WORD type;
  const DENT_BLOCK* block;
  CdddFInf_GetRecordParts(info, &value, &name, &type, &block);
  EXPECT_EQ(Text(name), u"Roll");
  EXPECT_EQ(*static_cast<const WORD*>(value), 257);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->bytes), block->size), "\x01\x02\x03\x04\x05");
  EXPECT_EQ(CdddFInf_ReleaseRecord(reinterpret_cast<void**>(&info)), 1);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(CdddFInf_ReadRecord(h, 102, 0, &info, &st), 1);
  CdddFInf_GetRecordParts(info, &value, &name, &type, &block);
  EXPECT_EQ(value, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->bytes[0], 0xAA);
  CdddFInf_FreeRecord(info);
  EXPECT_EQ(DAccess_IsFlagItemAvailable(h->main, h->sub, 4097), 0);
  EXPECT_EQ(DAccess_IsFlagItemAvailable(h->main, h->sub, 4098), 1);
  EXPECT_EQ(DAccess_IsFlagItemAvailable(h->main, h->sub, 4099), 0);
  WCHAR* text = nullptr;
  EXPECT_EQ(DAccess_GetRegistryText(h->main, 1, &text), 0);
  EXPECT_EQ(Text(text), u"Software\\PEL\\Wide 7905\\");
  psmem_memfree(text, __FILE__, __LINE__);
  EXPECT_EQ(DAccess_GetHelperFileName(h->main, 1, &text), 0);
  EXPECT_EQ(Text(text), u"pelui.dll");
  psmem_memfree(text, __FILE__, __LINE__);
  EXPECT_EQ(DAccess_GetTableCount(h->main, 28), 2);
  EXPECT_EQ(DAccess_GetTableValue(h->main, 14, 1, 2), 3u);
  // The flag item of the sub file reaches its choices through the sub directory.
  void* v = nullptr;
  WORD size = 0;
  EXPECT_EQ(DAccess_GetItemDefault(h->main, h->sub, 4098, &v, &type, &size), 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(*static_cast<DWORD*>(v), 0u);
  psmem_memfree(v, __FILE__, __LINE__);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  EXPECT_EQ(CdddFInf_Close(h), 1);
}

// A printer whose driver information names the fixture's data file.
// A key is read at its own width, not at the width the data file states for
// the choice values: each key below sits in a buffer of exactly its size.
TEST(DddAccess, ChoiceKeysOfOtherWidths) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  WORD st = 9;
  CDDDFINFO* h = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  ASSERT_NE(h, nullptr);
  auto bytes = [](const auto& v) {
    std::vector<BYTE> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  const float one = 1.0f;
  struct Row {
    const char* what;
    WORD item;
    std::vector<BYTE> key;
    int found;
  } rows[] = {
      {"16-bit key, 32-bit values", 4097, bytes(WORD{1}), 1},
      {"16-bit key, no such value", 4097, bytes(WORD{2}), 0},
      {"64-bit cell, 32-bit values", 4097, bytes(uint64_t{1}), 1},
      {"8-bit key widened", 4097, bytes(BYTE{1}), 1},
      {"32-bit key, 16-bit values", 8, bytes(DWORD{9}), 1},
      {"32-bit key, type-10 value", 101, bytes(DWORD{70000}), 1},
      {"16-bit key cannot hold 70000", 101, bytes(WORD{70000 & 0xffff}), 0},
      {"float key", 102, bytes(one), 1},
      {"float value, 16-bit key", 102, bytes(WORD{0}), 0},
      {"byte value", 102, bytes(BYTE{42}), 1},
      {"resolution pair as one 32-bit key", 14, bytes(DWORD{0x0258012c}), 1},
  };
  for (auto& r : rows) {
    auto* key = new BYTE[r.key.size()];
    std::memcpy(key, r.key.data(), r.key.size());
    EXPECT_EQ(CdddFInf_HasChoice(h, r.item, key, r.key.size()), r.found) << r.what;
    delete[] key;
  }
  // Texts: equal code units to the terminator; an unterminated key is none.
  const std::u16string hello = u"Hello", hell = u"Hell";
  for (const auto& [text, units, found] : {std::tuple{hello, 6, 1}, std::tuple{hell, 5, 0}, std::tuple{hello, 5, 0}}) {
    auto* key = new WCHAR[units];
    std::memcpy(key, text.c_str(), units * sizeof(WCHAR));
    EXPECT_EQ(CdddFInf_HasChoice(h, 101, key, units * sizeof(WCHAR)), found) << units;
    delete[] key;
  }
  EXPECT_EQ(CdddFInf_Close(h), 1);
}

TEST(DddAccess, OpenForPrinter) {
  DddFixture f("2817");
  ASSERT_TRUE(f.ok());
  pel::SpoolDriver d;
  d.name = "PEL Wide 2817";
  d.driver_path = "pelrender.so";
  d.data_file = "pw2817.ddd";
  d.config_file = "pelui.so";
  for (const char* file : {"/pelrender.so", "/pelui.so"}) std::ofstream(f.dir() + file) << "x";
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_driver(d, f.dir(), &error)) << error;  // the folder comes whole, sub file too
  pel::SpoolPrinter pr;
  pr.name = "Plotter 2817";
  pr.driver = d.name;
  pr.port = "FILE:";
  ASSERT_TRUE(pel::SpoolStore::add_printer(pr, &error)) << error;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Plotter 2817"), &printer, nullptr));
  const LONG live = psmem_GetLiveCount();
  CDDDFINFO* h = CdddFInf_OpenForPrinter(printer);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(CdddFInf_GetCopyLimit(h), 99);
  EXPECT_EQ(CdddFInf_GetModeByte(h), 0);
  EXPECT_EQ(tzLib_GetModelMode(h->main), 1);
  DWORD cell = 0;
  WORD type = 0, st = 9;
  EXPECT_EQ(CdddFInf_GetItemDefault(h, 4625, &cell, &type, &st), 1);
  EXPECT_EQ(cell, 2817u);
  EXPECT_EQ(DFile_GetFormatVersion(), 511u);
  EXPECT_EQ(CdddFInf_Close(h), 1);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  EXPECT_EQ(CdddFInf_OpenForPrinter(nullptr), nullptr);
  ClosePrinter(printer);
}

}  // namespace
