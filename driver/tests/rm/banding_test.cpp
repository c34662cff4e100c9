#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CdmDdmDefaults.h"
#include "ChgTIFF_W32.h"
#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JOBOUTP.h"
#include "TzDmItem.h"
#include "cCom.h"
#include "ddd_env.h"
#include "item_device.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winprofile.h"
#include "psmem.h"
#include "rm_env.h"

// What the bridge is handed; the real bridge runs when no hook is set.
std::function<int(TIFFPAGEINFO*)> g_bridgeHook;
extern "C" int __real__Z11ChgTiff_RunP12TIFFPAGEINFO(TIFFPAGEINFO* page);
extern "C" int __wrap__Z11ChgTiff_RunP12TIFFPAGEINFO(TIFFPAGEINFO* page) {
  return g_bridgeHook ? g_bridgeHook(page) : __real__Z11ChgTiff_RunP12TIFFPAGEINFO(page);
}

namespace {

// 0.1 mm in form units (1/18432 inch).
LONG FormUnits(LONG tenths) { return std::lround(tenths * 18432.0 / 254.0); }

// A device record with a job output context, at 254 dpi so that one pixel
// is 0.1 mm, and a printable area of width x height pixels.
struct BandDevice : ItemDevice {
  BandDevice(LONG width, LONG height, const Items& items = {}) {
    set({{20, 254}, {21, 254}, {7, 1}, {16, 1}, {295, 1}});
    set(items);
    FORMGEOMETRY& f = pdev->logicalForm;
    f.imageableRight = FormUnits(width);
    f.imageableBottom = FormUnits(height);
    f.paperWidth = f.imageableRight;
    f.paperHeight = f.imageableBottom;
    f.paperId = 9;
    pdev->outputForm = f;
  }
  ~BandDevice() {
    if (pdev->jobData) {
      // No job end runs here: close the multi-page output page end opened.
      TIFFPAGEINFO& pi = pdev->jobData->pageInfo;
      if (pi.multiPageOpen) {
        pi.pageReady = 0;
        pi.callType = 2;
        ChgTiff_AppendToMultiPage(&pi);
      }
      CtrlBnd_FreeBandBits(&pdev->jobData->pageInfo);
      if (pdev->jobData->pageInfo.densityTable) TZ_FREE(pdev->jobData->pageInfo.densityTable);
      pdev->jobData->pageInfo.densityTable = nullptr;
      JobOutp_End(pdev.get());
    }
  }
  TIFFPAGEINFO* start() {
    if (JobOutp_Start(pdev.get()) != 0) return nullptr;
    TIFFPAGEINFO* pi = CtrlBnd_GetPageInfo(pdev->jobData);
    return CtrlBnd_InitPageInfo(pdev.get(), pi) == 1 ? pi : nullptr;
  }
};

struct Band {
  LONG y;
  uint32_t height;
};

// Bands one page; inked gives the bands that get something drawn.
std::vector<Band> BandPage(PDEV* pdev, TIFFPAGEINFO* pi, const std::function<bool(size_t)>& inked = nullptr) {
  std::vector<Band> bands;
  POINTL pt{7, 7};
  if (!CtrlBnd_StartBanding(pdev, &pt)) return bands;
  while (pt.y >= 0 && bands.size() < 100) {
    bands.push_back({pt.y, pi->bandHeight});
    if (inked && inked(bands.size() - 1)) pi->bandHasInk = 1;
    EXPECT_TRUE(CtrlBnd_NextBand(pdev, &pt));
  }
  EXPECT_EQ(pt.x, -1);
  EXPECT_EQ(pt.y, -1);
  return bands;
}

std::string Ini() {
  WCHAR path[MAX_PATH + 20] = {};
  if (!cCom_GetIniPath(path)) return {};
  std::string utf8;
  pel::utf16_to_utf8(path, utf8);
  return utf8;
}

std::string Crudini(const std::string& ini, const char* section, const char* key) {
  const std::string cmd = "crudini --get '" + ini + "' " + section + " " + key + " 2>/dev/null";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[64];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

struct BridgeCall {
  SHORT callType;
  uint32_t pendingWhiteLines;
  int32_t bandTop;
};

// The band control is under test here, not the bridge: its own tests run the
// real one, whose job output would stay open without a job end.
class Banding : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bridgeHook = [](TIFFPAGEINFO*) { return 0; };
  }
  void TearDown() override { g_bridgeHook = nullptr; }
  RmEnv env_;
};

