#include "ChgTZMMR.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Ctrl_Bnd.h"
#include "TiffBridge.h"
#include "cCom.h"
#include "platform/winfile.h"

namespace {

constexpr UINT kPiece = 65532;

// Copies source into target, at its end or replacing it.
BOOL copy_into(const char* target, const char* source, bool append) {
  if (!target || !source || !*target || !*source) return FALSE;
  OFSTRUCT of{};
  const HFILE in = OpenFile(source, &of, OF_READ);
  if (in == HFILE_ERROR) return FALSE;
  const HFILE out = OpenFile(target, &of, append ? OF_WRITE : (OF_CREATE | OF_WRITE));
  if (out == HFILE_ERROR) {
    _lclose(in);
    return FALSE;
  }
  bool ok = !append || _llseek(out, 0, SEEK_END) != HFILE_ERROR;
  static thread_local char buffer[kPiece];
  while (ok) {
    const UINT n = _lread(in, buffer, kPiece);
    if (n == static_cast<UINT>(HFILE_ERROR)) ok = false;
    else if (n == 0) break;
    else if (_lwrite(out, buffer, n) != n) ok = false;
  }
  _lclose(in);
  _lclose(out);
  return ok ? TRUE : FALSE;
}

void clear_page_files(TIFFPAGEINFO* p) { p->pageFile0[0] = p->pageFile1[0] = '\0'; }

void delete_page_files(TIFFPAGEINFO* p) {
  if (p->pageFile0[0]) DeleteFileA(p->pageFile0);
  if (p->pageFile1[0]) DeleteFileA(p->pageFile1);
  clear_page_files(p);
}

void delete_all(std::vector<std::string>& files) {
  for (const std::string& f : files) DeleteFileA(f.c_str());
  files.clear();
}

// The first page's offsets are scaled once a job, however many sheets (poster
// tiles, booklet sides) come of it.
bool g_offsetsScaled = false;

// Offsets and margins in the output resolution, scaled once at the first page.
void scale_once(TIFFPAGEINFO* p) {
  if (p->pageNumber != 1 || !p->outputDpi || !p->sourceDpi || g_offsetsScaled) return;
  g_offsetsScaled = true;
  auto scale = [&](uint32_t& v) { v = static_cast<uint32_t>(uint64_t{v} * p->dpi / p->sourceDpi); };
  scale(p->offsetX);
  scale(p->offsetY);
  scale(p->topMargin);
  scale(p->bottomMargin);
}

void offset_and_margins(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (!p->clipMode && p->offsetOn == 1) {
    scale_once(p);
    if (auto fn = lib.bind<TIFFSTEP>("OffsetTIFF")) fn(p, w);
  }
  if (p->layoutMode > 1 && p->marginsOn == 1) {
    if (p->clipMode || p->offsetOn != 1) scale_once(p);
    if (auto fn = lib.bind<TIFFSTEP>("TopUnderMarginTIFF")) fn(p, w);
  }
}

// Eight pages a sheet: each plane laid out on its own by the one-plane
// library, which takes eight cells (the record holds eight entries, one
// plane's worth).
bool make_eight_up_sheet(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  TiffLibrary file(TIFFBRIDGE_FILE);
  auto nup = file.bind<TIFFSTEP>("CreateNupTIFFFile");
  std::string first[8];
  for (int c = 0; c < 8; ++c) first[c] = c < 4 ? p->nupFiles0[c] : p->nupFiles1[c - 4];
  const uint32_t width = p->outputWidth, height = p->outputHeight;
  const uint16_t mode = p->nupMode;
  std::vector<std::string> made;
  bool ok = nup != nullptr;
  for (int plane = 0; ok && plane < 2; ++plane) {
    for (int c = 0; c < 8; ++c)
      TiffBridge_SetPath(c < 4 ? p->nupFiles0[c] : p->nupFiles1[c - 4],
                         plane == 0 ? first[c].c_str() : TiffBridge_SecondPlaneCell(c));
    p->nupMode = 4;
    p->nupPageCount = 8;
    ok = nup(p, w) == 0 && w->path[1][0];
    if (ok) made.emplace_back(w->path[1]);
    w->path[1][0] = '\0';
    // The library scales the record's sheet size to the output resolution.
    p->outputWidth = width;
    p->outputHeight = height;
  }
  p->nupMode = mode;
  for (int c = 0; c < 8; ++c) TiffBridge_SetPath(c < 4 ? p->nupFiles0[c] : p->nupFiles1[c - 4], first[c].c_str());
  TiffBridge_DropNupPages(p);
  if (!ok) {
    delete_all(made);
    return false;
  }
  TiffBridge_SetPath(p->pageFile0, made[0].c_str());
  TiffBridge_SetPath(p->pageFile1, made[1].c_str());
  p->pageReady = 1;
  return true;
}

bool make_sheet(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (TiffBridge_NupCells(p) == 8) return make_eight_up_sheet(p, w);
  auto nup = lib.bind<TIFFSTEP>("CreateNupTIFF");
  const int mode = TiffBridge_BeginSheet(p);
  const bool made = nup && nup(p, w) == 1 && w->path[1][0];
  TiffBridge_EndSheet(p, mode);
  TiffBridge_DropNupPages(p);
  if (!made) return false;
  TiffBridge_SetPath(p->pageFile0, w->path[1]);
  TiffBridge_SetPath(p->pageFile1, w->path[2]);
  p->pageReady = 1;
  return true;
}

// The plane files of the page kept beside the save-to-file target:
// "<target without extension>_M0001.tif" and "_C0001.tif".
bool keep_plane_copies(const TIFFPAGEINFO* p, const char* outputPath) {
  std::string base = outputPath;
  const size_t slash = base.find_last_of('/');
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  char name[2][TIFFAPI_PATH_MAX];
  const int n0 = std::snprintf(name[0], sizeof name[0], "%s_M%04d.tif", base.c_str(), p->pageNumber);
  const int n1 = std::snprintf(name[1], sizeof name[1], "%s_C%04d.tif", base.c_str(), p->pageNumber);
  if (n0 < 0 || n1 < 0 || n0 >= TIFFAPI_PATH_MAX || n1 >= TIFFAPI_PATH_MAX) return false;
  bool ok = copy_into(name[0], p->pageFile0, false);
  if (p->pageFile1[0]) ok = copy_into(name[1], p->pageFile1, false) && ok;
  return ok;
}

int write_container(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  auto tz = lib.bind<TIFFSTEP>("CreateTZMMRFile");
  const int r = tz ? tz(p, w) : 0;
  clear_page_files(p);
  return r == 1 ? 1 : 0;
}

// The page's planes (pageFile0, pageFile1) as the job's next container,
// queued to go out as a sheet of its own.
bool queue_container(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w, std::vector<std::string>* made) {
  offset_and_margins(lib, p, w);
  if (write_container(lib, p, w) != 1) {
    delete_page_files(p);
    return false;
  }
  made->emplace_back(p->pageTiff);
  p->pageTiff[0] = '\0';
  p->pageReady = 0;
  return true;
}

// A poster page goes out as its tiles, row by row, each plane cut alike.
int queue_poster_tiles(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  const int n = ChgTiff_GetImposition().tiles;
  const std::string planes[2] = {p->pageFile0, p->pageFile1};
  std::vector<std::string> made;
  bool ok = n >= 2 && n <= 4;
  {
    TiffLibrary file(TIFFBRIDGE_FILE);
    auto tile = file.bind<TIFFSTEPARG>("CreatePosterTileFile");
    ok = ok && tile;
    for (int t = 0; ok && t < n * n; ++t) {
      std::string cut[2];
      for (int k = 0; ok && k < 2; ++k) {
        TiffBridge_SetPath(p->pageFile0, planes[k].c_str());
        ok = tile(p, w, n * 256 + t) == 0 && w->path[1][0] != '\0';
        if (ok) cut[k] = w->path[1];
        w->path[1][0] = '\0';
      }
      if (!ok) {
        for (const std::string& f : cut)
          if (!f.empty()) DeleteFileA(f.c_str());
        break;
      }
      TiffBridge_SetPath(p->pageFile0, cut[0].c_str());
      TiffBridge_SetPath(p->pageFile1, cut[1].c_str());
      ok = queue_container(lib, p, w, &made);
    }
  }
  for (const std::string& f : planes) DeleteFileA(f.c_str());
  clear_page_files(p);
  p->pageReady = 0;
  if (!ok) {
    delete_all(made);
    return 0;
  }
  for (const std::string& f : made) ChgTiff_QueueFinishedSheet(f.c_str());
  return 1;
}

// The held pages imposed two to a side in booklet order, both planes alike;
// empty places and sides stay blank.
int queue_booklet_sides(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  const size_t held = ChgTiff_HeldPageCount();
  if (held == 0) return 1;
  const TIFFIMPOSITION& imposition = ChgTiff_GetImposition();
  auto nup = lib.bind<TIFFSTEP>("CreateNupTIFF");
  const WORD last = static_cast<WORD>(held - 1);
  const WORD sides = cCom_ImposeSideCount(0, last, 0);
  std::vector<std::string> made;
  bool ok = nup != nullptr;
  const uint16_t mode = p->nupMode;
  for (WORD side = 0; ok && side < sides; ++side) {
    for (int place = 0; place < 2; ++place) {
      const int page = cCom_ImposePageAt(0, last, side, imposition.bookletKind, place, imposition.outerFirst, 0);
      const bool there = page >= 0 && page <= last;
      TiffBridge_SetPath(p->nupFiles0[place], there ? ChgTiff_HeldPage(static_cast<size_t>(page), 0) : "");
      TiffBridge_SetPath(p->nupFiles1[place], there ? ChgTiff_HeldPage(static_cast<size_t>(page), 1) : "");
    }
    p->nupMode = 1;
    p->nupPageCount = 2;
    ok = nup(p, w) == 1 && w->path[1][0] != '\0' && w->path[2][0] != '\0';
    p->nupMode = mode;
    if (ok) {
      TiffBridge_SetPath(p->pageFile0, w->path[1]);
      TiffBridge_SetPath(p->pageFile1, w->path[2]);
      ok = queue_container(lib, p, w, &made);
    } else {
      if (w->path[1][0]) DeleteFileA(w->path[1]);
      if (w->path[2][0]) DeleteFileA(w->path[2]);
    }
    w->path[1][0] = w->path[2][0] = '\0';
  }
  p->nupPageCount = 0;
  for (int place = 0; place < 2; ++place) p->nupFiles0[place][0] = p->nupFiles1[place][0] = '\0';
  ChgTiff_DropHeldPages();
  if (!ok) {
    delete_all(made);
    return 0;
  }
  for (const std::string& f : made) ChgTiff_QueueFinishedSheet(f.c_str());
  return 1;
}

int band_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  TiffLibrary lib(TIFFBRIDGE_EDIT);
  auto create = lib.bind<TIFFSTEP>("CreateTIFFData");
  auto white = lib.bind<TIFFSTEPARG>("CombineWhiteTIFF");
  if (!create || !white) return 0;
  const bool first = TiffBridge_IsFirstWrittenBand(p);
  if (first && p->nupMode) ++p->nupPageCount;
  if (create(p, w) != 1) return 0;
  if (p->pendingWhiteLines && white(p, w, first ? 1 : 0) != 1) return 0;
  if (!first && !TiffBridge_AppendBand(p, w->path[3], w->path[4], p->pageFile1[0] != '\0')) return 0;
  return 1;
}

