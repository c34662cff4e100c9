// The bridge to the TIFF libraries, driven by direct calls with a page record
// the test fills as band control would; the files are read back with libtiff
// and its tools.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChgTIFF_W32.h"
#include "DrvEntries.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "Cmd_Bnd.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "platform/winprofile.h"
#include "ChgTZMMR.h"
#include "Ctrl_Bnd.h"
#include "TiffBridge.h"
#include "cCom.h"
#include "PrintErr.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winspool.h"
#include "pgs_page.h"
#include "rm_env.h"

// The TIFF libraries are loaded from the build folder. Each stays pinned by
// one load of the test's own after its first use: under the sanitizers a
// fresh load costs most of a second. The bridge's own loads and frees are
// counted per library.
namespace {
std::map<std::string, int> g_outstanding;
std::map<HMODULE, std::string> g_names;
}  // namespace

extern "C" HMODULE __real__Z21DrawDdd_LoadDriverDllPKDs(const WCHAR* name);
extern "C" HMODULE __wrap__Z21DrawDdd_LoadDriverDllPKDs(const WCHAR* name) {
  const std::u16string n = name ? name : u"";
  for (const char* lib : {"peltifffile", "peltiffedit", "pelmultitiff"}) {
    const std::string want = std::string(lib) + ".dll";
    if (n != std::u16string(want.begin(), want.end())) continue;
    const std::string path = std::string(PEL_TIFFAPI_DIR) + "/" + lib + ".so";
    HMODULE h = LoadLibraryA(path.c_str());
    if (h && !g_names.count(h)) LoadLibraryA(path.c_str());  // the pin
    if (h) {
      g_names[h] = lib;
      ++g_outstanding[lib];
    }
    return h;
  }
  return __real__Z21DrawDdd_LoadDriverDllPKDs(name);
}

extern "C" BOOL __real__Z11FreeLibraryP15PelModuleHandle(HMODULE module);
extern "C" BOOL __wrap__Z11FreeLibraryP15PelModuleHandle(HMODULE module) {
  const auto it = g_names.find(module);
  if (it != g_names.end()) --g_outstanding[it->second];
  return __real__Z11FreeLibraryP15PelModuleHandle(module);
}

namespace {

namespace fs = std::filesystem;

// A 1-bit picture, one byte a pixel.
struct Bitmap {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> px;
  Bitmap() = default;
  Bitmap(uint32_t w, uint32_t h) : width(w), height(h), px(size_t{w} * h) {}
  int at(uint32_t x, uint32_t y) const { return px[size_t{y} * width + x]; }
  void set(uint32_t x, uint32_t y) { px[size_t{y} * width + x] = 1; }
  bool operator==(const Bitmap& o) const { return width == o.width && height == o.height && px == o.px; }
};

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// Pages of a TIFF, expanded by tiffcp -c none and read with libtiff (1 = ink).
std::vector<Bitmap> read_pages(const std::string& tiff) {
  std::vector<Bitmap> pages;
  const std::string plain = tiff + ".plain.tif";
  if (run("tiffcp -c none '" + tiff + "' '" + plain + "'").find("rror") != std::string::npos) {
    unlink(plain.c_str());
    return pages;
  }
  TIFF* t = TIFFOpen(plain.c_str(), "r");
  if (!t) {
    unlink(plain.c_str());
    return pages;
  }
  do {
    uint32_t w = 0, h = 0;
    uint16_t photometric = 0, compression = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_NONE);
    Bitmap b(w, h);
    std::vector<uint8_t> line(TIFFScanlineSize(t));
    for (uint32_t y = 0; y < h; ++y) {
      TIFFReadScanline(t, line.data(), y);
      for (uint32_t x = 0; x < w; ++x) {
        int bit = (line[x / 8] >> (7 - x % 8)) & 1;
        if (photometric == PHOTOMETRIC_MINISBLACK) bit ^= 1;
        if (bit) b.set(x, y);
      }
    }
    pages.push_back(std::move(b));
  } while (TIFFReadDirectory(t));
  TIFFClose(t);
  unlink(plain.c_str());
  return pages;
}

