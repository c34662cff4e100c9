// Pages of a .pgs drawing script (docs/PGS.md) printed through the
// printing-system stand-in by this module's driver, as the bridge to the
// TIFF libraries made them, and the same script as Ghostscript renders its
// PostScript twin.
//
//   PgsPrinter printer;                  // one per test: fresh root, model 7905
//   PgsJob job;                          // 300 dpi, one plane; job.items for more
//   PgsOutput out;
//   std::string error;
//   ASSERT_TRUE(printer.print(script, job, &out, &error)) << error;
//   std::vector<Page> gs;
//   ASSERT_TRUE(printer.ghostscript(script, job, out, &gs, &error)) << error;
//   EXPECT_EQ(pgs_pages::edge_differences(out.pages[0].black, gs[0]), 0);
//
// The engine loads the fixture printer's module, which hands it the entry
// points of this program's copy of the driver (double/drv_forward.cpp): the
// job runs the driver code of pelrender.so with this program's link-time
// hooks, and each page is read with libtiff when the bridge finishes it, so
// the pages do not depend on how the job is delivered afterwards. The TIFF
// libraries come from the build (see tiffbridge_test.cpp).
//
// Page pixels are the printable area's: the twin's pixel (x, y) is the
// page's (x - offsetX, y - offsetY); ghostscript() cuts its pages so.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "JOBDATA.h"
#include "drv_env.h"
#include "pgs_pages.h"
#include "platform/pgs_script.h"
#include "platform/wingdi.h"

using pgs_pages::Box;
using pgs_pages::Page;

struct PgsJob {
  int dpi = 300;
  // Device-mode items (library numbers) set before the device context is
  // made, after the fixture's missing defaults (7, 16, 295, 263, 480 get 1,
  // 1, 1, 1000, 1000). {1326, 1} asks for the two-plane TZMMR output.
  std::vector<std::pair<WORD, uint64_t>> items;
  // Rows a band (item 1343 and the settings file's band height); 0 leaves
  // the band height to the memory probe.
  int bandRows = 0;
  // Where the script's images are read from.
  std::string imageFolder = ".";
};

// One finished page: the black plane and, on two-plane output, the colour
// plane (a plane the container leaves out is white). N-up output gives one
// page per sheet.
struct PgsPage {
  Page black, color;
};

struct PgsOutput {
  std::vector<PgsPage> pages;
  int offsetX = 0, offsetY = 0;  // the printable area's corner on the paper, pixels
  // Files in the work folder once the job has ended.
  std::vector<std::string> leftInWork;
};

class PgsPrinter {
 public:
  PgsPrinter();
  ~PgsPrinter();
  PgsPrinter(const PgsPrinter&) = delete;
  PgsPrinter& operator=(const PgsPrinter&) = delete;
  bool ok() const { return ok_; }

  // Plays the script (its text, or a file with images beside it) on a new
  // FILE: printer of the fixture driver whose device mode carries `job`.
  // False with *error when the script, a call or the job failed.
  bool print(const std::string& text, const PgsJob& job, PgsOutput* out, std::string* error);
  bool printFile(const std::string& path, const PgsJob& job, PgsOutput* out, std::string* error);
  bool print(const pel::pgs::Script& script, const PgsJob& job, PgsOutput* out, std::string* error);
  // The same job drawn by calls of the test's own on the device context:
  // `draw` (the DC, the page index from 0) runs between StartPage and
  // EndPage of each of `pages` pages on paper of the size given (mm).
  // Coordinates are device pixels of the printable area.
  bool printCalls(double paperWidth, double paperHeight, int pages, const PgsJob& job,
                  const std::function<bool(HDC, int)>& draw, PgsOutput* out, std::string* error);

  // Ghostscript's pages of the script's twin at job.dpi, cut to the
  // printable area and to the size of the printed pages of `like`.
  bool ghostscript(const std::string& text, const PgsJob& job, const PgsOutput& like, std::vector<Page>* pages,
                   std::string* error);
  bool ghostscript(const pel::pgs::Script& script, const PgsJob& job, const PgsOutput& like,
                   std::vector<Page>* pages, std::string* error);

  // The fixture printer and the folder for this printer's own scratch files.
  const DrvPrinter& fixture() const { return printer_; }
  const std::string& scratch() const { return scratch_; }
  // The work folder of the bridge.
  static std::string workFolder();
  // Pixels of a length in millimetres at `dpi`, rounded as the player does.
  static int px(double mm, int dpi = 300);

 private:
  std::vector<BYTE> devmode(double paperWidth, double paperHeight, const PgsJob& job) const;
  bool run(double paperWidth, double paperHeight, const PgsJob& job, PgsOutput* out, std::string* error,
           const std::function<bool(const std::u16string&, const std::vector<BYTE>&, const std::u16string&,
                                    std::string*)>& play);

  DrvPrinter printer_{"Pgs printer"};
  std::string scratch_, driverPath_;
  HMODULE forward_ = nullptr;
  int jobs_ = 0;
  bool ok_ = false;
};

// The page files the bridge finishes, read with libtiff (tests may chain
// their own). A hook answers the bridge's result; unset, the bridge runs.
extern std::function<int(TIFFPAGEINFO*)> g_bridgeHook;
extern std::function<int(TIFFPAGEINFO*, void*)> g_tzmmrHook;
extern "C" int __real__Z11ChgTiff_RunP12TIFFPAGEINFO(TIFFPAGEINFO* page);
extern "C" int __real__Z12ChgTzmmr_RunP12TIFFPAGEINFOPv(TIFFPAGEINFO* page, void* output);

// A one-page 1-bit TIFF (any compression libtiff reads) as a page; false
// when it cannot be read.
bool PgsReadTiffPage(const std::string& path, Page* page);
// A TZMMR page file's planes, each segment decoded as MMR data.
bool PgsReadTzmmrPage(const std::string& path, const std::string& scratch, Page* black, Page* color);
