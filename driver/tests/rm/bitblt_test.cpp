// Bit-block transfers and image output on a band of one or two planes: the
// raster-operation classes, the translation tests, 1-bit and 24-bit copies,
// the capture loop through the engine and the clips.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BITBLT.h"
#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "ColorJud.h"
#include "DRAWDDD.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "OUTIMAGE.h"
#include "TzDmItem.h"
#include "VPRINT.h"
#include "band_recorder.h"
#include "band_device.h"

// ---- Clip objects and the engine's stretch and blit, stood in at link time ----
namespace {

// A clip object made by a test: its rectangles and how often it was enumerated.
struct TestClip {
  // Must stay the first member: AsTest turns a CLIPOBJ pointer back into a TestClip by a plain
  // cast, which holds only while both share one address.
  CLIPOBJ obj{};
  std::vector<RECTL> rects;
  // Cursor into rects: CLIPOBJ_cEnumStart sets it back to 0 and each CLIPOBJ_bEnum call moves it
  // past the rectangles handed out.
  size_t next = 0;
  int batches = 0;
};
// Registry of the addresses of live test clips. Clip adds its object on construction and removes
// it on destruction, so the wrappers below can tell a test's clip from a real one without reading
// the object.
std::set<const CLIPOBJ*>& TestClips() {
  static std::set<const CLIPOBJ*> clips;
  return clips;
}
// Looks the address up before casting, so a foreign clip is never read as a TestClip. A null
// pointer is never registered either and gives nullptr, which sends the wrappers to the real
// function.
TestClip* AsTest(CLIPOBJ* pco) {
  return TestClips().count(pco) ? reinterpret_cast<TestClip*>(pco) : nullptr;
}

// While active, the engine's stretch halftones by a threshold into a bitmap
// of the device's format and hands it back through DrvCopyBits, as the
// engine does; its blit only answers.
struct EngineDouble {
  // While false, both engine wrappers pass straight through to the real functions and record
  // nothing.
  bool active = false;
  bool colorDevice = false;
  BOOL stretchAnswer = TRUE;  // FALSE: the stretch fails before drawing
  BOOL bitBltAnswer = TRUE;
  // One line per engine call, in order, written before the answer is chosen, so a stretch that
  // fails is listed as well.
  std::vector<std::string> calls;
};
// The one instance that the wrappers and the tests share. ~Device puts it back to its defaults, so
// settings made after a Device exists do not leak into the next test.
EngineDouble& Engine() {
  static EngineDouble engine;
  return engine;
}

// Reads one pixel as a number with the first byte in memory, blue, in the low bits. A 1-bit pixel
// goes through the translation table if there is one, otherwise 1 is white and 0 black. Any other
// format is read as three bytes a pixel, so only 1-bit and 24-bit sources fit here.
ULONG SourcePixel(SURFOBJ* so, XLATEOBJ* x, LONG px, LONG py) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + ptrdiff_t(py) * so->lDelta;
  if (so->iBitmapFormat == BMF_1BPP) {
    // The leftmost pixel is the highest bit: px = 10 is in byte 1 and is shifted down by 5.
    const ULONG index = (row[px / 8] >> (7 - px % 8)) & 1;
    return x && (x->flXlate & XO_TABLE) ? x->pulXlate[index] & 0xFFFFFF : (index ? 0xFFFFFF : 0);
  }
  const BYTE* p = row + px * 3;
  return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
}

}  // namespace

extern "C" {
// The names follow the linker's --wrap option: calls to CLIPOBJ_cEnumStart land in
// __wrap_CLIPOBJ_cEnumStart, and __real_CLIPOBJ_cEnumStart reaches the function itself. The C
// linkage keeps the names unmangled, without which the linker could not match them.
ULONG __real_CLIPOBJ_cEnumStart(CLIPOBJ*, BOOL, ULONG, ULONG, ULONG);
// For a test clip it restarts the enumeration and answers the full number of rectangles, whatever
// limit the caller gives.
ULONG __wrap_CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL all, ULONG type, ULONG direction, ULONG limit) {
  TestClip* c = AsTest(pco);
  if (!c) return __real_CLIPOBJ_cEnumStart(pco, all, type, direction, limit);
  c->next = 0;
  return ULONG(c->rects.size());
}
BOOL __real_CLIPOBJ_bEnum(CLIPOBJ*, ULONG, ULONG*);
// Hands out as many rectangles as the caller's buffer holds and answers TRUE while some are left.
// With room for 50 and 60 rectangles, the first call gives 50 and TRUE, the second 10 and FALSE,
// so a caller must still use the batch that comes with FALSE.
BOOL __wrap_CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  TestClip* c = AsTest(pco);
  if (!c) return __real_CLIPOBJ_bEnum(pco, cj, pul);
  auto* er = reinterpret_cast<ENUMRECTS*>(pul);
  // The buffer starts with the count field, so only the bytes from arcl onwards hold rectangles.
  const size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  ULONG n = 0;
  while (n < room && c->next < c->rects.size()) er->arcl[n++] = c->rects[c->next++];
  er->c = n;
  ++c->batches;
  return c->next < c->rects.size();
}
PATHOBJ* __real_CLIPOBJ_ppoGetPath(CLIPOBJ*);
// A complex test clip has no path of its own. The real function is asked for the path of a
// temporary rectangular clip with the same bounds, so the path describes the bounding box and not
// the single rectangles. Rectangular test clips and foreign clips go to the real function
// unchanged.
PATHOBJ* __wrap_CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!AsTest(pco) || pco->iDComplexity != DC_COMPLEX) return __real_CLIPOBJ_ppoGetPath(pco);
  CLIPOBJ outline{};
  outline.iDComplexity = DC_RECT;
  outline.rclBounds = pco->rclBounds;
  return __real_CLIPOBJ_ppoGetPath(&outline);
}
BOOL __real_EngBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                      POINTL*, ULONG);
// Draws nothing when active: it notes the four-digit operation and whether a mask came along, then
// gives the answer set by the test. A fallback therefore shows up only in calls and never in the
// band.
BOOL __wrap_EngBitBlt(SURFOBJ* t, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* so, POINTL* mo,
                      BRUSHOBJ* b, POINTL* bo, ULONG rop4) {
  if (!Engine().active) return __real_EngBitBlt(t, s, m, c, x, r, so, mo, b, bo, rop4);
  char text[40];
  std::snprintf(text, sizeof text, "EngBitBlt %04X%s", unsigned(rop4), m ? " mask" : "");
  Engine().calls.push_back(text);
  return Engine().bitBltAnswer;
}
BOOL __real_EngStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                          RECTL*, POINTL*, ULONG);
// Samples the source into a temporary bitmap of the target's size, then re-enters the driver
// through DrvCopyBits while the driver call that asked for the stretch is still running. Its
// answer is that of DrvCopyBits.
BOOL __wrap_EngStretchBlt(SURFOBJ* t, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, COLORADJUSTMENT* ca,
                          POINTL* ht, RECTL* dr, RECTL* sr, POINTL* mo, ULONG mode) {
  if (!Engine().active) return __real_EngStretchBlt(t, s, m, c, x, ca, ht, dr, sr, mo, mode);
  // The mode is written as a number, and " ca" is added only if a colour adjustment with a red
  // gamma of 10000 was passed. The tests compare this text literally.
  Engine().calls.push_back("EngStretchBlt " + std::to_string(mode) + (ca && ca->caRedGamma == 10000 ? " ca" : ""));
  if (!Engine().stretchAnswer) return FALSE;
  const LONG dw = dr->right - dr->left, dh = dr->bottom - dr->top;
  const LONG sw = sr->right - sr->left, sh = sr->bottom - sr->top;
  const bool color = Engine().colorDevice;
  // Rows are padded to four bytes: 20 pixels take 60 bytes in colour and 4 bytes at one bit.
  const LONG stride = color ? (dw * 3 + 3) & ~3 : ((dw + 31) / 32) * 4;
  std::vector<BYTE> bits(size_t(stride) * dh, 0);
  for (LONG y = 0; y < dh; ++y)
    for (LONG xx = 0; xx < dw; ++xx) {
      // Takes the nearest source pixel by integer division. At equal sizes this is the identity;
      // from 10 to 20 columns, target columns 6 and 7 both read source column 3.
      const ULONG v = SourcePixel(s, x, sr->left + xx * sw / dw, sr->top + y * sh / dh);
      BYTE* row = bits.data() + size_t(y) * stride;
      if (color) {
        row[xx * 3] = BYTE(v);
        row[xx * 3 + 1] = BYTE(v >> 8);
        row[xx * 3 + 2] = BYTE(v >> 16);
      } else if (CmdBnd_Luminance(BYTE(v >> 16), BYTE(v >> 8), BYTE(v)) >= 128) {
        row[xx / 8] |= BYTE(0x80 >> (xx % 8));
      }
    }
  // The surface points into the local vector, so its bits are valid only until this function
  // returns.
  SURFOBJ temp{};
  temp.sizlBitmap = {dw, dh};
  temp.pvBits = temp.pvScan0 = bits.data();
  temp.lDelta = stride;
  temp.cjBits = ULONG(bits.size());
  temp.iBitmapFormat = color ? BMF_24BPP : BMF_1BPP;
  temp.iType = STYPE_BITMAP;
  ULONG table[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ tx{};
  tx.flXlate = color ? XO_TRIVIAL : XO_TABLE;
  tx.cEntries = color ? 0 : 2;
  tx.pulXlate = color ? nullptr : table;
  RECTL rect = *dr;
  // The temporary bitmap begins at the target rectangle's corner, so the source origin is zero and
  // not the caller's.
  POINTL zero{0, 0};
  return DrvCopyBits(t, &temp, c, &tx, &rect, &zero);
}
}

