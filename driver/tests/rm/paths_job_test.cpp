// Paths in whole documents through the printing-system stand-in: in colour
// output the engine's trace shows which paths the module handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrvEntries.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "platform/gditrace.h"
#include "platform/spool_store.h"
#include "platform/wingdi.h"

namespace {

// The fixture's device mode with one side, one page a sheet and, when asked,
// colour output.
std::vector<BYTE> PathDevmode(const DrvPrinter& p, bool colour) {
  std::vector<BYTE> dm = p.jobDevmode();
  // An empty device mode is passed back as it is, for the caller to assert on.
  if (colour && !dm.empty())
    for (WORD id : {WORD(1311), WORD(1345)}) SetDrvItem(dm.data(), nullptr, id, 1);
  return dm;
}

// Only a match at the very start of a line counts, so a name further along in a trace line is
// ignored.
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return int(std::count_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Each page draws one shape and then looks for engine calls in the trace of its EndPage. A single
// winding figure must cause neither call, while alternate filling, a second figure or a curve must
// bring the matching one.
TEST(PathJob, ColourHandOffShowsInTheEngineTrace) {
  DrvPrinter p("Path printer");
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = PathDevmode(p, true);
  ASSERT_FALSE(dm.empty());
  pel::SpoolPrinter printer;
  printer.name = "Path job";
  printer.driver = "PEL Path printer";
  printer.port = "FILE:";
  printer.devmode.assign(reinterpret_cast<const char*>(dm.data()), dm.size());
  std::string error;
  ASSERT_TRUE(pel::SpoolStore::add_printer(printer, &error)) << error;
  HDC dc = CreateDCW(nullptr, u"Path job", nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = u"Paths";
  ASSERT_GT(StartDocW(dc, &info), 0);
  // Without a pen the fills get no outline, which could add a stroke of its own to the trace.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const POINT triangle[3] = {{100, 100}, {600, 100}, {100, 500}};
  const POINT second[3] = {{800, 100}, {1200, 100}, {800, 400}};
  const POINT curve[4] = {{100, 700}, {300, 1100}, {600, 1100}, {800, 700}};
  struct Page {
    const char* what;
    int fillMode;
    int figures;  // 0: a Bézier stroke
    const char* engineCall;
  } pages[] = {{"winding triangle", WINDING, 1, ""},
               {"alternate triangle", ALTERNATE, 1, "EngFillPath"},
               {"two figures", WINDING, 2, "EngFillPath"},
               {"bezier", WINDING, 0, "EngStrokePath"}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.what);
    ASSERT_GT(StartPage(dc), 0);
    SetPolyFillMode(dc, page.fillMode);
    if (page.figures == 0) {
      // PolyBezier draws with the current pen, and the null pen selected above would leave nothing
      // to stroke.
      HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, pen);
      EXPECT_TRUE(PolyBezier(dc, curve, 4));
      // The pen has to leave the device context before it is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    } else {
      ASSERT_TRUE(BeginPath(dc));
      // Inside the path bracket polygons are collected, not drawn; FillPath then fills them all at
      // once in the page's fill mode.
      Polygon(dc, triangle, 3);
      if (page.figures == 2) Polygon(dc, second, 3);
      ASSERT_TRUE(EndPath(dc));
      EXPECT_TRUE(FillPath(dc));
    }
    // The trace covers EndPage alone, where the page's drawing reaches the module. Clearing it
    // first keeps the calls of earlier pages out of the counts.
    pel::gdi::trace_clear();
    pel::gdi::trace_enable(true);
    EXPECT_GT(EndPage(dc), 0);
    pel::gdi::trace_enable(false);
    const std::vector<std::string> lines = pel::gdi::trace_lines();
    // Both names are checked on every page, so a call of the wrong sort fails as well; the empty
    // name of the first page matches neither, and both counts must be 0.
    for (const char* call : {"EngFillPath", "EngStrokePath"})
      if (std::string(call) == page.engineCall) EXPECT_GT(Count(lines, call), 0) << call;
      else EXPECT_EQ(Count(lines, call), 0) << call;
  }
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace
