#include "TiffBridge.h"

#include <cstring>
#include <string>
#include <utility>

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
  const bool firstBand = p->callType == 0 && p->pageNumber == 1 && (p->bandIndex == 1 || p->pageFile0[0] == '\0');
  // A first page without a band written (a blank one) keeps its geometry at
  // its end: restoring the none saved made every later sheet 0 x 0.
  const bool noneKept = p->savedOutputWidth == 0 && p->savedOutputHeight == 0;
  if (firstBand || noneKept) {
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

namespace {

// Item 264 of the job, read at each page's first band.
int g_nupPageOrder = 0;

// Eight-up with two planes: the record's entries hold the first plane's
// cells, the second plane's wait here.
std::string g_secondPlaneCells[8];

// The entry of row-major cell k: the first plane's entries, then (eight-up
// on one plane) the second plane's.
char* CellSlot(TIFFPAGEINFO* p, int cell) { return cell < 4 ? p->nupFiles0[cell] : p->nupFiles1[cell - 4]; }

}  // namespace

void TiffBridge_SetNupOrder(int pageOrder) { g_nupPageOrder = pageOrder; }

int TiffBridge_NupCells(const TIFFPAGEINFO* p) {
  switch (p->nupMode) {
    case 1: return 2;
    case 2: case 3: return 4;
    case 4: return 8;
    default: return 0;
  }
}

void TiffBridge_NupGrid(const TIFFPAGEINFO* p, int* rows, int* columns) {
  const int cells = TiffBridge_NupCells(p);
  // Two- and eight-up sheets are turned: their pages stand side by side.
  int across = cells == 8 ? 4 : 2, down = cells == 2 ? 1 : 2;
  if (cells != 4 && p->landscape == 1) std::swap(across, down);
  *rows = down;
  *columns = across;
}

int TiffBridge_NupCell(const TIFFPAGEINFO* p, int k) {
  int rows = 0, columns = 0;
  TiffBridge_NupGrid(p, &rows, &columns);
  if (rows <= 0 || columns <= 0 || k < 0 || k >= rows * columns) return -1;
  // The page orders of the layout: 2 reverses two-up; 4, 5 and 6 are
  // columns first, rows from the right, columns from the right.
  int order = 0;
  if (p->nupMode == 1) order = g_nupPageOrder == 2 ? 2 : 0;
  else if (g_nupPageOrder >= 4 && g_nupPageOrder <= 6) order = g_nupPageOrder - 3;
  int row = 0, column = 0;
  switch (order) {
    case 1: column = k / rows, row = k % rows; break;
    case 2: row = k / columns, column = columns - 1 - k % columns; break;
    case 3: column = columns - 1 - k / rows, row = k % rows; break;
    default: row = k / columns, column = k % columns; break;
  }
  return row * columns + column;
}

bool TiffBridge_CollectNupPage(TIFFPAGEINFO* p, bool jobEnd) {
  const int slots = TiffBridge_NupCells(p);
  if (!jobEnd) {
    if (p->nupPageCount < 1 || p->nupPageCount > slots) return false;
    const int cell = TiffBridge_NupCell(p, p->nupPageCount - 1);
    if (cell < 0) return false;
    TiffBridge_SetPath(CellSlot(p, cell), p->pageFile0);
    if (slots <= 4) TiffBridge_SetPath(p->nupFiles1[cell], p->pageFile1);
    else g_secondPlaneCells[cell] = p->pageFile1;
    p->pageFile0[0] = p->pageFile1[0] = '\0';
    return p->nupPageCount == slots;
  }
  if (p->nupPageCount <= 0) return false;
  for (int cell = 0; cell < slots; ++cell)
    if (CellSlot(p, cell)[0] != '\0') return true;
  return false;
}

int TiffBridge_BeginSheet(TIFFPAGEINFO* p) {
  const int mode = p->nupMode;
  // The cells are filled in sheet order already: the library takes them as
  // they stand, the empty ones left blank.
  p->nupPageCount = static_cast<uint16_t>(TiffBridge_NupCells(p));
  if (mode == 3) p->nupMode = 2;
  return mode;
}

void TiffBridge_EndSheet(TIFFPAGEINFO* p, int mode) { p->nupMode = static_cast<uint16_t>(mode); }

void TiffBridge_DropNupPages(TIFFPAGEINFO* p) {
  for (int i = 0; i < 4; ++i) {
    if (p->nupFiles0[i][0]) DeleteFileA(p->nupFiles0[i]);
    if (p->nupFiles1[i][0]) DeleteFileA(p->nupFiles1[i]);
    p->nupFiles0[i][0] = p->nupFiles1[i][0] = '\0';
  }
  for (std::string& f : g_secondPlaneCells) {
    if (!f.empty()) DeleteFileA(f.c_str());
    f.clear();
  }
  p->nupPageCount = 0;
}

const char* TiffBridge_SecondPlaneCell(int cell) {
  return cell >= 0 && cell < 8 ? g_secondPlaneCells[cell].c_str() : "";
}