int page_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w, const JOBOUTSTATE* out) {
  TiffLibrary lib(TIFFBRIDGE_EDIT);
  if (!lib.loaded()) return 0;
  // The bands of the page first, whether or not it goes on an N-up sheet.
  ChgTiff_AppendWhiteFoot(p, w, p->pageFile1[0] != '\0');
  if (p->bandListsStarted) {
    if (auto comb = lib.bind<TIFFSTEP>("CombineDrawTIFF")) comb(p, w);
    TiffBridge_FreeLists(p);
  }
  if (p->pageFile0[0] == '\0' && ChgTiff_MakeWhitePage(p, w, true) && p->nupMode) ++p->nupPageCount;
  if (p->pageFile0[0] == '\0') return 1;
  if (p->nupMode) {
    if (const int angle = TiffBridge_NupAngle(p)) {
      auto rotate = lib.bind<TIFFSTEPARG>("RotateTIFF");
      if (!rotate || rotate(p, w, angle) != 1) return 0;
    }
    if (!TiffBridge_CollectNupPage(p, false)) return 1;
    if (!make_sheet(lib, p, w)) return 0;
  } else {
    const bool clip = p->clipMode == 2 || (p->clipMode != 0 && (p->layoutMode == 1 || p->layoutMode == 3));
    if (clip)
      if (auto fn = lib.bind<TIFFSTEP>("ClipTIFF")) fn(p, w);
    const int kind = ChgTiff_GetImposition().kind;
    if (kind == 1) {
      ChgTiff_HoldPage(p->pageFile0, p->pageFile1);
      clear_page_files(p);
      return 1;
    }
    if (kind == 2) return queue_poster_tiles(lib, p, w);
    p->pageReady = 1;
  }
  offset_and_margins(lib, p, w);
  if (out && out->saveToFile && cCom_TestPrinterModeBit(out->printer, 1) && out->outputPath[0])
    keep_plane_copies(p, out->outputPath);
  return write_container(lib, p, w);
}

