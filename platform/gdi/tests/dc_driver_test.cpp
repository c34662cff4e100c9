// DC calls against the recording driver: which Drv calls arrive, in which
// band, with which clip, raster operation and path form.
#include <gtest/gtest.h>

#include <algorithm>

#include "gdi_test_util.h"
#include "platform/gditrace.h"

using namespace gditest;

namespace {

// Fixture for the tests that need a driver. Each test gets its own Driver for the recording
// module, and the assertion in SetUp stops a test before its body if the module is not ready. The
// bodies call drv.set (page width and height, band height, graphics caps, hooks) before make_dc,
// so the device is enabled with those values.
class RecDrv : public ::testing::Test {
 protected:
  Driver drv{"pel_recdrv.so"};
  void SetUp() override { ASSERT_TRUE(drv.ok()); }
};

TEST_F(RecDrv, DeviceLifeAndDocumentEvents) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  auto log = drv.log();
  // An entry that is absent gives the log's size, not an error. The assertion on DrvEnableSurface
  // rules that out for the last of the three calls, and the two comparisons after it then prove
  // that the earlier ones are present as well as in order.
  auto pos = [&](const std::string& s) {
    return std::find(log.begin(), log.end(), s) - log.begin();
  };
  ASSERT_LT(pos("DrvEnableSurface"), ptrdiff_t(log.size()));
  EXPECT_LT(pos("DrvEnablePDEV"), pos("DrvCompletePDEV"));
  EXPECT_LT(pos("DrvCompletePDEV"), pos("DrvEnableSurface"));
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(ExtEscape(dc, 0x5001, 4, "abcd", 0, nullptr), 7);

  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  // The job number the caller gets from StartDocW must be the one the driver is told.
  EXPECT_EQ(StartDocW(dc, &di), 42);
  EXPECT_EQ(drv.lines("DrvStartDoc"), std::vector<std::string>{"DrvStartDoc job=42"});
  ASSERT_GT(StartPage(dc), 0);
  // The page is still open here. Aborting must end the document at the driver with fl=1, where a
  // normal end gives fl=0, and must leave "abort" as the spooler's last event.
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(drv.lines("DrvEndDoc"), std::vector<std::string>{"DrvEndDoc fl=1"});
  EXPECT_EQ(spool().events.back(), "abort");

  // Both logs are emptied so that the checks below see only the second document, which also shows
  // that a DC can print again after an abort.
  drv.clear();
  spool().events.clear();
  one_page(dc, [] {});
  EXPECT_EQ(drv.lines("DrvEndDoc"), std::vector<std::string>{"DrvEndDoc fl=0"});
  // The spooler sees each page the engine prints, so its job counts them.
  const std::vector<std::string> events = {"start", "startpage", "endpage", "end"};
  EXPECT_EQ(spool().events, events);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(drv.lines("DrvDisablePDEV").size(), 1u);
  EXPECT_EQ(drv.lines("DrvDisableSurface").size(), 1u);
}

