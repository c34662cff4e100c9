// The virtual printer, raster-operation codes, the clip tracker and the
// pending-image flush.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ColorCnv.h"
#include "Enable.h"
#include "TzDmItem.h"
#include "IMAGELNK.h"
#include "JOBDATA.h"
#include "VPRINT.h"
#include "band_recorder.h"
#include "platform/winmem.h"

// ---- The band layer's calls, wrapped at link time ----
namespace band_recorder {
namespace {
// Calls are noted only while this is set, so setting up a device beforehand leaves no trace in the
// expected lists.
bool recording = false;
}
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Start() {
  Calls().clear();
  recording = true;
}
void Stop() { recording = false; }
WriterDouble& Writer() {
  static WriterDouble writer;
  return writer;
}
void Note(const std::string& text) {
  if (recording) Calls().push_back(text);
}
std::string Rgb(const char* name, BYTE r, BYTE g, BYTE b) {
  return std::string(name) + " " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}
}  // namespace band_recorder

using band_recorder::Note;
using band_recorder::Rgb;

extern "C" {
// The linker's wrap option sends calls of a symbol to __wrap_ plus its name and keeps the original
// reachable as __real_ plus its name. The names here are already mangled, hence the extern "C"; a
// changed parameter list changes the mangled name, and the wrapper must follow or it no longer
// catches the call.
int __real__Z20CmdBnd_SetRasterModeP7JOBDATAcc(JOBDATA*, char, char);
int __wrap__Z20CmdBnd_SetRasterModeP7JOBDATAcc(JOBDATA* jd, char p, char o) {
  Note(std::string("mode ") + p + " " + o);
  return __real__Z20CmdBnd_SetRasterModeP7JOBDATAcc(jd, p, o);
}
int __real__Z20CmdBnd_SetSolidColorP7JOBDATAhhh(JOBDATA*, BYTE, BYTE, BYTE);
int __wrap__Z20CmdBnd_SetSolidColorP7JOBDATAhhh(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  Note(Rgb("solid", r, g, b));
  return __real__Z20CmdBnd_SetSolidColorP7JOBDATAhhh(jd, r, g, b);
}
int __real__Z25CmdBnd_SetBackgroundColorP7JOBDATAhhh(JOBDATA*, BYTE, BYTE, BYTE);
int __wrap__Z25CmdBnd_SetBackgroundColorP7JOBDATAhhh(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  Note(Rgb("back", r, g, b));
  return __real__Z25CmdBnd_SetBackgroundColorP7JOBDATAhhh(jd, r, g, b);
}
int __real__Z22CmdBnd_SetPatternColorP7JOBDATAhhh(JOBDATA*, BYTE, BYTE, BYTE);
int __wrap__Z22CmdBnd_SetPatternColorP7JOBDATAhhh(JOBDATA* jd, BYTE r, BYTE g, BYTE b) {
  Note(Rgb("pattern", r, g, b));
  return __real__Z22CmdBnd_SetPatternColorP7JOBDATAhhh(jd, r, g, b);
}
int __real__Z21CmdBnd_SetPatternKindP7JOBDATAi(JOBDATA*, LONG);
int __wrap__Z21CmdBnd_SetPatternKindP7JOBDATAi(JOBDATA* jd, LONG kind) {
  Note("kind " + std::to_string(kind));
  return __real__Z21CmdBnd_SetPatternKindP7JOBDATAi(jd, kind);
}
int __real__Z15CmdBnd_FillSpanP7JOBDATAiii(JOBDATA*, LONG, LONG, LONG);
int __wrap__Z15CmdBnd_FillSpanP7JOBDATAiii(JOBDATA* jd, LONG x, LONG y, LONG w) {
  Note("span " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w));
  return __real__Z15CmdBnd_FillSpanP7JOBDATAiii(jd, x, y, w);
}
// Rows at once are recorded as the spans they stand for, one a row.
int __real__Z15CmdBnd_FillRowsP7JOBDATAiiii(JOBDATA*, LONG, LONG, LONG, LONG);
int __wrap__Z15CmdBnd_FillRowsP7JOBDATAiiii(JOBDATA* jd, LONG x, LONG y, LONG w, LONG rows) {
  for (LONG k = 0; k < rows; ++k)
    Note("span " + std::to_string(x) + " " + std::to_string(y + k) + " " + std::to_string(w));
  return __real__Z15CmdBnd_FillRowsP7JOBDATAiiii(jd, x, y, w, rows);
}
int __real__Z17ImgLnk_WriteNodesP4PDEVPK13IMAGEWRITEREC(PDEV*, const IMAGEWRITEREC*);
// Passes the call through unless a test has switched the writer double on. Otherwise nothing is
// written: the call is noted with the node's tag byte, first pixel byte and imageBits, and is
// answered from the prepared answers in order, with 0 once they run out.
int __wrap__Z17ImgLnk_WriteNodesP4PDEVPK13IMAGEWRITEREC(PDEV* pdev, const IMAGEWRITEREC* rec) {
  auto& w = band_recorder::Writer();
  if (!w.active) return __real__Z17ImgLnk_WriteNodesP4PDEVPK13IMAGEWRITEREC(pdev, rec);
  Note("image " + std::to_string(rec->transform[8]) + " " + std::to_string(static_cast<const BYTE*>(rec->pixels)[0]) +
       " " + std::to_string(rec->imageBits));
  const int answer = w.written < int(w.answers.size()) ? w.answers[w.written] : 0;
  ++w.written;
  return answer;
}
}