int job_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
  if (ChgTiff_GetImposition().kind == 1) {
    TiffLibrary lib(TIFFBRIDGE_EDIT);
    return lib.loaded() ? queue_booklet_sides(lib, p, w) : 0;
  }
  if (!p->nupMode || !TiffBridge_CollectNupPage(p, true)) return 1;
  TiffLibrary lib(TIFFBRIDGE_EDIT);
  if (!lib.loaded()) return 0;
  if (!make_sheet(lib, p, w)) return 0;
  p->nupPageCount = 0;
  if (!p->clipMode && p->offsetOn == 1) {
    scale_once(p);
    if (auto fn = lib.bind<TIFFSTEP>("OffsetTIFF")) fn(p, w);
  }
  return write_container(lib, p, w);
}

}  // namespace

int ChgTzmmr_Run(TIFFPAGEINFO* p, void* outputState) {
  if (!p) return 0;
  TIFFWORKPATHS w;
  if (!TiffBridge_PrepareWorkPaths(&w)) return 0;
  TiffBridge_KeepFirstPageGeometry(p);
  switch (p->callType) {
    case 0: return band_step(p, &w);
    case 1: return page_step(p, &w, static_cast<const JOBOUTSTATE*>(outputState));
    case 2: return job_step(p, &w);
    default: return 0;
  }
}

