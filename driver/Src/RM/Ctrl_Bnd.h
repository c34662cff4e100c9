// Page data routing and job delivery: the process-wide job output state and
// the disk-full prompt that the spool file object shows when a write fails.
#pragma once
#include "platform/winmodule.h"
#include "platform/wintypes.h"

// OK (1) to retry, anything else to give up; 2 without a path.
int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path);

// Set when the job's output starts at its first page; one per process.
struct JOBOUTSTATE {
  HANDLE printer;
  LONG saveToFile;  // flag item 1303
  LONG preview;     // flag item 1307
  LONG saveDirect;  // printer-data item 4624
  char outputPath[260];     // the save-to-file target
  char containerPath[260];  // the job's TZMMR container
};
