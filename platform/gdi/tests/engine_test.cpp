// Engine services and objects on their own: resources, glyph sets, clip
// enumeration, path records, transforms, fonts and regions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "../src/engine.h"
#include "../src/font.h"
#include "gdi_test_util.h"

using namespace gditest;
using pel::gdi::Region;

namespace {

// Owns a fresh directory for one test and deletes it with its contents at scope end. When creation
// fails, path() stays empty, so a test must check it before building file names from it.
class TempDir {
 public:
  // mkdtemp overwrites the six X's in place, which is why it gets the string's own writable
  // buffer. path_ is set only on success.
  TempDir() {
    std::string t = std::filesystem::temp_directory_path().string() + "/pelgdi-XXXXXX";
    if (mkdtemp(t.data())) path_ = t;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(EngFindResource, ReadsTypedLinesBesideTheModule) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // Copying the module under a new name lets the test put a .res file next to it without touching
  // the program directory.
  std::filesystem::copy_file(program_dir() + "/pel_recdrv.so", dir.path() + "/resmod.so");
  {
    // The enclosing block closes the stream, so the lines are flushed to disk before the module is
    // loaded and searched.
    std::ofstream res(dir.path() + "/resmod.res");
    res << "string:5\tSome text\n"   // the platform's strings: not typed resources
        << "260:6\t00 01 0a FF\n"
        << "260:7\t0g\n"             // bad hex: skipped
        << "260:8\t123\n"            // odd digits: skipped
        << "261:6\tcafe\n";
  }
  HMODULE m = LoadLibraryA((dir.path() + "/resmod.so").c_str());
  ASSERT_NE(m, nullptr);
  // The table gives type before name, as the file's lines do, while EngFindResource takes the name
  // first. Swapping them in the call would look up 6:260 instead of 260:6.
  struct Case {
    int type, name;
    std::vector<BYTE> want;
    bool found;
  } cases[] = {{260, 6, {0x00, 0x01, 0x0A, 0xFF}, true},
               {261, 6, {0xCA, 0xFE}, true},
               {260, 7, {}, false},
               {260, 8, {}, false},
               {262, 1, {}, false}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a miss must really write 0 rather than leave the
    // variable alone.
    ULONG size = 99;
    auto* p = static_cast<BYTE*>(EngFindResource(m, c.name, c.type, &size));
    EXPECT_EQ(p != nullptr, c.found) << c.type << ":" << c.name;
    if (!p) {
      EXPECT_EQ(size, 0u);
      continue;
    }
    EXPECT_EQ(std::vector<BYTE>(p, p + size), c.want);
  }
  // A null module fails, and the null size pointer must not be written through on that path.
  EXPECT_EQ(EngFindResource(nullptr, 6, 260, nullptr), nullptr);
  FreeLibrary(m);
}

// Asks for 256 characters from code 0 and expects each handle to be the character's byte in the
// code page: the euro sign U+20AC is byte 0x80, as in Windows-1252. Byte 0x81 has no character
// there and maps to U+0081.
TEST(EngComputeGlyphSet, MapsTheCodePageToRunsOfHandles) {
  FD_GLYPHSET* gs = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->cGlyphsSupported, 256u);
  std::map<char16_t, HGLYPH> map;
  // A run covers cGlyphs consecutive characters from wcLow, and phg holds their handles in the
  // same order. Flattening the runs into a map leaves the test independent of how they are split.
  for (ULONG r = 0; r < gs->cRuns; ++r)
    for (USHORT i = 0; i < gs->awcrun[r].cGlyphs; ++i)
      map[char16_t(gs->awcrun[r].wcLow + i)] = gs->awcrun[r].phg[i];
  const std::pair<char16_t, HGLYPH> cases[] = {{u'A', 0x41}, {0x20AC, 0x80}, {0x2122, 0x99},
                                               {0xE9, 0xE9}, {0x81, 0x81}};
  // A character missing from the runs reads as 0 from the map, which differs from every expected
  // handle, so a gap fails here too.
  for (auto [wc, hg] : cases) EXPECT_EQ(map[wc], hg) << int(wc);
  EngFreeMem(gs);
  // 200 + 100 = 300 runs past the 256 codes of a single-byte page, so the request is refused.
  EXPECT_EQ(EngComputeGlyphSet(0, 200, 100), nullptr);
}

TEST(ClipObject, EnumeratesInBatchesAndDirections) {
  pel::gdi::Clip c;
  c.iDComplexity = DC_COMPLEX;
  c.region = Region::from_rects({{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 10, 30}});
  c.rclBounds = c.region.bounds();
  EXPECT_EQ(CLIPOBJ_cEnumStart(&c, TRUE, CT_RECTANGLES, CD_LEFTUP, 0), 3u);
  // A limit below the true count, 2 against 3 rectangles, yields 0xFFFFFFFF instead of a count.
  // This call also starts the enumeration that the bEnum calls below continue.
  EXPECT_EQ(CLIPOBJ_cEnumStart(&c, TRUE, CT_RECTANGLES, CD_LEFTUP, 2), 0xFFFFFFFFu);
  // Laid out like ENUMRECTS but with room for exactly two rectangles, so three rectangles need two
  // batches.
  struct {
    ULONG c;
    RECTL r[2];
  } e;
  // TRUE means more rectangles remain after this batch.
  EXPECT_TRUE(CLIPOBJ_bEnum(&c, sizeof e, reinterpret_cast<ULONG*>(&e)));
  ASSERT_EQ(e.c, 2u);
  EXPECT_EQ(e.r[0].top, 20);  // bottom row first
  EXPECT_EQ(e.r[1].left, 20);  // then right to left
  // FALSE marks the last batch, not an empty one: the third rectangle is still delivered, so a
  // caller must process the buffer before it looks at the result.
  EXPECT_FALSE(CLIPOBJ_bEnum(&c, sizeof e, reinterpret_cast<ULONG*>(&e)));
  EXPECT_EQ(e.c, 1u);
  EXPECT_EQ(e.r[0].left, 0);
  EXPECT_FALSE(CLIPOBJ_bEnum(&c, 2, reinterpret_cast<ULONG*>(&e)));  // no room at all
}

// The third case shows the banding: two overlapping squares are cut at y = 5 and y = 10, and the
// middle band joins 0..10 and 5..15 into 0..15. Touching bands with equal x spans fuse into one,
// and a rectangle of zero width leaves nothing.
TEST(RegionTest, MergesOverlapsIntoBands) {
  struct Case {
    std::vector<RECTL> in;
    std::vector<RECTL> want;
  } cases[] = {
      {{{0, 0, 10, 10}, {5, 0, 15, 10}}, {{0, 0, 15, 10}}},
      {{{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
      {{{0, 0, 10, 10}, {5, 5, 15, 15}},
       {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {{{0, 0, 0, 10}}, {}},
  };
  for (const Case& c : cases) {
    Region r = Region::from_rects(c.in);
    // Must be an ASSERT: the loop below indexes rects() by the expected size.
    ASSERT_EQ(r.rects().size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(r.rects()[i].left, c.want[i].left);
      EXPECT_EQ(r.rects()[i].top, c.want[i].top);
      EXPECT_EQ(r.rects()[i].right, c.want[i].right);
      EXPECT_EQ(r.rects()[i].bottom, c.want[i].bottom);
    }
  }
}

// The L is 0..10 wide down to y = 20, then 0..30 wide to y = 30. The first rectangle of r
// therefore splits at y = 20 into a narrow and a wide part, and the second is cut off at y = 30.
TEST(RegionTest, IntersectsBandedRegions) {
  Region l = Region::from_rects({{0, 0, 10, 30}, {0, 20, 30, 30}});  // an L
  Region r = Region::from_rects({{5, 5, 25, 25}, {5, 28, 6, 40}});
  Region i = l.intersect(r);
  std::vector<RECTL> want = {{5, 5, 10, 20}, {5, 20, 25, 25}, {5, 28, 6, 30}};
  ASSERT_EQ(i.rects().size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(i.rects()[k].left, want[k].left);
    EXPECT_EQ(i.rects()[k].top, want[k].top);
    EXPECT_EQ(i.rects()[k].right, want[k].right);
    EXPECT_EQ(i.rects()[k].bottom, want[k].bottom);
  }
  EXPECT_TRUE(l.intersect(Region(RECTL{40, 0, 50, 50})).empty());
}

// Every set bit inside the width, and nothing else, ends up in the region:
// runs across byte and 64-bit word edges, full rows, and padding bits past
// the width that must be ignored.
TEST(RegionTest, FromMaskCoversExactlyTheSetBits) {
  // The fixed seed makes a failing mask repeat on the next run.
  std::mt19937 rng(7);
  for (LONG width : {1, 7, 8, 9, 63, 64, 65, 130, 200}) {
    // Nine bytes beyond what the width needs, so the padding exceeds a whole 64-bit word: width 9
    // takes 2 bytes and gets a stride of 11.
    const LONG stride = (width + 7) / 8 + 9, height = 12;
    std::vector<BYTE> mask(size_t(stride) * height);
    for (LONG y = 0; y < height; ++y) {
      // Rows cycle through all ones, all zeros, random, and sparse, where ANDing three random
      // values sets about one bit in eight. The padding bytes are filled too, so reading past the
      // width shows up as extra pixels.
      BYTE* row = &mask[size_t(y) * stride];
      for (LONG b = 0; b < stride; ++b)
        row[b] = y % 4 == 0 ? 0xFF : y % 4 == 1 ? 0 : y % 4 == 2 ? BYTE(rng()) : BYTE(rng() & rng() & rng());
    }
    Region r = Region::from_mask(mask, width, height, stride, 100, 50);
    // Counts rather than flags: a pixel covered by two rectangles scores 2 and fails against the
    // wanted 1, so the rectangles are proved disjoint as well.
    std::vector<int> hits(size_t(width) * height, 0);
    for (const RECTL& q : r.rects())
      for (LONG y = q.top; y < q.bottom; ++y)
        for (LONG x = q.left; x < q.right; ++x) {
          ASSERT_TRUE(x >= 100 && x < 100 + width && y >= 50 && y < 50 + height) << width;
          ++hits[size_t(y - 50) * width + (x - 100)];
        }
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        // The leftmost pixel is the high bit: x = 9 is byte 1, shifted right by 6.
        const int want = (mask[size_t(y) * stride + x / 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(hits[size_t(y) * width + x], want) << "width " << width << " at " << x << "," << y;
      }
  }
}

// A filled rectangle through the rasteriser comes back as that rectangle,
// whatever its place in cairo's 32-bit pixel words.
TEST(RegionTest, RasterisedRectangleKeepsItsEdges) {
  // The left edges fall at the start, inside, at the last bit of and just past a 32-bit word. With
  // a width of 37 each rectangle crosses a word edge, and the rightmost, ending at 70, still fits
  // the 75-pixel bounds.
  for (LONG left : {0, 3, 31, 32, 33}) {
    pel::gdi::Path p;
    const LONG right = left + 37;
    pel::gdi::PathRecord rec;
    rec.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    // Path points are 28.4 fixed point, 16 units to the pixel.
    for (auto [x, y] : {std::pair{left, 2}, {right, 2}, {right, 9}, {left, 9}})
      rec.points.push_back(POINTFIX{x * 16, y * 16});
    p.records.push_back(rec);
    Region r = pel::gdi::raster_fill(p, FP_WINDINGMODE, RECTL{0, 0, 75, 12});
    ASSERT_EQ(r.rects().size(), 1u) << left;
    EXPECT_EQ(r.rects()[0].left, left);
    EXPECT_EQ(r.rects()[0].right, right);
    EXPECT_EQ(r.rects()[0].top, 2);
    EXPECT_EQ(r.rects()[0].bottom, 9);
  }
}

// Source to target is a factor of two both ways, so the one set mask bit at (0,0) lets through
// target pixels 0..1 by 0..1. The other source pixels are white too, so only the mask can keep the
// rest at the bitmap's initial 0.
TEST(EngStretchBlt, MaskKeepsTheDestinationUnderItsZeroBits) {
  auto dst = pel::gdi::make_bitmap(8, 4, BMF_24BPP);
  auto src = pel::gdi::make_bitmap(4, 2, BMF_24BPP);
  auto mask = pel::gdi::make_bitmap(4, 2, BMF_1BPP);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) pel::gdi::put_raw(&src->so, x, y, 0xFFFFFF);
  pel::gdi::put_raw(&mask->so, 0, 0, 1);  // one source pixel passes
  RECTL d{0, 0, 8, 4}, s{0, 0, 4, 2};
  POINTL mo{0, 0};
  ASSERT_TRUE(EngStretchBlt(&dst->so, &src->so, &mask->so, nullptr, nullptr, nullptr, nullptr, &d,
                            &s, &mo, COLORONCOLOR));
  int white = 0;
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) white += pel::gdi::get_raw(&dst->so, x, y) == 0xFFFFFF;
  EXPECT_EQ(white, 4);  // the 2x2 block it stretched to
  EXPECT_EQ(pel::gdi::get_raw(&dst->so, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(pel::gdi::get_raw(&dst->so, 2, 0), 0u);
}

TEST(PathObject, FlattensBeziersAndEnumeratesRecords) {
  pel::gdi::Path p;
  pel::gdi::PathRecord r;
  r.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS;
  r.points = {{0, 0}, {160, 0}, {160, 160}, {320, 160}};
  p.records.push_back(r);
  // The record was pushed straight into the vector, so the summary fields checked next, fl and
  // cCurves, are brought up to date here.
  pel::gdi::path_update(p);
  EXPECT_EQ(p.fl & PO_BEZIERS, PO_BEZIERS);
  EXPECT_EQ(p.cCurves, 1u);
  pel::gdi::Path f = pel::gdi::path_flatten(p);
  EXPECT_EQ(f.fl & PO_BEZIERS, 0u);
  PATHDATA pd;
  PATHOBJ_vEnumStart(&f);
  // FALSE means no record follows this one; pd is filled all the same.
  EXPECT_FALSE(PATHOBJ_bEnum(&f, &pd));
  EXPECT_EQ(pd.flags & PD_BEZIERS, 0u);
  // One curve becomes 16 segments, hence 17 points with the start. The assertion also guards the
  // index 16 below.
  ASSERT_EQ(pd.count, 17u);
  EXPECT_EQ(pd.pptfx[16].x, 320);
  EXPECT_EQ(pd.pptfx[16].y, 160);
  RECTFX b;
  PATHOBJ_vGetBounds(&f, &b);
  EXPECT_EQ(b.xRight, 320);
  EXPECT_EQ(b.yBottom, 160);
}

// A band moves a path by whole lines: its flattened points move with it
// and land on the same rows, above the band (negative rows) as below.
TEST(PathObject, FlattenedPointsMoveWithTheBand) {
  pel::gdi::Path p;
  pel::gdi::PathRecord r;
  r.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS;
  // These control rows put one flattened point on an exact half.
  r.points = {{16, 8}, {200, 40}, {520, 11}, {904, 1}};
  p.records.push_back(r);
  pel::gdi::path_update(p);
  const pel::gdi::Path f = pel::gdi::path_flatten(p);
  // The shift is given in whole rows but points are in sixteenths, so 1000 rows move y by 16000.
  // Rounding must not depend on sign: halves rounded away from zero would take 10.5 to 11 but 10.5
  // - 16000 to -15990, one unit off the expected -15989.
  for (LONG rows : {1000, 1008, 27000}) {
    SCOPED_TRACE(rows);
    const pel::gdi::Path m = pel::gdi::path_flatten(pel::gdi::path_offset(p, 0, -rows));
    ASSERT_EQ(m.records.size(), f.records.size());
    ASSERT_EQ(m.records[0].points.size(), f.records[0].points.size());
    for (size_t i = 0; i < f.records[0].points.size(); ++i) {
      EXPECT_EQ(m.records[0].points[i].x, f.records[0].points[i].x) << i;
      EXPECT_EQ(m.records[0].points[i].y, f.records[0].points[i].y - 16 * rows) << i;
    }
  }
}

// The matrix doubles x and triples y. Going back, (10, 20) gives 5 and 20 / 3 = 6.67, which rounds
// to 7 rather than truncating to 6. XF_LTOFX gives the forward result in sixteenths: 20 * 16 = 320
// and 60 * 16 = 960.
TEST(XformObject, AppliesForwardAndInverse) {
  pel::gdi::Xform x;
  x.m = XFORML{2, 0, 0, 3, 0, 0};
  EXPECT_EQ(XFORMOBJ_iGetXform(&x, nullptr), GX_SCALE);
  POINTL in[2] = {{10, 20}, {-5, 0}}, out[2];
  const struct {
    ULONG mode;
    POINTL first;
  } cases[] = {{XF_LTOL, {20, 60}}, {XF_INV_LTOL, {5, 7}}, {XF_LTOFX, {320, 960}}};
  for (auto c : cases) {
    ASSERT_TRUE(XFORMOBJ_bApplyXform(&x, c.mode, 2, in, out));
    EXPECT_EQ(out[0].x, c.first.x) << c.mode;
    EXPECT_EQ(out[0].y, c.first.y) << c.mode;
  }
  // An all-zero matrix has no inverse, so the call must report failure.
  x.m = XFORML{0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(XFORMOBJ_bApplyXform(&x, XF_INV_LTOL, 2, in, out));
}

// An index past the two-entry table gives 0, and a null translation object passes the colour
// through unchanged.
TEST(XlateObject, TranslatesThroughItsTable) {
  pel::gdi::Xlate x;
  pel::gdi::xlate_init(x, {0x112233, 0x445566});
  EXPECT_EQ(XLATEOBJ_iXlate(&x, 1), 0x445566u);
  EXPECT_EQ(XLATEOBJ_iXlate(&x, 7), 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0xABCDEF), 0xABCDEFu);
}

// Enumeration callback that gathers face names in the set passed through p. It returns 0 for a
// font that is not TrueType, which stops the enumeration and makes the test's check for a result
// of 1 fail.
int collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, intptr_t p) {
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && lf->lfFaceName[i]; ++i) name += lf->lfFaceName[i];
  reinterpret_cast<std::set<std::string>*>(p)->insert(pel::gdi::utf16_to_utf8(name));
  return type == TRUETYPE_FONTTYPE ? 1 : 0;
}

TEST(Fonts, EnumFontFamiliesListsWhatFontconfigLists) {
  std::set<std::string> want;
  FILE* f = popen("fc-list :fontformat=TrueType family", "r");
  ASSERT_NE(f, nullptr);
  char line[4096];
  while (fgets(line, sizeof line, f)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    std::string cur;
    // Runs one step past the end so that the last family is stored by the same branch as those
    // ended by a comma.
    for (size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == ',') {
        // A face name field holds LF_FACESIZE characters including the terminator, so longer names
        // are expected cut to 31.
        if (!cur.empty()) want.insert(cur.substr(0, LF_FACESIZE - 1));
        cur.clear();
      } else if (s[i] == '\\' && i + 1 < s.size()) {
        // fc-list escapes special characters with a backslash; the next character is taken
        // literally, so an escaped comma does not split a name.
        cur += s[++i];
      } else {
        cur += s[i];
      }
    }
  }
  pclose(f);
  // Has to come before the fixed names are inserted, since after that the set could not be empty
  // and a failed fc-list would go unnoticed here.
  ASSERT_FALSE(want.empty());  // fonts-dejavu-core at least
  // Besides fontconfig's: the faces the desktop's answers name, drawn by pinned files.
  want.insert({"Segoe UI", "Microsoft Sans Serif", "Meiryo"});
  std::set<std::string> got;
  EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr, collect, reinterpret_cast<intptr_t>(&got)), 1);
  EXPECT_EQ(got, want);
}

// A family's faces come with their full names, as fontconfig lists them.
TEST(Fonts, EnumeratesTheFacesOfAFamilyWithFullNames) {
  std::set<std::string> want;
  FILE* f = popen("fc-list --format '%{fullname[0]}\\n' ':fontformat=TrueType:family=DejaVu Sans'", "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty()) want.insert(s);
  }
  pclose(f);
  ASSERT_FALSE(want.empty());  // fonts-dejavu-core
  // Unlike the collect above, this one skips unwanted fonts and carries on. It captures nothing,
  // so it converts to a plain callback pointer, and the set travels through param.
  auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, intptr_t param) -> int {
    // The LOGFONTW handed over is the first member of an ENUMLOGFONTW, so the cast reaches the
    // full name behind it.
    const auto* e = reinterpret_cast<const ENUMLOGFONTW*>(lf);
    std::u16string full(e->elfFullName);
    if (type == TRUETYPE_FONTTYPE && std::u16string(lf->lfFaceName) == u"DejaVu Sans")
      reinterpret_cast<std::set<std::string>*>(param)->insert(pel::gdi::utf16_to_utf8(full));
    return 1;
  };
  std::set<std::string> got;
  EXPECT_EQ(EnumFontFamiliesW(nullptr, u"DejaVu Sans", collect, reinterpret_cast<intptr_t>(&got)), 1);
  EXPECT_EQ(got, want);
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(Fonts, GlyphsComeFromTheChosenFaceAsMonoBits) {
  Driver drv("pel_recdrv.so");
  LOGFONTW lf{};
  // A negative height asks for the em size, not the cell height, hence em is 32 below.
  lf.lfHeight = -32;
  auto face = pel::gdi::font_open(lf, 300);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->em, 32);
  pel::gdi::Font fo;
  fo.face = face;
  HGLYPH g = face->glyph_index(u'H');
  // Index 0 is the missing-glyph box, which would pass the size checks without being an H.
  ASSERT_NE(g, 0u);
  GLYPHDATA* gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&fo, FO_GLYPHBITS, 1, &g, reinterpret_cast<PVOID*>(&gd)), 1u);
  // gb is read again at the end of the test, so the glyph data must stay valid through the later
  // calls on the font.
  GLYPHBITS* gb = gd->gdf.pgb;
  EXPECT_GT(gb->sizlBitmap.cx, 10);
  EXPECT_GT(gb->sizlBitmap.cy, 15);
  EXPECT_LT(gb->ptlOrigin.y, 0);  // above the baseline
  int on = 0;
  // Rows of the glyph bitmap are padded to whole bytes: 23 pixels take 3.
  LONG row = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG i = 0; i < row * gb->sizlBitmap.cy; ++i) on += __builtin_popcount(gb->aj[i]);
  EXPECT_GT(on, 50);
  // The advance is 28.4 fixed point, so a multiple of 16 is a whole number of pixels.
  EXPECT_EQ(gd->fxD % 16, 0);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(&fo, FO_PATHOBJ, 1, &g, reinterpret_cast<PVOID*>(&gd)), 0u);
  EXPECT_EQ(FONTOBJ_pifi(&fo), &fo.ifi);

  // One open face serves every call for the same font; glyphs come back
  // the same from its store as when first rendered.
  EXPECT_EQ(pel::gdi::font_open(lf, 300), face);
  LOGFONTW other = lf;
  other.lfHeight = -33;
  EXPECT_NE(pel::gdi::font_open(other, 300), face);
  pel::gdi::GlyphImage a, b;
  ASSERT_TRUE(face->render(g, &a));
  ASSERT_TRUE(face->render(g, &b));
  EXPECT_EQ(a.bits, b.bits);
  EXPECT_EQ(a.width, gb->sizlBitmap.cx);
  EXPECT_EQ(a.advance, b.advance);
}

}  // namespace