namespace {

using ChangeColorToMonoFn = int (*)(const BYTE*, DWORD, DWORD, BYTE*, int, int, int, int);

// The colour-to-mono library as the job binds it.
ChangeColorToMonoFn MonoLibrary() {
  // Loaded at the first call and kept for the life of the process. If the library cannot be loaded
  // the result is null, which is why the tests that need it assert on it first.
  static void* handle = dlopen((std::string(PEL_TIFFAPI_DIR) + "/pelmono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle ? reinterpret_cast<ChangeColorToMonoFn>(dlsym(handle, "ChangeColorToMono")) : nullptr;
}

// A bitmap owned by the test (rows padded to 4 bytes).
struct Bitmap {
  // The surface points into the heap buffer of bits. Moving a Bitmap, as when one is returned by
  // value, keeps that buffer and the pointers right; a copy would still point into the buffer of
  // its original.
  SURFOBJ so{};
  std::vector<BYTE> bits;
  Bitmap(LONG w, LONG h, ULONG format) {
    // Formats not named here get room for 24 bits a pixel. A 16-bit bitmap two pixels wide thus
    // has rows of 8 bytes, of which its pixels use the first 4.
    const LONG bpp = format == BMF_1BPP ? 1 : format == BMF_4BPP ? 4 : format == BMF_8BPP ? 8 : 24;
    so.lDelta = ((w * bpp + 31) / 32) * 4;
    bits.assign(size_t(so.lDelta) * h, 0);
    so.sizlBitmap = {w, h};
    so.pvBits = so.pvScan0 = bits.data();
    so.cjBits = ULONG(bits.size());
    so.iBitmapFormat = format;
    so.iType = STYPE_BITMAP;
  }
  BYTE* row(LONG y) { return bits.data() + size_t(y) * so.lDelta; }
  // Only ever sets a bit. What a set bit means, ink or paper, is decided by the translation table
  // passed with the bitmap.
  void set1(LONG x, LONG y) { row(y)[x / 8] |= BYTE(0x80 >> (x % 8)); }
  void bgr(LONG x, LONG y, BYTE b, BYTE g, BYTE r) {
    row(y)[x * 3] = b;
    row(y)[x * 3 + 1] = g;
    row(y)[x * 3 + 2] = r;
  }
};

// A colour translation by table. The XLATEOBJ points into entries, so entries must not change size
// after construction.
struct Table {
  std::vector<ULONG> entries;
  XLATEOBJ x{};
  explicit Table(std::vector<ULONG> e) : entries(std::move(e)) {
    x.flXlate = XO_TABLE;
    x.cEntries = ULONG(entries.size());
    x.pulXlate = entries.data();
  }
};

// A device record with a virtual printer over a band of width x rows on one
// or two planes, planes of exactly their size.
class Device : public BandDevice {
 public:
  // The base class builds the device record and the band; this adds how colour is reduced to one
  // bit and, for two planes, switches flag 1326 on.
  Device(LONG width, LONG rows, bool two) : BandDevice(width, rows, two), width_(width), rows_(rows) {
    JOBDATA* jd = pdev->jobData;
    TIFFPAGEINFO& p = page();
    // Both planes reduced by a fixed threshold of their own.
    p.item441 = 2;
    // The two-plane tests pass the same pairs to RedAndGray::Reduced, 2 with 128 for plane 0 and 2
    // with 100 for plane 1. A change here must be made there too.
    p.item277 = 128;
    p.item389 = 2;
    p.item281 = 100;
    jd->monoConvert = reinterpret_cast<void*>(MonoLibrary());
    if (two) Flag(1326, 1);
  }
  // Runs before the base destructor, while pdev and its job data still exist, and releases what
  // the driver calls of the test may have left in the job data.
  ~Device() override {
    Engine() = {};
    band_recorder::Stop();
    CmdBnd_FreeSavedArea(pdev->jobData);
    Image_FreePlanes(pdev->jobData);
  }
  // A function of its own returning void, because ASSERT_EQ returns from the function around it
  // and so could not stand in the constructor. A failure ends only this call, and the test goes
  // on.
  void Flag(int item, uint64_t value) { ASSERT_EQ(TzDM_SetItem(item, &pdev->settings, &pd, 1, 4, &value), 0); }
  JOBDATA* jd() { return pdev->jobData; }
  // One pixel of a plane, 1 meaning ink. In a band 32 wide, x = 9 and y = 3 is byte 3 * 4 + 1 =
  // 13, shifted down by 6. Coordinates are not checked, so they must lie inside the band.
  int bit(int plane, LONG x, LONG y) {
    return (page().planeBits[plane][y * page().bytesPerLine + x / 8] >> (7 - x % 8)) & 1;
  }
  // Returns a copy, so a test can take it before a call and compare it with the band afterwards.
  std::vector<BYTE> plane(int i) {
    return std::vector<BYTE>(page().planeBits[i], page().planeBits[i] + page().bytesPerLine * rows_);
  }
  void fill(int i, BYTE v) { std::memset(page().planeBits[i], v, page().bytesPerLine * rows_); }
  // Counts ink pixel by pixel up to the width, so padding bits at the end of a row do not count.
  int count(int i) {
    int n = 0;
    for (LONG y = 0; y < rows_; ++y)
      for (LONG x = 0; x < width_; ++x) n += bit(i, x, y);
    return n;
  }
  // Black ink, OR.
  void inkOr() {
    CmdBnd_SetRasterMode(jd(), 'n', 'o');
    CmdBnd_SetSolidColor(jd(), 0, 0, 0);
  }


 private:
  LONG width_, rows_;
};

// A test clip object of rectangles (DC_RECT with one, DC_COMPLEX otherwise).
struct Clip {
  TestClip c;
  // Needs at least one rectangle, since the bounds start from the first. They grow to enclose all
  // the others: the 60 strips used below give 2, 0, 30, 60.
  explicit Clip(std::vector<RECTL> rects) {
    c.rects = std::move(rects);
    c.obj.iDComplexity = c.rects.size() == 1 ? DC_RECT : DC_COMPLEX;
    RECTL b = c.rects.front();
    for (const RECTL& r : c.rects) {
      b.left = std::min(b.left, r.left);
      b.top = std::min(b.top, r.top);
      b.right = std::max(b.right, r.right);
      b.bottom = std::max(b.bottom, r.bottom);
    }
    c.obj.rclBounds = b;
    TestClips().insert(&c.obj);
  }
  // The address must leave the registry with the object; otherwise a later clip object placed at
  // the same address would be taken for this one.
  ~Clip() { TestClips().erase(&c.obj); }
  CLIPOBJ* get() { return &c.obj; }
};

TEST(BitBltTranslations, TestsAsOneTable) {
  struct Row {
    std::vector<ULONG> entries;
    ULONG rop;
    // The answers expected of the four tests, in the order they are checked below. In this table
    // density is the opposite of single in every row, while twoPlane differs from density only in
    // the fifth row.
    bool single, density, twoPlane, firstDarker;
  } rows[] = {
      {{0x000000, 0xFFFFFF}, 0xCC, true, false, false, true},
      {{0xFFFFFF, 0x000000}, 0xCC, true, false, false, false},
      {{0x0000FF, 0x00FF00}, 0xCC, false, true, true, true},     // red is darker than green
      {{0x00FF00, 0x0000FF}, 0xCC, false, true, true, false},
      {{0x102030, 0x405060, 0x708090}, 0x66, true, false, true, false},  // no entry 0 with SRCINVERT
      {{0x102030, 0x000000, 0x708090}, 0x66, true, false, false, false},
      {{0x102030, 0x405060, 0x708090}, 0xCC, false, true, true, false},
  };
  for (const Row& r : rows) {
    Table t(r.entries);
    EXPECT_EQ(Xlate_InvertsSingle(&t.x, r.rop), r.single) << std::hex << r.entries[0];
    EXPECT_EQ(Xlate_InvertsDensity(&t.x, r.rop), r.density) << std::hex << r.entries[0];
    EXPECT_EQ(Xlate_InvertsTwoPlane(&t.x, r.rop), r.twoPlane) << std::hex << r.entries[0];
    EXPECT_EQ(Xlate_FirstDarker(&t.x), r.firstDarker) << std::hex << r.entries[0];
  }
  XLATEOBJ trivial{};
  trivial.flXlate = XO_TRIVIAL;
  EXPECT_TRUE(Xlate_InvertsSingle(&trivial, 0xCC));
  EXPECT_FALSE(Xlate_InvertsDensity(&trivial, 0xCC));
  // A missing translation is a valid argument and has no darker first entry.
  EXPECT_FALSE(Xlate_FirstDarker(nullptr));

  // Classification of wide pixels; the engine's translation of a plain table.
  EXPECT_EQ(Xlate_Classify(&trivial, 24), 2u);
  EXPECT_EQ(Xlate_Classify(&trivial, 32), 2u);  // the engine keeps the fourth byte
  EXPECT_EQ(Xlate_Classify(&trivial, 16), 2u);
  EXPECT_EQ(Xlate_Classify(&trivial, 8), 0u);
  EXPECT_EQ(Xlate_Classify(nullptr, 24), 0u);
  const BYTE pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  BYTE out[6];
  // Value 4 reverses each three bytes. Value 8 with 32 bits keeps the order and drops every fourth
  // byte, so 4 and 8 are missing from the second result.
  Pixels_ToBgr(pixels, out, nullptr, 4, 24, 2);
  EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{3, 2, 1, 6, 5, 4}));
  Pixels_ToBgr(pixels, out, nullptr, 8, 32, 2);
  EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{1, 2, 3, 5, 6, 7}));
  const BYTE row[2] = {0x81, 0xC0};
  BYTE shifted[2];
  // Moves 13 bits, starting at bit 3, to the front of the output. The bits 10000001 11000000
  // without their first three are 00001 11000000, which regrouped from the left gives 0x0E and
  // 0x00.
  Bits_ShiftRow(row, shifted, 13, 3);
  EXPECT_EQ(shifted[0], 0x0E);
  EXPECT_EQ(shifted[1], 0x00);
}