TEST_F(RecDrv, PageIsReplayedOncePerBandUntilTheEnd) {
  // With 256-line bands, 1000 lines take four: they start at 0, 256, 512 and 768, and the last
  // holds only 232 lines of the page.
  drv.set(800, 1000, 256, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  // One call that covers the whole page, so each band must replay it: four DrvBitBlt entries from
  // a single PatBlt.
  one_page(dc, [&] { PatBlt(dc, 0, 0, 800, 1000, BLACKNESS); });
  std::vector<std::string> seq;
  for (const std::string& l : drv.log())
    if (has(l, "Band") || has(l, "DrvBitBlt") || has(l, "SendPage")) seq.push_back(l.substr(0, 22));
  // Each DrvNextBand entry names the origin of the band drawn next; -1,-1 ends the loop, and only
  // then may the page be sent.
  std::vector<std::string> want = {
      "DrvStartBanding",      "DrvBitBlt at=0 rect=0,", "DrvNextBand 0,256",
      "DrvBitBlt at=256 rect=", "DrvNextBand 0,512",  "DrvBitBlt at=512 rect=",
      "DrvNextBand 0,768",    "DrvBitBlt at=768 rect=", "DrvNextBand -1,-1",
      "DrvSendPage"};
  for (std::string& w : want) w = w.substr(0, std::min<size_t>(w.size(), 22));
  EXPECT_EQ(seq, want);
  DeleteDC(dc);
}

TEST_F(RecDrv, EndlessBandsAreCutOff) {
  // A negative band height makes the recording driver go on offering bands without end. The engine
  // must stop by its own limit and report the page as failed.
  drv.set(800, 1000, -256, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  // The rectangle lies in the page's top-left corner and is drawn once per pass that reaches it,
  // so the DrvBitBlt count below shows how many such passes were made before the cut-off.
  PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  // 1000 lines of 256-line bands on an 800-wide page: (3 + 2) * (1 + 2).
  EXPECT_EQ(drv.lines("DrvBitBlt").size(), 15u);
  // A failed page does not close the document; EndDoc must still work.
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

// The rectangle is in page pixels, while the wanted text is in the pixels of each band. An empty
// list means that no band may get the record.
struct SeamCase {
  RECTL rect;
  std::vector<std::string> want;  // one DrvBitBlt line part per band it reaches
};

TEST_F(RecDrv, RecordsArriveBandRelativeAndClippedToTheBand) {
  // Band-relative means the band's top is subtracted from y: for the band at 256, 200..300 becomes
  // -56..44, and for the band at 512, 600..700 becomes 88..188. A record that crosses a seam keeps
  // its full rectangle and relies on the clip bounds.
  const SeamCase cases[] = {
      // Across the first seam: both bands, DC_RECT of the band.
      {{100, 200, 300, 300},
       {"at=0 rect=100,200,300,300 clip=1 bounds=0,0,800,256",
        "at=256 rect=100,-56,300,44 clip=1 bounds=0,0,800,256"}},
      // Inside one band: trivial clip, only that band.
      {{10, 600, 20, 700}, {"at=512 rect=10,88,20,188 clip=0"}},
      // Below the page: never.
      {{10, 1200, 20, 1300}, {}},
  };
  for (const SeamCase& c : cases) {
    drv.set(800, 1000, 256, 0x40002410, 0x42B);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      PatBlt(dc, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top,
             PATCOPY);
    });
    auto got = drv.lines("DrvBitBlt");
    ASSERT_EQ(got.size(), c.want.size()) << c.rect.top;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(has(got[i], c.want[i])) << got[i];
    DeleteDC(dc);
  }
}

TEST_F(RecDrv, ComplexClipOutlineIsCutToTheBand) {
  drv.set(800, 1000, 256, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  POINT tri[] = {{100, 100}, {700, 200}, {100, 400}};
  // SelectClipRgn works on a copy, so the handle stays with the test, which deletes it at the end.
  HRGN rgn = CreatePolygonRgn(tri, 3, ALTERNATE);
  one_page(dc, [&] {
    SelectClipRgn(dc, rgn);
    PatBlt(dc, 0, 0, 800, 1000, BLACKNESS);
  });
  auto got = drv.lines("DrvBitBlt");
  ASSERT_EQ(got.size(), 2u);  // bands 0 and 256 only
  for (const std::string& l : got) {
    EXPECT_TRUE(has(l, "clip=3")) << l;
    EXPECT_TRUE(has(l, "inband=1")) << l;
    // One closed figure per piece.
    size_t f = l.find("figs="), c = l.find("closed="), r = l.find("rects=");
    ASSERT_NE(f, std::string::npos);
    // The offsets step over the labels: 5 characters for "figs=", 7 for "closed=" and 6 for
    // "rects=". More than one figure is expected because sloping edges break up into many
    // rectangles.
    int figs = std::stoi(l.substr(f + 5)), closed = std::stoi(l.substr(c + 7));
    int rects = std::stoi(l.substr(r + 6));
    EXPECT_EQ(figs, closed);
    EXPECT_EQ(figs, rects);
    EXPECT_GT(figs, 1);
  }
  DeleteDC(dc);
  DeleteObject(rgn);
}

// One drawing under one set of caps and hooks. The named call must arrive exactly once and contain
// part. What absent means depends on the drawing: for a polygon it is a call that must not arrive
// at all, for a Bezier without caps bit 0 it is text that must not be in the line, and for a
// Bezier with that bit it is not read.
struct CapsCase {
  ULONG caps, hooks;
  bool bezier;  // PolyBezier, else a polygon fill without a pen
  std::string call, part;
  std::string absent;
};

TEST_F(RecDrv, GraphicsCapsChooseDriverOrEngine) {
  const CapsCase cases[] = {
      {0x40002410, 0x42B, true, "DrvStrokePath", "fl=0x", "bezrecs=1"},
      {0x4000241F, 0x4EB, true, "DrvStrokePath", "bezrecs=1", ""},
      {0x40002410, 0x42B, false, "DrvBitBlt", "rop=0xF0F0", "DrvFillPath"},
      {0x4000241F, 0x4EB, false, "DrvFillPath", "mode=1", "DrvBitBlt"},
  };
  for (const CapsCase& c : cases) {
    drv.set(800, 1000, 0, c.caps, c.hooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      if (c.bezier) {
        POINT pts[] = {{10, 10}, {100, 300}, {200, 0}, {300, 200}};
        PolyBezier(dc, pts, 4);
      } else {
        // Without a pen the polygon is a fill only, so no outline call mixes with the one being
        // counted.
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        POINT pts[] = {{10, 10}, {300, 50}, {100, 300}};
        Polygon(dc, pts, 3);
      }
    });
    auto got = drv.lines(c.call);
    ASSERT_EQ(got.size(), 1u) << c.call << " caps " << c.caps;
    EXPECT_TRUE(has(got[0], c.part)) << got[0];
    // Caps bit 0 says the driver takes Beziers. The path flags must then have their own bit 0 set,
    // alone (1) or together with bit 2 (5).
    if (c.bezier && (c.caps & 1)) {
      EXPECT_TRUE(has(got[0], "fl=0x1") || has(got[0], "fl=0x5")) << got[0];
    }
    // Without that bit the engine must flatten the curve first: no Bezier records are left, and
    // the path holds more than three curves instead.
    if (c.bezier && !(c.caps & 1)) {
      EXPECT_FALSE(has(got[0], c.absent)) << got[0];
      EXPECT_GT(std::stoi(got[0].substr(got[0].find("curves=") + 7)), 3);
    }
    if (!c.bezier) {
      EXPECT_TRUE(drv.lines(c.absent).empty()) << c.absent;
      // The blit is only a rectangle, so the polygon's shape has to travel in a complex clip.
      if (c.call == "DrvBitBlt") {
        EXPECT_TRUE(has(got[0], "clip=3")) << got[0];
      }
    }
    DeleteDC(dc);
  }
}

TEST_F(RecDrv, EngineFillUsesTheMixAsOneRasterOperation) {
  // The codes follow from the pattern byte 0xF0 and the destination byte 0xAA: XOR gives 0x5A, OR
  // gives 0xFA and NOT of the pattern gives 0x0F. The byte is doubled because the same operation
  // holds on both sides of a mask; 0x0F0F prints without its leading zero as 0xF0F.
  const std::pair<int, std::string> cases[] = {
      {R2_COPYPEN, "rop=0xF0F0"}, {R2_XORPEN, "rop=0x5A5A"}, {R2_MERGEPEN, "rop=0xFAFA"},
      {R2_NOTCOPYPEN, "rop=0xF0F"}};
  for (const auto& [mix, want] : cases) {
    drv.set(800, 1000, 0, 0x40002410, 0x42B);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      SelectObject(dc, GetStockObject(NULL_PEN));
      SetROP2(dc, mix);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      SelectObject(dc, red);
      Rectangle(dc, 10, 10, 50, 50);
      // A brush must not be selected when it is deleted, so a stock brush takes its place first.
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      DeleteObject(red);
    });
    auto got = drv.lines("DrvBitBlt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(has(got[0], want)) << got[0];
    // Colours reach the driver blue-low.
    EXPECT_TRUE(has(got[0], "brush=0xFF0000")) << got[0];
    DeleteDC(dc);
  }
}