TEST_F(Banding, BandHeightFromIniSplitsAFiveThousandLinePage) {
  BandDevice d(4800, 5000, {{1343, 1}});
  TIFFPAGEINFO* pi = d.start();
  ASSERT_NE(pi, nullptr);
  // The key is missing: it is written with 1000, which then limits the band.
  const auto bands = BandPage(d.pdev.get(), pi);
  ASSERT_EQ(bands.size(), 5u);
  const Band expected[] = {{0, 1008}, {1008, 1008}, {2016, 1008}, {3024, 1008}, {4032, 968}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(bands[k].y, expected[k].y) << k;
    EXPECT_EQ(bands[k].height, expected[k].height) << k;
  }
  EXPECT_EQ(pi->bandCount, 5u);
  EXPECT_EQ(pi->pageWidth, 4800u);
  EXPECT_EQ(pi->bytesPerLine, 600u);
  EXPECT_EQ(pi->bandBufferSize, 600u * 1009);
  EXPECT_EQ(pi->pageNumber, 1);
  EXPECT_EQ(pi->bandIndex, 0u);
  EXPECT_EQ(pi->planeBits[0], nullptr);
  EXPECT_EQ(pi->bandTop, 0);
  EXPECT_EQ(pi->bandRight, 0);
  LONG started = 0;
  EXPECT_EQ(CtrlBnd_GetBandingMode(&started), 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Crudini(Ini(), "RM_SECTION", "BAND_HI"), "1000");

  // A second page counts on and bands the same way.
  EXPECT_EQ(BandPage(d.pdev.get(), pi).size(), 5u);
  EXPECT_EQ(pi->pageNumber, 2);
}