TEST(BitBltRops, ClassesAsOneTable) {
  // An operation byte ignores the source when, in each half, the upper two bits equal the lower
  // two: 0x5A is 01 01 and 10 10, while 0xCC is 11 00. The first sixteen values are all such
  // bytes, doubled. The bytes alone do not settle it, though: 0xAAF0 counts as having no source,
  // and 0xF0AA in the next list does not.
  for (ULONG rop : {0x0000u, 0x0505u, 0x0A0Au, 0x0F0Fu, 0x5050u, 0x5555u, 0x5A5Au, 0x5F5Fu, 0xA0A0u, 0xA5A5u,
                    0xAAAAu, 0xAFAFu, 0xF0F0u, 0xF5F5u, 0xFAFAu, 0xFFFFu, 0xAAA0u, 0xAAF0u})
    EXPECT_TRUE(Rop_IsNoSource(rop)) << std::hex << rop;
  for (ULONG rop : {0xCCCCu, 0x8888u, 0xB8B8u, 0x6666u, 0xCCAAu, 0xAACCu, 0xF0AAu})
    EXPECT_FALSE(Rop_IsNoSource(rop)) << std::hex << rop;
  const COLORADJUSTMENT ca = Blt_ColorAdjustment();
  // Twelve 16-bit fields, the size the structure must state of itself.
  EXPECT_EQ(ca.caSize, 24);
  EXPECT_EQ(ca.caReferenceWhite, 10000);
  EXPECT_EQ(ca.caBlueGamma, 10000);
  EXPECT_EQ(ca.caContrast, 0);
}

TEST(BitBlt, DestinationOnlyLeavesTheBandAndBlacknessFills) {
  Device d(32, 8, false);
  // Gives each row a different byte at pixels 8 to 15, so a moved, cleared or repeated row would
  // show in the comparison.
  for (LONG y = 0; y < 8; ++y) d.page().planeBits[0][y * 4 + 1] = BYTE(0x5A ^ y);
  const std::vector<BYTE> before = d.plane(0);
  RECTL rect{0, 0, 32, 8};
  EXPECT_TRUE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                        0xAAAA));
  EXPECT_EQ(d.plane(0), before);

  // Right and bottom are exclusive, so columns 4 to 11 and rows 2 to 4 become ink. The two pixels
  // checked after the loop touch the rectangle from outside and lie in byte 0 of their rows, which
  // the pattern above left empty.
  RECTL part{4, 2, 12, 5};
  EXPECT_TRUE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, &part, nullptr, nullptr, nullptr, nullptr,
                        0x0000));
  for (LONG y = 2; y < 5; ++y)
    for (LONG x = 4; x < 12; ++x) EXPECT_EQ(d.bit(0, x, y), 1) << x << "," << y;
  EXPECT_EQ(d.bit(0, 3, 2), 0);
  EXPECT_EQ(d.bit(0, 4, 5), 0);
  EXPECT_TRUE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                        0xFFFF));
  EXPECT_EQ(d.count(0), 0);  // whiteness clears
  // Without a target rectangle the call fails.
  EXPECT_FALSE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         0x0000));
  // A failed document draws nothing and fails; the skip switch succeeds.
  d.pdev->ddiFlags = 0x8;
  EXPECT_FALSE(Blt_Rop(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, &rect, nullptr, nullptr, nullptr,
                       nullptr, 0x0000));
  // Assigned, not added, so the failure bit 0x8 set before is gone and only the skip switch acts.
  d.pdev->ddiFlags = 0x200000;
  EXPECT_TRUE(Blt_Rop(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, &rect, nullptr, nullptr, nullptr,
                      nullptr, 0x0000));
  EXPECT_EQ(d.count(0), 0);
}

// A 1-bit image of 20 x 6 with one pixel set a row, at x = row * 3.
Bitmap Diagonal() {
  // The set pixels are (0,0), (3,1), (6,2), (9,3), (12,4) and (15,5). Tests that start inside the
  // image or count its ink depend on these places.
  Bitmap b(20, 6, BMF_1BPP);
  for (LONG y = 0; y < 6; ++y) b.set1(y * 3, y);
  return b;
}

TEST(CopyBits, OneBitSourcesAreInvertedWhenTheFirstEntryIsDarker) {
  struct Case {
    std::vector<ULONG> entries;
    // Whether a set bit becomes ink. With black as entry 0 the clear bits are ink, so everything
    // except the diagonal is drawn.
    bool setIsInk;
  } cases[] = {{{0x000000, 0xFFFFFF}, false}, {{0xFFFFFF, 0x000000}, true}};
  for (const Case& c : cases) {
    Device d(32, 8, false);
    d.inkOr();
    Bitmap src = Diagonal();
    Table t(c.entries);
    // Takes in the whole 20 x 6 source, moved right by 4, so source and target bits do not share
    // byte boundaries.
    RECTL rect{4, 1, 24, 7};
    POINTL origin{0, 0};
    ASSERT_TRUE(DrvCopyBits(&d.target, &src.so, nullptr, &t.x, &rect, &origin));
    for (LONG y = 0; y < 6; ++y)
      for (LONG x = 0; x < 20; ++x) {
        const bool set = x == y * 3;
        ASSERT_EQ(d.bit(0, 4 + x, 1 + y), set == c.setIsInk ? 1 : 0) << x << "," << y;
      }
    EXPECT_EQ(d.bit(0, 3, 1), 0);  // nothing outside the rectangle
    EXPECT_EQ(d.bit(0, 24, 1), 0);
  }
}

