// Names of the driver's temporary files, which carry the process that made
// them, so that a later job can remove what a killed job left behind.
//
//   <three capital letters><pid>-<four hex digits>.TMP
#pragma once
#include "platform/wintypes.h"

// A new file, made exclusively in `folder`, named for this process; its
// path in `out` (MAX_PATH characters). Nonzero on success.
int TempName_Make(const WCHAR* folder, const WCHAR* prefix, WCHAR* out);

// The pid a file name of ours carries; 0 when the name is not of our pattern.
int TempName_OwnerOf(const char* name);

// Nonzero when no process `pid` runs any more (one of another user's counts
// as running).
int TempName_ProcessGone(int pid);

// Deletes from `folder` the regular files of our pattern, owned by this user,
// whose process is gone; links, folders, other names and the files of live
// processes stay. The number of files deleted, or -1 when the folder cannot
// be read.
int TempName_PurgeDead(const char* folder);
