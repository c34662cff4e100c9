// Virtual printer, clip tracking and raster-operation codes.
#include "VPRINT.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Cmd_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "Tzfts.h"

namespace {

VPRINTCTX* VprintOf(PDEV* pdev) { return pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr; }

}  // namespace

VPRINTCTX* Vprint_Create(PDEV* pdev, DWORD poolSize) {
  // Zeroed memory lets Vprint_Destroy run at any later point: the clip copy, polygon and brush
  // bitmap are null until set, and glyphPoolOpen 0 makes Vprint_ClosePool do nothing.
  auto* vp = static_cast<VPRINTCTX*>(std::calloc(1, sizeof(VPRINTCTX)));
  if (!vp) return nullptr;
  vp->pageMode = 1;
  vp->pageReset = 1;
  vp->jobData = pdev ? pdev->jobData : nullptr;
  vp->state = Cgs_Create();
  if (!vp->state || (poolSize != 0 && Vprint_OpenPool(vp, poolSize) != 0)) {
    Cgs_Free(vp->state);
    std::free(vp);
    return nullptr;
  }
  return vp;
}

// Frees what the context owns; jobData is borrowed from the device record and stays. pdev->vprint
// is not cleared here, so the caller must do that before a further Clip_ call.
int Vprint_Destroy(VPRINTCTX* vp) {
  if (!vp) return 0;
  Vprint_ClosePool(vp);
  Cgs_Free(vp->state);
  std::free(vp->clip.copy);
  std::free(vp->clip.polygon);
  std::free(vp->brush.bitmap);
  std::free(vp);
  return 0;
}

// Does not free a pool that is already open, so close it first, as Vprint_ReopenPool does. Size 0
// leaves the pool closed and counts as success.
int Vprint_OpenPool(VPRINTCTX* vp, DWORD size) {
  if (!vp) return -1;
  vp->glyphPoolOpen = 0;
  if (size == 0) return 0;
  TZFTSPOOL* pool = nullptr;
  if ((TzFts_CreatePool(&pool, size) & 0xFFFF) != 0 || !pool) return -1;
  vp->glyphPool = pool;
  vp->glyphPoolOpen = 1;
  vp->glyphPoolSize = LONG(size);
  return 0;
}

// glyphPoolSize survives the free and gives the new pool the same size. A pool that is not open
// stays closed and returns 0; if the free fails, the pool is marked closed all the same.
int Vprint_ReopenPool(VPRINTCTX* vp) {
  if (!vp) return -1;
  if (!vp->glyphPoolOpen) return 0;
  const WORD freed = TzFts_FreePool(vp->glyphPool);
  vp->glyphPool = nullptr;
  vp->glyphPoolOpen = 0;
  if (freed != 0) return -1;
  return Vprint_OpenPool(vp, DWORD(vp->glyphPoolSize));
}

int Vprint_ClosePool(VPRINTCTX* vp) {
  if (!vp) return -1;
  if (!vp->glyphPoolOpen) return 0;
  const WORD freed = TzFts_FreePool(vp->glyphPool);
  vp->glyphPool = nullptr;
  vp->glyphPoolOpen = 0;
  return freed == 0 ? 0 : -1;
}

void Vprint_SetPageFlags(VPRINTCTX* vp, LONG pageMode, LONG pageReset) {
  if (!vp) return;
  vp->pageMode = pageMode;
  vp->pageReset = pageReset;
}

int Vprint_ClearPageAttributes(VPRINTCTX* vp) {
  if (vp && vp->state) std::memset(vp->state->pageAttributes, 0, sizeof vp->state->pageAttributes);
  return 0;
}

int Vprint_StartPage(VPRINTCTX* vp) {
  if (!vp) return -1;
  if (vp->pageReset == 1) {
    if (Vprint_ReopenPool(vp) != 0) return -1;
    Vprint_ClearPageAttributes(vp);
  }
  Cgs_Reset(vp->state);
  return 0;
}

LONG Vprint_SwapStateWord(VPRINTCTX* vp, LONG value) {
  if (!vp || !vp->state) return 0;
  const LONG old = vp->state->stateWord;
  vp->state->stateWord = value;
  return old;
}

int Vprint_GetGeometry(VPRINTCTX* vp, BYTE* out) {
  if (!vp || !vp->state || !out) return -1;
  std::memcpy(out, vp->state->pageGeometry, sizeof vp->state->pageGeometry);
  return 0;
}

