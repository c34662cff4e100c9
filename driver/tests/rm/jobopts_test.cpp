/*
 * Drives the job-control functions with a fake device whose settings are filled by item number,
 * and checks the option records, geometry, paper sources and transforms that come out. Most tests
 * are tables: each row builds a fresh Device, sets its items over the defaults, calls one function
 * and compares its return code and output fields. In these tables 0 means success and -1 a refused
 * setting, while the feed check also returns 1 for a mismatch. Item values reach the code under
 * test through the device's settings, so items must be set before the call that reads them. The
 * model-data tests also open a data file and must close its readers again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DAccess.h"
#include "DFileRecords.h"
#include "JCTL_PDL.h"
#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "item_device.h"
#include "jout_PDL.h"
#include "pesc_PDL.h"

namespace {

// A device record with job settings and printer data that items are set in.
struct Device : ItemDevice {
  // The pass-through state starts at the lowest model level, 0x1010501, with its printer and table
  // flags 0. Tests that need another level call PassThru_InitState again.
  Device() {
    PassThru_InitState(&pdev->passThru, 0x1010501, 0, 0);
    // A valid plain job: simplex, 1-up, portrait, colour judged per page.
    set({{16, 1}, {295, 1}, {7, 1}, {5404, 0x1010901}});
  }
  // Reads the options the way a job would, with the clamped version of item 5404. With jobStart
  // left at 0, bits 16 and 17 are clear, so driver collation stays off unless a test passes a
  // value.
  int read(JOBOPTIONS* o, DWORD jobStart = 0) {
    return JCTL_ReadJobOptions(o, JCTL_GetModelVersion(pdev.get()), &pdev->settings, &pd, jobStart);
  }
};

TEST(JobOptions, ItemValueTable) {
  // Rows that expect -1 pass nullptr as check, because the contents of the record are not tested
  // after a failure.
  struct Case {
    const char* name;
    Items items;
    int result;
    std::function<void(const JOBOPTIONS&)> check;
  };
  const Case cases[] = {
      {"plain job", {}, 0,
       [](const JOBOPTIONS& o) {
         // Item 16 = 1 gives one side per sheet. Further down, 2 and 3 both give two sides and 4
         // is refused.
         EXPECT_EQ(o.sidesPerSheet, 1);
         EXPECT_EQ(o.nUp, 1);
         EXPECT_EQ(o.poster, 0);
         EXPECT_EQ(o.sourceCheck, 1);
         // -1 marks a label slot without a position.
         EXPECT_EQ(o.labelPositions[0], -1);
       }},
      {"poster 3 x 3", {{321, 1}, {296, 0x0303}}, 0,
       [](const JOBOPTIONS& o) {
         EXPECT_EQ(o.poster, 1);
         // Each byte of item 296 moves into its own 16-bit half: 0x0303 becomes 0x00030003. The
         // two counts must suit each other, as 0x0203 is refused.
         EXPECT_EQ(o.posterTiles, 0x00030003u);
       }},
      {"poster 0x0203 fails", {{321, 1}, {296, 0x0203}}, -1, nullptr},
      {"item 321 = 3 fails", {{321, 3}}, -1, nullptr},
      {"duplex 2", {{16, 2}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.sidesPerSheet, 2); }},
      {"duplex 3", {{16, 3}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.sidesPerSheet, 2); }},
      {"duplex 4 fails", {{16, 4}}, -1, nullptr},
      {"3-up fails", {{295, 3}}, -1, nullptr},
      {"4-up clears custom output and the source check", {{295, 4}, {262, 267}}, 0,
       [](const JOBOPTIONS& o) {
         // The 4-up layout wins over item 262: 267 would otherwise ask for custom output, as 305
         // does at 1-up in the next row.
         EXPECT_EQ(o.nUp, 4);
         EXPECT_EQ(o.customOutput, 0);
         EXPECT_EQ(o.sourceCheck, 0);
       }},
      {"custom output at 1-up", {{262, 305}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.customOutput, 1); }},
      {"booklet parts", {{321, 2}, {1290, 1}, {323, 5}}, 0,
       [](const JOBOPTIONS& o) {
         // Item 321 selects the kind of job: 1 gives the poster above, 2 the booklet here, and 3
         // is refused. A booklet also drops the source check that a plain job has.
         EXPECT_EQ(o.booklet, 1);
         EXPECT_EQ(o.sheetsPerPart, 5);
         EXPECT_EQ(o.sourceCheck, 0);
       }},
      {"colour mode 3 with 1289", {{270, 3}, {1289, 1}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.colourMode, 0); }},
      {"colour mode 3 without 1289", {{270, 3}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.colourMode, 2); }},
      {"mirrored job is never judged", {{270, 3}, {1289, 1}, {336, 1}, {4637, 1}}, 0,
       [](const JOBOPTIONS& o) {
         // Mirroring overrides the colour items. Mode 3 with item 1289 would give 0, as two rows
         // above, but here it gives 2, and both flag1289 and printerDataFlag read 0 although items
         // 1289 and 4637 are set.
         EXPECT_EQ(o.colourMode, 2);
         EXPECT_EQ(o.flag1289, 0);
         EXPECT_EQ(o.mirrorJob, 1);
         EXPECT_EQ(o.printerDataFlag, 0);
       }},
      {"colour mode 4 fails", {{270, 4}}, -1, nullptr},
      {"colour counting", {{271, 1}, {1295, 1}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.colourCounting, 1); }},
      {"label positions", {{1297, 1}, {352, 44}}, 0,
       [](const JOBOPTIONS& o) {
         EXPECT_EQ(o.labelsWanted, 1);
         // Item 352 fills the second slot, so the first keeps -1. A filled slot does not imply
         // that the ones before it are filled.
         EXPECT_EQ(o.labelPositions[0], -1);
         EXPECT_EQ(o.labelPositions[1], 44);
       }},
      {"old model has no label flags", {{5404, 0x1010600}, {1293, 1}}, 0,
       [](const JOBOPTIONS& o) { EXPECT_EQ(o.labels1, -1); }},
      {"new model label flags", {{5404, 0x1010701}, {1293, 1}}, 0,
       [](const JOBOPTIONS& o) {
         // The model version decides whether label flags exist at all: at 0x1010600 labels1 is -1
         // even with item 1293 set, while at 0x1010701 it is a real 0 or 1.
         EXPECT_EQ(o.labels1, 1);
         EXPECT_EQ(o.labels2, 0);
       }},
      {"reverse order holds back", {{1312, 1}}, 0, [](const JOBOPTIONS& o) { EXPECT_EQ(o.holdBack, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device d;
    // Applied after the constructor's defaults, so a row such as {16, 2} replaces the simplex
    // default and leaves the other items as they were.
    d.set(c.items);
    JOBOPTIONS o{};
    EXPECT_EQ(d.read(&o), c.result);
    // An empty std::function throws when called, so rows without a check must be skipped.
    if (c.check) c.check(o);
  }
}

TEST(JobOptions, StampTextsChooseTheAnnotation) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    uint64_t repeated;
    LONG sheetEnd, perPage;
  } cases[] = {{u"A", u"B", 0, 0, 1}, {u"A", u"B", 1, 1, 0}, {u"A", u"", 1, 0, 0}, {u"", u"B", 0, 0, 0}};
  // In the first two rows item 1288 picks the kind: 0 gives the per-page annotation and 1 the one
  // at sheet end, never both. The last two rows select neither.
  for (const Case& c : cases) {
    Device d;
    d.setText(297, c.first);
    d.setText(299, c.second);
    d.set({{1288, c.repeated}, {1286, 1}});
    JOBOPTIONS o{};
    ASSERT_EQ(d.read(&o), 0);
    EXPECT_EQ(o.sheetEndAnnotation, c.sheetEnd);
    EXPECT_EQ(o.perPageAnnotation, c.perPage);
    // Item 1286 is set in every row, yet firstOnly counts only when one of the two annotations was
    // chosen.
    EXPECT_EQ(o.firstOnly, c.sheetEnd || c.perPage ? 1 : 0);
  }
}

// The job-start value comes from the model's data file; collation by the
// driver needs both of its bits 16 and 17.
TEST(JobOptions, DriverCollationFollowsTheJobStartValue) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  DFILEREADER main{}, sub{};
  ASSERT_EQ(DAccess_OpenDataFile(f.wide(f.mainPath()).c_str(), &main, &sub), 0);
  // The value is copied out while the readers are open, so it can still be used in the table after
  // they are closed.
  const DWORD fromFile = DAccess_GetTableValue(&main, 26, 4, 0);
  DAccess_CloseReaders(&main, &sub);
  // 0x80000003 has neither bit 16 nor bit 17, so the file's own value leaves collation off. The
  // rows add the bits: with 0x30000 it becomes 0x80030003.
  EXPECT_EQ(fromFile, 0x80000003u);
  struct Case {
    DWORD jobStart;
    uint64_t copies, collate, version, item4099;
    LONG collation;
  } cases[] = {{fromFile, 3, 1, 0x1010903, 0, 0},      {fromFile | 0x30000, 3, 1, 0x1010903, 0, 1},
               {fromFile | 0x30000, 1, 1, 0x1010903, 0, 0}, {fromFile | 0x30000, 3, 1, 0x1010902, 0, 0},
               {fromFile | 0x30000, 3, 0, 0x1010903, 0, 0}, {fromFile | 0x30000, 3, 1, 0x1010903, 1, 0},
               {fromFile | 0x10000, 3, 1, 0x1010903, 0, 0}};
  for (const Case& c : cases) {
    Device d;
    d.set({{12, c.copies}, {18, c.collate}, {5404, c.version}, {4099, c.item4099}});
    JOBOPTIONS o{};
    ASSERT_EQ(d.read(&o, c.jobStart), 0);
    EXPECT_EQ(o.driverCollation, c.collation) << std::hex << c.jobStart << " " << c.copies << " " << c.version;
    // Driver collation implies holding the pages back, so both fields move together here. Reverse
    // order, tested above, is another reason for holdBack.
    EXPECT_EQ(o.holdBack, c.collation);
  }
}

TEST(JobOptions, ModelVersionClamps) {
  struct Case {
    uint64_t stored;
    DWORD clamped;
    int atLeast1020002;
  } cases[] = {{0, 0x1010501, 0},         {0x1010500, 0x1010501, 0}, {0x1010501, 0x1010501, 0},
               {0x1010903, 0x1010903, 0}, {0x1020001, 0x1020001, 0}, {0x1020002, 0x1020001, 1},
               {0x2000000, 0x1020001, 1}};
  for (const Case& c : cases) {
    Device d;
    d.set({{5404, c.stored}});
    EXPECT_EQ(JCTL_GetModelVersion(d.pdev.get()), c.clamped) << std::hex << c.stored;
    EXPECT_EQ(JCTL_IsModelVersionAtLeast(d.pdev.get(), 0x1020002), c.atLeast1020002) << std::hex << c.stored;
  }
  // Versions compare as unsigned numbers. As a signed 32-bit value 0x80000000 would be negative
  // and fall below 1.
  EXPECT_EQ(JCTL_VersionAtLeast(0x80000000u, 1), 1);
}

TEST(JobOutOptions, ItemValueTable) {
  struct Case {
    const char* name;
    Items items;
    // The first element switches the first mode on, the next two are its counts, and the last
    // switches the second mode on. An empty initializer leaves both modes off.
    JOBCTLMODES modes;
    int result;
    std::function<void(const JOBOUTOPTIONS&)> check;
  };
  const Case cases[] = {
      {"4-up forces zoom off and 100 %", {{295, 4}, {1281, 1}, {263, 150}, {1283, 1}}, {}, 0,
       [](const JOBOUTOPTIONS& o) {
         // More than one page per sheet beats the zoom items: zoom is reported as off and 100 %
         // although item 263 says 150, which leaves the fit flag of item 1283 standing.
         EXPECT_EQ(o.pagesPerSheet, 4);
         EXPECT_EQ(o.zoomOn, 0);
         EXPECT_EQ(o.zoomPercent, 100);
         EXPECT_EQ(o.fit, 1);
       }},
      {"zoom clears fit", {{1281, 1}, {263, 150}, {1283, 1}}, {}, 0,
       [](const JOBOUTOPTIONS& o) {
         // At one page per sheet zoom is honoured, and it excludes fit even though item 1283 asks
         // for it.
         EXPECT_EQ(o.zoomOn, 1);
         EXPECT_EQ(o.zoomPercent, 150);
         EXPECT_EQ(o.fit, 0);
       }},
      {"orientation 294 = 0 takes item 7", {{294, 0}, {7, 2}}, {}, 0,
       [](const JOBOUTOPTIONS& o) { EXPECT_EQ(o.landscape, 1); }},
      {"orientation 294 = 2", {{294, 2}, {7, 1}}, {}, 0, [](const JOBOUTOPTIONS& o) { EXPECT_EQ(o.landscape, 1); }},
      {"orientation 294 = 3 fails", {{294, 3}}, {}, -1, nullptr},
      {"duplex and binding", {{16, 3}, {267, 7}, {268, 11}, {269, 12}}, {}, 0,
       [](const JOBOUTOPTIONS& o) {
         // The duplex field is a flag, so item 16 = 3 gives 1. Item 267 = 7 is reduced to binding
         // kind 2, while items 268 and 269 pass through unchanged.
         EXPECT_EQ(o.duplex, 1);
         EXPECT_EQ(o.bindingKind, 2);
         EXPECT_EQ(o.binding1, 11);
         EXPECT_EQ(o.binding2, 12);
       }},
      {"page order 7 fails", {{264, 7}}, {}, -1, nullptr},
      {"item 437 = 5 fails", {{437, 5}}, {}, -1, nullptr},
      {"item 382 outside 1-4 is 0", {{382, 5}}, {}, 0, [](const JOBOUTOPTIONS& o) { EXPECT_EQ(o.item382, 0); }},
      {"first mode takes its counts", {{16, 2}, {267, 1}, {295, 4}, {382, 2}}, {1, 3, 2, 0}, 0,
       [](const JOBOUTOPTIONS& o) {
         // The first mode ignores the sheet items: duplex, binding, 4-up and item 382 are all set
         // in this row, but come out as 0, 0, 1 and 0. Its counts 3 and 2 come from the modes
         // record.
         EXPECT_EQ(o.duplex, 0);
         EXPECT_EQ(o.bindingKind, 0);
         EXPECT_EQ(o.pagesPerSheet, 1);
         EXPECT_EQ(o.firstCount1, 3);
         EXPECT_EQ(o.firstCount2, 2);
         EXPECT_EQ(o.item382, 0);
       }},
      {"first mode with a count of 5 fails", {}, {1, 5, 2, 0}, -1, nullptr},
      {"second mode", {{1291, 1}, {1292, 1}, {324, 77}, {322, 1}}, {0, 0, 0, 1}, 0,
       [](const JOBOUTOPTIONS& o) {
         EXPECT_EQ(o.secondFlag, 1);
         EXPECT_EQ(o.secondSubFlag, 1);
         EXPECT_EQ(o.secondValue, 77);
         // Item 322 = 1 becomes kind 2, and 2 is refused in the next row. Outside the first mode,
         // firstCount1 reads 1.
         EXPECT_EQ(o.secondKind, 2);
         EXPECT_EQ(o.firstCount1, 1);
       }},
      {"second mode with item 322 = 2 fails", {{322, 2}}, {0, 0, 0, 1}, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device d;
    // The baseline goes in first, so a row that names item 267 or 294 replaces it.
    d.set({{267, 0}, {294, 1}});
    d.set(c.items);
    JOBOUTOPTIONS o{};
    // The function takes a pointer to modes that may be written through, and the table is const,
    // so each row works on a copy.
    JOBCTLMODES modes = c.modes;
    EXPECT_EQ(JobData_ReadOptions(&o, &modes, &d.pdev->settings), c.result);
    if (c.check) c.check(o);
  }
  // A stored binding value that the item layer itself would not write.
  Device d;
  d.set({{267, 0}, {294, 1}});
  reinterpret_cast<BYTE*>(&d.pdev->settings)[308] = 9;
  // Ties byte 308 to item 267. If the layout of the settings changes, the test stops here instead
  // of passing or failing on some other item.
  ASSERT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, nullptr, 267), 9);
  JOBOUTOPTIONS o{};
  JOBCTLMODES modes{};
  EXPECT_EQ(JobData_ReadOptions(&o, &modes, &d.pdev->settings), -1);
  EXPECT_EQ(JobData_ReadOptions(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(JobData_ClearOptions(nullptr), -1);
}

TEST(PageGeometry, FormLengthsInTenthsOfAMillimetre) {
  // An inch is 18432 units or 254 tenths, and the result is rounded to the nearest: 36 units are
  // 0.496 and give 0, 37 are 0.51 and give 1.
  const std::pair<LONG, LONG> cases[] = {{18432, 254}, {73, 1}, {0, 0}, {36, 0}, {37, 1}, {18432 * 10, 2540}};
  for (const auto& [units, tenths] : cases) EXPECT_EQ(JCTL_FormToTenthMm(units), tenths) << units;
}

// An A4 form in 1/18432 inch with 5 mm margins.
void A4(FORMGEOMETRY* f, bool turned) {
  // The divisions truncate, for example 2100 tenths to 152390 units. Converting back rounds
  // 2099.99 up to 2100, so the tests can expect exact sizes.
  const LONG w = 2100 * 18432 / 254, h = 2970 * 18432 / 254, m = 50 * 18432 / 254;
  // A turned form swaps width and height. The margin is the same on all four sides and needs no
  // swap.
  f->paperWidth = turned ? h : w;
  f->paperHeight = turned ? w : h;
  f->imageableLeft = f->imageableTop = m;
  f->imageableRight = f->paperWidth - m;
  f->imageableBottom = f->paperHeight - m;
  f->rotated = turned;
  f->paperId = 9;
}

TEST(PageGeometry, PageIsTheWholePaperUnlessApplicationMarginsFit) {
  struct Case {
    bool turned;
    uint64_t orientation;
    LONG appMargins;
    SHORT margins[4];
    SHORT expected[4];
    int result;
  } cases[] = {
      {false, 1, 0, {10, 20, 30, 40}, {0, 0, 0, 0}, 0},
      {false, 1, 1, {10, 20, 30, 40}, {10, 20, 30, 40}, 0},
      {false, 1, 1, {1000, 1100, 30, 40}, {0, 0, 0, 0}, 0},  // adds up to the width
      {true, 2, 1, {10, 20, 30, 40}, {10, 20, 30, 40}, 0},
      {false, 3, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    Device d;
    // Orientation 1 is portrait and 2 landscape; 3 is refused.
    d.set({{7, c.orientation}});
    A4(&d.pdev->logicalForm, c.turned);
    d.pdev->jobOptions.appMargins = c.appMargins;
    std::memcpy(d.pdev->paperMargins, c.margins, sizeof c.margins);
    d.pdev->paperMargins[4] = 9;
    PAGEGEOM g{};
    // Starts at a value the function is not expected to return, so an output it forgets to write
    // shows up as a failure.
    LONG landscape = -1, custom = -1;
    ASSERT_EQ(JCTL_GetPageGeometry(d.pdev.get(), &d.pdev->settings, &g, &landscape, &custom), c.result);
    if (c.result) continue;
    EXPECT_EQ(g.paperId, 9);
    // The size is reported upright for the turned form too; the direction is carried by landscape
    // alone.
    EXPECT_EQ(g.paperWidth, 2100);
    EXPECT_EQ(g.paperHeight, 2970);
    // The full 2100, not 2000: the form's own 5 mm margins do not reduce the page.
    EXPECT_EQ(g.imageableWidth, 2100);
    EXPECT_EQ(g.leftOffset, 0);
    EXPECT_EQ(landscape, c.orientation == 2 ? 1 : 0);
    EXPECT_EQ(custom, 0);
    EXPECT_EQ(g.fits, 1);
    // Application margins are taken all together or not at all. In the third row left and right
    // add up to 1000 + 1100 = 2100, which leaves no width, so top and bottom become 0 as well.
    const SHORT got[4] = {g.leftMargin, g.rightMargin, g.topMargin, g.bottomMargin};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.expected[i]) << i;
  }
}

TEST(PageGeometry, SheetTakesItsPaperIdAndSize) {
  Device d;
  d.set({{262, 9}});
  // Only the output form is filled in, so the sizes checked below come from it and not from the
  // logical form.
  A4(&d.pdev->outputForm, false);
  PAGEGEOM g{};
  ASSERT_EQ(JCTL_GetSheetGeometry(d.pdev.get(), &d.pdev->settings, &g), 0);
  EXPECT_EQ(g.paperId, 9);
  EXPECT_EQ(g.paperWidth, 2100);
  EXPECT_EQ(g.paperHeight, 2970);
  EXPECT_EQ(g.imageableHeight, 2970);
  EXPECT_EQ(g.topOffset, 0);
  EXPECT_EQ(g.fits, 1);
}

// With 4-up every page takes the first page's paper source; 1-up follows
// each page's setting.
TEST(PaperSource, NupPagesUseTheFirstPagesSource) {
  struct Case {
    uint64_t nUp;
    SHORT second;
  } cases[] = {{1, 3}, {4, 2}};
  for (const Case& c : cases) {
    Device d;
    d.set({{295, c.nUp}, {265, 2}});
    JOBOPTIONS o{};
    ASSERT_EQ(d.read(&o), 0);
    // The paper source depends on the pages per sheet held in the device's job options, so the
    // options just read must be stored before the call.
    d.pdev->jobOptions = o;
    SHORT source = 0;
    ASSERT_EQ(JCTL_GetPaperSource(d.pdev.get(), &d.pdev->settings, &source), 0);
    EXPECT_EQ(source, 2);
    // Moves on to a later sheet before the source item changes to 3. At 1-up the new value is
    // returned; at 4-up the 2 found for the first page stays in force.
    d.pdev->sheetCount = 1;
    d.set({{265, 3}});
    ASSERT_EQ(JCTL_GetPaperSource(d.pdev.get(), &d.pdev->settings, &source), 0);
    EXPECT_EQ(source, c.second) << c.nUp;
  }
}

TEST(PaperSource, JobStartBitChoosesTheDeviceModeSource) {
  struct Case {
    DWORD jobStart;
    uint64_t dmSource, item265;
    // With bit 16 set, the device mode's source 4 wins over item 265, but 15 falls back to item
    // 265. Without the bit item 265 decides, and its value 258 leads back to the device mode's 4.
    SHORT source;
  } cases[] = {{0x10000, 4, 2, 4}, {0x10000, 15, 2, 2}, {0, 4, 2, 2}, {0, 4, 258, 4}};
  for (const Case& c : cases) {
    Device d;
    d.set({{13, c.dmSource}, {265, c.item265}});
    d.pdev->jobStartValue = c.jobStart;
    SHORT source = 0;
    ASSERT_EQ(JCTL_GetPaperSource(d.pdev.get(), &d.pdev->settings, &source), 0);
    EXPECT_EQ(source, c.source);
  }
}

TEST(PaperSource, SetupPageReadsEverythingOnce) {
  Device d;
  d.set({{20, 0}, {21, 0}, {265, 5}, {262, 267}, {294, 1}});
  A4(&d.pdev->logicalForm, false);
  A4(&d.pdev->outputForm, false);
  d.pdev->logIndex = 3;
  ASSERT_EQ(JCTL_SetupPage(d.pdev.get(), &d.pdev->settings, &d.pd), 0);
  // A reference, not a copy: the paper source check further down updates the same record, and the
  // test sees it through this name.
  const JOBOUTOPTIONS& o = d.pdev->outOptions;
  EXPECT_EQ(o.xResolution, 600);
  EXPECT_EQ(o.yResolution, 600);
  EXPECT_EQ(o.paperSource, 5);
  EXPECT_EQ(o.page.paperWidth, 2100);
  EXPECT_EQ(o.pagesPerSheet, 1);
  // Setup resets the index that was set to 3 above. The paper source check depends on this, since
  // it fails at the end of the test with an index of 1.
  EXPECT_EQ(d.pdev->logIndex, 0);
  LONG changed = -1;
  ASSERT_EQ(JCTL_CheckPaperSource(d.pdev.get(), &changed), 0);
  EXPECT_EQ(changed, 0);
  d.set({{265, 6}});
  // The check compares item 265 with the source kept from the last call, reports the change and
  // stores the new value, so a change is reported against the latest source and not the first.
  ASSERT_EQ(JCTL_CheckPaperSource(d.pdev.get(), &changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(o.paperSource, 6);
  d.pdev->logIndex = 1;
  EXPECT_EQ(JCTL_CheckPaperSource(d.pdev.get(), &changed), -1);
}

TEST(FeedCheck, DirectionTable) {
  struct Case {
    WORD code1, code2;
    SHORT paper, orientation, layout, perSheet, expected;
    int result;
  } cases[] = {
      {0x0606, 0, 9, 1, 0, 1, 0, 0},  // A4 runs direction 2, as orientation 1 wants
      {0x0606, 0, 9, 0, 0, 1, 0, 1},  // orientation 0 wants 1
      {0x0606, 0, 8, 0, 0, 1, 0, 0},  // A3 runs direction 1
      {0, 0x0303, 9, 0, 0, 1, 0, 1},  // the second code decides
      {0x0101, 0, 9, 0, 0, 2, 0, 1},  // 2-up, orientation 0 wants 2
      {0x0202, 0, 9, 1, 0, 2, 0, 0},  // 2-up, orientation 1: 1 + 1
      {0x0202, 0, 9, 0, 1, 1, 1, 0},  // layout 1 compares with the expected direction
      {0x0202, 0, 9, 0, 1, 1, 2, 1},
      {0x0606, 0, 5, 0, 0, 1, 0, 0},  // no direction and no data file
  };
  for (const Case& c : cases) {
    Device d;
    JOBFEEDCHECK r{};
    r.code1 = c.code1;
    r.code2 = c.code2;
    r.paper = c.paper;
    r.orientation = c.orientation;
    r.layout = c.layout;
    r.pagesPerSheet = c.perSheet;
    r.expected = c.expected;
    // 0 means the paper's direction matches and 1 that it does not. Code 0x0202 runs A4 in
    // direction 1, so under layout 1 an expected 1 returns 0 and an expected 2 returns 1. A paper
    // without a known direction passes.
    EXPECT_EQ(JobOutp_CheckFeed(d.pdev.get(), &r), c.result)
        << std::hex << c.code1 << " " << c.code2 << std::dec << " paper " << c.paper;
  }
}

TEST(PaperCode, SizeGoesWithTheSizedCodeOnly) {
  DREC_PAPER fixed{}, range{};
  fixed.head.kind = range.head.kind = 10;
  // Equal corner sizes make this record a fixed paper, while the other one spans 1000 x 1000 to
  // 9000 x 20000.
  fixed.a1 = fixed.a2 = {{}, 2100, 2970};
  range.a1 = {{}, 1000, 1000};
  range.a2 = {{}, 9000, 20000};
  struct Case {
    void* record;
    SHORT paperId;
    int result;
    BYTE code;
    LONG width, height;
  } cases[] = {{nullptr, 9, 0, 'Q', 210, 297},   {&fixed, 9, 0, 9, 0, 0},    {&fixed, 0x151, 0, 'Q', 210, 297},
               {&range, 0x151, 0, 'Q', 210, 297}, {&range, 256, 0, 'Q', 210, 297}, {&range, 262, 0, 'Q', 210, 297},
               {&range, 267, 0, 'Q', 210, 297}};
  for (const Case& c : cases) {
    Device d;
    d.pdev->outputForm.paperRecord = c.record;
    PAGEGEOM g{};
    g.paperId = c.paperId;
    g.paperWidth = 2100;
    g.paperHeight = 2970;
    BYTE code = 0;
    LONG w = -1, h = -1;
    ASSERT_EQ(JCTL_GetPaperCode(d.pdev.get(), &g, &code, &w, &h), c.result) << c.paperId;
    if (c.result) continue;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

// The pages-per-sheet override of an application: written at the first
// page, the replaced values put back at job end.
TEST(PassThrough, OverridesAppliedAtSetupAndRestored) {
  Device d;
  d.set({{295, 1}, {264, 0}, {294, 1}});
  A4(&d.pdev->logicalForm, false);
  A4(&d.pdev->outputForm, false);
  PASSTHRUSTATE& s = d.pdev->passThru;
  // The overrides must be in the state before setup runs, because setup is what writes them into
  // the settings.
  s.pagesPerSheet = 8;
  s.item264 = 3;
  s.item294 = 1;
  s.item296 = 0;
  ASSERT_EQ(JCTL_SetupPage(d.pdev.get(), &d.pdev->settings, &d.pd), 0);
  EXPECT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, nullptr, 295), 8);
  EXPECT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, nullptr, 264), 3);
  // Shows the order inside setup: the overrides are written first and the job options read
  // afterwards, otherwise nUp would still be 1.
  EXPECT_EQ(d.pdev->jobOptions.nUp, 8);
  EXPECT_EQ(s.savedHeld, 1);
  // Puts back the values that setup saved, 1 and 0, and clears savedHeld, which marks that saved
  // values are waiting.
  ASSERT_EQ(PassThru_RestoreSettings(&d.pdev->settings, &s), 0);
  EXPECT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, nullptr, 295), 1);
  EXPECT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, nullptr, 264), 0);
  EXPECT_EQ(s.savedHeld, 0);
}

TEST(PassThrough, CapabilitiesByModelVersion) {
  struct Case {
    LONG version;
    LONG printerFlag, tableFlag;
    WORD capability;
    int result;
    DWORD flags;
  } cases[] = {{0x1010601, 0, 0, 0x1102, 0, 0x10}, {0x1010701, 0, 0, 0x1102, 0, 0x30},
               {0x1010501, 0, 0, 0x1102, 0, 0},    {0x1010501, 0, 0, 0x1104, 0, 0x313},
               {0x1010501, 1, 0, 0x1104, 0, 0x31F}, {0x1020001, 0, 0, 0x1103, -1, 0},
               {0x1020001, 0, 1, 0x1103, 0, 0x1F}, {0x1020002, 0, 1, 0x1101, -1, 0},
               {0x1010501, 0, 0, 0x1108, -1, 0}};
  for (const Case& c : cases) {
    Device d;
    PassThru_InitState(&d.pdev->passThru, c.version, c.printerFlag, c.tableFlag);
    PASSTHRUCAP entry{};
    ASSERT_EQ(JCTL_FindCapability(d.pdev.get(), c.capability, &entry), c.result)
        << std::hex << c.version << " " << c.capability;
    if (c.result == 0) {
      EXPECT_EQ(entry.flags, c.flags) << std::hex << c.version << " " << c.capability;
    }
  }
}

// Table 5 of the model data decides the table flag; 255 refuses the model.
TEST(PassThrough, InitFromTheModelData) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  struct Case {
    int table5;
    uint64_t item4612, version;
    int result;
    LONG level, tableFlag;
  } cases[] = {{2, 1, 0x1010903, 0, 0x1010903, 1}, {0, 1, 0x1010903, 0, 0x1010903, 0},
               {2, 0, 0x1010903, 0, 0x1010501, 1}, {255, 1, 0x1010903, -1, 0, 0}};
  for (const Case& c : cases) {
    const std::string json = f.dir() + "/pt.json";
    // Copies the fixture model with table 5 replaced by a single value and renames its output,
    // then the generator builds a data file from it. Both files are overwritten in each round, so
    // a failed command must stop the test or the previous row's data would be read.
    const std::string edit = "/usr/bin/python3 -c \"import json; d = json.load(open('" + std::string(PEL_DDD_FIXTURES) +
                             "/model7905.json')); d['tables']['5'] = [" + std::to_string(c.table5) +
                             "]; d['file'] = 'PWPT.DDD'; json.dump(d, open('" + json + "', 'w'))\"";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    const std::string gen = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json + " " + f.dir() + " > /dev/null";
    ASSERT_EQ(std::system(gen.c_str()), 0);
    DFILEREADER main{}, sub{};
    ASSERT_EQ(DAccess_OpenDataFile(f.wide(f.dir() + "/PWPT.DDD").c_str(), &main, &sub), 0);
    Device d;
    d.set({{4612, c.item4612}, {5404, c.version}, {4103, 1}});
    // The device borrows the reader, so it must stay open until the pass-through setup has read
    // table 5.
    d.pdev->dataReaders[0] = &main;
    // EXPECT rather than ASSERT, so that a mismatch does not leave the loop before the readers are
    // closed.
    EXPECT_EQ(JCTL_InitPassThru(d.pdev.get()), c.result) << c.table5;
    if (c.result == 0) {
      EXPECT_EQ(d.pdev->passThru.modelVersion, c.level);
      EXPECT_EQ(d.pdev->passThru.tableFlag, c.tableFlag);
      EXPECT_EQ(d.pdev->passThru.printerFlag, 1);
      EXPECT_EQ(d.pdev->passThru.duplex, PASSTHRU_NONE);
    }
    DAccess_CloseReaders(&main, &sub);
  }
}

TEST(Transforms, ProductAppliesTheFirstOperandFirst) {
  LAYOUTXFORM scale, move, r;
  JCTL_XformIdentity(&scale);
  JCTL_XformScale(&scale, 2.0f, 3.0f);
  JCTL_XformIdentity(&move);
  JCTL_XformTranslate(&move, 10.0f, 20.0f);
  // Points are row vectors, so the left operand acts first. With the operands swapped, (1, 1)
  // would move to (11, 21) and then scale to (22, 63).
  ASSERT_EQ(JCTL_XformMultiply(&r, &scale, &move), 0);
  // (1, 1) -> scaled (2, 3) -> moved (12, 23).
  EXPECT_FLOAT_EQ(r.a * 1 + r.c * 1 + r.e, 12.0f);
  EXPECT_FLOAT_EQ(r.b * 1 + r.d * 1 + r.f, 23.0f);
  LAYOUTXFORM points;
  // Pixels become points at 72 per inch on each axis: 10 * 72 / 600 = 1.2 and 20 * 72 / 300 = 4.8.
  // The y axis is flipped against the height of 100.
  ASSERT_EQ(JCTL_ScaleTransformToPoints(&move, &points, 600, 300, 100.0f, 0.0f, 0.0f), 0);
  // (0, 0) -> (10, 20) pixels -> (1.2, 4.8) points -> flipped under 100.
  EXPECT_FLOAT_EQ(points.e, 1.2f);
  EXPECT_FLOAT_EQ(points.f, 100.0f - 4.8f);
  // A resolution of 0 would be a divisor, so it is refused.
  EXPECT_EQ(JCTL_ScaleTransformToPoints(&move, &points, 0, 300, 100.0f, 0.0f, 0.0f), -1);
}

}  // namespace
