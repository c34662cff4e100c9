// Bridge to the TIFF libraries, TZMMR path: two-plane band files, pages and
// each page's TZMMR container through peltiffedit.
#pragma once
#include "ChgTIFF_W32.h"
#include "platform/wintypes.h"
#include "tiffpageinfo.h"

// 1 or 0, for the record's callType; outputState is the job output state
// (JOBOUTSTATE), read for save-to-file.
int ChgTzmmr_Run(TIFFPAGEINFO* page, void* outputState);
// Collects the job's TZMMR pages in one container file (containerPath, 260
// bytes, made at the first call); at the job end it becomes pageTiff. 1 or 0.
int ChgTzmmr_AppendToContainer(TIFFPAGEINFO* page, char* containerPath);
// A job that ends without its job-end step: the open container is deleted.
void ChgTzmmr_DiscardContainer(TIFFPAGEINFO* page, char* containerPath);
// A new job: the first page's offsets are scaled again.
void ChgTzmmr_ResetJob();
// Appends source to the end of target.
BOOL ChgTzmmr_AppendFile(const char* target, const char* source);