TEST_F(Banding, BandHeightLimitTable) {
  struct Case {
    const char* name;
    const char16_t* bandHi;  // null: key left alone
    bool fromIni;
    LONG width, height;
    uint32_t firstBand;
    size_t bands;
  };
  const Case cases[] = {
      {"BAND_HI 0 keeps the whole page", u"0", true, 4800, 5000, 5000, 1},
      {"flag off ignores BAND_HI", u"1000", false, 4800, 5000, 5000, 1},
      {"BAND_HI above the page", u"9000", true, 4800, 5000, 5000, 1},
      {"BAND_HI 500 rounds to 8 and adds 8", u"500", true, 4800, 5000, 504, 10},
      {"4801 wide bands as 4800", u"1000", true, 4801, 5000, 1008, 5},
      // 6000 bytes a line x 20000 lines pass the 76,000,000-byte cap.
      {"the probe's cap", nullptr, false, 48000, 20000, 76000000 / 6000 / 8 * 8 + 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ini = Ini();
    ASSERT_FALSE(ini.empty());
    char folder[MAX_PATH];
    ASSERT_TRUE(cCom_GetTempFolder(folder));
    std::u16string wideIni;
    pel::utf8_to_utf16(ini, wideIni);
    if (c.bandHi) WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", c.bandHi, wideIni.c_str());
    BandDevice d(c.width, c.height, {{1343, c.fromIni ? 1u : 0u}});
    TIFFPAGEINFO* pi = d.start();
    ASSERT_NE(pi, nullptr);
    if (c.width == 48000) {
      // Only the computed height is asked; the planes of 12,672 lines are not made.
      EXPECT_EQ(CtrlBnd_GetBandHeight(d.pdev.get(), 48000, 20000), c.firstBand);
      continue;
    }
    const auto bands = BandPage(d.pdev.get(), pi);
    ASSERT_EQ(bands.size(), c.bands);
    EXPECT_EQ(bands[0].height, c.firstBand);
    EXPECT_EQ(pi->bandCount, c.bands);
    EXPECT_EQ(pi->pageWidth, c.width / 8 * 8);
  }
}

// The models the medium ships, from their default device mode with the
// band height from the settings file on (their default) and off (the
// detail page's choice): a page the memory probe alone leaves whole comes
// in bands of 1008 lines, so a banner's band memory does not grow with its
// length. The model data is made as the medium makes it.
TEST_F(Banding, ShippedModelsBandAtTheSettingsFileHeight) {
  for (const std::string model : {"7905", "2817"}) {
    SCOPED_TRACE("model " + model);
    DddFixture f(model, [&model](const std::string& path) {
      const std::string cmd = "/usr/bin/python3 " + std::string(PEL_MODELGEN) + " " + model + " " + path;
      if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
    });
    ASSERT_TRUE(f.ok());
    OpenModel m(f);
    ASSERT_NE(m.data, nullptr);
    for (const bool capped : {true, false}) {
      SCOPED_TRACE(capped ? "band height from the settings file" : "computed band height");
      BandDevice d(4800, 5000);
      ASSERT_EQ(CdmDdm_BuildDefaults(m.data, &d.pdev->settings, &d.pd, u"PEL Shipped"), 1);
      EXPECT_EQ(CdmDdm_GetItemInt(&d.pdev->settings, &d.pd, 1343), 1) << "on by default";
      // The page geometry of the band device over the model's defaults.
      d.set({{20, 254}, {21, 254}, {7, 1}, {16, 1}, {295, 1}, {1343, capped ? 1u : 0u}});
      TIFFPAGEINFO* pi = d.start();
      ASSERT_NE(pi, nullptr);
      EXPECT_EQ(pi->planeMode, 0);
      EXPECT_EQ(pi->bandHeightFromIni, capped ? 1u : 0u);
      const auto bands = BandPage(d.pdev.get(), pi);
      ASSERT_EQ(bands.size(), capped ? 5u : 1u);
      EXPECT_EQ(bands[0].height, capped ? 1008u : 5000u);
      EXPECT_EQ(bands.back().height, capped ? 968u : 5000u);
      EXPECT_EQ(pi->bandBufferSize, capped ? 600u * 1009 : 600u * 5001);
    }
  }
}

TEST_F(Banding, NoJobContextOrEmptyPageEndsBanding) {
  BandDevice d(800, 1000);
  POINTL pt{5, 5};
  EXPECT_FALSE(CtrlBnd_StartBanding(d.pdev.get(), &pt));
  EXPECT_EQ(pt.x, 0);
  EXPECT_EQ(pt.y, 0);
  EXPECT_FALSE(CtrlBnd_NextBand(d.pdev.get(), &pt));
  EXPECT_EQ(CtrlBnd_FinishStep(d.pdev.get(), 0), 0);

  BandDevice empty(800, 0);
  ASSERT_NE(empty.start(), nullptr);
  EXPECT_FALSE(CtrlBnd_StartBanding(empty.pdev.get(), &pt));

}

TEST_F(Banding, BlankPageReachesTheBridgeAsItsWhiteLines) {
  std::vector<BridgeCall> calls;
  g_bridgeHook = [&](TIFFPAGEINFO* page) {
    calls.push_back({page->callType, page->pendingWhiteLines, page->bandTop});
    return 0;
  };
  BandDevice d(800, 5000, {{1343, 1}});
  TIFFPAGEINFO* pi = d.start();
  ASSERT_NE(pi, nullptr);

  // Every band empty: no band file, and the page end carries the whole page.
  EXPECT_EQ(BandPage(d.pdev.get(), pi).size(), 5u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].callType, 1);
  EXPECT_EQ(calls[0].pendingWhiteLines, 5000u);

  // Ink in the second band: the first band's white goes with it, the white
  // of the three bands after it (1008 + 1008 + 968 lines) with the page end,
  // the page's foot.
  calls.clear();
  EXPECT_EQ(BandPage(d.pdev.get(), pi, [](size_t k) { return k == 1; }).size(), 5u);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].callType, 0);
  EXPECT_EQ(calls[0].pendingWhiteLines, 1008u);
  EXPECT_EQ(calls[0].bandTop, 1008);
  EXPECT_EQ(calls[1].callType, 1);
  EXPECT_EQ(calls[1].pendingWhiteLines, 2984u);
  EXPECT_EQ(pi->pendingWhiteLines, 0u);

  // Ink in the last band: nothing is left for the page end.
  calls.clear();
  EXPECT_EQ(BandPage(d.pdev.get(), pi, [](size_t k) { return k == 4; }).size(), 5u);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].pendingWhiteLines, 4032u);
  EXPECT_EQ(calls[1].pendingWhiteLines, 0u);

  // A bridge failure is the finish step's result; banding goes on.
  g_bridgeHook = [](TIFFPAGEINFO*) { return -1; };
  EXPECT_EQ(BandPage(d.pdev.get(), pi, [](size_t) { return true; }).size(), 5u);
}

TEST_F(Banding, TwoPlanesForTzmmrOutput) {
  BandDevice d(1600, 3000, {{1326, 1}});
  TIFFPAGEINFO* pi = d.start();
  ASSERT_NE(pi, nullptr);
  POINTL pt;
  ASSERT_TRUE(CtrlBnd_StartBanding(d.pdev.get(), &pt));
  EXPECT_EQ(pi->planeMode, 1);
  EXPECT_NE(pi->planeBits[0], nullptr);
  EXPECT_NE(pi->planeBits[1], nullptr);
  EXPECT_EQ(pi->bandBufferSize, 200u * 3001);
  // The last row is the next band's first line: writable, and zero.
  EXPECT_EQ(pi->planeBits[1][pi->bandBufferSize - 1], 0);
  LONG started = 0;
  while (pt.y >= 0) ASSERT_TRUE(CtrlBnd_NextBand(d.pdev.get(), &pt));
  EXPECT_EQ(CtrlBnd_GetBandingMode(&started), 2);
  EXPECT_EQ(pi->planeBits[0], nullptr);
  EXPECT_EQ(pi->planeBits[1], nullptr);
  CtrlBnd_ClearBandingMode();
  EXPECT_EQ(CtrlBnd_GetBandingMode(&started), 0);
  EXPECT_EQ(started, 0);
}

TEST(PaperClass, OfTheLogicalForm) {
  const std::pair<WORD, DWORD> cases[] = {{256, 4}, {8, 1}, {9, 1}, {66, 1}, {257, 1}, {270, 1}, {12, 2}, {5, 0}};
  for (const auto& [id, bit] : cases) {
    PDEV pdev{};
    pdev.logicalForm.paperId = id;
    pdev.paperKinds = 0x100;
    EXPECT_EQ(CtrlBnd_NotePaperClass(&pdev), 0);
    EXPECT_EQ(pdev.paperKinds, 0x100 | bit) << id;
  }
  EXPECT_EQ(CtrlBnd_NotePaperClass(nullptr), -1);
}

