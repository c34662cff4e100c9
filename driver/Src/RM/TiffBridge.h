// What the two bridge paths to the TIFF libraries share: the libraries
// loaded for one call, the work folder, the band-file lists, the first
// page's geometry and the N-up collection.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"
#include "tiffpageinfo.h"

// A TIFF library loaded from the driver folder for one call.
class TiffLibrary {
 public:
  explicit TiffLibrary(const WCHAR* fileName);
  ~TiffLibrary();
  TiffLibrary(const TiffLibrary&) = delete;
  TiffLibrary& operator=(const TiffLibrary&) = delete;
  bool loaded() const { return module_ != nullptr; }
  template <class F>
  F bind(const char* name) const {
    return module_ ? reinterpret_cast<F>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};

typedef int32_t (*TIFFSTEP)(TIFFPAGEINFO*, TIFFWORKPATHS*);
typedef int32_t (*TIFFSTEPARG)(TIFFPAGEINFO*, TIFFWORKPATHS*, int32_t);

constexpr const WCHAR* TIFFBRIDGE_EDIT = u"peltiffedit.dll";
constexpr const WCHAR* TIFFBRIDGE_FILE = u"peltifffile.dll";
constexpr const WCHAR* TIFFBRIDGE_MULTI = u"pelmultitiff.dll";

// Clears the work paths and puts the work folder in slot 0; 0 when it
// cannot be named.
int TiffBridge_PrepareWorkPaths(TIFFWORKPATHS* paths);
// Saves the first page's orientation and output size, or puts them back.
void TiffBridge_KeepFirstPageGeometry(TIFFPAGEINFO* page);
// 90, 270 or 0: how a page is turned to sit on an N-up sheet.
int TiffBridge_NupAngle(const TIFFPAGEINFO* page);
// The band is the first one written for its page.
bool TiffBridge_IsFirstWrittenBand(const TIFFPAGEINFO* page);

// Band-file lists: a head node with an empty path, then the files.
TIFFBANDNODE* TiffBridge_NewHead();
int TiffBridge_AppendPath(TIFFBANDNODE* head, const char* path);
void TiffBridge_FreeList(TIFFBANDNODE** head);
// Starts the lists with the page files (once) and appends the band files.
int TiffBridge_AppendBand(TIFFPAGEINFO* page, const char* band0, const char* band1, bool twoPlanes);
void TiffBridge_FreeLists(TIFFPAGEINFO* page);

// The job's page order on N-up sheets (item 264).
void TiffBridge_SetNupOrder(int pageOrder);
// Cells of an N-up sheet: 2, 4 or 8 (0 without N-up).
int TiffBridge_NupCells(const TIFFPAGEINFO* page);
// Rows and columns of the sheet as the library lays it out.
void TiffBridge_NupGrid(const TIFFPAGEINFO* page, int* rows, int* columns);
// The row-major cell of the sheet's page k (from 0) in the job's page
// order; -1 beyond the sheet.
int TiffBridge_NupCell(const TIFFPAGEINFO* page, int k);
// Moves the page files into the N-up cell of the page just finished; true
// when the sheet is due (cells full, or the job's end with a page left).
bool TiffBridge_CollectNupPage(TIFFPAGEINFO* page, bool jobEnd);
// Around the library's sheet call: every cell is handed over in sheet
// order (empty ones blank); answers the mode that TiffBridge_EndSheet puts back.
int TiffBridge_BeginSheet(TIFFPAGEINFO* page);
void TiffBridge_EndSheet(TIFFPAGEINFO* page, int mode);
// After a sheet: deletes and clears the collected page files.
void TiffBridge_DropNupPages(TIFFPAGEINFO* page);
// Eight-up of two-plane pages: the second plane's file of a row-major cell
// ("" when none); the first plane's are the record's entries.
const char* TiffBridge_SecondPlaneCell(int cell);

// Copies a path into a 260-byte slot; false (slot emptied) when too long.
bool TiffBridge_SetPath(char* slot, const char* path);
