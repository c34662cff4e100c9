#include "ChgTZMMR.h"

#include <cstdio>
#include <cstring>
#include <string>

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

// Offsets and margins in the output resolution, scaled once at the first page.
void scale_once(TIFFPAGEINFO* p) {
  if (p->pageNumber != 1 || !p->outputDpi || !p->sourceDpi) return;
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

bool make_sheet(const TiffLibrary& lib, TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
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
    p->pageReady = 1;
  }
  offset_and_margins(lib, p, w);
  if (out && out->saveToFile && cCom_TestPrinterModeBit(out->printer, 1) && out->outputPath[0])
    keep_plane_copies(p, out->outputPath);
  return write_container(lib, p, w);
}

int job_step(TIFFPAGEINFO* p, TIFFWORKPATHS* w) {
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