TEST(CopyBits, SourceOriginNotOnAByteIsReadShifted) {
  Device d(32, 8, false);
  d.inkOr();
  Bitmap src = Diagonal();
  Table t({0xFFFFFF, 0x000000});
  RECTL rect{0, 0, 17, 6};
  // Leaves 17 of the 20 columns. The pixel of row 1 at source column 3 lands in column 0, and that
  // of row 0 at column 0 is cut off.
  POINTL origin{3, 0};
  ASSERT_TRUE(DrvCopyBits(&d.target, &src.so, nullptr, &t.x, &rect, &origin));
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 17; ++x) ASSERT_EQ(d.bit(0, x, y), x + 3 == y * 3 ? 1 : 0) << x << "," << y;
  // Read directly: 4-bit pixels become bytes, rows shifted by the origin.
  Bitmap four(6, 2, BMF_4BPP);
  // Row 1 holds the pixels 1 to 6, the high half of a byte first. Four pixels from (1, 1) are
  // therefore 2, 3, 4, 5.
  four.row(1)[0] = 0x12;
  four.row(1)[1] = 0x34;
  four.row(1)[2] = 0x56;
  HGLOBAL memory = nullptr;
  SIZEL extent{4, 1};
  POINTL at{1, 1};
  // The rows lie in global memory whose handle comes back in memory; the caller unlocks and frees
  // it once done with the pointer.
  BYTE* rows = Image_ReadSource(&four.so, &extent, &at, nullptr, &memory, 0);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(std::vector<BYTE>(rows, rows + 4), (std::vector<BYTE>{2, 3, 4, 5}));
  GlobalUnlock(memory);
  GlobalFree(memory);
  // 16-bit pixels become three bytes each, whatever the translation.
  Bitmap sixteen(2, 1, BMF_16BPP);
  const BYTE words[4] = {0x34, 0x12, 0xCD, 0xAB};
  std::memcpy(sixteen.row(0), words, 4);
  SIZEL two{2, 1};
  POINTL start{0, 0};
  rows = Image_ReadSource(&sixteen.so, &two, &start, nullptr, &memory, 0);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(std::vector<BYTE>(rows, rows + 6), (std::vector<BYTE>{0x34, 0x12, 0, 0xCD, 0xAB, 0}));
  GlobalUnlock(memory);
  GlobalFree(memory);
  // Seven columns from column 1 do not fit in a bitmap of six. The call gives no rows and clears
  // the handle, which still held the value freed above, so there is nothing to free.
  SIZEL outside{7, 1};
  EXPECT_EQ(Image_ReadSource(&four.so, &outside, &at, nullptr, &memory, 0), nullptr);
  EXPECT_EQ(memory, nullptr);
}

TEST(CopyBits, RectangleAndComplexClipsPutEveryPieceInBatches) {
  // 60 one-pixel-high strips: more than one batch of 50.
  std::vector<RECTL> strips;
  // The edges vary by row, so a wrong strip is seen: row 6 covers columns 3 to 23.
  for (LONG y = 0; y < 60; ++y) strips.push_back(RECTL{2 + y % 5, y, 30 - y % 7, y + 1});
  Clip complex(strips);
  Clip rect({RECTL{5, 10, 15, 20}});
  struct Case {
    Clip* clip;
    int batches;
  } cases[] = {{&complex, 2}, {&rect, 1}};
  for (const Case& c : cases) {
    Device d(32, 64, false);
    d.inkOr();
    // With every bit 0 and entry 0 black, the copy alone would fill the band, so the shape of the
    // ink comes from the clip only.
    Bitmap src(32, 64, BMF_1BPP);  // all black
    Table t({0x000000, 0xFFFFFF});
    RECTL target{0, 0, 32, 64};
    POINTL origin{0, 0};
    c.clip->c.batches = 0;
    ASSERT_TRUE(DrvCopyBits(&d.target, &src.so, c.clip->get(), &t.x, &target, &origin));
    EXPECT_EQ(c.clip->c.batches, c.batches);
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 32; ++x) {
        // The expected value is worked out from the rectangle list itself. Rows 60 to 63 lie in
        // none of the strips and must stay empty.
        bool inside = false;
        for (const RECTL& r : c.clip->c.rects)
          inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        ASSERT_EQ(d.bit(0, x, y), inside ? 1 : 0) << x << "," << y;
      }
  }
}

// Red and gray pixels in a 24-bit image; what pelmono makes of each plane's share.
struct RedAndGray {
  Bitmap src{16, 4, BMF_24BPP};
  // Both start out white, and each pixel is then written into only one of them, so it stays white
  // in the other. colour copies black and must therefore be declared after it.
  std::vector<BYTE> black = std::vector<BYTE>(16 * 4 * 3, 0xFF), colour = black;
  explicit RedAndGray(bool withRed) {
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 16; ++x) {
        // Every third pixel along a row is marked, shifted by one in each row. With red the marked
        // pixels are pure red among gray 90; without it they are gray 200 among gray 90, and
        // colour stays all white.
        const bool mark = (x + y) % 3 == 0, red = withRed && mark;
        const BYTE level = mark && !withRed ? 200 : 90;  // without red: two grays
        const BYTE b = red ? 0 : level, g = red ? 0 : level, r = red ? 255 : level;
        src.bgr(x, y, b, g, r);
        BYTE* to = (red ? colour : black).data() + (y * 16 + x) * 3;
        to[0] = b;
        to[1] = g;
        to[2] = r;
      }
  }
  // The 1-bit rows pelmono makes of an image with the given mode and threshold.
  static std::vector<BYTE> Reduced(const std::vector<BYTE>& image, int phaseX, int phaseY, int mode, int threshold) {
    // Sixteen pixels make two bytes a row, with no padding. BandRows uses the same layout, so the
    // two can be compared directly.
    std::vector<BYTE> out(2 * 4, 0);
    MonoLibrary()(image.data(), 16, 4, out.data(), phaseX, phaseY, mode, threshold);
    return out;
  }
};

// Cuts a 16 x 4 piece out of a plane and packs it into two bytes a row, also where left is not a
// multiple of 8.
std::vector<BYTE> BandRows(Device& d, int plane, LONG left, LONG top) {
  std::vector<BYTE> rows(2 * 4, 0);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 16; ++x)
      if (d.bit(plane, left + x, top + y)) rows[y * 2 + x / 8] |= BYTE(0x80 >> (x % 8));
  return rows;
}