TEST_F(RecDrv, BlitsGoToCopyBitsBitBltOrStretchBlt) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  // A 1-bit DIB, 8x2, colour table blue then red.
  struct {
    // BITMAPINFO declares a single colour entry, so this struct puts room for two directly behind
    // the header. RGBQUAD starts with blue, which makes the entries 0xFF and 0xFF0000 in the
    // driver's table.
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } bmi{{40, 8, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0xFF, 0, 0, 0}, {0, 0, 0xFF, 0}}};
  // Rows of a DIB are padded to four bytes, so two rows of eight 1-bit pixels take eight bytes.
  const BYTE bits[8] = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
  one_page(dc, [&] {
    StretchDIBits(dc, 0, 0, 8, 2, 0, 0, 8, 2, bits, reinterpret_cast<BITMAPINFO*>(&bmi),
                  DIB_RGB_COLORS, SRCCOPY);
    // The same picture at the same size, but SRCAND combines it with the destination, which a
    // plain copy cannot express. It must arrive as DrvBitBlt with 0xCC & 0xAA = 0x88 in both
    // bytes.
    StretchDIBits(dc, 0, 0, 8, 2, 0, 0, 8, 2, bits, reinterpret_cast<BITMAPINFO*>(&bmi),
                  DIB_RGB_COLORS, SRCAND);
    SetStretchBltMode(dc, STRETCH_HALFTONE);
    StretchDIBits(dc, 0, 0, 16, 4, 0, 0, 8, 2, bits, reinterpret_cast<BITMAPINFO*>(&bmi),
                  DIB_RGB_COLORS, SRCCOPY);
  });
  auto copies = drv.lines("DrvCopyBits");
  ASSERT_GE(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0], "src=1 size=8x2 xlate=2 table=,0xFF,0xFF0000")) << copies[0];
  auto blts = drv.lines("DrvBitBlt");
  ASSERT_EQ(blts.size(), 1u);
  EXPECT_TRUE(has(blts[0], "rop=0x8888")) << blts[0];
  auto stretches = drv.lines("DrvStretchBlt");
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_TRUE(has(stretches[0], "rect=0,0,16,4 srect=0,0,8,2")) << stretches[0];
  EXPECT_TRUE(has(stretches[0], "mode=4")) << stretches[0];
  // The driver's EngStretchBlt comes back as a 1-bit copy {black, white}.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_TRUE(has(copies[1], "src=1 size=16x4 xlate=2 table=,0x0,0xFFFFFF")) << copies[1];
  DeleteDC(dc);
}