namespace {

using Calls = std::vector<std::string>;

// A device record with a virtual printer and nothing else.
struct Device {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  VPRINTCTX* vp = nullptr;
  // The size of 0 leaves the glyph pool closed, which the state test relies on.
  Device() {
    pdev->jobData = JobData_Create(nullptr);
    vp = Vprint_Create(pdev.get(), 0);
    pdev->vprint = vp;
  }
  // Recording stops first so that calls made during teardown are not noted; the printer then goes
  // before the job data, in reverse order of creation.
  ~Device() {
    band_recorder::Stop();
    Vprint_Destroy(vp);
    JobData_Free(pdev->jobData);
  }
  TIFFPAGEINFO& page() { return pdev->jobData->pageInfo; }
};

TEST(Conversions, MixRopHypotAsOneTable) {
  // Each byte of a code is one operation, the low byte for the foreground and the high byte for
  // the background. 0x0B0D thus maps 0x0D to 0xF0 and 0x0B to 0xAA, giving 0xAAF0.
  struct {
    ULONG mix, rop;
  } rows[] = {{0x0D0D, 0xF0F0}, {0x0B0D, 0xAAF0}, {0x0101, 0x0000}, {0x1010, 0xFFFF}, {0x0607, 0x555A}};
  for (const auto& r : rows) {
    EXPECT_EQ(Rop_FromMix(r.mix), r.rop) << std::hex << r.mix;
    EXPECT_EQ(Mix_FromRop(r.rop), r.mix) << std::hex << r.rop;
  }
  EXPECT_EQ(Mix_FromRop(0xCCCC), 0x0D0Du);  // a source operation copies the pen
  // Signs do not matter and a fraction is rounded up: (1, 1) is 1.41 and gives 2, (2, 3) is 3.61
  // and gives 4.
  struct {
    LONG a, b, h;
  } hypot[] = {{3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-9, 0, 9}, {5, 12, 13}, {2, 3, 4}};
  for (const auto& h : hypot) EXPECT_EQ(IntHypot(h.a, h.b), h.h) << h.a << "," << h.b;
}

TEST(Conversions, TernaryAndMixCodesSetTheBandMode) {
  // Kind 1 looks up a mix code, kind 2 the low byte of a ternary operation. The mode is two
  // characters, polarity then operation; an empty string stands for a code the lookup does not
  // know, which still succeeds with the default flags 0 and 1.
  struct {
    LONG kind, code;
    const char* mode;
    LONG source, whiteAnd;
  } rows[] = {
      {1, 3, "io", 0, 1},     {1, 4, "ic", 0, 1},     {1, 7, "ie", 0, 1},     {1, 9, "no", 0, 0},
      {1, 10, "ne", 0, 1},    {1, 12, "ia", 0, 1},    {1, 13, "nc", 0, 1},    {1, 15, "na", 0, 1},
      {2, 0x22, "io", 0, 1},  {2, 0x33, "ic", 0, 1},  {2, 0x44, "ia", 0, 1},  {2, 0x66, "ie", 0, 1},
      {2, 0x6A, "na", 0, 1},  {2, 0x88, "io", 0, 1},  {2, 0x9A, "na", 0, 1},  {2, 0xA0, "na", 0, 1},
      {2, 0xB8, "no", 1, 1},  {2, 0xBB, "ia", 0, 1},  {2, 0xCC, "nc", 0, 1},  {2, 0xE2, "ie", 0, 1},
      {2, 0xEE, "na", 0, 1},  {2, 0x1CC, "nc", 0, 1},  // only the low byte counts
      {1, 11, "", 0, 1},      {2, 0x12, "", 0, 1},     // unknown: nothing more
  };
  Device d;
  for (const auto& r : rows) {
    ROPCONV conv;
    ASSERT_EQ(RopConv_Lookup(r.kind, r.code, &conv), 0);
    const std::string mode = conv.polarity ? std::string{conv.polarity, conv.operation} : "";
    EXPECT_EQ(mode, r.mode) << r.kind << " " << std::hex << r.code;
    EXPECT_EQ(conv.sourceFlags, r.source);
    EXPECT_EQ(conv.whitePatternAnd, r.whiteAnd);
    band_recorder::Start();
    // No row expects these values, so the checks below prove that both fields are written even for
    // an unknown code.
    d.page().sourceFlags = 6;
    d.page().whitePatternAnd = 7;
    EXPECT_EQ(Vprint_SetRop(d.vp, r.kind, r.code), 0);
    EXPECT_EQ(d.page().sourceFlags, r.source);
    EXPECT_EQ(d.page().whitePatternAnd, uint32_t(r.whiteAnd));
    const Calls want = mode.empty() ? Calls{} : Calls{std::string("mode ") + mode[0] + " " + mode[1]};
    EXPECT_EQ(band_recorder::Calls(), want);
  }
  band_recorder::Start();
  d.page().sourceFlags = 1;
  d.page().whitePatternAnd = 0;
  EXPECT_EQ(Vprint_SetRop(d.vp, 3, 0xCC), -1);
  EXPECT_EQ(d.page().sourceFlags, 0);  // reset before the kind is refused
  EXPECT_EQ(d.page().whitePatternAnd, 1u);
  EXPECT_EQ(Vprint_SetRop(d.vp, 0, 13), -1);
  EXPECT_TRUE(band_recorder::Calls().empty());
}

TEST(VirtualPrinter, StateColoursAndRectangles) {
  Device d;
  ASSERT_NE(d.vp, nullptr);
  EXPECT_EQ(d.vp->pageMode, 1);
  EXPECT_EQ(d.vp->state->stateWord, 1);
  EXPECT_EQ(Vprint_IsPoolOpen(d.vp), 0);
  EXPECT_EQ(Vprint_RegisterGlyph(d.vp, 65, 1, 0, 100, 0), -1);  // no pool

  BYTE geometry[24], read[24];
  for (int i = 0; i < 24; ++i) geometry[i] = BYTE(i + 1);
  EXPECT_EQ(Vprint_SetGeometry(d.vp, geometry), 0);
  EXPECT_EQ(Vprint_GetGeometry(d.vp, read), 0);
  EXPECT_EQ(std::memcmp(read, geometry, 24), 0);
  // The swap returns the former word: 1 from creation, then the 0 just stored.
  EXPECT_EQ(Vprint_SwapStateWord(d.vp, 0), 1);
  EXPECT_EQ(Vprint_SwapStateWord(d.vp, 1), 0);

  // Only the low byte is handed back as the kind, so 0x1203 reads as 0x03.
  d.vp->state->imageKind = 0x1203;
  d.vp->state->imageParameter = 77;
  d.vp->state->pageAttributes[5] = 9;
  // From here the state holds the only pointer to this block; the test does not free it, and the
  // page start leaves null in its place.
  d.vp->state->ownedBuffer = std::malloc(16);
  BYTE kind = 0;
  LONG parameter = 0;
  EXPECT_EQ(Vprint_GetImageSettings(d.vp, &kind, &parameter), 0);
  EXPECT_EQ(kind, 0x03);
  EXPECT_EQ(parameter, 77);
  // Page start (reset flag 1): attributes cleared, state reset, parameter kept.
  EXPECT_EQ(Vprint_StartPage(d.vp), 0);
  EXPECT_EQ(d.vp->state->pageAttributes[5], 0);
  EXPECT_EQ(d.vp->state->imageKind, 0);
  EXPECT_EQ(d.vp->state->imageParameter, 77);
  EXPECT_EQ(d.vp->state->ownedBuffer, nullptr);
  EXPECT_EQ(d.vp->state->lastShort, -1);
  EXPECT_EQ(d.vp->state->lastByte, 0xFF);
  EXPECT_EQ(Vprint_GetGeometry(d.vp, read), 0);
  EXPECT_EQ(read[0], 0);

  band_recorder::Start();
  const BYTE gray = 128, bgr[3] = {10, 20, 30};
  // With 3 one gray byte is read and spread over the three channels. With 4 three bytes are read
  // in the order blue, green, red, so 10, 20, 30 is recorded as 30 20 10.
  EXPECT_EQ(Vprint_SetSolidColor(d.vp, 0, 3, &gray), 0);
  EXPECT_EQ(Vprint_SetSolidColor(d.vp, 0, 4, bgr), 0);
  // With 2 the given colour is ignored: the mode becomes n o and the background white. With 1 the
  // colour itself is set and the mode is left alone.
  EXPECT_EQ(Vprint_SetBackgroundColor(d.vp, 0, 4, 2, bgr), 0);
  EXPECT_EQ(Vprint_SetBackgroundColor(d.vp, 0, 4, 1, bgr), 0);
  // Right and bottom are exclusive: columns 5 to 7 and rows 2 and 3, so two spans of width 3.
  const RECTL rect{5, 2, 8, 4};
  EXPECT_EQ(Vprint_FillRect(d.vp, &rect), 0);
  EXPECT_EQ(band_recorder::Calls(),
            (Calls{"solid 128 128 128", "solid 30 20 10", "mode n o", "back 255 255 255", "back 30 20 10", "span 5 2 3",
                   "span 5 3 3"}));
}

// The pool stays open across a page start, and closing it makes further registration fail with -1,
// just as for a printer made without one. Destroying the printer after its pool is closed must
// still succeed.
TEST(VirtualPrinter, GlyphPoolOpensAndReopens) {
  auto pdev = std::make_unique<PDEV>();
  VPRINTCTX* vp = Vprint_Create(pdev.get(), 4096);
  ASSERT_NE(vp, nullptr);
  EXPECT_EQ(Vprint_IsPoolOpen(vp), 1);
  EXPECT_GE(Vprint_RegisterGlyph(vp, 65, 1, 0, 64, 0), 0);
  EXPECT_EQ(Vprint_StartPage(vp), 0);
  EXPECT_EQ(Vprint_IsPoolOpen(vp), 1);
  EXPECT_EQ(Vprint_ClosePool(vp), 0);
  EXPECT_EQ(Vprint_IsPoolOpen(vp), 0);
  EXPECT_EQ(Vprint_RegisterGlyph(vp, 65, 1, 0, 64, 0), -1);
  EXPECT_EQ(Vprint_Destroy(vp), 0);
}

// A clip-path copy of rectangles, one closed record each.
std::vector<BYTE> CopyOf(const std::vector<RECTL>& rects) {
  // The records come first, 16 bytes each, followed by 8 bytes for each point: one rectangle takes
  // (4 + 2) * 8 = 48 bytes.
  const size_t records = rects.size(), points = rects.size() * 4;
  std::vector<BYTE> block((points + 2 * records) * 8);
  auto* rec = reinterpret_cast<CLIPPATHRECORD*>(block.data());
  auto* pts = reinterpret_cast<POINTFIX*>(block.data() + records * 16);
  for (size_t i = 0; i < records; ++i) {
    const RECTL& r = rects[i];
    POINTFIX* p = pts + i * 4;
    // Coordinates are 28.4 fixed point, so a pixel is 16 units and the 15 added below is 15/16 of
    // a pixel.
    p[0] = {r.left * 16, r.top * 16};
    p[1] = {r.right * 16, r.top * 16};
    p[2] = {r.right * 16 + 15, r.bottom * 16 + 15};  // fractions are cut off
    p[3] = {r.left * 16, r.bottom * 16};
    rec[i] = CLIPPATHRECORD{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4, p};
  }
  // The records hold addresses inside this block. Returning the vector hands over its storage, so
  // they stay valid; a copy of the vector or of its bytes would still point to the old storage.
  return block;
}

TEST(ClipTracker, RectangleAndTrivialClips) {
  Device d;
  CLIPTRACK* t = Clip_Get(d.pdev.get());
  ASSERT_NE(t, nullptr);
  Clip_Reset(d.pdev.get());
  EXPECT_EQ(t->state, CLIP_RESET);
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = {10, 10, 100, 100};
  // The second rectangle starts at 0, left of the clip's edge at 10, so the clip must be applied.
  const RECTL inside{20, 20, 50, 50}, across{0, 20, 50, 50};
  EXPECT_EQ(Clip_Track(d.pdev.get(), &clip, nullptr, &inside, nullptr), 1);
  EXPECT_EQ(t->state, CLIP_NONE);  // wholly inside: no clip
  EXPECT_EQ(Clip_Track(d.pdev.get(), &clip, nullptr, &across, nullptr), 1);
  EXPECT_EQ(t->state, CLIP_RECT);
  EXPECT_EQ(t->rect.left, 10);
  EXPECT_EQ(t->rect.bottom, 100);
  EXPECT_EQ(Clip_TrackBounds(d.pdev.get(), nullptr, nullptr), 1);
  EXPECT_EQ(t->state, CLIP_NONE);
  clip.iDComplexity = 2;  // no such complexity
  EXPECT_EQ(Clip_Track(d.pdev.get(), &clip, nullptr, nullptr, nullptr), 0);

  SIZEL extent{90, 90};
  clip.iDComplexity = DC_RECT;
  const RECTL wide{0, 10, 90, 100}, fits{10, 10, 100, 100};
  EXPECT_EQ(Rect_NeedsClip(&extent, &clip, &wide), 1);
  EXPECT_EQ(Rect_NeedsClip(&extent, &clip, &fits), 0);
  RECTL cut;
  Rect_IntersectClip(&clip, &cut, &across);
  EXPECT_EQ(cut.left, 10);
  EXPECT_EQ(cut.right, 50);
}

TEST(ClipTracker, SameComplexClipTwiceIsACacheHit) {
  Device d;
  PDEV* pdev = d.pdev.get();
  CLIPTRACK* t = Clip_Get(pdev);
  CLIPOBJ clip{};
  clip.iDComplexity = DC_COMPLEX;
  std::vector<BYTE> block = CopyOf({{0, 0, 10, 5}, {20, 30, 40, 50}});
  CLIPPATHCOPY copy{block.data(), DWORD(block.size()), 2};
  EXPECT_EQ(Clip_Track(pdev, &clip, nullptr, nullptr, &copy), 1);
  EXPECT_EQ(t->state, CLIP_POLYGON);
  // Both pieces stay one point list, in pixels.
  ASSERT_EQ(t->polygonCount, 8);
  EXPECT_GE(t->polygonCapacity, 108);
  // Index 2 is the first rectangle's lower right corner, stored as 10 15/16 and 5 15/16 and cut to
  // 10 and 5. The second rectangle starts at index 4.
  EXPECT_EQ(t->polygon[2].x, 10);
  EXPECT_EQ(t->polygon[2].y, 5);
  EXPECT_EQ(t->polygon[4].x, 20);
  EXPECT_EQ(t->polygon[6].y, 50);
  Clip_FreePolygon(pdev);

  // The cache is its own block: the caller's copy may go.
  std::vector<BYTE> again = CopyOf({{0, 0, 10, 5}, {20, 30, 40, 50}});
  block.assign(block.size(), 0xEE);
  void* data = again.data();
  DWORD size = DWORD(again.size()), records = 2;
  // 1 means the path equals the cached one, 2 that it was new and has been stored. The two copies
  // lie at different addresses and so differ in their record pointers, yet they must count as the
  // same path.
  EXPECT_EQ(Clip_CachePath(pdev, nullptr, &data, &size, &records), 1);
  CLIPPATHCOPY second{again.data(), size, 2};
  EXPECT_EQ(Clip_Track(pdev, &clip, nullptr, nullptr, &second), 1);
  EXPECT_EQ(t->polygonCount, 8);
  // A later call under the same clip starts its own polygon.
  EXPECT_EQ(Clip_Track(pdev, &clip, nullptr, nullptr, &second), 1);
  EXPECT_EQ(t->polygonCount, 8);
  Clip_FreePolygon(pdev);

  std::vector<BYTE> other = CopyOf({{0, 0, 10, 6}, {20, 30, 40, 50}});
  data = other.data();
  EXPECT_EQ(Clip_CachePath(pdev, nullptr, &data, &size, &records), 2);
  // A copy whose records point outside it is refused.
  reinterpret_cast<CLIPPATHRECORD*>(other.data())[1].points += 100;
  // The pointer was moved by 100 points, 800 bytes, while the whole copy is only 96 bytes long.
  CLIPPATHCOPY broken{other.data(), size, 2};
  EXPECT_EQ(Clip_Track(pdev, &clip, nullptr, nullptr, &broken), 0);
  CLIPPATHCOPY empty{nullptr, 0, 0};
  EXPECT_EQ(Clip_Track(pdev, &clip, nullptr, nullptr, &empty), 0);
}

TEST(ClipTracker, ClipPathFromTheEngine) {
  Device d;
  PDEV* pdev = d.pdev.get();
  CLIPOBJ rect{};
  rect.iDComplexity = DC_RECT;
  rect.rclBounds = {3, 4, 30, 40};
  PATHOBJ* path = CLIPOBJ_ppoGetPath(&rect);  // one closed figure
  ASSERT_NE(path, nullptr);
  CLIPOBJ complex{};
  complex.iDComplexity = DC_COMPLEX;
  EXPECT_EQ(Clip_CachePath(pdev, path, nullptr, nullptr, nullptr), 2);
  // Four points of 8 bytes and one record of 16 bytes, 48 in all.
  EXPECT_EQ(Clip_Get(pdev)->copySize, (4u + 2u) * 8u);
  EXPECT_EQ(Clip_Track(pdev, &complex, path, nullptr, nullptr), 1);
  EXPECT_EQ(Clip_CachePath(pdev, path, nullptr, nullptr, nullptr), 1);
  const CLIPTRACK* t = Clip_Get(pdev);
  ASSERT_EQ(t->polygonCount, 4);
  EXPECT_EQ(t->polygon[0].x, 3);
  EXPECT_EQ(t->polygon[2].y, 40);
  EngDeletePath(path);
  Clip_Reset(pdev);
  EXPECT_EQ(t->copy, nullptr);
  EXPECT_EQ(t->copySize, 0u);
}

// A node whose pixels start with `first` and whose transform's first byte is `tag`.
void AddNode(IMAGELINK* list, BYTE first, BYTE tag) {
  // Zeroed memory leaves next and ownedBuffer null, so the node has no clip of its own until a
  // test attaches one.
  auto* node = static_cast<IMAGENODE*>(std::calloc(1, sizeof(IMAGENODE)));
  node->pixels = GlobalAlloc(GMEM_MOVEABLE, 3);
  // The handle is movable memory, so its address may be used only between lock and unlock.
  static_cast<BYTE*>(GlobalLock(node->pixels))[0] = first;
  GlobalUnlock(node->pixels);
  node->transformRects[0] = {0, 0, 1, 1};
  node->transformRects[0].top = 0;
  node->transformValues[0] = 3;
  // Byte 8 lies in the right field of the first rectangle; the writer double reads the same byte
  // back to tell the nodes apart.
  reinterpret_cast<BYTE*>(node->transformRects)[8] = tag;
  node->previous = list->last;
  if (list->last) list->last->next = node;
  else list->first = node;
  list->last = node;
  ++list->count;
}

struct Flush {
  // Declared first, so the device is destroyed last, after the destructor body has released the
  // list and the converter.
  Device d;
  COLORCONV* conv = static_cast<COLORCONV*>(std::calloc(1, sizeof(COLORCONV)));
  IMAGELINK* list = nullptr;
  Flush() {
    ImgLnk_Create(&list);
    // Clears answers and count left by an earlier test before the double is switched on.
    band_recorder::Writer() = {};
    band_recorder::Writer().active = true;
  }
  ~Flush() {
    band_recorder::Writer() = {};
    ImgLnk_Destroy(&list);
    std::free(conv);
  }
};

TEST(PendingImages, FlushWritesEveryNodeUnderSourceCopy) {
  Flush f;
  AddNode(f.list, 11, 1);
  AddNode(f.list, 22, 2);
  band_recorder::Start();
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), 0);
  EXPECT_EQ(band_recorder::Calls(), (Calls{"mode n c", "image 1 11 1", "mode n c", "image 2 22 1"}));
  EXPECT_EQ(f.list->count, 0);
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), 0);  // empty
}