// The colour table sits right behind the header; a header size no header
// has must be refused, not used to find the table.
TEST(DibSection, TakesOnlyTheHeaderSizesThereAre) {
  struct Case {
    DWORD biSize;
    bool taken;
  } cases[] = {{40, true}, {52, true}, {56, true}, {108, true}, {124, true},
               {0, false}, {39, false}, {41, false}, {4096, false}, {0x7FFF0000, false}};
  for (const Case& c : cases) {
    // Room for the largest header, 124 bytes, plus 256 four-byte colours. The sizes 4096 and
    // 0x7FFF0000 would place the table beyond this buffer.
    alignas(BITMAPINFO) BYTE buffer[124 + 256 * 4] = {};
    // An 8-bit image with a zero colour count means a full table of 256 entries.
    BITMAPINFOHEADER h{c.biSize, 4, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(buffer, &h, sizeof h);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(bm != nullptr, c.taken) << c.biSize;
    if (bm) DeleteObject(bm);
  }
}

namespace {

// The raster operation's rule bit by bit: bit (p s d) of the code.
ULONG rop3_rule(ULONG rop, ULONG p, ULONG s, ULONG d) {
  // The three input bits form an index 0..7 into the code, pattern highest. For 0xCC, bits 2, 3, 6
  // and 7 are set, exactly the indices with the source bit on, so the result is the source.
  ULONG out = 0;
  for (int b = 0; b < 24; ++b) {
    const int i = int((p >> b) & 1) << 2 | int((s >> b) & 1) << 1 | int((d >> b) & 1);
    out |= ((rop >> i) & 1) << b;
  }
  return out;
}

// A colour as a pixel of the surface: the nearest table entry (the first of
// equals) for indexed depths.
ULONG raw_of(const pel::gdi::Surface& t, ULONG c) {
  switch (t.so.iBitmapFormat) {
    case BMF_24BPP:
    case BMF_32BPP: return c;
    // Keeps the top five bits of each channel: 0xFF0000 becomes 31 << 10 = 0x7C00.
    case BMF_16BPP: return (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31);
    default: {
      ULONG best = 0, dist = 0xFFFFFFFF;
      for (size_t i = 0; i < t.colors.size(); ++i) {
        const LONG dr = LONG((c >> 16) & 255) - LONG((t.colors[i] >> 16) & 255);
        const LONG dg = LONG((c >> 8) & 255) - LONG((t.colors[i] >> 8) & 255);
        const LONG db = LONG(c & 255) - LONG(t.colors[i] & 255);
        const ULONG d = ULONG(dr * dr + dg * dg + db * db);
        // The strict comparison keeps the earliest entry when distances tie.
        if (d < dist) dist = d, best = ULONG(i);
      }
      return best;
    }
  }
}

}  // namespace

// Copies and fills take shortcuts by rows; every operation on every depth
// still gives each pixel what the rule gives it, also where the source
// ends before the target area.
TEST(BitmapBlt, EveryOperationOnEveryDepthFollowsThePixelRule) {
  std::mt19937 rng(7);
  for (ULONG rop = 0; rop < 256; ++rop)
    for (int k = 0; k < 4; ++k) {
      const ULONG p = rng() & 0xFFFFFF, s = rng() & 0xFFFFFF, d = rng() & 0xFFFFFF;
      ASSERT_EQ(pel::gdi::rop3_apply(rop, p, s, d), rop3_rule(rop, p, s, d)) << rop;
    }
  const ULONG rops[] = {0x00, 0xFF, 0xCC, 0xF0, 0xAA, 0x55, 0x5A, 0x66, 0x88, 0xB8, 0xE2, 0x1B};
  const ULONG formats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  const LONG w = 37, h = 9;
  for (ULONG f : formats)
    for (ULONG sf : {f, ULONG(BMF_24BPP)})
      for (ULONG rop : rops)
        for (POINTL sorg : {POINTL{0, 0}, POINTL{-5, -2}, POINTL{20, 3}}) {
          // The target area is 33 by 7 and the source 30 by 7, so even origin (0,0) runs off the
          // right side. Origin (-5,-2) also starts before the source and (20,3) leaves only 10
          // columns and 4 rows of it.
          auto trg = pel::gdi::make_bitmap(w, h, f);
          auto src = pel::gdi::make_bitmap(30, 7, sf);
          const ULONG entries = f == BMF_1BPP ? 2 : f == BMF_4BPP ? 16 : f == BMF_8BPP ? 256 : 0;
          // Entry 3 repeats entry 1, which forces a tie when a colour is matched back to an index.
          for (ULONG i = 0; i < entries; ++i) trg->colors.push_back(i == 3 ? trg->colors[1] : rng() & 0xFFFFFF);
          for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) pel::gdi::put_raw(&trg->so, x, y, rng() & 0xFFFFFF);
          for (LONG y = 0; y < 7; ++y)
            for (LONG x = 0; x < 30; ++x) pel::gdi::put_raw(&src->so, x, y, rng() & 0xFFFFFF);
          // Byte 3 of a 32-bit pixel is not colour: a copy clears it.
          if (sf == BMF_32BPP) static_cast<BYTE*>(src->so.pvScan0)[3] = 0x7F;
          pel::gdi::Brush brush;
          brush.iSolidColor = rng() & 0xFFFFFF;
          pel::gdi::Xlate tx, sx;
          pel::gdi::xlate_init(tx, trg->colors);
          pel::gdi::xlate_init(sx, src->colors, pel::gdi::format_bpp(sf));
          const ULONG tbpp = pel::gdi::format_bpp(f), sbpp = pel::gdi::format_bpp(sf);
          // The expected image is worked out from the target's current pixels, so it has to be
          // complete before the blt overwrites them.
          std::vector<ULONG> want(size_t(w * h));
          const RECTL trect{2, 1, 35, 8};
          const Region clip = Region::from_rects({RECTL{0, 0, 20, 5}, RECTL{10, 5, 37, 9}});
          for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
              ULONG v = pel::gdi::get_raw(&trg->so, x, y);
              // The target rectangle and the two clip rectangles are spelled out by hand, so the
              // expectation does not lean on Region.
              const bool inside = x >= trect.left && x < trect.right && y >= trect.top && y < trect.bottom &&
                                  ((x < 20 && y < 5) || (x >= 10 && y >= 5));
              if (inside) {
                // With origin -5, target column 2 maps to source column -5 and column 7 is the
                // first inside. Positions outside the source count as colour 0.
                const LONG qx = sorg.x + x - trect.left, qy = sorg.y + y - trect.top;
                const ULONG s = qx >= 0 && qy >= 0 && qx < 30 && qy < 7
                                    ? pel::gdi::xlate_color(&sx, pel::gdi::get_raw(&src->so, qx, qy), sbpp)
                                    : 0;
                // The rule works on colours, not indices. An indexed pixel of value 3 is thus
                // expected back as 1, its equal in the table, even under 0xAA, which keeps the
                // destination.
                const ULONG dc = pel::gdi::xlate_color(&tx, v, tbpp);
                v = raw_of(*trg, rop3_rule(rop, brush.iSolidColor, s, dc));
              }
              want[size_t(y * w + x)] = v;
            }
          // The code is repeated in the second byte, so foreground and background operations
          // agree; no mask is passed.
          ASSERT_TRUE(pel::gdi::bitmap_blt(&trg->so, &src->so, nullptr, clip, &sx, trect, sorg, {}, &brush, nullptr,
                                           rop | rop << 8));
          for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
              ASSERT_EQ(pel::gdi::get_raw(&trg->so, x, y), want[size_t(y * w + x)])
                  << "format " << f << " source " << sf << " rop " << rop << " at " << x << "," << y;
          if (f != BMF_32BPP) continue;
          for (LONG y = 0; y < h; ++y)
            for (LONG x = trect.left; x < trect.right; ++x) {
              // Only pixels inside both the target rectangle and the clip were written, so only
              // their fourth byte is checked, straight in memory.
              if (!((x < 20 && y < 5 && y >= 1) || (x >= 10 && y >= 5 && y < 8))) continue;
              ASSERT_EQ(static_cast<BYTE*>(trg->so.pvScan0)[y * trg->so.lDelta + 4 * x + 3], 0) << x << "," << y;
            }
        }
}