TEST_F(RecDrv, EngineBitBltHandsOverABitmapAndRefusesDestinationReads) {
  // Only DrvCopyBits hooked: the engine draws blits itself.
  drv.set(800, 1000, 0, 0x40002410, HOOK_COPYBITS);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  PatBlt(dc, 0, 0, 10, 10, PATCOPY);
  // PATINVERT needs the destination's pixels, which the engine cannot read back from the device.
  // The PATCOPY before it needs none, so it is the one copy that arrives.
  PatBlt(dc, 0, 0, 10, 10, PATINVERT);
  // The inverting blit cannot be drawn: the page is not whole, and says so.
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EndDoc(dc);
  EXPECT_TRUE(drv.lines("DrvBitBlt").empty());
  auto copies = drv.lines("DrvCopyBits");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0], "src=1 size=10x10 xlate=2 table=,0x0,0xFFFFFF")) << copies[0];
  DeleteDC(dc);
}

// A masked blit whose one side keeps the destination (0xAA) needs no read
// of the device: the engine hands over the other side's pixels under a clip
// of the mask bits that draw.
TEST_F(RecDrv, MaskedBlitThatKeepsOneSideDrawsOnlyWhereItsMaskSays) {
  struct Case {
    DWORD rop;
    const char* bounds;  // of the clip DrvCopyBits gets
  } cases[] = {
      {MAKEROP4(SRCCOPY, 0x00AA0029), "bounds=40,20,44,28"},  // mask bits set draw
      {MAKEROP4(0x00AA0029, SRCCOPY), "bounds=44,20,48,28"},  // mask bits clear draw
  };
  // Left half of each 8-pixel row set; rows of 2 bytes.
  const BYTE half[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounds);
    drv.set(800, 1000, 0, 0x40002410, HOOK_COPYBITS);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP source = CreateBitmap(8, 8, 1, 1, half);
    HBITMAP mask = CreateBitmap(8, 8, 1, 1, half);
    HGDIOBJ old = SelectObject(memory, source);
    DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(MaskBlt(dc, 40, 20, 8, 8, memory, 0, 0, mask, 0, 0, c.rop));
    EXPECT_GT(EndPage(dc), 0);
    EndDoc(dc);
    auto copies = drv.lines("DrvCopyBits");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(has(copies[0], "clip=3 " + std::string(c.bounds))) << copies[0];
    // The source bitmap has to leave the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(source);
    DeleteObject(mask);
    DeleteDC(dc);
  }
}

