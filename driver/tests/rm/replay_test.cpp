#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Enable.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "VPRINT.h"
#include "item_device.h"
#include "pesc_PDL.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "psmem.h"
#include "rm_env.h"

// Every page the job control replays, in order; the replay runs as ever.
std::vector<int> g_replayed;
extern "C" int __real__Z18JobData_ReplayPageP7JOBDATAt(JOBDATA* jd, WORD page);
extern "C" int __wrap__Z18JobData_ReplayPageP7JOBDATAt(JOBDATA* jd, WORD page) {
  g_replayed.push_back(page);
  return __real__Z18JobData_ReplayPageP7JOBDATAt(jd, page);
}

// Every page geometry the virtual printer is given, with the number of
// pages read back so far: what a replay changes on this device.
struct GeometryEvent {
  size_t replayed;
  LAYOUTXFORM t;
};
std::vector<GeometryEvent> g_geometry;
extern "C" int __real__Z18Vprint_SetGeometryP9VPRINTCTXPKh(VPRINTCTX* vp, const BYTE* block);
extern "C" int __wrap__Z18Vprint_SetGeometryP9VPRINTCTXPKh(VPRINTCTX* vp, const BYTE* block) {
  if (block) {
    GeometryEvent e{g_replayed.size(), {}};
    std::memcpy(&e.t, block, sizeof e.t);
    g_geometry.push_back(e);
  }
  return __real__Z18Vprint_SetGeometryP9VPRINTCTXPKh(vp, block);
}

extern std::function<void(DWORD, const void*)> g_discardHook;

namespace {

HANDLE const kPrinter = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5100));

LONG FormUnits(LONG tenths) { return std::lround(tenths * 18432.0 / 254.0); }

// An A4 job of empty pages; colour mode 0 (judged per page) as the default
// settings have it.
struct Job : ItemDevice {
  explicit Job(const Items& items, DWORD jobStartValue = 0) {
    pdev->printer = kPrinter;
    PassThru_InitState(&pdev->passThru, 0x1010501, 0, 0);
    set({{16, 1}, {295, 1}, {7, 1}, {270, 0}, {20, 254}, {5404, 0x1010903}});
    set(items);
    FORMGEOMETRY& f = pdev->logicalForm;
    f.imageableRight = f.paperWidth = FormUnits(2100);
    f.imageableBottom = f.paperHeight = FormUnits(2970);
    f.paperId = 9;
    pdev->outputForm = f;
    pdev->jobStartValue = jobStartValue;
    g_replayed.clear();
  }
  ~Job() { JCTL_CleanupJob(pdev.get()); }
  int startDoc() {
    const int rc = JCTL_StartJob(pdev.get(), kPrinter);
    return rc | JCTL_OpenJob(pdev.get(), u"document", nullptr, 7);
  }
  int page() { return JCTL_OpenPage(pdev.get()) | JCTL_SendPage(pdev.get()); }
};

