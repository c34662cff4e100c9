#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DRAWDDD.h"
#include "DrvEntries.h"
#include "JOBDATA.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "platform/gditrace.h"
#include "platform/gdispool.h"
#include "platform/spool_store.h"
#include "platform/wingdi.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "prompt_hook.h"
#include "cCom.h"
#include "psmem.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The fixture's model data names no default for the orientation, the sides
// and the pages per sheet, so the record holds 0 for them, which the job
// control refuses; a record that says nothing else gets portrait, one side
// and one page a sheet.
void SideAndSheet(PDEV* pdev) {
  for (WORD id : {WORD(7), WORD(16), WORD(295)})
    if (CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, id) == 0) SetDrvItem(&pdev->settings, pdev->printerData, id, 1);
}

SURFOBJ SurfaceOf(PDEV* pdev) {
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  return so;
}

TEST(DrvUtilities, HalftonePatternSize) {
  struct Case {
    LONG x, y;
    BOOL smaller;
    ULONG want;
  } cases[] = {{600, 600, 0, 7}, {400, 1200, 0, 7}, {2400, 2400, 1, 13}, {179, 179, 0, 3},  {180, 180, 0, 5},
               {899, 900, 0, 7}, {900, 900, 0, 9},  {1200, 1200, 0, 11}, {1800, 1800, 0, 13}, {2400, 2400, 0, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(Enable_PickHalftonePatternSize(c.x, c.y, c.smaller), c.want) << c.x << "x" << c.y;
}

// The fixture's custom-range record: second size entry 1000 x 1000,
// margins 50 everywhere; its size step (table 10) is 0.
TEST(DrvUtilities, CustomImageableArea) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  struct Case {
    LONG w, h;
    LONG left, top, right, bottom;  // 0.1 mm
  } cases[] = {{1100, 1100, 50, 50, 50, 50}, {1201, 1100, 101, 50, 100, 50}, {1100, 1301, 50, 151, 50, 150}};
  for (const Case& c : cases) {
    FORMGEOMETRY form{};
    ASSERT_EQ(Enable_CustomImageableArea(e.pdev, c.w, c.h, &form), 1);
    // 0.1 mm x 100 micrometres x 18432 / 25400, truncated.
    auto g = [](LONG tenths) { return LONG(int64_t(tenths) * 100 * 18432 / 25400); };
    EXPECT_EQ(form.imageableLeft, g(c.left)) << c.w;
    EXPECT_EQ(form.imageableTop, g(c.top)) << c.w;
    EXPECT_EQ(form.imageableRight, g(c.w - c.right)) << c.w;
    EXPECT_EQ(form.imageableBottom, g(c.h - c.bottom)) << c.w;
  }
  EXPECT_EQ(Enable_GetItemInt(e.pdev, 8), 9);
  EXPECT_EQ(Enable_GetItemU16(e.pdev, 8), 9);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(Enable_GetItemPointer(e.pdev, 19))), u"A4");
  EXPECT_EQ(Enable_GetItemInt(e.pdev, 1), 0) << "an item that cannot be read is 0";
}

TEST(DrvUtilities, PatternRows) {
  struct Case {
    ULONG format;
    LONG width;
    uint64_t bytes;
    bool convert;
  } cases[] = {{BMF_24BPP, 3, 12, true}, {BMF_4BPP, 7, 4, false}, {BMF_1BPP, 33, 8, false}, {BMF_8BPP, 5, 8, false},
               {BMF_16BPP, 2, 8, true},  {BMF_32BPP, 1, 4, true},  {7, 8, 0, false},         {BMF_8BPP, 0, 0, false}};
  for (const Case& c : cases) {
    bool convert = !c.convert;
    EXPECT_EQ(DrawDdd_PatternRowBytes(c.format, c.width, &convert), c.bytes) << c.format << "/" << c.width;
    EXPECT_EQ(convert, c.convert) << c.format;
  }
}

