// Paths and lines by direct calls: strokes drawn by the driver's own line
// rasteriser (solid, styled, wide, thin), polygon fills, the clips, and in
// colour output what goes back to the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "ColorJud.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PATHS.h"
#include "TzDmItem.h"
#include "VPRINT.h"
#include "platform/winerror.h"
#include "band_device.h"

// ---- Paths, transforms and clip paths made by the tests, stood in at link time ----
namespace {

struct Rec {
  FLONG flags;
  std::vector<POINTL> points;  // pixels
};

// A path object of the test's own records; the engine's services answer
// for it as they do for their own.
struct TestPath {
  PATHOBJ obj{};
  std::vector<std::pair<FLONG, std::vector<POINTFIX>>> records;
  size_t next = 0;
};
std::set<const PATHOBJ*>& TestPaths() {
  static std::set<const PATHOBJ*> paths;
  return paths;
}
TestPath* AsTest(PATHOBJ* p) { return TestPaths().count(p) ? reinterpret_cast<TestPath*>(p) : nullptr; }

std::set<const XFORMOBJ*>& ScaledXforms() {
  static std::set<const XFORMOBJ*> x;
  return x;
}
std::set<const XFORMOBJ*>& TestXforms() {
  static std::set<const XFORMOBJ*> x;
  return x;
}
std::map<const CLIPOBJ*, PATHOBJ*>& PolygonClips() {
  static std::map<const CLIPOBJ*, PATHOBJ*> clips;
  return clips;
}

// What went to the engine and what the band was asked to fill as polygons.
struct Calls {
  std::vector<std::string> engine;
  std::vector<LONG> polygons;  // point counts
};
Calls& Seen() {
  static Calls calls;
  return calls;
}

}  // namespace

extern "C" {
void __real_PATHOBJ_vEnumStart(PATHOBJ*);
void __wrap_PATHOBJ_vEnumStart(PATHOBJ* p) {
  if (TestPath* t = AsTest(p)) {
    t->next = 0;
    return;
  }
  __real_PATHOBJ_vEnumStart(p);
}
BOOL __real_PATHOBJ_bEnum(PATHOBJ*, PATHDATA*);
BOOL __wrap_PATHOBJ_bEnum(PATHOBJ* p, PATHDATA* pd) {
  TestPath* t = AsTest(p);
  if (!t) return __real_PATHOBJ_bEnum(p, pd);
  if (t->next >= t->records.size()) {
    *pd = PATHDATA{};
    return FALSE;
  }
  auto& r = t->records[t->next++];
  pd->flags = r.first;
  pd->count = ULONG(r.second.size());
  pd->pptfx = r.second.data();
  // As the engine does: FALSE with the last record.
  return t->next < t->records.size();
}
void __real_PATHOBJ_vGetBounds(PATHOBJ*, RECTFX*);
void __wrap_PATHOBJ_vGetBounds(PATHOBJ* p, RECTFX* r) {
  TestPath* t = AsTest(p);
  if (!t) return __real_PATHOBJ_vGetBounds(p, r);
  bool any = false;
  for (auto& rec : t->records)
    for (const POINTFIX& q : rec.second) {
      if (!any) *r = RECTFX{q.x, q.y, q.x, q.y};
      any = true;
      r->xLeft = std::min(r->xLeft, q.x);
      r->yTop = std::min(r->yTop, q.y);
      r->xRight = std::max(r->xRight, q.x);
      r->yBottom = std::max(r->yBottom, q.y);
    }
}
ULONG __real_XFORMOBJ_iGetXform(XFORMOBJ*, XFORML*);
ULONG __wrap_XFORMOBJ_iGetXform(XFORMOBJ* x, XFORML* m) {
  if (ScaledXforms().count(x)) return GX_SCALE;
  if (TestXforms().count(x)) return GX_IDENTITY;
  return __real_XFORMOBJ_iGetXform(x, m);
}
BOOL __real_EngStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, ULONG);
BOOL __wrap_EngStrokePath(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* b, POINTL* o, LINEATTRS* l,
                          ULONG mix) {
  if (!AsTest(p)) return __real_EngStrokePath(s, p, c, x, b, o, l, mix);
  Seen().engine.push_back("EngStrokePath " + std::to_string(b ? b->iSolidColor : 0));
  return TRUE;
}
BOOL __real_EngFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, ULONG, FLONG);
BOOL __wrap_EngFillPath(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, BRUSHOBJ* b, POINTL* o, ULONG mix, FLONG options) {
  if (!AsTest(p)) return __real_EngFillPath(s, p, c, b, o, mix, options);
  Seen().engine.push_back("EngFillPath " + std::to_string(options));
  return TRUE;
}
BOOL __real_EngStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*,
                                 ULONG, FLONG);