TEST(RecordedPages, ReplayOrderTable) {
  struct Case {
    const char* name;
    Items items;
    DWORD jobStart;
    int pages;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"judged colour: each page once it ends", {}, 0, 3, {0, 1, 2}},
      {"colour counting on", {{271, 1}, {1295, 1}}, 0, 2, {0, 1}},
      {"judged 4-up: one replay a sheet side, the last at the job end", {{295, 4}}, 0, 5, {0, 1}},
      {"fixed colour records nothing", {{270, 2}}, 0, 3, {}},
      {"reverse order", {{270, 2}, {1312, 1}}, 0, 3, {2, 1, 0}},
      {"judged and reverse", {{1312, 1}}, 0, 3, {2, 1, 0}},
      {"driver-collated copies", {{270, 2}, {12, 3}, {18, 1}}, 0x30000, 2, {0, 1, 0, 1, 0, 1}},
      {"copies the printer collates", {{270, 2}, {12, 3}, {18, 1}}, 0, 2, {}},
      // Sheet 1: 4|1 on the front, 2|3 on the back, the higher page first.
      {"booklet of 4", {{270, 2}, {321, 2}, {322, 1}}, 0, 4, {3, 0, 2, 1}},
      {"booklet of 3 leaves a place empty", {{270, 2}, {321, 2}, {322, 1}}, 0, 3, {0, 2, 1}},
      {"booklet of 1 gets a blank side", {{270, 2}, {321, 2}, {322, 1}}, 0, 1, {0}},
      {"booklet parts of one sheet go out as each fills",
       {{270, 2}, {321, 2}, {322, 1}, {1290, 1}, {323, 1}},
       0,
       8,
       {3, 0, 2, 1, 7, 4, 6, 5}},
      {"booklet parts: the last part at the job end",
       {{270, 2}, {321, 2}, {322, 1}, {1290, 1}, {323, 1}},
       0,
       6,
       {3, 0, 2, 1, 4, 5}},
      {"2 x 2 poster: four tiles a page", {{270, 2}, {321, 1}, {296, 0x0202}}, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"3 x 3 poster", {{270, 2}, {321, 1}, {296, 0x0303}}, 0, 1, std::vector<int>(9, 0)},
      {"reverse poster", {{270, 2}, {321, 1}, {296, 0x0202}, {1312, 1}}, 0, 2, {1, 1, 1, 1, 0, 0, 0, 0}},
      {"duplex reverse: a blank back ends the job", {{270, 2}, {16, 2}, {1312, 1}}, 0, 3, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RmEnv env;
    const LONG live = psmem_GetLiveCount();
    {
      Job job(c.items, c.jobStart);
      ASSERT_EQ(job.startDoc(), 0);
      for (int k = 0; k < c.pages; ++k) ASSERT_EQ(job.page(), 0) << k;
      EXPECT_FALSE(job.pdev->jobState & JCTL_JOB_ABORTED);
      EXPECT_EQ(JCTL_EndJob(job.pdev.get()), 0);
      EXPECT_EQ(g_replayed, c.order);
      EXPECT_EQ(job.pdev->recState, 0u);
      EXPECT_EQ(job.pdev->recFlags, 0u);
    }
    EXPECT_EQ(psmem_GetLiveCount(), live);
  }
}

// Reads the markers of a recorded page back from the directory.
std::vector<std::pair<SHORT, std::vector<BYTE>>> Markers(JOBDATA* jd, WORD page) {
  std::vector<std::pair<SHORT, std::vector<BYTE>>> out;
  if (JobData_ReplayPage(jd, page) != 0) return out;
  BYTE piece[64];
  for (;;) {
    while (JobData_ReadBandData(jd, sizeof piece, piece) > 0) {
    }
    BANDRECORDHEADER h{};
    if (JobData_ReadBandHeader(jd, &h) != 0) break;
    std::vector<BYTE> data(h.length);
    if (JobData_ReadBandRecordData(jd, h.length, data.data()) != 0) break;
    out.emplace_back(h.type, std::move(data));
  }
  JobData_EndReplay(jd);
  return out;
}

TEST(RecordedPages, HeldJudgedPagesKeepTheirMarkersAndGeometry) {
  RmEnv env;
  Job job({{1312, 1}});
  ASSERT_EQ(job.startDoc(), 0);
  ASSERT_EQ(job.page(), 0);
  ASSERT_EQ(job.page(), 0);
  PDEV* p = job.pdev.get();
  EXPECT_EQ(p->recState, 0x8000u);
  EXPECT_EQ(p->groupFirstPage, 0);
  EXPECT_EQ(p->groupPageCount, 2);
  // Judged and held back: page-begin markers only (kind 0x6).
  const auto marks = Markers(p->jobData, 1);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, 0);
  ASSERT_EQ(marks[0].second.size(), 12u);
  const std::vector<BYTE>& m = marks[0].second;
  EXPECT_EQ(m[0], 1);    // a page judged mono
  EXPECT_EQ(m[2], 'Q');  // no paper record: sized by the sheet
  float w = 0, h = 0;
  std::memcpy(&w, &m[4], 4);
  std::memcpy(&h, &m[8], 4);
  EXPECT_EQ(w, 210.0f);
  EXPECT_EQ(h, 297.0f);
  PAGEGEOM g{};
  LONG landscape = -1;
  ASSERT_EQ(JobOutp_GetPageRecord(p, 1, &g, &landscape), 0);
  EXPECT_EQ(g.paperWidth, 2100);
  EXPECT_EQ(landscape, 0);
  g_replayed.clear();
  EXPECT_EQ(JCTL_EndJob(p), 0);
  EXPECT_EQ(g_replayed, (std::vector<int>{1, 0}));
}

