#include "TiffBridge.h"

#include <cstring>

#include "DRAWDDD.h"
#include "cCom.h"
#include "platform/winfile.h"
#include "psmem.h"

TiffLibrary::TiffLibrary(const WCHAR* fileName) : module_(DrawDdd_LoadDriverDll(fileName)) {}

TiffLibrary::~TiffLibrary() {
  if (module_) FreeLibrary(module_);
}

bool TiffBridge_SetPath(char* slot, const char* path) {
  const size_t n = path ? strnlen(path, TIFFAPI_PATH_MAX) : 0;
  if (n >= TIFFAPI_PATH_MAX) {
    slot[0] = '\0';
    return false;
  }
  std::memcpy(slot, path ? path : "", n);
  slot[n] = '\0';
  return true;
}

int TiffBridge_PrepareWorkPaths(TIFFWORKPATHS* paths) {
  if (!paths) return 0;
  std::memset(paths, 0, sizeof *paths);
  char folder[MAX_PATH + 1] = {};
  if (!cCom_GetTempFolder(folder)) return 0;
  return TiffBridge_SetPath(paths->path[0], folder) ? 1 : 0;
}

void TiffBridge_KeepFirstPageGeometry(TIFFPAGEINFO* p) {
  if (p->callType == 0 && p->pageNumber == 1 && (p->bandIndex == 1 || p->pageFile0[0] == '\0')) {
    p->savedLandscape = p->landscape;
    p->savedOutputWidth = p->outputWidth;
    p->savedOutputHeight = p->outputHeight;
    return;
  }
  p->landscape = p->savedLandscape;
  p->outputWidth = p->savedOutputWidth;
  p->outputHeight = p->savedOutputHeight;
}

int TiffBridge_NupAngle(const TIFFPAGEINFO* p) {
  if (p->outputHeight < p->outputWidth && p->pageWidth < p->pageHeight) return 90;
  if (p->outputWidth < p->outputHeight && p->pageHeight < p->pageWidth) return 270;
  return 0;
}

bool TiffBridge_IsFirstWrittenBand(const TIFFPAGEINFO* p) { return p->bandIndex == 1 || p->pageFile0[0] == '\0'; }

TIFFBANDNODE* TiffBridge_NewHead() { return static_cast<TIFFBANDNODE*>(TZ_ALLOC(sizeof(TIFFBANDNODE))); }

int TiffBridge_AppendPath(TIFFBANDNODE* head, const char* path) {
  if (!head || !path) return 0;
  TIFFBANDNODE* node = static_cast<TIFFBANDNODE*>(TZ_ALLOC(sizeof(TIFFBANDNODE)));
  if (!node) return 0;
  TiffBridge_SetPath(node->path, path);
  TIFFBANDNODE* last = head;
  while (last->next) last = last->next;
  last->next = node;
  return 1;
}

void TiffBridge_FreeList(TIFFBANDNODE** head) {
  if (!head) return;
  for (TIFFBANDNODE* n = *head; n;) {
    TIFFBANDNODE* next = n->next;
    TZ_FREE(n);
    n = next;
  }
  *head = nullptr;
}

int TiffBridge_AppendBand(TIFFPAGEINFO* p, const char* band0, const char* band1, bool two) {
  if (!p->bandListsStarted) {
    p->bandList0 = TiffBridge_NewHead();
    if (two) p->bandList1 = TiffBridge_NewHead();
    if (!p->bandList0 || (two && !p->bandList1) || !TiffBridge_AppendPath(p->bandList0, p->pageFile0) ||
        (two && !TiffBridge_AppendPath(p->bandList1, p->pageFile1))) {
      TiffBridge_FreeLists(p);
      return 0;
    }
    p->bandListsStarted = 1;
  }
  if (!TiffBridge_AppendPath(p->bandList0, band0)) return 0;
  if (two && !TiffBridge_AppendPath(p->bandList1, band1)) return 0;
  return 1;
}

void TiffBridge_FreeLists(TIFFPAGEINFO* p) {
  TiffBridge_FreeList(&p->bandList0);
  TiffBridge_FreeList(&p->bandList1);
  p->bandListsStarted = 0;
}

bool TiffBridge_CollectNupPage(TIFFPAGEINFO* p, bool jobEnd) {
  const int slots = p->nupMode == 1 ? 2 : 4;
  if (!jobEnd) {
    if (p->nupPageCount < 1 || p->nupPageCount > slots) return false;
    const int slot = p->nupPageCount - 1;
    TiffBridge_SetPath(p->nupFiles0[slot], p->pageFile0);
    TiffBridge_SetPath(p->nupFiles1[slot], p->pageFile1);
    p->pageFile0[0] = p->pageFile1[0] = '\0';
    return p->nupPageCount == slots;
  }
  return p->nupPageCount > 0 && p->nupFiles0[0][0] != '\0';
}

void TiffBridge_DropNupPages(TIFFPAGEINFO* p) {
  for (int i = 0; i < 4; ++i) {
    if (p->nupFiles0[i][0]) DeleteFileA(p->nupFiles0[i]);
    if (p->nupFiles1[i][0]) DeleteFileA(p->nupFiles1[i]);
    p->nupFiles0[i][0] = p->nupFiles1[i][0] = '\0';
  }
  p->nupPageCount = 0;
}
