#include "ChgTIFF_W32.h"

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "DRAWDDD.h"
#include "PrintErr.h"
#include "TiffBridge.h"
#include "cCom.h"
#include "platform/winfile.h"

namespace {

constexpr int kOk = 0;
constexpr int kFail = -1;

typedef int32_t (*KINDFN)(TIFFPAGEINFO*, uint32_t*, uint32_t*);
typedef int (*MULTIOPEN)(const char*);
typedef int (*MULTIAPPEND)(TIFFPAGEINFO*);
typedef int (*MULTICLOSE)();

// A made sheet waiting to go out; a finished one (a TZMMR container) goes
// as it is, the others get the page finishing of this path first.
struct QueuedSheet {
  std::string path;
  bool finished;
};

// One job at a time per process, as the band control assumes. Held pages
// keep both plane files (the second is empty on this path).
TIFFIMPOSITION g_imposition{};
std::vector<std::pair<std::string, std::string>> g_heldPages;
std::deque<QueuedSheet> g_sheets;
LONG g_sheetNumber = 0;

void DeleteAll(std::vector<std::string>& files) {
  for (const std::string& f : files) DeleteFileA(f.c_str());
  files.clear();
}

void DeleteHeld() {
  for (const auto& [plane0, plane1] : g_heldPages) {
    if (!plane0.empty()) DeleteFileA(plane0.c_str());
    if (!plane1.empty()) DeleteFileA(plane1.c_str());
  }
  g_heldPages.clear();
}

// Loads peltifffile, calls one export that takes (record, paths) and frees it.
int call_file_step(const char* name, TIFFPAGEINFO* p, TIFFWORKPATHS* w, int* result) {
  TiffLibrary lib(TIFFBRIDGE_FILE);
  auto fn = lib.bind<TIFFSTEP>(name);
  if (!fn) return 0;
  const int r = fn(p, w);
  if (result) *result = r;
  return 1;
}

int band_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  TiffLibrary lib(TIFFBRIDGE_FILE);
  auto create = lib.bind<TIFFSTEP>("CreateTIFFFileFromMemory");
  auto white = lib.bind<TIFFSTEP>("CreateWhiteTIFFFile");
  auto combWhite = lib.bind<TIFFSTEPARG>("CombWhiteTIFFFile");
  if (!create || !white || !combWhite) return kFail;
  const bool first = TiffBridge_IsFirstWrittenBand(p);
  if (first && p->nupMode) ++p->nupPageCount;
  if (create(p, w) != 0) return kFail;
  if (p->pendingWhiteLines) {
    if (white(p, w) != 0 || combWhite(p, w, first ? 1 : 0) != 0) return kFail;
  }
  if (!first && !TiffBridge_AppendBand(p, w->path[2], nullptr, false)) return kFail;
  return kOk;
}

// The band files of the page stacked into its page file.
void combine_bands(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (!p->bandListsStarted) return;
  call_file_step("CombTIFFFile", p, w, nullptr);
  TiffBridge_FreeLists(p);
}

bool clip_wanted(const TIFFPAGEINFO* p) {
  return p->clipMode == 2 || (p->clipMode != 0 && (p->layoutMode == 1 || p->layoutMode == 3));
}

int finish_ready_page(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (!p->pageReady) return kOk;
  if (!p->clipMode && p->offsetOn == 1) {
    int r = 0;
    if (!call_file_step("N_RST_OffsetTiff", p, w, &r) || r == 0) return kFail;
  }
  if (p->layoutMode > 1 && p->marginsOn == 1) {
    int r = 0;
    if (!call_file_step("N_RST_TopUnderMarginTiff", p, w, &r) || r == 0) return kFail;
  }
  if (p->labelMarginOn) {
    {
      TiffLibrary lib(TIFFBRIDGE_FILE);
      auto kind = lib.bind<KINDFN>("N_RST_GetTiffFileKind");
      if (kind) kind(p, &p->sheetOrientation, &p->sheetSizeCode);
    }
    call_file_step("N_RST_CreateMargin", p, w, nullptr);
  }
  return kOk;
}