TEST(RecordedPages, BookletRecordsEveryMarker) {
  RmEnv env;
  Job job({{270, 2}, {321, 2}, {322, 1}});
  ASSERT_EQ(job.startDoc(), 0);
  ASSERT_EQ(job.page(), 0);
  const auto marks = Markers(job.pdev->jobData, 0);
  std::vector<SHORT> types;
  for (const auto& [type, data] : marks) types.push_back(type);
  // Page begin, the page's transform, logical and physical page end.
  EXPECT_EQ(types, (std::vector<SHORT>{0, 3, 1, 2}));
  ASSERT_EQ(marks[1].second.size(), 24u);
  LAYOUTXFORM t{};
  std::memcpy(&t, marks[1].second.data(), sizeof t);
  EXPECT_EQ(t.a, 1.0f);
  EXPECT_EQ(t.d, 1.0f);
  EXPECT_EQ(marks[0].second[0], 2);  // colour mode 2 is sent as colour
  EXPECT_EQ(JCTL_EndJob(job.pdev.get()), 0);
}

TEST(RecordedPages, JudgedPageGoesOutAtBandStartOnceSettled) {
  RmEnv env;
  Job job({});
  ASSERT_EQ(job.startDoc(), 0);
  PDEV* p = job.pdev.get();
  ASSERT_EQ(JCTL_OpenPage(p), 0);
  ASSERT_EQ(JCTL_EnsurePage(p), 0);
  EXPECT_TRUE(g_replayed.empty());  // still to be judged
  p->pageColourState = 2;
  p->usedColors.collecting = 0;
  ASSERT_EQ(JCTL_EnsurePage(p), 0);
  EXPECT_EQ(g_replayed, (std::vector<int>{0}));
  EXPECT_EQ(p->recState, 0u);
  ASSERT_EQ(JCTL_SendPage(p), 0);
  ASSERT_EQ(job.page(), 0);
  EXPECT_EQ(g_replayed, (std::vector<int>{0, 1}));
  EXPECT_EQ(JCTL_EndJob(p), 0);
}

TEST(RecordedPages, ReplayRefusesAWrongRecord) {
  struct Case {
    SHORT type;
    WORD length;
    int result;
  };
  const Case cases[] = {{0, 12, 0}, {0, 8, -1}, {1, 0, 0}, {1, 4, -1}, {3, 24, 0}, {3, 12, -1}, {7, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.length);
    RmEnv env;
    Job job({{270, 2}, {1312, 1}});
    ASSERT_EQ(job.startDoc(), 0);
    PDEV* p = job.pdev.get();
    ASSERT_EQ(JCTL_OpenPage(p), 0);
    // Page data before and after the record is passed on and skipped.
    ASSERT_EQ(JobOutp_Write(p, 5, "bytes"), 0);
    BYTE data[24] = {1, 0, 'Q'};
    ASSERT_EQ(JobData_WriteBandRecord(p->jobData, c.type, c.length, data), 0);
    ASSERT_EQ(JobOutp_Write(p, 3, "end"), 0);
    ASSERT_EQ(JCTL_SendPage(p), 0);
    std::string passed;
    g_discardHook = [&](DWORD n, const void* d) { passed.append(static_cast<const char*>(d), n); };
    EXPECT_EQ(JCTL_ReplayPage(p, 0, 15, nullptr, -1, 2), c.result);
    g_discardHook = nullptr;
    if (c.result == 0) {
      EXPECT_EQ(passed, "bytesend");
    }
    // The same page as both places, and a page outside the directory.
    EXPECT_EQ(JCTL_ReplayPage(p, 0, 1, nullptr, 0, 2), -1);
    EXPECT_EQ(JCTL_ReplayPage(p, 4, 1, nullptr, -1, 2), -1);
    EXPECT_EQ(JCTL_EndJob(p), 0);
  }
}