TEST_F(RecDrv, ColourDeviceGetsTwentyFourBitEngineOutput) {
  // The halftone format is 24-bit here, so the engine's own output arrives as format 5 with no
  // colour table, where the tests above get 1-bit pixels with two entries.
  drv.set(800, 1000, 0, 0x4000241F, HOOK_COPYBITS, HT_FORMAT_24BPP);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  one_page(dc, [&] { PatBlt(dc, 0, 0, 10, 10, PATCOPY); });
  auto copies = drv.lines("DrvCopyBits");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0], "src=5 size=10x10 xlate=0")) << copies[0];
  DeleteDC(dc);
}

TEST_F(RecDrv, BadCallsFailCleanly) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 10, 10, PATCOPY));  // outside a page
  EXPECT_EQ(StartPage(dc), SP_ERROR);                // outside a document
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  BITMAPINFOHEADER bad{40, 4, 4, 1, 3, BI_RGB, 0, 0, 0, 0, 0};  // 3 bits a pixel
  BYTE bits[64] = {};
  DOCINFOW di{sizeof(DOCINFOW), u"doc", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, bits,
                          reinterpret_cast<BITMAPINFO*>(&bad), DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_FALSE(PolyBezier(dc, nullptr, 4));
  EXPECT_FALSE(FillPath(dc));  // no path
  // Calls refused for their arguments leave the page whole, so it still ends well, unlike the page
  // with the PATINVERT that could not be drawn.
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // The handle is dead after the first delete, and a second one must be refused.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(RecDrv, TraceShowsOnlyWhatTheModuleAsked) {
  // Polygon fill by the engine: the engine's own EngFillPath and EngBitBlt
  // stay out; the driver's clip enumeration inside DrvBitBlt is in.
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  // Tracing starts after the DC exists, so calls made while the device was set up are not counted.
  pel::gdi::trace_clear();
  pel::gdi::trace_enable(true);
  one_page(dc, [&] {
    SelectObject(dc, GetStockObject(NULL_PEN));
    POINT pts[] = {{10, 10}, {300, 50}, {100, 300}};
    Polygon(dc, pts, 3);
  });
  pel::gdi::trace_enable(false);
  auto lines = pel::gdi::trace_lines();
  auto count = [&](const std::string& prefix) {
    // Searching backwards from position 0 can only match at the start of the line, which makes
    // this a prefix test.
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("EngFillPath"), 0);
  EXPECT_EQ(count("EngBitBlt"), 0);
  EXPECT_EQ(count("CLIPOBJ_ppoGetPath"), 1);
  EXPECT_EQ(count("CLIPOBJ_cEnumStart"), 1);
  // The path the driver got from the clip must also be given back: one fetched, one deleted.
  EXPECT_EQ(count("EngDeletePath"), 1);
  DeleteDC(dc);
}

TEST_F(RecDrv, TextGoesToTheDriverOnlyWhenHooked) {
  // The two hook masks differ only in bit 0x8. With it the driver gets the glyphs; without it the
  // engine fills the glyph shapes as a brush blit through a complex clip.
  const std::pair<ULONG, std::string> cases[] = {{0x42B, "DrvTextOut"}, {0x423, "DrvBitBlt"}};
  for (const auto& [hooks, call] : cases) {
    drv.set(800, 1000, 0, 0x40002410, hooks);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      SetTextColor(dc, RGB(0, 0, 255));
      // In opaque mode the text's cells would be filled too, and opaque=null could not hold.
      SetBkMode(dc, TRANSPARENT);
      EXPECT_TRUE(ExtTextOutW(dc, 100, 100, 0, nullptr, u"Abc", 3, nullptr));
    });
    auto got = drv.lines(call);
    ASSERT_EQ(got.size(), 1u) << call;
    if (call == "DrvTextOut") {
      EXPECT_TRUE(has(got[0], "glyphs=3")) << got[0];
      EXPECT_TRUE(has(got[0], "color=0xFF opaque=null")) << got[0];
    } else {
      EXPECT_TRUE(has(got[0], "rop=0xF0F0 src=none")) << got[0];
      EXPECT_TRUE(has(got[0], "clip=3")) << got[0];
      // The space after the value matters: without it, 0xFF0000 would match as well.
      EXPECT_TRUE(has(got[0], "brush=0xFF ")) << got[0];
    }
    DeleteDC(dc);
  }
}