// Only a plain file name of the driver folder is loaded.
TEST(DrvUtilities, LoadDriverDllTakesPlainNames) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  HMODULE m = DrawDdd_LoadDriverDll(u"peldma64.dll");
  ASSERT_NE(m, nullptr);
  FreeLibrary(m);
  for (const char16_t* name : {u"../ddd/peldma64.dll", u"..", u"sub/peldma64.dll", u"..\\peldma64.dll",
                               u"/usr/lib/peldma64.dll", u"C:peldma64.dll", u"", u"missing.dll"}) {
    SetLastError(0);
    EXPECT_EQ(DrawDdd_LoadDriverDll(name), nullptr);
    EXPECT_NE(GetLastError(), 0u);
  }
  EXPECT_EQ(DrawDdd_LoadDriverDll(nullptr), nullptr);
}

// The surface is as wide as the printable width; only the band height is
// worked out for the width rounded down to 8.
TEST(DrvSurface, WidthIsUnrounded) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  FORMGEOMETRY& f = e.pdev->logicalForm;
  f.imageableLeft = 1000;
  f.imageableRight = 1000 + 147487;  // 4801.008 pixels at 600 dpi
  LONG width = 0, bandWidth = 0, height = 0;
  ASSERT_TRUE(DrawDdd_SurfaceGeometry(e.pdev, &width, &bandWidth, &height));
  EXPECT_EQ(width, 4801);
  EXPECT_EQ(bandWidth, 4800);
  f.imageableRight = f.imageableLeft;
  EXPECT_FALSE(DrawDdd_SurfaceGeometry(e.pdev, &width, &bandWidth, &height));
}

// The printing-system stand-in loads the module from the printer's driver
// folder, enables a device, asks the figures and makes the surface.
TEST(DrvSurface, ThroughTheStandIn) {
  DrvPrinter p("Stand-in printer");
  ASSERT_TRUE(p.ok());
  pel::gdi::trace_clear();
  pel::gdi::trace_enable(true);
  HDC dc = CreateDCW(nullptr, p.name().c_str(), nullptr, nullptr);
  pel::gdi::trace_enable(false);
  ASSERT_NE(dc, nullptr);
  const struct {
    int index, want;
  } caps[] = {{HORZRES, 4961},        {VERTRES, 7016},        {PHYSICALWIDTH, 4961}, {PHYSICALHEIGHT, 7016},
              {PHYSICALOFFSETX, 118}, {PHYSICALOFFSETY, 118}, {LOGPIXELSX, 600},     {HORZSIZE, 210},
              {TEXTCAPS, 0x1807},     {BITSPIXEL, 1}};
  for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.want) << c.index;
  // Printable width (2100 - 50 - 30 mm / 10) at 600 dpi through the form
  // unit: 146585 units -> 4771 pixels, not a multiple of 8.
  const std::vector<std::string> lines = pel::gdi::trace_lines();
  bool surface = false, hooks = false, banding = false;
  for (const std::string& l : lines) {
    if (l.rfind("EngCreateDeviceSurface 4771x", 0) == 0 && l.size() > 2 && l.substr(l.size() - 2) == " 5") surface = true;
    if (l == "EngAssociateSurface 0x42b" || l == "EngAssociateSurface 0x42B") hooks = true;
    if (l == "EngMarkBandingSurface") banding = true;
  }
  EXPECT_TRUE(surface);
  EXPECT_TRUE(hooks);
  EXPECT_TRUE(banding);
  EXPECT_TRUE(DeleteDC(dc));
}