int make_sheet(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  int r = -1;
  const int mode = TiffBridge_BeginSheet(p);
  const bool called = call_file_step("CreateNupTIFFFile", p, w, &r);
  TiffBridge_EndSheet(p, mode);
  if (!called || r != 0) {
    TiffBridge_DropNupPages(p);
    return kFail;
  }
  TiffBridge_DropNupPages(p);
  TiffBridge_SetPath(p->pageTiff, w->path[1]);
  p->pageReady = 1;
  return kOk;
}

// The tiles of the page file go out as sheets, row by row.
int queue_poster_tiles(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  const int n = g_imposition.tiles;
  std::vector<std::string> made;
  bool ok = n >= 2 && n <= 4;
  {
    TiffLibrary lib(TIFFBRIDGE_FILE);
    auto tile = lib.bind<TIFFSTEPARG>("CreatePosterTileFile");
    ok = ok && tile;
    for (int t = 0; ok && t < n * n; ++t) {
      ok = tile(p, w, n * 256 + t) == 0 && w->path[1][0] != '\0';
      if (ok) made.emplace_back(w->path[1]);
      w->path[1][0] = '\0';
    }
  }
  DeleteFileA(p->pageFile0);
  p->pageFile0[0] = '\0';
  if (!ok) {
    DeleteAll(made);
    return kFail;
  }
  for (std::string& f : made) g_sheets.push_back({std::move(f), false});
  return kOk;
}

// The held pages imposed two to a side in booklet order; empty places and
// sides stay blank.
int queue_booklet_sides(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (g_heldPages.empty()) return kOk;
  const WORD last = static_cast<WORD>(g_heldPages.size() - 1);
  const WORD sides = cCom_ImposeSideCount(0, last, 0);
  std::vector<std::string> made;
  bool ok = true;
  const uint16_t mode = p->nupMode;
  p->nupMode = 1;
  for (WORD side = 0; ok && side < sides; ++side) {
    for (int place = 0; place < 2; ++place) {
      const int page = cCom_ImposePageAt(0, last, side, g_imposition.bookletKind, place, g_imposition.outerFirst, 0);
      TiffBridge_SetPath(p->nupFiles0[place], page >= 0 && page <= last ? g_heldPages[page].first.c_str() : "");
    }
    p->nupPageCount = 2;
    int r = -1;
    ok = call_file_step("CreateNupTIFFFile", p, w, &r) && r == 0 && w->path[1][0] != '\0';
    if (ok) made.emplace_back(w->path[1]);
    w->path[1][0] = '\0';
  }
  p->nupMode = mode;
  p->nupPageCount = 0;
  p->nupFiles0[0][0] = p->nupFiles0[1][0] = '\0';
  DeleteHeld();
  if (!ok) {
    DeleteAll(made);
    return kFail;
  }
  for (std::string& f : made) g_sheets.push_back({std::move(f), false});
  return kOk;
}

int page_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  ChgTiff_AppendWhiteFoot(p, w, false);
  combine_bands(p, w);
  // A page with nothing drawn is still a page: its white lines.
  if (p->pageFile0[0] == '\0' && ChgTiff_MakeWhitePage(p, w, false) && p->nupMode) ++p->nupPageCount;
  if (p->nupMode) {
    if (p->pageFile0[0] == '\0') return kOk;
    if (const int angle = TiffBridge_NupAngle(p)) {
      TiffLibrary lib(TIFFBRIDGE_FILE);
      auto rotate = lib.bind<TIFFSTEPARG>("RotateTIFFFile");
      if (!rotate || rotate(p, w, angle) != 0) return kFail;
    }
    if (!TiffBridge_CollectNupPage(p, false)) return kOk;
    if (make_sheet(p, w) != kOk) return kFail;
  } else {
    if (p->pageFile0[0] == '\0') return kOk;
    if (clip_wanted(p)) call_file_step("N_RST_ClipTiff", p, w, nullptr);
    if (g_imposition.kind == 1) {
      ChgTiff_HoldPage(p->pageFile0, "");
      p->pageFile0[0] = '\0';
      return kOk;
    }
    if (g_imposition.kind == 2) return queue_poster_tiles(p, w);
    TiffBridge_SetPath(p->pageTiff, p->pageFile0);
    p->pageReady = 1;
    p->pageFile0[0] = '\0';
  }
  return finish_ready_page(p, w);
}