TEST_F(RecDrv, OpaqueBackgroundModeFillsTheTextCells) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -40;
  HFONT font = CreateFontIndirectW(&lf);
  // The given advances replace the font's own, so the cell is 30 + 30 = 60 wide and runs from x =
  // 100 to 160 whatever face is found. Its bottom depends on the face's height, so the check below
  // gives only that number's first digit.
  const INT dx[2] = {30, 30};
  one_page(dc, [&] {
    SelectObject(dc, font);
    EXPECT_TRUE(ExtTextOutW(dc, 100, 100, 0, nullptr, u"ab", 2, dx));
    RECT r{10, 20, 30, 40};
    // Text of no characters still makes a record here, because the opaque rectangle alone gives it
    // an area. Without ETO_OPAQUE nothing would reach the driver.
    EXPECT_TRUE(ExtTextOutW(dc, 10, 20, ETO_OPAQUE, &r, u"", 0, nullptr));
  });
  auto got = drv.lines("DrvTextOut");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(has(got[0], "opaque=100,100,160,1")) << got[0];
  EXPECT_TRUE(has(got[1], "glyphs=0")) << got[1];
  EXPECT_TRUE(has(got[1], "opaque=10,20,30,40")) << got[1];
  DeleteDC(dc);
  DeleteObject(font);
}

TEST_F(RecDrv, MaskBltWithoutSourceKeepsItsMask) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  one_page(dc, [&] {
    // Neither operation uses a source, so the source DC may be null. The low byte 0xF0 applies
    // where the mask is set, and the high byte 0xAA keeps the destination elsewhere.
    EXPECT_TRUE(MaskBlt(dc, 0, 0, 8, 8, nullptr, 0, 0, mask, 0, 0, MAKEROP4(PATCOPY, 0x00AA0029)));
  });
  auto got = drv.lines("DrvBitBlt");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(has(got[0], "rop=0xAAF0 src=none mask=1")) << got[0];
  DeleteObject(mask);
  DeleteDC(dc);
}

TEST_F(RecDrv, HatchBrushIsRealizedOnDemand) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  one_page(dc, [&] {
    SelectObject(dc, hatch);
    PatBlt(dc, 0, 0, 10, 10, PATCOPY);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
  });
  auto blt = drv.lines("DrvBitBlt");
  ASSERT_EQ(blt.size(), 1u);
  // All bits set in the colour means that the brush is not solid, so the driver has to ask for its
  // pattern.
  EXPECT_TRUE(has(blt[0], "brush=0xFFFFFFFF")) << blt[0];
  DeleteObject(hatch);
  DeleteDC(dc);
}

TEST_F(RecDrv, ResetKeepsTheDcAndSwapsTheDeviceRecord) {
  drv.set(800, 1000, 0, 0x40002410, 0x42B);
  HDC dc = make_dc();
  ASSERT_NE(dc, nullptr);
  drv.clear();
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmSpecVersion = DM_SPECVERSION;
  EXPECT_EQ(ResetDCW(dc, &dm), dc);
  // The new device record is enabled and takes over from the old one before the old surface and
  // record go; only then is it completed and given a surface. The whole log is compared, so an
  // extra call fails too.
  std::vector<std::string> want = {"DrvEnablePDEV",  "DrvResetPDEV",    "DrvDisableSurface",
                                   "DrvDisablePDEV", "DrvCompletePDEV", "DrvEnableSurface"};
  EXPECT_EQ(drv.log(), want);
  one_page(dc, [&] { PatBlt(dc, 0, 0, 5, 5, BLACKNESS); });
  EXPECT_EQ(drv.lines("DrvBitBlt").size(), 1u);
  DeleteDC(dc);
}

TEST(EngWritePrinter, GoesThroughTheSpoolHooks) {
  install_hooks("");
  DWORD written = 0;
  char data[] = "@PJL\n";
  EXPECT_TRUE(EngWritePrinter(&spool().handle_token, data, 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(spool().bytes, "@PJL\n");
  EXPECT_FALSE(EngWritePrinter(&spool().handle_token, nullptr, 5, &written));
  // Empty hooks replace the installed ones, after which the same write must fail. It also keeps
  // this test's hooks from staying set for later tests.
  GdiSetSpoolHooks(GdiSpoolHooks{});
  EXPECT_FALSE(EngWritePrinter(&spool().handle_token, data, 5, &written));
}

}  // namespace