TEST(FitToA3, Cases) {
  struct Case {
    const char* name;
    LONG a, b, c, d;
    int result;
    double ratio;
  };
  // Targets 3504 x 4960: A3 at 300 dpi.
  const Case cases[] = {
      {"smaller than A3", 3504, 4960, 3000, 4000, 0, 0.0},
      {"the same size", 3504, 4960, 3504, 4960, 0, 0.0},
      {"width-bound, width off by more than 8", 3504, 4960, 4000, 9920, 1, 0.5},
      {"height-bound, height off by more than 8", 3504, 4960, 7008, 8000, 2, 0.5},
      {"height-bound within 8 lines", 3504, 4960, 7008, 9910, 3, 0.5},
      {"width-bound within 8 columns", 3504, 4960, 7008, 9920, 3, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ratio = -1;
    EXPECT_EQ(CtrlBnd_ComputeFit(c.a, c.b, c.c, c.d, &ratio), c.result);
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
  }
}

TEST_F(Banding, FitToA3FillsThePageRecord) {
  // A page twice A3 at 254 dpi: A3 is 2970 x 4200.
  BandDevice d(5940, 8400, {{262, 345}});
  TIFFPAGEINFO* pi = d.start();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->fitToA3, 1);
  POINTL pt;
  ASSERT_TRUE(CtrlBnd_StartBanding(d.pdev.get(), &pt));
  EXPECT_EQ(pi->fitWidth, 2968u);
  EXPECT_EQ(pi->fitHeight, 4200u);
  // 5936 x 8400 halves to the target within 8 columns.
  EXPECT_DOUBLE_EQ(pi->fitRatio, 0.5);
  EXPECT_EQ(pi->fitResult, 3);
  while (pt.y >= 0) ASSERT_TRUE(CtrlBnd_NextBand(d.pdev.get(), &pt));
}

// The table as the steps describe it, from the model's curve.
std::vector<int> ReferenceTable(LONG L, LONG C, LONG M, LONG D) {
  const DWORD* curve = CtrlBnd_GetDensityCurve(M, C);
  const double F = std::min(255.0, L / 100.0 * 255.0 + D);
  int r[256];
  for (int i = 0; i < 256; ++i) {
    const double h = i < D ? i / static_cast<double>(D) * F : i > D ? (i - D) / (255.0 - D) * (255.0 - F) + F : F;
    r[i] = curve[static_cast<int>(h + 0.5)] & 0xFF;
  }
  int s[256];
  const int w[9] = {1, 2, 4, 7, 8, 7, 4, 2, 1};
  for (int k = 0; k < 256; ++k) {
    if (k < 7 || k == 255) {
      s[k] = r[k];
      continue;
    }
    const int reach = std::min(4, 255 - k);
    int sum = 0, div = 0;
    for (int j = -reach; j <= reach; ++j) {
      sum += w[j + 4] * r[k + j];
      div += w[j + 4];
    }
    EXPECT_EQ(div, k <= 251 ? 36 : k == 252 ? 34 : k == 253 ? 30 : 22);
    s[k] = static_cast<int>(static_cast<double>(sum) / div + 0.5);
  }
  std::vector<int> out(256);
  for (int l = 0; l < 256; ++l) out[l] = 255 - s[255 - l];
  return out;
}

TEST(DensityTable, CurvesAreMonotoneAndTheOthersCurvePassesItsPoints) {
  for (LONG model : {2829, 2827, 2830, 2825, 1234}) {
    for (LONG kind : {0, 1, 2}) {
      const DWORD* c = CtrlBnd_GetDensityCurve(model, kind);
      EXPECT_EQ(c[0], 0u);
      EXPECT_EQ(c[255], 255u);
      for (int i = 1; i < 256; ++i) ASSERT_GE(c[i], c[i - 1]) << model << "/" << kind << " at " << i;
    }
  }
  const DWORD* others = CtrlBnd_GetDensityCurve(9999, 0);
  EXPECT_EQ(others[28], 37u);
  EXPECT_EQ(others[64], 78u);
  EXPECT_EQ(others[128], 132u);
  EXPECT_EQ(others[192], 180u);
  // 2831, 7905, 7906 share 2830's curves; screen kinds above 1 share curve 2.
  EXPECT_EQ(CtrlBnd_GetDensityCurve(7906, 1), CtrlBnd_GetDensityCurve(2830, 1));
  EXPECT_EQ(CtrlBnd_GetDensityCurve(2825, 7), CtrlBnd_GetDensityCurve(2825, 2));
}