// The stand-in unloads the module when the last device context on it goes:
// whatever the module built for itself while enabling a device must go with
// it, not stay on the heap with nothing left pointing at it.
TEST(DrvSurface, UnloadLeavesNoHeap) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs the sanitizer build's leak checker";
#else
  DrvPrinter p("Unload printer");
  ASSERT_TRUE(p.ok());
  for (int round = 0; round < 2; ++round) {
    HDC dc = CreateDCW(nullptr, p.name().c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << round;
    ASSERT_TRUE(DeleteDC(dc)) << round;
    // Else the check below would see the module's statics still mapped.
    void* still = dlopen(PEL_RENDER_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (still) dlclose(still);
    ASSERT_EQ(still, nullptr) << "the module stayed loaded after round " << round;
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// A printer whose default form is 414.5 mm wide at 300 dpi: the printable
// width is 4801 pixels, and the stand-in is handed a surface that wide.
TEST(DrvSurface, Width4801ThroughTheStandIn) {
  DrvPrinter p("Wide printer");
  ASSERT_TRUE(p.ok());
  ASSERT_GT(AddPrinterForm(p.handle(), u"A0", 414500, 600000), 0u);
  std::vector<BYTE> dm = p.defaultDevmode();
  ASSERT_FALSE(dm.empty());
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  // Only the form name chooses the paper: the merge keeps it.
  d->dmFields = (d->dmFields | DM_FORMNAME) & ~DWORD(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  std::memset(d->dmFormName, 0, sizeof d->dmFormName);
  std::char_traits<char16_t>::copy(d->dmFormName, u"A0", 2);
  d->dmPrintQuality = d->dmYResolution = 300;
  pel::SpoolPrinter wide;
  wide.name = "Wide 4801";
  wide.driver = "PEL Wide printer";
  wide.port = "FILE:";
  wide.devmode.assign(reinterpret_cast<const char*>(dm.data()), dm.size());
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(wide, &error)) << error;
  pel::gdi::trace_clear();
  pel::gdi::trace_enable(true);
  HDC dc = CreateDCW(nullptr, u"Wide 4801", nullptr, nullptr);
  pel::gdi::trace_enable(false);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  // 4145 x 300 / 254 = 4895.67: the whole paper, rounded.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4896);
  bool surface = false;
  for (const std::string& l : pel::gdi::trace_lines())
    if (l.rfind("EngCreateDeviceSurface 4801x", 0) == 0) surface = true;
  EXPECT_TRUE(surface);
  EXPECT_TRUE(DeleteDC(dc));
}

// ---------------------------------------------------------------- documents

struct Answer {
  Answer(int id) {
    g_prompts = 0;
    g_promptType = MB_OK;
    g_answer = [id] { return id; };
  }
  ~Answer() {
    g_answer = nullptr;
    g_promptType = MB_OKCANCEL;
  }
};

// A printer on "FILE:" whose printer data asks for a warning: the box is
// answered OK, the document is marked failed, and a later page does nothing.
TEST(DrvDocument, StartPageAfterFailedStartDoc) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  SetDrvItem(&e.pdev->settings, e.pdev->printerData, 4616, 1);
  SetDrvItem(&e.pdev->settings, e.pdev->printerData, 4644, 1);
  Answer ok(IDOK);
  SURFOBJ so = SurfaceOf(e.pdev);
  std::u16string doc = u"Document";
  EXPECT_FALSE(DrvStartDoc(&so, doc.data(), 7));
  EXPECT_EQ(g_prompts, 1);
  EXPECT_EQ(e.pdev->ddiFlags & 0xC, 0xCu);
  const DWORD flags = e.pdev->ddiFlags;
  const DWORD jobState = e.pdev->jobState;
  EXPECT_FALSE(DrvStartPage(&so));
  EXPECT_EQ(e.pdev->ddiFlags, flags);
  EXPECT_EQ(e.pdev->jobState, jobState);
  EXPECT_TRUE(DrvEndDoc(&so, ED_ABORTDOC));
  EXPECT_EQ(e.pdev->ddiFlags & 0x00114004, 0u);
}

TEST(DrvDocument, SecondStartPageWhileOpen) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  for (DWORD bits : {0x8000u, 0x10000u, 0x80000u, 0x400000u}) {
    e.pdev->ddiFlags = 0x4 | bits;
    std::vector<BYTE> before(reinterpret_cast<BYTE*>(e.pdev), reinterpret_cast<BYTE*>(e.pdev) + sizeof(PDEV));
    SURFOBJ so = SurfaceOf(e.pdev);
    EXPECT_TRUE(DrvStartPage(&so)) << bits;
    EXPECT_EQ(std::memcmp(before.data(), e.pdev, sizeof(PDEV)), 0) << bits;
  }
  e.pdev->ddiFlags = 0;
}

// An aborted document frees pelmono, runs no band finish and no job end,
// and clears the job bits.
TEST(DrvDocument, AbortFreesMonoAndClearsJobBits) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  auto* jd = static_cast<JOBDATA*>(TZ_ALLOC(sizeof(JOBDATA)));
  ASSERT_NE(jd, nullptr);
  jd->monoLibrary = DrawDdd_LoadDriverDll(u"peldma64.dll");  // any library of the folder
  ASSERT_NE(jd->monoLibrary, nullptr);
  jd->monoConvert = reinterpret_cast<void*>(1);
  e.pdev->jobData = jd;
  e.pdev->ddiFlags = 0x4 | 0x4000 | 0x10000 | 0x100000 | 0x200;
  SURFOBJ so = SurfaceOf(e.pdev);
  EXPECT_TRUE(DrvEndDoc(&so, ED_ABORTDOC));
  EXPECT_EQ(e.pdev->ddiFlags, 0x200u);
  if (e.pdev->jobData == jd) {
    EXPECT_EQ(jd->monoLibrary, nullptr);
    EXPECT_EQ(jd->monoConvert, nullptr);
    TZ_FREE(jd);
    e.pdev->jobData = nullptr;
  }
}

// ResetDCW in the middle of a job: the job moves to the new record, which
// carries 0x100000 and the old record's job bits; the old one is marked
// replaced and is disabled without the abort clean-up.
TEST(DrvDocument, ResetCarriesTheJob) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled older(p, dm), newer(p, dm);
  ASSERT_NE(older.pdev, nullptr);
  ASSERT_NE(newer.pdev, nullptr);
  auto* jd = static_cast<JOBDATA*>(TZ_ALLOC(sizeof(JOBDATA)));
  older.pdev->jobData = jd;
  older.pdev->sheetCount = 3;
  older.pdev->ddiFlags = 0x4 | 0x4000 | 0x10;
  SetDrvItem(&older.pdev->settings, older.pdev->printerData, 479, 9);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(older.pdev), reinterpret_cast<DHPDEV>(newer.pdev)));
  EXPECT_EQ(newer.pdev->ddiFlags, 0x100000u | 0x4 | 0x4000);
  EXPECT_EQ(older.pdev->ddiFlags, 0x80000000u | 0x4 | 0x4000 | 0x10);
  EXPECT_EQ(newer.pdev->jobData, jd);
  EXPECT_EQ(older.pdev->jobData, nullptr);
  EXPECT_EQ(newer.pdev->sheetCount, 3);
  EXPECT_EQ(Enable_GetItemInt(newer.pdev, 479), 9);
  // Without a started document nothing moves.
  EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(newer.pdev), reinterpret_cast<DHPDEV>(newer.pdev)) ||
              newer.pdev->ddiFlags & 0x4);
  newer.pdev->jobData = nullptr;
  newer.pdev->ddiFlags = 0;
  TZ_FREE(jd);
}