TEST(RecordedPages, BlankBackRule) {
  struct Case {
    const char* name;
    Items items;
    int pages;
    LONG when;
    int expected;
  };
  const Case cases[] = {
      {"simplex never", {{270, 2}, {1312, 1}}, 1, 1, 0},
      {"duplex front done, reverse", {{270, 2}, {16, 2}, {1312, 1}}, 1, 1, 1},
      {"duplex sheet complete", {{270, 2}, {16, 2}, {1312, 1}}, 2, 1, 0},
      {"duplex in order", {{270, 2}, {16, 2}}, 1, 1, 0},
      {"duplex booklet", {{270, 2}, {16, 2}, {1312, 1}, {321, 2}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RmEnv env;
    Job job(c.items);
    ASSERT_EQ(job.startDoc(), 0);
    for (int k = 0; k < c.pages; ++k) ASSERT_EQ(job.page(), 0);
    EXPECT_EQ(JCTL_NeedsBlankBack(job.pdev.get(), c.when), c.expected);
    EXPECT_EQ(JCTL_EndJob(job.pdev.get()), 0);
  }
}

std::set<std::string> TempFiles() {
  WCHAR path[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, path);
  std::string dir;
  pel::utf16_to_utf8(path, dir);
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out.insert(e.path().string());
  return out;
}

TEST(RecordedPages, AbortWhileRecordingLeavesNoSpoolFile) {
  RmEnv env;
  const LONG live = psmem_GetLiveCount();
  const std::set<std::string> before = TempFiles();
  {
    Job job({{270, 2}, {1312, 1}});
    ASSERT_EQ(job.startDoc(), 0);
    ASSERT_EQ(job.page(), 0);
    ASSERT_EQ(JCTL_OpenPage(job.pdev.get()), 0);
    EXPECT_NE(TempFiles(), before);  // the directory's spool file
    EXPECT_EQ(JCTL_AbortJob(job.pdev.get()), 0);
    EXPECT_EQ(JCTL_CleanupJob(job.pdev.get()), 0);
  }
  EXPECT_EQ(TempFiles(), before);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(RecordedPages, MirroredJobKeepsItsCopyAndReplaysThePage) {
  RmEnv env;
  Job job({{336, 1}});
  const std::string folder = env.outside() + "/store";
  std::u16string wideFolder;
  pel::utf8_to_utf16(folder, wideFolder);
  const std::u16string name = u"copy";
  for (const auto& [id, text] : {std::pair<WORD, const std::u16string*>{337, &wideFolder}, {338, &name}}) {
    const void* cell = text->c_str();
    ASSERT_EQ(TzDM_SetItem(id, &job.pdev->settings, &job.pd, 6, static_cast<INT>(2 * (text->size() + 1)), &cell), 0);
  }
  ASSERT_EQ(job.startDoc(), 0);
  // Mirrored jobs are never judged: their pages are held back.
  ASSERT_EQ(job.page(), 0);
  ASSERT_EQ(job.page(), 0);
  EXPECT_EQ(job.pdev->groupPageCount, 2);
  EXPECT_EQ(JCTL_EndJob(job.pdev.get()), 0);
  EXPECT_EQ(g_replayed, (std::vector<int>{0}));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/copy.qfd"));
}

TEST(RecordedPages, SourceChangeOnTheBackSideStartsANewSheet) {
  RmEnv env;
  Job job({{270, 2}, {16, 2}, {265, 1}});
  ASSERT_EQ(job.startDoc(), 0);
  ASSERT_EQ(job.page(), 0);
  EXPECT_EQ(job.pdev->sideIndex, 1);
  job.set({{265, 2}});
  ASSERT_EQ(job.page(), 0);
  // The back of sheet 1 is skipped: the second page is the front of sheet 2.
  EXPECT_EQ(job.pdev->sheetCount, 3);
  EXPECT_EQ(job.pdev->sideIndex, 1);
  EXPECT_EQ(JCTL_EndJob(job.pdev.get()), 0);
}

// The geometries set while replay number i (from 1) ran.
std::vector<LAYOUTXFORM> GeometriesOf(size_t i) {
  std::vector<LAYOUTXFORM> out;
  for (const GeometryEvent& e : g_geometry)
    if (e.replayed == i) out.push_back(e.t);
  return out;
}

// Page k of a held-back job carries a transform record moving by
// 1000 (k + 1): replayed without a placement, the geometry names the page.
TEST(ReplayGeometry, HeldBackPagesInReplayOrder) {
  struct Case {
    const char* name;
    Items items;
    DWORD jobStart;
    int pages;
    std::vector<int> order;
    std::vector<int> geometry;  // the page each replay's geometry names, -1 none
  };
  const Case cases[] = {
      {"reverse order of 3", {{270, 2}, {1312, 1}}, 0, 3, {2, 1, 0}, {2, 1, 0}},
      {"3 collated copies of 2", {{270, 2}, {12, 3}, {18, 1}}, 0x30000, 2, {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1}},
      // The blank back goes first and leaves the geometry as it was.
      {"duplex reverse of 3: a blank back", {{270, 2}, {16, 2}, {1312, 1}}, 0, 3, {3, 2, 1, 0}, {-1, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RmEnv env;
    Job job(c.items, c.jobStart);
    PDEV* p = job.pdev.get();
    ASSERT_EQ(job.startDoc(), 0);
    for (int k = 0; k < c.pages; ++k) {
      ASSERT_EQ(JCTL_OpenPage(p), 0);
      const LAYOUTXFORM tag{1, 0, 0, 1, 1000.0f * static_cast<float>(k + 1), 0};
      ASSERT_EQ(JobData_WriteBandRecord(p->jobData, 3, sizeof tag, &tag), 0);
      ASSERT_EQ(JCTL_SendPage(p), 0);
    }
    g_replayed.clear();
    g_geometry.clear();
    EXPECT_EQ(JCTL_EndJob(p), 0);
    EXPECT_EQ(g_replayed, c.order);
    std::vector<int> named;
    for (size_t i = 1; i <= g_replayed.size(); ++i) {
      const std::vector<LAYOUTXFORM> set = GeometriesOf(i);
      named.push_back(set.empty() ? -1 : static_cast<int>(std::lround(set.back().e / 1000)) - 1);
    }
    EXPECT_EQ(named, c.geometry);
  }
}

// A 2 x 2 poster of an A4 page at 254 dpi (one pixel per 0.1 mm): each
// tile enlarges the page twice and moves its quarter onto the sheet.
TEST(ReplayGeometry, PosterTilesWithTheirPlacements) {
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "in order");
    RmEnv env;
    Items items = {{270, 2}, {321, 1}, {296, 0x0202}};
    if (reverse) items.push_back({1312, 1});
    Job job(items);
    PDEV* p = job.pdev.get();
    ASSERT_EQ(job.startDoc(), 0);
    ASSERT_EQ(JCTL_OpenPage(p), 0);
    g_replayed.clear();
    g_geometry.clear();
    ASSERT_EQ(JCTL_SendPage(p), 0);
    // In order the page goes out as it ends; held back, at the job end.
    if (reverse) {
      EXPECT_EQ(JCTL_EndJob(p), 0);
    }
    EXPECT_EQ(g_replayed, (std::vector<int>{0, 0, 0, 0}));
    for (size_t i = 1; i <= 4; ++i) {
      const int tile = reverse ? static_cast<int>(4 - i) : static_cast<int>(i - 1);
      SCOPED_TRACE(tile);
      const std::vector<LAYOUTXFORM> set = GeometriesOf(i);
      ASSERT_EQ(set.size(), 1u);
      // In points with y going up, as the other page placements.
      const LAYOUTXFORM& t = set[0];
      constexpr float pt = 72.0f / 254.0f;
      EXPECT_FLOAT_EQ(t.a, 2 * pt);
      EXPECT_EQ(t.b, 0);
      EXPECT_EQ(t.c, 0);
      EXPECT_FLOAT_EQ(t.d, -2 * pt);
      EXPECT_FLOAT_EQ(t.e, -2100.0f * static_cast<float>(tile % 2) * pt);
      EXPECT_FLOAT_EQ(t.f, 2970.0f * static_cast<float>(1 + tile / 2) * pt);
    }
    if (!reverse) {
      EXPECT_EQ(JCTL_EndJob(p), 0);
    }
  }
}

TEST(ReplayGeometry, PosterTileOrderFollowsTheAxes) {
  TILEGRID grid{};
  grid.columns = grid.rows = 3;
  const LAYOUTXFORM mirrored{-3, 0, 0, 3, 0, 0};
  ASSERT_EQ(JCTL_PosterTileOrder(&mirrored, &grid), 0);
  EXPECT_EQ(grid.firstColumn, 2);
  EXPECT_EQ(grid.columnStep, -1);
  EXPECT_EQ(grid.firstRow, 0);
  EXPECT_EQ(grid.rowStep, 1);
  const LAYOUTXFORM flat{3, 0, 0, 0, 0, 0};
  EXPECT_EQ(JCTL_PosterTileOrder(&flat, &grid), -1);
}

// A booklet of 8 A4 pages on A4 sheets: two pages a side, turned, each in
// its own half of the side, the higher page first.
TEST(ReplayGeometry, BookletOrderOfEightPages) {
  RmEnv env;
  Job job({{270, 2}, {321, 2}, {322, 1}});
  PDEV* p = job.pdev.get();
  ASSERT_EQ(job.startDoc(), 0);
  for (int k = 0; k < 8; ++k) ASSERT_EQ(job.page(), 0);
  g_replayed.clear();
  g_geometry.clear();
  EXPECT_EQ(JCTL_EndJob(p), 0);
  ASSERT_EQ(g_replayed, (std::vector<int>{7, 0, 6, 1, 5, 2, 4, 3}));
  const float sheetW = 2100 * 72 / 254.0f, sheetH = 2970 * 72 / 254.0f;
  std::vector<bool> upper;
  for (size_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const std::vector<LAYOUTXFORM> set = GeometriesOf(i);
    ASSERT_EQ(set.size(), 1u);
    const LAYOUTXFORM& t = set[0];
    EXPECT_NEAR(t.a, 0, 1e-4);  // a quarter turn
    EXPECT_NEAR(std::fabs(t.b), 72 / 254.0f / std::sqrt(2.0f), 1e-3);
    // The page's corners stay on the sheet; its centre tells the half.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {2100.0f, 2970.0f}}) {
      const float sx = t.a * x + t.c * y + t.e, sy = t.b * x + t.d * y + t.f;
      EXPECT_GT(sx, -0.5f);
      EXPECT_LT(sx, sheetW + 0.5f);
      EXPECT_GT(sy, -0.5f);
      EXPECT_LT(sy, sheetH + 0.5f);
    }
    upper.push_back(t.b * 1050 + t.d * 1485 + t.f > sheetH / 2);
  }
  for (size_t side = 0; side < 4; ++side) EXPECT_NE(upper[2 * side], upper[2 * side + 1]) << side;
}

// A booklet place is sized by its page and aligned by item 382; an odd
// page faces the other way, so its code is mirrored.
TEST(ReplayGeometry, SlotPlacementBindingCode) {
  struct Case {
    INT code;
    INT orientation;
    LONG page;
    LONG expected;
  };
  const Case cases[] = {{2, 1, 0, 2}, {2, 1, 1, 3}, {1, 1, 1, 0}, {2, 2, 1, 1},
                        {3, 2, 1, 0}, {4, 2, 1, 4}, {4, 1, 1, 4}, {0, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << "/" << c.orientation << "/" << c.page);
    RmEnv env;
    Job job({{270, 2}, {321, 2}, {322, 1}, {382, c.code}, {7, c.orientation}});
    PDEV* p = job.pdev.get();
    ASSERT_EQ(job.startDoc(), 0);
    ASSERT_EQ(job.page(), 0);
    ASSERT_EQ(job.page(), 0);
    SLOTPLACEMENT slot{};
    ASSERT_EQ(JCTL_MakeSlotPlacement(p, c.page, 1, &slot), 0);
    EXPECT_EQ(slot.bindingCode, c.expected);
    EXPECT_EQ(slot.place, 1);
    // The recorded A4 page, one pixel per 0.1 mm.
    EXPECT_EQ(slot.width, 2100);
    EXPECT_EQ(slot.height, 2970);
    EXPECT_EQ(JCTL_MakeSlotPlacement(p, 5, 0, &slot), -1);  // a page never recorded
    EXPECT_EQ(JCTL_MakeSlotPlacement(p, 0, 2, &slot), -1);  // no such place
    EXPECT_EQ(JCTL_EndJob(p), 0);
  }
}

}  // namespace