void ChgTzmmr_ResetJob() { g_offsetsScaled = false; }

int ChgTzmmr_AppendToContainer(TIFFPAGEINFO* p, char* containerPath) {
  if (!p || !containerPath) return 0;
  if (!p->multiPageOpen) {
    if (!cCom_MakeTempFile(u"TMP", containerPath)) return 0;
    p->multiPageOpen = 1;
  }
  if (p->pageReady && p->pageTiff[0]) {
    if (!ChgTzmmr_AppendFile(containerPath, p->pageTiff)) return 0;
    if (!DeleteFileA(p->pageTiff)) return 0;
    p->pageTiff[0] = '\0';
    p->pageReady = 0;
  }
  if (p->callType == 2) {
    TiffBridge_SetPath(p->pageTiff, containerPath);
    p->pageReady = 1;
    p->multiPageOpen = 0;
  }
  return 1;
}

void ChgTzmmr_DiscardContainer(TIFFPAGEINFO* p, char* containerPath) {
  if (!p || !p->multiPageOpen) return;
  p->multiPageOpen = 0;
  if (containerPath && containerPath[0]) DeleteFileA(containerPath);
  if (containerPath) containerPath[0] = '\0';
}

BOOL ChgTzmmr_AppendFile(const char* target, const char* source) { return copy_into(target, source, true); }