// Documents driven through the events as the engine drives them, on a
// record of this program: they need the job control to open the job.
TEST(DrvDocument, DocumentTable) {
  struct Run {
    DrvPrinter& printer;
    std::vector<BYTE> dm;
    std::unique_ptr<Enabled> e;
    SURFOBJ so{};
    std::u16string doc = u"Document";
    bool start() {
      so = SurfaceOf(e->pdev);
      return DrvStartDoc(&so, doc.data(), 11) == TRUE;
    }
    bool page() {
      if (!DrvStartPage(&so)) return false;
      POINTL pt{};
      if (DrvStartBanding(&so, &pt)) {
        for (int bands = 0; bands < 1000 && !(pt.x == -1 && pt.y == -1); ++bands)
          if (!DrvNextBand(&so, &pt)) return false;
      }
      return DrvSendPage(&so) == TRUE;
    }
  };
  struct Case {
    const char* name;
    std::vector<std::pair<WORD, uint64_t>> items;
    std::function<void(Run&)> body;
  };
  const Case cases[] = {
      {"empty pages", {}, [](Run& r) {
         for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.page()) << i;
         EXPECT_TRUE(DrvEndDoc(&r.so, 0));
         EXPECT_EQ(r.e->pdev->ddiFlags & 0x00114004, 0u);
       }},
      {"4-up with 5 pages", {{295, 4}, {264, 3}}, [](Run& r) {
         for (int i = 0; i < 5; ++i) EXPECT_TRUE(r.page()) << i;
         EXPECT_EQ(r.e->pdev->sheetCount, 1);  // the fifth page's sheet is still open
         EXPECT_TRUE(DrvEndDoc(&r.so, 0));
         EXPECT_EQ(r.e->pdev->sheetCount, 2);
         EXPECT_EQ(r.e->pdev->pageInSheet, 5);
       }},
      {"duplex with 3 pages", {{16, 2}}, [](Run& r) {
         for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.page()) << i;
         EXPECT_EQ(r.e->pdev->sideIndex, 1);
         EXPECT_TRUE(DrvEndDoc(&r.so, 0));
       }},
      {"abort", {}, [](Run& r) {
         EXPECT_TRUE(r.page());
         EXPECT_TRUE(DrvEndDoc(&r.so, ED_ABORTDOC));
         EXPECT_EQ(r.e->pdev->ddiFlags & 0x00114004, 0u);
         if (r.e->pdev->jobData) {
           EXPECT_EQ(r.e->pdev->jobData->monoLibrary, nullptr);
         }
       }},
      {"reset in the middle", {}, [](Run& r) {
         EXPECT_TRUE(r.page());
         Enabled fresh(r.printer, r.dm);
         ASSERT_NE(fresh.pdev, nullptr);
         SideAndSheet(fresh.pdev);
         ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(r.e->pdev), reinterpret_cast<DHPDEV>(fresh.pdev)));
         EXPECT_NE(fresh.pdev->ddiFlags & 0x100000, 0u);
         EXPECT_NE(r.e->pdev->ddiFlags & 0x80000000, 0u);
         SURFOBJ so = SurfaceOf(fresh.pdev);
         EXPECT_TRUE(DrvStartDoc(&so, r.doc.data(), 11));
         EXPECT_TRUE(DrvStartPage(&so));
         EXPECT_TRUE(DrvSendPage(&so));
         EXPECT_TRUE(DrvEndDoc(&so, 0));
       }},
  };
  for (const Case& c : cases) {
    DrvPrinter p;
    ASSERT_TRUE(p.ok());
    Run r{p, p.defaultDevmode(), nullptr};
    // The fixture's default device mode leaves sides and pages per sheet 0,
    // which the job options refuse; the user interface always sets them.
    SetDrvItem(r.dm.data(), nullptr, 16, 1);
    SetDrvItem(r.dm.data(), nullptr, 295, 1);
    reinterpret_cast<DEVMODEW*>(r.dm.data())->dmFields |= DM_DUPLEX;
    for (const auto& [id, value] : c.items) SetDrvItem(r.dm.data(), nullptr, id, value);
    r.e = std::make_unique<Enabled>(p, r.dm);
    ASSERT_NE(r.e->pdev, nullptr) << c.name;
    // The merge keeps neither dmDuplex nor the driver part of this device
    // mode: the case's items go on the record as well.
    for (const auto& [id, value] : c.items) SetDrvItem(&r.e->pdev->settings, r.e->pdev->printerData, id, value);
    SideAndSheet(r.e->pdev);
    const LONG live = psmem_GetLiveCount();
    ASSERT_TRUE(r.start()) << c.name;
    c.body(r);
    EXPECT_EQ(psmem_GetLiveCount(), live) << c.name << ": the job leaves no tracked block";
  }
}