// tiffinfo -D of every page: 1 bit, Group 4, the resolution.
void expect_g4_pages(const std::string& tiff, size_t pages, uint32_t width, int dpi) {
  const std::string info = run("tiffinfo -D '" + tiff + "'");
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  size_t count = 0;
  for (size_t at = 0; (at = info.find("CCITT Group 4", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, pages) << info;
  EXPECT_NE(info.find("Image Width: " + std::to_string(width)), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: " + std::to_string(dpi) + ", " + std::to_string(dpi)), std::string::npos) << info;
}

// tiffinfo's Image Width and Image Length of a one-page TIFF; 0, 0 when it
// names none.
std::pair<uint32_t, uint32_t> tiffinfo_size(const std::string& tiff) {
  const std::string info = run("tiffinfo '" + tiff + "'");
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  unsigned w = 0, h = 0;
  const size_t at = info.find("Image Width:");
  if (at == std::string::npos || std::sscanf(info.c_str() + at, "Image Width: %u Image Length: %u", &w, &h) != 2)
    return {0, 0};
  return {w, h};
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().string());
  return names;
}

// Band control as far as the bridge sees it: bands of 16 lines, one or two
// planes of a page 64 pixels wide.
class Job {
 public:
  static constexpr uint32_t kWidth = 64, kBand = 16;

  Job(bool tzmmr, uint32_t bands, bool two = false) : tzmmr_(tzmmr), two_(two || tzmmr), bands_(bands) {
    char folder[MAX_PATH + 1] = {};
    EXPECT_TRUE(cCom_GetTempFolder(folder));
    work_ = folder;
    r_.dpi = r_.sourceDpi = 300;
    r_.xScale = r_.yScale = 1000;
    r_.pageWidth = r_.outputWidth = kWidth;
    r_.pageHeight = r_.outputHeight = bands * kBand;
    r_.bandWidth = kWidth;
    r_.bandHeight = kBand;
    r_.bandRight = kWidth;
    r_.bytesPerLine = kWidth / 8;
    r_.bandBufferSize = r_.bytesPerLine * kBand;
    r_.planeMode = two_ ? 1 : 0;
    for (int i = 0; i < (two_ ? 2 : 1); ++i) {
      planes_[i].reset(new uint8_t[r_.bandBufferSize]());
      r_.planeBits[i] = planes_[i].get();
    }
  }
  ~Job() {
    TiffBridge_FreeLists(&r_);
  }
  TIFFPAGEINFO& record() { return r_; }
  const std::string& work() const { return work_; }
  void setOutput(JOBOUTSTATE* out) { out_ = out; }

  // One page: `ink[plane]` is the page's picture (empty bands are skipped as
  // band control skips them). Answers the bridge's results ORed.
  int page(const Bitmap* ink0, const Bitmap* ink1 = nullptr) {
    ++pageNumber_;
    r_.pageNumber = static_cast<int16_t>(pageNumber_);
    r_.pendingWhiteLines = 0;
    r_.pageReady = 0;
    int rc = 0;
    for (uint32_t band = 0; band < bands_; ++band) {
      r_.bandIndex = band + 1;
      r_.bandTop = static_cast<int32_t>(band * kBand);
      r_.bandBottom = r_.bandTop + kBand - 1;
      bool inked = false;
      for (int plane = 0; plane < (two_ ? 2 : 1); ++plane) {
        const Bitmap* ink = plane ? ink1 : ink0;
        std::memset(planes_[plane].get(), 0, r_.bandBufferSize);
        for (uint32_t y = 0; ink && y < kBand; ++y)
          for (uint32_t x = 0; x < kWidth; ++x)
            if (ink->at(x, band * kBand + y)) {
              planes_[plane][y * r_.bytesPerLine + x / 8] |= uint8_t(0x80 >> (x % 8));
              inked = true;
            }
      }
      if (!inked) {
        r_.pendingWhiteLines += kBand;
        continue;
      }
      rc |= step(0);
      r_.pendingWhiteLines = 0;
    }
    // The white after the last inked band reaches the page end, as band
    // control hands it over.
    rc |= step(1);
    return rc;
  }
  int end() { return step(2); }

 private:
  int step(int16_t call) {
    r_.callType = call;
    if (tzmmr_) {
      const int a = ChgTzmmr_Run(&r_, out_);
      if (out_ && out_->saveToFile) return a == 1 ? 0 : -1;
      const int b = ChgTzmmr_AppendToContainer(&r_, container_);
      return (a == 1 && b == 1) ? 0 : -1;
    }
    const int a = ChgTiff_Run(&r_);
    const int b = ChgTiff_AppendToMultiPage(&r_);
    return a | b;
  }

  bool tzmmr_, two_;
  uint32_t bands_;
  int pageNumber_ = 0;
  TIFFPAGEINFO r_{};
  std::unique_ptr<uint8_t[]> planes_[2];
  std::string work_;
  JOBOUTSTATE* out_ = nullptr;
  char container_[TIFFAPI_PATH_MAX] = {};
};

Bitmap blocks(uint32_t w, uint32_t h, int seed) {
  Bitmap b(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if (((x / 4 + y / 3 + seed) % 3) == 0) b.set(x, y);
  return b;
}

TEST(TiffBridge, MultiPageFileHoldsEveryPageAsDrawn) {
  RmEnv env;
  Job job(false, 3);
  const Bitmap full = blocks(64, 48, 0);
  Bitmap lower(64, 48);  // first band empty: its lines go on the first written band
  for (uint32_t y = 20; y < 48; ++y)
    for (uint32_t x = 8; x < 40; ++x) lower.set(x, y);
  Bitmap edges(64, 48);  // one-pixel lines on the last and first rows of bands
  for (uint32_t x = 0; x < 64; ++x) {
    edges.set(x, 15);
    edges.set(x, 16);
    edges.set(x, 47);
  }
  EXPECT_EQ(job.page(&full), 0);
  EXPECT_EQ(job.page(&lower), 0);
  EXPECT_EQ(job.page(nullptr), 0);  // blank
  EXPECT_EQ(job.page(&edges), 0);
  EXPECT_EQ(job.end(), 0);
  const TIFFPAGEINFO& r = job.record();
  ASSERT_EQ(r.pageReady, 1);
  const std::string out = r.pageTiff;
  expect_g4_pages(out, 4, 64, 300);
  const std::vector<Bitmap> pages = read_pages(out);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_TRUE(pages[0] == full);
  EXPECT_TRUE(pages[1] == lower);
  EXPECT_TRUE(pages[2] == Bitmap(64, 48));  // white at full size
  EXPECT_TRUE(pages[3] == edges);
  // Only the job's own output is left in the work folder.
  const auto left = files_in(job.work());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(fs::path(left[0]), fs::path(out));
  EXPECT_EQ(r.multiPageOpen, 0);
  EXPECT_EQ(r.multiPageModule, nullptr);
}

TEST(TiffBridge, LibrariesLiveForOneCallExceptTheMultiPageOutput) {
  RmEnv env;
  Job job(false, 2);
  const Bitmap a = blocks(64, 32, 1);
  EXPECT_EQ(job.page(&a), 0);
  EXPECT_EQ(g_outstanding["peltifffile"], 0);
  EXPECT_EQ(g_outstanding["pelmultitiff"], 1);
  EXPECT_EQ(job.end(), 0);
  EXPECT_EQ(g_outstanding["pelmultitiff"], 0);
  EXPECT_EQ(g_outstanding["peltifffile"], 0);
  fs::remove(job.record().pageTiff);
}

TEST(TiffBridge, RefusedPageIsSkippedAndTheOthersDelivered) {
  RmEnv env;
  Job job(false, 1);
  const Bitmap a = blocks(64, 16, 1), c = blocks(64, 16, 2);
  PrintErr_Reset();
  EXPECT_EQ(job.page(&a), 0);
  // The second page's file is not a TIFF: the library refuses it.
  TIFFPAGEINFO& r = job.record();
  const std::string bad = job.work() + "/broken.tif";
  std::ofstream(bad) << "not a tiff";
  std::strcpy(r.pageTiff, bad.c_str());
  r.pageReady = 1;
  r.callType = 1;
  EXPECT_EQ(ChgTiff_AppendToMultiPage(&r), -1);
  EXPECT_EQ(r.multiPageOpen, 1);
  EXPECT_FALSE(fs::exists(bad));
  EXPECT_EQ(job.page(&c), 0);
  EXPECT_EQ(job.end(), 0);
  const std::vector<Bitmap> pages = read_pages(r.pageTiff);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0] == a);
  EXPECT_TRUE(pages[1] == c);
  fs::remove(r.pageTiff);
}

TEST(TiffBridge, NupSheets) {
  struct Case {
    uint16_t mode;
    int pages;
    size_t sheets;
  } cases[] = {{1, 3, 2}, {2, 6, 2}, {3, 4, 1}, {4, 9, 2}};
  for (const Case& c : cases) {
    RmEnv env;
    TiffBridge_SetNupOrder(0);
    Job job(false, 2);
    TIFFPAGEINFO& r = job.record();
    r.nupMode = c.mode;
    // Portrait pages on a landscape sheet are turned a quarter for 4-up.
    for (int i = 0; i < c.pages; ++i) {
      const Bitmap b = blocks(64, 32, i);
      EXPECT_EQ(job.page(&b), 0) << c.mode << " page " << i;
    }
    EXPECT_EQ(job.end(), 0);
    const std::vector<Bitmap> sheets = read_pages(r.pageTiff);
    EXPECT_EQ(sheets.size(), c.sheets) << c.mode;
    for (const Bitmap& s : sheets) {
      const bool turned = c.mode == 1 || c.mode == 4;
      EXPECT_EQ(s.width, turned ? 32u : 64u) << c.mode;
      EXPECT_EQ(s.height, turned ? 64u : 32u) << c.mode;
      int inked = 0;
      for (uint8_t v : s.px) inked += v;
      EXPECT_GT(inked, 0);
    }
    const auto left = files_in(job.work());
    EXPECT_EQ(left.size(), 1u) << c.mode;
    EXPECT_EQ(r.nupPageCount, 0);
  }
}

// The cell (row-major) of each page of a sheet by the page order of item
// 264: reading order unless the order asks for columns first (4), rows
// from the right (5), columns from the right (6) or, on two-up, the
// reversed pair (2). Two- and eight-up sheets are turned: 1 x 2 and 2 x 4.
TEST(TiffBridge, NupCellsInThePageOrder) {
  struct Case {
    uint16_t mode;
    int16_t landscape;
    int order;
    std::vector<int> cells;
  } cases[] = {
      {1, 0, 0, {0, 1}},
      {1, 0, 2, {1, 0}},
      {1, 1, 0, {0, 1}},
      {2, 0, 3, {0, 1, 2, 3}},
      {3, 0, 0, {0, 1, 2, 3}},
      {3, 0, 4, {0, 2, 1, 3}},
      {3, 0, 5, {1, 0, 3, 2}},
      {3, 0, 6, {1, 3, 0, 2}},
      {4, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
      {4, 0, 4, {0, 4, 1, 5, 2, 6, 3, 7}},
      {4, 0, 5, {3, 2, 1, 0, 7, 6, 5, 4}},
      {4, 0, 6, {3, 7, 2, 6, 1, 5, 0, 4}},
      {4, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    TIFFPAGEINFO r{};
    r.nupMode = c.mode;
    r.landscape = c.landscape;
    TiffBridge_SetNupOrder(c.order);
    std::vector<int> got;
    for (size_t k = 0; k < c.cells.size(); ++k) got.push_back(TiffBridge_NupCell(&r, static_cast<int>(k)));
    EXPECT_EQ(got, c.cells) << "mode " << c.mode << " order " << c.order;
    EXPECT_EQ(TiffBridge_NupCell(&r, static_cast<int>(c.cells.size())), -1);
  }
  TiffBridge_SetNupOrder(0);
}

TEST(TiffBridge, NupRotationRule) {
  struct Case {
    uint32_t outW, outH, pageW, pageH;
    int angle;
  } cases[] = {{100, 50, 20, 40, 90}, {50, 100, 40, 20, 270}, {100, 50, 40, 20, 0}, {50, 100, 20, 40, 0}, {50, 50, 20, 40, 0}};
  for (const Case& c : cases) {
    TIFFPAGEINFO r{};
    r.outputWidth = c.outW;
    r.outputHeight = c.outH;
    r.pageWidth = c.pageW;
    r.pageHeight = c.pageH;
    EXPECT_EQ(TiffBridge_NupAngle(&r), c.angle);
  }
  // Every page takes the first page's orientation and output size.
  TIFFPAGEINFO r{};
  r.pageNumber = 1;
  r.bandIndex = 1;
  r.landscape = 1;
  r.outputWidth = 70;
  r.outputHeight = 50;
  TiffBridge_KeepFirstPageGeometry(&r);
  r.pageNumber = 2;
  r.landscape = 0;
  r.outputWidth = 50;
  r.outputHeight = 70;
  TiffBridge_KeepFirstPageGeometry(&r);
  EXPECT_EQ(r.landscape, 1);
  EXPECT_EQ(r.outputWidth, 70u);
}

// The planes of a TZMMR container, each decoded from its MMR segments by the
// shared page reader; a plane the container leaves out is white.
bool container_pages(const std::string& path, const std::string& scratch, Bitmap* black, Bitmap* color) {
  Page pages[2];
  if (!PgsReadTzmmrPage(path, scratch, &pages[0], &pages[1])) return false;
  Bitmap* out[2] = {black, color};
  for (int i = 0; i < 2; ++i) {
    *out[i] = Bitmap(uint32_t(pages[i].width), uint32_t(pages[i].height));
    out[i]->px.assign(pages[i].ink.begin(), pages[i].ink.end());
  }
  return true;
}

// The white after a page's last inked band reaches the page end and goes at
// the page's foot: pages of one, three and five bands inked down to the end
// of their first, middle or last band keep their length, on both paths.
TEST(TiffBridge, WhiteFootKeepsThePageLength) {
  for (const bool tzmmr : {false, true})
    for (const uint32_t bands : {1u, 3u, 5u})
      for (const uint32_t inkEnd : {0u, bands / 2, bands - 1}) {
        SCOPED_TRACE(std::string(tzmmr ? "TZMMR, " : "TIFF, ") + std::to_string(bands) + " bands, ink ending in band " +
                     std::to_string(inkEnd));
        RmEnv env;
        Job job(tzmmr, bands);
        const uint32_t height = bands * Job::kBand;
        Bitmap drawn(Job::kWidth, height);
        for (uint32_t y = 0; y < (inkEnd + 1) * Job::kBand; y += 5) drawn.set((y * 3) % Job::kWidth, y);
        drawn.set(Job::kWidth - 1, (inkEnd + 1) * Job::kBand - 1);
        EXPECT_EQ(tzmmr ? job.page(&drawn, &drawn) : job.page(&drawn), 0);
        EXPECT_EQ(job.end(), 0);
        const TIFFPAGEINFO& r = job.record();
        ASSERT_EQ(r.pageReady, 1);
        if (tzmmr) {
          Bitmap planes[2];
          ASSERT_TRUE(container_pages(r.pageTiff, job.work(), &planes[0], &planes[1]));
          EXPECT_TRUE(planes[0] == drawn);
          EXPECT_TRUE(planes[1] == drawn);
        } else {
          expect_g4_pages(r.pageTiff, 1, Job::kWidth, 300);
          EXPECT_EQ(tiffinfo_size(r.pageTiff), std::make_pair(Job::kWidth, height));
          const std::vector<Bitmap> pages = read_pages(r.pageTiff);
          ASSERT_EQ(pages.size(), 1u);
          EXPECT_TRUE(pages[0] == drawn);
        }
        // Only the job's output is left: the foot's band files went with the stacking.
        EXPECT_EQ(files_in(job.work()).size(), 1u);
        fs::remove(r.pageTiff);
      }
}

TEST(TzmmrBridge, ContainerSegmentsDecodeToBothPlanes) {
  RmEnv env;
  Job job(true, 2);
  const Bitmap black = blocks(64, 32, 0), red = blocks(64, 32, 1);
  EXPECT_EQ(job.page(&black, &red), 0);
  EXPECT_EQ(job.end(), 0);
  const TIFFPAGEINFO& r = job.record();
  ASSERT_EQ(r.pageReady, 1);
  Bitmap planes[2];
  ASSERT_TRUE(container_pages(r.pageTiff, job.work(), &planes[0], &planes[1]));
  EXPECT_TRUE(planes[0] == black);
  EXPECT_TRUE(planes[1] == red);
  const auto left = files_in(job.work());
  EXPECT_EQ(left.size(), 1u);
}

TEST(TzmmrBridge, BlankPageIsWhiteAtFullSize) {
  RmEnv env;
  Job job(true, 2);
  EXPECT_EQ(job.page(nullptr, nullptr), 0);
  EXPECT_EQ(job.end(), 0);
  Bitmap planes[2];
  ASSERT_TRUE(container_pages(job.record().pageTiff, job.work(), &planes[0], &planes[1]));
  EXPECT_TRUE(planes[0] == Bitmap(64, 32));
  EXPECT_TRUE(planes[1] == Bitmap(64, 32));
  EXPECT_EQ(files_in(job.work()).size(), 1u);
}

// Four-up on the two-plane path: three pages on the last sheet, in reading
// order, the fourth cell white. Each page is a bar of its own, two pixels
// to a step, so that halving keeps it exact.
TEST(TzmmrBridge, PartFilledFourUpSheetInReadingOrder) {
  RmEnv env;
  TiffBridge_SetNupOrder(0);
  Job job(true, 2);
  job.record().nupMode = 3;
  auto bar = [](uint32_t w, uint32_t h, uint32_t x0, uint32_t width) {
    Bitmap b(w, h);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = x0; x < x0 + width; ++x) b.set(x, y);
    return b;
  };
  for (uint32_t k = 0; k < 3; ++k) {
    const Bitmap page = bar(64, 32, 16 * k, 8);
    EXPECT_EQ(job.page(&page, nullptr), 0) << k;
  }
  EXPECT_EQ(job.end(), 0);
  Bitmap planes[2];
  ASSERT_TRUE(container_pages(job.record().pageTiff, job.work(), &planes[0], &planes[1]));
  Bitmap want(64, 32);
  const uint32_t cellX[3] = {0, 32, 0}, cellY[3] = {0, 0, 16};
  for (uint32_t k = 0; k < 3; ++k)
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 8 * k; x < 8 * k + 4; ++x) want.set(cellX[k] + x, cellY[k] + y);
  EXPECT_TRUE(planes[0] == want);
  EXPECT_TRUE(planes[1] == Bitmap(64, 32));
  EXPECT_EQ(job.record().nupPageCount, 0);
}

class ModePrinter {
 public:
  explicit ModePrinter(const std::string& root, DWORD mode) {
    const std::string src = root + "/../driver-src";
    fs::create_directories(src);
    for (const char* f : {"pelrender.so", "pelui.so", "model.ddd"}) std::ofstream(src + "/" + f) << f;
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrender.so";
    d.data_file = "model.ddd";
    d.config_file = "pelui.so";
    std::string error;
    bool ok = pel::SpoolStore::add_driver(d, src, &error);
    pel::SpoolPrinter p;
    p.name = "Plotter A";
    p.driver = "PEL Wide";
    p.port = "FILE:";
    ok = ok && pel::SpoolStore::add_printer(p, &error);
    ok = ok && OpenPrinterW(const_cast<WCHAR*>(u"Plotter A"), &handle_, nullptr);
    ok = ok && SetPrinterDataW(handle_, const_cast<WCHAR*>(u"MODE"), REG_DWORD, reinterpret_cast<LPBYTE>(&mode), 4) ==
                   ERROR_SUCCESS;
    ok_ = ok;
  }
  ~ModePrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  bool ok() const { return ok_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  bool ok_ = false;
};

TEST(TzmmrBridge, SaveToFileKeepsThePlaneFiles) {
  RmEnv env;
  ModePrinter printer(env.outside(), 1);
  ASSERT_TRUE(printer.ok());
  const std::string outDir = env.outside() + "/../out";
  fs::create_directories(outDir);
  JOBOUTSTATE out{};
  out.printer = printer.handle();
  out.saveToFile = 1;
  std::snprintf(out.outputPath, sizeof out.outputPath, "%s/job.bin", outDir.c_str());
  Job job(true, 1);
  job.setOutput(&out);
  const Bitmap black = blocks(64, 16, 0), red = blocks(64, 16, 2);
  EXPECT_EQ(job.page(&black, &red), 0);
  const std::vector<Bitmap> m = read_pages(outDir + "/job_M0001.tif");
  const std::vector<Bitmap> c = read_pages(outDir + "/job_C0001.tif");
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(m[0] == black);
  EXPECT_TRUE(c[0] == red);
  fs::remove(job.record().pageTiff);
}

TEST(TzmmrBridge, AppendFileCopiesInPieces) {
  RmEnv env;
  char folder[MAX_PATH + 1] = {};
  ASSERT_TRUE(cCom_GetTempFolder(folder));
  const std::string a = std::string(folder) + "/a", b = std::string(folder) + "/b";
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  std::ofstream(a) << "head:";
  std::ofstream(b) << big;
  EXPECT_TRUE(ChgTzmmr_AppendFile(a.c_str(), b.c_str()));
  std::ifstream in(a);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "head:" + big);
  EXPECT_FALSE(ChgTzmmr_AppendFile(a.c_str(), (b + "-missing").c_str()));
}

// A job that ends without its job-end step drops the output it collected:
// the multi-page file and its library, or the TZMMR container.
TEST(TiffBridge, DiscardedOutputLeavesNothing) {
  RmEnv env;
  {
    Job job(false, 1);
    const Bitmap ink = blocks(64, 16, 1);
    ASSERT_EQ(job.page(&ink), 0);
    TIFFPAGEINFO& r = job.record();
    ASSERT_EQ(r.multiPageOpen, 1);
    ChgTiff_DiscardMultiPage(&r);
    EXPECT_EQ(r.multiPageOpen, 0);
    EXPECT_EQ(r.multiPageModule, nullptr);
    EXPECT_EQ(g_outstanding["pelmultitiff"], 0);
    EXPECT_TRUE(files_in(job.work()).empty());
  }
  TIFFPAGEINFO r{};
  char container[TIFFAPI_PATH_MAX] = {};
  ASSERT_EQ(ChgTzmmr_AppendToContainer(&r, container), 1);
  ASSERT_TRUE(fs::exists(container));
  ChgTzmmr_DiscardContainer(&r, container);
  EXPECT_EQ(r.multiPageOpen, 0);
  EXPECT_EQ(container[0], '\0');
  char folder[MAX_PATH + 1] = {};
  ASSERT_TRUE(cCom_GetTempFolder(folder));
  EXPECT_TRUE(files_in(folder).empty());
}

// ------------------------------------------------- whole jobs through the entries

// A span of ink in page pixels, of a colour (black unless given).
struct Span {
  LONG x, y, w;
  BYTE r = 0, g = 0, b = 0;
};

// A job on a device without a PJL header, driven as the engine drives it;
// between DrvStartBanding and DrvNextBand the test draws as the drawing
// layer does: every span the band reaches, down to and including the line
// at bandBottom.
class EngineJob {
 public:
  explicit EngineJob(const std::vector<std::pair<WORD, uint64_t>>& items = {}) {
    if (!printer_.ok()) return;
    // Two-plane output reduces colours with the library beside the driver.
    const std::string mono = printer_.data().dir() + "/pelmono.so";
    if (!fs::exists(mono) && symlink((std::string(PEL_TIFFAPI_DIR) + "/pelmono.so").c_str(), mono.c_str()) != 0) return;
    dm_ = printer_.defaultDevmode();
    auto* d = reinterpret_cast<DEVMODEW*>(dm_.data());
    d->dmPrintQuality = d->dmYResolution = 300;
    set(1343, 1);  // the user's band limit
    for (const auto& [id, value] : items) set(id, value);
    char folder[MAX_PATH + 1] = {};
    WCHAR ini[MAX_PATH + 20] = {};
    if (!cCom_GetTempFolder(folder) || !cCom_GetIniPath(ini)) return;
    // 255 rows a band: the band height becomes 256.
    WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", u"255", ini);
    enabled_ = std::make_unique<Enabled>(printer_, dm_);
    pdev_ = enabled_->pdev;
    // The fixture's model data names no default for the orientation, the
    // sides and the pages per sheet: the record holds 0, which the job
    // control refuses.
    // Nor for the scales (per mille).
    const std::pair<WORD, uint64_t> fills[] = {{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}};
    if (pdev_)
      for (const auto& [id, value] : fills)
        if (CdmDdm_GetItemInt(&pdev_->settings, pdev_->printerData, id) == 0)
          set(id, value, &pdev_->settings, pdev_->printerData);
    so_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  }
  PDEV* pdev() const { return pdev_; }
  HANDLE printer() const { return printer_.handle(); }
  // A setting or printer-data item on the enabled record.
  void setItem(WORD id, uint64_t value) { set(id, value, &pdev_->settings, pdev_->printerData); }
  void setText(WORD id, const std::string& text) {
    std::u16string wide;
    ASSERT_TRUE(pel::utf8_to_utf16(text, wide));
    const void* cell = wide.c_str();
    ASSERT_EQ(TzDM_SetItem(id, &pdev_->settings, pdev_->printerData, 6, INT(2 * (wide.size() + 1)), &cell), 0) << id;
  }
  // The output channel is spooled to a FILE: port writing port().
  bool start(std::u16string doc = u"Job") {
    std::u16string out;
    pel::utf8_to_utf16(port(), out);
    DOC_INFO_1W info{doc.data(), out.data(), const_cast<WCHAR*>(u"RAW")};
    return pdev_ && StartDocPrinterW(printer_.handle(), 1, reinterpret_cast<LPBYTE>(&info)) &&
           DrvStartDoc(&so_, doc.data(), 5);
  }
  // One page; the heights of its bands in *bands.
  bool page(const std::vector<Span>& spans, std::vector<uint32_t>* bands = nullptr) {
    if (!DrvStartPage(&so_)) return false;
    POINTL pt{};
    if (!DrvStartBanding(&so_, &pt)) return false;
    for (int n = 0; n < 1000 && !(pt.x == -1 && pt.y == -1); ++n) {
      JOBDATA* jd = pdev_->jobData;
      const TIFFPAGEINFO& pi = jd->pageInfo;
      if (bands) bands->push_back(pi.bandHeight);
      for (const Span& s : spans)
        if (s.y >= pi.bandTop && s.y <= static_cast<LONG>(pi.bandBottom)) {
          CmdBnd_SetSolidColor(jd, s.r, s.g, s.b);
          CmdBnd_FillSpan(jd, s.x, s.y - pi.bandTop, s.w);
        }
      if (!DrvNextBand(&so_, &pt)) return false;
    }
    return DrvSendPage(&so_) == TRUE;
  }
  bool end(FLONG flags = 0) {
    const bool ended = DrvEndDoc(&so_, flags) == TRUE;
    return EndDocPrinter(printer_.handle()) && ended;
  }
  std::string port() const { return work() + "/../job.prn"; }
  // The page the band control lays out: the printable area in whole tenths
  // of a millimetre at 300 dpi, its width rounded down to 8.
  void pageSize(uint32_t* width, uint32_t* height) const {
    const FORMGEOMETRY& f = pdev_->logicalForm;
    auto pixels = [](LONG tenths) { return uint32_t((int64_t(tenths) * 300 + 127) / 254); };
    *width = pixels(JCTL_FormToTenthMm(f.imageableRight - f.imageableLeft)) / 8 * 8;
    *height = pixels(JCTL_FormToTenthMm(f.imageableBottom - f.imageableTop));
  }
  std::string work() const {
    char folder[MAX_PATH + 1] = {};
    return cCom_GetTempFolder(folder) ? folder : "";
  }

 private:
  void set(WORD id, uint64_t value, void* settings = nullptr, void* printerData = nullptr) {
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
    ASSERT_EQ(CdmDdm_SetItemTyped(settings ? settings : dm_.data(), printerData, id,
                                  row->presented ? row->presented : row->type, value),
              0)
        << id;
  }
  DrvPrinter printer_{"Job printer"};
  std::vector<BYTE> dm_;
  std::unique_ptr<Enabled> enabled_;
  PDEV* pdev_ = nullptr;
  SURFOBJ so_{};
};

Bitmap picture(uint32_t w, uint32_t h, const std::vector<Span>& spans) {
  Bitmap b(w, h);
  for (const Span& s : spans)
    for (LONG x = s.x; x < s.x + s.w; ++x) b.set(static_cast<uint32_t>(x), static_cast<uint32_t>(s.y));
  return b;
}

// The spans drawn at 300 dpi as the two-plane output scales them to its
// resolution: every inked row lies within a row of a span's scaled row and
// holds about the span's scaled width from its scaled left end; every span
// left ink.
bool scaled_as_drawn(const Bitmap& page, const std::vector<Span>& spans, double scale) {
  std::vector<bool> seen(spans.size());
  for (uint32_t y = 0; y < page.height; ++y) {
    int n = 0, first = -1;
    for (uint32_t x = 0; x < page.width; ++x)
      if (page.at(x, y)) {
        if (first < 0) first = int(x);
        ++n;
      }
    if (!n) continue;
    bool placed = false;
    for (size_t i = 0; i < spans.size(); ++i) {
      const Span& s = spans[i];
      if (std::abs(int(y) - int(s.y * scale)) > 1) continue;
      placed = std::abs(first - int(s.x * scale)) <= 1 && std::abs(n - int(s.w * scale)) <= 2;
      seen[i] = seen[i] || placed;
      if (placed) break;
    }
    if (!placed) return false;
  }
  return std::find(seen.begin(), seen.end(), false) == seen.end();
}

// Files of the work folder other than the shared settings file.
std::vector<std::string> job_files(const std::string& work) {
  std::vector<std::string> left;
  for (const std::string& f : files_in(work))
    if (fs::path(f).filename() != "Vellgdi.ini") left.push_back(f);
  return left;
}

// What the port got; the job leaves nothing in the work folder.
std::string job_output(const std::string& work) {
  EXPECT_TRUE(job_files(work).empty());
  return work + "/../job.prn";
}

TEST(WholeJob, PagesAsDrawnOnePerDocumentPage) {
  EngineJob job;
  ASSERT_NE(job.pdev(), nullptr);
  ASSERT_TRUE(job.start());
  uint32_t width = 0, height = 0;
  job.pageSize(&width, &height);
  ASSERT_GT(height, 3 * 256u);
  // Blocks all down the page, up to its right edge and last row.
  std::vector<Span> blocks;
  for (LONG y = 0; y < LONG(height); ++y)
    if ((y / 37) % 2 == 0) blocks.push_back({LONG((y * 7) % 64), y, 40 + LONG(y % 5)});
  blocks.push_back({LONG(width) - 9, LONG(height) - 1, 9});
  // One-pixel lines on the last and first rows of bands.
  std::vector<Span> edges;
  for (LONG top = 256; top < LONG(height); top += 256) {
    edges.push_back({8, top - 1, LONG(width) - 16});
    edges.push_back({16, top, LONG(width) - 32});
  }
  edges.push_back({0, LONG(height) - 1, LONG(width)});
  std::vector<uint32_t> bands;
  ASSERT_TRUE(job.page(blocks, &bands));
  ASSERT_TRUE(job.page(edges));
  ASSERT_TRUE(job.page({}));
  EXPECT_EQ(bands.size(), size_t((height + 255) / 256));
  EXPECT_EQ(bands.front(), 256u);
  ASSERT_TRUE(job.end());
  const std::string out = job_output(job.work());
  expect_g4_pages(out, 3, width, 300);
  const std::vector<Bitmap> pages = read_pages(out);
  ASSERT_EQ(pages.size(), 3u);
  for (const Bitmap& page : pages) {
    EXPECT_EQ(page.width, width);
    EXPECT_EQ(page.height, height);
  }
  EXPECT_TRUE(pages[0] == picture(width, height, blocks));
  EXPECT_TRUE(pages[1] == picture(width, height, edges));
  EXPECT_TRUE(pages[2] == Bitmap(width, height));  // blank: white at full size
  fs::remove(out);
}

// A page keeps its length whatever the band height and wherever its ink
// ends: the white after its last inked band is its foot, not cut, both when
// the length is the document's and when a page length is set. The page is
// the fixture's cut sheet (3402 lines), which the clip rule leaves whole, in
// bands of 256 lines (the last of 74), of 1008 (the last of 378) or whole.
// Each job prints a page inked in its first band only, one in a middle band
// only, one inked down to its last line, and a blank one.
TEST(WholeJob, PageKeepsItsLengthWhateverTheBand) {
  struct Case {
    bool pageLength;
    const char16_t* bandHi;  // 0: the computed height
  };
  const Case cases[] = {{false, u"255"}, {false, u"1000"}, {false, u"0"}, {true, u"255"}};
  for (const auto& [pageLength, bandHi] : cases) {
    const std::string hi(bandHi, bandHi + std::char_traits<char16_t>::length(bandHi));
    SCOPED_TRACE(std::string(pageLength ? "page length set" : "as the document") + ", BAND_HI " + hi);
    const std::vector<std::pair<WORD, uint64_t>> items = {
        pageLength ? std::pair<WORD, uint64_t>{373, 100} : std::pair<WORD, uint64_t>{1285, 1}};
    EngineJob job(items);
    ASSERT_NE(job.pdev(), nullptr);
    WCHAR ini[MAX_PATH + 20] = {};
    ASSERT_TRUE(cCom_GetIniPath(ini));
    WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", bandHi, ini);
    ASSERT_TRUE(job.start());
    uint32_t width = 0, height = 0;
    job.pageSize(&width, &height);
    std::vector<uint32_t> bands;
    const std::vector<Span> first = {{0, 0, 64}, {100, 5, 30}};
    ASSERT_TRUE(job.page(first, &bands));
    ASSERT_FALSE(bands.empty());
    const LONG band = LONG(bands.front()), count = LONG(bands.size());
    EXPECT_EQ(count, hi == "0" ? 1 : (LONG(height) + band - 1) / band);
    const std::vector<Span> middle = {{8, count / 2 * band + band / 2, 40}};
    const std::vector<Span> last = {{16, LONG(height) / 3, 24}, {0, LONG(height) - 1, LONG(width)}};
    ASSERT_TRUE(job.page(middle));
    ASSERT_TRUE(job.page(last));
    ASSERT_TRUE(job.page({}));
    ASSERT_TRUE(job.end());
    const std::string out = job_output(job.work());
    expect_g4_pages(out, 4, width, 300);
    for (int n = 0; n < 4; ++n) {
      const std::string one = out + "." + std::to_string(n) + ".tif";
      ASSERT_EQ(run("tiffcp '" + out + "," + std::to_string(n) + "' '" + one + "'"), "");
      EXPECT_EQ(tiffinfo_size(one), std::make_pair(width, height)) << "page " << n + 1;
      fs::remove(one);
    }
    const std::vector<Bitmap> pages = read_pages(out);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(pages[0] == picture(width, height, first));
    EXPECT_TRUE(pages[1] == picture(width, height, middle));
    EXPECT_TRUE(pages[2] == picture(width, height, last));
    EXPECT_TRUE(pages[3] == Bitmap(width, height));
    fs::remove(out);
  }
}

// An aborted job closes its collected output: no library stays loaded and
// no file is left in the work folder.
TEST(WholeJob, AbortLeavesNoOutput) {
  EngineJob job;
  ASSERT_NE(job.pdev(), nullptr);
  ASSERT_TRUE(job.start());
  ASSERT_TRUE(job.page({{0, 0, 64}}));
  ASSERT_TRUE(job.page({}));
  ASSERT_TRUE(job.end(ED_ABORTDOC));
  EXPECT_EQ(g_outstanding["pelmultitiff"], 0);
  EXPECT_TRUE(job_files(job.work()).empty());
}

// Saved to a file as TZMMR with bit 0 of the printer's "MODE" value: the
// plane files of page 1 are kept beside the target job.ras as job_M0001.tif
// and job_C0001.tif, each as drawn (at the output's 400 dpi); the target is
// the job's container of the same planes and the work folder is left empty.
TEST(WholeJob, SavedTzmmrKeepsThePlaneFilesOfEachPage) {
  // Two planes judged by saturation; save to file, overwriting.
  EngineJob job({{1326, 1}, {1328, 1}, {443, 128}, {1303, 1}});
  ASSERT_NE(job.pdev(), nullptr);
  const std::string out = fs::path(job.work()).parent_path().string() + "/out";
  fs::create_directories(out);
  DWORD mode = 1;
  ASSERT_EQ(SetPrinterDataW(job.printer(), const_cast<WCHAR*>(u"MODE"), REG_DWORD, reinterpret_cast<LPBYTE>(&mode),
                            sizeof mode),
            DWORD(ERROR_SUCCESS));
  job.setItem(4623, 1);
  job.setText(4635, out);
  const std::vector<Span> black = {{0, 0, 64}, {40, 100, 24}}, red = {{8, 10, 80, 255, 0, 0}, {16, 200, 8, 255, 0, 0}};
  std::vector<Span> all = black;
  all.insert(all.end(), red.begin(), red.end());
  ASSERT_TRUE(job.start(u"job.bin"));
  ASSERT_TRUE(job.page(all));
  ASSERT_TRUE(job.end());
  const std::vector<Bitmap> m = read_pages(out + "/job_M0001.tif");
  const std::vector<Bitmap> c = read_pages(out + "/job_C0001.tif");
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(m[0].width, c[0].width);
  EXPECT_EQ(m[0].height, c[0].height);
  EXPECT_EQ(m[0].width, 3178u) << "the printable width at 400 dpi, rounded down to 8";
  EXPECT_TRUE(scaled_as_drawn(m[0], black, 4.0 / 3)) << "black plane";
  EXPECT_TRUE(scaled_as_drawn(c[0], red, 4.0 / 3)) << "colour plane";
  Bitmap planes[2];
  ASSERT_TRUE(container_pages(out + "/job.ras", out, &planes[0], &planes[1]));
  EXPECT_TRUE(planes[0] == m[0]);
  EXPECT_TRUE(planes[1] == c[0]);
  EXPECT_TRUE(job_files(job.work()).empty());
  fs::remove_all(out);
}

// Pages held back for reverse order are replayed on this device without
// sending anything: the delivered job is the one drawn, byte for byte.
TEST(WholeJob, HeldBackPagesDeliverTheJobAsDrawn) {
  const std::vector<std::vector<Span>> drawn = {{{0, 0, 64}}, {{8, 300, 40}}, {{16, 600, 24}}};
  std::vector<std::string> bytes;
  for (const bool reverse : {false, true}) {
    std::vector<std::pair<WORD, uint64_t>> items = {{270, 2}};
    if (reverse) items.push_back({1312, 1});
    EngineJob job(items);
    ASSERT_NE(job.pdev(), nullptr);
    ASSERT_TRUE(job.start());
    EXPECT_EQ(job.pdev()->jobOptions.holdBack, reverse ? 1 : 0);
    for (const std::vector<Span>& page : drawn) ASSERT_TRUE(job.page(page));
    ASSERT_TRUE(job.end());
    const std::string out = job_output(job.work());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(read_pages(out).size(), drawn.size());
    std::ifstream in(out, std::ios::binary);
    bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(out);
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]);
}

}  // namespace