int Vprint_SetGeometry(VPRINTCTX* vp, const BYTE* block) {
  if (!vp || !vp->state || !block) return -1;
  CGSTATE* s = vp->state;
  if (s->stateWord != 0 && std::memcmp(s->pageGeometry, block, sizeof s->pageGeometry) == 0) return 0;
  std::memcpy(s->pageGeometry, block, sizeof s->pageGeometry);
  return 0;
}

int Vprint_GetImageSettings(VPRINTCTX* vp, BYTE* kind, LONG* parameter) {
  if (kind) *kind = vp && vp->state ? BYTE(vp->state->imageKind & 0xFF) : 0;
  if (parameter) *parameter = vp && vp->state ? vp->state->imageParameter : 0;
  return 0;
}

LONG Vprint_IsPoolOpen(VPRINTCTX* vp) { return vp ? vp->glyphPoolOpen : 0; }

// Returns the glyph's offset in the pool, or -1. The key is narrowed first, code and fontId to 16
// bits and kind to 8, so codes 0x10041 and 0x0041 are the same to the pool.
LONG Vprint_RegisterGlyph(VPRINTCTX* vp, DWORD code, DWORD fontId, LONG kind, DWORD size, LONG) {
  if (!vp || !vp->glyphPoolOpen || !vp->glyphPool) return -1;
  uint64_t offset = 0;
  DWORD second = 0;
  if (TzFts_Place(vp->glyphPool, WORD(code), WORD(fontId), BYTE(kind), &offset, &second, size, 1) & 0xFFFF)
    return -1;
  return LONG(offset);
}

namespace {

// Colour bytes are blue, green, red; kind 3 is one gray byte.
void ReadColor(LONG colorKind, const BYTE* color, BYTE* red, BYTE* green, BYTE* blue) {
  if (colorKind == 3) {
    *red = *green = *blue = color[0];
  } else {
    *blue = color[0];
    *green = color[1];
    *red = color[2];
  }
}

}  // namespace

int Vprint_SetSolidColor(VPRINTCTX* vp, LONG, LONG colorKind, const BYTE* color) {
  if (!vp || !color) return -1;
  BYTE r, g, b;
  ReadColor(colorKind, color, &r, &g, &b);
  CmdBnd_SetSolidColor(vp->jobData, r, g, b);
  return 0;
}

int Vprint_SetBackgroundColor(VPRINTCTX* vp, LONG, LONG colorKind, LONG mode, const BYTE* color) {
  if (!vp) return -1;
  // Tested before color, because mode 2 does not read it and accepts null.
  if (mode == 2) {
    CmdBnd_SetRasterMode(vp->jobData, 'n', 'o');
    CmdBnd_SetBackgroundColor(vp->jobData, 255, 255, 255);
    return 0;
  }
  if (!color) return -1;
  BYTE r, g, b;
  ReadColor(colorKind, color, &r, &g, &b);
  CmdBnd_SetBackgroundColor(vp->jobData, r, g, b);
  return 0;
}

int Vprint_SetRop(VPRINTCTX* vp, LONG kind, LONG code) {
  if (!vp) return -1;
  return RopConv_SetBandRop(vp->jobData, kind, code);
}

int Vprint_FillRect(VPRINTCTX* vp, const RECTL* rect) {
  if (!vp || !rect) return -1;
  const LONG width = rect->right >= rect->left ? rect->right - rect->left : rect->left - rect->right;
  // An empty or upside-down rectangle draws nothing and still returns 0. The height is taken in 64
  // bits and capped: top -2000000000 and bottom 2000000000 give 2147483647 instead of overflowing.
  if (rect->bottom > rect->top)
    CmdBnd_FillRows(vp->jobData, rect->left, rect->top, width,
                    LONG(std::min<int64_t>(int64_t(rect->bottom) - rect->top, INT32_MAX)));
  return 0;
}