TEST(DensityTable, FollowsTheStepsAndIsMonotone) {
  for (LONG model : {2829, 2827, 7905, 2825, 0}) {
    for (LONG kind : {0, 1, 2}) {
      for (LONG level : {0, 10, 50, 100}) {
        for (LONG D : {0, 1, 28, 64, 128}) {
          SCOPED_TRACE(testing::Message() << model << " " << kind << " " << level << " " << D);
          BYTE table[256];
          ASSERT_EQ(CtrlBnd_BuildDensityTable(table, level, kind, model, D), 0);
          const auto expected = ReferenceTable(level, kind, model, D);
          for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], expected[i]) << i;
          for (int i = 1; i < 256; ++i) ASSERT_GE(table[i], table[i - 1]) << i;
        }
      }
    }
  }
  // Out of range reads as 28.
  BYTE a[256], b[256];
  for (LONG bad : {129, -1, 1000}) {
    CtrlBnd_BuildDensityTable(a, 40, 0, 2829, bad);
    CtrlBnd_BuildDensityTable(b, 40, 0, 2829, 28);
    EXPECT_EQ(std::memcmp(a, b, 256), 0) << bad;
  }
}

TEST(DensityTable, ZeroDensityValueMapsEveryEntryAboveF) {
  // With 0, entry 0 takes index F and entry i the index i/255 x (255-F) + F:
  // at level 100 F is 255, every index 255, and the table all 0.
  BYTE table[256];
  ASSERT_EQ(CtrlBnd_BuildDensityTable(table, 100, 0, 0, 0), 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 0) << i;
  // At level 0 F is 0 and the indices are the entries themselves.
  ASSERT_EQ(CtrlBnd_BuildDensityTable(table, 0, 0, 0, 0), 0);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[255], 255);
  EXPECT_EQ(table[255 - 3], 255 - 37 * 3 / 28 - (37 * 3 % 28 >= 14 ? 1 : 0));
}

TEST_F(Banding, DensityValueFromTheIniFile) {
  const std::string ini = Ini();
  char folder[MAX_PATH];
  ASSERT_TRUE(cCom_GetTempFolder(folder));
  std::u16string wide;
  pel::utf8_to_utf16(ini, wide);
  // Missing: written with 28.
  EXPECT_EQ(CtrlBnd_GetDensityValue(), 28);
  EXPECT_EQ(Crudini(ini, "DENSITY_SECTION", "DENSITY_VALUE"), "28");
  const std::pair<const char16_t*, LONG> cases[] = {{u"129", 28}, {u"-4", 28}, {u"0", 0}, {u"128", 128}, {u"64", 64}};
  for (const auto& [text, value] : cases) {
    WritePrivateProfileStringW(u"DENSITY_SECTION", u"DENSITY_VALUE", text, wide.c_str());
    EXPECT_EQ(CtrlBnd_GetDensityValue(), value);
  }

  // A TIFF job with density conversion builds its table at init; the value
  // 129 acts as 28.
  WritePrivateProfileStringW(u"DENSITY_SECTION", u"DENSITY_VALUE", u"129", wide.c_str());
  BandDevice d(800, 800, {{1349, 1}, {484, 30}, {485, 1}});
  TIFFPAGEINFO* pi = d.start();
  ASSERT_NE(pi, nullptr);
  ASSERT_NE(pi->densityTable, nullptr);
  BYTE expected[256];
  CtrlBnd_BuildDensityTable(expected, 30, 1, cCom_GetModelCode(d.pdev.get()), 28);
  EXPECT_EQ(std::memcmp(pi->densityTable, expected, 256), 0);
  // The job end frees it once the bridge has finished the job.
  g_bridgeHook = [](TIFFPAGEINFO*) { return 0; };
  const LONG live = psmem_GetLiveCount();
  CtrlBnd_FinishStep(d.pdev.get(), 2);
  EXPECT_EQ(pi->densityTable, nullptr);
  EXPECT_EQ(psmem_GetLiveCount(), live - 1);
  EXPECT_EQ(CtrlBnd_GetDensityValue(), 28);
  EXPECT_EQ(Crudini(ini, "DENSITY_SECTION", "DENSITY_VALUE"), "129");
}

}  // namespace