BOOL __wrap_EngStrokeAndFillPath(SURFOBJ* s, PATHOBJ* p, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* pen, LINEATTRS* l,
                                 BRUSHOBJ* fill, POINTL* o, ULONG mix, FLONG options) {
  if (!AsTest(p)) return __real_EngStrokeAndFillPath(s, p, c, x, pen, l, fill, o, mix, options);
  Seen().engine.push_back("EngStrokeAndFillPath " + std::to_string(options));
  return TRUE;
}
int __real__Z18CmdBnd_FillPolygonP7JOBDATAPK6POINTLiPK5RECTLi(JOBDATA*, const POINTL*, LONG, const RECTL*, LONG);
int __wrap__Z18CmdBnd_FillPolygonP7JOBDATAPK6POINTLiPK5RECTLi(JOBDATA* jd, const POINTL* points, LONG count,
                                                             const RECTL* bounds, LONG maxRuns) {
  Seen().polygons.push_back(count);
  return __real__Z18CmdBnd_FillPolygonP7JOBDATAPK6POINTLiPK5RECTLi(jd, points, count, bounds, maxRuns);
}
// A polygon clip of a test hands the tracker its outline.
int __real__Z10Clip_TrackP4PDEVP7CLIPOBJP7PATHOBJPK5RECTLPv(PDEV*, CLIPOBJ*, PATHOBJ*, const RECTL*, void*);
int __wrap__Z10Clip_TrackP4PDEVP7CLIPOBJP7PATHOBJPK5RECTLPv(PDEV* pdev, CLIPOBJ* clip, PATHOBJ* path,
                                                          const RECTL* bounds, void* copy) {
  auto it = PolygonClips().find(clip);
  if (it != PolygonClips().end() && !path && !copy) path = it->second;
  return __real__Z10Clip_TrackP4PDEVP7CLIPOBJP7PATHOBJPK5RECTLPv(pdev, clip, path, bounds, copy);
}
}

namespace {

// A test path from records in pixels.
class Path {
 public:
  explicit Path(std::vector<Rec> recs) {
    for (const Rec& r : recs) {
      std::vector<POINTFIX> pts;
      for (const POINTL& p : r.points) pts.push_back(POINTFIX{p.x * 16, p.y * 16});
      path_.records.emplace_back(r.flags, pts);
      if (r.flags & PD_BEZIERS) {
        path_.obj.fl |= PO_BEZIERS;
        path_.obj.cCurves += ULONG(r.points.size() / 3);
      } else {
        path_.obj.cCurves += ULONG(r.points.size() > 1 ? r.points.size() - 1 : 0);
      }
      if (r.flags & PD_CLOSEFIGURE) path_.obj.cCurves++;
    }
    TestPaths().insert(&path_.obj);
  }
  ~Path() { TestPaths().erase(&path_.obj); }
  PATHOBJ* get() { return &path_.obj; }

 private:
  TestPath path_;
};

constexpr FLONG kOpen = PD_BEGINSUBPATH | PD_ENDSUBPATH;
constexpr FLONG kClosed = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;

Rec Line(LONG x0, LONG y0, LONG x1, LONG y1) { return Rec{kOpen, {{x0, y0}, {x1, y1}}}; }

// A clip region held as a polygon.
struct PolygonClip {
  Path outline;
  CLIPOBJ obj{};
  explicit PolygonClip(std::vector<POINTL> points) : outline({Rec{kClosed, points}}) {
    obj.iDComplexity = DC_COMPLEX;
    RECTL b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINTL& p : points) {
      b.left = std::min(b.left, p.x);
      b.top = std::min(b.top, p.y);
      b.right = std::max(b.right, p.x + 1);
      b.bottom = std::max(b.bottom, p.y + 1);
    }
    obj.rclBounds = b;
    PolygonClips()[&obj] = outline.get();
  }
  ~PolygonClip() { PolygonClips().erase(&obj); }
};