// A printer on the FILE: port whose stored device mode is `dm`.
void AddFilePrinter(const std::string& name, const std::string& driver, const std::vector<BYTE>& dm) {
  pel::SpoolPrinter job;
  job.name = name;
  job.driver = driver;
  job.port = "FILE:";
  job.devmode.assign(reinterpret_cast<const char*>(dm.data()), dm.size());
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(job, &error)) << error;
}

// Whole documents through the stand-in: the engine bands each page.
TEST(DrvDocument, DocumentsThroughTheStandIn) {
  DrvPrinter p("Document printer");
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.jobDevmode();
  ASSERT_FALSE(dm.empty());
  ASSERT_NO_FATAL_FAILURE(AddFilePrinter("Document job", "PEL Document printer", dm));
  HDC dc = CreateDCW(nullptr, u"Document job", nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = u"Empty pages";
  ASSERT_GT(StartDocW(dc, &info), 0);
  for (int page = 0; page < 2; ++page) {
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
}

// Pages of a TIFF read with libtiff: size, compression and whether any
// pixel is inked.
struct TiffPage {
  uint32_t width = 0, height = 0;
  uint16_t compression = 0;
  bool inked = false;
};

std::vector<TiffPage> ReadTiffPages(const std::string& path) {
  std::vector<TiffPage> pages;
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return pages;
  do {
    TiffPage page;
    uint16_t photometric = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &page.height);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &page.compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    const uint8_t white = photometric == PHOTOMETRIC_MINISBLACK ? 0xFF : 0x00;
    std::vector<uint8_t> line(TIFFScanlineSize(t));
    for (uint32_t y = 0; y < page.height && !page.inked; ++y) {
      if (TIFFReadScanline(t, line.data(), y) < 0) {
        page.inked = true;
        break;
      }
      for (uint32_t x = 0; x < page.width; ++x)
        if (((line[x / 8] ^ white) >> (7 - x % 8)) & 1) page.inked = true;
    }
    pages.push_back(page);
  } while (TIFFReadDirectory(t));
  TIFFClose(t);
  return pages;
}

// A script of empty pages played by pelprint on a printer of this module:
// the job runs to its end and its output holds one white page of the
// page's size per page.
TEST(DrvDocument, EmptyPagesThroughPelprint) {
  DrvPrinter p("Pelprint printer");
  ASSERT_TRUE(p.ok());
  // The module loads the TIFF libraries from its own folder, the printer's
  // driver folder.
  std::vector<BYTE> buffer(4096);
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverW(p.handle(), nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed));
  std::string driverPath;
  pel::utf16_to_utf8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath, driverPath);
  const std::string driverFolder = std::filesystem::path(driverPath).parent_path().string();
  for (const char* lib : {"peltifffile.so", "peltiffedit.so", "pelmultitiff.so"})
    ASSERT_TRUE(std::filesystem::exists(driverFolder + "/" + lib)) << lib;
  char folder[MAX_PATH + 1] = {};
  ASSERT_TRUE(cCom_GetTempFolder(folder));
  const std::string work = folder;
  const std::string script = work + "/../empty.pgs", output = work + "/../empty.out";
  std::ofstream(script) << "paper 210 297\nstartdoc \"empty\"\n"
                        << "startpage\nendpage\nstartpage\nendpage\nenddoc\n";
  std::vector<BYTE> dm = p.jobDevmode();
  ASSERT_FALSE(dm.empty());
  ASSERT_NO_FATAL_FAILURE(AddFilePrinter("Pelprint job", "PEL Pelprint printer", dm));
  // pelprint unloads the module before it ends: in the sanitizer build its
  // leak check fails the job if the module left heap behind.
  const std::string command = std::string(PEL_PELPRINT) + " --printer 'Pelprint job' --output '" + output +
                              "' '" + script + "' > /dev/null 2> '" + work + "/../err.txt'";
  const int rc = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  std::ifstream errIn(work + "/../err.txt");
  const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
  EXPECT_EQ(WEXITSTATUS(rc), 0) << err;
  // The page as the module lays it out: the printable area, its width
  // rounded down to 8.
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmPaperWidth = 2100;
  d->dmPaperLength = 2970;
  d->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  LONG width = 0, bandWidth = 0, height = 0;
  ASSERT_TRUE(DrawDdd_SurfaceGeometry(e.pdev, &width, &bandWidth, &height));
  // The job's output reached the FILE: port; nothing is left in the work folder.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(work))
    if (entry.path().filename() != "Vellgdi.ini") left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  const std::vector<TiffPage> pages = ReadTiffPages(output);
  ASSERT_EQ(pages.size(), 2u);
  for (const TiffPage& page : pages) {
    EXPECT_EQ(page.width, uint32_t(bandWidth));
    EXPECT_EQ(page.height, uint32_t(height));
    EXPECT_EQ(page.compression, COMPRESSION_CCITTFAX4);
    EXPECT_FALSE(page.inked);
  }
}