int job_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (g_imposition.kind == 1) return queue_booklet_sides(p, w);
  if (!p->nupMode || !TiffBridge_CollectNupPage(p, true)) return kOk;
  if (make_sheet(p, w) != kOk) return kFail;
  p->nupPageCount = 0;
  if (!p->clipMode && p->offsetOn == 1) {
    int r = 0;
    if (!call_file_step("N_RST_OffsetTiff", p, w, &r) || r == 0) return kFail;
  }
  return kOk;
}

// Ends the multi-page output; the file is the job's when it was finished.
int close_multipage(TIFFPAGEINFO* p) {
  HMODULE module = static_cast<HMODULE>(p->multiPageModule);
  auto close = module ? reinterpret_cast<MULTICLOSE>(GetProcAddress(module, "DeleteMultiTIFFObject")) : nullptr;
  const int r = close ? close() : -1;
  if (module) FreeLibrary(module);
  p->multiPageModule = nullptr;
  p->multiPageOpen = 0;
  if (r == -1) {
    DeleteFileA(p->multiPageFile);
    p->multiPageFile[0] = '\0';
    return kFail;
  }
  TiffBridge_SetPath(p->pageTiff, p->multiPageFile);
  p->multiPageFile[0] = '\0';
  p->pageReady = 1;
  return kOk;
}

// Appends the ready page; a page the library refuses is dropped and noted,
// the output stays open for the pages after it.
int append_ready_page(TIFFPAGEINFO* p) {
  if (!p->pageReady || p->pageTiff[0] == '\0') return kOk;
  HMODULE module = static_cast<HMODULE>(p->multiPageModule);
  auto append = reinterpret_cast<MULTIAPPEND>(GetProcAddress(module, "CreateMultiTIFFFile"));
  const bool appended = append && append(p) == 1;
  if (!appended) PrintErr_NoteError(PRINTERR_IMAGE_TRANSFER);
  const BOOL deleted = DeleteFileA(p->pageTiff);
  p->pageTiff[0] = '\0';
  p->pageReady = 0;
  return (appended && deleted) ? kOk : kFail;
}

}  // namespace

void ChgTiff_SetImposition(const TIFFIMPOSITION& imposition) { g_imposition = imposition; }

const TIFFIMPOSITION& ChgTiff_GetImposition() { return g_imposition; }

void ChgTiff_HoldPage(const char* plane0, const char* plane1) {
  g_heldPages.emplace_back(plane0 ? plane0 : "", plane1 ? plane1 : "");
}

size_t ChgTiff_HeldPageCount() { return g_heldPages.size(); }

const char* ChgTiff_HeldPage(size_t index, int plane) {
  if (index >= g_heldPages.size()) return "";
  return plane == 0 ? g_heldPages[index].first.c_str() : g_heldPages[index].second.c_str();
}

void ChgTiff_DropHeldPages() { DeleteHeld(); }

void ChgTiff_QueueFinishedSheet(const char* path) {
  if (path && path[0]) g_sheets.push_back({path, true});
}

bool ChgTiff_TakeQueuedSheet(TIFFPAGEINFO* p) {
  if (!p || g_sheets.empty()) return false;
  const QueuedSheet sheet = std::move(g_sheets.front());
  g_sheets.pop_front();
  if (!TiffBridge_SetPath(p->pageTiff, sheet.path.c_str())) {
    DeleteFileA(sheet.path.c_str());
    return false;
  }
  p->pageReady = 1;
  ++g_sheetNumber;
  TIFFWORKPATHS w;
  if (!sheet.finished && TiffBridge_PrepareWorkPaths(&w)) finish_ready_page(p, &w);
  return true;
}

LONG ChgTiff_QueuedSheetNumber() { return g_sheetNumber; }

void ChgTiff_ResetImposition() {
  DeleteHeld();
  for (const QueuedSheet& f : g_sheets) DeleteFileA(f.path.c_str());
  g_sheets.clear();
  g_sheetNumber = 0;
}

int ChgTiff_MakeWhitePage(TIFFPAGEINFO* p, TIFFWORKPATHS* w, bool two) {
  if (!p || !w || p->pendingWhiteLines == 0 || p->pageFile0[0] != '\0') return 0;
  TiffLibrary lib(TIFFBRIDGE_FILE);
  auto white = lib.bind<TIFFSTEP>("CreateWhiteTIFFFile");
  if (!white) return 0;
  if (white(p, w) != 0 || !TiffBridge_SetPath(p->pageFile0, w->path[4])) return 0;
  w->path[4][0] = '\0';
  if (two) {
    if (white(p, w) != 0 || !TiffBridge_SetPath(p->pageFile1, w->path[4])) {
      DeleteFileA(p->pageFile0);
      p->pageFile0[0] = p->pageFile1[0] = '\0';
      return 0;
    }
    w->path[4][0] = '\0';
  }
  p->pendingWhiteLines = 0;
  return 1;
}

int ChgTiff_AppendWhiteFoot(TIFFPAGEINFO* p, TIFFWORKPATHS* w, bool two) {
  if (!p || !w || p->pendingWhiteLines == 0 || p->pageFile0[0] == '\0') return 0;
  TiffLibrary lib(TIFFBRIDGE_FILE);
  auto white = lib.bind<TIFFSTEP>("CreateWhiteTIFFFile");
  if (!white) return 0;
  // The white lines as one more band file per plane: a band of MMR white is
  // a few bytes, where the empty band bitmaps would be whole bands of data.
  char foot[2][TIFFAPI_PATH_MAX] = {};
  for (int plane = 0; plane < (two ? 2 : 1); ++plane) {
    if (white(p, w) != 0 || !TiffBridge_SetPath(foot[plane], w->path[4])) {
      if (plane) DeleteFileA(foot[0]);
      return 0;
    }
    w->path[4][0] = '\0';
  }
  if (!TiffBridge_AppendBand(p, foot[0], foot[1], two)) {
    // What the lists took is deleted with them after the stacking.
    if (two) DeleteFileA(foot[1]);
    return 0;
  }
  p->pendingWhiteLines = 0;
  return 1;
}

int ChgTiff_Run(TIFFPAGEINFO* p) {
  if (!p) return kFail;
  TIFFWORKPATHS w;
  if (!TiffBridge_PrepareWorkPaths(&w)) return kFail;
  TiffBridge_KeepFirstPageGeometry(p);
  switch (p->callType) {
    case 0: return band_step(p, &w);
    case 1: return page_step(p, &w);
    case 2: return job_step(p, &w);
    default: return kFail;
  }
}

void ChgTiff_DiscardMultiPage(TIFFPAGEINFO* p) {
  if (!p || !p->multiPageOpen) return;
  HMODULE module = static_cast<HMODULE>(p->multiPageModule);
  if (auto close = module ? reinterpret_cast<MULTICLOSE>(GetProcAddress(module, "DeleteMultiTIFFObject")) : nullptr)
    close();
  if (module) FreeLibrary(module);
  p->multiPageModule = nullptr;
  p->multiPageOpen = 0;
  if (p->multiPageFile[0]) DeleteFileA(p->multiPageFile);
  p->multiPageFile[0] = '\0';
}

int ChgTiff_AppendToMultiPage(TIFFPAGEINFO* p) {
  if (!p) return kFail;
  if (!p->multiPageOpen) {
    if (!cCom_MakeTempFile(u"MLT", p->multiPageFile)) return 0;
    HMODULE module = DrawDdd_LoadDriverDll(TIFFBRIDGE_MULTI);
    auto open = module ? reinterpret_cast<MULTIOPEN>(GetProcAddress(module, "CreateMultiTIFFObject")) : nullptr;
    if (!open) {
      if (module) FreeLibrary(module);
      DeleteFileA(p->multiPageFile);
      p->multiPageFile[0] = '\0';
      return kFail;
    }
    p->multiPageModule = module;
    open(p->multiPageFile);
    p->multiPageOpen = 1;
  }
  const int appended = append_ready_page(p);
  if (p->callType == 2) {
    const int closed = close_multipage(p);
    return closed != kOk ? kFail : appended;
  }
  return appended;
}