TEST(PendingImages, WriterRefusalDropsTheRest) {
  Flush f;
  AddNode(f.list, 11, 1);
  AddNode(f.list, 22, 2);
  AddNode(f.list, 33, 3);
  // The second write fails, so the third node is never written, yet the list must still end empty.
  band_recorder::Writer().answers = {0, IMGLNK_WRITE_FAILED};
  band_recorder::Start();
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), -1);
  EXPECT_EQ(band_recorder::Writer().written, 2);
  EXPECT_EQ(f.list->count, 0);
  EXPECT_EQ(f.list->first, nullptr);
}

TEST(PendingImages, NoDeviceOrFailedStepEmptiesTheList) {
  Flush f;
  AddNode(f.list, 11, 1);
  EXPECT_EQ(ImgLnk_Flush(nullptr, f.conv, f.list), -1);  // nowhere to write
  EXPECT_EQ(f.list->count, 0);
  AddNode(f.list, 11, 1);
  GlobalFree(f.list->first->pixels);  // pixel memory gone: the lock fails
  // Clearing the handle keeps the list from freeing the same memory twice when it drops the node.
  f.list->first->pixels = nullptr;
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), -1);
  EXPECT_EQ(band_recorder::Writer().written, 0);
  EXPECT_EQ(f.list->count, 0);
}

