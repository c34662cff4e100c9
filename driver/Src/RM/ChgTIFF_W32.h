// Bridge to the TIFF libraries, TIFF path: one-plane band files and page
// TIFFs through peltifffile, the job's pages in one multi-page file through
// pelmultitiff.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"
#include "tiffpageinfo.h"

// 0 or -1, for the record's callType (0 band, 1 page end, 2 job end).
int ChgTiff_Run(TIFFPAGEINFO* page);
// Appends a ready page to the job's multi-page file; at the job end closes
// it and hands it out as pageTiff. 0 or -1.
int ChgTiff_AppendToMultiPage(TIFFPAGEINFO* page);
// A job that ends without its job-end step (an abort): the open multi-page
// output is closed, its library freed and its file deleted.
void ChgTiff_DiscardMultiPage(TIFFPAGEINFO* page);
// The page's pending white lines as its page file (one plane, target 1);
// 1 made, 0 nothing pending or a failure.
int ChgTiff_MakeWhitePage(TIFFPAGEINFO* page, TIFFWORKPATHS* paths, bool twoPlanes);
// The page's pending white lines after its last written band, appended to
// its band lists as a white band of each plane for the stacking to put at
// the page's foot; 1 appended, 0 nothing pending, no page file yet or a
// failure.
int ChgTiff_AppendWhiteFoot(TIFFPAGEINFO* page, TIFFWORKPATHS* paths, bool twoPlanes);

// Booklets and posters (both paths): booklet pages are held until the job
// end and imposed two to a sheet side; a poster page becomes its tiles.
struct TIFFIMPOSITION {
  int kind;         // 0 none, 1 booklet, 2 poster
  int tiles;        // poster tiles a row (2 to 4)
  int bookletKind;  // item 322
  int outerFirst;   // booklet sides from the outer sheet in
};
void ChgTiff_SetImposition(const TIFFIMPOSITION& imposition);
const TIFFIMPOSITION& ChgTiff_GetImposition();
// Booklet pages held to the job end, each with its plane files (plane 1
// empty on this path); the files are the holder's until dropped.
void ChgTiff_HoldPage(const char* plane0, const char* plane1);
size_t ChgTiff_HeldPageCount();
const char* ChgTiff_HeldPage(size_t index, int plane);
void ChgTiff_DropHeldPages();
// A made sheet that needs no more finishing (a TZMMR container) waits to
// go out as it is.
void ChgTiff_QueueFinishedSheet(const char* path);
// Moves the next made sheet (tile or booklet side) into pageTiff as a ready
// page, finished as any page of its path; false when none waits.
bool ChgTiff_TakeQueuedSheet(TIFFPAGEINFO* page);
// The number of the next sheet taken, from 1 in each job.
LONG ChgTiff_QueuedSheetNumber();
// Deletes held pages and waiting sheets (job start, abort).
void ChgTiff_ResetImposition();