TEST(TwoPlanes, RedGoesToTheColourPlaneAndGrayToTheBlackPlane) {
  ASSERT_NE(MonoLibrary(), nullptr);
  Device d(32, 8, true);
  d.inkOr();
  RedAndGray image(true);
  XLATEOBJ trivial{};
  trivial.flXlate = XO_TRIVIAL;
  RECTL rect{8, 2, 24, 6};
  POINTL origin{0, 0};
  ASSERT_TRUE(DrvCopyBits(&d.target, &image.src.so, nullptr, &trivial, &rect, &origin));
  // The phase 8, 2 is the corner of the target rectangle, so the reduction is aligned to the band
  // and not to the image.
  const std::vector<BYTE> blackWant = RedAndGray::Reduced(image.black, 8, 2, 2, 128);
  const std::vector<BYTE> colourWant = RedAndGray::Reduced(image.colour, 8, 2, 2, 100);
  // Guards against an empty comparison: if the reduction gave no ink, a band left undrawn would
  // match it.
  EXPECT_NE(blackWant, std::vector<BYTE>(8, 0));
  EXPECT_NE(colourWant, std::vector<BYTE>(8, 0));
  EXPECT_EQ(BandRows(d, 0, 8, 2), blackWant);
  EXPECT_EQ(BandRows(d, 1, 8, 2), colourWant);
  EXPECT_EQ(d.bit(0, 7, 2) + d.bit(1, 7, 2) + d.bit(0, 24, 5) + d.bit(1, 24, 5), 0);
}

TEST(TwoPlanes, AndWithoutColourPixelsPutsOnlyTheBlackPlane) {
  ASSERT_NE(MonoLibrary(), nullptr);
  Device d(32, 8, true);
  // AND can only remove ink, so both planes start full to make its effect countable.
  d.fill(0, 0xFF);
  d.fill(1, 0xFF);
  CmdBnd_SetSolidColor(d.jd(), 0, 0, 0);
  RedAndGray image(false);
  XLATEOBJ trivial{};
  trivial.flXlate = XO_TRIVIAL;
  RECTL rect{8, 2, 24, 6};
  POINTL origin{0, 0};
  // The captured planes composed with AND, as after the engine's stretch.
  d.jd()->blitState = BLIT_CAPTURING;
  // In the capturing state the output is kept in the job's plane buffers and the band stays as it
  // was, which the next count confirms. The state is moved on by hand here, as no stretch runs in
  // this test.
  ASSERT_TRUE(Image_OutTwoPlane(d.pdev.get(), &image.src.so, nullptr, &image.src.so.sizlBitmap, &origin, nullptr,
                                &rect, &trivial, 0, nullptr, nullptr));
  EXPECT_EQ(d.count(0), 32 * 8);  // nothing put while capturing
  CmdBnd_SetRasterMode(d.jd(), 'n', 'a');
  d.jd()->blitState = BLIT_CAPTURED;
  ASSERT_TRUE(Blt_PutCaptured(d.pdev.get(), &rect, nullptr));
  // AND of the black plane's rows over full ink leaves exactly those rows;
  // the colour plane loses only what the black rows knock out, not the
  // whole image as an empty colour plane put with AND would.
  const std::vector<BYTE> blackWant = RedAndGray::Reduced(image.black, 8, 2, 2, 128);
  EXPECT_EQ(BandRows(d, 0, 8, 2), blackWant);
  int white = 0;
  // Counts the pixels the black rows leave without ink. Both planes must lose exactly this many,
  // and there must be at least one for the counts to prove anything.
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 16; ++x) white += !((blackWant[y * 2 + x / 8] >> (7 - x % 8)) & 1);
  EXPECT_GT(white, 0);
  EXPECT_EQ(d.count(0), 32 * 8 - white);
  EXPECT_EQ(d.count(1), 32 * 8 - white);
  EXPECT_EQ(d.jd()->planeBuffers[0], nullptr);  // the put frees the planes
}

TEST(CaptureLoop, OneBitSourceWithARedBrushGoesWhollyToTheColourPlane) {
  ASSERT_NE(MonoLibrary(), nullptr);
  Device d(32, 8, true);
  d.page().colorPlaneHalftone = 0;
  Engine().active = true;
  Engine().colorDevice = true;
  Bitmap src = Diagonal();
  Table t({0x000000, 0xFFFFFF});
  BRUSHOBJ red{0x00FF0000, nullptr, 0};  // bytes blue, green, red
  RECTL rect{4, 1, 24, 7};
  POINTL origin{0, 0}, brushOrigin{0, 0};
  ASSERT_TRUE(DrvBitBlt(&d.target, &src.so, nullptr, nullptr, &t.x, &rect, &origin, nullptr, &red, &brushOrigin,
                        0xB8B8));
  // One stretch and no EngBitBlt: the driver finished the operation itself from what it captured.
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca"}));
  EXPECT_EQ(d.count(0), 0);
  // The black pixels of the source (all but the diagonal) are ink on the colour plane.
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 20; ++x) ASSERT_EQ(d.bit(1, 4 + x, 1 + y), x == y * 3 ? 0 : 1) << x << "," << y;
  // The capture must leave nothing behind: a remaining state or buffer would be taken up by the
  // next drawing call on the same job.
  EXPECT_EQ(d.jd()->blitState, 0);
  EXPECT_EQ(d.page().work3508, 0u);
  EXPECT_EQ(d.jd()->planeBuffers[0], nullptr);
  EXPECT_EQ(d.jd()->planeBuffers[1], nullptr);
}