TEST(PendingImages, NodeDrawnUnderItsOwnClipPath) {
  Flush f;
  AddNode(f.list, 11, 1);
  const std::vector<BYTE> copy = CopyOf({{1, 2, 3, 4}});
  // One block holds the header and, behind it, the copied path, so the node's single ownedBuffer
  // pointer carries the whole clip.
  auto* block = static_cast<BYTE*>(std::calloc(1, sizeof(CLIPPATHCOPY) + copy.size()));
  BYTE* data = block + sizeof(CLIPPATHCOPY);
  std::memcpy(data, copy.data(), copy.size());
  auto* rec = reinterpret_cast<CLIPPATHRECORD*>(data);
  // The copied record still points into the storage of copy, so it is aimed at the points that
  // follow the record in this block. Otherwise the pointer would lie outside the data and the clip
  // would be refused.
  rec->points = reinterpret_cast<POINTFIX*>(data + sizeof(CLIPPATHRECORD));
  *reinterpret_cast<CLIPPATHCOPY*>(block) = CLIPPATHCOPY{data, DWORD(copy.size()), 1};
  f.list->first->ownedBuffer = block;
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), 0);
  const CLIPTRACK* t = Clip_Get(f.d.pdev.get());
  EXPECT_EQ(t->state, CLIP_POLYGON);
  EXPECT_EQ(t->copySize, copy.size());  // the cache outlives the node
  EXPECT_EQ(t->polygon, nullptr);       // the flush's polygon is freed
  // A node whose clip copy is broken stops the flush.
  AddNode(f.list, 11, 1);
  // A zeroed header has no data and no records, which Clip_Track refuses.
  f.list->first->ownedBuffer = std::calloc(1, sizeof(CLIPPATHCOPY));
  EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, f.list), -1);
  EXPECT_EQ(f.list->count, 0);
}