// A code missing from the tables is no error: it returns 0 with polarity 0 and the default flags,
// and the caller has to test polarity.
int RopConv_Lookup(LONG kind, LONG code, ROPCONV* out) {
  if (!out) return -1;
  *out = ROPCONV{0, 0, 0, 1};
  struct Row {
    LONG code;
    char polarity, operation;
    LONG sourceFlags, whitePatternAnd;
  };
  static const Row kMix[] = {
      {3, 'i', 'o', 0, 1},  {4, 'i', 'c', 0, 1},  {7, 'i', 'e', 0, 1},  {9, 'n', 'o', 0, 0},
      {10, 'n', 'e', 0, 1}, {12, 'i', 'a', 0, 1}, {13, 'n', 'c', 0, 1}, {15, 'n', 'a', 0, 1},
  };
  static const Row kTernary[] = {
      {0x22, 'i', 'o', 0, 1}, {0x33, 'i', 'c', 0, 1}, {0x44, 'i', 'a', 0, 1}, {0x66, 'i', 'e', 0, 1},
      {0x6A, 'n', 'a', 0, 1}, {0x88, 'i', 'o', 0, 1}, {0x9A, 'n', 'a', 0, 1}, {0xA0, 'n', 'a', 0, 1},
      {0xB8, 'n', 'o', 1, 1}, {0xBB, 'i', 'a', 0, 1}, {0xCC, 'n', 'c', 0, 1}, {0xE2, 'i', 'e', 0, 1},
      {0xEE, 'n', 'a', 0, 1},
  };
  const Row* begin;
  const Row* end;
  LONG key = code;
  if (kind == 1) {
    begin = std::begin(kMix);
    end = std::end(kMix);
  } else if (kind == 2) {
    begin = std::begin(kTernary);
    end = std::end(kTernary);
    // Just the low byte of a raster operation is looked up, so 0xCCCC finds row 0xCC and gives
    // 'n', 'c'.
    key = code & 0xFF;
  } else {
    return -1;
  }
  for (const Row* row = begin; row != end; ++row)
    if (row->code == key) {
      *out = ROPCONV{row->polarity, row->operation, row->sourceFlags, row->whitePatternAnd};
      break;
    }
  return 0;
}

int RopConv_SetBandRop(JOBDATA* jobData, LONG kind, LONG code) {
  if (jobData) {
    // The flags go back to their defaults before the lookup, even for a bad kind, so that nothing
    // carries over: 0xB8 sets sourceFlags to 1, and a following 0xCC must leave it 0.
    jobData->pageInfo.sourceFlags = 0;
    jobData->pageInfo.whitePatternAnd = 1;
  }
  ROPCONV conv;
  if (RopConv_Lookup(kind, code, &conv) != 0) return -1;
  if (!conv.polarity) return 0;
  CmdBnd_SetRasterMode(jobData, conv.polarity, conv.operation);
  if (jobData) {
    jobData->pageInfo.sourceFlags = int16_t(jobData->pageInfo.sourceFlags | conv.sourceFlags);
    jobData->pageInfo.whitePatternAnd = uint32_t(conv.whitePatternAnd);
  }
  return 0;
}

// ---- Clip tracker ----

CLIPTRACK* Clip_Get(PDEV* pdev) {
  VPRINTCTX* vp = VprintOf(pdev);
  return vp ? &vp->clip : nullptr;
}

namespace {

void FreeCopy(CLIPTRACK* t) {
  std::free(t->copy);
  t->copy = nullptr;
  t->copySize = 0;
  t->copyRecords = 0;
}

// Records and points of a path, in enumeration order.
struct Enumerated {
  std::vector<DWORD> flags;
  std::vector<DWORD> counts;
  std::vector<POINTFIX> points;
};

Enumerated EnumeratePath(PATHOBJ* path) {
  Enumerated e;
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  BOOL more;
  // The last batch arrives together with a FALSE return, so the data is taken before the result is
  // tested. pd is reused by the next call, so the points are copied out at once.
  do {
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count && pd.pptfx) {
      e.flags.push_back(pd.flags);
      e.counts.push_back(pd.count);
      e.points.insert(e.points.end(), pd.pptfx, pd.pptfx + pd.count);
    }
  } while (more);
  return e;
}

// A record takes 16 bytes and a point 8: 5 points in 2 records need (5 + 2 * 2) * 8 = 72 bytes.
DWORD CopySize(size_t points, size_t records) { return DWORD((points + 2 * records) * 8); }

// A copy's records are followed by the points, each record pointing at its own.
BYTE* MakeCopy(const Enumerated& e) {
  const size_t records = e.flags.size();
  // One block holds everything, so one free releases it, but its records hold absolute addresses
  // and must be rebased when the bytes are copied elsewhere.
  auto* block = static_cast<BYTE*>(std::calloc(1, CopySize(e.points.size(), records)));
  if (!block) return nullptr;
  auto* rec = reinterpret_cast<CLIPPATHRECORD*>(block);
  auto* pts = reinterpret_cast<POINTFIX*>(block + records * sizeof(CLIPPATHRECORD));
  std::memcpy(pts, e.points.data(), e.points.size() * sizeof(POINTFIX));
  size_t at = 0;
  for (size_t i = 0; i < records; ++i) {
    rec[i] = CLIPPATHRECORD{e.flags[i], e.counts[i], pts + at};
    at += e.counts[i];
  }
  return block;
}