// A device record with a virtual printer over a band of one or two planes,
// the planes exactly their size.
class Device : public BandDevice {
 public:
  explicit Device(bool colour = false, bool two = false, LONG width = 256, LONG rows = 128)
      : BandDevice(width, rows, two, 600), width_(width), rows_(rows) {
    Seen() = {};
    if (two) Set(1326, 1);
    if (colour) {
      Set(1311, 1);
      Set(1345, 1);
    }
  }
  ~Device() override {
    Clip_Free(pdev.get());
    CmdBnd_FreeClipPoints(pdev.get());
  }
  int bit(LONG x, LONG y, int plane = 0) {
    if (x < 0 || y < 0 || x >= width_ || y >= rows_) return 0;
    return (page().planeBits[plane][y * page().bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
  }
  int count(int plane = 0) {
    int n = 0;
    for (LONG y = 0; y < rows_; ++y)
      for (LONG x = 0; x < width_; ++x) n += bit(x, y, plane);
    return n;
  }
  // The inked columns of a row as runs "from-to".
  std::string runs(LONG y, int plane = 0) {
    std::string out;
    for (LONG x = 0; x < width_;) {
      if (!bit(x, y, plane)) {
        ++x;
        continue;
      }
      LONG e = x;
      while (e + 1 < width_ && bit(e + 1, y, plane)) ++e;
      out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(e);
      x = e + 1;
    }
    return out;
  }
  std::string columnRuns(LONG x) {
    std::string out;
    for (LONG y = 0; y < rows_;) {
      if (!bit(x, y)) {
        ++y;
        continue;
      }
      LONG e = y;
      while (e + 1 < rows_ && bit(x, e + 1)) ++e;
      out += (out.empty() ? "" : " ") + std::to_string(y) + "-" + std::to_string(e);
      y = e + 1;
    }
    return out;
  }


 private:
  LONG width_, rows_;
};

constexpr ULONG kCopyPen = 0x0D0D;  // R2_COPYPEN both sides

struct Pen {
  BRUSHOBJ brush{};
  LINEATTRS line{};
  XFORMOBJ xform{};
  std::vector<FLOAT_LONG> style;
  explicit Pen(ULONG color = 0, LONG width = 1, bool geometric = false) {
    TestXforms().insert(&xform);
    brush.iSolidColor = color;
    if (geometric) {
      line.fl = LA_GEOMETRIC;
      line.elWidth.e = FLOATL(width);
      line.iEndCap = ENDCAP_BUTT;
      line.iJoin = JOIN_MITER;
    } else {
      line.elWidth.l = width;
    }
  }
  ~Pen() { TestXforms().erase(&xform); }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  void dashes(std::vector<LONG> v) {
    style.clear();
    for (LONG e : v) {
      FLOAT_LONG f;
      f.l = e;
      style.push_back(f);
    }
    line.cstyle = ULONG(style.size());
    line.pstyle = style.data();
  }
};

BOOL Stroke(Device& d, Path& path, Pen& pen, CLIPOBJ* clip = nullptr, ULONG mix = kCopyPen) {
  return DrvStrokePath(&d.target, path.get(), clip, &pen.xform, &pen.brush, nullptr, &pen.line, mix);
}
BOOL Fill(Device& d, Path& path, ULONG color = 0, FLONG mode = FP_WINDINGMODE, CLIPOBJ* clip = nullptr) {
  BRUSHOBJ brush{};
  brush.iSolidColor = color;
  return DrvFillPath(&d.target, path.get(), clip, &brush, nullptr, kCopyPen, mode);
}

TEST(PathEntries, MissingArgumentsAndNopMix) {
  Device d;
  Path line({Line(10, 10, 100, 10)});
  Pen pen;
  BRUSHOBJ brush{};
  SetLastError(0);
  EXPECT_FALSE(DrvStrokePath(&d.target, nullptr, nullptr, nullptr, &brush, nullptr, &pen.line, kCopyPen));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(DrvStrokePath(&d.target, line.get(), nullptr, nullptr, &brush, nullptr, nullptr, kCopyPen));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  Pen geometric(0, 3, true);
  SetLastError(0);
  EXPECT_FALSE(DrvStrokePath(&d.target, line.get(), nullptr, nullptr, &brush, nullptr, &geometric.line, kCopyPen));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(DrvFillPath(nullptr, line.get(), nullptr, &brush, nullptr, kCopyPen, FP_WINDINGMODE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(DrvStrokeAndFillPath(&d.target, line.get(), nullptr, nullptr, &brush, nullptr, &brush, nullptr,
                                    kCopyPen, FP_WINDINGMODE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // Fill options other than alternate and winding fail without drawing.
  Path triangle({Rec{kClosed, {{10, 10}, {60, 10}, {10, 60}}}});
  EXPECT_FALSE(Fill(d, triangle, 0, 0));
  EXPECT_EQ(d.count(), 0);

  // R2_NOP on both sides: nothing drawn, success, even with no pen at all.
  EXPECT_TRUE(DrvStrokePath(&d.target, line.get(), nullptr, nullptr, nullptr, nullptr, &pen.line, 0x0B0B));
  EXPECT_TRUE(Stroke(d, line, pen, nullptr, 0x0B0B));
  EXPECT_EQ(d.count(), 0);
  EXPECT_TRUE(Seen().engine.empty());
  // So do fills and strokes with fills: the band has no such mode.
  BRUSHOBJ black{};
  EXPECT_TRUE(DrvFillPath(&d.target, triangle.get(), nullptr, &black, nullptr, 0x0B0B, FP_WINDINGMODE));
  EXPECT_TRUE(DrvStrokeAndFillPath(&d.target, triangle.get(), nullptr, &pen.xform, &pen.brush, &pen.line, &black,
                                   nullptr, 0x0B0B, FP_WINDINGMODE));
  EXPECT_EQ(d.count(), 0);

  // A damaged device record draws nothing.
  d.pdev->signatureEnd = 0;
  EXPECT_FALSE(Stroke(d, line, pen));
  d.pdev->signatureEnd = PDEV_SIGNATURE;
  EXPECT_EQ(d.count(), 0);
  EXPECT_TRUE(Stroke(d, line, pen));
  EXPECT_EQ(d.runs(10), "10-99");
}

// Who draws a path in colour output, and that monochrome output draws all.
TEST(PathHandOff, DriverOrEngineAsOneTable) {
  const std::vector<POINTL> tri{{20, 20}, {120, 20}, {20, 100}};
  const std::vector<POINTL> tri2{{150, 20}, {200, 20}, {150, 60}};
  struct Row {
    const char* what;
    std::vector<Rec> records;
    LONG kind;  // 1 stroke, 2 fill, 3 both
    FLONG mode;
    ULONG mix;
    bool geometric;
    LONG width;
    ULONG cap;
    bool scaled;
    const char* colourEngine;  // "" when the driver draws
  } rows[] = {
      {"winding triangle", {Rec{kClosed, tri}}, 2, FP_WINDINGMODE, kCopyPen, false, 1, 0, false, ""},
      {"two records", {Rec{kClosed, tri}, Rec{kClosed, tri2}}, 2, FP_WINDINGMODE, kCopyPen, false, 1, 0, false,
       "EngFillPath 2"},
      {"alternate", {Rec{kClosed, tri}}, 2, FP_ALTERNATEMODE, kCopyPen, false, 1, 0, false, "EngFillPath 1"},
      {"bezier stroke", {Rec{kOpen | PD_BEZIERS, {{10, 10}, {40, 80}, {80, 80}, {110, 10}}}}, 1, 0, kCopyPen, false,
       1, 0, false, "EngStrokePath 0"},
      {"bezier fill", {Rec{kClosed | PD_BEZIERS, {{10, 10}, {40, 80}, {80, 80}, {110, 10}}}}, 2, FP_WINDINGMODE,
       kCopyPen, false, 1, 0, false, "EngFillPath 2"},
      {"stroke and fill, nop", {Rec{kClosed, tri}}, 3, FP_WINDINGMODE, 0x0B0B, false, 1, 0, false,
       "EngStrokeAndFillPath 2"},
      {"stroke and fill", {Rec{kClosed, tri}}, 3, FP_WINDINGMODE, kCopyPen, false, 1, 0, false, ""},
      {"geometric oblique", {Line(10, 10, 100, 60)}, 1, 0, kCopyPen, true, 3, ENDCAP_BUTT, false, "EngStrokePath 0"},
      {"geometric three curves", {Rec{kOpen, {{10, 10}, {100, 10}, {100, 60}, {10, 60}}}}, 1, 0, kCopyPen, true, 3,
       ENDCAP_BUTT, false, "EngStrokePath 0"},
      {"geometric round cap", {Line(10, 10, 100, 10)}, 1, 0, kCopyPen, true, 3, ENDCAP_ROUND, false,
       "EngStrokePath 0"},
      {"geometric scaled", {Line(10, 10, 100, 10)}, 1, 0, kCopyPen, true, 1, ENDCAP_BUTT, true, "EngStrokePath 0"},
      {"geometric flat", {Line(10, 10, 100, 10)}, 1, 0, kCopyPen, true, 3, ENDCAP_BUTT, false, ""},
      {"geometric thin round", {Line(10, 10, 100, 10)}, 1, 0, kCopyPen, true, 1, ENDCAP_ROUND, false, ""},
      {"cosmetic oblique", {Line(10, 10, 100, 60)}, 1, 0, kCopyPen, false, 1, 0, false, ""},
  };
  for (bool colour : {true, false}) {
    for (const Row& r : rows) {
      if (!colour && r.mix == 0x0B0B) continue;  // nothing drawn (above)
      SCOPED_TRACE(std::string(r.what) + (colour ? " colour" : " mono"));
      Device d(colour);
      Path path(r.records);
      Pen pen(0, r.width, r.geometric);
      pen.line.iEndCap = r.cap;
      if (r.scaled) ScaledXforms().insert(&pen.xform);
      BRUSHOBJ fill{};
      BOOL ok = FALSE;
      if (r.kind == 1) ok = Stroke(d, path, pen, nullptr, r.mix);
      if (r.kind == 2) ok = DrvFillPath(&d.target, path.get(), nullptr, &fill, nullptr, r.mix, r.mode);
      if (r.kind == 3)
        ok = DrvStrokeAndFillPath(&d.target, path.get(), nullptr, &pen.xform, &pen.brush, &pen.line, &fill, nullptr,
                                  r.mix, r.mode);
      ScaledXforms().erase(&pen.xform);
      EXPECT_TRUE(ok);
      const bool toEngine = colour && *r.colourEngine;
      if (toEngine) {
        EXPECT_EQ(Seen().engine, std::vector<std::string>{r.colourEngine});
        EXPECT_EQ(d.count(), 0);
      } else {
        EXPECT_TRUE(Seen().engine.empty());
        EXPECT_GT(d.count(), 0);
      }
    }
  }
}

TEST(PathFill, WindingTriangleIsOnePolygonOfThreePoints) {
  Device d(true);
  Path triangle({Rec{kClosed, {{20, 20}, {120, 20}, {20, 100}}}});
  ASSERT_TRUE(Fill(d, triangle));
  EXPECT_EQ(Seen().polygons, std::vector<LONG>{3});
  EXPECT_TRUE(Seen().engine.empty());
  // Inside ink, outside none, the hypotenuse within a pixel.
  EXPECT_EQ(d.bit(30, 30), 1);
  EXPECT_EQ(d.bit(100, 80), 0);
  for (LONG y = 25; y < 95; y += 10) {
    const LONG edge = 20 + (100 - y) * 100 / 80;
    const std::string runs = d.runs(y);
    const LONG last = std::atoi(runs.substr(runs.find('-') + 1).c_str());
    EXPECT_EQ(runs.substr(0, 3), "20-") << y;
    EXPECT_NEAR(last, edge, 1) << y;
  }
  // Above 0 and left of 0 the figure still closes on the band.
  Device e;
  Path offBand({Rec{kClosed, {{-40, -40}, {80, -40}, {80, 50}, {-40, 50}}}});
  ASSERT_TRUE(Fill(e, offBand));
  // The band's polygon fill inks the pixels of edges lying on a row or
  // column too.
  EXPECT_EQ(e.runs(0), "0-80");
  EXPECT_EQ(e.runs(25), "0-80");
  EXPECT_EQ(e.runs(51), "");
  EXPECT_EQ(e.columnRuns(81), "");
}

// A fill reaching outside a rectangle clip is drawn up to the clip's edge,
// not dropped row by row.
TEST(PathFill, RectangleClipCutsTheFill) {
  Device d;
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = RECTL{40, 30, 90, 70};
  Path triangle({Rec{kClosed, {{0, 0}, {250, 0}, {0, 125}}}});
  ASSERT_TRUE(Fill(d, triangle, 0, FP_WINDINGMODE, &clip));
  for (LONG y = 30; y < 70; ++y) EXPECT_EQ(d.runs(y), "40-89") << y;
  EXPECT_EQ(d.runs(29), "");
  EXPECT_EQ(d.runs(70), "");
  // An axis-parallel rectangle reaching outside the clip: the same.
  Device e;
  Path box({Rec{kClosed, {{10, 10}, {200, 10}, {200, 100}, {10, 100}}}});
  ASSERT_TRUE(Fill(e, box, 0, FP_WINDINGMODE, &clip));
  EXPECT_EQ(e.runs(30), "40-89");
  EXPECT_EQ(e.count(), 50 * 40);
}

TEST(PathStroke, ThinLineFlagMakesTwoPixels) {
  for (bool flag : {false, true}) {
    Device d;
    if (flag) d.Set(1293, 1);
    Path path({Line(10, 40, 110, 40), Line(50, 60, 50, 100)});
    Pen pen;
    ASSERT_TRUE(Stroke(d, path, pen));
    EXPECT_EQ(d.runs(40), "10-109");
    EXPECT_EQ(d.runs(39), flag ? "10-109" : "");
    EXPECT_EQ(d.runs(41), "");
    EXPECT_EQ(d.runs(70), flag ? "49-50" : "50-50");
    EXPECT_EQ(d.count(), flag ? 2 * 100 + 2 * 40 : 100 + 40);
  }
}

// Cosmetic style {3, 1} at 600 dpi: 72 on, 24 off, carried over the corner.
TEST(PathStroke, StyleCarriedAcrossSegments) {
  Device d(false, false, 256, 256);
  Path path({Rec{kOpen, {{10, 20}, {200, 20}, {200, 250}}}});
  Pen pen;
  pen.dashes({3, 1});
  ASSERT_TRUE(Stroke(d, path, pen));
  // 10..81 dash, 82..105 gap, 106..177 dash, 178..199 gap (22 of 24).
  EXPECT_EQ(d.runs(20), "10-81 106-177");
  // The gap's last 2 rows, then 72 on, 24 off, 72 on.
  EXPECT_EQ(d.columnRuns(200), "22-93 118-189 214-249");
  // The engine's style array is left as it was.
  EXPECT_EQ(pen.style[0].l, 3);
  EXPECT_EQ(pen.style[1].l, 1);

  // A fresh path starts a fresh style; an oblique dash steps along its length.
  Device e(false, false, 256, 256);
  Path oblique({Line(10, 10, 210, 160)});
  ASSERT_TRUE(Stroke(e, oblique, pen));
  EXPECT_EQ(e.bit(10, 10), 1);
  // 72 along a 4:3 slope is 57.6 across: the gap runs from x = 68 to 87.
  auto near = [&](LONG x, LONG y) { return e.bit(x, y - 1) + e.bit(x, y) + e.bit(x, y + 1); };
  EXPECT_GT(near(60, 47), 0);
  EXPECT_EQ(near(72, 56) + near(76, 59) + near(82, 64), 0);
  EXPECT_GT(near(90, 70), 0);
}

// A band that begins below part of a styled path dashes the rest of it as
// a page of one band does: the style runs on along what lies above the band.
TEST(PathStroke, StyleRunsOnAlongSegmentsAboveTheBand) {
  struct Case {
    const char* what;
    std::vector<POINTL> points;
    LONG width;
    bool geometric;
  };
  const Case cases[] = {
      {"level, then down into the band", {{10, -300}, {200, -300}, {200, 100}}, 1, false},
      {"oblique, then down", {{10, -350}, {150, -250}, {150, 100}}, 1, false},
      {"down, across, down", {{30, -400}, {30, -200}, {120, -200}, {120, 120}}, 1, false},
      {"a wide pen", {{10, -300}, {200, -300}, {200, 100}}, 3, true},
  };
  constexpr LONG kAbove = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<POINTL> lower;
    for (const POINTL& p : c.points) lower.push_back(POINTL{p.x, p.y + kAbove});
    Pen pen(0, c.width, c.geometric);
    pen.dashes({3, 1});
    if (c.geometric) {
      pen.style[0].e = 70;
      pen.style[1].e = 25;
    }
    Device band(false, false, 256, 128), whole(false, false, 256, kAbove + 128);
    Path inBand({Rec{kOpen, c.points}}), onPage({Rec{kOpen, lower}});
    ASSERT_TRUE(Stroke(band, inBand, pen));
    ASSERT_TRUE(Stroke(whole, onPage, pen));
    ASSERT_GT(band.count(), 0);
    for (LONG y = 0; y < 128; ++y) EXPECT_EQ(band.runs(y), whole.runs(y + kAbove)) << y;
  }
}

TEST(PathStroke, ColourOutputWideHorizontalLineReachesBeyondItsEnds) {
  Device d(true);
  Path path({Line(40, 50, 140, 50)});
  Pen pen(0, 5, true);
  ASSERT_TRUE(Stroke(d, path, pen));
  EXPECT_TRUE(Seen().engine.empty());
  for (LONG y = 48; y <= 52; ++y) EXPECT_EQ(d.runs(y), "38-142") << y;
  EXPECT_EQ(d.runs(47), "");
  EXPECT_EQ(d.runs(53), "");
  // Monochrome output: no reach beyond the ends.
  Device m;
  ASSERT_TRUE(Stroke(m, path, pen));
  for (LONG y = 48; y <= 52; ++y) EXPECT_EQ(m.runs(y), "40-139") << y;
}

TEST(PathStroke, WideLinesAxisParallelAndOblique) {
  Device d(false, false, 256, 256);
  Path vertical({Line(30, 20, 30, 120)});
  Pen pen(0, 4, true);
  ASSERT_TRUE(Stroke(d, vertical, pen));
  EXPECT_EQ(d.runs(20), "28-31");
  EXPECT_EQ(d.runs(119), "28-31");
  EXPECT_EQ(d.runs(120), "");

  Device o(false, false, 256, 256);
  Path oblique({Line(20, 20, 220, 120)});
  Pen wide(0, 5, true);
  ASSERT_TRUE(Stroke(o, oblique, wide));
  // Every inked pixel lies within the width of the line; its middle is
  // covered across about the width.
  const double len = std::hypot(200.0, 100.0);
  int far = 0;
  for (LONG y = 0; y < 256; ++y)
    for (LONG x = 0; x < 256; ++x)
      if (o.bit(x, y)) {
        const double dist = std::fabs((x - 20) * 100.0 - (y - 20) * 200.0) / len;
        if (dist > 3.6) ++far;
      }
  EXPECT_EQ(far, 0);
  for (LONG x : {60L, 120L, 180L}) {
    const std::string runs = o.columnRuns(x);
    ASSERT_EQ(runs.find(' '), std::string::npos) << runs;
    const LONG a = std::atoi(runs.c_str()), b = std::atoi(runs.substr(runs.find('-') + 1).c_str());
    EXPECT_GE(b - a + 1, 4) << x;
    EXPECT_LE(b - a + 1, 7) << x;
  }
}

// An oblique wide line covers its length times its width, at every slope:
// each side of it is set off by the nearest whole pixels.
TEST(PathStroke, ObliqueWideLinesAreAsWideAsThePen) {
  struct Case {
    LONG x0, y0, x1, y1, width;
  } cases[] = {
      {20, 20, 220, 120, 5}, {20, 20, 120, 220, 5}, {20, 20, 220, 70, 7},  {20, 20, 200, 200, 6},
      {30, 200, 220, 40, 5}, {20, 40, 230, 60, 4},  {40, 20, 60, 230, 8},  {20, 20, 230, 230, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " + std::to_string(c.x1) + "," +
                 std::to_string(c.y1) + " width " + std::to_string(c.width));
    Device d(false, false, 256, 256);
    Path line({Line(c.x0, c.y0, c.x1, c.y1)});
    Pen pen(0, c.width, true);
    ASSERT_TRUE(Stroke(d, line, pen));
    const double len = std::hypot(double(c.x1 - c.x0), double(c.y1 - c.y0));
    EXPECT_NEAR(d.count() / len, double(c.width), 0.6);
  }
}

// A wide line whose centre lies just above the band still inks the band's
// first rows.
TEST(PathStroke, WideLineAcrossTheBandTop) {
  Device d;
  Path path({Line(10, -1, 90, -1)});
  Pen pen(0, 5, true);
  ASSERT_TRUE(Stroke(d, path, pen));
  EXPECT_EQ(d.runs(0), "10-89");
  EXPECT_EQ(d.runs(1), "10-89");
  EXPECT_EQ(d.runs(2), "");
}

TEST(PathClip, PathUnderPolygonClip) {
  // A diamond clip: a line across it is cut to its inside.
  Device d;
  PolygonClip diamond({{100, 10}, {150, 60}, {100, 110}, {50, 60}});
  Path across({Line(0, 60, 250, 60), Line(100, 0, 100, 127)});
  Pen pen;
  ASSERT_TRUE(Stroke(d, across, pen, &diamond.obj));
  const std::string row = d.runs(60);
  ASSERT_FALSE(row.empty());
  EXPECT_NEAR(std::atoi(row.c_str()), 50, 1);
  EXPECT_NEAR(std::atoi(row.substr(row.find('-') + 1).c_str()), 149, 1);
  const std::string column = d.columnRuns(100);
  EXPECT_NEAR(std::atoi(column.c_str()), 10, 1);
  EXPECT_NEAR(std::atoi(column.substr(column.find('-') + 1).c_str()), 109, 1);
  EXPECT_EQ(d.bit(20, 60), 0);
  EXPECT_EQ(d.bit(100, 5), 0);

  // A record joined to the one before by a segment wholly outside the clip
  // still draws its own segments.
  Device j;
  Path joined({Line(10, 10, 20, 10), Rec{PD_ENDSUBPATH, {{10, 60}, {190, 60}}}});
  ASSERT_TRUE(Stroke(j, joined, pen, &diamond.obj));
  const std::string cut = j.runs(60);
  ASSERT_FALSE(cut.empty());
  EXPECT_NEAR(std::atoi(cut.c_str()), 50, 1);
  EXPECT_EQ(j.runs(10), "");

  // A square filled under the diamond: ink only inside the diamond.
  Device f;
  Path square({Rec{kClosed, {{60, 20}, {140, 20}, {140, 100}, {60, 100}}}});
  ASSERT_TRUE(Fill(f, square, 0, FP_WINDINGMODE, &diamond.obj));
  EXPECT_EQ(f.bit(100, 60), 1);
  int outside = 0;
  for (LONG y = 0; y < 128; ++y)
    for (LONG x = 0; x < 256; ++x)
      if (f.bit(x, y) && std::abs(x - 100) + std::abs(y - 60) > 51) ++outside;
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(f.bit(65, 25), 0);  // inside the square, outside the diamond
}

// A stroke and fill fills first and strokes over it with the pen.
TEST(PathStrokeAndFill, PenOverFill) {
  Device d;
  Path box({Rec{kClosed, {{20, 20}, {100, 20}, {100, 80}, {20, 80}}}});
  Pen white(0xFFFFFF);
  BRUSHOBJ black{};
  ASSERT_TRUE(DrvStrokeAndFillPath(&d.target, box.get(), nullptr, &white.xform, &white.brush, &white.line, &black,
                                   nullptr, kCopyPen, FP_WINDINGMODE));
  EXPECT_EQ(d.bit(60, 50), 1);
  EXPECT_EQ(d.bit(60, 20), 0);  // the top edge in the pen's white
  EXPECT_EQ(d.bit(20, 50), 0);
  EXPECT_EQ(d.bit(60, 21), 1);
}

// Far-away coordinates and empty records: drawn within the band, quickly,
// without reading or writing outside it.
TEST(PathStroke, FarCoordinatesAndEmptyRecords) {
  const LONG far = 20000000;
  Device d;
  Path lines({Line(-far, 20, far, 20), Line(-far, -far, far, far), Rec{kOpen, {}}, Line(30, -far, 30, far)});
  Pen pen;
  ASSERT_TRUE(Stroke(d, lines, pen));
  EXPECT_EQ(d.runs(20).substr(0, 6), "0-255");
  EXPECT_EQ(d.bit(63, 64) + d.bit(64, 64), 1);
  EXPECT_EQ(d.columnRuns(30), "0-127");
  Pen dashed;
  dashed.dashes({1, 1});
  Device e;
  ASSERT_TRUE(Stroke(e, lines, dashed));
  EXPECT_GT(e.count(), 0);
  Device f;
  Path big({Rec{kClosed, {{-far, -far}, {far, -far}, {far, far}, {-far, far}}}});
  ASSERT_TRUE(Fill(f, big));
  EXPECT_EQ(f.count(), 256 * 128);
}

TEST(PathPieces, PointAppendAndClippedSpans) {
  POINTL list[4] = {};
  const RECTL a{0, 0, 10, 0}, b{10, 0, 10, 10}, c{10, 10, 0, 0}, d{5, 5, 6, 6};
  EXPECT_EQ(Point_Append(&a, list, 0, 4), 2);
  EXPECT_EQ(Point_Append(&b, list, 2, 4), 3);   // shared start kept once
  EXPECT_EQ(Point_Append(&c, list, 3, 4), 3);   // closing end equals the first
  EXPECT_EQ(Point_Append(&d, list, 3, 4), -1);  // the end point is lost
  EXPECT_EQ(list[3].x, 5);
  EXPECT_EQ(Point_Append(&a, list, 0, 1), -1);

  Device dev;
  const RECTL r{10, 5, 50, 20};
  struct Case {
    LONG x, y, length;
    int result;
    const char* runs;
  } cases[] = {{0, 6, 30, 1, "10-29"}, {40, 7, 30, 1, "40-49"}, {20, 8, 0, 1, "20-20"},
               {0, 9, 10, 0, ""},      {20, 4, 5, 0, ""},       {20, 20, 5, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Span_FillClipped(dev.pdev->jobData, &r, c.x, c.y, c.length), c.result) << c.x << "," << c.y;
    EXPECT_EQ(dev.runs(c.y), c.runs) << c.y;
  }
}

TEST(PathStroke, ThinLinesReducedAsTheJobAsks) {
  struct Case {
    uint64_t mode, limit;
    LONG width;
    LONG gray;
  } cases[] = {{0, 5, 1, 128}, {1, 5, 1, 0}, {2, 5, 1, 64}, {1, 5, 6, 128}, {2, 1, 1, 64}};
  for (const Case& c : cases) {
    Device d;
    d.Set(356, c.mode);
    d.Set(355, c.limit);
    CmdBnd_State(&d.page(), CMDBND_GRAY_LEVEL) = 128;
    Path_ReducePen(d.pdev.get(), c.width);
    EXPECT_EQ(CmdBnd_State(&d.page(), CMDBND_GRAY_LEVEL), c.gray) << c.mode << " " << c.width;
  }
  // Without halftoned grays nothing changes.
  Device d;
  d.page().halftoneGrays = 0;
  d.Set(356, 1);
  d.Set(355, 5);
  CmdBnd_State(&d.page(), CMDBND_GRAY_LEVEL) = 128;
  Path_ReducePen(d.pdev.get(), 1);
  EXPECT_EQ(CmdBnd_State(&d.page(), CMDBND_GRAY_LEVEL), 128);
}

// A coloured pen in single-plane colour output is drawn black; the engine
// gets the pen's own object with its colour set for the call.
TEST(PathStroke, ColourPenOnOnePlaneIsBlack) {
  Device d(true);
  Path line({Line(10, 30, 100, 30)});
  Pen red(0x0000FF);
  ASSERT_TRUE(Stroke(d, line, red));
  // Colour output reaches half the width plus one beyond the end.
  EXPECT_EQ(d.runs(30), "10-100");
  EXPECT_EQ(d.page().work3488, 0u);
  Path curve({Rec{kOpen | PD_BEZIERS, {{10, 10}, {40, 80}, {80, 80}, {110, 10}}}});
  ASSERT_TRUE(Stroke(d, curve, red));
  EXPECT_EQ(Seen().engine, std::vector<std::string>{"EngStrokePath 0"});
  EXPECT_EQ(red.brush.iSolidColor, 0x0000FFu);
}

}  // namespace
