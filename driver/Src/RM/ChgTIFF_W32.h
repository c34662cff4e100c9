// Bridge to the TIFF libraries, TIFF path: one-plane band files and page
// TIFFs through peltifffile, the job's pages in one multi-page file through
// pelmultitiff.
#pragma once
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