// Records equal in flags and count, then the points byte for byte.
bool SameCopy(const BYTE* a, const BYTE* b, DWORD size, DWORD records) {
  // The records' points addresses differ between two blocks even for the same path, so they are
  // left out. Both blocks must have the given size and records, which the callers check first.
  const auto* ra = reinterpret_cast<const CLIPPATHRECORD*>(a);
  const auto* rb = reinterpret_cast<const CLIPPATHRECORD*>(b);
  for (DWORD i = 0; i < records; ++i)
    if (ra[i].flags != rb[i].flags || ra[i].count != rb[i].count) return false;
  const size_t head = size_t(records) * sizeof(CLIPPATHRECORD);
  return std::memcmp(a + head, b + head, size - head) == 0;
}

// A copy handed in must hold its records and every point it claims.
bool CopyIsWhole(const void* data, DWORD size, DWORD records) {
  if (!data || records == 0 || size_t(size) < size_t(records) * sizeof(CLIPPATHRECORD)) return false;
  const auto* rec = static_cast<const CLIPPATHRECORD*>(data);
  const auto* base = static_cast<const BYTE*>(data);
  const BYTE* end = base + size;
  uint64_t total = 0;
  for (DWORD i = 0; i < records; ++i) {
    total += rec[i].count;
    const auto* p = reinterpret_cast<const BYTE*>(rec[i].points);
    if (rec[i].count && (p < base + records * sizeof(CLIPPATHRECORD) || p > end ||
                         uint64_t(end - p) / sizeof(POINTFIX) < rec[i].count))
      return false;
  }
  // The size must match exactly: 2 records with 5 points in all make 40 + 32 = 72, and spare bytes
  // are refused.
  return total * 8 + uint64_t(records) * 16 == size;
}

// Points of a copy in record order.
void AppendCopyPoints(const void* data, DWORD records, std::vector<POINTFIX>* out) {
  const auto* rec = static_cast<const CLIPPATHRECORD*>(data);
  for (DWORD i = 0; i < records; ++i) out->insert(out->end(), rec[i].points, rec[i].points + rec[i].count);
}

}  // namespace

// Returns 0 with nothing usable, 1 when the path equals the cached one and state is still
// CLIP_POLYGON, 2 when the cache was replaced and 3 when memory ran out, which leaves no cached
// copy.
int Clip_CachePath(PDEV* pdev, PATHOBJ* path, void** copy, DWORD* copySize, DWORD* copyRecords) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return 0;
  if (copy && copySize && copyRecords) {
    if (!CopyIsWhole(*copy, *copySize, *copyRecords)) return 0;
    if (t->state == CLIP_POLYGON && t->copy && t->copySize == *copySize && t->copyRecords == *copyRecords &&
        SameCopy(t->copy, static_cast<const BYTE*>(*copy), *copySize, *copyRecords))
      return 1;
    // The old copy goes before the new bytes are read, so *copy must not be the tracker's own
    // block.
    FreeCopy(t);
    auto* block = static_cast<BYTE*>(std::calloc(1, *copySize));
    if (!block) return 3;
    std::memcpy(block, *copy, *copySize);
    auto* rec = reinterpret_cast<CLIPPATHRECORD*>(block);
    const auto* from = static_cast<const BYTE*>(*copy);
    // memcpy brought over addresses into the source block; each is moved to the same distance
    // inside the new one, so 32 bytes into the source becomes 32 bytes into block.
    for (DWORD i = 0; i < *copyRecords; ++i)
      rec[i].points = reinterpret_cast<POINTFIX*>(block + (reinterpret_cast<const BYTE*>(rec[i].points) - from));
    t->copy = block;
    t->copySize = *copySize;
    t->copyRecords = *copyRecords;
    return 2;
  }
  if (!path) return 0;
  const Enumerated e = EnumeratePath(path);
  const DWORD size = CopySize(e.points.size(), e.flags.size());
  if (e.flags.empty()) return 0;
  BYTE* fresh = MakeCopy(e);
  if (!fresh) {
    FreeCopy(t);
    return 3;
  }
  if (t->state == CLIP_POLYGON && t->copy && t->copySize == size && t->copyRecords == e.flags.size() &&
      SameCopy(t->copy, fresh, size, DWORD(e.flags.size()))) {
    std::free(fresh);
    return 1;
  }
  FreeCopy(t);
  t->copy = fresh;
  t->copySize = size;
  t->copyRecords = DWORD(e.flags.size());
  return 2;
}