TEST(CaptureLoop, SingleplaneSourceAndAndFallBackToTheEngine) {
  Device d(32, 8, false);
  d.inkOr();
  Engine().active = true;
  Bitmap src = Diagonal();
  // Set bits are black here, so the AND leaves the page alone where the source is white and puts
  // ink on the six pixels of the diagonal.
  Table t({0xFFFFFF, 0x000000});
  RECTL rect{0, 0, 20, 6};
  POINTL origin{0, 0};
  // SRCAND through the stretch and the capture: the diagonal is ink.
  ASSERT_TRUE(DrvBitBlt(&d.target, &src.so, nullptr, nullptr, &t.x, &rect, &origin, nullptr, nullptr, nullptr,
                        0x8888));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca"}));
  EXPECT_EQ(d.count(0), 6);
  EXPECT_EQ(d.bit(0, 9, 3), 1);

  // A masked four-byte operation is refused by the band and reaches EngBitBlt.
  Engine().calls.clear();
  Bitmap mask(20, 6, BMF_1BPP);
  POINTL maskOrigin{0, 0};
  EXPECT_TRUE(DrvBitBlt(&d.target, &src.so, &mask.so, nullptr, &t.x, &rect, &origin, &maskOrigin, nullptr, nullptr,
                        0xCCAA));
  // The order matters: the stretch is tried first, and only after the band refuses the result does
  // the same operation go to the engine, mask included. The TRUE is the double's own answer.
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca", "EngBitBlt CCAA mask"}));
  // Flag 1348 keeps the failure.
  Engine().calls.clear();
  d.Flag(1348, 1);
  EXPECT_FALSE(DrvBitBlt(&d.target, &src.so, &mask.so, nullptr, &t.x, &rect, &origin, &maskOrigin, nullptr, nullptr,
                         0xCCAA));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca"}));
  // A failed stretch goes to EngBitBlt, which failing is noted.
  Engine().calls.clear();
  Engine().stretchAnswer = FALSE;
  Engine().bitBltAnswer = FALSE;
  // Both answers are set to fail, so the result is FALSE, and the state is back at 0 even on this
  // path.
  EXPECT_FALSE(DrvBitBlt(&d.target, &src.so, nullptr, nullptr, &t.x, &rect, &origin, nullptr, nullptr, nullptr,
                         0xCCCC));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca", "EngBitBlt CCCC"}));
  EXPECT_EQ(d.jd()->blitState, 0);
}

TEST(CopyBits, WithoutWhiteEntryGoesThroughTheEngineCutToTheBitmap) {
  Device d(32, 8, false);
  d.inkOr();
  Engine().active = true;
  Bitmap src = Diagonal();
  Table t({0x000000, 0x808080});
  // From (2, 1) the source has only 18 x 5 pixels left, so the 30 x 8 target is cut to that size.
  RECTL rect{0, 0, 30, 8};  // wider and taller than the source from (2, 1)
  POINTL origin{2, 1};
  ASSERT_TRUE(DrvCopyBits(&d.target, &src.so, nullptr, &t.x, &rect, &origin));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4 ca"}));
  // The 18 x 5 remaining source: its gray pixels halftone to ink by the threshold.
  EXPECT_EQ(d.count(0), 18 * 5 - 5);  // the five gray pixels of the diagonal are white
  EXPECT_EQ(d.bit(0, 18, 0), 0);
  EXPECT_EQ(d.bit(0, 0, 5), 0);
}

TEST(StretchBlt, ModesAndArguments) {
  Device d(32, 8, false);
  Engine().active = true;
  // With this answer the double returns before it reads a rectangle or draws, so the test sees
  // only which stretches are asked for and with which mode. Of the four calls below, three reach
  // the engine.
  Engine().stretchAnswer = FALSE;
  Bitmap src = Diagonal();
  RECTL dest{0, 0, 20, 6}, source{0, 0, 20, 6};
  EXPECT_FALSE(DrvStretchBlt(&d.target, &src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, nullptr,
                             nullptr, HALFTONE));
  EXPECT_FALSE(DrvStretchBlt(&d.target, &src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &source,
                             nullptr, COLORONCOLOR));
  d.Flag(1346, 1);
  EXPECT_FALSE(DrvStretchBlt(&d.target, &src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &source,
                             nullptr, HALFTONE));
  EXPECT_FALSE(DrvStretchBltROP(&d.target, &src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &source,
                                nullptr, COLORONCOLOR, nullptr, 0xCCCC));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngStretchBlt 4", "EngStretchBlt 1", "EngStretchBlt 4"}));
}

// A realized brush of 8 x 8 1-bit rows (32-bit padded) and two colours.
struct Brush {
  // One block holds the header, 8 rows of 4 bytes and two 4-byte colours, in this order. The
  // offsets set below depend on this, and pvRbrush points into the block, so the Brush must
  // outlive the drawing call.
  std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(REALIZEDBRUSH) + 32 + 8, 0);
  // The colour 0xFFFFFFFF says that the brush is not solid, which makes the realized brush in
  // pvRbrush count.
  BRUSHOBJ obj{0xFFFFFFFF, nullptr, 0};
  explicit Brush(DWORD hatch) {
    auto* r = reinterpret_cast<REALIZEDBRUSH*>(bytes.data());
    r->width = r->height = 8;
    r->format = BMF_1BPP;
    r->flags = 1;
    r->colorCount = 2;
    r->colorTableOffset = sizeof(REALIZEDBRUSH) + 32;
    r->hatch = hatch;
    // Rows are 4 bytes apart but only the first byte carries the 8 pixels of the pattern; the odd
    // rows stay 0.
    for (int y = 0; y < 8; y += 2) RealizedBrush_Bits(r)[y * 4] = 0xAA;
    const DWORD table[2] = {0x00FFFFFF, 0x00000000};  // background white, foreground black
    std::memcpy(bytes.data() + r->colorTableOffset, table, sizeof table);
    obj.pvRbrush = r;
  }
};

TEST(BitBlt, PatCopyWithAHatchIsDrawnAndWithAPatternGoesToTheEngine) {
  Device d(32, 24, false);
  Engine().active = true;
  RECTL rect{0, 0, 32, 24};
  // Both brushes have the same bits and differ only in the hatch number, so that number alone
  // decides who draws.
  Brush hatch(0), pattern(6);
  EXPECT_TRUE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &hatch.obj, nullptr,
                        0xF0F0));
  EXPECT_TRUE(Engine().calls.empty());
  // Horizontal lines on rows 11 and 12 of every 24, anchored to the page.
  EXPECT_EQ(d.count(0), 2 * 32);
  // The 0xAA bits of the brush would ink every second pixel of a row. Whole lines show that the
  // hatch is drawn from its number and not from its bits.
  EXPECT_EQ(d.bit(0, 5, 11) + d.bit(0, 30, 12), 2);
  EXPECT_TRUE(DrvBitBlt(&d.target, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &pattern.obj,
                        nullptr, 0xF0F0));
  EXPECT_EQ(Engine().calls, (std::vector<std::string>{"EngBitBlt F0F0"}));
}