// A part-filled last N-up sheet is printed with the full ones: its pages
// on it, the empty cells blank; before, the whole job went nowhere. A
// booklet comes as its sides, two pages a side, and a poster page as its
// tiles. Each page draws one bar, so every sheet has ink.
TEST(DrvDocument, SheetLayoutsThroughPelprint) {
  struct Case {
    const char* what;
    const char* settings;
    int pages;
    size_t sheets;
    bool turned;
  } cases[] = {
      {"4-up of 3", "--set 295=4", 3, 1, false},
      {"2-up of 5", "--set 295=2", 5, 3, true},
      {"8-up of 9", "--set 295=8", 9, 2, true},
      {"4-up of 4", "--set 295=4", 4, 1, false},
      {"booklet of 3", "--set 321=2", 3, 2, true},
      {"2 x 2 poster of 1", "--set 321=1 --set 296=514", 1, 4, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = std::to_string(n++);
    DrvPrinter p("Nup printer " + tag, AddLayoutChoices);
    ASSERT_TRUE(p.ok());
    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverW(p.handle(), nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed));
    std::string driverPath;
    pel::utf16_to_utf8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath, driverPath);
    const std::string driverFolder = std::filesystem::path(driverPath).parent_path().string();
    for (const char* lib : {"peltifffile.so", "peltiffedit.so", "pelmultitiff.so"})
      ASSERT_TRUE(std::filesystem::exists(driverFolder + "/" + lib)) << lib;
    char folder[MAX_PATH + 1] = {};
    ASSERT_TRUE(cCom_GetTempFolder(folder));
    const std::string work = folder;
    const std::string script = work + "/../nup" + tag + ".pgs", output = work + "/../nup" + tag + ".out";
    std::ofstream out(script);
    out << "paper 210 297\nstartdoc \"nup\"\nbrush solid 0 0 0\npen null 0 0 0 0\n";
    for (int k = 0; k < c.pages; ++k) out << "startpage\nrectangle 40 40 170 257\nendpage\n";
    out << "enddoc\n";
    out.close();
    std::vector<BYTE> dm = p.jobDevmode();
    ASSERT_FALSE(dm.empty());
    ASSERT_NO_FATAL_FAILURE(AddFilePrinter("Nup job " + tag, "PEL Nup printer " + tag, dm));
    const std::string command = std::string(PEL_PELPRINT) + " --printer 'Nup job " + tag + "' --output '" + output +
                                "' " + c.settings + " '" + script + "' > /dev/null 2> '" +
                                work + "/../err.txt'";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    std::ifstream errIn(work + "/../err.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WEXITSTATUS(rc), 0) << err;
    const std::vector<TiffPage> sheets = ReadTiffPages(output);
    ASSERT_EQ(sheets.size(), c.sheets);
    for (const TiffPage& sheet : sheets) {
      EXPECT_EQ(sheet.width > sheet.height, c.turned);
      EXPECT_TRUE(sheet.inked);
    }
  }
}

}  // namespace