// Reports nothing: the caller has to look at t->polygon. An existing polygon is added to, so
// Clip_Track frees it first to start anew.
void Clip_BuildBandPolygon(PDEV* pdev, PATHOBJ* path, const void* pathCopy, DWORD copyRecords) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return;
  std::vector<POINTFIX> points;
  if (pathCopy) {
    AppendCopyPoints(pathCopy, copyRecords, &points);
  } else if (path) {
    points = EnumeratePath(path).points;
  }
  // The 100 spare points leave room for later calls: 4 points give a capacity of 104, and 100 more
  // can be added.
  const size_t needed = points.size() + 100;
  if (!t->polygon) {
    if (needed > size_t(INT32_MAX) / sizeof(POINTL)) return;
    t->polygon = static_cast<POINTL*>(std::calloc(needed, sizeof(POINTL)));
    if (!t->polygon) return;
    t->polygonCapacity = LONG(needed);
    t->polygonCount = 0;
  }
  // The band keeps its own buffer too; the points go only into ours for now.
  CmdBnd_AllocClipPoints(pdev, LONG(needed));
  // All subpaths go into one point list, only when every point fits.
  if (points.size() > size_t(t->polygonCapacity - t->polygonCount)) return;
  // Shifting by 4 drops the fraction of the 28.4 coordinates, so 168, which is 10.5, becomes 10.
  for (const POINTFIX& p : points) t->polygon[t->polygonCount++] = POINTL{p.x >> 4, p.y >> 4};
}

void Clip_FreePolygon(PDEV* pdev) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return;
  std::free(t->polygon);
  t->polygon = nullptr;
  t->polygonCapacity = 0;
  t->polygonCount = 0;
}

void Clip_Free(PDEV* pdev) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return;
  FreeCopy(t);
  Clip_FreePolygon(pdev);
}

void Clip_Reset(PDEV* pdev) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return;
  t->rect = RECTL{0, 0, 0, 0};
  t->state = CLIP_RESET;
  FreeCopy(t);
}

// Returns 1 when the clip is now tracked in state, 0 when it could not be. The state left by the
// previous call decides whether a cached path or rectangle may be reused.
int Clip_Track(PDEV* pdev, CLIPOBJ* clip, PATHOBJ* path, const RECTL* bounds, void* pathCopy) {
  CLIPTRACK* t = Clip_Get(pdev);
  if (!t) return 0;
  if (t->state == CLIP_RESET) t->state = CLIP_NONE;
  if (!clip || clip->iDComplexity == DC_TRIVIAL) {
    t->state = CLIP_NONE;
    return 1;
  }
  if (clip->iDComplexity == DC_RECT) {
    const RECTL& c = clip->rclBounds;
    // Drawing that lies wholly inside the clip rectangle needs no clipping: bounds 10,10 to 50,50
    // under a clip of 0,0 to 100,100 give CLIP_NONE.
    if (bounds && bounds->left >= c.left && bounds->top >= c.top && bounds->right <= c.right &&
        bounds->bottom <= c.bottom) {
      t->state = CLIP_NONE;
      return 1;
    }
    if (t->state == CLIP_RECT && t->rect.left == c.left && t->rect.top == c.top && t->rect.right == c.right &&
        t->rect.bottom == c.bottom)
      return 1;
    Rect_Normalize(&t->rect, c.left, c.top, c.right, c.bottom);
    t->state = CLIP_RECT;
    return 1;
  }
  if (clip->iDComplexity != DC_COMPLEX) return 0;
  // A polygon left by an earlier drawing call is not this call's clip.
  Clip_FreePolygon(pdev);

  PATHOBJ* owned = nullptr;
  int result = 0;
  int cached;
  const void* source = nullptr;
  DWORD sourceRecords = 0;
  if (pathCopy) {
    auto* given = static_cast<CLIPPATHCOPY*>(pathCopy);
    if (!given->data || !CopyIsWhole(given->data, given->size, given->records)) return 0;
    void* data = given->data;
    DWORD size = given->size, records = given->records;
    cached = Clip_CachePath(pdev, nullptr, &data, &size, &records);
    source = given->data;
    sourceRecords = given->records;
  } else {
    // CLIPOBJ_ppoGetPath hands over a path that must be released with EngDeletePath; owned marks
    // it, so a path passed in by the caller is never deleted here.
    if (!path) path = owned = CLIPOBJ_ppoGetPath(clip);
    if (!path) return 0;
    cached = Clip_CachePath(pdev, path, nullptr, nullptr, nullptr);
  }
  // The polygon was freed above, so it is built again even when the path is unchanged.
  if (cached == 1 || cached == 2) {
    Clip_BuildBandPolygon(pdev, nullptr, t->copy, t->copyRecords);
    result = 1;
  } else if (cached == 3) {
    Clip_BuildBandPolygon(pdev, source ? nullptr : path, source, sourceRecords);
    result = 1;
  }
  if (result) {
    // A failed allocation shows up here as a null polygon; state then keeps its former value.
    if (t->polygon) {
      t->state = CLIP_POLYGON;
    } else {
      result = 0;
    }
  }
  if (owned) EngDeletePath(owned);
  return result;
}