TEST(ImageOutput, BlackAndWhiteTestAsOneTable) {
  Bitmap one(8, 2, BMF_1BPP), wide(5, 2, BMF_24BPP), eight(4, 1, BMF_8BPP);
  // Row 1 is white and row 0 is still black from the zeroed bits, so the image holds only the two
  // extremes.
  for (LONG x = 0; x < 5; ++x) wide.bgr(x, 1, 0xFF, 0xFF, 0xFF);
  eight.row(0)[2] = 1;
  Table bw({0x000000, 0xFFFFFF}), grayish({0x000000, 0x808080}), third({0x000000, 0xFFFFFF, 0x123456});
  XLATEOBJ trivial{};
  trivial.flXlate = XO_TRIVIAL;
  BRUSHOBJ solid{0x00FF0000, nullptr, 0}, pattern{0xFFFFFFFF, nullptr, 0};
  struct Row {
    Bitmap* source;
    XLATEOBJ* xlate;
    BRUSHOBJ* brush;
    LONG mode;
    ULONG rop;
    BOOL want;
  } rows[] = {
      {&one, &bw.x, &solid, 2, 0xB8, TRUE},        {&one, &grayish.x, &solid, 2, 0xB8, FALSE},
      {&one, &bw.x, &solid, 2, 0xE2, TRUE},        {&one, &bw.x, &solid, 2, 0xCC, FALSE},
      {&one, &bw.x, &solid, 3, 0xB8, FALSE},       {&one, &bw.x, &pattern, 2, 0xB8, FALSE},
      {&wide, &trivial, &solid, 2, 0xB8, TRUE},    {&eight, &bw.x, &solid, 2, 0xB8, TRUE},
      {&eight, &third.x, &solid, 2, 0xB8, TRUE},   // index 2 is not used
  };
  for (const Row& r : rows) {
    POINTL origin{0, 0};
    EXPECT_EQ(Image_IsBlackWhite(&r.source->so, &r.source->so.sizlBitmap, &origin, r.xlate, r.brush, nullptr, r.mode,
                                 r.rop),
              r.want)
        << (&r - rows);
  }
  // A single blue value of 1 is enough to make the image neither black nor white.
  wide.bgr(3, 0, 1, 0, 0);
  POINTL origin{0, 0};
  EXPECT_FALSE(Image_IsBlackWhite(&wide.so, &wide.so.sizlBitmap, &origin, &trivial, &solid, nullptr, 2, 0xB8));
  // Index 2 now occurs in the pixels, so its entry 0x123456 counts, and the same call that held in
  // the table above fails.
  eight.row(0)[3] = 2;
  EXPECT_FALSE(Image_IsBlackWhite(&eight.so, &eight.so.sizlBitmap, &origin, &third.x, &solid, nullptr, 2, 0xB8));
}

TEST(ImageOutput, DensityConversionReducesByTheDensityFunction) {
  Device d(32, 8, false);
  d.Flag(1349, 1);
  d.page().densityMode = 1;
  d.page().screenKind = 1;
  std::vector<BYTE> table(256);
  for (int i = 0; i < 256; ++i) table[i] = BYTE(i);
  // The page only keeps the pointer, so the table must live as long as drawing can use it.
  d.page().densityTable = table.data();
  using DensityFn = int (*)(const BYTE*, DWORD, DWORD, BYTE*, int, int, int, const BYTE*);
  static void* handle = dlopen((std::string(PEL_TIFFAPI_DIR) + "/pelmono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto density = reinterpret_cast<DensityFn>(dlsym(handle, "ChangeColorToMonoDensity"));
  ASSERT_NE(density, nullptr);
  // This function takes a table as its last argument where ChangeColorToMono takes a number. Since
  // monoConvert carries no type, the page settings above must choose the density way before
  // anything is drawn.
  d.jd()->monoConvert = reinterpret_cast<void*>(density);
  d.inkOr();
  RedAndGray image(true);
  XLATEOBJ trivial{};
  trivial.flXlate = XO_TRIVIAL;
  RECTL rect{8, 2, 24, 6};
  POINTL origin{0, 0};
  ASSERT_TRUE(DrvCopyBits(&d.target, &image.src.so, nullptr, &trivial, &rect, &origin));
  std::vector<BYTE> pixels(16 * 4 * 3), want(16 * 4, 0);
  // Sixteen pixels fill 48 bytes, already a multiple of four, so source rows and packed rows are
  // equally long.
  for (LONG y = 0; y < 4; ++y) std::memcpy(pixels.data() + y * 48, image.src.row(y), 48);
  density(pixels.data(), 16, 4, want.data(), 8, 2, 1, table.data());
  // The function got a larger buffer than it fills; the 4 rows of 2 bytes at its start are the
  // result.
  want.resize(8);
  EXPECT_NE(want, std::vector<BYTE>(8, 0));
  EXPECT_EQ(BandRows(d, 0, 8, 2), want);
  d.page().densityTable = nullptr;  // no table: nothing is reduced
  EXPECT_FALSE(Image_Out(d.pdev.get(), &image.src.so, nullptr, &image.src.so.sizlBitmap, &origin, nullptr, &rect,
                         &trivial, 0, nullptr, nullptr, 0xCC));
}

TEST(CaptureLoop, HalftoneBrushThroughB8ShowsTheBrushWhereTheSourceIsBlack) {
  Device d(32, 8, false);
  Engine().active = true;
  Bitmap src = Diagonal();  // 1 bits: the diagonal
  Table t({0x000000, 0xFFFFFF});
  BRUSHOBJ gray{0x00808080, nullptr, 0};
  RECTL rect{0, 0, 20, 6};
  POINTL origin{0, 0};
  // Kept because the operation must leave bit 2 of these flags as it found it, checked at the end.
  const int16_t flagsBefore = d.page().sourceFlags;
  ASSERT_TRUE(DrvBitBlt(&d.target, &src.so, nullptr, nullptr, &t.x, &rect, &origin, nullptr, &gray, nullptr,
                        0xB8B8));
  // 0xB8 keeps the page where the source is white (the diagonal) and shows
  // the brush's halftone where it is black; nothing outside the rectangle.
  int ink = 0;
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 32; ++x)
      if (d.bit(0, x, y)) {
        ++ink;
        EXPECT_TRUE(y < 6 && x < 20 && x != y * 3) << x << "," << y;
      }
  // A gray brush covers part of the area. Of the 120 pixels more than 30 and fewer than 90 must be
  // ink, which rules out a brush drawn as solid black or not at all without fixing the exact
  // pattern.
  EXPECT_GT(ink, 20 * 6 / 4);
  EXPECT_LT(ink, 20 * 6 * 3 / 4);
  EXPECT_EQ(d.page().sourceFlags & 2, flagsBefore & 2);
  EXPECT_EQ(d.jd()->planeBuffers[0], nullptr);
}

}  // namespace
