/*
 * Checks the cCom_ functions that read print settings out of a device record, along with the
 * helpers that work out imposition, temporary files, ini keys and spooler ports. The plain
 * accessor tests fill a zeroed Device through its item ids, call the function on the record and
 * compare the answer with a table of stored values and expected results. Tests that touch the file
 * system, the code page or the spooler first construct an RmEnv or DddFixture object, which must
 * stay alive while the calls run. Expected answers are written as literal numbers, so a changed
 * code mapping shows up as a failing row that prints its item id or input.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Enable.h"
#include "TzDmItem.h"
#include "cCom.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "ddd_env.h"
#include "rm_env.h"

namespace {

// A device record whose items are written through the item table, so the
// accessors' own places are checked against it.
struct Device {
  // make_unique value-initialises the PDEV and the braces do the same for pd, so an item that a
  // test does not set reads as zero, as long as these are plain data.
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  // The record points at the pd member of this same object, so a Device has to stay where it was
  // built. Moving one would leave printerData aimed at the old object.
  Device() { pdev->printerData = &pd; }
  // Looks the item up by id and writes it into whichever block owns it. An ASSERT failing in here
  // returns from set only, so the calling test goes on with the item unwritten and is reported as
  // failed.
  void set(WORD id, uint64_t value) {
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
    // A flag row goes through TzDM_SetItem, because a copy of whole bytes at the row's offset
    // would also overwrite any neighbouring flags in the same bytes.
    if (row->type == 1) {  // flag bits
      ASSERT_EQ(TzDM_SetItem(id, &pdev->settings, &pd, 1, 4, &value), 0) << id;
      return;
    }
    // The kind returned with the row tells which block the offset counts from: the printer data
    // bytes, or the document settings inside the PDEV.
    BYTE* base = kind == DMBLOCK_PRINTERDATA ? pd.bytes : reinterpret_cast<BYTE*>(&pdev->settings);
    // The copy takes the low bytes of the 64-bit value, which relies on a little-endian machine.
    // Type 8 takes one byte, types 2 and 3 take two, and the rest take four, so 0xFFFF in a
    // two-byte item is stored as FF FF and a signed accessor reads it back as -1.
    const size_t width = row->type == 8 ? 1 : (row->type == 2 || row->type == 3) ? 2 : 4;
    std::memcpy(base + row->offset, &value, width);
  }
  // Type 6 expects the address of a pointer to the text, hence the extra variable. The size is in
  // bytes and includes the terminator: u"1234" gives 2 * (4 + 1) = 10.
  void setText(WORD id, const char16_t* text) {
    const void* cell = text;
    ASSERT_EQ(TzDM_SetItem(id, &pdev->settings, &pd, 6,
                           static_cast<INT>(2 * (std::char_traits<char16_t>::length(text) + 1)), &cell),
              0)
        << id;
  }
};

using Accessor = int (*)(PDEV*);
using Pairs = std::vector<std::pair<uint64_t, int>>;
// One accessor with the single item it reads and the answers expected for several stored values.
struct Row {
  const char* name;
  Accessor fn;
  WORD item;
  Pairs pairs;  // stored value -> answer
};

Pairs Flag() { return {{0, 0}, {1, 1}}; }
Pairs NotFlag() { return {{0, 1}, {1, 0}}; }
Pairs Byte() { return {{0, 0}, {7, 7}, {255, 255}}; }
// The top value tells the widths and signs apart: 0xFFFF must come back as 65535 here, but as -1
// from the accessors listed with S16.
Pairs U16() { return {{0, 0}, {300, 300}, {0xFFFF, 65535}}; }
Pairs S16() { return {{0, 0}, {300, 300}, {0xFFFF, -1}}; }

// #fn turns the accessor's name into the text shown on failure. Lists given in place are wrapped
// as Pairs({...}), because the preprocessor splits arguments at commas inside bare braces but not
// inside parentheses.
#define ROW(fn, item, pairs) {#fn, fn, item, pairs}

// Covers the accessors whose answer depends on one item.
TEST(cCom, EveryFlagPlainAndCodedAccessor) {
  // Rows with their own pairs pin a translation from stored value to code, including what falls
  // outside it. For item 377, 1 to 3 become 20 to 22, the tested values 4, 9 and 14 lose 3 and
  // become 1, 6 and 11, and 0 and 15 both give 0. Collate stored as 2 still answers 1.
  const std::vector<Row> rows = {
      ROW(cCom_GetDmFlag1281, 1281, Flag()), ROW(cCom_IsDmFlag1283, 1283, Flag()),
      ROW(cCom_IsDmFlag1293, 1293, Flag()), ROW(cCom_IsLabelText, 1299, Flag()), ROW(cCom_IsLabelDate, 1300, Flag()),
      ROW(cCom_IsLabelTime, 1301, Flag()), ROW(cCom_IsDmFlag1302, 1302, Flag()), ROW(cCom_IsSaveToFile, 1303, Flag()),
      ROW(cCom_IsLabelUserName, 1304, Flag()), ROW(cCom_IsPreview, 1307, Flag()), ROW(cCom_IsMarginOn, 1309, Flag()),
      ROW(cCom_IsOffsetOn, 1310, Flag()), ROW(cCom_IsDmFlag1311, 1311, Flag()), ROW(cCom_IsFoldCorner, 1319, Flag()),
      ROW(cCom_IsFoldRotate, 1320, Flag()), ROW(cCom_IsDmFlag1322, 1322, Flag()),
      ROW(cCom_IsTzmmrOutput, 1326, Flag()), ROW(cCom_IsDmFlag1328, 1328, Flag()),
      ROW(cCom_IsStampLabel, 1339, Flag()), ROW(cCom_IsDmFlag1340, 1340, Flag()),
      ROW(cCom_IsDmFlag1341, 1341, Flag()), ROW(cCom_IsDmFlag1342, 1342, Flag()),
      ROW(cCom_IsBandHeightFromIni, 1343, Flag()), ROW(cCom_IsStamp2Label, 1344, Flag()),
      ROW(cCom_IsDmFlag1346, 1346, Flag()), ROW(cCom_IsNotDmFlag1348, 1348, NotFlag()),
      ROW(cCom_IsMonoByDensity, 1349, Flag()), ROW(cCom_IsCollate, 18, Pairs({{0, 0}, {1, 1}, {2, 1}})),
      ROW(cCom_GetCopies, 12, S16()), ROW(cCom_GetOutputSizeChoice, 262, U16()), ROW(cCom_GetDmItem285, 285, S16()),
      ROW(cCom_GetDmItem331, 331, Byte()), ROW(cCom_GetDmItem332, 332, Byte()), ROW(cCom_GetDmItem333, 333, U16()),
      ROW(cCom_GetDmItem355, 355, U16()), ROW(cCom_GetDmItem356, 356, U16()),
      ROW(cCom_GetMediaMismatchMode, 405, Byte()), ROW(cCom_GetDmItem442, 442, Byte()),
      ROW(cCom_GetDmItem458, 458, Byte()), ROW(cCom_GetDmItem459, 459, Byte()), ROW(cCom_GetDmItem443, 443, U16()),
      ROW(cCom_GetDmItem444, 444, U16()), ROW(cCom_GetStampMode, 454, Byte()), ROW(cCom_GetStamp2Mode, 467, Byte()),
      ROW(cCom_GetStampColor, 455, Byte()), ROW(cCom_GetStamp2Color, 469, Byte()), ROW(cCom_GetStampId, 457, U16()),
      ROW(cCom_GetStamp2Id, 468, U16()), ROW(cCom_GetStampDateForm, 460, Byte()),
      ROW(cCom_GetStamp2DateForm, 471, Byte()), ROW(cCom_GetStampDateDelimiter, 481, Byte()),
      ROW(cCom_GetStamp2DateDelimiter, 482, Byte()), ROW(cCom_GetDmItem463, 463, Byte()),
      ROW(cCom_IsPrintDataDeferred, 477, S16()), ROW(cCom_GetDmItem484, 484, U16()),
      ROW(cCom_GetDmItem485, 485, U16()), ROW(cCom_UsesPjlHeader, 4616, Pairs({{0, 0}, {1, 1}})),
      ROW(cCom_GetPdItem4620, 4620, U16()), ROW(cCom_GetPdItem4621, 4621, U16()),
      ROW(cCom_GetPdItem4623, 4623, U16()), ROW(cCom_GetSaveDirectMode, 4624, U16()),
      ROW(cCom_GetModelCode, 4625, U16()), ROW(cCom_GetFolderType, 4646, Byte()),
      ROW(cCom_GetDmItem377Code, 377,
          Pairs({{1, 20}, {2, 21}, {3, 22}, {4, 1}, {9, 6}, {14, 11}, {0, 0}, {15, 0}})),
      ROW(cCom_GetDmItem474Code, 474, Pairs({{1, 20}, {2, 21}, {4, 1}, {5, 2}, {3, 0}})),
      ROW(cCom_GetBalerCode, 379, Pairs({{2, 1}, {1, 2}, {3, 0}})),
      ROW(cCom_GetItem464Resolution, 464, Pairs({{0, 0}, {1, 400}, {2, 600}})),
      ROW(cCom_GetOutputTrayCode, 475, Pairs({{1, 1}, {2, 2}, {3, 0}})),
      ROW(cCom_GetDmItem381Code, 381, Pairs({{1, 1}, {2, 2}, {0, 0}})),
      ROW(cCom_GetFinishMargin, 411, Pairs({{2, 20}, {3, 25}, {4, 30}, {5, 50}, {1, 0}})),
      ROW(cCom_GetFoldWidth, 412, Pairs({{1, 205}, {2, 210}, {0, 215}})),
      ROW(cCom_GetDmItem413Code, 413, Pairs({{1, 3}, {3, 3}, {2, 2}})),
      ROW(cCom_IsDmItem413Bit1, 413, Pairs({{2, 1}, {3, 1}, {1, 0}})),
      ROW(cCom_GetFoldProgram1, 472, Pairs({{1, 1}, {7, 7}, {8, 0}})),
      ROW(cCom_GetFoldProgram2, 473, Pairs({{1, 1}, {3, 3}, {5, 5}, {7, 7}, {8, 8}, {2, 0}})),
      ROW(cCom_GetDmItem376Code, 376, Pairs({{9, 9}, {10, 10}, {8, 0}})),
      ROW(cCom_GetMediaSourceCode, 265,
          Pairs({{7, 0}, {1, 1}, {2, 3}, {3, 2}, {257, 4}, {268, 5}, {4, 6}})),
      ROW(cCom_GetMediaTypeCode, 388, Pairs({{31, 1}, {5, 2}, {6, 3}, {7, 0}})),
      ROW(cCom_GetLabelCornerCode, 303, Pairs({{257, 0}, {769, 1}, {259, 2}, {258, 3}})),
      ROW(cCom_GetDmItem465Code, 465, Pairs({{0, 0}, {1, 1}, {5, 2}})),
      ROW(cCom_GetRotationCode, 437, Pairs({{0, 0}, {4, -1}, {1, 1}})),
      ROW(cCom_GetOwnerSource, 4615, Pairs({{0, 0}, {1, 1}, {9, 2}})),
  };
  for (const Row& r : rows) {
    for (const auto& [stored, answer] : r.pairs) {
      // A new record for each pair keeps a value stored earlier from affecting the next answer.
      Device d;
      d.set(r.item, stored);
      EXPECT_EQ(r.fn(d.pdev.get()), answer) << r.name << " item " << r.item << " = " << stored;
    }
  }
}

TEST(cCom, TwoItemCodes) {
  // Items not listed stay zero, and some rows depend on it: item 373 at zero alone gives page
  // length mode 1, yet with flag 1302 set the mode is 2, so the flag wins. The dot rows follow
  // value * item 21 / 254 with the fraction dropped: 100 * 600 / 254 is 236.2 and gives 236, and
  // 10 * 300 / 254 is 11.8 and gives 11. The mask on -254 makes the constant unsigned, since a
  // negative constant may not be narrowed to uint64_t inside braces.
  struct Case {
    std::vector<std::pair<WORD, uint64_t>> items;
    Accessor fn;
    int answer;
  } cases[] = {
      {{{295, 1}}, cCom_GetDmItem295Class, 0},           {{{295, 2}}, cCom_GetDmItem295Class, 1},
      {{{295, 4}, {264, 3}}, cCom_GetDmItem295Class, 2}, {{{295, 4}, {264, 1}}, cCom_GetDmItem295Class, 3},
      {{{1302, 1}}, cCom_GetPageLengthMode, 2},          {{{1285, 1}, {373, 500}}, cCom_GetPageLengthMode, 1},
      {{{373, 0}}, cCom_GetPageLengthMode, 1},           {{{373, 500}}, cCom_GetPageLengthMode, 0},
      {{{1285, 1}, {373, 500}}, cCom_GetPageLengthSetting, 0}, {{{373, 500}}, cCom_GetPageLengthSetting, 500},
      {{{4616, 1}, {437, 1}}, cCom_IsMarginSwap, 1},     {{{4616, 1}, {437, 4}}, cCom_IsMarginSwap, 0},
      {{{4616, 0}, {437, 1}}, cCom_IsMarginSwap, 0},     {{{1311, 1}, {1345, 1}}, cCom_IsColorOutput, 1},
      {{{1311, 1}}, cCom_IsColorOutput, 0},              {{{351, 254}, {21, 600}}, cCom_GetTopMarginDots, 600},
      {{{352, 100}, {21, 600}}, cCom_GetBottomMarginDots, 236}, {{{353, -254 & 0xFFFFFFFF}, {21, 300}}, cCom_GetOffsetXDots, -300},
      {{{354, 10}, {21, 300}}, cCom_GetOffsetYDots, 11},
  };
  for (const Case& c : cases) {
    Device d;
    for (const auto& [id, v] : c.items) d.set(id, v);
    EXPECT_EQ(c.fn(d.pdev.get()), c.answer) << c.items[0].first;
  }
}

TEST(cCom, PaperSeriesAndRollPapers) {
  Device d;
  // The two lookups part at ids 268 and 284 only, where the plain one answers 4 and 14 and the Ex
  // one 5 and 15. Ids 345 and 100 belong to no series and answer 0.
  struct Case {
    WORD id;
    int plain, ex;
  } cases[] = {{9, 1, 1},    {260, 2, 2},   {318, 3, 3},   {268, 4, 5},   {258, 4, 4},  {340, 6, 6},
               {293, 7, 7},  {25, 8, 8},    {330, 11, 11}, {279, 12, 12}, {322, 13, 13}, {284, 14, 15},
               {283, 14, 14}, {342, 16, 16}, {303, 17, 17}, {312, 18, 18}, {345, 0, 0},  {100, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(cCom_GetPaperSeries(d.pdev.get(), c.id), c.plain) << c.id;
    EXPECT_EQ(cCom_GetPaperSeriesEx(d.pdev.get(), c.id), c.ex) << c.id;
  }
  // As a paper id 345 answers 0 above, but chosen as the output size it must answer 1, so the
  // output size functions do more than pass the stored id to the series lookup.
  d.set(262, 345);
  EXPECT_EQ(cCom_GetOutputSizeSeries(d.pdev.get()), 1);
  EXPECT_EQ(cCom_GetOutputSizeSeriesEx(d.pdev.get()), 1);
  // Without a printer a custom paper counts 2970 short: 277 unless item 390
  // names another series; 8 has no row.
  const std::pair<uint64_t, WORD> rolls[] = {{0, 277}, {1, 322}, {2, 280}, {8, 277}};
  for (const auto& [key, id] : rolls) {
    Device e;
    e.set(390, key);
    EXPECT_EQ(cCom_MapCustomToRollPaper(e.pdev.get(), 262), id) << key;
  }
}

TEST(cCom, SizePairsAndPaperMix) {
  Device d;
  // In these rows the kind behaves like two bits: 1 when the first id is a roll paper and 2 when
  // the second is. So 277 with 9 gives 1, 9 with 277 gives 2, and 277 with 278 gives 3.
  struct Case {
    WORD p, q;
    int kind;
  } pairs[] = {{9, 8, 0}, {9, 277, 2}, {277, 278, 3}, {277, 267, 3}, {277, 305, 3}, {277, 9, 1}};
  for (const Case& c : pairs) EXPECT_EQ(cCom_ClassifySizePair(d.pdev.get(), c.p, c.q), c.kind) << c.p << " " << c.q;
  // The mix is 0 unless the bit worth 4 is set. With it, the answer is the two low bits plus one:
  // 5 has low bits 1 and gives 2, 6 has low bits 2 and gives 3.
  const std::pair<DWORD, int> mixes[] = {{4, 1}, {5, 2}, {6, 3}, {0, 0}, {1, 0}};
  for (const auto& [bits, mix] : mixes) {
    d.pdev->paperKinds = bits;
    EXPECT_EQ(cCom_GetDocPaperMix(d.pdev.get()), mix) << bits;
  }
}

// Both zoom items store 1000. With flag 1281 set that number is the answer, and without it some
// other zoom must come back. Only the difference from 1000 is checked there, and in both cases
// items 263 and 480 must agree.
TEST(cCom, FixedZoomStopsUnderFlag1281) {
  for (uint64_t flag : {0, 1}) {
    Device d;
    d.set(8, 257);
    d.set(262, 66);
    d.set(263, 1000);
    d.set(480, 1000);
    d.set(1281, flag);
    const int zoom = cCom_GetDmItem263(d.pdev.get());
    EXPECT_EQ(cCom_GetDmItem480(d.pdev.get()), zoom);
    if (flag) {
      EXPECT_EQ(zoom, 1000);
    } else {
      EXPECT_NE(zoom, 1000);
    }
  }
}

TEST(cCom, BookletSidesAndSlots) {
  // Pages 0 to 7 fill two folded sheets, which is four sides. The third argument puts the first
  // page on a side of its own, and the seven pages left still need four sides, so the count is 5.
  // A single page takes a whole sheet, two sides.
  EXPECT_EQ(cCom_ImposeSideCount(0, 7, 1), 5);
  EXPECT_EQ(cCom_ImposeSideCount(0, 7, 0), 4);
  EXPECT_EQ(cCom_ImposeSideCount(3, 3, 0), 2);
  // Each pair holds the page numbers in slot 0 and slot 1 of a side, and -100 marks an empty slot.
  // With last page 5 the six pages are padded to eight, so the places of pages 6 and 7 come out
  // empty. Clearing outer reverses the order of the sides, and reverse swaps the two slots of each
  // side. With lead, page 0 stands alone and the imposition starts again at page 1.
  struct Case {
    WORD last;
    int reverse, outer, lead;
    std::vector<std::pair<int, int>> sides;
  } cases[] = {
      {7, 0, 1, 0, {{0, 7}, {6, 1}, {2, 5}, {4, 3}}},
      {7, 0, 0, 0, {{4, 3}, {2, 5}, {6, 1}, {0, 7}}},
      {5, 0, 1, 0, {{0, -100}, {-100, 1}, {2, 5}, {4, 3}}},
      {7, 1, 1, 0, {{7, 0}, {1, 6}, {5, 2}, {3, 4}}},
      {7, 0, 1, 1, {{0, -100}, {1, -100}, {7, 2}, {3, 6}, {5, 4}}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.sides.size(); ++i) {
      EXPECT_EQ(cCom_ImposePageAt(0, c.last, static_cast<WORD>(i), c.reverse, 0, c.outer, c.lead), c.sides[i].first)
          << c.last << " side " << i;
      EXPECT_EQ(cCom_ImposePageAt(0, c.last, static_cast<WORD>(i), c.reverse, 1, c.outer, c.lead), c.sides[i].second)
          << c.last << " side " << i;
    }
  }
  // A c of 0 answers 2 even for 101 pages. With c at 2 the answer changes from 2 to 1 when the
  // last page reaches 7, or already at 5 when lead is set. The rows stand on both sides of each
  // boundary.
  struct Range {
    WORD f, l, c;
    int lead, result;
  } ranges[] = {{0, 100, 0, 0, 2}, {0, 100, 0, 1, 2}, {0, 7, 2, 0, 1}, {0, 6, 2, 0, 2}, {0, 5, 2, 1, 1}, {0, 4, 2, 1, 2}};
  for (const Range& r : ranges) EXPECT_EQ(cCom_ImposeRangeCheck(r.f, r.l, r.c, r.lead), r.result) << r.l << " " << r.c;
}

TEST(cCom, DbcsSafeLength) {
  // A limit beyond the end of the text gives the text's own length.
  EXPECT_EQ(cCom_DbcsSafeLength("abc", 5), 3);
  RmEnv env;
  TestRoot cp;
  cp.setAnsiCodePage(932);
  // Shift-JIS: the fourth byte 0x82 leads a double-byte character.
  EXPECT_EQ(cCom_DbcsSafeLength("abc\x82\xA0z", 4), 3);
  // Here the double-byte character ends exactly at the limit, so all four bytes are kept.
  EXPECT_EQ(cCom_DbcsSafeLength("ab\x82\xA0zz", 4), 4);
}

TEST(cCom, TextsHoldAndFileNames) {
  Device d;
  d.set(334, 1);
  d.setText(476, u"holder");
  d.setText(483, u"1234");
  // This text is exactly 24 characters, so with its terminator it fills the 25 places of name.
  d.setText(347, u"held job name 24 letters");
  WCHAR user[20], pass[50], name[25];
  ASSERT_EQ(cCom_GetHoldStrings(d.pdev.get(), user, pass, name), 1);
  EXPECT_EQ(std::u16string(user), u"holder");
  EXPECT_EQ(std::u16string(pass), u"1234");
  EXPECT_EQ(std::u16string(name), u"held job name 24 letters");
  // With item 335 set the name comes from the document name instead of item 347, cut to 24
  // characters. The 54 bytes copied are 26 characters and the terminator, two bytes each.
  d.set(335, 1);
  std::memcpy(d.pdev->docName, u"../secret/report.final.txt", 54);
  ASSERT_EQ(cCom_GetHoldStrings(d.pdev.get(), user, pass, name), 1);
  EXPECT_EQ(std::u16string(name), u"../secret/report.final.t");
  WCHAR base[300];
  ASSERT_EQ(cCom_GetJobFileBaseName(d.pdev.get(), base), 1);
  // The base name drops the folder part and the last extension only, so the inner dot stays.
  EXPECT_EQ(std::u16string(base), u"report.final");
  // A document name of two dots must give an empty text, so that no reference to a parent folder
  // ends up in a file name.
  std::memcpy(d.pdev->docName, u"..", 6);
  cCom_GetJobFileBaseName(d.pdev.get(), base);
  EXPECT_EQ(std::u16string(base), u"");
  // With item 334 off the function answers 0 and also empties the user buffer, which still held
  // the text of the earlier call.
  d.set(334, 0);
  EXPECT_EQ(cCom_GetHoldStrings(d.pdev.get(), user, pass, name), 0);
  EXPECT_EQ(user[0], 0);
  // A separator is added only when it is missing, and the three-character text /ab is returned
  // without one.
  struct Folder {
    const char16_t* stored;
    const char16_t* answer;
  } folders[] = {{u"C:\\", u"C:\\"}, {u"/var/out", u"/var/out/"}, {u"/var/out/", u"/var/out/"}, {u"/ab", u"/ab"}};
  for (const Folder& f : folders) {
    d.setText(4635, f.stored);
    WCHAR out[300];
    cCom_GetSaveFolder(d.pdev.get(), out);
    EXPECT_EQ(std::u16string(out), f.answer);
  }
}

TEST(cCom, WorkFolderTempFilesAndIniKeys) {
  RmEnv env;
  char folder[MAX_PATH] = {};
  ASSERT_EQ(cCom_GetTempFolder(folder), 1);
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the folder would fail the
  // directory check. The modes checked here and below leave access to the owner alone.
  ASSERT_EQ(lstat(folder, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(std::string(folder).find("/VELLGDI"), std::string::npos);
  char file[MAX_PATH] = {};
  ASSERT_EQ(cCom_MakeTempFile(u"PJL", file), 1);
  // rfind with position 0 tests for a prefix: the file has to lie in the work folder and its name
  // has to start with the given letters.
  EXPECT_EQ(std::string(file).rfind(std::string(folder) + "/PJL", 0), 0u) << file;
  ASSERT_EQ(lstat(file, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  unlink(file);

  WCHAR ini[MAX_PATH + 20];
  ASSERT_EQ(cCom_GetIniPath(ini), 1);
  std::string iniPath;
  pel::utf16_to_utf8(ini, iniPath);
  EXPECT_EQ(iniPath, std::string(folder) + "/Vellgdi.ini");
  // The first call finds no key, writes 1000 and answers 1. The second finds the key, answers 0
  // and must leave 1000 in place, which the read below confirms.
  EXPECT_EQ(cCom_IniEnsureKey(u"RM_SECTION", u"BAND_HI", 1000, ini), 1);
  EXPECT_EQ(cCom_IniEnsureKey(u"RM_SECTION", u"BAND_HI", 5, ini), 0);
  // A density of 19620909 counts as not set: the call replaces it with 28 and answers 1, although
  // the key exists.
  WritePrivateProfileStringW(u"DENSITY_SECTION", u"DENSITY_VALUE", u"19620909", ini);
  EXPECT_EQ(cCom_IniEnsureKey(u"DENSITY_SECTION", u"DENSITY_VALUE", 28, ini), 1);
  // The values are read back with the crudini command, so the file on disk is judged by a parser
  // other than the profile functions that wrote it. The command has to be installed, or fgets gets
  // no line and the test fails. fgets keeps the newline, hence the one in the comparison.
  for (const auto& [section, key, value] : {std::tuple{"RM_SECTION", "BAND_HI", "1000"},
                                            std::tuple{"DENSITY_SECTION", "DENSITY_VALUE", "28"}}) {
    const std::string cmd = std::string("crudini --get '") + iniPath + "' " + section + " " + key;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr) << cmd;
    pclose(pipe);
    EXPECT_EQ(std::string(line), std::string(value) + "\n");
  }
}

}  // namespace

namespace {

TEST(cCom, FilePortModeOverTheSpooler) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter filePrinter(f, "PW7905.DDD", "Port file");
  ASSERT_TRUE(filePrinter.ok());
  pel::SpoolPort port;
  port.name = "IP_127.0.0.1";
  port.kind = "tcp";
  port.host = "127.0.0.1";
  std::string error;
  // The port is registered first because the printer below refers to it by name.
  ASSERT_TRUE(pel::SpoolStore::add_port(port, &error)) << error;
  pel::SpoolPrinter tcp;
  tcp.name = "Port tcp";
  tcp.driver = "PEL Port file";
  tcp.port = port.name;
  ASSERT_TRUE(pel::SpoolStore::add_printer(tcp, &error)) << error;
  HANDLE tcpHandle = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(u"Port tcp"), &tcpHandle, nullptr));

  // When the printer writes to a file and item 4616 is on, the mode is 2 for item 4644 plus 1 for
  // item 334, so both give 3. Without 4616, or on the TCP port, the mode is 0 whatever the other
  // two hold.
  struct Case {
    bool file;
    uint64_t pjl, auth, held;
    int mode;
  } cases[] = {{true, 1, 0, 0, 0}, {true, 1, 0, 1, 1}, {true, 1, 1, 0, 2}, {true, 1, 1, 1, 3},
               {true, 0, 1, 1, 0}, {false, 1, 1, 1, 0}};
  for (const Case& c : cases) {
    Device d;
    d.pdev->printer = c.file ? filePrinter.handle() : tcpHandle;
    d.set(4616, c.pjl);
    d.set(4644, c.auth);
    d.set(334, c.held);
    EXPECT_EQ(cCom_GetFilePortMode(d.pdev.get()), c.mode) << c.file << c.pjl << c.auth << c.held;
  }
  // A record with no printer handle answers -1, which a caller can tell from the ordinary mode 0.
  Device none;
  none.set(4616, 1);
  EXPECT_EQ(cCom_GetFilePortMode(none.pdev.get()), -1);
  ClosePrinter(tcpHandle);
}

}  // namespace

namespace {

TEST(cCom, JobAuthenticationStrings) {
  // Item 4645 picks set 0 or 1, and item 4647 or 4648 then says where that set's id comes from: 7
  // takes the stored text, 3 leaves it empty. Results 0 and -1 must leave all four buffers as
  // empty strings.
  struct Case {
    const char* name;
    std::vector<std::pair<WORD, uint64_t>> items;
    int result;
    std::u16string id, user, pass, account;
  } cases[] = {
      {"not asked for", {{4644, 0}}, 0, u"", u"", u"", u""},
      {"set 0, id text", {{4644, 1}, {4645, 0}, {4647, 7}}, 1, u"id0", u"name0", u"pass0", u"acct0"},
      {"set 0, other source", {{4644, 1}, {4645, 0}, {4647, 3}}, 1, u"", u"name0", u"pass0", u"acct0"},
      {"set 1, id text", {{4644, 1}, {4645, 1}, {4648, 7}}, 1, u"id1", u"name1", u"pass1", u"acct1"},
      {"per user without a data file", {{4644, 1}, {4645, 0}, {4656, 1}}, -1, u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device d;
    for (const auto& [id, v] : c.items) d.set(id, v);
    // Both sets are filled in every case and their texts end in the set's number, so a value taken
    // from the wrong set is visible. The name of set 1 lives in item 4636, away from the others.
    d.setText(4649, u"id0");
    d.setText(4650, u"id1");
    d.setText(4651, u"name0");
    d.setText(4636, u"name1");
    d.setText(4652, u"pass0");
    d.setText(4653, u"pass1");
    d.setText(4654, u"acct0");
    d.setText(4655, u"acct1");
    WCHAR id[257], user[20], pass[50], account[40];
    EXPECT_EQ(cCom_GetJobAuthStrings(d.pdev.get(), id, user, pass, account), c.result);
    EXPECT_EQ(std::u16string(id), c.id);
    EXPECT_EQ(std::u16string(user), c.user);
    EXPECT_EQ(std::u16string(pass), c.pass);
    EXPECT_EQ(std::u16string(account), c.account);
  }
  // No texts are stored in this record, so an id that is not empty cannot have come from an item.
  Device d;
  d.set(4644, 1);
  d.set(4647, 0);
  WCHAR id[257], user[20], pass[50], account[40];
  ASSERT_EQ(cCom_GetJobAuthStrings(d.pdev.get(), id, user, pass, account), 1);
  EXPECT_NE(id[0], 0);  // the logged-on user
  // A null id buffer is refused with 0, even though the same record succeeded just before.
  EXPECT_EQ(cCom_GetJobAuthStrings(d.pdev.get(), nullptr, user, pass, account), 0);
}

}  // namespace

namespace {

// The custom paper's printer form gives the shortest side.
TEST(cCom, CustomPaperThroughThePrintersForm) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  FixturePrinter printer(f, "PW7905.DDD", "Roll forms");
  ASSERT_TRUE(printer.ok());
  // Without a form, series 2 answers 280 in PaperSeriesAndRollPapers. Here the same series gives
  // 278 for a 600 mm side and 277 for 1000 mm, which shows that the size was read from the
  // printer's form.
  struct Case {
    LONG width, height;  // thousandths of a millimetre
    uint64_t series;
    WORD roll;
  } cases[] = {{600000, 2000000, 2, 278}, {1000000, 3000000, 2, 277}, {1000000, 3000000, 0, 277}};
  for (const Case& c : cases) {
    FORM_INFO_1W form{};
    form.pName = const_cast<WCHAR*>(u"Custom Size1");
    form.Size = {c.width, c.height};
    form.ImageableArea = {0, 0, c.width, c.height};
    // Every round uses the same form name, so SetFormW replaces the form left by the round before,
    // and AddFormW is needed only while the printer has none.
    if (!SetFormW(printer.handle(), form.pName, 1, reinterpret_cast<BYTE*>(&form))) {
      ASSERT_TRUE(AddFormW(printer.handle(), 1, reinterpret_cast<BYTE*>(&form)));
    }
    Device d;
    d.pdev->printer = printer.handle();
    d.set(390, c.series);
    EXPECT_EQ(cCom_MapCustomToRollPaper(d.pdev.get(), 262), c.roll) << c.width << " " << c.series;
  }
}

}  // namespace

namespace {

// Items 374 and 375 name files of the per-user temporary folder: only a
// regular file there is taken, never through a link, and only such a file
// is deleted.
TEST(UserTempFile, OnlyRegularFilesOfTheTemporaryFolder) {
  RmEnv env;
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  ASSERT_GT(n, 1u);
  std::string t;
  // The path returned ends in a separator. Dropping it lets the cases add their own slash.
  pel::utf16_to_utf8(std::u16string(temp, n - 1), t);
  const std::string outside = env.outside();
  std::filesystem::create_directories(t + "/VELLGDI");
  std::ofstream(t + "/job.dat") << "x";
  std::ofstream(t + "/VELLGDI/fax.dat") << "x";
  std::ofstream(outside + "/secret.dat") << "x";
  // Two ways out of the folder are laid: a link to a file outside, and a link to a whole folder
  // outside, through which a regular file can be reached.
  ASSERT_EQ(symlink((outside + "/secret.dat").c_str(), (t + "/link.dat").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (t + "/linkdir").c_str()), 0);
  auto wide = [](const std::string& s) {
    std::u16string w;
    pel::utf8_to_utf16(s, w);
    return w;
  };
  // The refused paths are links, a path through a linked folder, a climb with two dots, a file
  // outside, a folder, a missing file, a relative name and an empty name.
  struct Case {
    std::string path;
    int taken;
  } cases[] = {
      {t + "/job.dat", 1},
      {t + "/VELLGDI/fax.dat", 1},
      {t + "/link.dat", 0},
      {t + "/linkdir/secret.dat", 0},
      {t + "/../../" + std::filesystem::path(outside).filename().string() + "/secret.dat", 0},
      {outside + "/secret.dat", 0},
      {t + "/VELLGDI", 0},
      {t + "/missing.dat", 0},
      {"job.dat", 0},
      {"", 0},
  };
  // All the checks run before the first deletion, since the second loop removes the files that are
  // expected to be taken.
  for (const Case& c : cases) EXPECT_EQ(cCom_IsUserTempFile(wide(c.path).c_str()), c.taken) << c.path;
  for (const Case& c : cases) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link that was refused must still be there
    // afterwards. Paths that never existed skip the later check, because they would fail its
    // demand that a refused path remains.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(c.path, ec));
    EXPECT_EQ(cCom_DeleteUserTempFile(wide(c.path).c_str()), c.taken) << c.path;
    if (existed) {
      EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(c.path, ec)), !c.taken) << c.path;
    }
  }
  // The file behind both links must survive the attempts made through them.
  EXPECT_TRUE(std::filesystem::exists(outside + "/secret.dat"));
  EXPECT_EQ(cCom_IsUserTempFile(nullptr), 0);
}

}  // namespace