int Clip_TrackBounds(PDEV* pdev, CLIPOBJ* clip, const RECTL* bounds) {
  return Clip_Track(pdev, clip, nullptr, bounds, nullptr);
}

void Rect_Normalize(RECTL* out, LONG x1, LONG y1, LONG x2, LONG y2) {
  if (!out) return;
  out->left = std::min(x1, x2);
  out->right = std::max(x1, x2);
  out->top = std::min(y1, y2);
  out->bottom = std::max(y1, y2);
}

// Uses the clip's bounds whatever its complexity. Rectangles that do not meet give an inverted
// result: 0 to 10 against 20 to 30 gives left 20 and right 10.
void Rect_IntersectClip(CLIPOBJ* clip, RECTL* out, const RECTL* in) {
  if (!out || !in) return;
  *out = *in;
  if (!clip) return;
  out->left = std::max(in->left, clip->rclBounds.left);
  out->top = std::max(in->top, clip->rclBounds.top);
  out->right = std::min(in->right, clip->rclBounds.right);
  out->bottom = std::min(in->bottom, clip->rclBounds.bottom);
}

// Answers 1 just for a rectangular clip and a rect of exactly extent's size that sticks out on
// some side; other sizes and clip kinds give 0.
int Rect_NeedsClip(const SIZEL* extent, CLIPOBJ* clip, const RECTL* rect) {
  if (!extent || !clip || !rect || clip->iDComplexity != DC_RECT) return 0;
  if (rect->right - rect->left != extent->cx || rect->bottom - rect->top != extent->cy) return 0;
  const RECTL& c = clip->rclBounds;
  return rect->left < c.left || rect->top < c.top || rect->right > c.right || rect->bottom > c.bottom ? 1 : 0;
}

ULONG Rop_FromMix(ULONG mix) {
  // Mix codes run from 1 to 16 and 16 & 0x0F is 0, so entry 0 belongs to code 16. Mix 0x0D0D takes
  // entry 13 twice and gives 0xF0F0.
  static const BYTE kRop[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
  return ULONG(kRop[mix & 0x0F]) | ULONG(kRop[(mix >> 8) & 0x0F]) << 8;
}

ULONG Mix_FromRop(ULONG rop4) {
  auto one = [](BYTE rop) -> ULONG {
    static const BYTE kRop[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                  0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
    // Entry 0 goes back to 16, the reverse of the masking in Rop_FromMix. Values outside the table
    // do not survive a round trip: 0xCCCC gives 0x0D0D, which Rop_FromMix turns into 0xF0F0.
    for (ULONG code = 0; code < 16; ++code)
      if (kRop[code] == rop) return code == 0 ? 16 : code;
    return 13;  // a raster operation with a source: copy the pen
  };
  return one(BYTE(rop4)) | one(BYTE(rop4 >> 8)) << 8;
}

LONG IntHypot(LONG a, LONG b) {
  int64_t x = a < 0 ? -int64_t(a) : a, y = b < 0 ? -int64_t(b) : b;
  if (x == 0) return LONG(y);
  if (y == 0) return LONG(x);
  int64_t r = std::max(x, y);
  const int64_t target = std::min(x, y) * std::min(x, y);
  // 2 * r + 1 is the step from r squared to (r + 1) squared, so r grows until its square covers
  // both legs, and the root is rounded up. For 3 and 4, r starts at 4, adds 9 and ends at 5; for 5
  // and 5 it ends at 8.
  for (int64_t added = 0; added < target; ++r) added += 2 * r + 1;
  return LONG(r);
}