TEST(PendingImages, ImageFileObjectTakesItsSettingFromItem330) {
  // Item values 1 and 2 select 8 and 4; 0 and 3 both give 1.
  struct {
    uint64_t item;
    BYTE bits;
  } rows[] = {{0, 1}, {1, 8}, {2, 4}, {3, 1}};
  for (const auto& r : rows) {
    Flush f;
    PRINTERDATA pd{};
    f.d.pdev->printerData = &pd;
    // The item has to be stored before ImgFile_Create, which carries the setting over into the
    // spool file.
    ASSERT_EQ(TzDM_SetItemValue(&f.d.pdev->settings, &pd, 330, 3, r.item), 0);
    ASSERT_EQ(ImgFile_Create(f.d.pdev.get()), 0);
    ASSERT_NE(f.d.pdev->imageScratch, nullptr);
    auto* list = static_cast<IMAGELINK*>(f.d.pdev->imageLink);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<SPOOLFILE*>(f.d.pdev->imageScratch)->imageCompression, r.bits);
    AddNode(list, 5, 9);
    band_recorder::Start();
    EXPECT_EQ(ImgLnk_Flush(f.d.pdev.get(), f.conv, list), 0);
    // The setting reaches the writer as imageBits, the last number noted.
    EXPECT_EQ(band_recorder::Calls(), (Calls{"mode n c", "image 9 5 " + std::to_string(r.bits)}));
    AddNode(list, 5, 9);  // freed with the object
    ImgFile_Free(f.d.pdev.get());
    EXPECT_EQ(f.d.pdev->imageScratch, nullptr);
    EXPECT_EQ(f.d.pdev->imageLink, nullptr);
  }
}

}  // namespace
